/*
 * Turns the current tab and its selection into plain values for the detail column: which view to
 * build, the title texts, the buttons and the more menu. Nothing is remembered here between calls;
 * the tab and the record are read from the model each time. The functions that describe a button
 * and those that run it test the same conditions separately, so a rule changed in one has to
 * change in the other, or an enabled button does nothing. Menu entries work differently: they hold
 * copies of the record and a raw pointer to the model, which has to outlive them.
 */
#include "work/detalle/DetalleColumna.h"

#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/personas/TaIdentidad.h"

#include <algorithm>
#include <tuple>

namespace {

// Compared letter by letter with a task's `estado`, capital included. It backs up the `hecha` flag
// when the main button decides between closing and reopening.
const QString kCompletada = QStringLiteral("Completada");

// The creator counts as an administrator even when missing from `admins`. The empty test comes
// first because, with no user known, an empty uid would equal the empty `creadorUid` of a space
// that records no creator.
bool administra(const Espacio &e, const QString &miUid)
{
    return !miUid.isEmpty() && (e.admins.contains(miUid) || e.creadorUid == miUid);
}

// A personal habit can be edited whatever its `creadorUid` holds, even with no user known. A
// company habit needs a known user who is its creator; being an administrator plays no part.
bool habitoEditable(const Habito &h, const QString &miUid)
{
    return !h.esEmpresa || (!miUid.isEmpty() && h.creadorUid == miUid);
}

// The texts come as UTF-8 literals, some with accents ("hábito"), hence fromUtf8. The identity
// stays empty, so two placeholders differ by title and symbol: moving from an empty tasks tab to
// an empty goals tab still gives an unequal VistaDetalle.
VistaDetalle vacio(const char *titulo, const char *simbolo)
{
    return {VistaDetalle::Tipo::vacio, {}, QString::fromUtf8(titulo), QString::fromUtf8(simbolo)};
}

// An entry's action takes the chosen option, which only a picker has. The wrapper drops that
// argument, so plain buttons can be written as functions without parameters. The wrapper itself is
// never an empty function, so `accion` must be callable when passed in.
EntradaMenuDetalle boton(const QString &texto, const QString &icono, std::function<void()> accion)
{
    EntradaMenuDetalle e;
    e.texto = texto;
    e.icono = icono;
    e.accion = [accion = std::move(accion)](const QString &) { accion(); };
    return e;
}

// The other fields keep their defaults: `habilitado` is true and `accion` is empty, so whoever
// walks the menu has to look at `tipo` before running an entry.
EntradaMenuDetalle divisor()
{
    EntradaMenuDetalle e;
    e.tipo = EntradaMenuDetalle::Tipo::divisor;
    return e;
}

} // namespace

// Searches the stored goals for the selected id and returns a copy, which stays valid if the
// store's list changes afterwards. A selection that matches no goal gives nullopt: it may be an
// automatic list's name or the id of a goal no longer there.
std::optional<Meta> metaActualDe(TrabajoModelo &m)
{
    if (!m.metaSel())
        return std::nullopt;
    for (const Meta &x : m.metas().metas())
        if (x.id == *m.metaSel())
            return x;
    return std::nullopt;
}

// The goal selection is one string with two meanings, a goal's id or a list's name. Stored goals
// are asked first, so if a string matched both, the goal would win and the two functions never
// both return a value.
std::optional<TrabajoModelo::MetaAuto> metaAutoActualDe(TrabajoModelo &m)
{
    if (!m.metaSel() || metaActualDe(m))
        return std::nullopt;
    for (const TrabajoModelo::MetaAuto &a : m.metasAutomaticas())
        if (a.nombre == *m.metaSel())
            return a;
    return std::nullopt;
}

