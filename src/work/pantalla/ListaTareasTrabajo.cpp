#include "work/pantalla/ListaTareasTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"

#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaIconos.h"

#include <QPainter>

QList<FilaListaTrabajo> filasListaTrabajo(const QList<SeccionTareas> &secciones)
{
    QList<FilaListaTrabajo> r;
    for (const SeccionTareas &s : secciones) {
        if (s.items.isEmpty())
            continue;
        r.append({s.titulo, nullptr, int(s.items.size())});
        for (const TareaPtr &t : s.items)
            r.append({s.id, t, 0});
    }
    return r;
}

ListaTareasTrabajo::ListaTareasTrabajo(TrabajoModelo &modelo, QObject *parent)
    : QAbstractListModel(parent), m_modelo(modelo)
{
}

void ListaTareasTrabajo::refrescar()
{
    const ClaveDerivados clave = m_modelo.claveDerivados();
    if (m_clave == clave)
        return;
    m_clave = clave;
    QList<FilaListaTrabajo> nuevas = filasListaTrabajo(m_modelo.derivados().secciones);
    const bool iguales = nuevas.size() == m_filas.size() && std::equal(nuevas.cbegin(), nuevas.cend(), m_filas.cbegin(),
                                                                       [](const FilaListaTrabajo &a, const FilaListaTrabajo &b) {
                                                                           return a.seccion == b.seccion && a.conteo == b.conteo
                                                                               && a.tarea == b.tarea;
                                                                       });
    if (iguales)
        return;
    beginResetModel();
    m_filas = std::move(nuevas);
    endResetModel();
}

int ListaTareasTrabajo::filaDe(const QString &id) const
{
    for (int i = 0; i < m_filas.size(); ++i)
        if (m_filas[i].tarea && m_filas[i].tarea->id == id)
            return i;
    return -1;
}

int ListaTareasTrabajo::rowCount(const QModelIndex &padre) const
{
    return padre.isValid() ? 0 : int(m_filas.size());
}

QVariant ListaTareasTrabajo::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const FilaListaTrabajo &f = m_filas[indice.row()];
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return f.tarea ? f.tarea->titulo : f.seccion;
    case rolId:
        return f.tarea ? f.tarea->id : QString();
    case rolEsCabecera:
        return !f.tarea;
    case rolHecha:
        return f.tarea && f.tarea->terminada();
    case rolConteo:
        return f.conteo;
    case rolLinea: {
        if (!f.tarea)
            return {};
        QStringList partes;
        if (f.tarea->venceTs)
            partes << fechaUI(*f.tarea->venceTs, f.tarea->conHora);
        partes << f.tarea->prioridad;
        if (f.tarea->estado != QLatin1String("Pendiente"))
            partes << f.tarea->estado;
        return partes.join(QStringLiteral(" · "));
    }
    default:
        return {};
    }
}

Qt::ItemFlags ListaTareasTrabajo::flags(const QModelIndex &indice) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size() || !m_filas[indice.row()].tarea)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void DelegadoTareaTrabajo::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF r = opcion.rect;
    if (indice.data(ListaTareasTrabajo::rolEsCabecera).toBool()) {
        taEstilo(*p, TaEstilo::seccion);
        const QString texto = indice.data().toString() + QStringLiteral("  ")
            + QString::number(indice.data(ListaTareasTrabajo::rolConteo).toInt());
        p->drawText(r.adjusted(16, 8, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(texto, Qt::ElideRight, int(r.width()) - 28));
        p->restore();
        return;
    }
    const bool seleccionada = opcion.state & QStyle::State_Selected;
    const QRectF tarjeta = r.adjusted(8, 2, -8, -2);
    if (seleccionada || (opcion.state & QStyle::State_MouseOver)) {
        QColor fondo = seleccionada ? TaColor::tinte(TaColor::marca()).actual() : TaColor::relleno().actual();
        p->setPen(Qt::NoPen);
        p->setBrush(fondo);
        p->drawRoundedRect(tarjeta, 10, 10);
    }
    const bool hecha = indice.data(ListaTareasTrabajo::rolHecha).toBool();
    p->setFont(TaIconos::fuente(20, true));
    p->setPen((hecha ? TaColor::verde() : TaColor::etiqueta3()).actual());
    const QRectF circulo(tarjeta.left() + 8, tarjeta.center().y() - 11, 22, 22);
    p->drawText(circulo, Qt::AlignCenter,
                TaIconos::glifo(hecha ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle")));
    const double x = circulo.right() + 10;
    const double ancho = tarjeta.right() - 10 - x;
    taEstilo(*p, TaEstilo::cuerpo, hecha ? std::optional(TaColor::etiqueta2()) : std::nullopt);
    p->drawText(QRectF(x, tarjeta.top() + 6, ancho, 20), Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(indice.data().toString(), Qt::ElideRight, int(ancho)));
    taEstilo(*p, TaEstilo::leyenda1, TaColor::etiqueta2());
    p->drawText(QRectF(x, tarjeta.top() + 25, ancho, 16), Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(indice.data(ListaTareasTrabajo::rolLinea).toString(), Qt::ElideRight,
                                            int(ancho)));
    p->restore();
}

QSize DelegadoTareaTrabajo::sizeHint(const QStyleOptionViewItem &, const QModelIndex &indice) const
{
    return {200, indice.data(ListaTareasTrabajo::rolEsCabecera).toBool() ? kAltoCabecera : kAltoFila};
}
