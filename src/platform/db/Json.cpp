/*
 * Converts values, documents, queries, writes, transactions and errors to and from nlohmann JSON,
 * and JSON to and from text. The toJson overloads write, with the one for Value at their core; the
 * readers mirror them and return the first failure they meet, except errorFromJson, which always
 * yields an Error. What JSON cannot express travels as a one-key object whose key starts with a
 * dollar sign, so writer and reader must agree on those tags. Text has to pass through parseJson,
 * because only there can an oversized integer be noticed before nlohmann turns it into a double.
 */
#include "platform/db/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace db {

using nlohmann::json;

namespace {

Error invalid(std::string what) { return Error(Code::InvalidArgument, "Los datos recibidos no son válidos: " + what); }

// Envelopes (documents in batches in messages) add a few levels over the values' own.
constexpr int kMaxJsonDepth = 2 * kMaxDepth + 16;

json timestampArray(const Timestamp &t) { return json::array({t.seconds, t.nanos}); }

// Reads an integer without rounding or wrapping, and sets out only when it returns true. nlohmann
// stores a parsed literal without a minus sign as unsigned, hence the two branches:
// 9223372036854775807 is accepted, and one more is refused instead of turning negative. A float
// such as 5.0 is refused too.
bool readInt64(const json &j, std::int64_t &out)
{
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        out = j.get<std::int64_t>();
        return true;
    }
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    return false;
}

Result<Timestamp> readTimestampArray(const json &j)
{
    std::int64_t s, n;
    // The order of the tests matters: j[0] and j[1] are touched only once j is known to be a pair,
    // and n is compared only after it has been read. The upper bound on n also makes the cast to
    // 32 bits below lossless.
    if (!j.is_array() || j.size() != 2 || !readInt64(j[0], s) || !readInt64(j[1], n) || n < 0 || n >= 1'000'000'000)
        return invalid("marca de tiempo.");
    const Timestamp t{s, static_cast<std::int32_t>(n)};
    if (!t.valid())
        return invalid("marca de tiempo fuera de rango.");
    return t;
}

// Recursive core of all value reading. depth is the number of containers around j, starting at 0,
// so an array or map at depth kMaxDepth is refused while a scalar there is still accepted. The
// first element that fails ends the whole read with its own error. textos may be null and is
// handed down unchanged.
Result<Value> fromJson(const json &j, int depth, TextosRepetidos *textos)
{
    switch (j.type()) {
    case json::value_t::null:
        return Value();
    case json::value_t::boolean:
        return Value(j.get<bool>());
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: {
        std::int64_t i;
        if (!readInt64(j, i))
            return invalid("entero fuera del rango de 64 bits.");
        return Value(i);
    }
    case json::value_t::number_float:
        return Value(j.get<double>());
    case json::value_t::string:
        // Only string values go through textos; map keys are copied directly below.
        return textos ? textos->valor(j.get_ref<const std::string &>()) : Value(j.get_ref<const std::string &>());
    case json::value_t::array: {
        if (depth >= kMaxDepth)
            return invalid("demasiado anidados.");
        Array a;
        a.reserve(j.size());
        for (const auto &e : j) {
            auto v = fromJson(e, depth + 1, textos);
            if (!v)
                return v;
            a.push_back(std::move(*v));
        }
        return Value(std::move(a));
    }
    case json::value_t::object: {
        // Every one-key object whose key starts with a dollar sign is taken as a tag, so {"$a": 1}
        // is refused as unknown. With two keys, as in {"$a": 1, "$b": 2}, it is an ordinary map.
        if (j.size() == 1 && !j.begin().key().empty() && j.begin().key()[0] == '$') {
            const std::string &tag = j.begin().key();
            const json &body = j.begin().value();
            if (tag == "$timestamp") {
                auto t = readTimestampArray(body);
                if (!t)
                    return t.error();
                return Value(*t);
            }
            if (tag == "$double") {
                if (!body.is_string())
                    return invalid("número especial.");
                const std::string &s = body.get_ref<const std::string &>();
                if (s == "NaN")
                    return Value(std::numeric_limits<double>::quiet_NaN());
                if (s == "Infinity")
                    return Value(std::numeric_limits<double>::infinity());
                if (s == "-Infinity")
                    return Value(-std::numeric_limits<double>::infinity());
                return invalid("número especial.");
            }
            // The body is read as a plain map without looking for a tag in it, so {"$map":
            // {"$timestamp": 1}} gives a map with the key "$timestamp" and the integer 1. Its
            // entries get depth + 1 just as in an untagged map, so the wrapper does not count as a
            // level.
            if (tag == "$map") {
                if (!body.is_object())
                    return invalid("mapa.");
                MapEntries m;
                if (depth >= kMaxDepth)
                    return invalid("demasiado anidados.");
                for (auto it = body.begin(); it != body.end(); ++it) {
                    auto v = fromJson(it.value(), depth + 1, textos);
                    if (!v)
                        return v;
                    m.emplace_back(it.key(), std::move(*v));
                }
                return Value(std::move(m));
            }
            return invalid("etiqueta «" + tag.substr(0, 40) + "» desconocida.");
        }
        if (depth >= kMaxDepth)
            return invalid("demasiado anidados.");
        MapEntries m;
        m.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto v = fromJson(it.value(), depth + 1, textos);
            if (!v)
                return v;
            m.emplace_back(it.key(), std::move(*v));
        }
        return Value(std::move(m));
    }
    default:
        return invalid("tipo de valor desconocido.");
    }
}

