#pragma once
// What was deleted does not live on in its notices. Each notice that tells of a document (its
// `fuente`) is listed, in the commit that writes it, in the server's own index of that document,
// avisosPorFuente/{clave} (`ruta`: the document's path; `avisos.{uid}.{id}`: true for each notice);
// the commit that deletes the document, or deletes a message for everybody (`eliminado` set),
// deletes those notices from every inbox, and the index with them (docs/avisos.md, Withdrawn).
#include "service/derivaciones/Derivaciones.h"

#include <map>
#include <string>
#include <string_view>

namespace service::avisos {

// The index document of the notices of `fuente` (a document's path).
std::string indiceDe(std::string_view fuente);

// The notices one commit writes, by the document each tells of: written into their indexes.
class IndiceAvisos {
public:
    void anotar(std::string_view fuente, std::string_view uid, std::string_view id);
    db::Status volcar(db::Batch &salida);

private:
    std::map<std::string, std::map<std::string, std::map<std::string, bool>>, std::less<>> m_porFuente;
};

// For change `u` of the batch that removes content: deletes, into `salida`, the notices of it
// that are still there, and its index.
db::Status retirarAvisos(const ContextoDerivacion &c, const db::DocumentUpdate &u, db::Batch &salida);

} // namespace service::avisos
