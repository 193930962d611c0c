// Saving a task from the editor: a new task written whole, or an edit that sends only what
// changed (the people and assignment keys only when the people changed). The log lines of an
// edit (the change of people, the edit itself) are written once the service accepted it: a
// refused change of responsible people leaves no line and tells the owner (alNegarReparto).
#include "work/PersonasTarea.h"
#include "work/TareasStore.h"
#include "work/ValoresTarea.h"

#include "model/LectorCampos.h"
#include "model/TaCalendarioTrabajo.h"
#include "model/personas/TaIdentidad.h"

#include <QSet>
#include <QUuid>

namespace {

using trabajo::campo;
using trabajo::instante;
using trabajo::texto;

// Lets lists of people be compared without regard to order or repeats: a, b equals b, a.
// Reordering the responsible people in the editor is therefore not a change of people.
QSet<QString> conjunto(const QStringList &l)
{
    return QSet<QString>(l.begin(), l.end());
}

// Trimmed of spaces and tabs (not line breaks).
QString sinEspacios(const QString &s)
{
    // The trim stops at a line break even if there are spaces before it: "  a \n" becomes "a \n".
    // A text of only spaces ends with `i` equal to `j` and gives an empty string, which guardar()
    // skips.
    qsizetype i = 0, j = s.size();
    const auto blanco = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'); };
    while (i < j && blanco(s[i]))
        ++i;
    while (j > i && blanco(s[j - 1]))
        --j;
    return s.mid(i, j - i);
}

// The keys that depurar() takes out of an edit when the responsible people are the same. A new key
// that depends on them must be added here too, or edits that don't touch the people would send it.
const char *const kClavesResponsables[] = {"responsables",    "responsable",     "responsableUid", "asignadoUid",
                                           "asignadoNombre",  "asignadoFoto",    "asignadorUid",   "asignadorNombre",
                                           "asignadorFoto",   "estadoAsignacion", "asignadaTs"};

} // namespace

// Fills the editor's draft from a stored task. Without a due date `conFecha` is false and `fecha`
// keeps its default, so `conFecha` must be checked before `fecha` is used.
BorradorTarea borradorDeTarea(const Tarea &t)
{
    BorradorTarea b;
    b.titulo = t.titulo;
    b.descripcion = t.descripcion;
    b.prioridad = t.prioridad;
    b.tipo = t.tipoTarea;
    b.conFecha = t.venceTs.has_value();
    b.conHora = t.conHora;
    if (t.venceTs)
        b.fecha = *t.venceTs;
    b.recurrencia = t.recurrencia;
    b.origen = t.origen;
    b.ubicacion = t.ubicacion;
    b.espacioId = t.espacioId;
    b.chatId = t.chatId;
    b.responsables = t.responsables;
    b.corresponsables = t.corresponsables;
    b.observadores = t.observadores;
    // Each row has an id of its own (two stored subtasks may share an id, or have none) and
    // points at the subtask it edits.
    for (const Subtarea &s : t.subtareas)
        b.subtareas.append({QUuid::createUuid().toString(QUuid::WithoutBraces), s.texto, s.hecha, s.id, s.responsableUid, s.venceTs});
    // Reminders and attachments stay out: the editor adds them only to a new task, and an edit
    // never writes them (they have their own actions in the detail).
    return b;
}

db::FieldInputs TareasStore::camposDescripcion(const QString &descripcion, bool editando)
{
    db::FieldInputs m{{campo("descripcion"), texto(descripcion.trimmed())}};
    // Only an edit removes `notas`; a new task is written whole and has no old field to delete.
    if (editando)
        m.emplace_back(campo("notas"), db::FieldValue::deleteField());
    return m;
}

// Takes the people keys out of the update when they haven't changed, so an ordinary edit doesn't
// touch the assignment. The second flag covers the other roles and the answers in `aceptacion`.
void TareasStore::depurar(db::FieldInputs &m, bool responsables, bool personas)
{
    const auto quitar = [&](const char *clave) {
        std::erase_if(m, [&](const auto &kv) { return kv.first == campo(clave); });
    };
    if (!responsables)
        for (const char *c : kClavesResponsables)
            quitar(c);
    if (!personas)
        for (const char *c : {"corresponsables", "observadores", "aceptacion"})
            quitar(c);
}

