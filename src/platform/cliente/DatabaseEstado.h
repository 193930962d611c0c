#pragma once
// What the files of the database client (Database*.cpp) share and nobody else uses: the layout of
// the keys of its disk cache and what it keeps of one listen.
#include "platform/cliente/Database.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// The keys of the disk cache (Almacen).
inline constexpr std::string_view kDoc = "d/";        // d/<path> -> binary document, "" when known missing
inline constexpr std::string_view kObjetivo = "t/";   // t/<uid>/<query id> -> resume token (the result is current)
inline constexpr std::string_view kMiembro = "q/";    // q/<uid>/<query id>\x01<path> -> ""
inline constexpr std::string_view kLote = "m/";       // m/<seq, 20 digits> -> pending batch (JSON)

inline std::string claveDoc(const Path &p)
{
    std::string k(kDoc);
    k += p.toString();
    return k;
}

inline std::string claveLote(std::uint64_t seq)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%020llu", static_cast<unsigned long long>(seq));
    return std::string(kLote) + buf;
}

struct Database::Escucha {
    int id = 0;
    int objetivo = 0;                    // the transport's target id of the current listen (0: none)
    bool esConsulta = true;
    Query consulta;
    std::string idConsulta;              // consulta.canonicalId(), taken once
    Path documento;
    ListenOptions opciones;
    QueryListener alConsulta;
    DocumentListener alDocumento;

    std::unique_ptr<QueryView> vista;
    std::set<Path> miembros;             // the service's result (or the cache's, offline)
    bool actual = false;                 // the service's answer is current
    bool listo = false;                  // there is something to deliver (cache or service)
    bool entregada = false;
    bool sucio = false;
    bool esperandoReinicio = false;
    std::string reanudacion;
    // The resume token the disk cache holds for this target, while the members it holds are
    // `miembros` (none: the cache holds another state, or none).
    std::optional<std::string> reanudacionGuardada;
    std::vector<DocumentChange> cambios; // since the last delivery
    SnapshotMetadata meta;
    std::set<Path> conPendientes;        // delivered documents that had pending writes
    std::optional<Document> ultimoDoc;   // document listeners: the last delivered state
    std::optional<Error> error;
};

} // namespace db
