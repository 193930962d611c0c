#pragma once
// The access rules of the work area's company collections, checked by the rows of Reglas.cpp
// for spaces, goals, team habits with their checks, and by the service on each whole batch for
// a space and its chat. Documented in docs/reglas.md ("El área de trabajo").
#include "service/Reglas.h"

#include "platform/db/Document.h"

#include <string_view>
#include <vector>

namespace service::trabajo {

// A space (espacios/{s}): created in one's own name ("creadorUid"), by whoever may create
// spaces, with at most himself as administrator; its creator never changes. Its administrators,
// its name ("nombre"), its milestones ("hitos") and the members other than oneself are changed
// by its creator, one of its administrators or an administrator of the company; anybody else
// only joins or leaves it himself (and edits the rest).
bool escribeEspacio(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                    const Reglas::Lector &leer);
// A goal (metas/{m}): created in one's own name by whoever may create goals; its creator never
// changes; its counter "valorActual" is an integer from 0 up.
bool escribeMeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer);
// A team habit (habitos/{h}): created in one's own name by whoever may create team habits; its
// creator never changes.
bool escribeHabitoEquipo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                         const db::Value &despues, const Reglas::Lector &leer);
// A member's check of a team habit (habitos/{h}/checks/{uid}_{periodo}): only that uid writes
// it, with his own "uid" and a count "n" from 0 up to the habit's target (1 without one), at
// most 1,000.
bool escribeCheckEquipo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                        const db::Value &despues, const Reglas::Lector &leer);
// Deleted by its member.
bool borraCheckEquipo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// An agenda event (eventos/{ev}): created in one's own name by whoever may create events; its
// creator never changes. Its creator, one of its responsables or an administrator changes it;
// anybody else only his own answer and the last-activity marks in his name. The answers
// ("confirmaciones") are each person's own whoever writes: one's own entry, a short text.
bool escribeEvento(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                   const Reglas::Lector &leer);

// Deleting a chat that names a space ("espacioId": the space's own chat and its group chats):
// one of that space's administrators, its creator or an administrator of the company; once the
// space is gone, whoever cleans its chats up. Other chats: as any member.
bool borraChat(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// The whole batch of a client: a space's chat (chats/espacio-{s}) names that space in
// "espacioId" and is created in the same batch as the space, or later by the space's creator or
// one of its administrators (a chat that went missing); a space is created with its chat. A
// space's group chat ("grupoDeEspacio") is opened, or pointed at another space, only by its
// creator, one of its administrators or members, or an administrator of the company.
bool espaciosConSuChat(const Identidad &quien, const std::vector<db::DocumentUpdate> &cambios,
                       const Reglas::Lector &leer);

} // namespace service::trabajo
