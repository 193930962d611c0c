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
#include "platform/db/Batch.h"
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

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

class Transporte {
public:
    class Receptor {
    public:
        virtual ~Receptor() = default;
        virtual void alConectar() = 0;
        virtual void alDesconectar() = 0;
        virtual void alCambiar(int objetivo, CambiosObjetivo cambios) = 0;
        // The listen ended with an error (permission denied…); no more changes come for it.
        virtual void alFallarObjetivo(int objetivo, Error error) = 0;
    };

    virtual ~Transporte() = default;

    // Starts connecting; the receiver outlives the transport's use of it.
    virtual void iniciar(Receptor *receptor) = 0;
    virtual bool conectado() const = 0;
    // The caller's ID token (empty: nobody signed in). Requests after it carry it.
    virtual void fijarToken(std::string token) = 0;

    virtual void leer(const Path &documento, std::function<void(Result<std::optional<Document>>)> fin) = 0;
    virtual void consultar(const Query &consulta, std::function<void(Result<std::vector<Document>>)> fin) = 0;
    virtual void contar(const Query &consulta, std::function<void(Result<std::int64_t>)> fin) = 0;
    // A batch (no reads) or a transaction; the reply holds the final state of every touched path.
    // `idEscritura` (may be empty) names the batch and stays the same on every retry of it: the
    // service applies one id once and answers a repeat with the first acknowledgement, so a
    // batch whose answer was lost with the connection can be sent again safely.
    virtual void confirmar(const Transaction &tx, std::function<void(Result<std::vector<DocumentUpdate>>)> fin,
                           const std::string &idEscritura = {}) = 0;

    virtual void escuchar(int objetivo, const Objetivo &que, const std::string &reanudacion) = 0;
    virtual void dejarDeEscuchar(int objetivo) = 0;
};

} // namespace db
