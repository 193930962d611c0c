#pragma once
// The JSON form of the engine's types, for the wire between client and service.
// Values keep their types exactly:
//   null, true/false, "text"          as themselves
//   integer                           a JSON integer (5)
//   double                            a JSON number with a fraction or exponent (5.0);
//                                     {"$double": "NaN" | "Infinity" | "-Infinity"}
//   timestamp                         {"$timestamp": [seconds, nanos]}
//   array                             a JSON array
//   map                               a JSON object; a map whose only key starts with "$"
//                                     is wrapped as {"$map": {...}}
// The decoders take untrusted input: malformed JSON, unknown tags, integers beyond
// 64 bits, nesting deeper than kMaxDepth and invalid paths give InvalidArgument.
#include "platform/db/Batch.h"
#include "platform/db/ChangeSet.h"
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/Mutation.h"
#include "platform/db/Query.h"
#include "platform/db/TextosRepetidos.h"
#include "platform/db/Value.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace db {

nlohmann::json toJson(const Value &v);
nlohmann::json toJson(const Timestamp &t);
nlohmann::json toJson(const Document &doc);        // {"path", "fields", "createTime", "updateTime"}
nlohmann::json toJson(const Query &q);
nlohmann::json toJson(const Mutation &m);
nlohmann::json toJson(const Batch &b);
nlohmann::json toJson(const Transaction &t);
nlohmann::json toJson(const Error &e);             // {"code": 7, "status": "PERMISSION_DENIED", "message"}

Result<Value> valueFromJson(const nlohmann::json &j);
Result<Timestamp> timestampFromJson(const nlohmann::json &j);
Result<Document> documentFromJson(const nlohmann::json &j);
// The same with its short texts shared with the other documents decoded with `textos` (those of
// one answer of the service).
Result<Document> documentFromJson(const nlohmann::json &j, TextosRepetidos *textos);
Result<Query> queryFromJson(const nlohmann::json &j);
Result<Mutation> mutationFromJson(const nlohmann::json &j);
Result<Batch> batchFromJson(const nlohmann::json &j);
Result<Transaction> transactionFromJson(const nlohmann::json &j);
Error errorFromJson(const nlohmann::json &j);      // never fails: unknown shapes give Unknown

// Text forms (compact, UTF-8; invalid UTF-8 in texts is replaced by U+FFFD).
std::string toJsonText(const Value &v);
Result<Value> valueFromJsonText(std::string_view text);
Result<nlohmann::json> parseJson(std::string_view text);   // parse only, with depth limit
std::string dumpJson(const nlohmann::json &j);

} // namespace db
