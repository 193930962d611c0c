// The task actions of the store: state changes, answers, bringing to today, deletion and the
// activity log. Each is one update of the task document; the log entry of an action is written
// once the service has accepted the update, so a refused change leaves no line behind.
#include "work/PersonasTarea.h"
#include "work/TareasStore.h"
#include "work/ValoresTarea.h"

#include "model/LectorCampos.h"
#include "model/TaCalendarioTrabajo.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"

#include "platform/cliente/Database.h"

#include <QPointer>

namespace {

using trabajo::campo;
using trabajo::instante;
using trabajo::texto;

// Sets `f` to `v` in the list: an entry with the same path has its value replaced in place,
// otherwise a new one goes at the end. mapaCompletada() relies on this to lay fields over its base
// map without naming a field twice in one update.
void poner(db::FieldInputs &m, const db::FieldPath &f, db::FieldInput v)
{
    for (auto &[k, valor] : m)
        if (k == f) {
            valor = std::move(v);
            return;
        }
    m.emplace_back(f, std::move(v));
}

// The fields that leave a task open in `estado`.
db::FieldInputs mapaAbierta(const QString &estado)
{
    // The two `...PorServidor` marks that mapaCompletada() sets are deleted here, so a reopened
    // task doesn't keep them. `completadaTs` is overwritten with an empty value instead of being
    // removed.
    return {{campo("estado"), texto(estado)},
            {campo("hecha"), db::Value(false)},
            {campo("completadaTs"), db::Value()},
            {campo("siguientePorServidor"), db::FieldValue::deleteField()},
            {campo("bitacoraPorServidor"), db::FieldValue::deleteField()}};
}

} // namespace

db::DocumentReference TareasStore::documento(const QString &id) const
{
    // Without a collection this gives a default reference that points at no document, so the
    // methods that write check `m_col` before they use it.
    return m_col ? m_col->document(id.toStdString()) : db::DocumentReference();
}

// Runs `alTerminar` with the result of a write that the caller has already started. With no
// callback the write still goes out and its result is dropped.
void TareasStore::seguir(db::Async<db::Status> escritura, std::function<void(const db::Status &)> alTerminar)
{
    if (!alTerminar)
        return;
    // The callbacks capture the store's `this`, and the answer can arrive after the store is
    // destroyed. The QPointer is null by then, so the callback is skipped instead of touching a
    // dead object.
    QPointer<TareasStore> yo(this);
    escritura.then([yo, f = std::move(alTerminar)](const db::Status &s) {
        if (yo)
            f(s);
    });
}

// Calls `alFrenar` when the service refused a write with ResourceExhausted. Success and other
// errors pass through without effect, so guardar() can hand it a status without sorting it first.
void TareasStore::siFrenada(const db::Status &s) const
{
    if (!s.ok() && s.error().code() == db::Code::ResourceExhausted && alFrenar)
        alFrenar();
}

// Common path of the task updates: sends the fields and runs `despues` once the service accepts
// them. A failure is written to the debug log and goes no further, so a caller that must react to
// a refusal uses seguir() directly, as eliminar() and guardar() do.
void TareasStore::actualizar(const QString &id, db::FieldInputs campos, std::function<void()> despues)
{
    if (!m_col)
        return;
    // The generation is taken when the write is sent and compared when the answer arrives. If it
    // was 4 and is now 5, the update stays applied but `despues` doesn't run, so no log line is
    // written against the newer state of the store.
    const quint64 gen = m_generacion;
    seguir(documento(id).update(campos), [this, gen, despues = std::move(despues)](const db::Status &s) {
        if (!s.ok()) {
            qCDebug(lcWork) << "una escritura de tarea no se aplicó:" << QString::fromStdString(s.error().message());
            return;
        }
        if (despues && gen == m_generacion)
            despues();
    });
}

// Picks who signs a log line. A given `uid` wins and keeps its `nombre` even if that is empty;
// without one the session user signs, under `nombre` if there is one or the session name if not.
// With neither uid there is no actor.
std::optional<ActorTarea> TareasStore::quienRegistra(const QString &uid, const QString &nombre) const
{
    if (!uid.isEmpty())
        return ActorTarea{uid, nombre};
    if (m_sesionUid.isEmpty())
        return std::nullopt;
    return ActorTarea{m_sesionUid, nombre.isEmpty() ? m_sesionNombre : nombre};
}

