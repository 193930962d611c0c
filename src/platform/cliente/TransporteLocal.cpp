/*
 * Carries the client's requests and listens to a service in the same process and brings the
 * answers back to this object's thread. Each request leaves a failure callback in m_esperando and
 * goes to the session; its answer comes through the mailbox to volver, which delivers it only if
 * the request still waits. Attaching another service raises m_conexion, which makes answers and
 * notices of the earlier connection stale. Receiver notices go through the event loop, so none
 * runs inside the call that caused it.
 */
#include "platform/cliente/TransporteLocal.h"

#include <QPointer>
#include <QTimer>

namespace db {

// Holding the lock while posting keeps `destino` alive until the event is queued, because the
// destructor needs the same lock to clear it.
void TransporteLocal::Buzon::enviar(std::function<void()> f)
{
    std::lock_guard<std::mutex> l(m);
    if (destino)
        QMetaObject::invokeMethod(destino, std::move(f), Qt::QueuedConnection);
}

TransporteLocal::TransporteLocal(ServicioEnProceso *servicio, QObject *parent) : QObject(parent), m_servicio(servicio)
{
    m_buzon->destino = this;
}

// The mailbox is closed first, so callbacks that arrive while the listens are ending get dropped.
// The lock is released before the listens go: a service callback waiting for it in enviar can then
// finish, even if ending a listen waits for that callback.
TransporteLocal::~TransporteLocal()
{
    {
        std::lock_guard<std::mutex> l(m_buzon->m);
        m_buzon->destino = nullptr;
    }
    m_escuchas.clear();
}

// Replaces the session with one for the current token. Without a service it returns true and
// leaves no session; conectado() is still false then, because it also checks m_servicio.
bool TransporteLocal::verificar()
{
    bool rechazado = false;
    m_sesion = m_servicio ? m_servicio->sesion(m_token, &rechazado) : nullptr;
    m_rechazado = rechazado;
    return !rechazado;
}

void TransporteLocal::iniciar(Receptor *receptor)
{
    m_receptor = receptor;
    if (!m_servicio)
        return;
    const bool tomado = verificar();
    // If conectarA runs before this timer fires, m_conexion no longer matches and the notice is
    // left to conectarA's own timer.
    QTimer::singleShot(0, this, [this, tomado, c = m_conexion] {
        if (!m_servicio || c != m_conexion || !m_receptor)
            return;
        if (tomado)
            m_receptor->alConectar();
        else
            m_receptor->alRechazarToken();
    });
}

// The old state is read and the old listens end before the new service is put in place. Requests
// still waiting are moved out here and failed later from the timer, so their callbacks never run
// inside this call.
void TransporteLocal::conectarA(ServicioEnProceso *servicio)
{
    const bool estaba = conectado();
    m_escuchas.clear();
    ++m_conexion;
    m_servicio = servicio;
    const bool tomado = verificar();
    auto esperando = std::move(m_esperando);
    m_esperando.clear();
    QTimer::singleShot(0, this, [this, esperando = std::move(esperando), estaba, tomado, c = m_conexion] {
        // These failures come before the connection check on purpose: if conectarA is called twice
        // in a row, going from connection 1 to 2 to 3, the first timer stops at the check below
        // but has already answered its own requests.
        for (const auto &[id, caida] : esperando)
            caida();
        if (!m_receptor || c != m_conexion)
            return;
        if (estaba)
            m_receptor->alDesconectar();
        if (m_servicio && tomado)
            m_receptor->alConectar();
        else if (m_servicio)
            m_receptor->alRechazarToken();
    });
}

// The token is kept even with no service attached; conectarA checks it when one arrives.
void TransporteLocal::fijarToken(std::string token)
{
    m_token = std::move(token);
    if (!m_servicio)
        return;
    const bool estaba = conectado();
    const bool tomado = verificar();
    if (tomado == estaba)
        return;
    // Requests already made keep the identity they were made with; listens are opened again
    // by the client once a token is taken.
    m_escuchas.clear();
    QTimer::singleShot(0, this, [this, tomado, c = m_conexion] {
        // A notice is dropped if the state it announces no longer holds when the timer fires, for
        // instance after another token or service came in.
        if (!m_receptor || c != m_conexion || conectado() != tomado)
            return;
        if (tomado) {
            m_receptor->alConectar();
        } else {
            m_receptor->alDesconectar();
            m_receptor->alRechazarToken();
        }
    });
}

// Ids keep counting across connections, so a late answer can't match a newer request.
std::uint64_t TransporteLocal::anotar(std::function<void()> caida)
{
    const std::uint64_t id = m_siguiente++;
    m_esperando.emplace(id, std::move(caida));
    return id;
}

void TransporteLocal::volver(std::uint64_t conexion, std::uint64_t id, std::function<void()> f)
{
    // Runs on this object's thread (posted through the mailbox).
    if (conexion != m_conexion || !m_esperando.erase(id))
        return;
    f();
}

namespace {
// Answers through the event loop even though the failure is known at once, so `fin` never runs
// before the request call has returned.
template <class T>
void noDisponible(QObject *ctx, const std::function<void(Result<T>)> &fin)
{
    QTimer::singleShot(0, ctx, [fin] { fin(Error(Code::Unavailable)); });
}
} // namespace

// The pattern of all four requests. The service's callback holds its own share of the mailbox,
// since it may run after this object is gone; `this` is used only in the function posted to this
// object's thread.
void TransporteLocal::leer(const Path &documento, std::function<void(Result<std::optional<Document>>)> fin)
{
    if (!conectado())
        return noDisponible<std::optional<Document>>(this, fin);
    const auto id = anotar([fin] { fin(Error(Code::Unavailable)); });
    auto buzon = m_buzon;
    const auto c = m_conexion;
    m_sesion->leer(documento, [this, buzon, c, id, fin](Result<std::optional<Document>> r) {
        buzon->enviar([this, c, id, fin, r = std::move(r)] { volver(c, id, [&] { fin(r); }); });
    });
}

void TransporteLocal::consultar(const Query &consulta, std::function<void(Result<std::vector<Document>>)> fin)
{
    if (!conectado())
        return noDisponible<std::vector<Document>>(this, fin);
    const auto id = anotar([fin] { fin(Error(Code::Unavailable)); });
    auto buzon = m_buzon;
    const auto c = m_conexion;
    m_sesion->consultar(consulta, [this, buzon, c, id, fin](Result<std::vector<Document>> r) {
        buzon->enviar([this, c, id, fin, r = std::move(r)] { volver(c, id, [&] { fin(r); }); });
    });
}

void TransporteLocal::contar(const Query &consulta, std::function<void(Result<std::int64_t>)> fin)
{
    if (!conectado())
        return noDisponible<std::int64_t>(this, fin);
    const auto id = anotar([fin] { fin(Error(Code::Unavailable)); });
    auto buzon = m_buzon;
    const auto c = m_conexion;
    m_sesion->contar(consulta, [this, buzon, c, id, fin](Result<std::int64_t> r) {
        buzon->enviar([this, c, id, fin, r = std::move(r)] { volver(c, id, [&] { fin(r); }); });
    });
}

// Unavailable doesn't prove the batch was not applied, since conectarA also fails requests the
// service already has. Sending it again with the same idEscritura covers that case.
void TransporteLocal::confirmar(const Transaction &tx, std::function<void(Result<std::vector<DocumentUpdate>>)> fin,
                                const std::string &idEscritura)
{
    if (!conectado())
        return noDisponible<std::vector<DocumentUpdate>>(this, fin);
    const auto id = anotar([fin] { fin(Error(Code::Unavailable)); });
    auto buzon = m_buzon;
    const auto c = m_conexion;
    m_sesion->confirmar(tx, [this, buzon, c, id, fin](Result<std::vector<DocumentUpdate>> docs) {
        buzon->enviar([this, c, id, fin, docs = std::move(docs)] { volver(c, id, [&] { fin(docs); }); });
    }, idEscritura);
}

void TransporteLocal::escuchar(int objetivo, const Objetivo &que, const Reanudacion &reanudacion)
{
    // Nothing is kept for later when disconnected; the client opens its listens again after
    // alConectar.
    if (!conectado())
        return;
    auto buzon = m_buzon;
    const auto c = m_conexion;
    // The first change may arrive from a service thread before this assignment is done, but it is
    // queued for this thread and so finds the entry in m_escuchas.
    m_escuchas[objetivo] = m_sesion->escuchar(
        objetivo, que, reanudacion, [this, buzon, c, objetivo](Result<CambiosObjetivo> r) {
            if (!r.ok()) {
                Error err = r.error();
                buzon->enviar([this, c, objetivo, err] {
                    // The entry goes before the receiver is told, so the receiver can listen again
                    // under the same id from inside the call.
                    if (c == m_conexion && m_escuchas.erase(objetivo) && m_receptor)
                        m_receptor->alFallarObjetivo(objetivo, err);
                });
                return;
            }
            buzon->enviar([this, c, objetivo, cambios = std::move(r).value()]() mutable {
                if (c == m_conexion && m_escuchas.count(objetivo) && m_receptor)
                    m_receptor->alCambiar(objetivo, std::move(cambios));
            });
        });
}

void TransporteLocal::dejarDeEscuchar(int objetivo)
{
    // Destroying the handle ends the listen; changes already queued are dropped when they find no
    // entry for the id. An unknown id does nothing.
    m_escuchas.erase(objetivo);
}

} // namespace db
