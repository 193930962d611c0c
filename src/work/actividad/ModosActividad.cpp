/*
 * Maps a ModoActividad to its texts, accent colour and tabs, and maps a raw name or an activity
 * kind back to a mode or tab. The texts come from one constant table indexed by the enum's value,
 * so table order and enum order must agree. Tabs are built once for all modes on the first request
 * and then handed out by reference, which is what lets the kind lookup return a reference into
 * them. Apart from those function-local statics, nothing here keeps state, and no call has to come
 * before another.
 */
#include "work/actividad/ModosActividad.h"

#include <array>

namespace {

// One row of texts per mode, held as UTF-8 literals and turned into a QString on each request. The
// strings are shown or compared as they stand, so the article and gender agreement ("la tarea",
// "este evento") has to be right in the row itself.
struct FilaModo {
    ModoActividad modo;
    const char *nombre;
    // Not always the singular of `nombre`: compromisos carries "acuerdo", so neither can be
    // derived from the other.
    const char *entidad;
    // Goes into the middle of the footer sentence, hence lower case and no full stop.
    const char *palabras;
    const char *objeto;
    const char *objetoTooltip;
    const char *vacio;
};

// Rows must stay in the enum's declaration order, because fila() uses the position and never reads
// `modo`. Swapping two rows would still compile but give each of those modes the other's texts.
constexpr FilaModo kModos[] = {
    {ModoActividad::tareas, "tareas", "tarea", "tus tareas", "la tarea", "esta tarea",
     "Aquí se va a ir apuntando lo que pase en las tareas donde estás metido. Lo de antes de esta versión de la app no aparece."},
    {ModoActividad::eventos, "eventos", "evento", "tus eventos", "el evento", "este evento",
     "Aquí se va a ir apuntando lo que pase en tus eventos: quién respondió, a quién invitaron y qué se movió de hora. Lo de antes de esta versión de la app no aparece."},
    {ModoActividad::solicitudes, "solicitudes", "solicitud", "tus solicitudes", "la solicitud", "esta solicitud",
     "Aquí se va a ir apuntando lo que pase en las solicitudes donde estás metido: quién las pidió, quién las resolvió o las rechazó y qué comentaron. Lo de antes de esta versión de la app no aparece."},
    {ModoActividad::compromisos, "compromisos", "acuerdo", "tus compromisos", "el compromiso", "este compromiso",
     "Aquí se va a ir apuntando lo que pase en tus compromisos: cuáles se cumplieron, qué se cambió y qué comentaron. Lo de antes de esta versión de la app no aparece."},
    {ModoActividad::decisiones, "decisiones", "decision", "tus decisiones", "la decisión", "esta decisión",
     "Aquí se va a ir apuntando lo que pase en las decisiones donde participas: qué se cambió y qué comentaron. Lo de antes de esta versión de la app no aparece."},
    {ModoActividad::recordatorios, "recordatorios", "recordatorio", "tus recordatorios", "el recordatorio",
     "este recordatorio",
     "Aquí se va a ir apuntando lo que hagas con tus recordatorios: cuáles creaste, cambiaste o marcaste como hechos. Solo tú lo ves."},
};

const FilaModo &fila(ModoActividad m)
{
    // The enum value is the index: eventos is 1 and picks the second row. There is no range check,
    // so `m` must be one of the declared enumerators, and a new enumerator needs its row in
    // kModos.
    return kModos[int(m)];
}

QString u(const char *s)
{
    // The literals hold accented letters, so they are decoded explicitly as UTF-8.
    return QString::fromUtf8(s);
}

// The kinds land in a set, so their order in the braces has no effect and a repeated one counts
// once.
PestanaActividad tab(const char *titulo, std::initializer_list<const char *> tipos)
{
    PestanaActividad p{u(titulo), {}};
    for (const char *t : tipos)
        p.tipos.insert(u(t));
    return p;
}

// List order is display order. Within a mode each kind sits in a single tab, so the first match is
// the only one. The same kind can move between modes: "rechazado" falls under "Aceptadas" for
// tareas but has its own "Rechazadas" for solicitudes.
QList<PestanaActividad> hacerPestanas(ModoActividad m)
{
    switch (m) {
    case ModoActividad::tareas:
        return {tab("Completadas", {"completado", "reabierto"}),
                tab("Avances", {"comenzado", "progreso", "avanceReportado"}),
                tab("Aceptadas", {"aceptado", "rechazado"}),
                tab("Comentarios", {"comentado"}),
                tab("Subtareas", {"subtarea"}),
                tab("Archivos", {"evidencia", "adjunto"}),
                tab("Avisos", {"nudge", "estatusSolicitado", "explicacionSolicitada"}),
                tab("Asignadas", {"asignado"}),
                tab("Cambios", {"editado", "fecha", "prioridad", "tipo"}),
                tab("Creadas", {"creado"})};
    case ModoActividad::eventos:
        return {tab("Respuestas", {"rsvp"}),       tab("Invitaciones", {"asignado"}),
                tab("Comentarios", {"comentado"}), tab("Archivos", {"adjunto", "evidencia"}),
                tab("Cambios", {"editado", "fecha"}), tab("Creados", {"creado"})};
    case ModoActividad::solicitudes:
        return {tab("Resueltas", {"completado"}), tab("En proceso", {"comenzado"}), tab("Rechazadas", {"rechazado"}),
                tab("Comentarios", {"comentado"}), tab("Creadas", {"creado"})};
    case ModoActividad::compromisos:
        return {tab("Cumplidos", {"completado", "reabierto"}), tab("Comentarios", {"comentado"}),
                tab("Cambios", {"editado"}), tab("Creados", {"creado"})};
    case ModoActividad::decisiones:
        return {tab("Comentarios", {"comentado"}), tab("Cambios", {"editado"}), tab("Creadas", {"creado"})};
    case ModoActividad::recordatorios:
        return {tab("Hechos", {"completado", "reabierto"}), tab("Cambios", {"editado"}), tab("Creados", {"creado"})};
    }
    // Reached only by a value outside the enum. With no `default` in the switch, compilers that
    // check enum switches can warn when a new mode lacks its case.
    return {};
}

} // namespace

