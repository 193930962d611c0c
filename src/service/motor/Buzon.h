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
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace service {

class Buzon : public std::enable_shared_from_this<Buzon> {
public:
    explicit Buzon(QObject *destino, std::function<void()> trasLote = {})
        : m_destino(destino), m_trasLote(std::move(trasLote))
    {
    }

    template <class F>
    void enviar(F &&f)
    {
        std::lock_guard l(m_mutex);
        if (!m_destino)
            return;
        m_pendientes.emplace_back(std::forward<F>(f));
        if (m_pendientes.size() == 1)   // otherwise a call to empty the list is already queued
            QMetaObject::invokeMethod(m_destino, [yo = shared_from_this()] { yo->vaciar(); }, Qt::QueuedConnection);
    }
    void cerrar()
    {
        std::lock_guard l(m_mutex);
        m_destino = nullptr;
        m_abierto = false;
        m_pendientes.clear();
    }

private:
    void vaciar()
    {
        // The two lists trade places and keep their room: a busy mailbox (a channel's, a commit
        // every few hundred microseconds) allocates no list per batch. A batch of more than
        // kHuecoGuardado calls gives its room back.
        std::vector<std::function<void()>> lote;
        lote.swap(m_libre);
        {
            std::lock_guard l(m_mutex);
            lote.swap(m_pendientes);
        }
        for (std::function<void()> &f : lote) {
            if (!m_abierto.load())
                return;   // closed by an earlier piece of this batch
            f();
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
    std::vector<std::function<void()>> m_pendientes;
    std::vector<std::function<void()>> m_libre;   // only on the destination's thread
};

} // namespace service
