#pragma once
// What a message's menu entries do alike wherever the message is shown, in a conversation
// (ChatDetailView) and in a thread (HiloSheet): whether the menu offers an entry, the entries that
// only touch the message in its store, copying it, and the confirmation before deleting it.
// Each view keeps the entries that are its own (quoting, sheets, selection). GUI thread only.
#include "chat/burbuja/TaMenuBurbuja.h"

#include <QList>
#include <QString>

#include <functional>

class MessageStore;
class QWidget;

namespace accionesMensaje {

// Whether `id` is one of the entries of `menu` (submenus and the reactions palette included).
bool ofrece(const QList<TaEntradaMenu> &menu, const QString &id);

// Runs an entry that only changes `m` in `store`: a reaction, pinning, marking important, undoing
// its conversion, sending a failed message again or discarding it. False, nothing done, for any
// other id.
bool enStore(MessageStore &store, const QString &id, const Mensaje &m);

// Puts the message's text on the clipboard; a message without text gives its transcription, else
// its summary.
void copiar(const Mensaje &m);

// Asks before deleting a message ("Esta acción no se puede deshacer."): "Borrar para todos" (only
// for one's own, `propio`), "Borrar para mí" and "Cancelar", the default one, so Return deletes
// nothing. A deleting answer calls `borrar(paraTodos)`; the box is `padre`'s sheet.
void preguntarBorrado(QWidget *padre, const QString &objeto, const QString &titulo, bool propio,
                      std::function<void(bool paraTodos)> borrar);

} // namespace accionesMensaje