void TareasStore::comenzar(const Tarea &t, const QString &miUid, const QString &miNombre)
{
    // Starts from "Pendiente" and from no other state, and not while asignadaPendienteAMi() holds
    // for this user; otherwise the call does nothing.
    if (t.estado != QLatin1String("Pendiente") || t.hecha || asignadaPendienteAMi(t, miUid))
        return;
    actualizar(t.id, {{campo("estado"), texto(QStringLiteral("En progreso"))}, {campo("hecha"), db::Value(false)}},
               [this, id = t.id, miUid, miNombre] {
                   registrarActividad(id, QStringLiteral("comenzado"), QStringLiteral("Comenzó la tarea"), miUid, miNombre);
               });
}

// Builds the update that completes a task. `completadaTs` is read from the store's clock, while
// the time of last activity is set by the service. The activity fields and `bitacoraPorServidor`
// go in only when `miUid` is known.
db::FieldInputs TareasStore::mapaCompletada(const QString &miUid, const db::FieldInputs &extra) const
{
    db::FieldInputs m{{campo("estado"), texto(QStringLiteral("Completada"))},
                      {campo("hecha"), db::Value(true)},
                      {campo("completadaTs"), instante(m_reloj.ahora())}};
    // `extra` is laid over the base fields first and the server marks come afterwards, so a caller
    // can add or replace fields but can't override the marks.
    for (const auto &[k, v] : extra)
        poner(m, k, v);
    poner(m, campo("siguientePorServidor"), db::Value(true));
    if (!miUid.isEmpty()) {
        poner(m, campo("ultimaActividadUid"), texto(miUid));
        poner(m, campo("ultimaActividadTs"), db::FieldValue::serverTimestamp());
        poner(m, campo("bitacoraPorServidor"), db::Value(true));
    }
    return m;
}

// Writes no log line of its own, unlike the other state changes: the update carries
// `bitacoraPorServidor` instead. That is why `miNombre` isn't needed.
void TareasStore::completar(const Tarea &t, const QString &miUid, const QString &miNombre, const db::FieldInputs &extra)
{
    (void)miNombre;
    if (!m_col)
        return;
    actualizar(t.id, mapaCompletada(miUid, extra));
}

// Completes the task and adds the closing comment and the evidence in the same update, so the task
// isn't marked done without its delivery or the other way round. With neither of them it is a
// plain completar().
void TareasStore::completarConEntrega(const Tarea &t, const QString &comentario, const QList<MedioTarea> &evidencias,
                                      const QString &miUid, const QString &miNombre, const QString &foto)
{
    if (!m_col)
        return;
    const QString nota = comentario.trimmed();
    db::FieldInputs extra;
    if (!nota.isEmpty() && !miUid.isEmpty()) {
        // The comment goes in through arrayUnion, which adds to the stored list and leaves the
        // existing comments as they are. It needs both a text and an author uid.
        db::Value c = db::Value::map({{"uid", texto(miUid)},
                                      {"nombre", texto(TaIdentidad::miNombreParaGuardar(miNombre))},
                                      {"foto", texto(foto)},
                                      {"texto", texto(nota)},
                                      {"ts", instante(m_reloj.ahora())}});
        extra.emplace_back(campo("comentarios"), db::FieldValue::arrayUnion({std::move(c)}));
    }
    if (!evidencias.isEmpty()) {
        db::Array a;
        for (const MedioTarea &m : evidencias)
            a.push_back(m.mapa());
        extra.emplace_back(campo("adjuntos"), db::FieldValue::arrayUnion(std::move(a)));
    }
    if (nota.isEmpty() && evidencias.isEmpty()) {
        completar(t, miUid, miNombre);
        return;
    }
    // The same map completar() sends, with the delivery; the log lines once it is accepted.
    db::FieldInputs m = mapaCompletada(miUid, extra);
    QStringList urls, tipos;
    for (const MedioTarea &e : evidencias) {
        urls.append(e.url);
        tipos.append(e.tipo);
    }
    // `t` is a reference that may no longer be valid when the answer arrives, so the callback
    // works on a copy.
    const Tarea copia = t;
    actualizar(t.id, std::move(m), [this, copia, nota, urls, tipos, miUid, miNombre] {
        // Worked out once and passed to both lines, so the comment and the evidence are logged for
        // the same people and under the same title.
        const QStringList participantes = participantesDe(copia, {miUid});
        if (!nota.isEmpty())
            registrarActividad(copia.id, QStringLiteral("comentado"), nota, miUid, miNombre, {}, copia.titulo,
                               participantes);
        if (!urls.isEmpty())
            registrarActividad(copia.id, QStringLiteral("evidencia"),
                               QStringLiteral("Adjuntó ") + AdjuntoTarea::etiqueta(tipos), miUid, miNombre, urls,
                               copia.titulo, participantes);
    });
}

