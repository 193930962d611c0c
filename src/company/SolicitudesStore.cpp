/*
 * Keeps one live, merged list of requests out of several overlapping queries, and writes changes
 * to those requests. start opens one listener per leg of BandejaSolicitudesPlan; each delivery
 * goes to aplicarPata, which compares it with that leg's previous one and edits the sorted list in
 * place through quitar and poner. A count of legs per id decides when a request enters and leaves
 * the list. The write methods never touch that list: they check their input, send the write and
 * return its pending status, so a change shows up once a listener delivers it.
 */
#include "company/SolicitudesStore.h"

#include "company/ActividadEmpresa.h"
#include "company/EscuchasEmpresa.h"
#include "model/LectorCampos.h"
#include "model/TaIdentidad.h"
#include "platform/db/Timestamp.h"

#include <QDateTime>
#include "platform/cliente/Database.h"

#include <QSet>

#include <algorithm>

// A leg's place in this list is the index that start hands to aplicarPata, so the two stay matched
// as long as both come from the same call. `lista` chooses the test: true asks whether an array
// field contains the uid, false whether a single field equals it.
QList<PataSolicitudes> BandejaSolicitudesPlan::patas(const QString &miUid, bool todas)
{
    if (miUid.isEmpty())
        return {};
    QList<PataSolicitudes> r{{QStringLiteral("mias"), QStringLiteral("solicitanteUid"), false},
                             {QStringLiteral("recibidas"), QStringLiteral("destinatarios"), true},
                             {QStringLiteral("dirigidas"), QStringLiteral("dirigidaUid"), false},
                             {QStringLiteral("observadas"), QStringLiteral("observadores"), true},
                             {QStringLiteral("delegadas"), QStringLiteral("pasadasPor"), true}};
    if (todas)
        r.append({QStringLiteral("todas"), {}, false});
    return r;
}

SolicitudesStore::SolicitudesStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

SolicitudesStore::~SolicitudesStore()
{
    stop();
}

// Brings the store back to empty. m_error and m_todas stay as they were; start sets both itself.
void SolicitudesStore::stop()
{
    // The listeners were given a pointer to this counter, so raising it first makes a delivery
    // already on its way belong to an ended run.
    ++m_generacion;
    for (auto &l : m_patas)
        l.remove();
    m_patas.clear();
    m_porPata.clear();
    m_legsDe.clear();
    // An already empty list raises no revision and no signal, so calling stop repeatedly is silent
    // after the first time.
    if (!m_solicitudes.isEmpty()) {
        m_solicitudes.clear();
        ++m_revision;
        emit cambio();
    }
}

// Restarts from nothing whatever was running before. An invalid company leaves the store empty
// with no listeners, and so does an empty uid, because the plan then has no legs.
void SolicitudesStore::start(const QString &empresaId, const QString &miUid, bool todas)
{
    stop();
    m_todas = todas;
    m_error.clear();
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    const QList<PataSolicitudes> patas = BandejaSolicitudesPlan::patas(miUid, todas);
    // The slots must exist before the first listener is opened, because aplicarPata drops any
    // index beyond them.
    m_porPata.assign(std::size_t(patas.size()), {});
    const auto coleccion = m_db.collection(escuchasEmpresa::ruta(empresaId, "/solicitudes"));
    for (int i = 0; i < patas.size(); ++i) {
        const PataSolicitudes &p = patas[i];
        db::QueryReference q = coleccion;
        if (!p.campo.isEmpty())
            q = q.where(db::FieldPath::field(p.campo.toStdString()), p.lista ? db::Operator::ArrayContains : db::Operator::Equal,
                        db::Value(miUid.toStdString()));
        else
            q = q.orderBy(db::FieldPath::field("ts"), db::Direction::Descending);
        // The cap applies to each leg separately, so the merged list can hold more than 300
        // requests.
        q = q.limit(300);
        // `i` is captured by value: each callback has to keep its own leg number after the loop
        // has moved on.
        m_patas.push_back(escuchasEmpresa::consulta(q, this, &SolicitudesStore::m_generacion,
                                                    [this, i](const std::vector<escuchasEmpresa::Doc> &docs, const QString &e) {
                                                        aplicarPata(i, escuchasEmpresa::mapear<SolicitudEmpresa>(docs), e);
                                                    }));
    }
}

