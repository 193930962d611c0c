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

// The text of a "changes" message of `objetivo` at `version` whose list is the lists of
// `cambios` (texts of jsonCambios arrays) one after the other: the same bytes as dumping the
// message object, without parsing or encoding any document again.
std::string mensajeCambios(std::int64_t objetivo, Version version,
                           const std::vector<std::shared_ptr<const std::string>> &cambios);
// The message in two parts, for the listens of one result that differ only in their target:
// the head (up to `"target":`), the same for all of them, and the tail (`<target>,"version":
// <version>}`). mensajeCambios is the head and the tail together.
std::string cabezaCambios(const std::vector<std::shared_ptr<const std::string>> &cambios);
std::string colaCambios(std::int64_t objetivo, Version version);

} // namespace service
