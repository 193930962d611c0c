#pragma once
// A compact binary form of values and documents for local stores. Exact round trip
// (integers stay integers, doubles keep every bit, timestamps, nesting). The decoders
// take untrusted bytes: truncated, oversized or malformed input, nesting deeper than
// kMaxDepth, invalid timestamps or paths give DataLoss, never a crash.
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/TextosRepetidos.h"
#include "platform/db/Value.h"

#include <string>
#include <string_view>

namespace db {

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
