// The field edits of a task: priority, dates, description, title, type, progress (logged once the
// service accepted them), and recurrence, place, favourite, seen mark and focus time (not logged).
#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/TareasStore.h"
#include "work/TiendasTrabajo.h"
#include "work/ValoresTarea.h"

#include "model/LectorCampos.h"

namespace {

using trabajo::campo;
using trabajo::instante;
using trabajo::texto;

} // namespace

// Tells whether `uid` may report progress: an executor, the assigner or the creator, while the
// task is unfinished. fijarAvance() and quitarAvance() don't ask this themselves, so it is up to
// their caller.
bool puedoFijarAvance(const Tarea &t, const QString &uid)
{
    if (uid.isEmpty() || t.terminada())
        return false;
    return esEjecutorDe(t, uid) || asignadorDe(t) == uid || t.creadorUid == uid;
}

// Shared path of the logged edits: sends the fields and, once they are accepted, logs one line
// with the title and people the task had when the edit was made.
void TareasStore::editarConBitacora(const Tarea &t, db::FieldInputs campos, const QString &tipo, const QString &nota,
                                    const QString &miUid, const QString &miNombre)
{
    if (!m_col)
        return;
    const Tarea copia = t;
    actualizar(t.id, std::move(campos), [this, copia, tipo, nota, miUid, miNombre] {
        // Resolved when the answer arrives. An empty `miUid` falls back to the session user, and
        // if there is none the edit stands without a line.
        const std::optional<ActorTarea> actor = quienRegistra(miUid, miNombre);
        if (!actor)
            return;
        registrarActividad(copia.id, tipo, nota, actor->uid, actor->nombre, {}, copia.titulo,
                           participantesDe(copia, {actor->uid}));
    });
}

void TareasStore::cambiarPrioridad(const Tarea &t, const QString &prioridad, const QString &miUid, const QString &miNombre)
{
    // Choosing the same priority again sends no update and leaves no line.
    if (prioridad == t.prioridad)
        return;
    editarConBitacora(t, {{campo("prioridad"), texto(prioridad)}}, QStringLiteral("prioridad"),
                      QStringLiteral("Cambió la prioridad a ") + prioridad, miUid, miNombre);
}

// Moves a task to another day and keeps its time of day, read in the work calendar's zone. A task
// due on the 3rd at 16:30 and moved to the 10th is due on the 10th at 16:30; one without a date
// takes the time aLas9() gives for `dia`.
QDateTime TareasStore::nuevoVencimiento(const Tarea &t, const QDateTime &dia)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const auto local = [&](const QDateTime &d) { return TaCalendarioTrabajo::enZona(d, cal); };
    const QDateTime base = t.venceTs ? *t.venceTs : TaCalendarioTrabajo::aLas9(dia, cal);
    // Built from hour and minute only, so seconds in the old date are dropped.
    const QTime hora(local(base).time().hour(), local(base).time().minute());
    const QDate fecha = local(dia).date();
    // Without a valid zone in the calendar the date is built in the system's local time. If the
    // result isn't valid, `dia` is returned as it came.
    const QDateTime r = cal.zona.isValid() ? QDateTime(fecha, hora, cal.zona) : QDateTime(fecha, hora);
    return r.isValid() ? r : dia;
}

bool TareasStore::diaPasado(const QDateTime &vence) const
{
    // Compares days, not moments: at 18:00 a task due at 09:00 the same day isn't past, while one
    // due yesterday at 23:00 is.
    return TaCalendarioTrabajo::inicioDelDia(vence) < TaCalendarioTrabajo::inicioDelDia(m_reloj.ahora());
}

// Takes only the day from `dia`. The late flag is worked out from the new date and sent in the
// same update, so the two agree.
void TareasStore::reprogramar(const Tarea &t, const QDateTime &dia, const QString &miUid, const QString &miNombre)
{
    const QDateTime nuevo = nuevoVencimiento(t, dia);
    editarConBitacora(t,
                      {{campo("venceTs"), instante(nuevo)},
                       {campo("vence"), db::FieldValue::deleteField()},
                       {campo("retrasada"), db::Value(diaPasado(nuevo))}},
                      QStringLiteral("fecha"), QStringLiteral("Movió la fecha a ") + etiquetaVenceUI(nuevo, m_reloj), miUid,
                      miNombre);
}

void TareasStore::fijarVencimiento(const Tarea &t, const QDateTime &vence, const QString &miUid, const QString &miNombre)
{
    // Only a task with `conHora` takes the exact time given. For the others just the day counts:
    // if the stored time is 09:00 and `vence` says 15:00, the task stays at 09:00 on the new day.
    if (!t.conHora) {
        reprogramar(t, vence, miUid, miNombre);
        return;
    }
    editarConBitacora(t,
                      {{campo("venceTs"), instante(vence)},
                       {campo("vence"), db::FieldValue::deleteField()},
                       {campo("retrasada"), db::Value(diaPasado(vence))}},
                      QStringLiteral("fecha"), QStringLiteral("Movió la fecha a ") + etiquetaVenceUI(vence, m_reloj), miUid,
                      miNombre);
}

