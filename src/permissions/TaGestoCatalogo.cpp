/*
 * Keeps one table that ties each gesture to its text key and to the permission it needs. Lookups
 * from a gesture index the table directly by the enum value, while the lookup from a text scans
 * the rows. The table is built on first use and never changes afterwards.
 */
#include "permissions/TaGestoCatalogo.h"

#include <array>

namespace TaGestos {

namespace {

struct Ficha {
    TaGestoCatalogo gesto;
    const char *clave;
    std::optional<TaPermiso> permiso;
};

const std::array<Ficha, kCantidad> &fichas()
{
    // Rows must follow the order of the enum, because clave and porDefecto use the gesture's
    // number as the index and never check `gesto`; two swapped rows would silently exchange keys
    // and permissions. Too many rows fail to compile, but too few leave trailing rows with a null
    // key, so kCantidad has to change together with the enum and the table.
    static const std::array<Ficha, kCantidad> tabla = {{
        {TaGestoCatalogo::tareaCrear, "tarea.crear", TaPermiso::crearTareas},
        {TaGestoCatalogo::tareaUnResponsable, "tarea.unResponsable", TaPermiso::asignarTareas},
        {TaGestoCatalogo::tareaVariosResponsables, "tarea.variosResponsables", TaPermiso::asignarTareas},
        {TaGestoCatalogo::tareaCorresponsables, "tarea.corresponsables", TaPermiso::asignarTareas},
        {TaGestoCatalogo::tareaObservadores, "tarea.observadores", std::nullopt},
        {TaGestoCatalogo::tareaAdjuntos, "tarea.adjuntos", std::nullopt},
        {TaGestoCatalogo::tareaSubtareas, "tarea.subtareas", TaPermiso::tareasAvanzadas},
        {TaGestoCatalogo::tareaRepetir, "tarea.repetir", TaPermiso::tareasAvanzadas},
        {TaGestoCatalogo::tareaEnfoque, "tarea.enfoque", std::nullopt},
        {TaGestoCatalogo::tareaRecordatorio, "tarea.recordatorio", std::nullopt},
        {TaGestoCatalogo::iaMejorar, "ia.mejorar", TaPermiso::usarIA},
        {TaGestoCatalogo::iaDetectar, "ia.detectar", TaPermiso::usarIA},
        {TaGestoCatalogo::iaAsistente, "ia.asistente", TaPermiso::usarIA},
        {TaGestoCatalogo::iaResumir, "ia.resumir", TaPermiso::resumirIA},
        {TaGestoCatalogo::audioTranscribir, "audio.transcribir", TaPermiso::transcribirAudios},
        {TaGestoCatalogo::espacioGrupo, "espacio.grupo", TaPermiso::crearGrupos},
        {TaGestoCatalogo::espacioCrear, "espacio.crear", TaPermiso::crearEspacios},
        {TaGestoCatalogo::metaCrear, "meta.crear", TaPermiso::crearMetas},
        {TaGestoCatalogo::habitoEquipoCrear, "habitoEquipo.crear", TaPermiso::crearHabitosEquipo},
        {TaGestoCatalogo::eventoCrear, "evento.crear", TaPermiso::crearEventos},
    }};
    return tabla;
}

} // namespace

QString clave(TaGestoCatalogo g) { return QString::fromLatin1(fichas()[std::size_t(g)].clave); }

std::optional<TaGestoCatalogo> desdeClave(const QString &texto)
{
    // The match is exact and case-sensitive, so "Tarea.crear" finds nothing.
    for (const Ficha &f : fichas())
        if (texto == QLatin1String(f.clave))
            return f.gesto;
    return std::nullopt;
}

// tareaRepetir gives tareasAvanzadas, while tareaAdjuntos gives none, which means it needs no
// permission.
std::optional<TaPermiso> porDefecto(TaGestoCatalogo g) { return fichas()[std::size_t(g)].permiso; }

} // namespace TaGestos