// A record that is selected but no longer found ends in the placeholder, the same as no selection,
// because the model's current record is tested and not the selected id.
VistaDetalle vistaDetalle(TrabajoModelo &m)
{
    using T = VistaDetalle::Tipo;
    switch (m.pestana()) {
    case PestanaTrabajo::tareas:
        if (const TareaPtr t = m.tareaActual())
            return {T::tarea, t->id, {}, {}};
        return vacio("Selecciona una tarea", "checklist");
    case PestanaTrabajo::espacios:
        if (const std::optional<Espacio> e = m.espacioActual())
            return {T::espacio, e->id, {}, {}};
        return vacio("Selecciona un espacio", "square.grid.2x2");
    case PestanaTrabajo::metas:
        if (const std::optional<Meta> x = metaActualDe(m))
            return {T::meta, x->id, {}, {}};
        // Automatic lists have no id, so the name serves as identity; a list under another name is
        // therefore another view.
        if (const std::optional<TrabajoModelo::MetaAuto> a = metaAutoActualDe(m))
            return {T::metaAuto, a->nombre, {}, {}};
        return vacio("Selecciona una meta", "target");
    case PestanaTrabajo::habitos:
        if (const std::optional<Habito> h = m.habitoActual())
            return {T::habito, h->id, {}, {}};
        return vacio("Selecciona un hábito", "repeat.circle");
    case PestanaTrabajo::resumen:
        return {T::resumen, {}, {}, {}};
    }
    // Reached only with a value outside the cases above. The switches have no default, which lets
    // the compiler warn when a tab is added to the enum and not handled.
    return {};
}

// With a record selected the title is its name and the subtitle its tab; with none, the title
// takes the tab's name and the subtitle is empty, so the tab is not named twice. A task "Comprar
// pan" gives "Comprar pan" over "Tareas"; no task gives "Tareas" alone.
QString tituloDetalle(TrabajoModelo &m)
{
    // The record's name is another member's text: the one line of the bar (and the window's title)
    // gets what a line holds, not 100,000 characters shaped at every paint.
    const auto linea = [](const QString &s) { return TaIdentidad::acotado(s, kTopeTextoLinea); };
    switch (m.pestana()) {
    case PestanaTrabajo::tareas:
        if (const TareaPtr t = m.tareaActual())
            return linea(t->titulo);
        return QStringLiteral("Tareas");
    case PestanaTrabajo::espacios:
        if (const std::optional<Espacio> e = m.espacioActual())
            return linea(e->nombre);
        return QStringLiteral("Espacios");
    case PestanaTrabajo::metas:
        // Looks at stored goals only: with an automatic list selected the title stays "Metas", and
        // the subtitle is empty by the same test.
        if (const std::optional<Meta> x = metaActualDe(m))
            return linea(x->nombre);
        return QStringLiteral("Metas");
    case PestanaTrabajo::habitos:
        if (const std::optional<Habito> h = m.habitoActual())
            return linea(h->nombre);
        return QStringLiteral("Hábitos");
    case PestanaTrabajo::resumen:
        return QStringLiteral("Resumen");
    }
    return {};
}

QString subtituloDetalle(TrabajoModelo &m)
{
    switch (m.pestana()) {
    case PestanaTrabajo::tareas:
        return m.tareaActual() ? QStringLiteral("Tareas") : QString();
    case PestanaTrabajo::espacios:
        return m.espacioActual() ? QStringLiteral("Espacios") : QString();
    case PestanaTrabajo::metas:
        return metaActualDe(m) ? QStringLiteral("Metas") : QString();
    case PestanaTrabajo::habitos:
        return m.habitoActual() ? QStringLiteral("Hábitos") : QString();
    case PestanaTrabajo::resumen:
        // The summary's title is fixed, so its subtitle carries the section instead, when one is
        // chosen.
        return m.resumenSeccion() ? textoSeccion(*m.resumenSeccion()) : QString();
    }
    return {};
}

