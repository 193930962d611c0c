/*
 * Holds the decisions behind the task detail as functions of the task, the user's uid and the
 * current time, leaving the drawing to others. Most results rest on hechaDetalle and on the shared
 * permission checks, so the bar, the progress and the focus clock agree on what counts as done or
 * allowed. The focus clock is the one piece of state changed here: alternar and detener modify it,
 * and barraDetalle reads it to choose the button. The day rules go through the shared work
 * calendar, so "today" means that calendar's day.
 */
#include "work/detalle/ReglasDetalleTarea.h"

#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/TareasStore.h"
#include "work/kit/DisposicionKit.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "model/TaCalendarioTrabajo.h"
#include "model/personas/TaIdentidad.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

// Either sign is enough: a task whose flag is false but whose state is "Completada" counts as
// done. The other rules here ask this function rather than reading the flag, which keeps them
// consistent.
bool hechaDetalle(const Tarea &t)
{
    return t.hecha || t.estado == QLatin1String("Completada");
}

// Orange is the fallback, so an empty or unknown priority looks like a middle one.
TaColor colorPrioridadDetalle(const QString &prioridad)
{
    if (prioridad == QLatin1String("Alta"))
        return TaColor::rojo();
    if (prioridad == QLatin1String("Baja"))
        return TaColor::gris();
    return TaColor::naranja();
}

// An empty or unrecognised state gets orange, the same as an answer still awaited.
TaColor colorAsignacionDetalle(const QString &estadoAsignacion)
{
    if (estadoAsignacion == QLatin1String("aceptada"))
        return TaColor::verde();
    if (estadoAsignacion == QLatin1String("rechazada"))
        return TaColor::rojo();
    return TaColor::naranja();
}

// Differs from colorTipoDetalle only when the type gives no colour key: the accent then falls back
// to the colour of the task's origin, while the type itself turns neutral grey.
TaColor acentoTareaDetalle(const Tarea &t, const QHash<QString, TipoTareaEmpresa> &propios)
{
    const QString clave = claveColorTipoTarea(t.tipoTarea, propios);
    return clave.isEmpty() ? colorDeOrigen(t.origen) : colorDeClaveTrabajo(clave);
}

TaColor colorTipoDetalle(const Tarea &t, const QHash<QString, TipoTareaEmpresa> &propios)
{
    const QString clave = claveColorTipoTarea(t.tipoTarea, propios);
    return clave.isEmpty() ? TaColor::deArgb(0xFF8E8E93) : colorDeClaveTrabajo(clave);
}

// A person's own answer wins, the task-wide state applies only to asignadoUid, and anyone else
// counts as having accepted. With executors A, B and C, asignadoUid A, estadoAsignacion
// "rechazada" and an own "pendiente" for B, the result is A "rechazada", B "pendiente" and C
// "aceptada".
QHash<QString, QString> aceptacionPorPersona(const Tarea &t)
{
    QHash<QString, QString> r;
    for (const QString &uid : ejecutoresDe(t)) {
        const QString propia = t.aceptacion.value(uid);
        if (!propia.isEmpty())
            r.insert(uid, propia);
        else if (uid == t.asignadoUid && !t.estadoAsignacion.isEmpty())
            r.insert(uid, t.estadoAsignacion);
        else
            r.insert(uid, QStringLiteral("aceptada"));
    }
    return r;
}

// People already in one of the three roles, or not eligible, are left out. The rest keep the order
// of personas, except that the user goes first.
QList<Persona> libresParaReparto(const Tarea &t, const QList<Persona> &personas, const QString &miUid)
{
    QSet<QString> en;
    for (const QStringList *l : {&t.responsables, &t.corresponsables, &t.observadores})
        for (const QString &u : *l)
            en.insert(u);
    QList<Persona> libres;
    std::optional<Persona> yo;
    for (const Persona &p : personas) {
        if (en.contains(p.id) || !p.elegible())
            continue;
        if (!miUid.isEmpty() && p.id == miUid) {
            if (!yo)
                yo = p;
            // Also reached for a second record with the user's id, so the user is listed once at
            // most.
            continue;
        }
        libres.append(p);
    }
    if (yo)
        libres.prepend(*yo);
    return libres;
}