namespace {

// The published order: newest first, those without a time last, equal times by id.
bool antes(const SolicitudEmpresa &a, const SolicitudEmpresa &b)
{
    // quitar and poner search by halves with this order, so it must stay strict and give two
    // different ids a definite order. With a at time 200, b at 100 and c without a time, the list
    // reads a, b, c; were b also at 200, the ids would decide between a and b.
    if (a.ts.has_value() != b.ts.has_value())
        return a.ts.has_value();
    if (a.ts && *a.ts != *b.ts)
        return *a.ts > *b.ts;
    return a.id < b.id;
}

} // namespace

void SolicitudesStore::prepararPatas(int n)
{
    stop();
    m_porPata.assign(std::size_t(std::max(0, n)), {});
}

// Looks the request up by its sort position, which works only while `s` carries the same time as
// the published copy. When another leg has published a newer time, the search lands elsewhere and
// the scan by id takes over.
void SolicitudesStore::quitar(const SolicitudEmpresa &s)
{
    auto it = std::lower_bound(m_solicitudes.begin(), m_solicitudes.end(), s, antes);
    if (it != m_solicitudes.end() && it->id == s.id)
        m_solicitudes.erase(it);
    else
        m_solicitudes.removeIf([&](const SolicitudEmpresa &x) { return x.id == s.id; });   // out of step: by id
}

// Inserts without looking for an existing entry, so the caller must first make sure that the id is
// not in the list, or it would appear twice.
void SolicitudesStore::poner(const SolicitudEmpresa &s)
{
    m_solicitudes.insert(std::lower_bound(m_solicitudes.begin(), m_solicitudes.end(), s, antes), s);
}

// Takes the leg's full current set, not a set of changes: an id absent from `lista` counts as gone
// from this leg. Example: legs 0 and 1 both hold a, so its count is 2. Leg 1 then delivers without
// a: the count drops to 1 and a stays published. When leg 0 also delivers without it, the count
// reaches 0 and a is removed.
void SolicitudesStore::aplicarPata(int pata, QList<SolicitudEmpresa> lista, const QString &error)
{
    if (pata < 0 || std::size_t(pata) >= m_porPata.size())
        return;
    // A delivery without an error leaves the stored text alone, so one leg's success does not wipe
    // out another leg's failure.
    if (!error.isEmpty())
        m_error = error;
    QHash<QString, SolicitudEmpresa> &viejo = m_porPata[std::size_t(pata)];
    QHash<QString, SolicitudEmpresa> nuevo;
    nuevo.reserve(lista.size());
    bool hubo = false;
    for (SolicitudEmpresa &s : lista) {
        // A repeated id within one delivery is skipped, otherwise m_legsDe would count this leg
        // twice and the request could never drop back to zero.
        if (nuevo.contains(s.id))
            continue;
        const auto previo = viejo.constFind(s.id);
        if (previo == viejo.cend()) {
            // New to this leg; the list holds it already when another leg has it.
            const auto publicado = m_legsDe.find(s.id);
            if (publicado == m_legsDe.end()) {
                // The first leg to bring the id publishes it and opens its count at 1.
                m_legsDe.insert(s.id, 1);
                poner(s);
                hubo = true;
            } else {
                ++*publicado;
                // Another leg already published this id, perhaps in an older version. A different
                // copy is taken out and put back rather than overwritten, because its time, and so
                // its place, may have changed.
                auto it = std::find_if(m_solicitudes.begin(), m_solicitudes.end(), [&](const SolicitudEmpresa &x) { return x.id == s.id; });
                if (it != m_solicitudes.end() && !(*it == s)) {
                    quitar(*it);
                    poner(s);
                    hubo = true;
                }
            }
        } else if (!(*previo == s)) {
            // The same document changed: the newest delivery wins in the merged list.
            auto it = std::lower_bound(m_solicitudes.begin(), m_solicitudes.end(), *previo, antes);
            // The quick path needs the published copy to be exactly what this leg delivered last
            // time. If another leg has replaced it since, its position cannot be worked out from
            // *previo and it is removed by id instead.
            if (it != m_solicitudes.end() && it->id == s.id && *it == *previo) {
                quitar(*previo);
                poner(s);
                hubo = true;
            } else {
                m_solicitudes.removeIf([&](const SolicitudEmpresa &x) { return x.id == s.id; });
                poner(s);
                hubo = true;
            }
        }
        // Moving from `s` has to come last, since the branches above still read and copy it.
        nuevo.insert(s.id, std::move(s));
    }
    for (auto it = viejo.cbegin(); it != viejo.cend(); ++it) {
        if (nuevo.contains(it.key()))
            continue;
        auto cuenta = m_legsDe.find(it.key());
        // Only the last leg to let go of an id removes it from the published list.
        if (cuenta != m_legsDe.end() && --*cuenta <= 0) {
            m_legsDe.erase(cuenta);
            quitar(*it);
            hubo = true;
        }
    }
    // `viejo` is a reference into m_porPata, so this stores the new baseline for the leg's next
    // delivery. It has to follow the loop above, which still reads the old one, and precede the
    // signal, so that slots find everything up to date.
    viejo = std::move(nuevo);
    if (!hubo)
        return;
    ++m_revision;
    emit cambio();
}

