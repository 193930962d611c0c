#pragma once
// Hands work from the store thread to a QObject on another thread, safely even while that
// object is being destroyed: the owner closes the mailbox in its destructor, after which
// nothing more is posted or run (what was already posted dies with the object's event queue).
//
// Work runs on the object's thread in the order it was handed over. It is kept in a list
// and one queued call empties the list, however long it grew: a commit that reaches many
// listens of one channel costs that thread one wake-up, not one per listen, and a thread
// that fell behind catches up in batches. `trasLote` (optional) runs on that thread after
// each batch, while the mailbox is open. Create it with std::make_shared.
//
// The mailboxes of many objects of one thread may share a round (RondaBuzones): one queued call
// then empties every one of them that has work, so a commit that reaches 200 channels posts one
// call to the network thread, not 200. And a listen's change travels as its three fields
// (enviarCambio, handed to `alCambio`), not as a closure: nothing is allocated on the store thread
// to be freed on the other one (a closure of a listen's change is larger than what
// std::function keeps in place, and 200 of them a commit, freed on the network thread, went
// back to the store thread's heap under its lock).
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace service {

class Buzon;

// The mailboxes of the objects of one thread that share one queued call. `destino` is an object
// of that thread that outlives them (the endpoint, for its channels); it calls cerrar() in its
// destructor. Create it with std::make_shared.
class RondaBuzones : public std::enable_shared_from_this<RondaBuzones> {
public:
    explicit RondaBuzones(QObject *destino) : m_destino(destino) {}

    void cerrar()
    {
        std::lock_guard l(m_mutex);
        m_destino = nullptr;
        m_listos.clear();
    }

private:
    friend class Buzon;
    void anotar(std::shared_ptr<Buzon> buzon)
    {
        std::lock_guard l(m_mutex);
        if (!m_destino)
            return;
        m_listos.push_back(std::move(buzon));
        if (m_listos.size() == 1)   // otherwise a call to empty them is already queued
            QMetaObject::invokeMethod(m_destino, [yo = shared_from_this()] { yo->vaciar(); }, Qt::QueuedConnection);
    }
    inline void vaciar();

    std::mutex m_mutex;
    QObject *m_destino;
    std::vector<std::shared_ptr<Buzon>> m_listos;
    std::vector<std::shared_ptr<Buzon>> m_libre;   // only on the destination's thread
};

class Buzon : public std::enable_shared_from_this<Buzon> {
public:
    // A listen's change as a channel sends it: its target, its version and the shared text of
    // its change list.
    using AlCambio = std::function<void(std::int64_t objetivo, std::uint64_t version,
                                        std::shared_ptr<const std::string> texto)>;

    explicit Buzon(QObject *destino, std::function<void()> trasLote = {}, std::shared_ptr<RondaBuzones> ronda = {},
                   AlCambio alCambio = {})
        : m_destino(destino), m_trasLote(std::move(trasLote)), m_ronda(std::move(ronda)), m_alCambio(std::move(alCambio))
    {
    }

    template <class F>
    void enviar(F &&f)
    {
        poner(Pieza{std::function<void()>(std::forward<F>(f)), 0, 0, {}});
    }
    // Only for a mailbox made with `alCambio`.
    void enviarCambio(std::int64_t objetivo, std::uint64_t version, std::shared_ptr<const std::string> texto)
    {
        poner(Pieza{{}, objetivo, version, std::move(texto)});
    }
    void cerrar()
    {
        std::lock_guard l(m_mutex);
        m_destino = nullptr;
        m_abierto = false;
        m_pendientes.clear();
    }

private:
    friend class RondaBuzones;
    struct Pieza {
        std::function<void()> f;   // empty: a change, for m_alCambio
        std::int64_t objetivo;
        std::uint64_t version;
        std::shared_ptr<const std::string> texto;
    };

    void poner(Pieza &&p)
    {
        bool avisar = false;
        {
            std::lock_guard l(m_mutex);
            if (!m_destino)
                return;
            m_pendientes.push_back(std::move(p));
            if (m_pendientes.size() == 1) {   // otherwise a call to empty the list is already queued
                if (m_ronda)
                    avisar = true;
                else
                    QMetaObject::invokeMethod(m_destino, [yo = shared_from_this()] { yo->vaciar(); }, Qt::QueuedConnection);
            }
        }
        // Outside the mailbox's lock: the round's call empties mailboxes under theirs.
        if (avisar)
            m_ronda->anotar(shared_from_this());
    }

    void vaciar()
    {
        // The two lists trade places and keep their room: a busy mailbox (a channel's, a commit
        // every few hundred microseconds) allocates no list per batch. A batch of more than
        // kHuecoGuardado calls gives its room back.
        std::vector<Pieza> lote;
        lote.swap(m_libre);
        {
            std::lock_guard l(m_mutex);
            lote.swap(m_pendientes);
        }
        for (Pieza &p : lote) {
            if (!m_abierto.load())
                return;   // closed by an earlier piece of this batch
            if (p.f)
                p.f();
            else
                m_alCambio(p.objetivo, p.version, std::move(p.texto));
        }
        if (m_trasLote && m_abierto.load())
            m_trasLote();
        lote.clear();
        if (lote.capacity() <= kHuecoGuardado)
            m_libre.swap(lote);
    }
    static constexpr size_t kHuecoGuardado = 256;

    std::mutex m_mutex;
    QObject *m_destino;
    std::atomic<bool> m_abierto{true};   // read without the lock on the destination's thread
    std::function<void()> m_trasLote;
    std::shared_ptr<RondaBuzones> m_ronda;
    AlCambio m_alCambio;
    std::vector<Pieza> m_pendientes;
    std::vector<Pieza> m_libre;   // only on the destination's thread
};

void RondaBuzones::vaciar()
{
    // Each mailbox empties its own list under its own lock; one that gets work meanwhile is
    // put back on the round (its list went from empty to one) and this call, or the next, takes it.
    std::vector<std::shared_ptr<Buzon>> listos;
    listos.swap(m_libre);
    {
        std::lock_guard l(m_mutex);
        listos.swap(m_listos);
    }
    for (const std::shared_ptr<Buzon> &b : listos)
        b->vaciar();
    listos.clear();
    if (listos.capacity() <= 1024)
        m_libre.swap(listos);
}

} // namespace service
