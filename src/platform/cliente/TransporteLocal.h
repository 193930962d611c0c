#pragma once
// The transport to a service running inside this process: direct calls into it (ServicioEnProceso),
// whose answers (on its own threads) hop to the GUI thread here. "Connected" while a running
// service is attached; conectarA(nullptr) detaches it (requests in flight then fail with
// Unavailable and late answers of the old service are dropped), so a test or the app can stop
// and restart the service under a live client. A token the service refuses counts as detached
// too, until fijarToken brings one it takes.
#include "platform/cliente/ServicioEnProceso.h"
#include "platform/cliente/Transporte.h"

#include <QObject>

#include <map>
#include <memory>
#include <mutex>

namespace db {

class TransporteLocal : public QObject, public Transporte {
    Q_OBJECT
public:
    explicit TransporteLocal(ServicioEnProceso *servicio, QObject *parent = nullptr);
    ~TransporteLocal() override;

    // Attaches another service (or none: offline).
    void conectarA(ServicioEnProceso *servicio);

    void iniciar(Receptor *receptor) override;
    bool conectado() const override { return m_servicio != nullptr && !m_rechazado; }
    void fijarToken(std::string token) override;
    void leer(const Path &documento, std::function<void(Result<std::optional<Document>>)> fin) override;
    void consultar(const Query &consulta, std::function<void(Result<std::vector<Document>>)> fin) override;
    void contar(const Query &consulta, std::function<void(Result<std::int64_t>)> fin) override;
    void confirmar(const Transaction &tx, std::function<void(Result<std::vector<DocumentUpdate>>)> fin,
                   const std::string &idEscritura) override;
    void escuchar(int objetivo, const Objetivo &que, const Reanudacion &reanudacion) override;
    void dejarDeEscuchar(int objetivo) override;

private:
    // Registers the failure path of a request; returns its id.
    std::uint64_t anotar(std::function<void()> caida);
    // Runs `f` on the GUI thread if request `id` of connection `conexion` is still waiting.
    void volver(std::uint64_t conexion, std::uint64_t id, std::function<void()> f);
    // Checks the token with the attached service; false when it refuses it.
    bool verificar();

    ServicioEnProceso *m_servicio = nullptr;
    Receptor *m_receptor = nullptr;
    std::string m_token;
    std::unique_ptr<ServicioEnProceso::Sesion> m_sesion;   // the token's, while attached
    bool m_rechazado = false;   // the attached service refused the token
    std::uint64_t m_conexion = 1;
    std::uint64_t m_siguiente = 1;
    std::map<std::uint64_t, std::function<void()>> m_esperando;   // request -> its Unavailable answer
    std::map<int, std::unique_ptr<ServicioEnProceso::Escucha>> m_escuchas;
    // Hands work from the service's threads to this object's thread, or drops it once this
    // object is gone (the lock makes the check and the posting one step).
    struct Buzon {
        std::mutex m;
        QObject *destino = nullptr;
        void enviar(std::function<void()> f);
    };
    std::shared_ptr<Buzon> m_buzon = std::make_shared<Buzon>();
};

} // namespace db
