// What the service derives from the writes of the work area (docs/service.md, "Derivaciones"):
//
// - tareas: a task completed with `siguientePorServidor` and a recurrence ("diario",
//   "semanal", "mensual") gets its next occurrence, once: the new id is recorded on the task
//   (`siguienteId`) in the same commit, and a task that already has one never makes another
//   (reopening and completing again, or a second client writing the same completion).
//   A completion with `bitacoraPorServidor` gets the "completado" line of the task's
//   activity log, in the format the app writes its own lines.
// - contadores: the people a task or an agenda event is newly assigned to (other than whoever
//   assigns it) get a pending item of kind "tarea" or "evento" in contadores/{uid}; a person
//   whose answer to a task turns "aceptada" or "rechazada" loses the task's item.
//
// Both look only at the change between the state before and after the client's batch, so a
// batch that leaves those fields as they were derives nothing.
#include "service/derivaciones/DerivacionTareas.h"
#include "service/depositos/CamposDocumento.h"

#include "platform/db/AutoId.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace service {
namespace {

void anadirUnico(std::vector<std::string> &l, std::string_view s)
{
    if (!s.empty() && std::find(l.begin(), l.end(), s) == l.end())
        l.emplace_back(s);
}

void anadirLista(std::vector<std::string> &l, const db::Value *doc, std::string_view nombre)
{
    const db::Value *v = campo(doc, nombre);
    if (!v || !v->isArray())
        return;
    for (const db::Value &x : v->arrayValue())
        if (x.isString())
            anadirUnico(l, x.stringValue());
}

// Who carries the task out: responsables, co-responsables, then the older single keys.
std::vector<std::string> ejecutores(const db::Value *doc)
{
    std::vector<std::string> r;
    anadirLista(r, doc, "responsables");
    anadirLista(r, doc, "corresponsables");
    anadirUnico(r, texto(doc, "responsableUid"));
    anadirUnico(r, texto(doc, "asignadoUid"));
    return r;
}

bool terminada(const db::Value *doc)
{
    return doc && (verdadero(doc, "hecha") || texto(doc, "estado") == "Completada");
}

// Completed with the flag that hands `bandera`'s duty to the service.
bool cerradaCon(const db::Value *doc, std::string_view bandera)
{
    return terminada(doc) && verdadero(doc, bandera);
}

db::Path ruta(const std::string &s)
{
    return db::Path::parse(s).valueOr(db::Path());
}

// The next due date: moved by the period (a month clamps to the last day of the shorter
// month), or 09:00 of the next period after the completion when there was none. In the
// machine's local time, the user's own (the service runs beside the app).
db::Timestamp siguienteVencimiento(const db::Value *venceTs, std::string_view recurrencia, db::Timestamp hora)
{
    const auto mover = [&](const QDate &d) {
        if (recurrencia == "diario")
            return d.addDays(1);
        if (recurrencia == "semanal")
            return d.addDays(7);
        return d.addMonths(1);
    };
    QDateTime r;
    if (venceTs && venceTs->isTimestamp()) {
        const QDateTime v = QDateTime::fromMSecsSinceEpoch(venceTs->timestampValue().toMillis()).toLocalTime();
        r = QDateTime(mover(v.date()), v.time());
    } else {
        const QDateTime h = QDateTime::fromMSecsSinceEpoch(hora.toMillis()).toLocalTime();
        r = QDateTime(mover(h.date()), QTime(9, 0));
    }
    return db::Timestamp::fromMillis(r.toMSecsSinceEpoch());
}

// The fields of a task its next occurrence keeps.
constexpr std::string_view kCopiados[] = {
    "titulo",       "descripcion",  "prioridad",      "tipoTarea",      "creadorUid",      "responsables",
    "corresponsables", "observadores", "aceptacion",  "responsableUid", "responsable",     "asignadoUid",
    "asignadoNombre", "asignadorUid", "asignadorNombre", "estadoAsignacion", "asignadaTs", "espacioId",
    "chatId",       "origen",       "ubicacion",      "recurrencia",    "recordatorios",   "conHora",
    "pideEntrega"};

db::Value siguienteOcurrencia(const db::Value &tarea, std::string_view id, db::Timestamp hora)
{
    db::MapEntries m;
    for (std::string_view k : kCopiados)
        if (const db::Value *v = campo(&tarea, k))
            m.emplace_back(std::string(k), *v);
    // Subtasks come back undone.
    if (const db::Value *v = campo(&tarea, "subtareas"); v && v->isArray()) {
        db::Array subs;
        for (const db::Value &s : v->arrayValue()) {
            if (!s.isMap())
                continue;
            db::MapEntries e;
            for (const auto &[k, x] : s.mapValue())
                if (k != "hecha")
                    e.emplace_back(k, x);
            e.emplace_back("hecha", db::Value(false));
            subs.push_back(db::Value(std::move(e)));
        }
        m.emplace_back("subtareas", db::Value(std::move(subs)));
    }
    m.emplace_back("estado", db::Value("Pendiente"));
    m.emplace_back("hecha", db::Value(false));
    m.emplace_back("retrasada", db::Value(false));
    m.emplace_back("ts", db::Value(hora));
    m.emplace_back("venceTs", db::Value(siguienteVencimiento(campo(&tarea, "venceTs"), texto(&tarea, "recurrencia"), hora)));
    m.emplace_back("anteriorId", db::Value(std::string(id)));
    return db::Value(std::move(m));
}

void derivarTarea(const ContextoDerivacion &c, const db::DocumentUpdate &u, db::Batch &salida)
{
    const db::Value *antes = c.previo(u.path);
    const db::Value &despues = u.document->fields();
    const std::string empresa(u.path.segment(1));
    const std::string id(u.path.segment(3));

    const std::string_view recurrencia = texto(&despues, "recurrencia");
    const bool recurre = recurrencia == "diario" || recurrencia == "semanal" || recurrencia == "mensual";
    if (recurre && cerradaCon(&despues, "siguientePorServidor") && !cerradaCon(antes, "siguientePorServidor") &&
        texto(&despues, "siguienteId").empty()) {
        const std::string nuevo = db::generateId();
        const db::Path rutaNueva = ruta("empresas/" + empresa + "/tareas/" + nuevo);
        salida.mutations.push_back(db::Mutation::set(rutaNueva, siguienteOcurrencia(despues, id, c.hora)));
        salida.mutations.push_back(
            db::Mutation::merge(u.path, db::Value::map({{"siguienteId", db::Value(nuevo)}})));
    }

    if (cerradaCon(&despues, "bitacoraPorServidor") && !cerradaCon(antes, "bitacoraPorServidor")) {
        std::string actor(texto(&despues, "ultimaActividadUid"));
        if (actor.empty())
            actor = c.quien.uid;
        if (!actor.empty()) {
            std::vector<std::string> participantes = ejecutores(&despues);
            anadirLista(participantes, &despues, "observadores");
            anadirUnico(participantes, texto(&despues, "creadorUid"));
            anadirUnico(participantes, texto(&despues, "asignadorUid"));
            anadirUnico(participantes, actor);
            db::Array gente;
            for (const std::string &p : participantes)
                gente.emplace_back(p);
            const db::Value *ficha = c.previo(ruta("empresas/" + empresa + "/usuarios/" + actor));
            db::MapEntries e{{"uid", db::Value(actor)},
                             {"nombre", db::Value(std::string(texto(ficha, "nombre")))},
                             {"tipo", db::Value("completado")},
                             {"ts", db::Value(c.hora)},
                             {"entidad", db::Value("tarea")},
                             {"docId", db::Value(id)},
                             {"nota", db::Value("Completó la tarea")},
                             {"empresaId", db::Value(empresa)}};
            const QString titulo = QString::fromStdString(std::string(texto(&despues, "titulo"))).trimmed();
            if (!titulo.isEmpty())
                e.emplace_back("titulo", db::Value(titulo.toStdString()));
            e.emplace_back("participantes", db::Value(std::move(gente)));
            const db::Path entrada = ruta("empresas/" + empresa + "/tareas/" + id + "/actividad/" + db::generateId());
            salida.mutations.push_back(db::Mutation::set(entrada, db::Value(std::move(e))));
        }
    }
}

// A pending item for each person the document newly names in `nuevos` (not the writer).
void avisar(const ContextoDerivacion &c, const db::DocumentUpdate &u, const std::vector<std::string> &antes,
            const std::vector<std::string> &despues, std::string_view tipo, db::Batch &salida)
{
    const std::string empresa(u.path.segment(1));
    for (const std::string &uid : despues) {
        if (uid == c.quien.uid || std::find(antes.begin(), antes.end(), uid) != antes.end())
            continue;
        auto contadores = db::Path::parse("contadores/" + uid);
        if (!contadores.ok())
            continue;
        db::Value item = db::Value::map({{"s", db::Value(std::string(tipo))},
                                         {"e", db::Value(empresa)},
                                         {"cx", db::Value("")},
                                         {"ts", db::Value(c.hora)}});
        db::MapEntries otros{{u.path.toString(), std::move(item)}};
        salida.mutations.push_back(
            db::Mutation::merge(*contadores, db::Value::map({{"otros", db::Value(std::move(otros))}})));
    }
}

// A person's answer to a task that is no longer pending ("aceptada" or "rechazada", where before
// it was missing or another value) takes the task's pending item out of his counters.
void respuestas(const db::DocumentUpdate &u, const db::Value *antes, const db::Value *despues, db::Batch &salida)
{
    const db::Value *nuevas = despues && despues->isMap() ? despues->get("aceptacion") : nullptr;
    if (!nuevas || !nuevas->isMap())
        return;
    const db::Value *viejas = antes && antes->isMap() ? antes->get("aceptacion") : nullptr;
    for (const auto &[uid, v] : nuevas->mapValue()) {
        if (!v.isString() || (v.stringValue() != "aceptada" && v.stringValue() != "rechazada") ||
            !db::Path::isValidId(uid))
            continue;
        const db::Value *previa = viejas && viejas->isMap() ? viejas->get(uid) : nullptr;
        if (previa && previa->isString() && previa->stringValue() == v.stringValue())
            continue;
        auto contadores = db::Path::parse("contadores/" + uid);
        if (!contadores.ok())
            continue;
        db::Result<db::Mutation> m = db::Mutation::set(
            *contadores, db::FieldInputs{{db::FieldPath{"otros", u.path.toString()}, db::FieldValue::deleteField()}}, true);
        if (m.ok())
            salida.mutations.push_back(std::move(*m));
    }
}

bool esDeEmpresa(const db::Path &p, std::string_view coleccion)
{
    return p.segmentCount() == 4 && p.segment(0) == "empresas" && p.segment(2) == coleccion;
}

} // namespace

