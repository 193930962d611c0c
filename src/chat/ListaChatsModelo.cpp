#include "chat/ListaChatsModelo.h"

#include "model/TaDirectorio.h"

ListaChatsModelo::ListaChatsModelo(QObject *parent) : QAbstractListModel(parent) {}

int ListaChatsModelo::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_chats.size()); }

int ListaChatsModelo::conteo(const Chat &c)
{
    if (!c.noLeido())
        return 0;
    // A chat that reads as unread shows at least one, even before the server counted it.
    return std::max<qint64>(1, c.noLeidos.value(c.miUid, 0));
}

QVariant ListaChatsModelo::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_chats.size())
        return {};
    const Chat &c = m_chats.at(indice.row());
    switch (rol) {
    case Qt::DisplayRole:
    case TituloRol:
        return c.tituloVisible(m_dir);
    case IdRol:
        return c.id;
    case PreviaRol:
        return c.ultimoMensaje;
    case TsRol:
        return c.ultimoTs ? QVariant(*c.ultimoTs) : QVariant(QDateTime());
    case NoLeidosRol:
        return conteo(c);
    case InicialesRol:
        return c.inicialesVisibles(m_dir);
    case ColorRol:
        return c.colorArgb;
    case FotoRol:
        return c.fotoUrl.value_or(QString());
    case Qt::AccessibleTextRole:
        return c.tituloVisible(m_dir);
    default:
        return {};
    }
}

void ListaChatsModelo::fijarDirectorio(const TaDirectorio *dir)
{
    m_dir = dir;
    if (!m_chats.isEmpty())
        emit dataChanged(index(0), index(int(m_chats.size()) - 1), {Qt::DisplayRole, TituloRol, InicialesRol});
}

int ListaChatsModelo::fila(const QString &chatId) const
{
    for (int i = 0; i < m_chats.size(); ++i) {
        if (m_chats.at(i).id == chatId)
            return i;
    }
    return -1;
}

void ListaChatsModelo::aplicar(const QList<Chat> &nuevos)
{
    QSet<QString> quedan;
    for (const Chat &c : nuevos)
        quedan.insert(c.id);
    // Removals, from the bottom so that the rows above keep their numbers.
    for (int i = int(m_chats.size()) - 1; i >= 0; --i) {
        if (quedan.contains(m_chats.at(i).id))
            continue;
        beginRemoveRows({}, i, i);
        m_chats.removeAt(i);
        endRemoveRows();
    }
    // Then row by row: the chat in place, moved up from below, or new.
    for (int i = 0; i < nuevos.size(); ++i) {
        const Chat &c = nuevos.at(i);
        if (i < m_chats.size() && m_chats.at(i).id == c.id) {
            if (!(m_chats.at(i) == c)) {
                m_chats[i] = c;
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        const int desde = fila(c.id);
        if (desde > i) {
            beginMoveRows({}, desde, desde, {}, i);
            m_chats.move(desde, i);
            endMoveRows();
            if (!(m_chats.at(i) == c)) {
                m_chats[i] = c;
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        beginInsertRows({}, i, i);
        m_chats.insert(i, c);
        endInsertRows();
    }
}
