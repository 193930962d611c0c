#pragma once
// Password hashing (argon2id: a tenth of a second and tens of megabytes each) on threads of
// its own, with a bounded queue. A request that finds every thread busy and the queue full
// is refused at once, so a burst of sign-ups or sign-in attempts never holds the service's
// shared workers, which serve every other request. Thread-safe.
#include <QThreadPool>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace service {

class TurnosContrasena {
public:
    // `hilos` threads hash at once; `espera` more requests may wait for one.
    TurnosContrasena(int hilos, int espera);
    ~TurnosContrasena(); // waits for the work already taken

    // A place on the pool, held while it lives.
    class Turno {
    public:
        ~Turno();
        Turno(const Turno &) = delete;
        Turno &operator=(const Turno &) = delete;
        // Runs `trabajo` on the pool's threads and waits for it.
        void ejecutar(const std::function<void()> &trabajo);
        // An argon2id hash of `contrasena` ("" when hashing failed).
        std::string hash(const std::string &contrasena, unsigned long long ops, std::size_t mem);
        bool verificar(const std::string &hash, const std::string &contrasena);

    private:
        friend class TurnosContrasena;
        explicit Turno(TurnosContrasena &t) : m_turnos(t) {}
        TurnosContrasena &m_turnos;
    };

    // A place, or none at once when the pool and its queue are full.
    std::unique_ptr<Turno> reservar();
    // reservar() and Turno::hash in one: false (at once) when the pool is full.
    bool hash(const std::string &contrasena, unsigned long long ops, std::size_t mem, std::string &salida);

    int capacidad() const { return m_capacidad; }
    // The sentence for a refusal.
    static std::string textoOcupado();

private:
    QThreadPool m_pool;
    const int m_capacidad;
    std::mutex m_mutex;
    int m_ocupados = 0;
};

} // namespace service