Result<FieldPath> fieldFromJson(const json &j)
{
    if (!j.is_string())
        return invalid("ruta de campo.");
    // The text is the quoted form that FieldPath::toString() writes, so a segment containing a dot
    // arrives in backquotes and stays whole.
    return FieldPath::parse(j.get_ref<const std::string &>());
}

Result<Path> pathFromJson(const json &j)
{
    if (!j.is_string())
        return invalid("ruta.");
    return Path::parse(j.get_ref<const std::string &>());
}

json boundToJson(const Bound &b)
{
    json values = json::array();
    for (const auto &v : b.position)
        values.push_back(toJson(v));
    return {{"values", values}, {"inclusive", b.inclusive}};
}

Result<Bound> boundFromJson(const json &j)
{
    if (!j.is_object() || !j.contains("values") || !j["values"].is_array())
        return invalid("cursor.");
    Bound b;
    for (const auto &e : j["values"]) {
        auto v = valueFromJson(e);
        if (!v)
            return v.error();
        b.position.push_back(std::move(*v));
    }
    const auto inc = j.find("inclusive");
    // A missing or non-boolean "inclusive" counts as false, which makes the cursor exclusive.
    b.inclusive = inc != j.end() && inc->is_boolean() && inc->get<bool>();
    return b;
}

std::string_view transformName(FieldValue::Kind k)
{
    switch (k) {
    case FieldValue::Kind::ServerTimestamp:
        return "serverTimestamp";
    case FieldValue::Kind::Increment:
        return "increment";
    case FieldValue::Kind::ArrayUnion:
        return "arrayUnion";
    case FieldValue::Kind::ArrayRemove:
        return "arrayRemove";
    case FieldValue::Kind::Delete:
        return "delete";
    }
    return "?";
}

// An integer literal (no fraction, no exponent) must fit in 64 bits signed.
bool integerFits(std::string_view token)
{
    if (token.find_first_of(".eE") != std::string_view::npos)
        return true;
    std::int64_t v;
    const auto r = std::from_chars(token.data(), token.data() + token.size(), v);
    // Only overflow refuses the token: 18446744073709551616 fails here. Malformed runs such as 1-2
    // or a lone minus sign pass, and json::parse rejects them later.
    return r.ec != std::errc::result_out_of_range;
}

