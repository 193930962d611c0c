/*
 * Lays out one task as a column of groups: title and chips, subtask progress, people, subtasks,
 * attachments, place and description. The constructor and any later refresh both go through fijar,
 * which empties the column and rebuilds it from the record, with no attempt to update widgets in
 * place. Apart from the header, a group is added only when the task has something for it. Lists
 * and long text are cut before widgets are made, while the counts and the progress still cover the
 * whole record.
 */
#include "work/detalle/ResumenTareaVista.h"

#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/kit/AdjuntoTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/LugarTrabajo.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaPastilla.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Bounds on what one task lays out: other members write these lists.
constexpr int kMaxSubtareas = 200;
constexpr int kMaxAdjuntos = 100;

// The dark appearance's value goes first and the light one second; swapping them would still
// compile.
TaColor colorDe(const ColorTrabajo &c)
{
    return TaColor(taQColor(c.oscuro), taQColor(c.claro));
}

// Orange is the fallback, so an empty or unknown priority gets it as well as the middle one.
TaColor colorPrioridad(const QString &p)
{
    if (p == QLatin1String("Alta") || p == QLatin1String("Urgente"))
        return TaColor::rojo();
    if (p == QLatin1String("Baja"))
        return TaColor::gris();
    return TaColor::naranja();
}

} // namespace

ResumenTareaVista::ResumenTareaVista(const Tarea &t, const QHash<QString, Persona> &dir, const QString &miUid,
                                     QWidget *parent)
    : PanelTrabajo(720, parent)
{
    setObjectName(QStringLiteral("resumenTarea"));
    fijar(t, dir, miUid);
}

