#pragma once
// Gestures some screens ask about instead of a permission (creating a task,
// adding people to it, making it repeat, using an assistant, a space, a goal, a team habit, an
// event, a space's group...), each with the
// permission it needs; four need none and always pass. And the three people
// lists of a task.
#include "permissions/TaPermiso.h"

#include <optional>

enum class TaGestoCatalogo {
    tareaCrear,
    tareaUnResponsable,
    tareaVariosResponsables,
    tareaCorresponsables,
    tareaObservadores,
    tareaAdjuntos,
    tareaSubtareas,
    tareaRepetir,
    tareaEnfoque,
    tareaRecordatorio,
    iaMejorar,
    iaDetectar,
    iaAsistente,
    iaResumir,
    audioTranscribir,
    espacioGrupo,
    espacioCrear,
    metaCrear,
    habitoEquipoCrear,
    eventoCrear,
};

enum class TaListaGenteTarea { responsables, corresponsables, observadores };

namespace TaGestos {

inline constexpr int kCantidad = 20;

// "tarea.crear", "ia.resumir"...
QString clave(TaGestoCatalogo g);
std::optional<TaGestoCatalogo> desdeClave(const QString &clave);
// The permission the gesture needs; none for the ones that always pass.
std::optional<TaPermiso> porDefecto(TaGestoCatalogo g);

} // namespace TaGestos
