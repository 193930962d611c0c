/*
 * Writes tasks made from chat messages and the activity entries of records, and turns the
 * remind-me choices into dates. crearTarea() checks its input, has camposTarea() build the fields
 * both as a plain map and as a write, and awaits the write. Only then does the map go to
 * apuntarCreado(), which works out the participants from it. Activity entries are sent without
 * waiting, and their result is not looked at.
 */
#include "model/chats/Registros.h"

#include "model/LectorCampos.h"
#include "model/TaCalendarioTrabajo.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

using db::FieldInputs;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// An optional that holds "" counts as absent, so camposTarea() leaves the field out instead of
// writing an empty id.
bool dado(const std::optional<QString> &x) { return x && !x->isEmpty(); }

// The task's fields, as a plain map (for the activity rule) and as the write.
struct Campos {
    db::MapEntries mapa;
    FieldInputs escritura;
    void poner(const char *clave, Value v)
    {
        // The map takes a copy first, because the next line moves `v` away.
        mapa.emplace_back(clave, v);
        escritura.push_back({FieldPath::field(clave), std::move(v)});
    }
};

// The title is the trimmed one from crearTarea(); t.titulo is not read here. The two server
// timestamps go into the write alone, since the server fills them in, so the map has no "creado"
// or "ts". The participant rule reads neither.
Campos camposTarea(const Registros::Tarea &t, const QString &titulo, const Reloj &reloj)
{
    Campos c;
    c.poner("titulo", s(titulo));
    c.poner("estado", "Pendiente");
    c.poner("hecha", false);
    c.poner("prioridad", "media");
    c.poner("creadorUid", s(t.creadorUid));
    c.poner("chatId", s(t.chatId));
    c.poner("origen", s(t.origen));
    // "creado" for the record's own readers, "ts" for the task store (its creation time and order).
    c.escritura.push_back({FieldPath::field("creado"), FieldValue::serverTimestamp()});
    c.escritura.push_back({FieldPath::field("ts"), FieldValue::serverTimestamp()});
    // Without a valid due date none of "venceTs", "conHora" and "retrasada" is written.
    if (t.vence && t.vence->isValid()) {
        // One copy of the work calendar for the due time and the late flag.
        const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
        const QDateTime d = TaCalendarioTrabajo::aLas9(*t.vence, cal);
        c.poner("venceTs", db::Timestamp::fromMillis(d.toMSecsSinceEpoch()));
        c.poner("conHora", false);
        // Whole days are compared, so the hour does not matter: due on the 10th, a task made on
        // the 10th at 18:00 is not late, and one made on the 11th is. The flag is worked out once,
        // at creation.
        c.poner("retrasada",
                TaCalendarioTrabajo::inicioDelDia(d, cal) < TaCalendarioTrabajo::inicioDelDia(reloj.ahora(), cal));
    }
    // The responsible person in the assignment fields and in those the task store reads (the list
    // of responsibles, the first one and its name), so the task shows with her in the task window.
    const QString asignado = TaIdentidad::nombreParaCopiar(t.responsableNombre);
    if (dado(t.responsableUid)) {
        c.poner("asignadoUid", s(*t.responsableUid));
        c.poner("asignadoUids", LectorCampos::valorListaTextos({*t.responsableUid}));
        c.poner("responsables", LectorCampos::valorListaTextos({*t.responsableUid}));
        c.poner("responsableUid", s(*t.responsableUid));
        // These two name fields go only with a uid; a name that comes without one reaches just
        // "asignado" below.
        if (!asignado.isEmpty()) {
            c.poner("responsable", s(asignado));
            c.poner("asignadoNombre", s(asignado));
        }
    }
    if (!asignado.isEmpty())
        c.poner("asignado", s(asignado));
    // Empty uids, repeats and the responsible person are left out and the order is kept: with "b"
    // responsible, the list a, b, "", a, c becomes a, c. If nobody is left, the field is not
    // written.
    QStringList observadores;
    for (const QString &u : t.observadores)
        if (!u.isEmpty() && !(t.responsableUid && u == *t.responsableUid) && !observadores.contains(u))
            observadores.append(u);
    if (!observadores.isEmpty())
        c.poner("observadores", LectorCampos::valorListaTextos(observadores));
    if (dado(t.mensajeOrigenId))
        c.poner("mensajeOrigenId", s(*t.mensajeOrigenId));
    if (dado(t.hiloPadreId))
        c.poner("hiloPadreId", s(*t.hiloPadreId));
    return c;
}

} // namespace

