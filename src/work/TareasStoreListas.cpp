// The lists inside a task document: subtasks, comments, reminder rules and attachments, and the
// two ways of making a task from another (promoting a subtask, duplicating).
//
// Additions go as array unions. Removals and in-place changes rewrite the whole array, and do
// so in a transaction that reads the stored array first and changes only the entries the action
// names: an entry another person added or changed meanwhile is kept, never overwritten by the
// copy the screen held. (A transaction needs the service: offline such a change fails and
// nothing is written or logged.)
#include "work/PersonasTarea.h"
#include "work/TareasStore.h"
#include "work/ValoresTarea.h"

#include "model/chats/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "model/TaCalendarioTrabajo.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransactionContext.h"

#include <QPointer>
#include <QUuid>

namespace {

using trabajo::campo;
using trabajo::instante;
using trabajo::texto;

QString uuid()
{
    // Gives 36 characters: upper-case hex digits and hyphens, with no braces. Ids are compared as
    // plain strings in this code, so the letter case counts.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> textoDe(const db::Value &m, std::string_view k)
{
    // An array element that is not a map hands the reader a null pointer instead of being asked
    // for a key, so callers may pass any stored element without checking it first.
    return LectorCampos::texto(m.isMap() ? m.get(k) : nullptr);
}

// A due date for a new task and whether its day is already past.
void ponerVence(db::FieldInputs &m, const std::optional<QDateTime> &vence, const QDateTime &ahora)
{
    // Both keys are written in either branch, so a new task has venceTs and retrasada from the
    // start; with no due date they are null and false.
    if (vence) {
        m.emplace_back(campo("venceTs"), instante(*vence));
        // One copy of the calendar serves both calls below, so the due day and the current day are
        // cut by the same settings.
        const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
        // Whole days are compared, not times: a task due today at 09:00 and created at 18:00 is
        // not late, while one due yesterday at 23:00 is.
        m.emplace_back(campo("retrasada"), db::Value(TaCalendarioTrabajo::inicioDelDia(*vence, cal) <
                                                     TaCalendarioTrabajo::inicioDelDia(ahora, cal)));
    } else {
        m.emplace_back(campo("venceTs"), db::Value());
        m.emplace_back(campo("retrasada"), db::Value(false));
    }
}

} // namespace

// Builds the Spanish text for a rule from its tipo, and each tipo reads only its own fields:
// minutos for "antes", dias and hora for "antesDia", dia and hora for "semanal" and "mensual". An
// unknown tipo falls through to a generic word.
QString RecordatorioTarea::descripcion() const
{
    if (tipo == QLatin1String("antes")) {
        // Days are tried before hours because a multiple of 1440 is also a multiple of 60. 1440
        // gives "1 día antes" and 2880 gives "2 días antes"; past this test the plural begins at
        // 2880, so comparing with 2879 is enough.
        if (minutos >= 1440 && minutos % 1440 == 0)
            return QString::number(minutos / 1440) + QStringLiteral(" día") + (minutos > 2879 ? QStringLiteral("s") : QString()) +
                   QStringLiteral(" antes");
        // Only exact hours are shortened: 120 gives "2 h antes" and 1500 gives "25 h antes", but
        // 90 stays "90 min antes" so that nothing is rounded away.
        if (minutos >= 60 && minutos % 60 == 0)
            return QString::number(minutos / 60) + QStringLiteral(" h antes");
        return QString::number(minutos) + QStringLiteral(" min antes");
    }
    if (tipo == QLatin1String("diario"))
        return QStringLiteral("Cada día a las ") + hora;
    if (tipo == QLatin1String("antesDia")) {
        // Zero days has its own wording, since the counted form would read as "0 días antes".
        if (dias == 0)
            return QStringLiteral("El mismo día a las ") + hora;
        return taConteo(dias, QStringLiteral("día"), QStringLiteral("días")) + QStringLiteral(" antes a las ") + hora;
    }
    if (tipo == QLatin1String("semanal")) {
        static const char *const nombres[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
        // Days run from 1 for Monday to 7 for Sunday. The clamp keeps the index inside the table
        // for a stored value out of range: 0 reads as lunes and 9 as domingo.
        return QStringLiteral("Cada ") + QString::fromUtf8(nombres[std::clamp<qint64>(dia, 1, 7) - 1]) +
               QStringLiteral(" a las ") + hora;
    }
    if (tipo == QLatin1String("mensual"))
        return QStringLiteral("Cada mes el día ") + QString::number(dia) + QStringLiteral(" a las ") + hora;
    return QStringLiteral("Recordatorio");
}

// Shared path for changes that need the stored list. cambiar receives the array as stored and
// returns the whole new array, or nullopt to leave the document alone. despues runs only after a
// write that succeeded. cambiar should compute its result from its argument alone, so that running
// it again on a newer array gives a correct answer.
void TareasStore::reescribirLista(const QString &id, const char *clave,
                                  std::function<std::optional<db::Array>(const db::Array &)> cambiar,
                                  std::function<void()> despues)
{
    if (!m_col)
        return;
    const db::DocumentReference ref = documento(id);
    const std::string nombre(clave);
    // Shared between the transaction body and the completion handler, because an ok status alone
    // does not tell whether anything was written. It is set back to false at the start of the
    // body, so a run that finds nothing to change cannot inherit true from an earlier run.
    auto cambio = std::make_shared<bool>(false);
    db::Async<db::Status> r = m_db.runTransaction([ref, nombre, cambiar, cambio](db::TransactionContext &tx) -> QCoro::Task<db::Status> {
        *cambio = false;
        db::Result<db::DocumentSnapshot> snap = co_await tx.get(ref);
        if (!snap.ok())
            co_return snap.error();
        // A task deleted meanwhile ends as an error, so the update is not attempted and despues
        // does not run.
        if (!snap->exists())
            co_return db::Error(db::Code::NotFound, "La tarea ya no existe.");
        const db::Value actual = snap->get(std::string_view(nombre));
        const db::Array vacio;
        // A field that is absent or is not an array is treated as an empty list, so cambiar never
        // has to deal with another type.
        std::optional<db::Array> nuevo = cambiar(actual.isArray() ? actual.arrayValue() : vacio);
        // Nothing to change ends the transaction with success and no write; cambio stays false and
        // the follow-up is skipped.
        if (!nuevo)
            co_return db::Status();
        // Only this one field is updated, so the other fields of the task are left as they are.
        tx.update(ref, {{db::FieldPath::field(nombre), db::Value(std::move(*nuevo))}});
        *cambio = true;
        co_return db::Status();
    });
    // Taken at the time of the call and compared when the answer arrives: if m_generacion has
    // moved in between, the list change stands but despues is not run.
    const quint64 gen = m_generacion;
    seguir(r, [this, gen, cambio, despues = std::move(despues)](const db::Status &s) {
        if (!s.ok()) {
            qCDebug(lcWork) << "no se pudo reescribir una lista de la tarea:" << QString::fromStdString(s.error().message());
            return;
        }
        if (*cambio && despues && gen == m_generacion)
            despues();
    });
}

// Subtasks ---------------------------------------------------------------------------------

void TareasStore::fijarSubtareas(const Tarea &t, const QList<Subtarea> &subtareas)
{
    if (!m_col)
        return;
    db::Array a;
    for (const Subtarea &s : subtareas)
        a.push_back(s.mapa());
    actualizar(t.id, {{campo("subtareas"), db::Value(std::move(a))}});
}

namespace {

// The position of the first stored subtask with that id (ids read as the mapper reads them).
std::optional<std::size_t> subtareaEn(const db::Array &a, const QString &id)
{
    // Non-map elements are skipped but still count towards the position, so the index returned is
    // valid in the stored array. If two entries share the id, the first is taken.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].isMap() && Subtarea::desdeMapa(a[i], qint64(i)).id == id)
            return i;
    return std::nullopt;
}

} // namespace

// Flips the done mark of one subtask. The value flipped is the stored one, not the one in t: if
// the screen shows it open but it has meanwhile been completed, the result is open again and the
// log says "Reabrió".
void TareasStore::alternarSubtarea(const Tarea &t, const QString &subId)
{
    const auto it = std::find_if(t.subtareas.begin(), t.subtareas.end(), [&](const Subtarea &s) { return s.id == subId; });
    if (it == t.subtareas.end() || !m_col)
        return;
    // Carries the subtask as it was written out of the transaction, so that the log note describes
    // the real outcome and not the copy in t.
    auto ahora = std::make_shared<std::optional<Subtarea>>();
    reescribirLista(
        t.id, "subtareas",
        [subId, ahora](const db::Array &a) -> std::optional<db::Array> {
            const std::optional<std::size_t> i = subtareaEn(a, subId);
            if (!i)
                return std::nullopt;
            db::Array r = a;
            Subtarea s = Subtarea::desdeMapa(a[*i], qint64(*i));
            s.hecha = !s.hecha;
            // Works on the stored map instead of rebuilding it with mapa(), so keys that Subtarea
            // does not know are kept.
            db::MapEntries m = a[*i].mapValue();
            bool puesto = false;
            for (auto &[k, v] : m)
                if (k == "hecha") {
                    v = db::Value(s.hecha);
                    puesto = true;
                }
            // An entry stored without the key gets it added, since the loop above can only change
            // a key that is there.
            if (!puesto)
                m.emplace_back("hecha", db::Value(s.hecha));
            r[*i] = db::Value(std::move(m));
            *ahora = s;
            return r;
        },
        [this, copia = t, ahora] {
            // The toggle is already stored at this point; without an actor it simply goes
            // unlogged.
            const std::optional<ActorTarea> actor = quienRegistra({}, {});
            if (!actor || !*ahora)
                return;
            const QString nota = ((*ahora)->hecha ? QStringLiteral("Completó la subtarea: ") : QStringLiteral("Reabrió la subtarea: ")) +
                                 (*ahora)->texto;
            registrarActividad(copia.id, QStringLiteral("subtarea"), nota, actor->uid, actor->nombre, {}, copia.titulo,
                               participantesDe(copia, {actor->uid}));
        });
}

void TareasStore::quitarSubtarea(const Tarea &t, const QString &subId, const QString &miUid, const QString &miNombre)
{
    const auto it = std::find_if(t.subtareas.begin(), t.subtareas.end(), [&](const Subtarea &s) { return s.id == subId; });
    if (it == t.subtareas.end() || !m_col)
        return;
    // Kept from the screen copy, because the entry is gone from the array by the time the log note
    // is written.
    const QString textoSub = it->texto;
    reescribirLista(
        t.id, "subtareas",
        [subId](const db::Array &a) -> std::optional<db::Array> {
            // Each entry that carries the id is dropped, whereas toggling and editing touch only
            // the first. The index given to the mapper is the position in the stored array, not in
            // r, so ids come out as subtareaEn reads them. Elements that are not maps are kept.
            db::Array r;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!a[i].isMap() || Subtarea::desdeMapa(a[i], qint64(i)).id != subId)
                    r.push_back(a[i]);
            // Equal sizes mean nobody matched, for instance because someone else removed it first;
            // returning nullopt avoids both a pointless write and a log entry.
            if (r.size() == a.size())
                return std::nullopt;
            return r;
        },
        [this, copia = t, textoSub, miUid, miNombre] {
            const std::optional<ActorTarea> actor = quienRegistra(miUid, miNombre);
            if (!actor)
                return;
            registrarActividad(copia.id, QStringLiteral("subtarea"), QStringLiteral("Quitó la subtarea: ") + textoSub,
                               actor->uid, actor->nombre, {}, copia.titulo, participantesDe(copia, {actor->uid}));
        });
}

// Adds through an array union, so no transaction or prior read is needed and entries added by
// others stay. A union compares whole elements: a map identical in each key is not stored twice,
// but one with the same text and another id is.
void TareasStore::agregarSubtarea(const Tarea &t, const Subtarea &s, const QString &miUid, const QString &miNombre)
{
    if (!m_col)
        return;
    const Tarea copia = t;
    const QString textoSub = s.texto;
    actualizar(t.id, {{campo("subtareas"), db::FieldValue::arrayUnion({s.mapa()})}}, [this, copia, textoSub, miUid, miNombre] {
        const std::optional<ActorTarea> actor = quienRegistra(miUid, miNombre);
        if (!actor)
            return;
        registrarActividad(copia.id, QStringLiteral("subtarea"), QStringLiteral("Añadió la subtarea: ") + textoSub, actor->uid,
                           actor->nombre, {}, copia.titulo, participantesDe(copia, {actor->uid}));
    });
}

// For both fields an outer nullopt means "leave as it is". A given but blank responsable removes
// the person, and a given vence holding nullopt removes the date. So (nullopt, optional(nullopt))
// clears only the due date, and the stored responsableUid survives.
void TareasStore::editarSubtarea(const Tarea &t, const QString &subId, const std::optional<QString> &responsable,
                                 const std::optional<std::optional<QDateTime>> &vence, const QString &miUid,
                                 const QString &miNombre)
{
    const auto it = std::find_if(t.subtareas.begin(), t.subtareas.end(), [&](const Subtarea &s) { return s.id == subId; });
    if (it == t.subtareas.end() || !m_col)
        return;
    // Starts with the screen's text and is replaced inside the transaction by the stored one, so
    // the note names the subtask as it reads now even if it was renamed meanwhile.
    auto textoSub = std::make_shared<QString>(it->texto);
    reescribirLista(
        t.id, "subtareas",
        [subId, responsable, vence, textoSub](const db::Array &a) -> std::optional<db::Array> {
            const std::optional<std::size_t> i = subtareaEn(a, subId);
            if (!i)
                return std::nullopt;
            *textoSub = Subtarea::desdeMapa(a[*i], qint64(*i)).texto;
            // Only the keys changed: whatever else the stored entry holds stays as it is.
            db::MapEntries m;
            for (const auto &[k, v] : a[*i].mapValue())
                if (!(responsable && k == "responsableUid") && !(vence && k == "venceTs"))
                    m.emplace_back(k, v);
            // The old key was left out by the loop above and comes back only with a non-blank
            // value; clearing thus removes the key instead of storing an empty string.
            if (responsable && !responsable->trimmed().isEmpty())
                m.emplace_back("responsableUid", texto(responsable->trimmed()));
            // The first test asks whether the date was to be changed, the second whether there is
            // a new one.
            if (vence && *vence)
                m.emplace_back("venceTs", instante(**vence));
            db::Array r = a;
            r[*i] = db::Value(std::move(m));
            return r;
        },
        [this, copia = t, textoSub, miUid, miNombre] {
            const std::optional<ActorTarea> actor = quienRegistra(miUid, miNombre);
            if (!actor)
                return;
            registrarActividad(copia.id, QStringLiteral("subtarea"), QStringLiteral("Editó la subtarea: ") + *textoSub,
                               actor->uid, actor->nombre, {}, copia.titulo, participantesDe(copia, {actor->uid}));
        });
}

// Makes a task of its own from a subtask, then takes the subtask off its parent. The id is
// returned at once, before the service has answered, so having an id does not prove that the task
// was accepted. It is nullopt when there is no collection, the subtask is not in padre, or no
// actor can be found.
std::optional<QString> TareasStore::promoverSubtarea(const Tarea &padre, const QString &subId, const QString &miUid,
                                                     const QString &miNombre, const QHash<QString, Persona> &dir)
{
    if (!m_col)
        return std::nullopt;
    const auto it = std::find_if(padre.subtareas.begin(), padre.subtareas.end(), [&](const Subtarea &s) { return s.id == subId; });
    if (it == padre.subtareas.end())
        return std::nullopt;
    const std::optional<ActorTarea> actor = quienRegistra(miUid, miNombre);
    if (!actor)
        return std::nullopt;
    const Subtarea sub = *it;
    // The new task needs someone in charge: first the subtask's own person, then the first
    // executor of the parent, and lastly whoever is promoting it.
    QString responsable = sub.responsableUid;
    if (responsable.isEmpty()) {
        const QStringList ej = ejecutoresDe(padre);
        responsable = ej.isEmpty() ? actor->uid : ej.first();
    }
    // The subtask's text becomes the title and the parent's title goes into origen. Priority,
    // type, place, space, chat and observers come from the parent; state, recurrence and the inner
    // lists start afresh.
    db::FieldInputs m{{campo("titulo"), texto(sub.texto)},
                      {campo("estado"), texto(QStringLiteral("Pendiente"))},
                      {campo("hecha"), db::Value(false)},
                      {campo("favorito"), db::Value(false)},
                      {campo("conHora"), db::Value(false)},
                      {campo("recurrencia"), texto(QStringLiteral("unica"))},
                      {campo("prioridad"), texto(padre.prioridad)},
                      {campo("tipoTarea"), texto(padre.tipoTarea)},
                      {campo("ubicacion"), texto(padre.ubicacion)},
                      {campo("espacioId"), texto(padre.espacioId)},
                      {campo("chatId"), texto(padre.chatId)},
                      {campo("origen"), texto(padre.titulo)},
                      {campo("responsables"), LectorCampos::valorListaTextos({responsable})},
                      {campo("responsableUid"), texto(responsable)},
                      {campo("responsable"), texto(nombreDeUidParaGuardar(responsable, dir, actor->uid, actor->nombre))},
                      {campo("observadores"), LectorCampos::valorListaTextos(padre.observadores)},
                      {campo("subtareas"), db::Value(db::Array{})},
                      {campo("recordatorios"), db::Value(db::Array{})},
                      {campo("adjuntos"), db::Value(db::Array{})},
                      {campo("creadorUid"), texto(actor->uid)},
                      {campo("ts"), db::FieldValue::serverTimestamp()},
                      {campo("descripcion"), texto(QString())}};
    // The subtask's own date wins over the parent's. With neither, the task is stored with no due
    // date and as not late.
    ponerVence(m, sub.venceTs ? sub.venceTs : padre.venceTs, m_reloj.ahora());
    // The reference has its id before anything is written, which is what lets the function return
    // it and the later log entries use it.
    const db::DocumentReference nueva = m_col->document();
    const QString nuevaId = QString::fromUtf8(nueva.id().data(), qsizetype(nueva.id().size()));
    QStringList gente{responsable, actor->uid};
    for (const QString &o : padre.observadores)
        if (!gente.contains(o))
            gente.append(o);
    const Tarea copia = padre;
    const quint64 gen = m_generacion;
    // The subtask leaves its parent once the service has taken the new task in: a refused one
    // (code 7, or 8 for its pace) leaves the subtask where it was.
    seguir(nueva.set(m), [this, gen, copia, subId, sub, actor, nuevaId, gente](const db::Status &s) {
        // Called before the early return, so that it also sees the failed statuses.
        siFrenada(s);
        if (!s.ok() || gen != m_generacion)
            return;
        // The parent is read again in a transaction, because its list may have changed while the
        // new task was being saved.
        reescribirLista(
            copia.id, "subtareas",
            [subId](const db::Array &a) -> std::optional<db::Array> {
                db::Array r;
                for (std::size_t i = 0; i < a.size(); ++i)
                    if (!a[i].isMap() || Subtarea::desdeMapa(a[i], qint64(i)).id != subId)
                        r.push_back(a[i]);
                return r.size() == a.size() ? std::nullopt : std::optional<db::Array>(std::move(r));
            },
            [this, copia, sub, actor, nuevaId, gente] {
                // Both log entries depend on the removal having been written: one goes to the
                // parent and one to the new task. If the stored parent no longer held the subtask,
                // neither is recorded.
                registrarActividad(copia.id, QStringLiteral("subtarea"),
                                   QStringLiteral("Promovió la subtarea a tarea: ") + sub.texto, actor->uid, actor->nombre, {},
                                   copia.titulo, participantesDe(copia, {actor->uid}));
                registrarActividad(nuevaId, QStringLiteral("creado"), QStringLiteral("Nació de una subtarea de: ") + copia.titulo,
                                   actor->uid, actor->nombre, {}, sub.texto, gente);
            });
    });
    return nuevaId;
}

// Creates a pending copy with the same people, place, recurrence and due date, but without
// reminders, attachments or comments. As with promoting, the id is returned before the write is
// confirmed.
std::optional<QString> TareasStore::duplicar(const Tarea &t, const QString &miUid, const QString &miNombre)
{
    if (!m_col)
        return std::nullopt;
    // "Informe" becomes "Informe (copia)"; an untitled task becomes "Copia", which avoids a title
    // made of the suffix alone.
    const QString titulo = t.titulo.isEmpty() ? QStringLiteral("Copia") : t.titulo + QStringLiteral(" (copia)");
    QString responsable = TaIdentidad::nombrePublico(t.responsableNombre);
    const QString bajo = TaIdentidad::minusculasAscii(responsable);
    // These two texts stand for a missing name. They are stored as empty, so that a filler does
    // not end up saved as if it were the person's name.
    if (bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta"))
        responsable.clear();
    db::Array subs;
    for (const Subtarea &s : t.subtareas) {
        // Starts from a blank Subtarea and carries over only the text and the person: the done
        // mark and due date stay behind. A new id keeps the copy's subtasks distinct from the
        // original's.
        Subtarea n;
        n.id = uuid();
        n.texto = s.texto;
        n.responsableUid = s.responsableUid;
        n.ts = m_reloj.ahora();
        subs.push_back(n.mapa());
    }
    db::FieldInputs m{{campo("titulo"), texto(titulo)},
                      {campo("estado"), texto(QStringLiteral("Pendiente"))},
                      {campo("hecha"), db::Value(false)},
                      {campo("favorito"), db::Value(false)},
                      {campo("prioridad"), texto(t.prioridad)},
                      {campo("tipoTarea"), texto(t.tipoTarea)},
                      {campo("recurrencia"), texto(t.recurrencia)},
                      {campo("origen"), texto(t.origen)},
                      {campo("ubicacion"), texto(t.ubicacion)},
                      {campo("espacioId"), texto(t.espacioId)},
                      {campo("chatId"), texto(t.chatId)},
                      {campo("responsables"), LectorCampos::valorListaTextos(t.responsables)},
                      {campo("corresponsables"), LectorCampos::valorListaTextos(t.corresponsables)},
                      {campo("observadores"), LectorCampos::valorListaTextos(t.observadores)},
                      {campo("responsableUid"), texto(t.responsableUid)},
                      {campo("conHora"), db::Value(t.conHora)},
                      {campo("responsable"), texto(responsable)},
                      {campo("subtareas"), db::Value(std::move(subs))},
                      {campo("recordatorios"), db::Value(db::Array{})},
                      {campo("adjuntos"), db::Value(db::Array{})},
                      {campo("creadorUid"), texto(miUid)},
                      {campo("ts"), db::FieldValue::serverTimestamp()},
                      {campo("descripcion"), texto(t.descripcion.trimmed())}};
    // The date is kept as it was but lateness is worked out against today, so duplicating a task
    // whose day has passed gives a copy that is already marked late.
    ponerVence(m, t.venceTs, m_reloj.ahora());
    const db::DocumentReference nueva = m_col->document();
    const QString nuevaId = QString::fromUtf8(nueva.id().data(), qsizetype(nueva.id().size()));
    const QStringList gente = participantesDe(t, {miUid});
    seguir(nueva.set(m), [this, nuevaId, titulo, miUid, miNombre, gente](const db::Status &s) {
        // The log entry waits for the service to accept the task, so a refused copy leaves no
        // trace of a creation.
        if (s.ok())
            registrarActividad(nuevaId, QStringLiteral("creado"), QStringLiteral("Duplicó una tarea"), miUid, miNombre, {},
                               titulo, gente);
        siFrenada(s);
    });
    return nuevaId;
}

// Comments, reminders, attachments ----------------------------------------------------------

void TareasStore::comentar(const Tarea &t, const QString &textoComentario, const QList<MedioTarea> &adjuntos,
                           const QString &miUid, const QString &miNombre, const QString &foto)
{
    const QString limpio = textoComentario.trimmed();
    if ((limpio.isEmpty() && adjuntos.isEmpty()) || miUid.isEmpty() || !m_col)
        return;
    // uid, texto and ts together are what borrarComentario later matches on, so a change to how
    // they are written must be made there as well. The time also keeps the same text sent twice at
    // different moments as two separate elements in the union.
    db::MapEntries c{{"uid", texto(miUid)},
                     {"nombre", texto(TaIdentidad::miNombreParaGuardar(miNombre))},
                     {"foto", texto(foto)},
                     {"texto", texto(limpio)},
                     {"ts", instante(m_reloj.ahora())}};
    QStringList tipos;
    // The key is added only when there are attachments; a plain comment has no "adjuntos" at all.
    if (!adjuntos.isEmpty()) {
        db::Array a;
        for (const MedioTarea &m : adjuntos) {
            a.push_back(m.mapa());
            tipos.append(m.tipo);
        }
        c.emplace_back("adjuntos", db::Value(std::move(a)));
    }
    // The log shows the text itself when there is any; a comment with attachments only is
    // described by their kinds.
    const QString nota = limpio.isEmpty() ? QStringLiteral("Envió ") + AdjuntoTarea::etiqueta(tipos) : limpio;
    actualizar(t.id, {{campo("comentarios"), db::FieldValue::arrayUnion({db::Value(std::move(c))})}},
               [this, id = t.id, nota, miUid, miNombre] {
                   registrarActividad(id, QStringLiteral("comentado"), nota, miUid, miNombre);
               });
}

// Comments written here carry no id, so the match is on content; name, photo and attachments are
// not compared. If several stored comments agree on all three values, all of them go. No follow-up
// is passed, so the removal is not logged.
void TareasStore::borrarComentario(const Tarea &t, const ComentarioTarea &comentario)
{
    // The stored comment with the same author, time and text (as the screen read it).
    const QString uid = comentario.uid;
    const QString textoC = comentario.texto;
    const std::optional<QDateTime> ts = comentario.ts;
    reescribirLista(t.id, "comentarios", [uid, textoC, ts](const db::Array &a) -> std::optional<db::Array> {
        db::Array r;
        for (const db::Value &e : a) {
            // A missing uid or text reads as empty, and a date that cannot be read equals only
            // another absent date. A damaged entry can thus be deleted when the screen shows it
            // with the same gaps.
            const bool es = e.isMap() && textoDe(e, "uid").value_or(QString()) == uid &&
                            textoDe(e, "texto").value_or(QString()) == textoC && LectorCampos::fecha(e.get("ts")) == ts;
            if (!es)
                r.push_back(e);
        }
        return r.size() == a.size() ? std::nullopt : std::optional<db::Array>(std::move(r));
    });
}

void TareasStore::agregarRecordatorio(const Tarea &t, const RecordatorioTarea &r)
{
    if (!m_col)
        return;
    actualizar(t.id, {{campo("recordatorios"), db::FieldValue::arrayUnion({r.mapa()})}});
}

// Reminder rules are matched by value. Each stored map is turned back into a rule and compared
// with the given one, and each equal entry is removed.
void TareasStore::quitarRecordatorio(const Tarea &t, const RecordatorioTarea &regla)
{
    reescribirLista(t.id, "recordatorios", [regla](const db::Array &a) -> std::optional<db::Array> {
        db::Array r;
        for (std::size_t i = 0; i < a.size(); ++i) {
            bool es = false;
            if (a[i].isMap()) {
                RecordatorioTarea x;
                // Absent keys take defaults, and these must agree with the values regla holds for
                // the same gaps. A stored {tipo: "antes", minutos: 30} becomes dias 0, dia 0 and
                // an empty hora, and matches a rule with those values.
                x.tipo = textoDe(a[i], "tipo").value_or(QStringLiteral("antes"));
                x.minutos = LectorCampos::entero(a[i].get("minutos")).value_or(0);
                x.dias = LectorCampos::entero(a[i].get("dias")).value_or(0);
                x.dia = LectorCampos::entero(a[i].get("dia")).value_or(0);
                x.hora = textoDe(a[i], "hora").value_or(QString());
                // Copied from the rule sought so that the index cannot make the two differ; the
                // position may have shifted since the screen read the list.
                x.indice = regla.indice;
                es = x == regla;
            }
            if (!es)
                r.push_back(a[i]);
        }
        return r.size() == a.size() ? std::nullopt : std::optional<db::Array>(std::move(r));
    });
}

// The union compares the whole map, so the same url stored with other details is a second entry;
// quitarAdjunto would then remove both.
void TareasStore::agregarAdjunto(const Tarea &t, const MedioTarea &m)
{
    if (!m_col)
        return;
    actualizar(t.id, {{campo("adjuntos"), db::FieldValue::arrayUnion({m.mapa()})}});
}

void TareasStore::quitarAdjunto(const Tarea &t, const AdjuntoTarea &adjunto)
{
    const QString url = adjunto.url;
    reescribirLista(t.id, "adjuntos", [url](const db::Array &a) -> std::optional<db::Array> {
        db::Array r;
        for (const db::Value &e : a) {
            const std::optional<QString> u = textoDe(e, "url");
            // The url alone decides. Elements without a readable url, or that are not maps, are
            // kept even when the url sought is empty.
            if (!u || *u != url)
                r.push_back(e);
        }
        return r.size() == a.size() ? std::nullopt : std::optional<db::Array>(std::move(r));
    });
}

// Gives the name to store beside a uid, or an empty string when there is no real one.
QString nombreDeUidParaGuardar(const QString &uid, const QHash<QString, Persona> &dir, const QString &miUid,
                               const QString &miNombre)
{
    // One's own name comes from miNombre and not from the directory, so it works even when the
    // directory lacks the user. The empty check stops a blank uid from matching a blank miUid.
    if (!uid.isEmpty() && uid == miUid)
        return TaIdentidad::miNombreParaGuardar(miNombre);
    const auto it = dir.constFind(uid);
    // A uid missing from the directory goes through the same cleaning as an empty name, and filler
    // results are turned into an empty string below, as in duplicar.
    const QString publico = TaIdentidad::nombrePublico(it != dir.constEnd() ? it->nombre : QString());
    const QString bajo = TaIdentidad::minusculasAscii(publico);
    return bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta") ? QString() : publico;
}