// The one rule behind the edit button, its action and the menu's "Editar". A selected task is
// enough, a space also needs an administrator and a habit goes through habitoEditable. An
// automatic list gives false because metaActualDe does not return it.
bool puedeEditarDetalle(TrabajoModelo &m)
{
    switch (m.pestana()) {
    case PestanaTrabajo::tareas:
        return m.tareaActual() != nullptr;
    case PestanaTrabajo::espacios: {
        const std::optional<Espacio> e = m.espacioActual();
        return e && administra(*e, m.miUid());
    }
    case PestanaTrabajo::metas:
        return metaActualDe(m).has_value();
    case PestanaTrabajo::habitos: {
        const std::optional<Habito> h = m.habitoActual();
        return h && habitoEditable(*h, m.miUid());
    }
    case PestanaTrabajo::resumen:
        return false;
    }
    return false;
}

bool haySeleccionDetalle(TrabajoModelo &m)
{
    switch (m.pestana()) {
    case PestanaTrabajo::tareas:
        return m.tareaActual() != nullptr;
    case PestanaTrabajo::espacios:
        return m.espacioActual().has_value();
    case PestanaTrabajo::metas:
        // Wider than the edit rule: an automatic list counts as a selection, since the more menu
        // can turn it into a goal.
        return metaActualDe(m) || metaAutoActualDe(m);
    case PestanaTrabajo::habitos:
        return m.habitoActual().has_value();
    case PestanaTrabajo::resumen:
        return true;
    }
    return false;
}

// Describes the button even when it cannot be used: label and symbol stay, `habilitado` goes false
// and the tooltip says what to choose. Of the main buttons, just the two for tasks set `atajo`, so
// Ctrl+D belongs to that tab.
BotonDetalle botonPrincipalDetalle(TrabajoModelo &m)
{
    switch (m.pestana()) {
    case PestanaTrabajo::tareas: {
        const TareaPtr t = m.tareaActual();
        // Either sign makes the task done, so one with `hecha` false and the state "Completada" is
        // still offered "Reabrir". `t` may be null here and is tested first.
        const bool hecha = t && (t->hecha || t->estado == kCompletada);
        if (hecha)
            return {QStringLiteral("Reabrir"), QStringLiteral("arrow.uturn.backward"), QStringLiteral("Reabrir (Ctrl+D)"),
                    QStringLiteral("Reabrir la tarea"), true, true};
        return {QStringLiteral("Marcar hecha"), QStringLiteral("checkmark.circle"),
                t ? QStringLiteral("Marcar hecha (Ctrl+D)") : QStringLiteral("Elige una tarea para marcarla hecha"),
                QStringLiteral("Marcar la tarea como hecha"), true, t != nullptr};
    }
    case PestanaTrabajo::espacios: {
        const QString s = QStringLiteral("Nueva tarea en este espacio");
        const bool hay = m.espacioActual().has_value();
        return {s, QStringLiteral("plus.circle"), hay ? s : QStringLiteral("Elige un espacio para crear una tarea en él"), s,
                false, hay};
    }
    case PestanaTrabajo::metas: {
        const std::optional<Meta> x = metaActualDe(m);
        // Just a goal of type "numero" has a value moved by hand. The tooltip below tells three
        // cases apart: such a goal, another goal or an automatic list, and nothing chosen.
        const bool contada = x && x->tipo == QLatin1String("numero");
        // Off: nothing chosen, or a goal (or automatic list) its tasks move.
        const QString ayuda = contada                                            ? QStringLiteral("Sumar 1 al avance")
            : x || vistaDetalle(m).tipo == VistaDetalle::Tipo::metaAuto ? QStringLiteral("Avanza con sus tareas, no a mano")
                                                                         : QStringLiteral("Elige una meta para sumar a su avance");
        return {QStringLiteral("Sumar 1 al avance"), QStringLiteral("plus.circle"), ayuda,
                QStringLiteral("Sumar 1 al avance de la meta"), false, contada};
    }
    case PestanaTrabajo::habitos:
    {
        const bool hay = m.habitoActual().has_value();
        return {QStringLiteral("Marcar hoy"), QStringLiteral("checkmark.circle"),
                hay ? QStringLiteral("Marcar hoy") : QStringLiteral("Elige un hábito para marcarlo"),
                QStringLiteral("Marcar el hábito de hoy"), false, hay};
    }
    case PestanaTrabajo::resumen: {
        const QString s = QStringLiteral("Nueva tarea");
        return {s, QStringLiteral("plus.circle"), s, s, false, true};
    }
    }
    return {};
}

