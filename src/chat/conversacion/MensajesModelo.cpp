#include "chat/conversacion/MensajesModelo.h"

MensajesModelo::MensajesModelo(QObject *parent) : QAbstractListModel(parent) {}

int MensajesModelo::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_filas.size()); }

QVariant MensajesModelo::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const TaFilaMensaje &f = m_filas[indice.row()];
    switch (rol) {
    case ClaveRol:
        return f.clave;
    case Qt::DisplayRole:
        return f.tipo == TaFilaMensaje::Tipo::mensaje ? f.mensaje->texto : f.texto;
    case Qt::AccessibleTextRole:
        return f.tipo == TaFilaMensaje::Tipo::mensaje ? f.mensaje->autorNombre + QStringLiteral(": ") + f.mensaje->texto
                                                      : f.texto;
    default:
        return {};
    }
}

int MensajesModelo::filaDe(const QString &clave) const { return m_indice.value(clave, -1); }

void MensajesModelo::reindexar(int desde)
{
    for (int i = desde; i < m_filas.size(); ++i)
        m_indice.insert(m_filas[i].clave, i);
}

void MensajesModelo::vaciar()
{
    beginResetModel();
    m_filas = {};   // the room of a long conversation goes too
    m_indice = {};
    endResetModel();
}

void MensajesModelo::aplicar(QList<TaFilaMensaje> nuevas)
{
    QHash<QString, int> nuevasPos;
    nuevasPos.reserve(nuevas.size());
    for (int i = 0; i < nuevas.size(); ++i)
        nuevasPos.insert(nuevas[i].clave, i);

    // 1. Removals, in contiguous runs from the end.
    for (int i = int(m_filas.size()) - 1; i >= 0;) {
        if (nuevasPos.contains(m_filas[i].clave)) {
            --i;
            continue;
        }
        int j = i;
        while (j - 1 >= 0 && !nuevasPos.contains(m_filas[j - 1].clave))
            --j;
        beginRemoveRows({}, j, i);
        for (int k = j; k <= i; ++k)
            m_indice.remove(m_filas[k].clave);
        m_filas.remove(j, i - j + 1);
        endRemoveRows();
        reindexar(j);
        i = j - 1;
    }

    // 2. Walk the new order: keep, move or insert (insertions in runs).
    int i = 0;
    while (i < nuevas.size()) {
        const QString &clave = nuevas[i].clave;
        const int actual = i < m_filas.size() ? m_indice.value(clave, -1) : -1;
        if (i < m_filas.size() && m_filas[i].clave == clave) {
            ++i;
            continue;
        }
        if (actual > i) {
            beginMoveRows({}, actual, actual, {}, i);
            m_filas.move(actual, i);
            endMoveRows();
            reindexar(i);
            ++i;
            continue;
        }
        int fin = i;
        while (fin + 1 < nuevas.size() && !m_indice.contains(nuevas[fin + 1].clave))
            ++fin;
        beginInsertRows({}, i, fin);
        // The run goes in at once (the rows after it move once, not once per row).
        m_filas.insert(i, fin - i + 1, TaFilaMensaje{});
        for (int k = i; k <= fin; ++k) {
            m_filas[k] = nuevas[k];
            m_filas[k].revision = ++m_revision;
        }
        endInsertRows();
        reindexar(i);
        i = fin + 1;
    }

    // 3. Changed rows: a new revision and one dataChanged per contiguous run.
    int desde = -1;
    auto cerrar = [&](int hasta) {
        if (desde >= 0)
            emit dataChanged(index(desde), index(hasta));
        desde = -1;
    };
    for (int k = 0; k < m_filas.size(); ++k) {
        TaFilaMensaje &vieja = m_filas[k];
        TaFilaMensaje &nueva = nuevas[k];
        nueva.revision = vieja.revision;
        if (vieja == nueva) {
            if (!vieja.mensaje.mismo(nueva.mensaje))
                vieja.mensaje = nueva.mensaje;   // the store's record: one copy of the message
            cerrar(k - 1);
            continue;
        }
        nueva.revision = ++m_revision;
        vieja = std::move(nueva);
        if (desde < 0)
            desde = k;
    }
    cerrar(int(m_filas.size()) - 1);
    // Older pages come in at the top, and a list growing at its start keeps room there as large
    // as what it held: give back what a long conversation no longer needs.
    if (m_filas.capacity() > m_filas.size() + m_filas.size() / 4 + 16)
        m_filas.squeeze();
}

void MensajesModelo::tocar(const QString &clave)
{
    const int i = filaDe(clave);
    if (i < 0)
        return;
    m_filas[i].revision = ++m_revision;
    emit dataChanged(index(i), index(i));
}
