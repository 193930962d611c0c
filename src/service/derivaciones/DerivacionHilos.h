#pragma once
// The thread index of each member: empresas/{e}/usuarios/{uid}/indices/hilos, which the app
// reads to count threads with unseen replies without reading any chat:
//   {"v": 1, "desbordado": bool, "construido": timestamp,
//    "hilos": {chatId: {msgId: {"n": replies, "visto": replies seen by uid}}}}
// A thread is a message of a chat the member belongs to whose "hilo" (reply count) is above 0
// and that is not deleted ("eliminado"); "visto" is its "hiloVistoN.{uid}" (0 when absent).
//
// The function "construirIndiceHilos" builds the whole document (FuncionesHilos.cpp); the
// derivation here keeps an existing one current inside each commit that changes a thread's
// counts, deletes a thread or changes a chat's members. Both derive from state, never from
// deltas, so a retried commit writes the same values. A member's batch that creates or deletes a
// reply or changes "hilo" has "hilo" set to the number of replies after it (ConteoHijos.h), and the
// indices take that number.
#include "service/derivaciones/Derivaciones.h"

#include <optional>
#include <string>
#include <vector>

namespace service::hilos {

// More threads than this: the index says "desbordado" and the app counts by reading chats.
inline constexpr std::size_t kMaxEntradas = 5000;
inline constexpr std::int64_t kVersion = 1;

struct Entrada {
    std::int64_t n = 0;
    std::int64_t visto = 0;
    friend bool operator==(const Entrada &, const Entrada &) = default;
};

// The entry a message's fields give for `uid`; none when it is not a thread (or nullptr).
std::optional<Entrada> entradaDe(const db::Value *mensaje, const std::string &uid);
// The text ids in a chat's "miembros" (nullptr or another type: none).
std::vector<std::string> miembrosDe(const db::Value *chat);
// empresas/{e}/usuarios/{uid}/indices/hilos; an error for an id that is not one.
db::Result<db::Path> rutaIndice(const std::string &empresaId, const std::string &uid);
db::Value valorEntrada(const Entrada &e);

} // namespace service::hilos

namespace service {

Derivador derivacionHilos();

} // namespace service