// Builds the full set of fields once for both cases, trims it with depurar(), then creates or
// updates the document. The id is returned before the service answers, so it doesn't mean the task
// was saved. Without a collection or with a blank title nothing is sent and the result is empty.
std::optional<QString> TareasStore::guardar(const BorradorTarea &b, const std::optional<Tarea> &editando, const QString &miUid,
                                           const QString &miNombre, const QHash<QString, Persona> &dir)
{
    if (!m_col)
        return std::nullopt;
    const QString titulo = b.titulo.trimmed();
    if (titulo.isEmpty())
        return std::nullopt;
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDateTime ahora = m_reloj.ahora();

    std::optional<QDateTime> vence;
    // Without `conHora` the chosen day is stored at the time aLas9() gives, whatever time `fecha`
    // has.
    if (b.conFecha)
        vence = b.conHora ? b.fecha : TaCalendarioTrabajo::aLas9(b.fecha, cal);
    // Late is decided by day: a task due earlier today isn't late, and neither is one without a
    // date.
    const bool retrasada =
        vence && TaCalendarioTrabajo::inicioDelDia(*vence, cal) < TaCalendarioTrabajo::inicioDelDia(ahora, cal);

    // A person keeps one role, the strongest: responsible, then co-responsible, then observer.
    // With a responsible, a and b co-responsible, and b and c observers, the result is a, b and c
    // in that order of roles.
    const QStringList responsables = unicosOrdenados(b.responsables);
    QStringList corresponsables, observadores;
    for (const QString &u : unicosOrdenados(b.corresponsables))
        if (!responsables.contains(u))
            corresponsables.append(u);
    for (const QString &u : unicosOrdenados(b.observadores))
        if (!responsables.contains(u) && !corresponsables.contains(u))
            observadores.append(u);
    // Compared before the current user may be added as observer below, so that addition alone
    // doesn't count as a change of people.
    const bool mismasPersonas = editando && conjunto(responsables) == conjunto(editando->responsables) &&
                                conjunto(corresponsables) == conjunto(editando->corresponsables) &&
                                conjunto(observadores) == conjunto(editando->observadores);
    // Whoever hands a task to others and has no role in it becomes an observer. This happens for a
    // new task or when the people change, so correcting a title in someone else's task doesn't add
    // the editor to it.
    if (!mismasPersonas && !miUid.isEmpty() && !responsables.contains(miUid) && !corresponsables.contains(miUid) &&
        !observadores.contains(miUid) && std::any_of(responsables.begin(), responsables.end(), [&](const QString &u) { return u != miUid; }))
        observadores.append(miUid);

    // With nobody chosen, the single-person fields name the current user while the `responsables`
    // list stays empty.
    const QString responsableUid = responsables.isEmpty() ? miUid : responsables.first();
    db::FieldInputs m{{campo("titulo"), texto(titulo)},
                      {campo("prioridad"), texto(b.prioridad)},
                      {campo("tipoTarea"), texto(b.tipo)},
                      {campo("venceTs"), vence ? instante(*vence) : db::Value()},
                      {campo("conHora"), db::Value(b.conFecha && b.conHora)},
                      {campo("recurrencia"), texto(b.recurrencia)},
                      {campo("retrasada"), db::Value(retrasada)},
                      {campo("origen"), texto(b.origen)},
                      {campo("ubicacion"), texto(b.ubicacion.trimmed())},
                      {campo("responsables"), LectorCampos::valorListaTextos(responsables)},
                      {campo("corresponsables"), LectorCampos::valorListaTextos(corresponsables)},
                      {campo("observadores"), LectorCampos::valorListaTextos(observadores)},
                      {campo("responsableUid"), texto(responsableUid)},
                      {campo("responsable"), texto(nombreDeUidParaGuardar(responsableUid, dir, miUid, miNombre))},
                      {campo("espacioId"), texto(b.espacioId)}};
    for (auto &kv : camposDescripcion(b.descripcion, editando.has_value()))
        m.push_back(std::move(kv));
    if (editando)
        m.emplace_back(campo("vence"), db::FieldValue::deleteField());
    // On an edit an empty `chatId` removes the stored link; on a new task the key is simply left
    // out.
    if (!b.chatId.isEmpty())
        m.emplace_back(campo("chatId"), texto(b.chatId));
    else if (editando)
        m.emplace_back(campo("chatId"), db::FieldValue::deleteField());

    db::Array subs;
    for (const FilaSubtarea &fila : b.subtareas) {
        const QString textoFila = sinEspacios(fila.texto);
        if (textoFila.isEmpty())
            continue;
        Subtarea s;
        // The stored subtask this row edits, if it still exists in the task. If several share the
        // id, the first one is taken.
        const Subtarea *previa = nullptr;
        if (!fila.idPersistido.isEmpty()) {
            s.id = fila.idPersistido;
            if (editando)
                for (const Subtarea &x : editando->subtareas)
                    if (x.id == s.id) {
                        previa = &x;
                        break;
                    }
        } else {
            s.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        }
        s.texto = textoFila;
        // When editing, the done mark of a stored subtask comes from the task and not from the
        // draft row, so saving doesn't bring back an old mark. In a new task the subtasks start
        // undone.
        s.hecha = editando ? (previa ? previa->hecha : fila.hecha) : false;
        s.responsableUid = fila.responsableUid;
        s.venceTs = fila.venceTs;
        // A known subtask keeps its original time; a new one, or one stored without a time, gets
        // the current one.
        s.ts = previa && previa->ts ? previa->ts : std::optional<QDateTime>(ahora);
        subs.push_back(s.mapa());
    }
    m.emplace_back(campo("subtareas"), db::Value(std::move(subs)));

    db::MapEntries aceptacion;
    for (const QString &u : responsables + corresponsables) {
        if (u == miUid)
            continue;
        // Answers already given survive an edit: if a had accepted and b is added, a keeps that
        // answer and b starts as "pendiente". The current user isn't asked to accept and gets no
        // entry.
        const QString previa = editando ? editando->aceptacion.value(u) : QString();
        aceptacion.emplace_back(u.toStdString(), texto(previa.isEmpty() ? QStringLiteral("pendiente") : previa));
    }
    const auto respuestaDe = [&](const QString &u) {
        for (const auto &[k, v] : aceptacion)
            if (k == u.toStdString())
                return QString::fromStdString(v.stringValue());
        return QStringLiteral("pendiente");
    };
    m.emplace_back(campo("aceptacion"), db::Value(aceptacion));

    // The assignee is the first responsible person other than the current user: with me, b and c
    // it is b. It stays empty when the task is only mine or nobody's.
    QString asignado;
    for (const QString &u : responsables)
        if (u != miUid) {
            asignado = u;
            break;
        }
    if (!asignado.isEmpty()) {
        // Same assignee and assignment not refused: only the state is refreshed, so the original
        // assigner and assignment time are kept. Otherwise a new assignment is written, with the
        // current user as assigner and the current time.
        if (editando && !editando->asignadoUid.isEmpty() && editando->asignadoUid == asignado &&
            editando->estadoAsignacion != QLatin1String("rechazada")) {
            m.emplace_back(campo("estadoAsignacion"), texto(respuestaDe(asignado)));
        } else {
            m.emplace_back(campo("asignadoUid"), texto(asignado));
            m.emplace_back(campo("asignadoNombre"), texto(nombreDeUidParaGuardar(asignado, dir, miUid, miNombre)));
            m.emplace_back(campo("asignadorUid"), texto(miUid));
            m.emplace_back(campo("asignadorNombre"), texto(TaIdentidad::miNombreParaGuardar(miNombre)));
            m.emplace_back(campo("estadoAsignacion"), texto(respuestaDe(asignado)));
            m.emplace_back(campo("asignadaTs"), instante(ahora));
        }
    } else if (editando) {
        // Nobody else is responsible any more, so the whole assignment is deleted. A new task
        // needs none of this because the fields were never there.
        for (const char *c : {"asignadoUid", "asignadoNombre", "asignadoFoto", "asignadorUid", "asignadorNombre",
                              "asignadorFoto", "estadoAsignacion", "asignadaTs"})
            m.emplace_back(campo(c), db::FieldValue::deleteField());
    }

    const bool cambianResponsables = !editando || conjunto(responsables) != conjunto(editando->responsables);
    const bool cambianPersonas = cambianResponsables || !mismasPersonas;
    // Must come after the people and assignment keys have been added, since it only removes what
    // is already in `m`. For a new task both flags are true and nothing is taken out.
    depurar(m, cambianResponsables, cambianPersonas);

    if (!editando) {
        m.emplace_back(campo("estado"), texto(QStringLiteral("Pendiente")));
        m.emplace_back(campo("hecha"), db::Value(false));
        m.emplace_back(campo("favorito"), db::Value(false));
        m.emplace_back(campo("creadorUid"), texto(miUid));
        db::Array recs, adjs;
        for (const RecordatorioTarea &r : b.recordatorios)
            recs.push_back(r.mapa());
        for (const MedioTarea &a : b.adjuntos)
            adjs.push_back(a.mapa());
        m.emplace_back(campo("recordatorios"), db::Value(std::move(recs)));
        m.emplace_back(campo("adjuntos"), db::Value(std::move(adjs)));
        m.emplace_back(campo("ts"), db::FieldValue::serverTimestamp());
        // The reference gets its id here, before anything is sent, which is what lets the id be
        // returned at once.
        const db::DocumentReference nueva = m_col->document();
        const QString id = QString::fromUtf8(nueva.id().data(), qsizetype(nueva.id().size()));
        QStringList gente = responsables + corresponsables + observadores;
        if (!gente.contains(miUid))
            gente.append(miUid);
        // The title and the people are passed along because the new task may not be loaded yet
        // when the answer arrives, and registrarActividad() couldn't look them up.
        seguir(nueva.set(m), [this, id, titulo, miUid, miNombre, gente](const db::Status &s) {
            if (s.ok())
                registrarActividad(id, QStringLiteral("creado"), QStringLiteral("Creó la tarea"), miUid, miNombre, {},
                                   titulo, gente);
            siFrenada(s);
        });
        return id;
    }

    // All roles are joined before comparing, so someone who only changes role counts neither as
    // added nor as removed. From a, b to b, c, d the line says "sumó 2, quitó 1".
    const QSet<QString> antes = conjunto(editando->responsables + editando->corresponsables + editando->observadores);
    const QSet<QString> despues = conjunto(responsables + corresponsables + observadores);
    const qsizetype sumados = (despues - antes).size();
    const qsizetype quitados = (antes - despues).size();
    QStringList partes;
    if (sumados)
        partes.append(QStringLiteral("sumó ") + QString::number(sumados));
    if (quitados)
        partes.append(QStringLiteral("quitó ") + QString::number(quitados));
    // People who were removed stay among the participants of this line, together with those added
    // and the author. The empty uid is taken out because `miUid` can be empty.
    QSet<QString> todos = antes + despues;
    todos.insert(miUid);
    todos.remove(QString());
    const QStringList gente(todos.begin(), todos.end());
    const QString id = editando->id;
    const quint64 gen = m_generacion;
    // Uses seguir() and not actualizar() because the failure matters here: a denied change of
    // responsible people is reported through `alNegarReparto`, and a throttled write through
    // siFrenada().
    seguir(documento(id).update(m), [this, gen, id, partes, titulo, gente, miUid, miNombre, cambianResponsables](const db::Status &s) {
        if (!s.ok()) {
            if (cambianResponsables && s.error().code() == db::Code::PermissionDenied && alNegarReparto)
                alNegarReparto();
            siFrenada(s);
            return;
        }
        // Checked after the errors, so a refusal is still reported if the generation has changed,
        // while the log lines are skipped.
        if (gen != m_generacion)
            return;
        // The change of people gets its own line, before the general edit line. It is left out
        // when nobody was added or removed.
        if (!partes.isEmpty())
            registrarActividad(id, QStringLiteral("asignado"), QStringLiteral("Cambió el reparto: ") + partes.join(QStringLiteral(", ")),
                               miUid, miNombre, {}, titulo, gente);
        registrarActividad(id, QStringLiteral("editado"), QStringLiteral("Editó la tarea"), miUid, miNombre);
    });
    return id;
}
