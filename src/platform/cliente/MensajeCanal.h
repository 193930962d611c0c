#pragma once
// One message of the service's WebSocket channel, read: its JSON, with the documents it carries
// already decoded. Reading depends on the text alone (no state of the transport), so the
// transport reads a large message on a background thread (an answer of 1,000 documents is
// 30–40 ms of parsing and decoding) and hands the result to the GUI thread; see
// TransporteWebSocket.
#include "platform/db/Document.h"
#include "platform/db/Error.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

struct MensajeCanal {
    // The message; null when the text is not a JSON object (dropped). The arrays decoded below
    // are taken out of it, so the GUI thread does not free them either.
    nlohmann::json json;
    // `initial` and `query`: "docs" as documents (the first that does not decode fails them all).
    std::optional<Result<std::vector<Document>>> documentos;
    // `initial`: "paths", those that parse.
    std::optional<std::vector<Path>> rutas;
    // `changes`: each change in order, a removed one as its path without document; a change
    // that does not decode is left out.
    std::optional<std::vector<DocumentUpdate>> cambios;
    // `commit`: the final state of every path the batch touched.
    std::optional<Result<std::vector<DocumentUpdate>>> escritos;
    // A part of the wrong shape: the message is dropped with this reason, as a whole.
    std::string malFormado;
};

// Reads `texto`; safe on any thread.
MensajeCanal leerMensajeCanal(std::string_view texto);

// The decoders behind it, for an answer whose part was not decoded ahead (its op is not the one
// the request expects): "docs" of documents, and the `commit` answer's "docs". The latter throws
// nlohmann::json::exception on an entry of the wrong shape.
Result<std::vector<Document>> documentosDeJson(const nlohmann::json &arr);
Result<std::vector<DocumentUpdate>> escritosDeJson(const nlohmann::json &arr);

} // namespace db