// Returns the reason a change is refused, or nothing when it may go ahead. Only additions are
// examined, so removing or reordering people is not blocked here. For responsables going from {A}
// to {A, B} with miUid A, B is new and not the user, so "tarea.unResponsable" is asked first; if
// that passes, two filled entries lead to "tarea.variosResponsables".
std::optional<QString> bloqueoDeListaDetalle(ListaGenteTarea lista, const QStringList &antes, const QStringList &despues,
                                             const QString &miUid, const BloqueoGesto &bloqueo)
{
    QStringList anadidos;
    for (const QString &u : despues)
        if (!u.isEmpty() && !antes.contains(u) && !anadidos.contains(u))
            anadidos.append(u);
    // An empty bloqueo function means there is no gate at all, and this test also keeps the calls
    // below from throwing.
    if (anadidos.isEmpty() || !bloqueo)
        return std::nullopt;
    switch (lista) {
    case ListaGenteTarea::responsables: {
        // Putting only oneself in the list skips this question, but not the count that follows.
        if (std::any_of(anadidos.begin(), anadidos.end(), [&](const QString &u) { return u != miUid; }))
            if (auto b = bloqueo(QStringLiteral("tarea.unResponsable")))
                return b;
        // Counts the whole resulting list rather than the additions, since one new person can be
        // the second responsible.
        const auto llenos = std::count_if(despues.begin(), despues.end(), [](const QString &u) { return !u.isEmpty(); });
        if (llenos >= 2)
            return bloqueo(QStringLiteral("tarea.variosResponsables"));
        return std::nullopt;
    }
    case ListaGenteTarea::corresponsables:
        return bloqueo(QStringLiteral("tarea.corresponsables"));
    case ListaGenteTarea::observadores:
        return std::nullopt;
    }
    return std::nullopt;
}

QString sondaReparto()
{
    return QString(QChar(0)) + QStringLiteral("alguien");
}

// Gathers executors, observers, the creator and the user, in that order, skipping empty and
// repeated ids among those added after the executors. The final call then deals with the user's
// place in the list.
QStringList candidatosSubtarea(const Tarea &t, const QString &miUid)
{
    QStringList l = ejecutoresDe(t);
    const auto poner = [&](const QString &u) {
        if (!u.isEmpty() && !l.contains(u))
            l.append(u);
    };
    for (const QString &o : t.observadores)
        poner(o);
    poner(t.creadorUid);
    poner(miUid);
    return yoPrimeroTrabajo(l, miUid);
}

// The types from tiposTarea come first in their own order, followed by the company's active ones
// by name. A company type whose id is already listed is not added twice.
QStringList idsTipoElegibles(const QHash<QString, TipoTareaEmpresa> &propios)
{
    QStringList ids = tiposTarea();
    QList<TipoTareaEmpresa> activos;
    for (const TipoTareaEmpresa &tp : propios)
        if (tp.activo)
            activos.append(tp);
    QCollator c(localeTrabajo());
    // Names differing only in case can then compare as equal, which is one of the ties the ids
    // settle.
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // The hash's order is arbitrary: ids break ties so the list is the same on every run.
    std::sort(activos.begin(), activos.end(), [&](const TipoTareaEmpresa &a, const TipoTareaEmpresa &b) {
        const int r = c.compare(a.nombre, b.nombre);
        return r != 0 ? r < 0 : a.id < b.id;
    });
    for (const TipoTareaEmpresa &tp : activos)
        if (!ids.contains(tp.id))
            ids.append(tp.id);
    return ids;
}

// Moves by calendar days before taking the start of the day, instead of adding multiples of 24
// hours, so a day of 23 or 25 hours does not shift the result.
QDateTime inicioDiaEn(const QDateTime &ahora, int dias)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDateTime destino = dias == 0 ? ahora : ahora.addDays(dias);
    // A dias large enough to leave the valid date range makes destino invalid; the start of the
    // current day is returned instead.
    return TaCalendarioTrabajo::inicioDelDia(destino.isValid() ? destino : ahora, cal);
}

// Compares whole days, not instants: a subtask due today at 9:00 is not overdue at 18:00 and
// becomes so when the next day starts. A subtask that is done or has no due date is not overdue.
bool subtareaVencida(const Subtarea &s, const QDateTime &ahora)
{
    if (!s.venceTs || s.hecha)
        return false;
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    return TaCalendarioTrabajo::inicioDelDia(*s.venceTs, cal) < TaCalendarioTrabajo::inicioDelDia(ahora, cal);
}