namespace {

// An answer that is already resolved with InvalidArgument, so callers handle input refused here
// just as they handle a failed write.
db::Async<db::Status> sinHacer()
{
    auto [a, r] = db::Async<db::Status>::make();
    r.resolve(db::Status(db::Error(db::Code::InvalidArgument)));
    return a;
}

// The entry's time comes from this device's clock, unlike the document's own time fields, which
// use serverTimestamp. A note made only of spaces is left out.
db::Value entradaHistorial(const QString &estado, const QString &uid, const QString &nombre, const QString &nota)
{
    db::MapEntries e{{"estado", estado.toStdString()},
                     {"porUid", uid.toStdString()},
                     {"porNombre", TaIdentidad::miNombreParaGuardar(nombre).toStdString()},
                     {"ts", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}};
    if (const QString n = nota.trimmed(); !n.isEmpty())
        e.emplace_back("nota", n.toStdString());
    return db::Value(std::move(e));
}

// Collects each uid once, in order of first appearance. Requester u1, recipients u2 and u3,
// addressed u2 and observers u1 and u4 give u1, u2, u3, u4.
QStringList participantesDe(const SolicitudEmpresa &s)
{
    QStringList r;
    for (const QStringList &l : {QStringList{s.solicitanteUid}, s.destinatarios, QStringList{s.dirigidaUid}, s.observadores})
        for (const QString &u : l)
            if (!u.isEmpty() && !r.contains(u))
                r.append(u);
    return r;
}

} // namespace

// Only the company, the title and the requester's uid are required. Without recipients the
// approver and addressee uids are written as empty strings, while the recipients and observers
// fields are left out altogether.
db::Async<db::Status> SolicitudesStore::crear(const QString &empresaId, const Nueva &n, const QString &miUid,
                                              const QString &miNombre)
{
    const QString titulo = n.titulo.trimmed();
    if (!escuchasEmpresa::idValido(empresaId) || titulo.isEmpty() || miUid.isEmpty())
        return sinHacer();
    // The reference exists before anything is written, which lets the activity entry in the same
    // batch point to the new request.
    const db::DocumentReference doc = m_db.collection(escuchasEmpresa::ruta(empresaId, "/solicitudes")).document();
    const QString primero = n.destinatarios.isEmpty() ? QString() : n.destinatarios.front();
    db::FieldInputs f{{db::FieldPath::field("tipo"), n.tipo.toStdString()},
                      {db::FieldPath::field("titulo"), titulo.toStdString()},
                      {db::FieldPath::field("descripcion"), n.descripcion.trimmed().toStdString()},
                      {db::FieldPath::field("prioridad"), n.prioridad.toStdString()},
                      {db::FieldPath::field("solicitante"), TaIdentidad::miNombreParaGuardar(miNombre).toStdString()},
                      {db::FieldPath::field("solicitanteUid"), miUid.toStdString()},
                      {db::FieldPath::field("estado"), std::string("Nueva")},
                      {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()},
                      {db::FieldPath::field("historial"), db::Value::array({entradaHistorial("Nueva", miUid, miNombre, {})})},
                      {db::FieldPath::field("aprobadorUid"), primero.toStdString()},
                      {db::FieldPath::field("aprobador"), n.nombrePrimero.trimmed().toStdString()},
                      {db::FieldPath::field("dirigidaUid"), primero.toStdString()}};
    if (!n.destinatarios.isEmpty())
        f.push_back({db::FieldPath::field("destinatarios"), LectorCampos::valorListaTextos(n.destinatarios)});
    if (!n.observadores.isEmpty())
        f.push_back({db::FieldPath::field("observadores"), LectorCampos::valorListaTextos(n.observadores)});
    // A partial record, filled with just the four fields that participantesDe reads.
    SolicitudEmpresa s;
    s.solicitanteUid = miUid;
    s.destinatarios = n.destinatarios;
    s.dirigidaUid = primero;
    s.observadores = n.observadores;
    db::WriteBatch lote = m_db.batch();
    lote.set(doc, f);
    anotarActividadEmp(lote, doc,
                       {QStringLiteral("creado"), miUid, miNombre, QStringLiteral("solicitud"), titulo, {}, {}, {},
                        participantesDe(s), empresaId});
    return lote.commit();
}

