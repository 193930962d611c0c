#pragma once
// The access rules of two collections the chat sheets write, checked by the rows of Reglas.cpp:
// the company's reports (empresas/{e}/reportes/{r}) and a chat's folders
// (empresas/{e}/chats/{chat}/carpetas/{c}). Documented in docs/reglas.md.
#include "service/Reglas.h"

namespace service::chat {

// A report: any member files one in his own name (`reportanteUid` the caller) with `estado`
// "nuevo"; only an administrator of the company changes it afterwards (the reports inbox).
bool escribeReporte(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer);
// Deleted by an administrator only.
bool borraReporte(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// A folder: created in one's own name (`creadorUid` the caller); `creadorUid` never changes;
// renamed by its creator or an administrator.
bool escribeCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer);
// Deleted by its creator or an administrator.
bool borraCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

} // namespace service::chat