const PestanaActividad &PestanaActividad::todo()
{
    static const PestanaActividad p{QStringLiteral("Todo"), {}};
    return p;
}

const PestanaActividad &PestanaActividad::otros()
{
    static const PestanaActividad p{QStringLiteral("Otros"), {}};
    return p;
}

// Must agree with the defaulted ==: equal tabs have to give equal hashes, even though two equal
// sets may iterate in different orders. XOR gives the same result in any order, and a set has no
// duplicates that could cancel each other out.
size_t qHash(const PestanaActividad &p, size_t seed)
{
    size_t h = qHash(p.titulo, seed);
    // The seed already enters through the title, so the kinds are hashed with a fixed 0.
    for (const QString &t : p.tipos)
        h ^= qHash(t, 0);   // order-free over the set
    return h;
}

QString nombreModoActividad(ModoActividad m)
{
    return u(fila(m).nombre);
}

std::optional<ModoActividad> modoActividadDe(const QString &nombre)
{
    // The comparison is exact and case-sensitive, and it is against `nombre`, not `entidad`:
    // "compromisos" is found, while "acuerdo" and "Tareas" give nullopt.
    for (const FilaModo &f : kModos)
        if (nombre == u(f.nombre))
            return f.modo;
    return std::nullopt;
}

QString entidadModoActividad(ModoActividad m)
{
    return u(fila(m).entidad);
}

TaColor colorModoActividad(ModoActividad m)
{
    switch (m) {
    case ModoActividad::tareas:
        return TaColor::marca();
    case ModoActividad::eventos:
        return TaColor(QColor(0x2D, 0xD4, 0xBF), QColor(0x14, 0xB8, 0xA6));
    case ModoActividad::solicitudes:
        return TaColor(QColor(0xFF, 0x92, 0x30), QColor(0xFF, 0x8D, 0x28));
    case ModoActividad::compromisos:
        return TaColor(QColor(0x30, 0xD1, 0x58), QColor(0x34, 0xC7, 0x59));
    case ModoActividad::decisiones:
        return TaColor(QColor(0xDB, 0x34, 0xF2), QColor(0xCB, 0x30, 0xE0));
    case ModoActividad::recordatorios:
        return TaColor(QColor(0xFF, 0xD6, 0x00), QColor(0xFF, 0xCC, 0x00));
    }
    return TaColor::marca();
}

QString palabrasModoActividad(ModoActividad m)
{
    return u(fila(m).palabras);
}

const QList<PestanaActividad> &pestanasModoActividad(ModoActividad m)
{
    // Built on the first call and kept until the program ends, so references to the lists and
    // their tabs stay valid. The entries follow the enum's order because the value is the index; a
    // new mode needs both a larger array size and its entry in the right place.
    static const std::array<QList<PestanaActividad>, 6> todas = {
        hacerPestanas(ModoActividad::tareas),      hacerPestanas(ModoActividad::eventos),
        hacerPestanas(ModoActividad::solicitudes), hacerPestanas(ModoActividad::compromisos),
        hacerPestanas(ModoActividad::decisiones),  hacerPestanas(ModoActividad::recordatorios)};
    return todas[size_t(m)];
}

// For eventos, "fecha" gives "Cambios", while "prioridad", which only tareas lists, gives "Otros".
// The result refers to a static tab, so callers may hold on to it; returning the lists by value
// from pestanasModoActividad would leave it dangling.
const PestanaActividad &pestanaDeTipo(ModoActividad m, const QString &tipo)
{
    for (const PestanaActividad &p : pestanasModoActividad(m))
        if (p.tipos.contains(tipo))
            return p;
    return PestanaActividad::otros();
}

QString piePaginaModoActividad(ModoActividad m)
{
    // The fragment closes the first sentence, as in "Aquí sale lo más reciente de tus tareas. Si
    // hubo…", so the text after it has to begin with the full stop.
    return QStringLiteral("Aquí sale lo más reciente de ") + palabrasModoActividad(m)
           + QStringLiteral(". Si hubo mucho movimiento, lo de hace días puede no aparecer. Lo de antes de esta "
                            "versión de la app no aparece aquí.");
}

QString vacioTextoModoActividad(ModoActividad m)
{
    return u(fila(m).vacio);
}

QString objetoModoActividad(ModoActividad m)
{
    return u(fila(m).objeto);
}

QString objetoTooltipModoActividad(ModoActividad m)
{
    return u(fila(m).objetoTooltip);
}
