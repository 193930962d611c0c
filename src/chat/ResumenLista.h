#pragma once
// What the chat list column shows, computed from the chat-list store's records and the column's
// state (user, view, type filter, search text) in one pass: the rows in display order, the
// pending chats under each type chip, the unread total of the rows and the names and own chats
// of the company's spaces; plus the grouping of the rows by space. Pure functions, Qt Core only.
#include "chat/ModosChats.h"
#include "model/chats/Chat.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

struct EstadoLista {
    QString miUid;
    VistaChats vista = VistaChats::normal;
    FiltroChats filtro = FiltroChats::todos;
    QString busqueda;   // as typed; lower-cased here, nothing trimmed
};

// The rows are the chat list's records (shared, not copied).
struct ResumenLista {
    QList<ChatCompartido> filas;
    QHash<FiltroChats, int> pendientes;   // a filter without pending chats has no entry
    qint64 sinLeer = 0;
    QHash<QString, QString> nombresEspacio;     // space id -> title of the space's own chat
    QHash<QString, QString> principalEspacio;   // space id -> id of the space's own chat

    int pendientesDe(FiltroChats f) const { return pendientes.value(f, 0); }
};

struct SeccionEspacio {
    QString id;
    QString nombre;
    QList<ChatCompartido> chats;
};

// Whether the type filter admits a chat (whatever the view).
bool filtroAdmite(FiltroChats f, const Chat &c, const QString &miUid);
// The user may see the chat at all: a note only its owner, a direct chat only its members,
// a channel everyone, any other chat its members or everyone when it lists none.
bool miembroDeLista(const Chat &c, const QString &miUid);
// Unread for the user: read mark older than the last message from someone else, or a count above 0.
bool pendienteLista(const Chat &c);
// The chat as the list, its chips and the sidebar read it while she is reading it (open in the
// conversation, the chat list's column on screen and the window in front): with a read mark of
// hers, whatever came after it is read as it comes (the conversation writes her mark again), so
// the record reads read meanwhile rather than unread for the moment between; without one
// ("Marcar no leído", or never read) it stays as it is, unread until she reads it.
ChatCompartido leyendoAhora(const ChatCompartido &chat);
// Whether a chat is a row; `q` is the search text already in lower case.
bool visibleEnLista(const Chat &c, const EstadoLista &e, const QString &q);
ResumenLista resumirLista(const QList<ChatCompartido> &chats, const EstadoLista &e);
// The rows by space, sections ordered by name (locale-aware, case-insensitive); the space's own
// chat first inside its section.
QList<SeccionEspacio> gruposEspacio(const ResumenLista &r);