Derivador derivacionTareas()
{
    return {"tareas", [](const ContextoDerivacion &c, db::Batch &salida) -> db::Status {
                for (const db::DocumentUpdate &u : c.cambios)
                    if (u.document && esDeEmpresa(u.path, "tareas"))
                        derivarTarea(c, u, salida);
                return {};
            }};
}

Derivador derivacionContadoresTrabajo()
{
    return {"contadores de trabajo", [](const ContextoDerivacion &c, db::Batch &salida) -> db::Status {
                for (const db::DocumentUpdate &u : c.cambios) {
                    if (!u.document)
                        continue;
                    const db::Value *antes = c.previo(u.path);
                    const db::Value *despues = &u.document->fields();
                    if (esDeEmpresa(u.path, "tareas")) {
                        respuestas(u, antes, despues, salida);
                        if (!terminada(despues))
                            avisar(c, u, antes ? ejecutores(antes) : std::vector<std::string>{}, ejecutores(despues),
                                   "tarea", salida);
                    } else if (esDeEmpresa(u.path, "eventos")) {
                        std::vector<std::string> a, d;
                        anadirLista(a, antes, "invitados");
                        anadirLista(d, despues, "invitados");
                        avisar(c, u, a, d, "evento", salida);
                    }
                }
                return {};
            }};
}

} // namespace service