// Checked before nlohmann builds anything: the depth of brackets outside strings, and
// integer literals too long for 64 bits (which nlohmann would quietly turn into doubles).
bool acceptableShape(std::string_view text)
{
    int depth = 0;
    bool inString = false, escaped = false;
    std::size_t numberStart = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // An escaped character is skipped whatever it is, so \" does not end the string, while
            // in \\" the second backslash is the escaped one and the quote does end it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        // The letter e counts wherever it stands outside a string, so the word true leaves the
        // token "e". That is harmless, because integerFits lets through anything containing an e.
        const bool numberChar = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
        if (numberChar) {
            if (numberStart == std::string_view::npos)
                numberStart = i;
            continue;
        }
        // Any other character ends the pending token, which must be checked before numberStart is
        // cleared. In [12,7] the comma closes 12 and the bracket closes 7.
        if (numberStart != std::string_view::npos && !integerFits(text.substr(numberStart, i - numberStart)))
            return false;
        numberStart = std::string_view::npos;
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return false;
        } else if (c == ']' || c == '}') {
            // Unbalanced closing brackets can take depth below zero; json::parse is what rejects
            // such text.
            --depth;
        }
    }
    // A text that is just a number, such as 42, has no character after it to close the token, so
    // it is checked here.
    return numberStart == std::string_view::npos || integerFits(text.substr(numberStart));
}

} // namespace

json toJson(const Value &v)
{
    switch (v.type()) {
    case Type::Null:
        return nullptr;
    case Type::Boolean:
        return v.boolValue();
    case Type::Integer:
        return v.integerValue();
    case Type::Double: {
        const double d = v.doubleValue();
        // JSON has no literal for these, and nlohmann would print them as null, so they would come
        // back as Null values without the tag.
        if (std::isnan(d))
            return {{"$double", "NaN"}};
        if (std::isinf(d))
            return {{"$double", d > 0 ? "Infinity" : "-Infinity"}};
        // nlohmann prints a whole double with its fraction, as 5.0, so it is read back as a Double
        // and not as the Integer 5.
        return d;
    }
    case Type::Timestamp:
        return {{"$timestamp", timestampArray(v.timestampValue())}};
    case Type::String:
        return v.stringValue();
    case Type::Array: {
        json a = json::array();
        for (const auto &e : v.arrayValue())
            a.push_back(toJson(e));
        return a;
    }
    case Type::Map: {
        json o = json::object();
        for (const auto &[k, e] : v.mapValue())
            o[k] = toJson(e);
        // Without the wrapper, fromJson would take this map for a tag. {"$a": 1} is therefore
        // written as {"$map": {"$a": 1}}; a map with two or more entries needs no wrapper, as only
        // one-key objects are checked for tags.
        if (v.size() == 1 && v.mapValue().front().first.starts_with('$'))
            return {{"$map", std::move(o)}};
        return o;
    }
    }
    return nullptr;
}

json toJson(const Timestamp &t) { return timestampArray(t); }

json toJson(const Document &doc)
{
    return {{"path", doc.path().toString()},
            {"fields", toJson(doc.fields())},
            {"createTime", timestampArray(doc.createTime())},
            {"updateTime", timestampArray(doc.updateTime())}};
}

// Parts the query does not have leave their key out, and queryFromJson reads a missing key the
// same way. Only the orders given explicitly are written.
json toJson(const Query &q)
{
    json j = json::object();
    if (q.isCollectionGroup())
        j["collectionGroup"] = q.collectionId();
    else
        j["collection"] = q.collection().toString();
    if (!q.filters().empty()) {
        json w = json::array();
        for (const auto &f : q.filters())
            w.push_back({{"field", f.field.toString()}, {"op", operatorName(f.op)}, {"value", toJson(f.value)}});
        j["where"] = std::move(w);
    }
    if (!q.explicitOrderBy().empty()) {
        json o = json::array();
        for (const auto &ob : q.explicitOrderBy())
            o.push_back({{"field", ob.field.toString()}, {"direction", ob.direction == Direction::Ascending ? "asc" : "desc"}});
        j["orderBy"] = std::move(o);
    }
    if (q.limitValue()) {
        j["limit"] = *q.limitValue();
        j["limitType"] = q.limitType() == LimitType::First ? "first" : "last";
    }
    if (q.startBound())
        j["start"] = boundToJson(*q.startBound());
    if (q.endBound())
        j["end"] = boundToJson(*q.endBound());
    return j;
}