// The choice depends on how much of the due date is known: without one the presets repeat, with a
// date alone they count days back at 9:00, and with a time they count minutes back.
QList<PresetRecordatorio> presetsRecordatorio(const Tarea &t)
{
    // Each kind fills only the numbers it uses and leaves the others at 0. The meaning of dia
    // depends on the kind: 1 is Monday for "semanal" and the first of the month for "mensual".
    const auto r = [](const char *tipo, qint64 minutos, qint64 dias, qint64 dia, const char *hora) {
        RecordatorioTarea x;
        x.tipo = QString::fromLatin1(tipo);
        x.minutos = minutos;
        x.dias = dias;
        x.dia = dia;
        x.hora = QString::fromLatin1(hora);
        x.indice = -1;
        return x;
    };
    if (!t.venceTs)
        return {{QStringLiteral("Cada día 9:00"), r("diario", 0, 0, 0, "09:00")},
                {QStringLiteral("Cada lunes 9:00"), r("semanal", 0, 0, 1, "09:00")},
                {QStringLiteral("Cada mes, día 1"), r("mensual", 0, 0, 1, "09:00")}};
    if (!t.conHora)
        return {{QStringLiteral("El mismo día"), r("antesDia", 0, 0, 0, "09:00")},
                {QStringLiteral("1 día antes"), r("antesDia", 0, 1, 0, "09:00")},
                {QStringLiteral("2 días antes"), r("antesDia", 0, 2, 0, "09:00")},
                {QStringLiteral("1 semana antes"), r("antesDia", 0, 7, 0, "09:00")}};
    // These are exact minutes before the due time, so one day is 1440 and no hour of its own is
    // given.
    return {{QStringLiteral("5 min antes"), r("antes", 5, 0, 0, "")},   {QStringLiteral("15 min antes"), r("antes", 15, 0, 0, "")},
            {QStringLiteral("30 min antes"), r("antes", 30, 0, 0, "")}, {QStringLiteral("1 h antes"), r("antes", 60, 0, 0, "")},
            {QStringLiteral("2 h antes"), r("antes", 120, 0, 0, "")},   {QStringLiteral("1 día antes"), r("antes", 1440, 0, 0, "")}};
}

// The first source that applies wins: done, then the reported figure, then the subtasks. A done
// task reported at 40 still shows a full bar, a reported 130 is clamped to 100 and gives 1.0, and
// 3 of 4 subtasks done give 0.75.
AvanceDetalle avanceDetalle(const Tarea &t, const QString &miUid)
{
    AvanceDetalle a;
    a.puedeReportar = puedoFijarAvance(t, miUid);
    // Says that a figure was reported, even where a done task's full bar takes precedence over it.
    a.manual = t.avance.has_value();
    if (hechaDetalle(t)) {
        a.forma = AvanceDetalle::Forma::barra;
        a.fraccion = 1;
    } else if (t.avance) {
        a.forma = AvanceDetalle::Forma::barra;
        a.fraccion = double(std::clamp<qint64>(*t.avance, 0, 100)) / 100.0;
    } else if (!t.subtareas.isEmpty()) {
        a.forma = AvanceDetalle::Forma::barra;
        const auto hechas = std::count_if(t.subtareas.begin(), t.subtareas.end(), [](const Subtarea &s) { return s.hecha; });
        a.fraccion = double(hechas) / double(t.subtareas.size());
    } else {
        // With nothing to measure, an empty form is offered only to someone who may report
        // progress; others get none.
        a.forma = a.puedeReportar ? AvanceDetalle::Forma::vacia : AvanceDetalle::Forma::ninguna;
    }
    return a;
}

// Adds the running stretch to the seconds saved by earlier pauses: 120 saved and a start 45
// seconds ago give 165. The lower bound of 0 keeps a system clock set backwards from eating into
// the saved time.
qint64 EnfoqueDetalle::sesion(const QDateTime &ahora) const
{
    if (!arranque)
        return acumulado;
    return acumulado + std::max<qint64>(0, arranque->secsTo(ahora));
}

// Pauses a running clock or starts a stopped one, and returns true only when the start opens a new
// session. Resuming with 120 seconds saved returns false, as does pausing.
bool EnfoqueDetalle::alternar(const QDateTime &ahora)
{
    if (arranque) {
        // The total has to be taken before arranque is cleared, because sesion would otherwise
        // leave out the current stretch.
        acumulado = sesion(ahora);
        arranque.reset();
        return false;
    }
    const bool nuevo = acumulado == 0;
    arranque = ahora;
    return nuevo;
}

// Ends the session and hands its seconds to the caller, who gets them only this once: both fields
// are cleared, so a second call returns 0.
qint64 EnfoqueDetalle::detener(const QDateTime &ahora)
{
    const qint64 s = sesion(ahora);
    arranque.reset();
    acumulado = 0;
    return s;
}

// A done task keeps the clock while it has running or saved time, so that a session begun before
// completion can still be reached.
bool puedoEnfocarDetalle(const Tarea &t, const EnfoqueDetalle &e)
{
    return !hechaDetalle(t) || e.corriendo() || e.acumulado != 0;
}

