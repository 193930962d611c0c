/*
 * Builds the shared service on the first call to servicio(), in the order options, start, seed,
 * and hands the same instance to later calls, so what one input commits can still be there for the
 * next. A failed start or seed aborts the run. arrancar must come first: the folder and the
 * application it creates then outlive the service at a normal exit.
 */
#include "ServicioFuzz.h"

#include "Arranque.h"
#include "ClienteTcp.h"

#include "platform/db/Json.h"

#include <QDir>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>

namespace fuzz {

namespace {

// Ana is the plain member: in `miembros` of both chats, in `admins` of neither. Beto belongs to
// the group but not to the channel.
constexpr const char *kEmpresa = R"({"writes":[
 {"kind":"set","path":"empresas/e1","data":{"nombre":"Uno","creadorUid":"jefa"}},
 {"kind":"set","path":"empresas/e1/usuarios/jefa","data":{"nombre":"Jefa","rol":"admin"}},
 {"kind":"set","path":"empresas/e1/usuarios/ana","data":{"nombre":"Ana"}},
 {"kind":"set","path":"empresas/e1/usuarios/beto","data":{"nombre":"Beto"}},
 {"kind":"set","path":"usuarios/ana","data":{"nombre":"Ana","empresas":["e1"]}},
 {"kind":"set","path":"empresas/e1/chats/g1","data":{"tipo":"grupo","creadorUid":"jefa","miembros":["jefa","ana","beto"],"admins":["jefa"]}},
 {"kind":"set","path":"empresas/e1/chats/g1/mensajes/m0","data":{"texto":"hola","autorUid":"jefa"}},
 {"kind":"set","path":"empresas/e1/chats/canal","data":{"esCanal":true,"creadorUid":"jefa","admins":["jefa"],"miembros":["jefa","ana"]}}
]})";

void sembrar(service::Servicio &s)
{
    auto json = db::parseJson(kEmpresa);
    // A parse error is carried over into the batch's result type, so the single test below covers
    // bad JSON, a bad batch and a refused commit, and *lote is read only when it holds a batch.
    auto lote = json ? db::batchFromJson(*json) : db::Result<db::Batch>(json.error());
    if (!lote || !s.confirmarAhora(service::Identidad::delServidor(), *lote)) {
        std::fprintf(stderr, "no se pudo sembrar la empresa del servicio\n");
        std::abort();
    }
}

std::unique_ptr<service::Servicio> &unico()
{
    static std::unique_ptr<service::Servicio> s;
    return s;
}
} // namespace

service::Servicio &servicio()
{
    auto &s = unico();
    if (!s) {
        using namespace std::chrono_literals;
        service::OpcionesServicio o;
        o.carpetaDatos = carpetaPropia() + QStringLiteral("/servicio");
        o.limites.esperaCabeceras = 300ms;
        o.limites.esperaInactiva = 300ms;
        o.limites.esperaAutenticacion = 300ms;
        s = std::make_unique<service::Servicio>(o);
        QString error;
        if (!s->iniciar(&error)) {
            std::fprintf(stderr, "el servicio no arranca: %s\n", qPrintable(error));
            std::abort();
        }
        sembrar(*s);
    }
    return *s;
}

std::uint16_t puertoServicio()
{
    // Going through servicio() starts the service if needed, so the port is read only once it is
    // listening.
    static const std::uint16_t puerto = std::uint16_t(servicio().url().port());
    return puerto;
}

[[noreturn]] void sinServidor(const ClienteTcp &cliente)
{
    std::fprintf(stderr, "el servicio no tomó la conexión: %s\n", std::strerror(cliente.error()));
    std::abort();
}

} // namespace fuzz
