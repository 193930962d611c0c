#pragma once
// Counts a document keeps of the documents of one of its subcollections: a post's "comentarios"
// (empresas/{e}/muro/{p}/comentarios) and a message's thread "hilo" (…/mensajes/{m}/hilo). The app
// writes its increment beside each new one; the service sets the count to the truth whenever a
// member's batch creates or deletes one of them or changes the count, so nobody sets it to what he
// likes nor drifts it a step at a time with nothing behind. The truth is the store's count of the
// subcollection (Deposito::contarColeccion, in its index of parents) plus what the batch creates less
// what it deletes: it lists no document.
#include "service/derivaciones/Derivaciones.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace service {

struct ConteoHijos {
    bool (*esPadre)(const db::Path &documento);   // the documents that keep the count
    std::string_view subcoleccion;                // "comentarios", "hilo"
    std::string_view campo;                       // the count's field
};

// The parents whose count this batch (a member's; the service's own writes are trusted) leaves to
// be set, by path, each with the number of documents its subcollection holds after the batch; a
// parent the batch deletes is not among them. The merges that set the counts written otherwise are
// added to `salida`.
std::map<std::string, std::int64_t> contarHijos(const ContextoDerivacion &c, const ConteoHijos &conteo,
                                                db::Batch &salida);

} // namespace service