// Uses the same conditions as the "Comenzar" button plus a clock at zero. It has to be asked
// before alternar, which sets arranque and would make the answer false.
bool enfoqueTambienComienza(const Tarea &t, const QString &miUid, const EnfoqueDetalle &e)
{
    return t.estado == QLatin1String("Pendiente") && !hechaDetalle(t) && esEjecutorDe(t, miUid) &&
           !asignadaPendienteAMi(t, miUid) && !e.arranque && e.acumulado == 0;
}

// The order written here is the order of the buttons in the bar. Without conAvisar no permission
// is even checked.
QList<AccionAvisoTarea> avisosDisponibles(const Tarea &t, const QString &miUid, bool conAvisar)
{
    QList<AccionAvisoTarea> r;
    if (!conAvisar)
        return r;
    for (AccionAvisoTarea a : {AccionAvisoTarea::recordar, AccionAvisoTarea::estatus, AccionAvisoTarea::explicacion,
                               AccionAvisoTarea::avance})
        if (puedoAvisarDeTarea(t, miUid, a))
            r.append(a);
    return r;
}

QString etiquetaAviso(AccionAvisoTarea a)
{
    switch (a) {
    case AccionAvisoTarea::recordar: return QStringLiteral("Recordar");
    case AccionAvisoTarea::estatus: return QStringLiteral("Solicitar estatus");
    case AccionAvisoTarea::explicacion: return QStringLiteral("Pedir explicación");
    case AccionAvisoTarea::avance: return QStringLiteral("Reportar avance");
    }
    return {};
}

QString iconoAviso(AccionAvisoTarea a)
{
    switch (a) {
    case AccionAvisoTarea::recordar: return QStringLiteral("bell");
    case AccionAvisoTarea::estatus: return QStringLiteral("questionmark.bubble");
    case AccionAvisoTarea::explicacion: return QStringLiteral("exclamationmark.bubble");
    case AccionAvisoTarea::avance: return QStringLiteral("chart.bar.fill");
    }
    return {};
}

// The number comes from destinatariosAvisoTarea for the same task, user and kind of notice, so the
// tooltip announces how many people that rule selects.
QString ayudaAviso(const Tarea &t, const QString &miUid, AccionAvisoTarea a)
{
    QString prefijo;
    switch (a) {
    case AccionAvisoTarea::recordar: prefijo = QStringLiteral("Recordarle la tarea a "); break;
    case AccionAvisoTarea::estatus: prefijo = QStringLiteral("Preguntar cómo va a "); break;
    case AccionAvisoTarea::explicacion: prefijo = QStringLiteral("Pedir más explicación a "); break;
    case AccionAvisoTarea::avance: prefijo = QStringLiteral("Avisar de tu avance a "); break;
    }
    const qsizetype n = destinatariosAvisoTarea(t, miUid, a).size();
    return prefijo + taConteo(n, QStringLiteral("persona"), QStringLiteral("personas"));
}

