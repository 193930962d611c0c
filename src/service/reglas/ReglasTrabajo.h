#pragma once
// The access rules of the work area's company collections, checked by the rows of Reglas.cpp
// for spaces, goals, team habits with their checks, and by the service on each whole batch for
// a space and its chat. Documented in docs/reglas.md ("El área de trabajo").
#include "service/reglas/Reglas.h"

#include "platform/db/Document.h"

#include <set>
#include <string_view>
#include <vector>

namespace service::trabajo {

// What a record of the work area may hold, judged on the fields a write changes (older
// documents are not judged again): the general bounds of a company record (empresa::dentro:
// texts of 65,536 characters, lists of 2,048 entries, maps of 512 keys, eight levels), names and
// titles of at most 1,024 characters, codes and uids shorter, at most 500 subtasks (and
// milestones, risks, watchers), 100 responsables or co-responsables, 50 reminders, 100
// attachments, and 4,096 characters for the text of each subtask, milestone or risk.
bool acotado(const db::Value *antes, const db::Value &despues);

// Who carries a task out: its responsables, co-responsables, responsableUid and asignadoUid.
std::set<std::string_view> ejecutoresDe(const db::Value *tarea);
// Whether a write gives the task to somebody other than `uid`: a person who carries it out
// afterwards and did not before.
bool daAOtros(std::string_view uid, const db::Value *antes, const db::Value &despues);

// A task (tareas/{t}): bounded; created in one's own name ("creadorUid", stamped by the
// service), which never changes; who carries it out and who assigned it ("responsables",
// "corresponsables", "responsableUid", "asignadoUid", "asignadorUid", "asignadorNombre") change
// only by its creator or an administrator of the company; giving it to somebody else (on
// creation or later) needs the right "asignarTareas".
bool escribeTarea(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &leer);

// A space (espacios/{s}): bounded; created in one's own name ("creadorUid"), by whoever may
// create spaces, with at most himself as administrator; its creator never changes. Its
// administrators, its name ("nombre"), its milestones ("hitos"), its risks ("riesgos"), its
// responsible person ("responsableUid") and the members other than oneself are changed by its
// creator, one of its administrators or an administrator of the company; anybody else only
// joins or leaves it himself (and edits the rest).
bool escribeEspacio(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                    const Reglas::Lector &leer);
// Deleted, judged on the space as it was before the batch: by its creator, one of its
// administrators, its responsible person or an administrator of the company.
bool borraEspacio(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// A goal (metas/{m}): bounded; created in one's own name by whoever may create goals; its
// creator never changes; its counter "valorActual" is an integer from 0 up; its responsible
// person ("responsableUid") is changed by its creator, an administrator of the company or, for
// a goal of a space ("espacioId"), one of that space's administrators.
bool escribeMeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer);
// A team habit (habitos/{h}): bounded; created in one's own name by whoever may create team
// habits; its creator never changes; its responsible person as a goal's.
bool escribeHabitoEquipo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                         const db::Value &despues, const Reglas::Lector &leer);
// A member's check of a team habit (habitos/{h}/checks/{uid}_{periodo}): only that uid writes
// it, with his own "uid" and a count "n" from 0 up to the habit's target (1 without one), at
// most 1,000.
bool escribeCheckEquipo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                        const db::Value &despues, const Reglas::Lector &leer);
// Deleted by its member.
bool borraCheckEquipo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// A member's mood answer (pulso/{uid}_{fecha}): bounded as the work area's records, then the
// feed's own rule (muro::escribeAnimo).
bool escribeAnimo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &leer);

// An agenda event (eventos/{ev}): created in one's own name by whoever may create events; its
// creator never changes. Its creator, one of its responsables or an administrator changes it;
// anybody else only his own answer and the last-activity marks in his name. The answers
// ("confirmaciones") are each person's own whoever writes: one's own entry, a short text.
bool escribeEvento(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                   const Reglas::Lector &leer);

// Deleting a chat that names a space ("espacioId": the space's own chat and its group chats):
// one of that space's administrators, its creator, its responsible person or an administrator
// of the company; once the space is gone, whoever cleans its chats up. Other chats: as any member.
bool borraChat(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// The whole batch of a client: a space's chat (chats/espacio-{s}) names that space in
// "espacioId" and is created in the same batch as the space, or later by the space's creator or
// one of its administrators (a chat that went missing); a space is created with its chat. A
// space's group chat ("grupoDeEspacio") is opened, or pointed at another space, only by its
// creator, one of its administrators or members, or an administrator of the company.
bool espaciosConSuChat(const Identidad &quien, const std::vector<db::DocumentUpdate> &cambios,
                       const Reglas::Lector &leer);

} // namespace service::trabajo