json toJson(const Mutation &m)
{
    // Indexed by the number of Mutation::Kind, so the names must stay in the order of that enum.
    static constexpr const char *kinds[] = {"set", "update", "delete"};
    json j = {{"kind", kinds[static_cast<int>(m.kind())]}, {"path", m.path().toString()}};
    // An unconditional delete is complete with its kind and path. One with a precondition goes on,
    // so that the switch at the end writes the condition.
    if (m.kind() == Mutation::Kind::Delete && m.precondition().kind == Precondition::Kind::None)
        return j;
    if (m.kind() != Mutation::Kind::Delete)
        j["data"] = toJson(m.data());
    // A mask that is present but empty is written as [], which keeps it distinct from having no
    // mask. mutationFromJson preserves the difference.
    if (m.mask()) {
        json mask = json::array();
        for (const auto &p : *m.mask())
            mask.push_back(p.toString());
        j["mask"] = std::move(mask);
    }
    if (!m.transforms().empty()) {
        json t = json::array();
        for (const auto &tr : m.transforms())
            t.push_back({{"field", tr.field.toString()}, {"op", transformName(tr.op.kind())}, {"operand", toJson(tr.op.operand())}});
        j["transforms"] = std::move(t);
    }
    switch (m.precondition().kind) {
    case Precondition::Kind::None:
        break;
    case Precondition::Kind::Exists:
        j["precondition"] = {{"exists", true}};
        break;
    case Precondition::Kind::Missing:
        j["precondition"] = {{"exists", false}};
        break;
    case Precondition::Kind::UpdateTime:
        j["precondition"] = {{"updateTime", timestampArray(m.precondition().updateTime)}};
        break;
    }
    return j;
}

json toJson(const Batch &b)
{
    json w = json::array();
    for (const auto &m : b.mutations)
        w.push_back(toJson(m));
    return {{"writes", std::move(w)}};
}

json toJson(const Transaction &t)
{
    json reads = json::array();
    // A read without an update time is written as an explicit null. The json(nullptr) gives both
    // branches of the conditional the same type.
    for (const auto &r : t.reads)
        reads.push_back({{"path", r.path.toString()}, {"updateTime", r.updateTime ? timestampArray(*r.updateTime) : json(nullptr)}});
    // A transaction is the object of its batch with "reads" added beside "writes", which lets
    // transactionFromJson hand the same object to batchFromJson.
    json j = toJson(t.writes);
    j["reads"] = std::move(reads);
    return j;
}

json toJson(const Error &e)
{
    return {{"code", e.codeNumber()}, {"status", Error::codeName(e.code())}, {"message", e.message()}};
}

namespace {
Result<Value> valorDeJson(const json &j, TextosRepetidos *textos)
{
    // Callers expect failures as a Result, so a standard exception thrown while the value is being
    // built becomes an InvalidArgument error here.
    try {
        return fromJson(j, 0, textos);
    } catch (const std::exception &) {
        return invalid("valor.");
    }
}
} // namespace

Result<Value> valueFromJson(const json &j)
{
    return valorDeJson(j, nullptr);
}

Result<Timestamp> timestampFromJson(const json &j) { return readTimestampArray(j); }

Result<Document> documentFromJson(const json &j)
{
    return documentFromJson(j, nullptr);
}