// Buttons appear in the order they are pushed, with "Más acciones" always last. For an open
// "Pendiente" task still awaiting the user's answer, with no toolbar and an idle clock, the bar
// reads Aceptar, Rechazar, Marcar hecha, Editar, Enfocarme, the permitted notices, Subtarea if
// subtareasLibres, and Más acciones.
std::vector<BotonBarraDetalle> barraDetalle(const Tarea &t, const QString &miUid, bool accionesEnToolbar,
                                            const EnfoqueDetalle &enfoque, bool subtareasLibres, bool conAvisar)
{
    using I = ItemBarraDetalle;
    std::vector<BotonBarraDetalle> r;
    const bool hecha = hechaDetalle(t);
    const bool pendienteMia = asignadaPendienteAMi(t, miUid);
    if (pendienteMia) {
        r.push_back({I::aceptar, QStringLiteral("Aceptar"), QStringLiteral("hand.thumbsup"), QStringLiteral("Aceptar esta tarea"), {}});
        r.push_back({I::rechazar, QStringLiteral("Rechazar"), QStringLiteral("hand.thumbsdown"),
                     QStringLiteral("Rechazar esta tarea (desde el ordenador no se puede deshacer)"), {}});
    }
    // Completing and editing are left out when the toolbar already offers them, so they do not
    // appear twice.
    if (!accionesEnToolbar) {
        if (hecha)
            r.push_back({I::hechaOReabrir, QStringLiteral("Reabrir"), QStringLiteral("arrow.uturn.backward"), QStringLiteral("Reabrir la tarea"), {}});
        else
            r.push_back({I::hechaOReabrir, QStringLiteral("Marcar hecha"), QStringLiteral("checkmark"),
                         QStringLiteral("Marcar la tarea como hecha"), {}});
        r.push_back({I::editar, QStringLiteral("Editar"), QStringLiteral("pencil"), QStringLiteral("Editar la tarea"), {}});
    }
    // Withheld while the assignment is unanswered: the user accepts or rejects first, and only
    // then is offered to start.
    if (t.estado == QLatin1String("Pendiente") && !hecha && !pendienteMia && esEjecutorDe(t, miUid))
        r.push_back({I::comenzar, QStringLiteral("Comenzar"), QStringLiteral("play.fill"),
                     QStringLiteral("Marcar que ya empezaste con esta tarea"), {}});
    if (puedoEnfocarDetalle(t, enfoque)) {
        if (enfoque.corriendo())
            r.push_back({I::enfoque, QStringLiteral("Pausar"), QStringLiteral("pause.fill"),
                         QStringLiteral("Pausar el cronómetro de esta tarea"), {}});
        else
            r.push_back({I::enfoque, enfoque.pausado() ? QStringLiteral("Reanudar") : QStringLiteral("Enfocarme"), QStringLiteral("timer"),
                         enfoqueTambienComienza(t, miUid, enfoque)
                             ? QStringLiteral("Empieza la tarea y cronometra el tiempo que le dedicas")
                             : QStringLiteral("Cronometrar el tiempo que le dedicas a esta tarea"),
                         {}});
    }
    // All notices share the item I::aviso, so the last field is what tells them apart; the other
    // buttons leave it empty.
    for (AccionAvisoTarea a : avisosDisponibles(t, miUid, conAvisar))
        r.push_back({I::aviso, etiquetaAviso(a), iconoAviso(a), ayudaAviso(t, miUid, a), a});
    if (!hecha && subtareasLibres)
        r.push_back({I::subtarea, QStringLiteral("Subtarea"), QStringLiteral("text.badge.plus"), QStringLiteral("Escribir una subtarea nueva"), {}});
    r.push_back({I::mas, QStringLiteral("Más acciones"), QStringLiteral("ellipsis"), QStringLiteral("Más acciones de la tarea"), {}});
    return r;
}

bool hayRegistro(const Tarea &t)
{
    // A completion date counts only while the task is done, so one left on a reopened task does
    // not bring up the record by itself.
    return t.tiempoSegundos > 0 || (hechaDetalle(t) && t.completadaTs) || t.ts;
}

bool descripcionPlegable(const QString &descripcion)
{
    // Length is counted in UTF-16 units: exactly 160 without a line break does not fold, 161 does,
    // and one line break is enough at any length.
    return descripcion.size() > 160 || descripcion.contains(QLatin1Char('\n'));
}

// No value means attaching is allowed. The missing workspace is reported before an upload in
// progress, since waiting would not solve it.
std::optional<QString> motivoSinAdjuntar(const QString &empresaId, bool subiendo)
{
    if (empresaId.isEmpty())
        return QStringLiteral("Sin espacio de trabajo activo");
    if (subiendo)
        return QStringLiteral("Espera a que termine la subida en curso");
    return std::nullopt;
}

// A file name takes precedence over the type; the type only words the note for unnamed
// attachments, and an unknown one reads as a plain file.
QString notaAdjunto(const QString &nombre, const QString &tipo)
{
    if (!nombre.isEmpty())
        return QStringLiteral("Adjuntó ") + nombre;
    if (tipo == QLatin1String("foto"))
        return QStringLiteral("Adjuntó 📷 Foto");
    if (tipo == QLatin1String("video"))
        return QStringLiteral("Adjuntó 🎬 Video");
    if (tipo == QLatin1String("voz"))
        return QStringLiteral("Adjuntó 🎤 Nota de voz");
    return QStringLiteral("Adjuntó 📄 Archivo");
}

// The name stored in the task comes first, so it is shown even when the directory has another for
// the same uid; the directory is consulted only when it is empty.
QString nombreAsignador(const Tarea &t, const QHash<QString, Persona> &dir)
{
    if (!t.asignadorNombre.isEmpty())
        return t.asignadorNombre;
    return nombreDeUid(t.asignadorUid, dir, std::nullopt, QStringLiteral("Sin nombre"));
}

QString acotado(const QString &texto, int maximo)
{
    return TaIdentidad::acotadoConPuntos(texto, maximo);
}

QString nombreRecurrenciaTarea(const QString &valor)
{
    return nombreRecurrencia(valor);
}
