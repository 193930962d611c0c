#pragma once
// The embedded service as the platform clients take a service in this process
// (db::ServicioEnProceso): the app composes the one it starts into its clients with it, and so do
// the tests that run the clients on a real service.
//
//     auto integrado = service::ServicioIntegrado::iniciar(opciones, &error);
//     auto p = Plataforma::conIntegrado(EnlaceIntegrado::de(integrado), carpetaCache, red);
//
// It holds the embedded service as long as the clients do (its last reference stops it); one made
// on a bare service::Servicio leaves it to its owner, which keeps it running while the clients
// are attached.
#include "platform/cliente/ServicioEnProceso.h"

#include <memory>

namespace service {
class Servicio;
class ServicioIntegrado;
}

class EnlaceIntegrado : public db::ServicioEnProceso {
public:
    static std::shared_ptr<EnlaceIntegrado> de(std::shared_ptr<service::ServicioIntegrado> integrado);
    explicit EnlaceIntegrado(service::Servicio &servicio);
    ~EnlaceIntegrado() override;

    // The embedded service it holds; null on a bare service.
    service::ServicioIntegrado *integrado() const { return m_integrado.get(); }

    AccesoServicio acceso() const override;
    std::unique_ptr<Sesion> sesion(const std::string &token, bool *rechazado) const override;

private:
    std::shared_ptr<service::ServicioIntegrado> m_integrado;
    service::Servicio &m_servicio;
};
