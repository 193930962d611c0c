#pragma once
// The kinds of record an activity sheet shows (ModoActividad) and its tabs (PestanaActividad): the
// `entidad` its entries carry, its accent colour, its tabs with the activity kinds each gathers, its
// footer and its empty text. Plain values.
#include "theme/color/TaColor.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One tab: a title and the kinds it gathers. Equal when both are; shown by its title.
struct PestanaActividad {
    QString titulo;
    QSet<QString> tipos;
    friend bool operator==(const PestanaActividad &, const PestanaActividad &) = default;
    static const PestanaActividad &todo();    // "Todo": everything
    static const PestanaActividad &otros();   // "Otros": the kinds no tab of the mode names
};
size_t qHash(const PestanaActividad &p, size_t seed = 0);

enum class ModoActividad { tareas, eventos, solicitudes, compromisos, decisiones, recordatorios };

// The raw name ("tareas"…); building from one accepts exactly the six names.
QString nombreModoActividad(ModoActividad m);
std::optional<ModoActividad> modoActividadDe(const QString &nombre);
// "tarea", "evento", "solicitud", "acuerdo" (commitments live in `acuerdos`), "decision", "recordatorio".
QString entidadModoActividad(ModoActividad m);
TaColor colorModoActividad(ModoActividad m);
// "tus tareas"…
QString palabrasModoActividad(ModoActividad m);
// The mode's own tabs, in display order (without "Todo" and "Otros").
const QList<PestanaActividad> &pestanasModoActividad(ModoActividad m);
// The tab an (effective) activity kind falls in: the first that names it, else "Otros".
const PestanaActividad &pestanaDeTipo(ModoActividad m, const QString &tipo);
QString piePaginaModoActividad(ModoActividad m);
QString vacioTextoModoActividad(ModoActividad m);
// "la tarea" / "esta tarea"… (the rows' place line, open tooltip and menu).
QString objetoModoActividad(ModoActividad m);
QString objetoTooltipModoActividad(ModoActividad m);