Result<Document> documentFromJson(const json &j, TextosRepetidos *textos)
{
    if (!j.is_object())
        return invalid("documento.");
    // The contains() test has to come first: on a const json, operator[] with a missing key is
    // undefined behaviour.
    const auto path = j.contains("path") ? pathFromJson(j["path"]) : Result<Path>(invalid("documento sin ruta."));
    if (!path)
        return path.error();
    if (!path->isDocument())
        return invalid("la ruta no es de un documento.");
    Value fields = Value::emptyMap();
    // A document without "fields" gets an empty map. The map check below is needed because a
    // tagged object also arrives as a JSON object: {"$timestamp": [0, 0]} decodes to a timestamp,
    // not to a map.
    if (const auto campos = j.find("fields"); campos != j.end()) {
        auto f = valorDeJson(*campos, textos);
        if (!f)
            return f.error();
        if (!f->isMap())
            return invalid("los campos del documento no son un mapa.");
        fields = std::move(*f);
    }
    // Both times are optional, and a missing one keeps the default Timestamp. One that is present
    // but malformed fails the whole document.
    Timestamp times[2];
    const char *keys[] = {"createTime", "updateTime"};
    for (int i = 0; i < 2; ++i) {
        if (!j.contains(keys[i]))
            continue;
        auto t = readTimestampArray(j[keys[i]]);
        if (!t)
            return t.error();
        times[i] = *t;
    }
    return Document(*path, std::move(fields), times[0], times[1]);
}

Result<Query> queryFromJson(const json &j)
{
    try {
        if (!j.is_object())
            return invalid("consulta.");
        Query q;
        // "collectionGroup" wins when both keys are present, and "collection" is then not looked
        // at.
        if (j.contains("collectionGroup")) {
            if (!j["collectionGroup"].is_string())
                return invalid("grupo de colecciones.");
            q = Query::collectionGroup(j["collectionGroup"].get<std::string>());
        } else {
            auto p = j.contains("collection") ? pathFromJson(j["collection"]) : Result<Path>(invalid("consulta sin colección."));
            if (!p)
                return p.error();
            q = Query(*p);
        }
        if (j.contains("where")) {
            if (!j["where"].is_array())
                return invalid("filtros.");
            for (const auto &f : j["where"]) {
                if (!f.is_object() || !f.contains("field") || !f.contains("op") || !f["op"].is_string())
                    return invalid("filtro.");
                auto field = fieldFromJson(f["field"]);
                if (!field)
                    return field.error();
                const auto op = operatorFromName(f["op"].get<std::string>());
                if (!op)
                    return invalid("operador de filtro.");
                // A filter without "value" compares with Null.
                auto v = f.contains("value") ? valueFromJson(f["value"]) : Result<Value>(Value());
                if (!v)
                    return v.error();
                // The builder methods return the changed query instead of modifying q, so each
                // result has to be assigned back.
                q = q.where(std::move(*field), *op, std::move(*v));
            }
        }
        if (j.contains("orderBy")) {
            if (!j["orderBy"].is_array())
                return invalid("orden.");
            for (const auto &o : j["orderBy"]) {
                if (!o.is_object() || !o.contains("field"))
                    return invalid("orden.");
                auto field = fieldFromJson(o["field"]);
                if (!field)
                    return field.error();
                // value() supplies the default only when the key is missing. A direction of
                // another type, such as 5, makes nlohmann throw, and the handler at the end turns
                // that into an error.
                const auto dir = o.value("direction", std::string("asc"));
                if (dir != "asc" && dir != "desc")
                    return invalid("dirección de orden.");
                q = q.orderBy(std::move(*field), dir == "asc" ? Direction::Ascending : Direction::Descending);
            }
        }
        if (j.contains("limit")) {
            std::int64_t n;
            if (!readInt64(j["limit"], n))
                return invalid("límite.");
            // Without "limitType" the limit counts from the start, as limit() does.
            const auto type = j.value("limitType", std::string("first"));
            if (type != "first" && type != "last")
                return invalid("tipo de límite.");
            q = type == "first" ? q.limit(n) : q.limitToLast(n);
        }
        for (const char *key : {"start", "end"}) {
            if (!j.contains(key))
                continue;
            auto b = boundFromJson(j[key]);
            if (!b)
                return b.error();
            // The first letter is enough to tell "start" from "end", the only two keys of the
            // loop.
            if (key[0] == 's')
                q = b->inclusive ? q.startAt(std::move(b->position)) : q.startAfter(std::move(b->position));
            else
                q = b->inclusive ? q.endAt(std::move(b->position)) : q.endBefore(std::move(b->position));
        }
        // Runs once every part is in place, so the query is judged as a whole and not halfway
        // through being built.
        if (Status s = q.validate(); !s)
            return s.error();
        return q;
    } catch (const std::exception &) {
        return invalid("consulta.");
    }
}