// Runs without asking whether the button was enabled, so each case repeats the test that enabled
// it.
void accionPrincipalDetalle(TrabajoModelo &m)
{
    switch (m.pestana()) {
    case PestanaTrabajo::tareas:
        // The same call serves "Marcar hecha" and "Reabrir"; which of them applies is not decided
        // here.
        if (const TareaPtr t = m.tareaActual())
            m.cerrarTarea(*t);
        return;
    case PestanaTrabajo::espacios:
        if (const std::optional<Espacio> e = m.espacioActual())
            m.nuevaTareaSiSePuede(e->id, m.dia());
        return;
    case PestanaTrabajo::metas:
        // The new value is worked out from the goal as just read: at 4 it asks for 5. The type is
        // tested again because a goal that advances with its tasks must not have its value set by
        // hand.
        if (const std::optional<Meta> x = metaActualDe(m); x && x->tipo == QLatin1String("numero"))
            m.metas().fijarValor(*x, x->valorActual + 1);
        return;
    case PestanaTrabajo::habitos:
        if (const std::optional<Habito> h = m.habitoActual())
            m.habitos().marcar(*h, m.dia());
        return;
    case PestanaTrabajo::resumen:
        // The empty id means no space is chosen beforehand, unlike the spaces tab, which passes
        // the selected one.
        m.nuevaTareaSiSePuede(QString(), m.dia());
        return;
    }
}

namespace {

// Why "Editar" is off on the tab shown: nothing chosen, a record this user may not edit, or the
// summary, which is no record.
QString motivoSinEditar(TrabajoModelo &m)
{
    // Only meaningful once puedeEditarDetalle has said no. That is why a selected space is read as
    // "not an administrator", a selected habit as "not its creator", and a task needs a single
    // text.
    switch (m.pestana()) {
    case PestanaTrabajo::tareas:
        return QStringLiteral("Elige una tarea para editarla");
    case PestanaTrabajo::espacios:
        return m.espacioActual() ? QStringLiteral("Solo los administradores del espacio pueden editarlo")
                                 : QStringLiteral("Elige un espacio para editarlo");
    case PestanaTrabajo::metas:
        return vistaDetalle(m).tipo == VistaDetalle::Tipo::metaAuto
            ? QStringLiteral("Una lista automática no se edita: conviértela en meta desde «Más acciones»")
            : QStringLiteral("Elige una meta para editarla");
    case PestanaTrabajo::habitos:
        return m.habitoActual() ? QStringLiteral("Solo quien creó este hábito de equipo puede editarlo")
                                : QStringLiteral("Elige un hábito para editarlo");
    case PestanaTrabajo::resumen:
        break;
    }
    return QStringLiteral("El reporte no se edita");
}

} // namespace

BotonDetalle botonEditarDetalle(TrabajoModelo &m)
{
    // Asked once, so the tooltip and the enabled state cannot disagree.
    const bool puede = puedeEditarDetalle(m);
    return {QStringLiteral("Editar"), QStringLiteral("pencil"),
            puede ? QStringLiteral("Editar (Ctrl+E, o doble clic en la fila)") : motivoSinEditar(m),
            QStringLiteral("Editar"), true, puede};
}

