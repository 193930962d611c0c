#pragma once
// What the service derives from the feed's writes:
//   - the day's mood result, empresas/{e}/pulsoDia/{fecha}: every write or deletion of an answer
//     (empresas/{e}/pulso/{uid}_{fecha}) moves it in the same commit, from the answer as it was
//     before the batch (which leaves its day) and as it is after (which joins its own), so an
//     answer overwritten counts once. The result holds only "n", "promedio" (the mean on the
//     ten-step scale, 0 without answers) and "distribucion" (ten counts, element i for the
//     value i + 1): nothing says who answered what (the answers are read only by their person
//     and whoever may see the team's mood). A result stored with the older per-answer map
//     ("respuestas", answer id -> value) is counted from it once and loses it;
//   - deleting a post (empresas/{e}/muro/{p}) deletes its comments;
//   - a member's batch that creates or deletes a comment of a post, or changes its "comentarios",
//     sets "comentarios" to the number of comments the post has after the batch (the app still
//     writes its increment; nobody sets the count to what he likes: ConteoHijos.h).
#include "service/derivaciones/Derivaciones.h"

#include <cstdint>

namespace service {

Derivador derivacionMuro();

// The day results among `dias` still stored with the older per-answer map, rewritten as the
// counts alone (the service runs it once it starts, so no stored day says who answered what).
db::Batch resultadosSinRespuestas(const std::vector<db::Document> &dias);

// An answer on the ten-step scale: round(valor / escala × 10) clamped to 1..10; a scale below 1
// gives 1. The app reads a missing scale as 3 and a missing value as 0.
std::int64_t animoEnDiez(std::int64_t valor, std::int64_t escala);

} // namespace service
