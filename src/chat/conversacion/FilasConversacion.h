#pragma once
// The rows of a conversation's message list, decided before anything is drawn: which messages
// show (people the user blocked are left out), which match the in-chat search, and for each
// message whether it opens a day, opens or closes a run of one author, and whether the unread
// divider goes before it. Separators, the divider and uploads in progress are rows of their own
// (TaFilaMensaje::Tipo), so the list is one flat sequence the model can diff. Pure functions.
#include "chat/TaPintorMensajes.h"
#include "platform/base/Reloj.h"

#include <QList>
#include <QSet>

// Whether two optional dates fall on the same local calendar day; two missing dates count as
// the same day, one missing and one present as different days.
bool mismoDia(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b);

// `mensajes` without those written by people in `bloqueados`; the user's own (`miUid`) and
// messages without an author always stay.
QList<MensajeCompartido> mensajesVisibles(const QList<MensajeCompartido> &mensajes, const QSet<QString> &bloqueados,
                                          const QString &miUid);

// `visibles` narrowed by the search text: trimmed of spaces and tabs and lower-cased, a message
// stays when its text or its one-line summary contains it. An empty query keeps everything.
QList<MensajeCompartido> mensajesFiltrados(const QList<MensajeCompartido> &visibles, const QString &busqueda);

// An upload in progress shown at the end of the list.
struct TaSubidaEnCurso {
    QString id;
    QString nombre;                  // the file's name
    std::optional<double> progreso;  // 0…1, none while it waits its turn
    QString detalle;                 // size and state, or the failure ("" : nothing more)
    QImage miniatura;                // the file's thumbnail; null: none (yet)
    bool fallo = false;              // it failed: `detalle` is the failure
    bool reintentable = false;       // the failure may be retried
    QString simbolo;                 // the tile's symbol by kind ("photo", "film", "waveform", "doc.fill")
    friend bool operator==(const TaSubidaEnCurso &, const TaSubidaEnCurso &) = default;
};

struct TaEntradaFilas {
    QList<MensajeCompartido> filtrados;     // the rows share these records
    QString miUid;
    std::optional<QDateTime> leidoAlAbrir;  // the read mark as it was when the chat was opened
    QString busqueda;                       // untrimmed: spaces alone also hide the divider
    QList<TaSubidaEnCurso> subidas;
    std::optional<QString> resaltado;       // the highlighted message
};

// One message of a list with how it is drawn: whether it opens or closes a run of one author's
// messages, opens a calendar day, and carries the unread divider before it.
struct TaFilaChat {
    MensajeCompartido m;
    bool abreRacha = true;
    bool cierraRacha = true;
    bool abreDia = true;
    bool divisorNoLeidos = false;
    friend bool operator==(const TaFilaChat &, const TaFilaChat &) = default;
};

// The display rows of `mensajes` (oldest first): a message opens a day when it is the first or
// the one before falls on another day (mismoDia); it opens a run when it opens a day or its
// author differs from the previous one's; it closes a run when it is the last, or the next one's
// author differs, or the next falls on another day. No time interval splits a run; deleted
// messages are rows like any other. The divider goes before the first message, in order, with a
// time strictly later than `leidoDesde`, written by somebody else and not deleted (none without
// `leidoDesde`). The thread's list is laid out with these rules (no read date: no divider).
QList<TaFilaChat> taFilasChat(const QList<MensajeCompartido> &mensajes, const QString &miUid,
                              const std::optional<QDateTime> &leidoDesde);

// The id of the message the unread divider goes before, or none.
std::optional<QString> anclaNoLeidos(const QList<MensajeCompartido> &filtrados, const QString &miUid,
                                     const std::optional<QDateTime> &leidoAlAbrir, const QString &busqueda);

// The list's rows in order: for each message its day separator (when it opens a day), the
// unread divider (when it carries it) and the message; then the uploads. Revisions are left at 0
// (the model numbers them).
QList<TaFilaMensaje> filasConversacion(const TaEntradaFilas &entrada, const Reloj &reloj = Reloj::sistema());

// The keys of the non-message rows.
QString claveSeparador(const std::optional<QDateTime> &ts);
inline const QString kClaveDivisor = QStringLiteral("divisor-no-leidos");
QString claveSubida(const QString &id);   // "envio-" + id
