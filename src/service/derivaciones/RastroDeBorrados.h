#pragma once
// A message document deleted by a member's batch (an administrator taking reported content down,
// who need not take part in the chat, or its author) must not live on where every member's list
// repeats it: when the chat's preview (`ultimoMensaje`, by the same author: `ultimoAutorUid`) or, for
// a thread reply, its parent's last text (`hiloUltimoTexto`) still shows it, the same commit makes
// that "Mensaje eliminado", as the app's own "Eliminar para todos" writes; the time stays, so the
// chat keeps its place. Only the service can tell: whoever takes content down may not read the
// chat. A batch that writes that preview itself ("Vaciar chat", a new message) keeps its own.
#include "service/derivaciones/Derivaciones.h"

#include <string_view>

namespace service {

inline constexpr std::string_view kTextoMensajeEliminado = "Mensaje eliminado";

// Whether `vista`, a preview or a thread's last text as stored, repeats the message `m` as it was:
// its text (whole, or cut when the preview kept its first 1,000 characters or more), a poll's
// "📊 " question or a record's "📌 " title, as the app writes them. A picture's "📷 Foto" and the
// like repeat nothing of what was said.
bool repiteElMensaje(std::string_view vista, const db::Value &m);

Derivador derivacionRastroDeBorrados();

} // namespace service