void accionEditarDetalle(TrabajoModelo &m)
{
    using H = HojaTrabajo::Tipo;
    // Tested again at the moment of running, since the selection or the user's rights may have
    // changed after the button was drawn.
    if (!puedeEditarDetalle(m))
        return;
    switch (m.pestana()) {
    case PestanaTrabajo::tareas:
        // The task sheet gets a copy of the task along with its id; the sheets of the other tabs
        // get the id alone.
        if (const TareaPtr t = m.tareaActual())
            m.setHoja(HojaTrabajo{H::editarTarea, t->id, std::nullopt, false, *t});
        return;
    case PestanaTrabajo::espacios:
        if (const std::optional<Espacio> e = m.espacioActual())
            m.setHoja(HojaTrabajo{H::editarEspacio, e->id});
        return;
    case PestanaTrabajo::metas:
        if (const std::optional<Meta> x = metaActualDe(m))
            m.setHoja(HojaTrabajo{H::editarMeta, x->id});
        return;
    case PestanaTrabajo::habitos:
        if (const std::optional<Habito> h = m.habitoActual())
            m.setHoja(HojaTrabajo{H::editarHabito, h->id});
        return;
    case PestanaTrabajo::resumen:
        return;
    }
}

BotonDetalle botonMasDetalle(TrabajoModelo &m)
{
    const bool hay = haySeleccionDetalle(m);
    QString ayuda = QStringLiteral("Más acciones de lo seleccionado");
    // The summary keeps the general tooltip: haySeleccionDetalle is true there, so this block is
    // skipped and its case exists to complete the switch.
    if (!hay) {
        switch (m.pestana()) {
        case PestanaTrabajo::tareas: ayuda = QStringLiteral("Elige una tarea para ver sus acciones"); break;
        case PestanaTrabajo::espacios: ayuda = QStringLiteral("Elige un espacio para ver sus acciones"); break;
        case PestanaTrabajo::metas: ayuda = QStringLiteral("Elige una meta para ver sus acciones"); break;
        case PestanaTrabajo::habitos: ayuda = QStringLiteral("Elige un hábito para ver sus acciones"); break;
        case PestanaTrabajo::resumen: break;
        }
    }
    return {QStringLiteral("Más acciones"), QStringLiteral("ellipsis.circle"), ayuda, QStringLiteral("Más acciones"), false,
            hay};
}

