#pragma once
// The access rules of a company's own records, checked by the rows of Reglas.cpp: the company
// document and its public mirror, the member documents' reserved fields, positions and
// catalogues, the registers (commitments and decisions), the wiki and the internal requests.
// The management rights of config/permisos (the person's value, else his position's, else the
// company's, else the right's default) open what the client's permission gate opens, so a member
// granted a right may act and one denied may not. Documented in docs/reglas.md.
#include "service/reglas/Reglas.h"

#include <optional>
#include <string_view>

namespace service::empresa {

// A right's value when no level of config/permisos names it: false for the management rights
// ("gestionarCatalogos", "moderarMuro"...) and for "verClimaEquipo", true for the others.
bool porDefecto(std::string_view permiso);

// Whether the caller may do `permiso` in company `empresa`: administrators always; members by
// config/permisos (person, position, company, default); anybody else never.
bool puede(const Identidad &quien, std::string_view empresa, std::string_view permiso, const Reglas::Lector &leer);

// What a company record may hold, judged on the fields a write changes (older documents are not
// judged again): texts of at most 65,536 characters anywhere, the named short fields shorter,
// lists of at most 2,048 entries, maps of at most 512 keys, eight levels deep.
bool acotado(const db::Value *antes, const db::Value &despues);

// One value within those general bounds: texts of at most 65,536 characters, lists of at most
// 2,048 entries, maps of at most 512 keys, eight levels deep (a field of the document is level 1).
bool dentro(const db::Value &v, int nivel = 1);

// The company document (modified only): its card, logo and colour with "editarInfoEmpresa", the
// join switch with "aprobarIngresos", the invitation code and everything else by an
// administrator; bounded.
bool escribeEmpresa(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer);

// A member document (modified only): his own profile fields by the member himself, another's
// with "editarPerfilesAjenos"; the place in the company (puestoId, area, nivel...) with
// "asignarPuestos"; `activo` with "darDeBaja"; the role, join dates and @ by an administrator;
// the name by an administrator or, on another's document, with "editarPerfilesAjenos"; the
// employee of the month on one's own document (with its right, ReglasMuro.h) or by an administrator;
// then the profile bounds.
bool escribeFicha(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                  const db::Value &despues, const Reglas::Lector &leer);

// A member's own settings (`prefsNotif`, `fondoChat`, `fondoChatFoto`) are left out of his member
// document (empresas/{e}/usuarios/{uid}) as anybody else reads it: the fields without them, or
// nothing when there is nothing to take out. The cut is the same for every reader but its owner
// (ajustesAjenos: whether it applies), so a listen's change is cut once for them all.
std::optional<db::Value> sinAjustesAjenos(const Identidad &quien, const db::Path &ruta, const db::Value &campos);
bool ajustesAjenos(const Identidad &quien, const db::Path &ruta, const db::Value &campos);
// Whether `ruta` is a member document holding any of those settings (whoever reads it).
bool conAjustes(const db::Path &ruta, const db::Value &campos);
// Whether a query over member documents may name what it filters and orders by: nobody asks by
// those settings (the members whose switches are off).
bool consultaAjustes(const db::Query &consulta, const Identidad &quien);

// Bounded writes of rows whose condition already checked the right (positions, catalogues, the
// public mirror).
bool soloAcotado(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                 const Reglas::Lector &leer);
// The catalogue document: bounded, and its "turnosSucursales" never written by a client.
bool escribeCatalogos(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes, const db::Value &despues,
                      const Reglas::Lector &leer);

// A commitment: created in one's own name (`creadorUid`) with "crearMemoria"; `creadorUid`,
// `origen`, `chatId` and `ts` never change; its responsible people (`responsables`,
// `responsableUid`, `responsable`) change only by its creator or an administrator, its state
// (`estado`, `completadoTs`) only by its creator, one of its responsible people or an
// administrator; any member edits the rest; bounded.
bool escribeCompromiso(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                       const db::Value &despues, const Reglas::Lector &leer);
// Deleted by its creator, one of its responsible people or an administrator.
bool borraCompromiso(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
// A decision: created and kept as a commitment, but its responsible people are any member's to
// change (it has no state of its own to complete).
bool escribeDecision(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                     const db::Value &despues, const Reglas::Lector &leer);
// Deleted by its creator or an administrator only (not by its responsible people).
bool borraDecision(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// The versions a wiki article keeps (the oldest dropped past them).
inline constexpr std::size_t kVersionesWiki = 20;

// A wiki article: created in one's own name (`autorUid`) with "crearWiki" and no versions;
// changed by its author or with "crearWiki", by one who may read it (leeArticulo: a write
// answers with the document it leaves); `autorUid` never changes; `versiones` only grow by one
// entry of the caller (`porUid`), the oldest dropped past kVersionesWiki (the service writes the
// rest of it and `autor`: SellosEmpresa.h); bounded.
bool escribeArticulo(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                     const db::Value &despues, const Reglas::Lector &leer);
// Read by every member when it is open to all ("visibilidadModo" "todos", or no values); else by
// its author, an administrator, and the members it names: "personas" by uid, "departamentos" and
// "areas" by the `departamento` or `area` of their member document, "grupos" by the chats and
// spaces they take part in (a chat listing them in `miembros`, or with no one listed a channel,
// a space's group or an open chat; a space listing them), among its first kGruposWikiMirados
// values. The mode and values are read as the app reads them ("visiblePara" when there is no
// mode). Queries and listens over the wiki keep only these.
inline constexpr std::size_t kGruposWikiMirados = 200;
bool leeArticulo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
// Every query over the wiki keeps only the articles the caller may read (no query of the app
// asks for those alone).
bool filtraWiki(const db::Query &consulta, const Identidad &quien);
// Deleted by its author, or with "borrarWiki".
bool borraArticulo(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

// A request's states the app decides from ("Nueva", "Pendiente", "En revisión"), and those a
// decision leaves ("En revisión", "Aprobada", "Realizada", "Rechazada").
bool estadoAbierto(std::string_view estado);
bool estadoDeDecision(std::string_view estado);

// An internal request. Created in one's own name (`solicitanteUid`) with "crearSolicitudes", open
// ("Nueva", "Pendiente" or no state), addressed to others (its `aprobadorUid`, when named, one of
// them), with nothing of a decision or a closing, its history one entry of his. Afterwards:
// - who asked, to whom (`destinatarios`, `dirigidaUid`, `destinatarioUid`, `cadena`,
//   `pasadasPor`), when and where from never change;
// - it is decided (moved from an open state to a decision's, with what a decision writes:
//   `aprobadorUid`, `motivo`, `resueltaTs`, `nota`, `evidencia`...) only by one it is addressed to
//   or with "aprobarSolicitudes" (administrators), never by its requester;
// - its requester closes it ("Aprobada" not yet closed to "Completada", `completadaTs`), and
//   alone changes the rest (title, description, data, attachments);
// - `historial` only grows by one entry of the caller (`porUid`), `observadores` only grow, by its
//   requester or one who decides it;
// bounded. The service writes who decided and the names (SellosEmpresa.h).
bool escribeSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                      const db::Value &despues, const Reglas::Lector &leer);
// Read by its requester, the people it is addressed to (destinatarioDe: `destinatarios`,
// `dirigidaUid`, `destinatarioUid`, `pasadasPor`, the `a` of `cadena`), its observers, the one who
// decided it (`aprobadorUid`) and whoever may approve requests ("aprobarSolicitudes",
// administrators always); nobody else, in a single read, a query or a listen.
bool leeSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);
// Queries and listens over the requests keep only those the caller may read, unless the query
// itself takes only such: `solicitanteUid`, `dirigidaUid`, `destinatarioUid` or `aprobadorUid`
// equal to his uid, or `destinatarios`, `observadores` or `pasadasPor` holding it (the app's
// inbox legs, whose results stay shared by whoever asks the same).
bool filtraSolicitudes(const db::Query &consulta, const Identidad &quien);
// A request's activity (…/solicitudes/{s}/actividad/{a}) is read as its request is; once the
// request is gone, by the entry's `participantes`. Queries and listens keep only those.
bool leeActividadSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc,
                           const Reglas::Lector &leer);
// An entry of that activity: created once, in one's own name (`uid`), bounded as the work area's
// records, by one who may read its request (a request made in the same batch is judged by its own
// rule); never changed.
bool escribeActividadSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                               const db::Value &despues, const Reglas::Lector &leer);
// Cancelled (deleted) by its requester alone.
bool borraSolicitud(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer);

} // namespace service::empresa