Result<Mutation> mutationFromJson(const json &j)
{
    try {
        if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string())
            return invalid("escritura.");
        const std::string kind = j["kind"].get<std::string>();
        Mutation::Kind k;
        if (kind == "set")
            k = Mutation::Kind::Set;
        else if (kind == "update")
            k = Mutation::Kind::Update;
        else if (kind == "delete")
            k = Mutation::Kind::Delete;
        else
            return invalid("tipo de escritura.");
        auto path = j.contains("path") ? pathFromJson(j["path"]) : Result<Path>(invalid("escritura sin ruta."));
        if (!path)
            return path.error();
        Value data = Value::emptyMap();
        if (j.contains("data")) {
            auto d = valueFromJson(j["data"]);
            if (!d)
                return d.error();
            data = std::move(*d);
        }
        std::optional<std::vector<FieldPath>> mask;
        if (j.contains("mask")) {
            if (!j["mask"].is_array())
                return invalid("máscara.");
            // Set even when the array turns out to be empty, so that an empty mask does not become
            // no mask.
            mask.emplace();
            for (const auto &p : j["mask"]) {
                auto f = fieldFromJson(p);
                if (!f)
                    return f.error();
                mask->push_back(std::move(*f));
            }
        }
        std::vector<FieldTransform> transforms;
        if (j.contains("transforms")) {
            if (!j["transforms"].is_array())
                return invalid("transformaciones.");
            for (const auto &t : j["transforms"]) {
                if (!t.is_object() || !t.contains("field") || !t.contains("op") || !t["op"].is_string())
                    return invalid("transformación.");
                auto f = fieldFromJson(t["field"]);
                if (!f)
                    return f.error();
                // A missing operand reads as Null. That suits serverTimestamp, which ignores it,
                // while the other operations check the operand's type and end in the error branch.
                auto operand = t.contains("operand") ? valueFromJson(t["operand"]) : Result<Value>(Value());
                if (!operand)
                    return operand.error();
                const std::string op = t["op"].get<std::string>();
                // FieldValue has no default constructor, so the optional holds the place until the
                // operation is known. The two increment branches keep the operand's type: 1 gives
                // an integer increment and 1.0 a double one.
                std::optional<FieldValue> fv;
                if (op == "serverTimestamp")
                    fv = FieldValue::serverTimestamp();
                else if (op == "increment" && operand->isInteger())
                    fv = FieldValue::increment(operand->integerValue());
                else if (op == "increment" && operand->isDouble())
                    fv = FieldValue::increment(operand->doubleValue());
                else if (op == "arrayUnion" && operand->isArray())
                    fv = FieldValue::arrayUnion(operand->arrayValue());
                else if (op == "arrayRemove" && operand->isArray())
                    fv = FieldValue::arrayRemove(operand->arrayValue());
                else
                    return invalid("transformación «" + op.substr(0, 40) + "».");
                transforms.push_back({std::move(*f), std::move(*fv)});
            }
        }
        Precondition pre;
        if (j.contains("precondition")) {
            const json &p = j["precondition"];
            // A boolean "exists" takes priority over "updateTime". An object with neither, or
            // anything that is not an object, is refused instead of being read as no condition.
            if (p.is_object() && p.contains("exists") && p["exists"].is_boolean()) {
                pre.kind = p["exists"].get<bool>() ? Precondition::Kind::Exists : Precondition::Kind::Missing;
            } else if (p.is_object() && p.contains("updateTime")) {
                auto t = readTimestampArray(p["updateTime"]);
                if (!t)
                    return t.error();
                pre.kind = Precondition::Kind::UpdateTime;
                pre.updateTime = *t;
            } else {
                return invalid("condición de escritura.");
            }
        }
        // An update sent without a condition requires the document to exist, so {"kind": "update"}
        // with a path and data means the same as with "exists": true. Sets and deletes stay
        // unconditional.
        if (k == Mutation::Kind::Update && pre.kind == Precondition::Kind::None)
            pre.kind = Precondition::Kind::Exists;
        Mutation m = Mutation::fromParts(k, std::move(*path), std::move(data), std::move(mask), std::move(transforms), pre);
        // fromParts() takes the pieces as they were read, so their combination is checked here
        // before the mutation is handed out.
        if (Status s = m.validate(); !s)
            return s.error();
        return m;
    } catch (const std::exception &) {
        return invalid("escritura.");
    }
}

