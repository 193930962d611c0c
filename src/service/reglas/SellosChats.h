#pragma once
// What the service writes itself into chats and messages, whatever a client sent, and the
// bound on how fast one member creates chats. Documented in docs/reglas.md ("What the service
// stamps").
#include "service/derivaciones/Derivaciones.h"
#include "service/Identidad.h"
#include "service/reglas/LimitesEscritura.h"
#include "service/reglas/Reglas.h"

#include "platform/db/Document.h"
#include "platform/db/Timestamp.h"

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

namespace service::chat {

// Stamps the batch's final state (`cambios`, a client's batch applied over `antes`, the
// committed state) before the rules judge it, so the rules, the derivations, the store and
// every listen see the stamped fields:
// - a new message or thread reply: `ts` is the commit time `hora`; `autorNombre` the caller's
//   `nombre` in the company (ReglasMensajes nombreDe), or none; a quote (`replyTo`) takes its
//   `autor` and, when it has one, its `texto` from the message it names;
// - a message whose `hiloUltimoTs` or `hiloUltimoAutor` changes: the commit time and the
//   caller's name;
// - a chat whose `ultimoTs` changes: the commit time;
// - a message that shares a post (tipo "post" or a postId), on creation and whenever its postId,
//   tipo, texto, postAutor or postImagen change: `texto` the excerpt of the post's `contenido`,
//   `postAutor` its `autor` and `postImagen` its `imagenUrl`, from the post postId names (its
//   card in the chat showed whatever the sender wrote);
// - on the wall (sellarMuro in SellosChats.cpp): a post's `autor` the caller's `nombre` in the
//   company; a post's and a comment's `ts` the commit time on creation, never changed after; the
//   caller's own entry of a congratulation's `porUid`, his name.
// The server's own batches are left as they are.
void sellar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
            db::Timestamp hora);

// A group, space or channel whose batch takes away the last member who administered it (in
// `admins`, or its creator), leaving members: its first remaining member becomes one.
Derivador derivacionAdministradores();

// A chat's folders (empresas/{e}/chats/{chat}/carpetas/{c}), listed on every member's sheet: a
// member's batch that creates one leaving him more than kCarpetasPorPersona in that chat, or the
// chat more than kCarpetasPorChat, is refused whole (ResourceExhausted, 8). Those the batch only
// renames or deletes pass.
inline constexpr std::size_t kCarpetasPorPersona = 50;
inline constexpr std::size_t kCarpetasPorChat = 200;
Derivador derivacionCarpetas();

// Chats one member may create: kRafaga at once, then one more every kIntervalo (the chats'
// bucket of LimitesEscritura.h).
class LimiteChatsNuevos : public LimiteRafaga {
public:
    static constexpr int kRafaga = 30;
    static constexpr std::chrono::milliseconds kIntervalo{2000};

    LimiteChatsNuevos() : LimiteRafaga(kRafaga, kIntervalo) {}
};

// How many documents of `cambios` are chats a client creates (missing in `antes`).
int chatsNuevos(const std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes);

} // namespace service::chat
