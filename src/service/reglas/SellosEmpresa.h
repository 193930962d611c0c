#pragma once
// What the service writes itself into a company's internal requests, wiki articles, reports,
// commitments and decisions, whatever a client sent, before the rules judge the batch
// (ReglasEmpresa.h and ReglasChat.h judge the stamped state). Documented in docs/reglas.md
// ("What the service stamps").
#include "service/Identidad.h"
#include "service/reglas/Reglas.h"

#include "platform/db/Document.h"
#include "platform/db/Timestamp.h"

#include <vector>

namespace service::empresa {

// Stamps the batch's final state (`cambios`, a member's batch applied over `antes`, the committed
// state), as chat::sellar does for chats:
// - a request (empresas/{e}/solicitudes/{s}): on creation `solicitante` is the caller's `nombre`
//   in the company and `aprobador` the name of its `aprobadorUid` (the first recipient the app
//   names); when a write moves `estado` to a decision ("En revisión", "Aprobada", "Realizada",
//   "Rechazada"), `aprobadorUid` is the caller and `aprobador` his name; `resueltaPorUid` and
//   `resueltaPorNombre`, whenever a write changes them, the caller and his name; the entry a write
//   adds to `historial` carries his name (`porNombre`) and the commit time (`ts`);
// - a wiki article (empresas/{e}/wiki/{a}): on creation `autor` is the caller's name; afterwards
//   `autor` changes only to its author's name, by its author; a write that changes `versiones`
//   to a list ending in a map adds one version: the stored ones as they are (the oldest dropped
//   past kVersionesWiki), whatever the list held before its last entry (the app writes the list
//   whole from its copy, which another save may have passed), then that entry holding the article
//   as it was before the write (its `titulo`, `contenido`, `tipo`, and `actualizado` as `ts`) with
//   the caller's name (its `porUid` the rules judge).
// - a report (empresas/{e}/reportes/{r}): on creation `ts` is the commit time and
//   `reportanteNombre` the caller's name; from the content `contenidoPath` names
//   (ContenidoReportado.h), as committed: `tipo`, `contenidoId`, `chatId`, `reportadoUid` (its
//   author), `reportadoNombre` (his name, "" for none) and `textoContenido` (its text, bounded),
//   no `conexionId`; a write that changes `estado`, `resueltoPor` or `resueltoTs` stamps
//   `resueltoPor` with the caller and `resueltoTs` with the commit time;
// - a commitment or a decision (empresas/{e}/acuerdos/{d}, decisiones/{d}): on creation `ts` is
//   the commit time.
// A name the directory lacks is left out. The server's own batches are left as they are.
void sellar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
            db::Timestamp hora);

} // namespace service::empresa
