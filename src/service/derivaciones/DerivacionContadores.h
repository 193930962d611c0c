#pragma once
// The red badge counters the service keeps for every user in contadores/{uid}, and the
// per-member unread counts of each chat (`noLeidos.{uid}` on the chat document):
//   - a new message in empresas/{e}/chats/{c}/mensajes puts the chat under "pendientes" of
//     every other member of the chat and adds one to their `noLeidos`;
//   - a message deleted for everybody (`eliminado` made true) or removed whole (its document
//     deleted, when it was not deleted for everybody before) takes one off the `noLeidos` of
//     each its creation counted for (recorded under kRaizContados) who had not read it, never
//     below zero; a count left at zero takes the chat out of her "pendientes"; the record goes
//     with it;
//   - a member's read mark (`leido.{uid}` on the chat) that reaches the chat's pending time
//     takes it out of "pendientes", with the mentions made in it, and sets `noLeidos` to 0;
//     taking the mark away (marked unread) puts the chat back when its last message is
//     someone else's;
//   - a mention document (empresas/{e}/usuarios/{uid}/menciones/{id}) is an "otros" item of
//     kind "mencion" while it exists and is not read;
//   - an invitation (invitaciones/{uid}/pendientes/{e}) is one of kind "invitacion" while it
//     exists.
// Nothing counts for a person that is of somebody she blocked (bloqueos/{uid}/personas/{autor}):
// neither his messages nor his mentions of her; the blocks are read once per commit (Bloqueos.h).
// Everything is derived from the state before and after the batch, so a batch that changes
// nothing of this derives nothing, and a retry answered by the write-id table none either.
#include "service/derivaciones/Derivaciones.h"

#include <string_view>

namespace service {

// Where the service records whom each new message counted for: `kRaizContados` + the message's
// path holds {`ruta`, `para`: the uids}; no member reads or writes it (Reglas.cpp).
inline constexpr std::string_view kRaizContados = "contadosPorMensaje/ruta/";

Derivador derivacionContadores();

} // namespace service
