#pragma once
// The rows of the chat list: one per chat, in the store's order, with what a row paints (title,
// preview, time, unread count, initials and colour). A new list is applied as removals, moves,
// insertions and changes of single rows, never as a reset, so the selection and the scroll
// position survive every snapshot. Qt Core only.
#include "model/Chat.h"

#include <QAbstractListModel>

struct TaDirectorio;

class ListaChatsModelo : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol {
        IdRol = Qt::UserRole + 1,
        TituloRol,
        PreviaRol,
        TsRol,          // QDateTime of the last message, invalid when none
        NoLeidosRol,    // the count the badge shows; 0 when the chat reads as read
        InicialesRol,
        ColorRol,       // ARGB
        FotoRol,        // photo address or empty
    };
    explicit ListaChatsModelo(QObject *parent = nullptr);

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;

    // The directory names direct chats (not owned; may be null).
    void fijarDirectorio(const TaDirectorio *dir);
    void aplicar(const QList<Chat> &chats);
    const QList<Chat> &chats() const { return m_chats; }
    int fila(const QString &chatId) const;
    // The count a chat's badge shows.
    static int conteo(const Chat &c);

private:
    QList<Chat> m_chats;
    const TaDirectorio *m_dir = nullptr;
};
