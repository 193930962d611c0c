#pragma once
// A chat message names the record it was turned into (`registroId`, written by the app once the
// record is accepted), and every member's card then follows that record and may offer to close
// it. So a member's batch that sets or changes a message's (or thread reply's) `registroId` in a
// company's chat is refused whole (PermissionDenied, "Ese registro no se hizo de este mensaje.")
// unless the id names a record of the message's kind (`registroTipo`: tareas, acuerdos,
// decisiones, solicitudes of the company), as it stands after the batch, made from that message
// (`mensajeOrigenId`) in that chat (`chatId`). Removing it always passes; the server's batches are
// its own.
#include "service/derivaciones/Derivaciones.h"

namespace service {

Derivador derivacionRegistrosDeMensajes();

} // namespace service
