#pragma once
// The JSON of listen events as the WebSocket channel sends them (docs/protocolo.md). The
// change list of a commit is encoded once per shared result, not once per listen: see
// EventoEscucha::textoCambios().
#include "service/Servicio.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace service {

// The text of one event's change list, made on first use (any thread).
struct TextoCompartido {
    std::mutex m;
    std::shared_ptr<const std::string> texto;
};

// The "changes" array: added and modified carry the document, removed only its path.
nlohmann::json jsonCambios(const db::ChangeSet &cambios);

} // namespace service
