#pragma once
// A compact binary form of values and documents for local stores. Exact round trip
// (integers stay integers, doubles keep every bit, timestamps, nesting). The decoders
// take untrusted bytes: truncated, oversized or malformed input, nesting deeper than
// kMaxDepth, invalid timestamps or paths give DataLoss, never a crash.
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/Value.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace db {

// The short texts of the documents decoded together (a listen's members read from the cache): a
// text met again becomes the value met first, shared, instead of a copy of its own. A thousand
// tasks name one creator, a few states and kinds, a thousand times each; each copy is a block of
// about 64 bytes (80 with the text of a member's id). Single owner, for one batch of decodes: it
// holds what it met until it goes.
class TextosRepetidos {
public:
    // Longer texts (a description, a message) rarely repeat: they are not looked up.
    static constexpr std::size_t kMaxBytes = 64;
    // The value of text `s`, the one met first when `s` was met before.
    Value valor(std::string_view s);
    std::size_t distintos() const { return m_textos.size(); }

private:
    // Keyed by the text each value holds: the value keeps the key's bytes alive.
    std::unordered_map<std::string_view, Value> m_textos;
};

std::string encodeBinary(const Value &v);
void appendBinary(std::string &out, const Value &v);
Result<Value> decodeBinaryValue(std::string_view bytes);

std::string encodeBinary(const Document &doc);
Result<Document> decodeBinaryDocument(std::string_view bytes);
// The same for an entry stored under the document's path: when the encoded path is `ruta`'s text,
// the document takes `ruta` (shared, not parsed again).
Result<Document> decodeBinaryDocument(std::string_view bytes, const Path &ruta);
// And with its short texts shared with the other documents decoded with `textos`.
Result<Document> decodeBinaryDocument(std::string_view bytes, const Path &ruta, TextosRepetidos &textos);

} // namespace db
