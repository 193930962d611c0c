#pragma once
// A service running inside this process, as the in-process transport (TransporteLocal) calls it.
// The platform knows no service of its own: the app hands its clients the embedded one through
// this interface (app/integrado/EnlaceIntegrado.h), and Plataforma::conIntegrado keeps it alive
// as long as the clients.
//
// Threads: every method is thread-safe and returns at once; the callbacks run on the service's
// own threads, never on the caller's (the transport hops them to its own). A callback may call
// the service again but must never wait for another thread.
#include "platform/base/AccesoServicio.h"
#include "platform/cliente/Transporte.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace db {

class ServicioEnProceso {
public:
    // A listen. Destroying it ends the listen: once that returns, no callback of it starts.
    class Escucha {
    public:
        virtual ~Escucha() = default;
    };

    // The calls of one caller, under the identity the service took her token for. Requests keep
    // the identity they were made with; a new token needs a new session.
    class Sesion {
    public:
        virtual ~Sesion() = default;
        virtual void leer(const Path &documento, std::function<void(Result<std::optional<Document>>)> fin) = 0;
        virtual void consultar(const Query &consulta, std::function<void(Result<std::vector<Document>>)> fin) = 0;
        virtual void contar(const Query &consulta, std::function<void(Result<std::int64_t>)> fin) = 0;
        // A batch (no reads) or a transaction, all of it or nothing; the answer holds the final
        // state of every path it touched. `idEscritura` as in Transporte::confirmar.
        virtual void confirmar(const Transaction &tx, std::function<void(Result<std::vector<DocumentUpdate>>)> fin,
                               const std::string &idEscritura) = 0;
        // Follows `que` from `reanudacion` (a resume point this service gave, else from scratch):
        // every change of the result as the client takes it, or the error that ended the listen
        // (no change comes after it). `objetivo`: the caller's id of the listen.
        virtual std::unique_ptr<Escucha> escuchar(int objetivo, const Objetivo &que, const Reanudacion &reanudacion,
                                                  std::function<void(Result<CambiosObjetivo>)> alCambiar) = 0;
    };

    virtual ~ServicioEnProceso() = default;

    // Where the HTTP clients (authentication, storage, functions) reach the same service, and the
    // key they show.
    virtual AccesoServicio acceso() const = 0;
    // The session of an ID token (empty: anonymous). A token the service refuses gives an
    // anonymous session and sets `rechazado`.
    virtual std::unique_ptr<Sesion> sesion(const std::string &token, bool *rechazado) const = 0;
};

} // namespace db
