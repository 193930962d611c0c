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
// The mailboxes of many objects of one thread may share a round (RondaBuzones): their work then
// goes into one list, in the order it was handed over, and one queued call runs all of it and
// then each mailbox's `trasLote`. A commit that reaches 200 channels posts one call to the network
// thread, not 200, and takes one lock 200 times on the store thread (the round's, which stays in
// its cache), not 200 locks that the network thread takes too. And a listen's change travels as
// its three fields (enviarCambio, handed to `alCambio`), not as a closure: nothing is allocated
// on the store thread to be freed on the other one (a closure of a listen's change is larger than
// what std::function keeps in place, and 200 of them a commit, freed on the network thread, went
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

class RondaBuzones;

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
    inline void cerrar();

private:
    friend class RondaBuzones;
    struct Pieza {
        std::function<void()> f;   // empty: a change, for m_alCambio
        std::int64_t objetivo;
        std::uint64_t version;
        std::shared_ptr<const std::string> texto;
    };

    inline void poner(Pieza &&p);
    void correr(Pieza &p)
    {
        if (p.f)
            p.f();
        else
            m_alCambio(p.objetivo, p.version, std::move(p.texto));
    }

    void vaciar()
    {
        // The two lists trade places and keep their room: a busy mailbox (a commit every few
        // hundred microseconds) allocates no list per batch. A batch of more than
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
            correr(p);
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
    bool m_enRonda = false;               // under the round's lock: it has work in the round's list
    std::vector<Pieza> m_pendientes;
    std::vector<Pieza> m_libre;   // only on the destination's thread
};

// The mailboxes of the objects of one thread that share one list and one queued call (see
// above). `destino` is an object of that thread that outlives them (the endpoint, for its
// channels); it calls cerrar() in its destructor. Create it with std::make_shared.
class RondaBuzones : public std::enable_shared_from_this<RondaBuzones> {
public:
    explicit RondaBuzones(QObject *destino) : m_destino(destino) {}

    void cerrar()
    {
        std::lock_guard l(m_mutex);
        m_destino = nullptr;
        m_piezas.clear();
        m_listos.clear();
    }

private:
    friend class Buzon;
    struct Entrada {
        Buzon *buzon;   // kept alive by m_listos
        Buzon::Pieza pieza;
    };

    void poner(Buzon &b, Buzon::Pieza &&p)
    {
        std::lock_guard l(m_mutex);
        if (!m_destino || !b.m_abierto.load())
            return;
        if (!b.m_enRonda) {
            b.m_enRonda = true;
            m_listos.push_back(b.shared_from_this());
        }
        m_piezas.push_back({&b, std::move(p)});
        if (m_piezas.size() == 1)   // otherwise a call to run them is already queued
            QMetaObject::invokeMethod(m_destino, [yo = shared_from_this()] { yo->vaciar(); }, Qt::QueuedConnection);
    }
    void vaciar()
    {
        // The lists trade places with the ones kept from the last call and keep their room.
        std::vector<Entrada> piezas;
        std::vector<std::shared_ptr<Buzon>> listos;
        piezas.swap(m_piezasLibres);
        listos.swap(m_listosLibres);
        {
            std::lock_guard l(m_mutex);
            piezas.swap(m_piezas);
            listos.swap(m_listos);
            for (const std::shared_ptr<Buzon> &b : listos)
                b->m_enRonda = false;
        }
        for (Entrada &e : piezas) {
            if (e.buzon->m_abierto.load())   // not closed, by an earlier piece either
                e.buzon->correr(e.pieza);
        }
        for (const std::shared_ptr<Buzon> &b : listos) {
            if (b->m_trasLote && b->m_abierto.load())
                b->m_trasLote();
        }
        piezas.clear();
        listos.clear();
        if (piezas.capacity() <= 4096)
            m_piezasLibres.swap(piezas);
        if (listos.capacity() <= 4096)
            m_listosLibres.swap(listos);
    }

    std::mutex m_mutex;
    QObject *m_destino;
    std::vector<Entrada> m_piezas;
    std::vector<std::shared_ptr<Buzon>> m_listos;
    // Only on the destination's thread:
    std::vector<Entrada> m_piezasLibres;
    std::vector<std::shared_ptr<Buzon>> m_listosLibres;
};

void Buzon::poner(Pieza &&p)
{
    if (m_ronda)
        return m_ronda->poner(*this, std::move(p));
    std::lock_guard l(m_mutex);
    if (!m_destino)
        return;
    m_pendientes.push_back(std::move(p));
    if (m_pendientes.size() == 1)   // otherwise a call to empty the list is already queued
        QMetaObject::invokeMethod(m_destino, [yo = shared_from_this()] { yo->vaciar(); }, Qt::QueuedConnection);
}

void Buzon::cerrar()
{
    // Under the round's lock too: once closed, nothing more goes into the round's list, and what
    // is there is skipped.
    std::unique_lock r = m_ronda ? std::unique_lock(m_ronda->m_mutex) : std::unique_lock<std::mutex>();
    std::lock_guard l(m_mutex);
    m_destino = nullptr;
    m_abierto = false;
    m_pendientes.clear();
}

} // namespace service
