#pragma once
// What the service derives from the feed's writes:
//   - the day's mood result, empresas/{e}/pulsoDia/{fecha}: every write or deletion of an answer
//     (empresas/{e}/pulso/{uid}_{fecha}) rewrites it in the same commit from all of that day's
//     answers, never by increments, since an answer of the day is overwritten when it changes.
//     The result keeps each answer on the ten-step scale under "respuestas" (answer id -> value),
//     and from them "n", "promedio" (the mean, 0 without answers) and "distribucion" (ten counts,
//     element i for the value i + 1);
//   - deleting a post (empresas/{e}/muro/{p}) deletes its comments;
//   - a member's batch that creates or deletes a comment of a post, or changes its "comentarios",
//     sets "comentarios" to the number of comments the post has after the batch (the app still
//     writes its increment; nobody sets the count to what he likes: ConteoHijos.h).
#include "service/Derivaciones.h"

#include <cstdint>

namespace service {

Derivador derivacionMuro();

// An answer on the ten-step scale: round(valor / escala × 10) clamped to 1..10; a scale below 1
// gives 1. The app reads a missing scale as 3 and a missing value as 0.
std::int64_t animoEnDiez(std::int64_t valor, std::int64_t escala);

} // namespace service
