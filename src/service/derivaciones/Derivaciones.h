#pragma once
// Writes the service derives from a commit: counters, per-member unread marks, indices the
// app reads but never writes itself. A derivation runs on the store thread inside the
// commit's SQLite transaction, after the client's batch applied and passed the rules, and
// adds its own mutations; they apply on top of the batch (server writes: no rule check) and
// are stored, versioned and sent to listens with it, so a retry that the write id answers
// from the table derives nothing twice, and a failed commit leaves no derived row behind.
//
// Each derivation sees only the client's batch (`cambios`), never the writes another
// derivation adds, so the order they run in does not matter and nothing loops.
#include "service/Identidad.h"
#include "service/reglas/Reglas.h"

#include "platform/db/Batch.h"
#include "platform/db/Document.h"
#include "platform/db/Error.h"

#include <functional>
#include <string>
#include <vector>

namespace service {

struct ContextoDerivacion {
    const Identidad &quien;                          // who committed the batch
    const std::vector<db::DocumentUpdate> &cambios;  // the batch's final state per path
    Reglas::Lector antes;                            // the committed state before the batch
    db::DocumentLookup despues;                      // the state with the batch applied
    db::Timestamp hora;                              // the commit time

    // The documents directly in collection `coleccion` in the committed state, in path order
    // (empty when the engine gives none).
    std::function<std::vector<db::Path>(const db::Path &coleccion)> documentosDe = {};
    // How many documents collection `coleccion` holds in the committed state (none: count with
    // documentosDe).
    std::function<std::size_t(const db::Path &coleccion)> cuantosEn = {};
    // The same for many collections at once, in their order, in one look at the store where it
    // can (none: ask cuantosEn for each).
    std::function<std::vector<std::size_t>(const std::vector<db::Path> &colecciones)> cuantosEnCada = {};
    // The first `n` documents of collection `coleccion` in the committed state, in path order,
    // without going through the rest (none: take them from documentosDe).
    std::function<std::vector<db::Path>(const db::Path &coleccion, std::size_t n)> primerosDe = {};
    // The documents directly in collection `coleccion` in the committed state, whole, in path
    // order, in one pass over the store: for a derivation that needs most of a collection (the
    // members of a company), one read instead of one per document (none: read them one by one).
    std::function<std::vector<db::Document>(const db::Path &coleccion)> leerColeccion = {};
    // Says that the derivation creates `ruta` under an id it just made, so that applying its
    // write looks at nothing first (none: it is looked at).
    std::function<void(const db::Path &ruta)> nuevoSinLeer = {};
    // The documents at `rutas` that exist in the committed state, in any order, in one look at the
    // store where it can (none: read them one by one).
    std::function<std::vector<db::Document>(const std::vector<db::Path> &rutas)> leerVarios = {};

    // The fields `ruta` held before the batch (nullptr: missing).
    const db::Value *previo(const db::Path &ruta) const { return antes(ruta); }
};

// Adds the mutations it derives to `salida`; an error aborts the whole commit.
using Derivacion = std::function<db::Status(const ContextoDerivacion &, db::Batch &salida)>;

struct Derivador {
    std::string nombre;   // for the log
    Derivacion derivar;
};

// Every derivation of the service, in one list (Derivaciones.cpp): the store's engine asks
// for them when it starts.
std::vector<Derivador> derivacionesDelServicio();

} // namespace service