namespace Registros {

void apuntarCreado(db::Database &db, const db::DocumentReference &doc, const QString &entidad,
                   const QString &empresaId, const QString &titulo, const Value &datos, const QString &creadorUid)
{
    // The signed-in user is the author of the entry; `creadorUid` stands in only when the
    // connection has no uid. With neither, there is no entry.
    const QString uid = db.uid().empty() ? creadorUid : QString::fromStdString(db.uid());
    if (uid.isEmpty())
        return;
    // The author is added last, so she is among the participants even when the record's fields do
    // not name her, and still appears once when they do.
    const QStringList participantes =
        uidsSinRepetir({participantesActividadEmp(entidad, datos, {}), {uid}});
    FieldInputs entrada{{FieldPath::field("uid"), s(uid)},
                        {FieldPath::field("nombre"), s(TaIdentidad::miNombreParaGuardar(std::nullopt))},
                        {FieldPath::field("tipo"), std::string("creado")},
                        {FieldPath::field("ts"), FieldValue::serverTimestamp()},
                        {FieldPath::field("entidad"), s(entidad)},
                        {FieldPath::field("docId"), std::string(doc.id())},
                        {FieldPath::field("participantes"), LectorCampos::valorListaTextos(participantes)}};
    if (!empresaId.isEmpty())
        entrada.push_back({FieldPath::field("empresaId"), s(empresaId)});
    if (!titulo.isEmpty())
        entrada.push_back({FieldPath::field("titulo"), s(titulo)});
    // Each entry is a new document with its own id, so entries do not overwrite one another. A
    // failed entry leaves the record itself as it was.
    doc.collection("actividad").document().set(entrada);
}

} // namespace Registros

namespace {

QDateTime nueveDentroDe(int dias, const Reloj &reloj)
{
    // The user's current calendar, as the system gives it now (not the work area's copy).
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::delSistema();
    // The clock is read in the calendar's zone before days are added, so the days counted are the
    // user's own: at 23:30 on the 10th in that zone, one day on is the 11th, whatever the date is
    // in UTC. Local time stands in for an invalid zone.
    const QDateTime ahora = cal.zona.isValid() ? reloj.ahora().toTimeZone(cal.zona) : reloj.ahora().toLocalTime();
    const QDateTime dia = ahora.addDays(dias);
    // If the shifted date is not valid, today's is used instead.
    return TaCalendarioTrabajo::aLas9(dia.isValid() ? dia : ahora, cal);
}

} // namespace

const QList<RegistroDeChat> &todosRegistrosDeChat()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // while the program runs.
    static const QList<RegistroDeChat> l = {RegistroDeChat::tarea, RegistroDeChat::compromiso,
                                            RegistroDeChat::decision, RegistroDeChat::recordatorio};
    return l;
}

QString textoDeRegistro(RegistroDeChat r)
{
    switch (r) {
    case RegistroDeChat::tarea: return QStringLiteral("tarea");
    case RegistroDeChat::compromiso: return QStringLiteral("compromiso");
    case RegistroDeChat::decision: return QStringLiteral("decision");
    case RegistroDeChat::recordatorio: return QStringLiteral("recordatorio");
    }
    // Reached only by a value outside the enum. The switch has no default branch, which lets the
    // compiler warn about a new kind without a text.
    return {};
}

const QList<Recordar> &todosRecordar()
{
    static const QList<Recordar> l = {Recordar::unaHora, Recordar::tresHoras, Recordar::manana, Recordar::proximaSemana};
    return l;
}

QString textoDeRecordar(Recordar r)
{
    switch (r) {
    case Recordar::unaHora: return QStringLiteral("En 1 hora");
    case Recordar::tresHoras: return QStringLiteral("En 3 horas");
    case Recordar::manana: return QStringLiteral("Mañana (9:00)");
    case Recordar::proximaSemana: return QStringLiteral("Próxima semana");
    }
    return {};
}

// The hour choices add exact seconds to the present moment, so three hours from 22:30 is 01:30 of
// the next day. The day choices go through nueveDentroDe(), and next week means seven days on, not
// the coming Monday.
QDateTime fechaDeRecordar(Recordar r, const Reloj &reloj)
{
    switch (r) {
    case Recordar::unaHora: return reloj.ahora().addSecs(3600);
    case Recordar::tresHoras: return reloj.ahora().addSecs(10800);
    case Recordar::manana: return nueveDentroDe(1, reloj);
    case Recordar::proximaSemana: return nueveDentroDe(7, reloj);
    }
    return reloj.ahora();
}

// Keeps the order of first appearance across the lists: {a, ""} and {b, a} give a, b. The other
// functions here rely on it to drop the "" that stands for a missing uid.
QStringList uidsSinRepetir(const QList<QStringList> &listas)
{
    QStringList r;
    for (const QStringList &l : listas)
        for (const QString &u : l)
            if (!u.isEmpty() && !r.contains(u))
                r.append(u);
    return r;
}

