#pragma once
// The access rules of chats and their messages, checked by the rows of Reglas.cpp for
// empresas/{e}/chats/{chat} and conexiones/{k}/chats/{chat}, their mensajes and the replies
// of a thread (hilo). What another member writes reaches every member's app: these checks
// keep authors, per-person entries, membership and sizes honest. Documented in
// docs/reglas.md ("Chats" and "Messages").
#include "service/reglas/Reglas.h"

#include <cstddef>
#include <string_view>

namespace service::chat {

// Bounds on what a chat or a message document may hold, in characters (code points) unless
// said otherwise; a write that changes a field past its bound is refused.
namespace limites {
inline constexpr std::size_t kTexto = 65536;         // a message's text, a transcription
inline constexpr std::size_t kCorto = 1024;          // a question, a file name, a title line...
inline constexpr std::size_t kOpciones = 200;        // a poll's options
inline constexpr std::size_t kOpcion = 300;          // each option
inline constexpr std::size_t kReaccionBytes = 64;    // one emoji, however composed (UTF-8 bytes)
inline constexpr std::size_t kReaccionesPorPersona = 20;
inline constexpr std::size_t kTituloChat = 200;      // a chat's title
inline constexpr std::size_t kListaChat = 2048;      // a chat's members and admins
} // namespace limites

// Characters (code points) of a UTF-8 text.
std::size_t caracteres(std::string_view utf8);

// Whether the caller takes part in the chat of a rule's path (`vars` name {chat} and {e} or {k}),
// as its committed document says: a channel, a space's chat or group and an open chat are the
// whole company's; a personal note its owner's (`soloUid`); any other chat that lists its `miembros`, theirs.
// A chat that does not exist (yet) or lists nobody holds nothing to guard. Every row under a
// chat (the chat, its messages, thread replies and folders) asks it for reads and writes alike,
// so whoever is not in a private chat, or was taken out of it, neither reads nor writes there
// (its typing marks included).
bool participa(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer);

// Whether one of a chat's members is in its `admins` or is its creator.
bool tieneAdministrador(const db::Value *chat);

// A chat document (after the direct-chat check): each per-person mark only by its person;
// created by its creator, who is its first administrator; members and administrators
// changed by its administrators and its creator (anybody may leave); channels created by
// those the company lets create them. No change but a departure leaves a group that had an
// administrator without one (a departure promotes the first member: derivacionAdministradores).
bool escribeChat(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer);

// A message or a thread reply: created in one's own name, with only one's own per-person
// entries and no marks only later actions set; in a channel, only by its administrators and
// its creator; a quote names an existing message of the same chat. Its text, its deletion
// for all and its kind only by its author, and only he makes it a reminder card; the thread count one step at a time; what is made
// of a voice note (kCamposDeVoz) by another only while it is empty. Once deleted for all, what it
// says or shows is written again by nobody (a field may only be emptied).
bool escribeMensaje(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer);

// A typing document (chats/{chat}/escribiendo/{uid}): only its person writes it, and it holds
// only `ts` (a time, stamped to the commit's by sellar). The chat's own typing map
// (`escribiendo.{uid}`) is one of its per-person marks (escribeChat).
bool escribeEscribiendo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                        const db::Value &despues, const Reglas::Lector &leer);
// Deleted by its person only.
bool borraEscribiendo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// What is made of a voice note: its transcription, its summary and the items found in it. Each
// is the note's author's; another member writes one only while it is empty, and the service
// records who wrote each in `{campo}Uid` (SellosChats.cpp).
inline constexpr std::string_view kCamposDeVoz[] = {"transcripcion", "resumenIA", "pendientesIA"};

// The name the caller goes by in the chat's company (or in the first company of the
// connection he is a member of): his member document's `nombre`; empty for none.
std::string_view nombreDe(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer);

} // namespace service::chat