void TareasStore::reabrir(const Tarea &t, const QString &miUid, const QString &miNombre)
{
    actualizar(t.id, mapaAbierta(QStringLiteral("Pendiente")), [this, id = t.id, miUid, miNombre] {
        registrarActividad(id, QStringLiteral("reabierto"), QStringLiteral("Reabrió la tarea"), miUid, miNombre);
    });
}

// Completing goes through completar(), and does nothing if the task is already finished. Other
// states use the open map, and a line is logged only when the task leaves a finished state:
// "Completada" to "En progreso" logs "reabierto", "En progreso" to "Pendiente" logs nothing.
void TareasStore::cambiarEstado(const Tarea &t, const QString &estado, const QString &miUid, const QString &miNombre)
{
    if (estado == QLatin1String("Completada")) {
        if (!t.terminada())
            completar(t, miUid, miNombre);
        return;
    }
    // Read before the update is sent, because the callback needs the state the task had before the
    // change.
    const bool eraHecha = t.terminada();
    actualizar(t.id, mapaAbierta(estado), [this, id = t.id, eraHecha, miUid, miNombre] {
        if (eraHecha)
            registrarActividad(id, QStringLiteral("reabierto"), QStringLiteral("Reabrió la tarea"), miUid, miNombre);
    });
}

void TareasStore::responderAsignacion(const Tarea &t, const QString &respuesta, const QString &miUid,
                                      const QString &miNombre)
{
    if (miUid.isEmpty() || !m_col)
        return;
    // The answer is stored under the user's own key in `aceptacion`, so the answers of several
    // people don't overwrite one another. The task-wide `estadoAsignacion` changes only when this
    // user is the assignee or there is none.
    db::FieldInputs m{{LectorCampos::campoDeUsuario("aceptacion", miUid), texto(respuesta)}};
    if (t.asignadoUid == miUid || t.asignadoUid.isEmpty())
        m.emplace_back(campo("estadoAsignacion"), texto(respuesta));
    // Only "rechazada" counts as a refusal; another answer is logged as an acceptance.
    const bool rechazo = respuesta == QLatin1String("rechazada");
    const Tarea copia = t;
    const QString ruta = QStringLiteral("empresas/") + m_ultimaEmpresa + QStringLiteral("/tareas/") + t.id;
    actualizar(t.id, std::move(m), [this, copia, rechazo, miUid, miNombre] {
        registrarActividad(copia.id, rechazo ? QStringLiteral("rechazado") : QStringLiteral("aceptado"),
                           rechazo ? QStringLiteral("Rechazó la tarea asignada") : QStringLiteral("Aceptó la tarea asignada"),
                           miUid, miNombre, {}, copia.titulo, participantesDe(copia, {miUid}));
    });
    // Called straight away, without waiting for the service to accept the answer.
    if (ocultarPendiente)
        ocultarPendiente(ruta);
}

db::FieldInputs TareasStore::datosTraerAHoy(const Tarea &t, const QDateTime &hoy)
{
    return {{campo("venceTs"), instante(nuevoVencimiento(t, hoy))},
            {campo("vence"), db::FieldValue::deleteField()},
            {campo("retrasada"), db::Value(false)}};
}