// `motivo` becomes a field of the request, whereas `nota` goes into the history entry and the
// activity. Whoever makes the change is recorded as the approver, whichever state is set.
db::Async<db::Status> SolicitudesStore::cambiarEstado(const QString &empresaId, const SolicitudEmpresa &s,
                                                      const QString &estado, const QString &motivo, const QString &nota,
                                                      const QString &miUid, const QString &miNombre)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(s.id) || estado.isEmpty())
        return sinHacer();
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/solicitudes/") + s.id.toStdString());
    db::FieldInputs f{{db::FieldPath::field("estado"), estado.toStdString()},
                      {db::FieldPath::field("aprobadorUid"), miUid.toStdString()},
                      {db::FieldPath::field("aprobador"), TaIdentidad::miNombreParaGuardar(miNombre).toStdString()},
                      {db::FieldPath::field("actualizadaTs"), db::FieldValue::serverTimestamp()},
                      {db::FieldPath::field("historial"), db::FieldValue::arrayUnion({entradaHistorial(estado, miUid, miNombre, nota)})}};
    if (const QString m = motivo.trimmed(); !m.isEmpty())
        f.push_back({db::FieldPath::field("motivo"), m.toStdString()});
    // The state names are compared exactly, capitals included. "Aprobada" stamps resueltaTs and
    // logs "completado"; "Rechazada" also stamps it but logs "rechazado"; any other state has no
    // stamp and logs "comenzado".
    const bool resuelta = estado == QLatin1String("Realizada") || estado == QLatin1String("Rechazada") ||
                          estado == QLatin1String("Aprobada");
    if (resuelta)
        f.push_back({db::FieldPath::field("resueltaTs"), db::FieldValue::serverTimestamp()});
    const QString tipo = estado == QLatin1String("Rechazada") ? QStringLiteral("rechazado")
                         : resuelta                           ? QStringLiteral("completado")
                                                              : QStringLiteral("comenzado");
    db::WriteBatch lote = m_db.batch();
    lote.update(doc, f);
    anotarActividadEmp(lote, doc, {tipo, miUid, miNombre, QStringLiteral("solicitud"), s.titulo, nota, {}, {},
                                   participantesDe(s), empresaId});
    return lote.commit();
}

// Leaves the approver fields and resueltaTs as they are and stamps completadaTs instead, so who
// decided and when remains readable after the closing.
db::Async<db::Status> SolicitudesStore::confirmarCierre(const QString &empresaId, const SolicitudEmpresa &s,
                                                        const QString &miUid, const QString &miNombre)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(s.id))
        return sinHacer();
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/solicitudes/") + s.id.toStdString());
    db::WriteBatch lote = m_db.batch();
    lote.update(doc, {{db::FieldPath::field("estado"), std::string("Completada")},
                      {db::FieldPath::field("completadaTs"), db::FieldValue::serverTimestamp()},
                      {db::FieldPath::field("historial"),
                       db::FieldValue::arrayUnion({entradaHistorial("Completada", miUid, miNombre, QStringLiteral("Confirmada por el solicitante"))})}});
    anotarActividadEmp(lote, doc, {QStringLiteral("completado"), miUid, miNombre, QStringLiteral("solicitud"), s.titulo,
                                   {}, {}, {}, participantesDe(s), empresaId});
    return lote.commit();
}

// Writes straight to the document, with no history or activity entry. arrayUnion adds to the
// stored list, so observers already there are kept and not repeated.
db::Async<db::Status> SolicitudesStore::agregarObservadores(const QString &empresaId, const SolicitudEmpresa &s,
                                                            const QStringList &uids)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(s.id) || uids.isEmpty())
        return sinHacer();
    db::Array a;
    for (const QString &u : uids)
        if (!u.isEmpty())
            a.push_back(db::Value(u.toStdString()));
    return m_db.document(escuchasEmpresa::ruta(empresaId, "/solicitudes/") + s.id.toStdString())
        .update({{db::FieldPath::field("observadores"), db::FieldValue::arrayUnion(std::move(a))}});
}

// Deletes the document itself instead of setting a state, so its history goes with it.
db::Async<db::Status> SolicitudesStore::cancelar(const QString &empresaId, const SolicitudEmpresa &s)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(s.id))
        return sinHacer();
    return m_db.document(escuchasEmpresa::ruta(empresaId, "/solicitudes/") + s.id.toStdString()).deleteDocument();
}
