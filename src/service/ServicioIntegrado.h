#pragma once
// The whole service as the app and `tandelo-servicio` run it: documents, listen streams and
// the endpoint (Servicio) with accounts, object storage and the callable functions plugged
// in. The app starts one at launch when no service address is configured:
//
//     service::OpcionesServicio o;
//     o.clave = service::claveNueva();   // per launch: every request must carry it
//     QString error;
//     auto integrado = service::ServicioIntegrado::iniciar(o, &error);   // XDG data folder, loopback
//     if (!integrado) … show `error` …
//     integrado->servicio().url();   // for the HTTP clients (functions, storage, accounts), with the key
//
// Everything runs on the service's own threads. Starting opens and checks the SQLite file,
// which takes a moment on a large one: the GUI thread uses iniciarAparte() and awaits the
// future (QCoro: `co_await ServicioIntegrado::iniciarAparte({})`). Destroying it stops the
// threads and may be done on any thread.
#include "service/OpcionesServicio.h"

#include <QFuture>
#include <QString>

#include <memory>

namespace service {

class Servicio;
class CuentasServicio;
class EntregaProgramados;
class CaducidadHistorias;
class AvisosAlVencer;

class ServicioIntegrado {
public:
    static std::unique_ptr<ServicioIntegrado> iniciar(OpcionesServicio opciones, QString *error = nullptr);

    struct Arranque {
        std::shared_ptr<ServicioIntegrado> servicio;   // null when it could not start
        QString error;
    };
    // The same, on a worker thread.
    static QFuture<Arranque> iniciarAparte(OpcionesServicio opciones);
    ~ServicioIntegrado();

    Servicio &servicio() { return *m_servicio; }
    CuentasServicio &cuentas() { return *m_cuentas; }

private:
    ServicioIntegrado() = default;
    std::unique_ptr<Servicio> m_servicio;
    std::unique_ptr<CuentasServicio> m_cuentas;
    std::unique_ptr<EntregaProgramados> m_entrega;   // scheduled messages, on a thread of its own
    std::unique_ptr<CaducidadHistorias> m_caducidad;  // expired stories deleted, on a thread of its own
    std::unique_ptr<AvisosAlVencer> m_vencidos;       // reminders and tasks due told, on threads of their own
};

} // namespace service
