/*
 * Finds reminders and tasks whose due time has passed and writes one mark per person to tell. Each
 * kind keeps its own window state: a pass reads the documents due between the end of the last
 * window and now, picks whom each concerns, and commits the marks in a transaction. The window
 * moves on only when those commits went through, so a failed one is met again by the next pass,
 * and marks already there are skipped. A pass ends by looking up the next due time, which it
 * returns as the moment to wake.
 */
#include "service/derivaciones/AvisosAlVencer.h"

#include "platform/base/Registro.h"
#include "service/derivaciones/Avisos.h"
#include "service/depositos/CamposDocumento.h"
#include "service/Servicio.h"

namespace service {

namespace {

constexpr int kPorPagina = 200;
constexpr qint64 kEntrePasadasMs = 30'000;
// Bounds one pass to 20 pages of 200, so 4000 documents read.
constexpr int kPaginasPorPasada = 20;

QDateTime fechaDe(const db::Timestamp &t)
{
    return QDateTime::fromMSecsSinceEpoch(t.toMillis(), Qt::UTC);
}

// Unlike avisos::marcaDe, which gives an inbox's bound, this turns a date into the timestamp the
// queries compare with, to the millisecond.
db::Value marcaDe(const QDateTime &f)
{
    return db::Value(db::Timestamp::fromMillis(f.toMSecsSinceEpoch()));
}

// Whom a due document concerns, when it is one of its kind and still open. One made already due
// (a reminder for "now" or before, a task entered late) tells nothing: its author knows. One due
// any time after its making, a few seconds ahead too, is told at that time.
std::vector<std::string> paraQuien(const char *tipo, const db::Document &d, const db::Timestamp &vence)
{
    const db::Path &p = d.path();
    const db::Value *f = &d.fields();
    if (vence.toMillis() <= d.createTime().toMillis())
        return {};
    // Compared as text: two const char pointers would compare by address. The path is checked too,
    // since a collection group query matches the collection id at any depth.
    if (std::string_view(tipo) == "recordatorios") {
        if (p.segmentCount() != 6 || p.segment(0) != "empresas" || p.segment(2) != "usuarios" || verdadero(f, "hecho"))
            return {};
        return {std::string(p.segment(3))};
    }
    if (p.segmentCount() != 4 || p.segment(0) != "empresas" || verdadero(f, "hecha") || texto(f, "estado") == "Completada" ||
        texto(f, "estado") == "Cancelada")
        return {};
    return avisos::uidsDe(f, {"responsables", "corresponsables", "responsableUid", "asignadoUid"});
}

} // namespace

AvisosAlVencer::AvisosAlVencer(Servicio &servicio)
    : m_servicio(servicio),
      m_pasadaRecordatorios(servicio, "recordatorios", [this](const QDateTime &ahora) { return recordatoriosVencidos(ahora); }),
      m_pasadaTareas(servicio, "tareas", [this](const QDateTime &ahora) { return tareasVencidas(ahora); })
{
}

AvisosAlVencer::~AvisosAlVencer()
{
    detener();
}

void AvisosAlVencer::arrancar()
{
    m_pasadaRecordatorios.arrancar();
    m_pasadaTareas.arrancar();
}

void AvisosAlVencer::detener()
{
    m_pasadaRecordatorios.detener();
    m_pasadaTareas.detener();
}

// Works on m_recordatorios without a lock, so two passes of the same kind must not overlap.
std::optional<QDateTime> AvisosAlVencer::recordatoriosVencidos(const QDateTime &ahora)
{
    return pasada(m_recordatorios, ahora);
}

std::optional<QDateTime> AvisosAlVencer::tareasVencidas(const QDateTime &ahora)
{
    return pasada(m_tareas, ahora);
}

std::optional<QDateTime> AvisosAlVencer::pasada(Clase &k, const QDateTime &ahora)
{
    const Identidad servidor = Identidad::delServidor();
    const db::FieldPath campo = db::FieldPath::field(k.campo);
    // Woken by a change soon after the last look, and nothing known due yet: wait a little.
    if (k.desde.isValid() && k.desde.msecsTo(ahora) < kEntrePasadasMs && (!k.proxima.isValid() || ahora < k.proxima)) {
        // With the last window ending at 12:00:00 and now 12:00:10, a next due time of 12:00:20 is
        // returned as it is, while one of 12:05 or none gives 12:00:30.
        const QDateTime otra = k.desde.addMSecs(kEntrePasadasMs);
        return k.proxima.isValid() && k.proxima < otra ? k.proxima : otra;
    }
    if (!k.desde.isValid())
        k.desde = ahora.addDays(-1);
    QDateTime desde = k.desde;
    bool incluido = false;   // a later page starts at the last time seen, which the marks make harmless
    bool completa = true;
    for (int pagina = 0; pagina < kPaginasPorPasada; ++pagina) {
        auto r = m_servicio.consultarAhora(servidor, db::Query::collectionGroup(k.grupo)
                                                         .where(campo, incluido ? db::Operator::GreaterOrEqual
                                                                                : db::Operator::Greater,
                                                                marcaDe(desde))
                                                         .where(campo, db::Operator::LessOrEqual, marcaDe(ahora))
                                                         .orderBy(campo)
                                                         .limit(kPorPagina));
        if (!r.ok()) {
            qCWarning(lcService) << "avisos: no se pudo leer lo vencido:" << r.error().message().c_str();
            // k.desde has not moved, so the retry reads the same range; marks written by earlier
            // pages are found and skipped.
            return ahora.addSecs(30);
        }
        QDateTime ultima = desde;
        for (const db::Document &d : *r) {
            const db::Value *v = d.get(k.campo);
            if (!v || !v->isTimestamp())
                continue;
            ultima = fechaDe(v->timestampValue());
            const std::vector<std::string> para = paraQuien(k.tipo, d, v->timestampValue());
            if (!para.empty() && !marcar(k, d, para, v->timestampValue().toMillis()))
                completa = false;   // the next pass looks again
        }
        // A short page is the last one. A page that ends at the time it started from would only be
        // asked for again.
        if (int(r->size()) < kPorPagina || ultima == desde)
            break;
        desde = ultima;
        // If a full page ends at 10:05, the next starts at 10:05 included, so documents sharing
        // that time across the cut are not lost.
        incluido = true;
    }
    if (completa)
        k.desde = ahora;
    auto r = m_servicio.consultarAhora(servidor, db::Query::collectionGroup(k.grupo)
                                                     .where(campo, db::Operator::Greater, marcaDe(ahora))
                                                     .orderBy(campo)
                                                     .limit(1));
    // Cleared before the result is checked: a stale time already past would defeat the wait at the
    // top of the next pass.
    k.proxima = {};
    if (!r.ok() || r->empty())
        return std::nullopt;
    const db::Value *v = r->front().get(k.campo);
    if (!v || !v->isTimestamp())
        return std::nullopt;
    k.proxima = fechaDe(v->timestampValue());
    return k.proxima;
}

// Tells each person at most once per document and due time: the mark's id is built from them, so
// task t7 due at millisecond 5000 gives tareas-t7-5000, and a moved time gives a new id.
bool AvisosAlVencer::marcar(const Clase &k, const db::Document &d, const std::vector<std::string> &para,
                            std::int64_t venceMs)
{
    const Identidad servidor = Identidad::delServidor();
    const std::string clave = std::string(d.path().segment(d.path().segmentCount() - 2)) + "-" +
                              std::string(d.path().lastSegment()) + "-" + std::to_string(venceMs);
    db::Transaction tx;
    for (const std::string &uid : para) {
        auto ruta = db::Path::fromSegments({"avisos", uid, "vencidos", clave});
        // An id that makes no valid path is passed over, not counted as a failure, or it would
        // hold the window back for good.
        if (!ruta.ok())
            continue;
        auto ya = m_servicio.leerAhora(servidor, *ruta);
        if (!ya.ok())
            return false;
        if (*ya)
            continue;   // told already
        // Records that the mark was absent when read, so the commit depends on nobody having
        // created it since.
        tx.reads.push_back(db::ReadVersion{*ruta, std::nullopt});
        tx.writes.mutations.push_back(db::Mutation::set(
            *ruta, db::Value::map({{"tipo", db::Value(std::string(k.tipo))},
                                   {"ruta", db::Value(d.path().toString())},
                                   {"vence", db::Value(db::Timestamp::fromMillis(venceMs))}})));
    }
    // Everyone was told already or had no valid path: this counts as done and lets the window
    // advance.
    if (tx.writes.mutations.empty())
        return true;
    auto r = m_servicio.confirmarAhora(servidor, std::move(tx));
    if (!r.ok()) {
        // An abort means the data changed between read and commit, an ordinary race: it is not
        // logged, and the next pass reads the marks afresh.
        if (r.error().code() != db::Code::Aborted)
            qCWarning(lcService, "avisos: no se marcó %s: %s", d.path().toString().c_str(), r.error().message().c_str());
        return false;
    }
    return true;
}

} // namespace service
