#pragma once
// The whole service as the app and `tandelo-servicio` run it: documents, listen streams and
// the endpoint (Servicio) with accounts, object storage and the callable functions plugged
// in. The app starts one at launch when no service address is configured:
//
//     QString error;
//     auto integrado = service::ServicioIntegrado::iniciar({}, &error);   // XDG data folder, loopback
//     if (!integrado) … show `error` …
//     integrado->servicio().url();   // for the HTTP clients (functions, storage, accounts)
//
// Everything runs on the service's own threads; creating and destroying it may be done on
// the GUI thread (start-up opens the SQLite file and binds the port: a few milliseconds).
#include "service/OpcionesServicio.h"

#include <QString>

#include <memory>

namespace service {

class Servicio;
class CuentasServicio;

class ServicioIntegrado {
public:
    static std::unique_ptr<ServicioIntegrado> iniciar(OpcionesServicio opciones, QString *error = nullptr);
    ~ServicioIntegrado();

    Servicio &servicio() { return *m_servicio; }
    CuentasServicio &cuentas() { return *m_cuentas; }

private:
    ServicioIntegrado() = default;
    std::unique_ptr<Servicio> m_servicio;
    std::unique_ptr<CuentasServicio> m_cuentas;
};

} // namespace service
