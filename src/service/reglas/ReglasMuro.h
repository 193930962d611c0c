#pragma once
// The access rules of the company feed, checked by the rows of Reglas.cpp for
// empresas/{e}/muro/{post}, its comentarios, the mood answers (pulso) and the employee of the
// month on member documents. Documented in docs/feed.md ("Rules").
#include "service/reglas/Reglas.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDate>

namespace service::muro {

// Whether the caller may do `permiso` ("moderarMuro", "nombrarEmpleadoMes"...) in company
// `empresa`: administrators always; otherwise config/permisos, the person's entry before the
// position's before the company's; without any, the right's default (empresa::puede).
bool puede(const Identidad &quien, std::string_view empresa, std::string_view permiso, const Reglas::Lector &leer);

// Whether `post` (a post's fields; nullptr: none) is the caller's to read: a post addressed to
// chosen people (audiencia.tipo "personas") only its author and the uids of audiencia.uids;
// any other, every member.
bool veePost(const Identidad &quien, const db::Value *post);
// A post's read (alLeer): veePost. Under a post (its comments), the same of the post the path
// names, for reads and writes alike (Reglas.cpp asks it before the row's own condition).
bool leePost(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
bool bajoPostVisible(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer);
// Queries over the wall keep only the posts the caller may read, one by one.
bool filtraMuro(const db::Query &consulta, const Identidad &quien);
// A post not addressed to chosen people: every member reads it.
bool paraTodos(const db::Value &post);
// A post addressed to chosen people: its author's uid and those of audiencia.uids, the only ones
// veePost lets read it (Reglas::soloPara). Any other post: false.
bool lectoresDelPost(const db::Value &post, std::vector<std::string> &uids);

// A post: created in one's own name, with the right to publish (publicarMuro; a recognition,
// reconocer; an announcement, publicarComunicados as well); its author changes it (making it
// an announcement or a recognition takes the same rights); anybody else who may read it only
// his own entries of likes (a reaction, with comentarMuro), guardados and lecturas and the
// comment count (one up or down). Pinning needs the moderation right.
bool escribePost(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer);
// Deleted by its author, an administrator or a moderator.
bool borraPost(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
// A comment: created in one's own name, with comentarMuro; its text is its author's; anybody
// else only his own entry of likes (a reaction, with comentarMuro).
bool escribeComentario(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                       const db::Value &despues, const Reglas::Lector &leer);
// Deleted by its author or an administrator.
bool borraComentario(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
// A mood answer: pulso/{uid}_{fecha}, written only by that uid, with its own "uid" and "fecha";
// read by that uid and whoever may see the team's mood (verClimaEquipo).
bool leeAnimo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
// Queries over the answers keep only those the caller may read, unless they take only his own
// ("uid" equal to his).
bool filtraAnimos(const db::Query &consulta, const Identidad &quien);
// Its day (`fecha`, the id's) is a real date "YYYY-MM-DD" within a day of `hoy`, the service's
// own local date (diaDeAnimo): no answer for a day long gone, far ahead, or no day at all.
bool escribeAnimo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &leer);
bool diaDeAnimo(std::string_view fecha, const QDate &hoy);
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
// A story (historias/{id}): created in one's own name, with publicarHistorias, with an expiry at
// most a day and a few minutes ahead (the service stamps it a day after the commit: SellosMuro.h);
// its author changes it, but never its author or its expiry; anybody else only his own seen
// mark (true).
bool escribeHistoria(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                     const Reglas::Lector &leer);
// An expired story (its `expira` passed) is nobody's to read: single reads are refused and
// queries and listens leave it out, one by one (filtraHistorias), until the service deletes it
// (CaducidadHistorias.h). An unexpired one every member reads (vigente).
bool leeHistoria(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
bool filtraHistorias(const db::Query &consulta, const Identidad &quien);
bool vigente(const db::Value &historia);
// Deleted by its author or whoever moderates the wall.
bool borraHistoria(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// Each one's saved posts are his alone, and who confirmed an announcement is its author's and the
// administrators' to see: what a reader gets of a post (empresas/{e}/muro/{post}) holds of its
// per-person map `guardados` only his own entry, and of `lecturas` only his own unless he wrote
// the post (`autorUid`) or administers the company (read through `leer`). Returns the fields
// without the others' entries, or nothing when there is nothing to take out.
std::optional<db::Value> sinMarcasAjenas(const Identidad &quien, const db::Path &ruta, const db::Value &campos,
                                         const Reglas::Lector &leer);
// Whether sinMarcasAjenas may take anything out for `quien` (an administrator aside): a cut of
// his own, made for him alone.
bool marcasAjenas(const Identidad &quien, const db::Path &ruta, const db::Value &campos);
// Whether `ruta` is a post holding any entry of those per-person marks (whoever reads it).
bool conMarcas(const db::Path &ruta, const db::Value &campos);
// Whether a query over posts may name what it filters and orders by: nobody asks by another's
// saved mark or read confirmation (any field under `guardados` or `lecturas` but his own entry).
bool consultaGuardados(const db::Query &consulta, const Identidad &quien);

// A message that shares a post (tipo "post", or a postId): when it is created, or its postId,
// tipo, texto, postAutor or postImagen change, postId names a post of the chat's company that
// the caller may read (the service stamps the rest from it: SellosChats.h).
bool compartePost(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                  const Reglas::Lector &leer);
// What a shared post's card shows of it: its first 140 characters (graphemes), trimmed, with an
// ellipsis when cut, as the app writes it.
std::string extractoCompartido(const std::string &contenido);

} // namespace service::muro
