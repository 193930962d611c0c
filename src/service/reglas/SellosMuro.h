#pragma once
// What the service writes itself into the company feed's documents, whatever a client sent,
// before the rules judge the batch (ReglasMuro.h judges the stamped state). Documented in
// docs/reglas.md ("What the service stamps").
#include "service/Identidad.h"
#include "service/reglas/Reglas.h"

#include "platform/db/Document.h"
#include "platform/db/Timestamp.h"

#include <vector>

namespace service::muro {

// How long a story lives.
inline constexpr std::int64_t kVidaHistoriaSegundos = 86'400;

// Stamps the batch's final state (`cambios`, a member's batch applied over `antes`, the committed
// state): a story created (empresas/{e}/historias/{h}) expires a day after the commit
// (`expira` = `hora` + kVidaHistoriaSegundos), in place of the app's own reckoning of its clock.
// An `expira` that no honest app sends (not a time, or later than a day and ten minutes from
// now) is left as sent, for the rules to refuse the batch. The server's own batches are left as
// they are.
void sellar(const Identidad &quien, std::vector<db::DocumentUpdate> &cambios, const Reglas::Lector &antes,
            db::Timestamp hora);

} // namespace service::muro