Result<Batch> batchFromJson(const json &j)
{
    if (!j.is_object() || !j.contains("writes") || !j["writes"].is_array())
        return invalid("lote.");
    Batch b;
    // All or nothing: the first write that fails discards those already read, so a batch is never
    // returned with part of its writes.
    for (const auto &w : j["writes"]) {
        auto m = mutationFromJson(w);
        if (!m)
            return m.error();
        b.mutations.push_back(std::move(*m));
    }
    return b;
}

Result<Transaction> transactionFromJson(const json &j)
{
    auto writes = batchFromJson(j);
    if (!writes)
        return writes.error();
    Transaction t;
    t.writes = std::move(*writes);
    // "reads" may be left out, which gives a transaction with writes only.
    if (j.contains("reads")) {
        if (!j["reads"].is_array())
            return invalid("lecturas.");
        for (const auto &r : j["reads"]) {
            if (!r.is_object() || !r.contains("path"))
                return invalid("lectura.");
            auto p = pathFromJson(r["path"]);
            if (!p)
                return p.error();
            if (!p->isDocument())
                return invalid("la lectura no es de un documento.");
            ReadVersion rv{*p, std::nullopt};
            // A missing "updateTime" and a null one both leave the optional empty, matching what
            // toJson writes for such a read.
            if (r.contains("updateTime") && !r["updateTime"].is_null()) {
                auto ts = readTimestampArray(r["updateTime"]);
                if (!ts)
                    return ts.error();
                rv.updateTime = *ts;
            }
            t.reads.push_back(std::move(rv));
        }
    }
    return t;
}

// Never fails: whatever cannot be understood becomes Unknown. An integer "code" decides alone, so
// an out-of-range 99 gives Unknown even beside a valid "status", which is consulted only when
// there is no integer code.
Error errorFromJson(const json &j)
{
    if (!j.is_object())
        return Error(Code::Unknown);
    Code code = Code::Unknown;
    if (j.contains("code") && j["code"].is_number_integer())
        code = Error::codeFromNumber(j["code"].get<int>());
    else if (j.contains("status") && j["status"].is_string())
        code = Error::codeFromName(j["status"].get<std::string>());
    std::string message;
    if (j.contains("message") && j["message"].is_string())
        message = j["message"].get<std::string>();
    // With no usable message the string is empty, and the constructor then puts in the code's
    // default one.
    return Error(code, std::move(message));
}

// Compact output with non-ASCII text left unescaped. Invalid UTF-8 is replaced with U+FFFD, where
// the default handler would throw, so such a string does not come back byte for byte.
std::string dumpJson(const json &j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

Result<json> parseJson(std::string_view text)
{
    // Has to precede json::parse: afterwards an integer like 18446744073709551616 would already be
    // a double, and nothing would show that digits were lost.
    if (!acceptableShape(text))
        return invalid("demasiado anidados o con enteros de más de 64 bits.");
    try {
        // The final false turns off parse exceptions, so bad or empty text gives a discarded
        // value, tested next. The handler remains for other failures, such as running out of
        // memory.
        json j = json::parse(text.begin(), text.end(), nullptr, false);
        if (j.is_discarded())
            return invalid("el texto no es JSON.");
        return j;
    } catch (const std::exception &) {
        return invalid("el texto no es JSON.");
    }
}

std::string toJsonText(const Value &v) { return dumpJson(toJson(v)); }

Result<Value> valueFromJsonText(std::string_view text)
{
    auto j = parseJson(text);
    if (!j)
        return j.error();
    return valueFromJson(*j);
}

} // namespace db
