#pragma once
// The rule of direct chats, checked by the chat row of Reglas.cpp before the chats' own
// (ReglasMensajes.cpp): who may create one or turn a chat into one, and who answers its contact
// request. Documented in docs/reglas.md.
#include "service/reglas/Reglas.h"

namespace service::chat {

// Direct chats (esDirecto true, or a "dm_" id): two members, the caller one of them, the other's
// privacy (his `nivelMenor` towards a caller of a lower level, his `aceptaDesconocidos` between
// connected companies); a "dm_" id is that of the two members; on an existing one, the person who
// asked cannot answer or rewrite his own request. Any other chat passes.
bool chatDirecto(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer);

} // namespace service::chat
