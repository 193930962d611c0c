#pragma once
// What the database client needs of a connection to the service. Two implementations carry it:
// direct calls into a service running in this process (TransporteLocal) and the WebSocket channel
// to a standalone `tandelo-servicio` (TransporteWebSocket); TransporteMemoria is a small service of
// its own over a map, for tests and benchmarks.
//
// Contract: GUI thread only. Every callback runs on the thread that made the transport, after the
// call that asked for it has returned, and exactly once: requests in flight when the connection
// drops are answered with Unavailable (14). The transport reconnects by itself with backoff and
// tells the receiver; the client then listens again with the resume tokens it was given.
//
// Identity: the transport counts as connected only once the service took the token given
// (fijarToken), so no read, write or listen ever runs under an identity the client did not
// mean. A token the service refuses (expired while offline, revoked) leaves it disconnected,
// with alRechazarToken, until fijarToken brings one the service accepts (or none: anonymous).
#include "platform/db/Batch.h"
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace db {

// What one listen brings: changed paths of the result.
struct CambiosObjetivo {
    bool reinicio = false;                    // `documentos` is the whole result: forget the rest
    std::vector<DocumentUpdate> documentos;   // a path without document left the result
    // A resumed listen: the whole result by path. Paths listed but not in `documentos` did not
    // change since the resume point (the client keeps its copy); anything else left.
    std::optional<std::vector<Path>> rutas;
    bool actual = false;                      // the result now matches the service
    std::string reanudacion;                  // resume point for the next listen of this target
};

// A listen target: a query, or one document.
struct Objetivo {
    std::optional<Query> consulta;
    std::optional<Path> documento;
};

// Where a listen picks up again (a reconnect, a restart with the cache on disk).
struct Reanudacion {
    std::string desde;             // resume point of the last result held; empty: from scratch
    // The paths of that result the client keeps a copy of. The service sends every other
    // document of the result in full, so a document the client lacks is never only named.
    std::vector<Path> tenidas;
};

// The service version a resume point of the real transports holds (decimal digits); none when
// the point is empty or not a number.
inline std::optional<std::uint64_t> versionDe(const std::string &reanudacion)
{
    std::uint64_t v = 0;
    const char *fin = reanudacion.data() + reanudacion.size();
    const auto [p, ec] = std::from_chars(reanudacion.data(), fin, v);
    if (reanudacion.empty() || ec != std::errc() || p != fin)
        return std::nullopt;
    return v;
}

class Transporte {
public:
    class Receptor {
    public:
        virtual ~Receptor() = default;
        virtual void alConectar() = 0;
        virtual void alDesconectar() = 0;
        // The service refused the token given; after alDesconectar when it was connected.
        virtual void alRechazarToken() = 0;
        virtual void alCambiar(int objetivo, CambiosObjetivo cambios) = 0;
        // The listen ended with an error (permission denied…); no more changes come for it.
        virtual void alFallarObjetivo(int objetivo, Error error) = 0;
    };

    virtual ~Transporte() = default;

    // Starts connecting; the receiver outlives the transport's use of it.
    virtual void iniciar(Receptor *receptor) = 0;
    virtual bool conectado() const = 0;
    // True while a connection under a token is being opened (the socket connecting, the token
    // on its way): an answer is expected soon. False once connected, and while waiting to retry
    // after a failure (offline as far as anybody can tell).
    virtual bool conectando() const { return false; }
    // The caller's ID token (empty: nobody signed in). Requests after it carry it: they wait
    // for the service to take it, and fail with Unavailable if it refuses it.
    virtual void fijarToken(std::string token) = 0;
    // Whether the app is on screen: a transport that retries may then wait less between attempts.
    virtual void fijarPrimerPlano(bool /*primerPlano*/) {}

    virtual void leer(const Path &documento, std::function<void(Result<std::optional<Document>>)> fin) = 0;
    virtual void consultar(const Query &consulta, std::function<void(Result<std::vector<Document>>)> fin) = 0;
    virtual void contar(const Query &consulta, std::function<void(Result<std::int64_t>)> fin) = 0;
    // A batch (no reads) or a transaction; the reply holds the final state of every touched path.
    // `idEscritura` (may be empty) names the batch and stays the same on every retry of it: the
    // service applies one id once and answers a repeat with the first acknowledgement, so a
    // batch whose answer was lost with the connection can be sent again safely.
    virtual void confirmar(const Transaction &tx, std::function<void(Result<std::vector<DocumentUpdate>>)> fin,
                           const std::string &idEscritura = {}) = 0;

    virtual void escuchar(int objetivo, const Objetivo &que, const Reanudacion &reanudacion) = 0;
    virtual void dejarDeEscuchar(int objetivo) = 0;
};

} // namespace db