QStringList participantesActividadEmp(const QString &entidad, const Value &datos, const QStringList &extra)
{
    // Non-text entries come back as "" and uidsSinRepetir drops them.
    const auto uids = [&](const char *clave) { return LectorCampos::listaTextosPorPosicion(datos.get(clave)); };
    // A missing or non-text field reads as "", so the lists below can include it untested.
    const auto uid = [&](const char *clave) { return LectorCampos::texto(datos.get(clave)).value_or(QString()); };
    if (entidad == u"tarea") {
        QStringList responsables = uidsSinRepetir({uids("responsables"), uids("corresponsables")});
        // The single fields count only when both lists name nobody: "responsableUid" first, then
        // "asignadoUid". If both are empty too, the "" left in the list is dropped by the return.
        if (responsables.isEmpty()) {
            QString uno = uid("responsableUid");
            if (uno.isEmpty())
                uno = uid("asignadoUid");
            responsables = {uno};
        }
        return uidsSinRepetir({responsables, uids("observadores"), {uid("creadorUid"), uid("asignadorUid")}, extra});
    }
    if (entidad == u"solicitud")
        return uidsSinRepetir({{uid("solicitanteUid")}, uids("destinatarios"), {uid("dirigidaUid"), uid("aprobadorUid")},
                               uids("observadores"), uids("pasadasPor"), extra});
    if (entidad == u"acuerdo" || entidad == u"decision") {
        QStringList responsables = uids("responsables");
        // The test runs on the filtered list, because a list holding just "" is not empty yet
        // names nobody, and must give way to "responsableUid".
        if (uidsSinRepetir({responsables}).isEmpty())
            responsables = {uid("responsableUid")};
        // Who takes part: each a map with a text "uid", or a bare text.
        QStringList participan;
        if (const Value *p = datos.get("participantes"); p && p->isArray())
            for (const Value &x : p->arrayValue()) {
                if (x.isString())
                    participan.append(LectorCampos::texto(&x).value_or(QString()));
                else if (x.isMap())
                    participan.append(LectorCampos::texto(x.get("uid")).value_or(QString()));
            }
        return uidsSinRepetir({responsables, uids("observadores"), {uid("creadorUid")}, participan, extra});
    }
    // For a kind without a rule above, apuntarCreado() passes no extras and so ends up with the
    // author as the only participant.
    return uidsSinRepetir({extra});
}

QString contextoActividadDeRuta(const QString &ruta)
{
    const QStringList piezas = ruta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // "empresas/e1/usuarios/u1/recordatorios/r1" gives "e1". The bound keeps the look at the next
    // piece inside the list, so a bare "empresas" gives none.
    for (qsizetype i = 0; i + 1 < piezas.size(); ++i)
        if (piezas[i] == u"empresas" || piezas[i] == u"conexiones")
            return piezas[i + 1];
    return {};
}

namespace Registros {

// Needs no Database, unlike apuntarCreado(): the caller names the author, and the company is read
// from the document's own path.
void registrarActividadRecordatorio(const db::DocumentReference &doc, const QString &tipo, const QString &miUid,
                                    const QString &titulo, const QString &nombre)
{
    if (miUid.isEmpty())
        return;
    FieldInputs entrada{{FieldPath::field("uid"), s(miUid)},
                        {FieldPath::field("nombre"), s(TaIdentidad::miNombreParaGuardar(nombre))},
                        {FieldPath::field("tipo"), s(tipo)},
                        {FieldPath::field("ts"), FieldValue::serverTimestamp()},
                        {FieldPath::field("entidad"), std::string("recordatorio")},
                        {FieldPath::field("docId"), std::string(doc.id())},
                        {FieldPath::field("participantes"), LectorCampos::valorListaTextos({miUid})}};
    if (const QString e = contextoActividadDeRuta(QString::fromStdString(doc.path().toString())); !e.isEmpty())
        entrada.push_back({FieldPath::field("empresaId"), s(e)});
    // A title of blanks alone counts as none, and the field is left out.
    if (const QString t = titulo.trimmed(); !t.isEmpty())
        entrada.push_back({FieldPath::field("titulo"), s(t)});
    doc.collection("actividad").document().set(entrada);
}

} // namespace Registros

namespace Registros {

// The task data comes by value because the coroutine may still be suspended when the caller's own
// copy is gone. `db` is a reference used again after the wait, so it must live until the coroutine
// ends.
QCoro::Task<std::optional<QString>> crearTarea(db::Database &db, Tarea t, const Reloj &reloj)
{
    const QString titulo = t.titulo.trimmed();
    // The company id is joined into the collection path below, so it has to be valid as a single
    // piece of a path.
    if (titulo.isEmpty() || t.empresaId.isEmpty() || !db::Path::isValidId(s(t.empresaId)))
        co_return std::nullopt;
    const Campos campos = camposTarea(t, titulo, reloj);
    // The id exists before the write, so the activity entry and the caller get it without reading
    // the task back.
    const db::DocumentReference doc = db.collection("empresas/" + s(t.empresaId) + "/tareas").document();
    const db::Status r = co_await doc.set(campos.escritura);
    if (!r.ok()) {
        qCDebug(lcModel) << "crearTarea falló:" << QString::fromStdString(r.error().message());
        co_return std::nullopt;
    }
    apuntarCreado(db, doc, QStringLiteral("tarea"), t.empresaId, titulo, Value(campos.mapa), t.creadorUid);
    co_return QString::fromUtf8(doc.id().data(), qsizetype(doc.id().size()));
}

} // namespace Registros