// Builds the entries in the order they are drawn. A tab with no current record leaves its case
// early and returns an empty list. Whether an entry appears, is greyed or shows a lock is settled
// now, so the menu has to be built anew each time it opens to follow the model.
QList<EntradaMenuDetalle> menuMasDetalle(TrabajoModelo &m, std::function<void(const QString &)> copiar)
{
    using E = EntradaMenuDetalle;
    QList<E> r;
    TrabajoModelo *mp = &m;
    switch (m.pestana()) {
    case PestanaTrabajo::tareas: {
        const TareaPtr tp = m.tareaActual();
        if (!tp)
            break;
        // Copied out of the shared pointer so that each action captures the task by value and acts
        // on this version, even if the selection moves while the menu is open.
        const Tarea t = *tp;
        E editar = boton(QStringLiteral("Editar"), QStringLiteral("pencil"), [mp, t] {
            mp->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarTarea, t.id, std::nullopt, false, t});
        });
        editar.habilitado = puedeEditarDetalle(m);
        editar.seccionPropia = true;
        r << editar;
        r << boton(t.favorito ? QStringLiteral("Quitar de favoritas") : QStringLiteral("Marcar favorita"),
                   t.favorito ? QStringLiteral("star.slash") : QStringLiteral("star"),
                   [mp, t] { mp->tareas().alternarFavorito(t); });
        E estado;
        estado.tipo = E::Tipo::estado;
        estado.texto = QStringLiteral("Estado");
        estado.opciones = estadosTarea();
        estado.actual = t.estado;
        // A picker's action uses the argument that boton() ignores: the state chosen from
        // `opciones`.
        estado.accion = [mp, t](const QString &nuevo) { mp->fijarEstadoTarea(t, nuevo); };
        r << estado;
        // No message means no reminder to send, and the entry is left out, not greyed. The message
        // is fixed now, while the user's uid and name are read when the entry is pressed.
        if (const std::optional<QString> nota = nudgeMensajePara(t, m.miUid())) {
            r << boton(QStringLiteral("Recordar"), QStringLiteral("bell"), [mp, t, nota = *nota] {
                mp->tareas().registrarActividad(t.id, QStringLiteral("nudge"), nota, mp->miUid(),
                                                mp->nombreParaGuardar(), {}, t.titulo,
                                                participantesDe(t, {mp->miUid()}), QString());
            });
        }
        r << boton(QStringLiteral("Posponer a mañana"), QStringLiteral("arrow.uturn.right"),
                   [mp, t] { mp->posponerAManana(t); });
        // A block changes just the symbol to a lock. The entry stays enabled and the press still
        // goes to duplicarTarea.
        r << boton(QStringLiteral("Duplicar"),
                   m.bloqueoDeDuplicar(t) ? QStringLiteral("lock") : QStringLiteral("plus.square.on.square"),
                   [mp, t] { mp->duplicarTarea(t); });
        r << boton(QStringLiteral("Copiar título"), QStringLiteral("doc.on.doc"), [copiar, t] {
            // An empty std::function throws when called, so a caller may pass no `copiar` and the
            // entry then does nothing.
            if (copiar)
                copiar(t.titulo);
        });
        E compartir;
        compartir.tipo = E::Tipo::compartir;
        compartir.texto = QStringLiteral("Compartir");
        compartir.icono = QStringLiteral("square.and.arrow.up");
        // Sharing has no action to run: the text is composed now and travels in the entry.
        compartir.textoCompartido = resumenTextoTarea(t, m.dir().personas());
        compartir.asunto = t.titulo;
        compartir.mensaje = QStringLiteral("Tarea de Tandelo");
        r << compartir;
        // The divider is added inside the test, so a user who may not delete does not get a menu
        // ending in a line.
        if (m.puedoEliminar(t)) {
            r << divisor();
            E eliminar = boton(QStringLiteral("Eliminar"), QStringLiteral("trash"), [mp, t] { mp->setTareaAEliminar(t); });
            eliminar.destructiva = true;
            r << eliminar;
        }
        break;
    }
    case PestanaTrabajo::espacios: {
        const std::optional<Espacio> ep = m.espacioActual();
        if (!ep)
            break;
        const Espacio e = *ep;
        using H = HojaTrabajo::Tipo;
        r << boton(QStringLiteral("Integrantes"), QStringLiteral("person.2"),
                   [mp, e] { mp->setHoja(HojaTrabajo{H::miembrosEspacio, e.id}); });
        // What its administrators change; deleting it, whoever the service lets.
        if (administra(e, m.miUid())) {
            r << boton(QStringLiteral("Nuevo hito"), QStringLiteral("flag"),
                       [mp, e] { mp->setHoja(HojaTrabajo{H::nuevoHito, e.id}); });
            r << boton(QStringLiteral("Nuevo riesgo"), QStringLiteral("exclamationmark.triangle"),
                       [mp, e] { mp->setHoja(HojaTrabajo{H::nuevoRiesgo, e.id}); });
            // An event needs crearEventos, a space's group (a group) crearGrupos: refused, the entry
            // stays greyed with the reason.
            for (const auto &[texto, icono, tipo] :
                 {std::tuple{QStringLiteral("Nuevo evento"), QStringLiteral("calendar.badge.plus"), H::nuevoEvento},
                  std::tuple{QStringLiteral("Nuevo grupo"), QStringLiteral("person.3"), H::nuevoGrupo}}) {
                const HojaTrabajo hoja{tipo, e.id};
                E entrada = boton(texto, icono, [mp, hoja] { mp->setHoja(hoja); });
                // The same `hoja` is tested here and opened by the action, so the reason shown
                // belongs to exactly the sheet the entry would open.
                if (const std::optional<QString> motivo = m.bloqueoDeHoja(hoja)) {
                    entrada.habilitado = false;
                    entrada.ayuda = *motivo;
                }
                r << entrada;
            }
            // Areas have no state to pick, so the picker is for projects alone.
            if (e.tipo == QLatin1String("proyecto")) {
                E estado;
                estado.tipo = E::Tipo::estado;
                estado.texto = QStringLiteral("Estado");
                estado.opciones = estadosProyecto();
                estado.actual = e.estado;
                estado.accion = [mp, e](const QString &nuevo) { mp->espacios().cambiarEstado(e, nuevo); };
                r << estado;
            }
        }
        // Outside the administrators' block on purpose: the right to delete is asked separately,
        // and a user may have one without the other. Leaving before the divider keeps it from
        // closing the menu with nothing under it.
        if (!m.puedoEliminarEspacio(e))
            break;
        r << divisor();
        E eliminar = boton(QStringLiteral("Eliminar espacio"), QStringLiteral("trash"), [mp, e] { mp->setEspacioAEliminar(e); });
        eliminar.destructiva = true;
        r << eliminar;
        break;
    }
    case PestanaTrabajo::metas: {
        if (const std::optional<Meta> xp = metaActualDe(m)) {
            const Meta x = *xp;
            if (x.tipo == QLatin1String("numero")) {
                E restar = boton(QStringLiteral("Restar 1"), QStringLiteral("minus"),
                                 [mp, x] { mp->metas().fijarValor(x, x.valorActual - 1); });
                // Keeps the value from going below zero: at 1 the entry gives 0, while at 0.5 it
                // is greyed, as it would give -0.5.
                restar.habilitado = x.valorActual >= 1;
                r << restar;
            }
            r << boton(QStringLiteral("Archivar"), QStringLiteral("archivebox"), [mp, x] { mp->metas().archivar(x); });
            if (!m.miUid().isEmpty() && x.creadorUid == m.miUid()) {
                r << divisor();
                E eliminar = boton(QStringLiteral("Eliminar"), QStringLiteral("trash"), [mp, x] {
                    // The selection is cleared first, so the column no longer points at the goal
                    // when the store removes it. The action has its own copy of the goal, so
                    // `x.id` is still good afterwards.
                    mp->setMetaSel(std::nullopt);
                    mp->metas().eliminar(x.id);
                });
                eliminar.destructiva = true;
                r << eliminar;
            }
        } else if (const std::optional<TrabajoModelo::MetaAuto> a = metaAutoActualDe(m)) {
            // Captures the list's name, not the list: metaAutoActualDe returned a copy that ends
            // with this block.
            r << boton(QStringLiteral("Convertir en meta"), QStringLiteral("target"),
                       [mp, nombre = a->nombre] { mp->metas().crearDeLista(nombre, mp->miUid()); });
        }
        break;
    }
    case PestanaTrabajo::habitos: {
        const std::optional<Habito> hp = m.habitoActual();
        if (!hp || !habitoEditable(*hp, m.miUid()))
            break;
        E archivar = boton(QStringLiteral("Archivar hábito"), QStringLiteral("archivebox"), [mp, h = *hp] {
            // Same order as deleting a goal: deselect, then archive the captured copy.
            mp->setHabitoSel(std::nullopt);
            mp->habitos().archivar(h);
        });
        archivar.destructiva = true;
        r << archivar;
        break;
    }
    case PestanaTrabajo::resumen: {
        // All the loaded tasks of the period on screen, even when it holds none.
        const ResumenDatos &d = m.resumenDatos();
        // Composed once and copied into both entries, so what is shared and what is copied are the
        // same text. `d` is a reference into the model and is not captured, since the summary may
        // change before the press.
        const QString informe = d.texto();
        E compartir;
        compartir.tipo = E::Tipo::compartir;
        compartir.texto = QStringLiteral("Compartir");
        compartir.icono = QStringLiteral("square.and.arrow.up");
        compartir.textoCompartido = informe;
        compartir.asunto = QStringLiteral("Resumen · ") + d.tituloPeriodo;
        compartir.mensaje = QStringLiteral("Resumen de Trabajo de Tandelo");
        r << compartir;
        r << boton(QStringLiteral("Copiar reporte"), QStringLiteral("doc.on.doc"), [copiar, informe] {
            if (copiar)
                copiar(informe);
        });
        break;
    }
    }
    return r;
}