void TareasStore::traerAHoy(const QSet<QString> &ids, const QString &miUid)
{
    if (ids.isEmpty() || miUid.isEmpty() || !m_col)
        return;
    // The start of today is taken once, so the whole batch is compared with the same day even if
    // midnight passes during the loop.
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(m_reloj.ahora());
    for (const TareaPtr &p : std::as_const(m_tareas)) {
        const Tarea &t = *p;
        if (!ids.contains(t.id))
            continue;
        // Only what my overdue section holds: open, mine, and late or due before today.
        if (!esTareaVencida(t, miUid, hoy))
            continue;
        // A task already due today keeps its date and time and only loses the late flag. Other
        // tasks get today's date through nuevoVencimiento(), which keeps their time of day.
        // Neither update writes a log line.
        if (t.venceTs && TaCalendarioTrabajo::inicioDelDia(*t.venceTs) == hoy)
            actualizar(t.id, {{campo("retrasada"), db::Value(false)}});
        else
            actualizar(t.id, datosTraerAHoy(t, hoy));
    }
}

// `alNegar` is called only when the service denies permission; other failures end here without
// notice.
void TareasStore::eliminar(const Tarea &t, std::function<void()> alNegar)
{
    if (!m_col)
        return;
    seguir(documento(t.id).deleteDocument(), [alNegar = std::move(alNegar)](const db::Status &s) {
        if (!s.ok() && s.error().code() == db::Code::PermissionDenied && alNegar)
            alNegar();
    });
}

// Makes two writes: it stamps the latest activity on the task and adds a new document to its
// `actividad` collection. It doesn't wait for either result. Without `miUid` or a collection it
// writes nothing.
void TareasStore::registrarActividad(const QString &tareaId, const QString &tipo, const QString &nota,
                                     const QString &miUid, const QString &miNombre, const QStringList &evidencias,
                                     const std::optional<QString> &titulo,
                                     const std::optional<QStringList> &participantes, const QString &accion)
{
    if (miUid.isEmpty() || !m_col)
        return;
    const db::DocumentReference ref = documento(tareaId);
    ref.set({{campo("ultimaActividadTs"), db::FieldValue::serverTimestamp()},
             {campo("ultimaActividadUid"), texto(miUid)}},
            true);
    // The task may not be loaded, so `t` can be null. It serves only to fill in a title or
    // participants that the caller didn't pass.
    const TareaPtr t = tarea(tareaId);
    db::MapEntries e{{"uid", texto(miUid)},
                     {"nombre", texto(TaIdentidad::miNombreParaGuardar(miNombre))},
                     {"tipo", texto(tipo)},
                     {"entidad", texto(QStringLiteral("tarea"))},
                     {"docId", texto(tareaId)}};
    if (const QString n = nota.trimmed(); !n.isEmpty())
        e.emplace_back("nota", texto(n));
    if (!accion.isEmpty())
        e.emplace_back("accion", texto(accion));
    if (!m_ultimaEmpresa.isEmpty())
        e.emplace_back("empresaId", texto(m_ultimaEmpresa));
    const QString tit = (titulo ? *titulo : (t ? t->titulo : QString())).trimmed();
    if (!tit.isEmpty())
        e.emplace_back("titulo", texto(tit));
    // Participants come from the caller, else from the loaded task, else just the author. The
    // author is then added if absent, so the list isn't empty.
    QStringList gente = participantes ? *participantes : (t ? participantesDe(*t, {miUid}) : QStringList{miUid});
    if (!gente.contains(miUid))
        gente.append(miUid);
    e.emplace_back("participantes", LectorCampos::valorListaTextos(gente));
    QStringList links;
    for (const QString &l : evidencias)
        if (!l.isEmpty())
            links.append(l);
    if (!links.isEmpty()) {
        // `evidencia` holds the first link alone and `evidencias` the full list, both without the
        // empty links. With no links left neither field is written.
        e.emplace_back("evidencia", texto(links.first()));
        e.emplace_back("evidencias", LectorCampos::valorListaTextos(links));
    }
    db::FieldInputs campos;
    for (auto &[k, v] : e)
        campos.emplace_back(db::FieldPath::field(k), std::move(v));
    // Added after the conversion because it is a server timestamp, not a plain value like the
    // entries in `e`.
    campos.emplace_back(campo("ts"), db::FieldValue::serverTimestamp());
    ref.collection("actividad").document().set(campos);
}
