/*
 * Counts the open channels per user and remembers, per company, the online stamp those channels
 * last committed. When a count drops to zero, a task is queued that takes the user's stamps,
 * rereads each member document and writes offline those that still match. The maps are shared
 * between the network and store threads under one mutex, which is not held while documents are
 * read or written. The queued task uses this object through a plain pointer, so the object must
 * outlive it.
 */
#include "service/red/PresenciaCanales.h"

#include "service/motor/Motor.h"
#include "platform/base/Registro.h"

namespace service {

namespace {

// Attempts at the goodbye when a document changed between its reading and its write (another
// instance of a shared store wrote it): each one reads again.
constexpr int kIntentos = 3;

// The company of `ruta` when it is `uid`'s member document.
std::optional<std::string> empresaDeFicha(const db::Path &ruta, const std::string &uid)
{
    if (ruta.segmentCount() != 4 || ruta.segment(0) != "empresas" || ruta.segment(2) != "usuarios" ||
        ruta.segment(3) != uid)
        return std::nullopt;
    return std::string(ruta.segment(1));
}

// A missing or non-boolean field counts as offline.
bool enLinea(const db::Document &d)
{
    const db::Value *v = d.get(std::string_view("online"));
    return v && v->isBoolean() && v->boolValue();
}

std::optional<db::Timestamp> ultVez(const db::Document &d)
{
    const db::Value *v = d.get(std::string_view("ultVez"));
    if (!v || !v->isTimestamp())
        return std::nullopt;
    return v->timestampValue();
}

} // namespace

void PresenciaCanales::fijarMotor(std::weak_ptr<Motor> motor)
{
    std::lock_guard l(m_m);
    m_motor = std::move(motor);
}

void PresenciaCanales::abrir(const std::string &uid)
{
    if (uid.empty())
        return;
    std::lock_guard l(m_m);
    ++m_canales[uid];
}

void PresenciaCanales::cerrar(const std::string &uid)
{
    if (uid.empty())
        return;
    std::lock_guard l(m_m);
    const auto it = m_canales.find(uid);
    // The decrement happens inside the test: from 2 to 1 returns here, from 1 to 0 goes on to the
    // goodbye. An unknown uid returns before any decrement, so a count never goes negative.
    if (it == m_canales.end() || --it->second > 0)
        return;
    m_canales.erase(it);
    // Queued now, while still on the network thread: behind the commits the channel sent, ahead
    // of anything a new channel of his sends.
    if (std::shared_ptr<Motor> m = m_motor.lock())
        m->encolar([this, m = m.get(), uid] { despedir(*m, uid); });
}

void PresenciaCanales::anotar(const std::string &uid, const Confirmacion &c)
{
    if (uid.empty())
        return;
    std::lock_guard l(m_m);
    for (const db::DocumentUpdate &u : c.documentos) {
        const std::optional<std::string> e = empresaDeFicha(u.path, uid);
        if (!e)
            continue;
        auto &suyos = m_sellos[uid];
        // A document online with some other time matches neither branch: the old stamp stays, and
        // despedir skips it because the times differ.
        if (u.document && enLinea(*u.document) && ultVez(*u.document) == c.hora) {
            // At the limit a company already remembered still gets its new time; only a new one is
            // dropped.
            if (suyos.size() < kEmpresasPorUsuario || suyos.count(*e))
                suyos[*e] = c.hora;
        } else if (!u.document || !enLinea(*u.document)) {
            suyos.erase(*e);
        }
        // The lookup above may have just created an empty entry. After this erase the reference is
        // dead, so each document looks it up again.
        if (suyos.empty())
            m_sellos.erase(uid);
    }
}

int PresenciaCanales::canales(const std::string &uid) const
{
    std::lock_guard l(m_m);
    const auto it = m_canales.find(uid);
    return it == m_canales.end() ? 0 : it->second;
}

size_t PresenciaCanales::sellos(const std::string &uid) const
{
    std::lock_guard l(m_m);
    const auto it = m_sellos.find(uid);
    return it == m_sellos.end() ? 0 : it->second.size();
}

void PresenciaCanales::despedir(Motor &m, const std::string &uid)
{
    std::unordered_map<std::string, db::Timestamp> sellos;
    {
        std::lock_guard l(m_m);
        const auto it = m_sellos.find(uid);
        if (it == m_sellos.end())
            return;
        // Taken out under the lock, so the stamps are gone whether or not the write succeeds.
        sellos = std::move(it->second);
        m_sellos.erase(it);
    }
    const Identidad servidor = Identidad::delServidor();
    for (int intento = 0; intento < kIntentos; ++intento) {
        // Rebuilt on each attempt: if one of two documents got a newer time meanwhile, the next
        // pass drops it and writes the other alone.
        db::Batch lote;
        for (const auto &[e, hora] : sellos) {
            db::Result<db::Path> ruta = db::Path::parse("empresas/" + e + "/usuarios/" + uid);
            if (!ruta.ok())
                continue;
            db::Result<std::optional<db::Document>> leida = m.leer(servidor, *ruta);
            // Gone, offline already, or a newer presence of his (another channel, another
            // instance): nothing of this channel's to take back.
            if (!leida.ok() || !*leida || !enLinea(**leida) || ultVez(**leida) != hora)
                continue;
            db::Result<db::Mutation> fuera =
                db::Mutation::update(*ruta, {{db::FieldPath::field("online"), db::Value(false)},
                                             {db::FieldPath::field("ultVez"), db::FieldValue::serverTimestamp()}});
            if (!fuera.ok())
                continue;
            lote.mutations.push_back(
                fuera->withPrecondition({db::Precondition::Kind::UpdateTime, (*leida)->updateTime()}));
        }
        if (lote.mutations.empty())
            return;
        db::Result<Confirmacion> r = m.confirmar(servidor, db::Transaction{{}, std::move(lote)}, false);
        if (r.ok())
            return;
        // Only a failed precondition is worth rereading for; after the third the loop ends without
        // a log line.
        if (r.error().code() != db::Code::FailedPrecondition) {
            qCWarning(lcService) << "No se pudo dejar fuera de línea a quien cerró su último canal:"
                                 << r.error().message().c_str();
            return;
        }
    }
}

} // namespace service
