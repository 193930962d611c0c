#pragma once
// A thread of the service's own that runs a pass over some documents whenever they change and
// when the next of them falls due: the pass returns when that is, and the thread sleeps until
// then, until a listen on the documents' collection group wakes it, or for a minute at most (a
// clock change, a missed event). The scheduled messages and the stories' expiry run on one each.
#include <QDateTime>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace service {

class Escucha;
class Servicio;

class PasadasAlVencer {
public:
    // What one pass does at `ahora` (on this thread, never the store's); when the next is due.
    using Pasada = std::function<std::optional<QDateTime>(const QDateTime &ahora)>;

    PasadasAlVencer(Servicio &servicio, std::string grupo, Pasada pasada);
    ~PasadasAlVencer(); // stops the thread
    PasadasAlVencer(const PasadasAlVencer &) = delete;
    PasadasAlVencer &operator=(const PasadasAlVencer &) = delete;

    void arrancar();
    void detener();

private:
    void bucle();

    Servicio &m_servicio;
    const std::string m_grupo;
    const Pasada m_pasada;
    std::unique_ptr<Escucha> m_escucha;
    std::thread m_hilo;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_despertar = false;
    bool m_parar = false;
};

} // namespace service