void TareasStore::quitarFecha(const Tarea &t, const QString &miUid, const QString &miNombre)
{
    // The time mark and the late flag are cleared along with the date, since neither means
    // anything without one.
    editarConBitacora(t,
                      {{campo("venceTs"), db::Value()},
                       {campo("vence"), db::FieldValue::deleteField()},
                       {campo("conHora"), db::Value(false)},
                       {campo("retrasada"), db::Value(false)}},
                      QStringLiteral("fecha"), QStringLiteral("Quitó la fecha de vencimiento"), miUid, miNombre);
}

void TareasStore::cambiarDescripcion(const Tarea &t, const QString &descripcion, const QString &miUid,
                                     const QString &miNombre)
{
    // Compared after trimming, so added spaces at the ends don't count as an edit. An empty
    // description is accepted, unlike an empty title.
    const QString limpia = descripcion.trimmed();
    if (limpia == t.descripcion)
        return;
    // Saving a description also removes `notas`, as camposDescripcion() does for an edit from the
    // editor.
    editarConBitacora(t, {{campo("descripcion"), texto(limpia)}, {campo("notas"), db::FieldValue::deleteField()}},
                      QStringLiteral("editado"), QStringLiteral("Editó la descripción"), miUid, miNombre);
}

void TareasStore::cambiarTitulo(const Tarea &t, const QString &titulo, const QString &miUid, const QString &miNombre)
{
    const QString limpio = titulo.trimmed();
    if (limpio.isEmpty() || limpio == t.titulo || !m_col)
        return;
    // Logs directly and not through editarConBitacora(), so there is no fallback to the session
    // user: without `miUid` the title changes but no line is written.
    actualizar(t.id, {{campo("titulo"), texto(limpio)}}, [this, id = t.id, miUid, miNombre] {
        registrarActividad(id, QStringLiteral("editado"), QStringLiteral("Cambió el título"), miUid, miNombre);
    });
}

void TareasStore::cambiarTipo(const Tarea &t, const QString &tipo, const QHash<QString, TipoTareaEmpresa> &propios,
                              const QString &miUid, const QString &miNombre)
{
    if (tipo == t.tipoTarea)
        return;
    // The task stores the type's key; the name looked up with `propios` is used only in the log
    // text.
    editarConBitacora(t, {{campo("tipoTarea"), texto(tipo)}}, QStringLiteral("tipo"),
                      QStringLiteral("Cambió el tipo a ") + nombreTipoTarea(tipo, propios), miUid, miNombre);
}

void TareasStore::fijarAvance(const Tarea &t, qint64 avance, const QString &miUid, const QString &miNombre)
{
    // Limited before comparing, so 130 becomes 100 and on a task already at 100 sends nothing.
    const qint64 v = std::clamp<qint64>(avance, 0, 100);
    if (t.avance == v)
        return;
    editarConBitacora(t, {{campo("avance"), db::Value(v)}}, QStringLiteral("progreso"),
                      QStringLiteral("Reportó ") + QString::number(v) + QStringLiteral(" % de avance"), miUid, miNombre);
}

void TareasStore::quitarAvance(const Tarea &t, const QString &miUid, const QString &miNombre)
{
    if (!t.avance)
        return;
    // Deletes the field instead of storing 0, which would read as reported progress.
    editarConBitacora(t, {{campo("avance"), db::FieldValue::deleteField()}}, QStringLiteral("progreso"),
                      QStringLiteral("Quitó el avance manual"), miUid, miNombre);
}

void TareasStore::cambiarRecurrencia(const Tarea &t, const QString &recurrencia)
{
    // Sent without comparing with the current value, so the same choice again is one more write.
    actualizar(t.id, {{campo("recurrencia"), texto(recurrencia)}});
}

void TareasStore::cambiarUbicacion(const Tarea &t, const QString &ubicacion)
{
    actualizar(t.id, {{campo("ubicacion"), texto(ubicacion.trimmed())}});
}

void TareasStore::alternarFavorito(const Tarea &t)
{
    // The new value is the opposite of the one in `t`, so two calls with the same copy send the
    // same value and don't cancel out.
    actualizar(t.id, {{campo("favorito"), db::Value(!t.favorito)}});
}

void TareasStore::marcarVisto(const QString &tareaId, const QString &miUid)
{
    if (miUid.isEmpty())
        return;
    // Written under the user's own key, so marking a task as seen leaves other people's marks
    // alone.
    actualizar(tareaId, {{LectorCampos::campoDeUsuario("vistoPor", miUid), db::FieldValue::serverTimestamp()}});
}

void TareasStore::sumarTiempoEnfoque(const Tarea &t, qint64 segundos)
{
    if (segundos < 1)
        return;
    // The service adds the seconds to the stored total, so 30 on top of 120 gives 150, and two
    // sessions reported at once both count. A value read and written back from here could lose one
    // of them.
    actualizar(t.id, {{campo("tiempoSegundos"), db::FieldValue::increment(std::int64_t(segundos))}});
}
