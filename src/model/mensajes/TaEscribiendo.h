#pragma once
// Typing marks. Each client writes a mark in two forms while its user types:
// an entry `escribiendo.{uid}` of the chat document and a typing document
// `escribiendo/{uid}` under it, both server times. Readers merge the two here;
// writers remember in TaEscribiendoPuesto where this process put a typing
// document, so that stopping sends a delete only where one exists.
// GUI thread only.
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>

// People typing now, other than `yo`: for each user the latest mark of either
// form, on this machine's clock (DesfaseServicio), kept when `ahora` minus it is below 6 seconds
// (a mark up to 5 minutes in the future counts as fresh).
QMap<QString, QDateTime> taJuntarEscribiendo(const QMap<QString, QDateTime> &campo,
                                             const QMap<QString, QDateTime> &sub, const QString &yo,
                                             const QDateTime &ahora);

// The chats (full document paths) in which this process has put a typing
// document. Lives as long as the process; never stored.
namespace TaEscribiendoPuesto {
QSet<QString> &rutas();
} // namespace TaEscribiendoPuesto

// Removes the user's typing document from the chat at `rutaChat`, but only
// where this process put one: takes the path out of rutas() and, when it was
// there, calls `borrar` with the typing document's path (the caller's
// database client deletes it, not awaited). Nothing with an empty uid or
// one that is not a valid document id. The
// chat document's own `escribiendo` entry is the caller's to remove.
void taEscribiendoSoltar(const QString &rutaChat, const QString &uid,
                         const std::function<void(const QString &rutaDocumento)> &borrar);
