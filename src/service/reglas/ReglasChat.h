#pragma once
// The access rules of three collections the chats write, checked by the rows of Reglas.cpp:
// the company's reports (empresas/{e}/reportes/{r}), a chat's folders
// (empresas/{e}/chats/{chat}/carpetas/{c}) and a member's mentions
// (empresas/{e}/usuarios/{uid}/menciones/{m}). Documented in docs/reglas.md.
#include "service/reglas/Reglas.h"

namespace service::chat {

// A report: any member files one in his own name (`reportanteUid` the caller) with `estado`
// "nuevo", about content of the company that exists and that he may read (`contenidoPath`:
// ContenidoReportado.h), its author as stamped from it; afterwards only an administrator of the
// company gives its verdict (`estado`, `resueltoPor` his uid, `resueltoTs`), and nothing else of it
// changes (the reports inbox).
bool escribeReporte(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer);
// Never deleted, not even by an administrator: it is the evidence.
bool borraReporte(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// A folder: created in one's own name (`creadorUid` the caller); `creadorUid` never changes;
// renamed by its creator or an administrator.
bool escribeCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer);
// Deleted by its creator or an administrator.
bool borraCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// A mention in a member's inbox (each one counts on his badge): created by the author of the
// message it names (`deUid` the caller), one per message and person (the document is named
// `msgId`); the message exists in chat `chatId` (a thread's reply under `padreId`), is the
// caller's, and its text is the mention's; the person mentioned is a member who can read that
// chat; its name fields are bounded. Afterwards only the person mentioned changes it (he reads it).
bool escribeMencion(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer);
// Deleted by the person mentioned only.
bool borraMencion(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

} // namespace service::chat
