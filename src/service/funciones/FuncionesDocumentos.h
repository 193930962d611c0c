#pragma once
// The document store as the callable functions see it: reads, queries and
// atomic commits with the server's authority (the access rules do not apply).
// `documentosDe(servicio)` is the real one; functions run on the service's
// worker pool, where the synchronous API may block.
#include "platform/db/Batch.h"
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <memory>
#include <optional>
#include <vector>

namespace service {

class Servicio;

class DocumentosFunciones {
public:
    virtual ~DocumentosFunciones() = default;
    virtual db::Result<std::optional<db::Document>> leer(const db::Path &ruta) = 0;
    virtual db::Result<std::vector<db::Document>> consultar(const db::Query &consulta) = 0;
    // All or nothing; Aborted (10) when a read of the transaction changed meanwhile.
    virtual db::Status confirmar(db::Transaction transaccion) = 0;
};

std::unique_ptr<DocumentosFunciones> documentosDe(Servicio &servicio);

} // namespace service
