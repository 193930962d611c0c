#pragma once
// A chat's preview (`ultimoMensaje`, `ultimoAutorUid`, `ultimoAutorNombre`, `ultimoTs`) is written
// by the sender after his message, in a write of its own: two members sending at once, or one
// whose write came late, left the chat showing the older of two messages, and a late "Mensaje
// eliminado" could cover somebody else's newer one. The service keeps which message is the
// chat's newest (`ultimoMensajeId`: by `ts`, then by id, so two at the same time order the same
// way whatever came first) and holds the preview to it. Documented in docs/reglas.md ("What the
// service stamps").
#include "service/derivaciones/Derivaciones.h"
#include "service/Identidad.h"
#include "service/reglas/Reglas.h"

#include "platform/db/Document.h"

#include <string_view>
#include <vector>

namespace service::chat {

inline constexpr std::string_view kCampoMasNuevo = "ultimoMensajeId";

// Stamps a member's write of the chat at `ruta` (`campos`, over the stored `previo`; nullptr on
// creation): `ultimoMensajeId` is the service's and stays as stored. A change of the preview
// while the newest message is somebody else's is left out (the preview stays as stored): it
// describes an older message. Unless the batch adds a message to the chat itself, the newest
// message is gone (deleted, or deleted in the batch), the chat has none known yet, or the write
// is one of the chat's own events (`ultimoAutorUid` "sistema": made, emptied).
void sellarVistaPrevia(const Identidad &quien, const db::Path &ruta, const db::Value *previo, db::Value &campos,
                       const std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes);

// Keeps `ultimoMensajeId` on every batch that adds a message to a chat (a member's or the
// server's); and when a member edits the newest message while the preview still repeats it, the
// same commit writes the new text there (cut to 1,024 characters), or "Mensaje eliminado" when
// the edit deletes it for everybody.
Derivador derivacionVistaPrevia();

} // namespace service::chat
