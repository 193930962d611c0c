#pragma once
// Hands work from the store thread to a QObject on another thread, safely even while that
// object is being destroyed: the owner closes the mailbox in its destructor, after which
// nothing more is posted (what was already posted dies with the object's event queue).
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace service {

class Buzon {
public:
    explicit Buzon(QObject *destino) : m_destino(destino) {}

    template <class F>
    void enviar(F &&f)
    {
        std::lock_guard l(m_mutex);
        if (m_destino)
            QMetaObject::invokeMethod(m_destino, std::forward<F>(f), Qt::QueuedConnection);
    }
    void cerrar()
    {
        std::lock_guard l(m_mutex);
        m_destino = nullptr;
    }

private:
    std::mutex m_mutex;
    QObject *m_destino;
};

} // namespace service
