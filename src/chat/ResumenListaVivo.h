#pragma once
// The chat list column's summary (resumirLista) kept from one revision of the chat-list store to
// the next. A new revision looks again only at the chats it changed (ChatStore::cambiadosDesde):
// each chat's share of the summary (its row and place, its pending chips, its unread count, the
// space it names) is taken out and put back from its new record. The whole list is summed up again
// when the store cannot say which chats changed, when the column's state (user, view, chip,
// search) or the store's company or user is another, and when a changed chat names a space that
// another chat names too (the one later in the list wins there). The result is resumirLista's in
// every case: its ties keep the store's order, which lists chats latest first and by id on the
// same time, so the rows here are kept by (pinned, time, id). GUI thread, as the store.
#include "chat/ResumenLista.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <functional>

class ChatStore;

class ResumenListaVivo {
public:
    // The summary of the store's list under `e`, as resumirLista(store.chats(), e) gives it.
    const ResumenLista &seguir(const ChatStore &store, const EstadoLista &e);
    // Whether the last call summed up the whole list (else it followed the changed chats alone).
    bool enteroUltimo() const { return m_entero; }

    // What a row shows of a chat in place of the store's record (the previews the viewer's blocks
    // change, PreviasVisibles); none: the record. The next call sums up the whole list.
    using Vista = std::function<ChatCompartido(const ChatCompartido &)>;
    void fijarVista(Vista vista);
    // The view of chats `ids` changed with the same records: they are followed at the next call.
    void revisar(const QSet<QString> &ids) { m_revisar.unite(ids); }
    // Every chat's view may have changed: the next call sums up the whole list.
    void olvidar() { m_valido = false; }

private:
    // One chat's share of the summary.
    struct Parte {
        ChatCompartido chat;
        qint64 ts = 0;          // the order's time (the oldest without a last message)
        qint64 sinLeer = 0;     // what it adds to the unread total while it is a row
        quint8 chips = 0;       // one bit per chip it is pending under
        bool fila = false;
        bool fijado = false;
        bool nombraEspacio = false;
    };
    void entero(const ChatStore &store);
    // Takes chat `id`'s share out, and puts the share of its record in the list back (if any);
    // false when a space another chat names is involved (the whole list must be summed up).
    bool volver(const QString &id, const ChatCompartido *chat);
    Parte parteDe(const ChatCompartido &chat) const;
    void sumar(const Parte &p, int signo);
    void publicar();
    ChatCompartido visto(const ChatCompartido &chat) const { return m_vista ? m_vista(chat) : chat; }

    quint64 m_revision = 0;
    QString m_empresa;
    QString m_uid;
    EstadoLista m_estado;
    QString m_busqueda;   // lower case
    bool m_valido = false;
    bool m_entero = true;
    Vista m_vista;
    QSet<QString> m_revisar;

    QHash<QString, Parte> m_partes;   // every chat of the list, by id
    std::array<int, 6> m_chips{};
    qint64 m_sinLeer = 0;
    QHash<QString, int> m_nombran;   // space id -> how many chats name it
    ResumenLista m_resumen;   // its rows in order: pinned first, then the latest, then by id
};
