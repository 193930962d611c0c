#pragma once
// The access rules of the company feed, checked by the rows of Reglas.cpp for
// empresas/{e}/muro/{post}, its comentarios, the mood answers (pulso) and the employee of the
// month on member documents. Documented in docs/feed.md ("Rules").
#include "service/Reglas.h"

#include <string_view>

namespace service::muro {

// Whether the caller may do `permiso` ("moderarMuro", "nombrarEmpleadoMes"...) in company
// `empresa`: administrators always; otherwise config/permisos, the person's entry before the
// position's before the company's; without any, the right's default (empresa::puede).
bool puede(const Identidad &quien, std::string_view empresa, std::string_view permiso, const Reglas::Lector &leer);

// A post: created in one's own name; its author changes it; anybody else only his own entries
// of likes, guardados and lecturas and the comment count (one up or down). Pinning needs the
// moderation right.
bool escribePost(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer);
// Deleted by its author, an administrator or a moderator.
bool borraPost(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
// A comment: created in one's own name; its text is its author's; anybody else only his own
// entry of likes.
bool escribeComentario(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                       const db::Value &despues, const Reglas::Lector &leer);
// Deleted by its author or an administrator.
bool borraComentario(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
// A mood answer: pulso/{uid}_{fecha}, written only by that uid, with its own "uid" and "fecha".
bool escribeAnimo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &leer);
bool borraAnimo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
// A member document (its own member or an administrator writes it): "empleadoDelMes" and
// "razonEmpleado" change only with the right to name the employee of the month.
bool fichaMiembro(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                    const Reglas::Lector &leer);

// A congratulations document (felicitaciones/{key}): any member adds or withdraws only his own
// entry of "porUid" (a text), and may set "tipo", "targetUid" and "ts" with it.
bool escribeFelicitacion(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                         const db::Value &despues, const Reglas::Lector &leer);
// Deleted only by an administrator.
bool borraFelicitacion(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
// A story (historias/{id}): created in one's own name with an expiry at most a day and a few
// minutes ahead; its author changes it; anybody else only his own seen mark (true).
bool escribeHistoria(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                     const Reglas::Lector &leer);
// Deleted by its author or whoever moderates the wall.
bool borraHistoria(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

} // namespace service::muro