// Can be called again with another task or a newer record. The column is emptied before the first
// group is added, otherwise the new groups would pile up under the old ones. Pointers to widgets
// from an earlier call must not be kept across it.
void ResumenTareaVista::fijar(const Tarea &t, const QHash<QString, Persona> &dir, const QString &miUid)
{
    m_tarea = t;
    vaciar();

    // Title and chips.
    auto *cabecera = new GrupoTrabajo({}, columna());
    auto *caja = new QWidget;
    auto *v = new QVBoxLayout(caja);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(8);
    auto *titulo = new QLabel(t.titulo, caja);
    titulo->setObjectName(QStringLiteral("tituloTarea"));
    titulo->setWordWrap(true);
    taEstilo(titulo, TaEstilo::titulo2);
    cederAnchoDesbordado(titulo, true);
    v->addWidget(titulo);
    auto *chips = new QWidget(caja);
    auto *flujo = new FlujoTrabajo(6, 6, chips);
    flujo->addWidget(chipTrabajo(t.estado, colorDe(colorEstadoTarea(t.estado)), QStringLiteral("circle.fill"), true));
    flujo->addWidget(chipTrabajo(t.prioridad, colorPrioridad(t.prioridad), QStringLiteral("flag")));
    // `conHora` goes along with the date so that the text can differ between an all-day due date
    // and a timed one.
    if (t.venceTs)
        flujo->addWidget(chipTrabajo(fechaUI(*t.venceTs, t.conHora), TaColor::azul(), QStringLiteral("calendar")));
    if (t.favorito)
        flujo->addWidget(chipTrabajo(QStringLiteral("Favorita"), TaColor::amarillo(), QStringLiteral("star.fill")));
    // Both "unica" and an empty value mean the task doesn't repeat, and neither gets a chip.
    if (t.recurrencia != QLatin1String("unica") && !t.recurrencia.isEmpty())
        flujo->addWidget(chipTrabajo(capPrimeraUI(t.recurrencia), TaColor::morado(), QStringLiteral("repeat.circle")));
    v->addWidget(chips);
    cabecera->agregar(caja);
    agregar(cabecera);

    // Progress of the subtasks.
    if (!t.subtareas.isEmpty()) {
        // Counts the full list, not just the rows laid out further down, so with 250 subtasks the
        // progress includes the last 50. The check for an empty list above also keeps the division
        // from having a zero divisor.
        const auto hechas = std::count_if(t.subtareas.cbegin(), t.subtareas.cend(), [](const Subtarea &s) { return s.hecha; });
        const double fraccion = double(hechas) / double(t.subtareas.size());
        auto *g = new GrupoTrabajo(
            {.titulo = QStringLiteral("AVANCE"), .icono = QStringLiteral("chart.bar"), .color = TaColor::verde()},
            columna());
        auto *fila = new QWidget;
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(12);
        // The ring's text is rounded but its arc and the bar use the exact fraction: 3 of 8 gives
        // 0.375, drawn as such and written "38 %".
        h->addWidget(new AnilloTrabajo(fraccion, TaColor::verde(), 54, 6,
                                       QStringLiteral("%1 %").arg(int(std::lround(fraccion * 100)))));
        auto *col = new QVBoxLayout;
        auto *texto = new QLabel(QStringLiteral("%1 de %2 subtareas hechas").arg(hechas).arg(t.subtareas.size()), fila);
        taEstilo(texto, TaEstilo::cuerpo);
        col->addWidget(texto);
        col->addWidget(new BarraTrabajo(fraccion, TaColor::verde(), 6, fila));
        h->addLayout(col, 1);
        g->agregar(fila);
        agregar(g);
    }

    // People: the overlapping avatars, then each person's pill with the answer's seal.
    const QStringList personas = participantesDe(t);
    if (!personas.isEmpty()) {
        // The count is taken over distinct uids, so somebody who appears twice in `personas`
        // counts once.
        auto *g = new GrupoTrabajo({.titulo = QStringLiteral("PERSONAS"),
                                    .icono = QStringLiteral("person.2"),
                                    .color = TaColor::azul(),
                                    .conteo = int(unicosOrdenados(personas).size())},
                                   columna());
        g->agregar(new FilaTrabajo(QStringLiteral("person.2"), TaColor::azul(), QStringLiteral("Participan"), std::nullopt, 96,
                                   new AvataresTrabajo(personas, dir, 24, 6, TaColor::superficie(), miUid)));
        // The stored answers are copied entry by entry into the hash the pills take. A person
        // without an entry stays absent here; no default answer is filled in, unlike in
        // aceptacionPorPersona.
        QHash<QString, QString> aceptacion;
        for (auto it = t.aceptacion.cbegin(); it != t.aceptacion.cend(); ++it)
            aceptacion.insert(it.key(), it.value());
        auto *pildoras = new FilaPersonasTrabajo(personas, dir, miUid, aceptacion);
        pildoras->setContentsMargins(12, 8, 12, 8);
        g->agregar(pildoras);
        agregar(g);
    }

    // Subtasks.
    if (!t.subtareas.isEmpty()) {
        const double inset = 42;   // the card's and its painted rows' hairlines
        // The header's count is the real total, while the rows stop at the limit: 250 subtasks
        // show "250" over 200 rows. The footer text gets both numbers to work from.
        auto *g = new GrupoTrabajo(
            {.titulo = QStringLiteral("SUBTAREAS"),
             .icono = QStringLiteral("checklist"),
             .color = TaColor::verde(),
             .conteo = int(t.subtareas.size()),
             .pie = pieDeTope(t.subtareas.size(), kMaxSubtareas, QStringLiteral("Se muestran las primeras %1.")),
             .insetSeparador = inset},
            columna());
        // One painted widget for all the rows: the list is as long as the members make it.
        QList<FilaPintadaTrabajo> filas;
        // Reserves for the rows that will really be added, not for the whole list. The template
        // type is spelled out because the list's size and the limit are different integer types,
        // which std::min won't mix.
        filas.reserve(std::min<qsizetype>(t.subtareas.size(), kMaxSubtareas));
        // A list shorter than the limit comes through whole. Each row takes icon, colour, text and
        // an optional name: a subtask with nobody assigned gets no name at all, while "Sin nombre"
        // is the fallback handed in for an assigned uid.
        for (const Subtarea &s : t.subtareas.mid(0, kMaxSubtareas))
            filas.append({s.hecha ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                          s.hecha ? TaColor::verde() : TaColor::gris(), s.texto,
                          s.responsableUid.isEmpty()
                              ? std::nullopt
                              : std::optional(nombreDeUid(s.responsableUid, dir, std::nullopt, QStringLiteral("Sin nombre")))});
        // The rows are moved into the widget, so `filas` must not be read after this. `inset` is
        // the same value the group got, which keeps both sets of hairlines aligned.
        g->agregar(new FilasPintadasTrabajo(std::move(filas), 96, inset));
        agregar(g);
    }

    // Attachments.
    if (!t.adjuntos.isEmpty()) {
        auto *g = new GrupoTrabajo({.titulo = QStringLiteral("ADJUNTOS"),
                                    .icono = QStringLiteral("paperclip"),
                                    .color = TaColor::indigo(),
                                    .conteo = int(t.adjuntos.size()),
                                    .insetSeparador = 42},
                                   columna());
        // Unlike the subtasks, each attachment is a widget of its own, so the limit here bounds
        // the number of widgets. The header's count remains the full total.
        for (const AdjuntoTarea &a : t.adjuntos.mid(0, kMaxAdjuntos))
            g->agregar(new AdjuntoTrabajo(a));
        agregar(g);
    }

    // The place, drawn, with its way to the maps program.
    if (!t.ubicacion.trimmed().isEmpty()) {
        // A place made only of spaces gets no group. The trimming serves just that test: the map
        // receives the text as stored.
        auto *g = new GrupoTrabajo(
            {.titulo = QStringLiteral("LUGAR"), .icono = QStringLiteral("mappin"), .color = TaColor::rojo()},
            columna());
        auto *mapa = new MapaLugarTrabajo(t.ubicacion);
        mapa->setContentsMargins(0, 9, 0, 0);
        g->agregar(mapa);
        agregar(g);
    }

    if (!t.descripcion.isEmpty()) {
        auto *g = new GrupoTrabajo(
            {.titulo = QStringLiteral("DESCRIPCIÓN"), .icono = QStringLiteral("doc.text"), .color = TaColor::gris()},
            columna());
        // The cut counts UTF-16 units, and a shorter description passes unchanged. It happens
        // before the paragraph is built, so the widget never has to lay out the full text.
        g->agregar(new ParrafoTrabajo(t.descripcion.left(20000)));   // other members write it
        agregar(g);
    }
}
