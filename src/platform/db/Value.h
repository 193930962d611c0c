#pragma once
// A typed document value: null, boolean, 64-bit integer, double, timestamp, UTF-8 text,
// array or map. Integers and doubles stay distinct (1 is not 1.0 for operator==), while
// compare() gives the one total order queries sort by:
//   null < booleans < numbers (integers and doubles by value, NaN first) < timestamps
//   < texts (UTF-8 byte order) < arrays (element-wise) < maps (entry-wise by sorted key).
//
// Immutable and cheap to copy: texts, arrays and maps live in shared storage with an
// atomic count, so a Value may be copied and read from any thread. "Changing" a value
// returns a new one that shares what did not change.
//
// Accessors never fail: asking for the wrong type gives the neutral default (false, 0,
// 0.0, the zero timestamp, an empty text, array or map), as the mappers need.
#include "platform/db/Timestamp.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

class FieldPath;
class Value;

using Array = std::vector<Value>;
// Map entries sorted by key in UTF-8 byte order, keys unique.
using MapEntries = std::vector<std::pair<std::string, Value>>;

enum class Type : std::uint8_t { Null, Boolean, Integer, Double, Timestamp, String, Array, Map };

// Deepest nesting of arrays and maps accepted from outside (decoders, mutations).
inline constexpr int kMaxDepth = 100;

class Value {
public:
    Value() noexcept : m_type(Type::Null) { m_u.i = 0; }
    Value(std::nullptr_t) noexcept : Value() {}
    Value(bool b) noexcept : m_type(Type::Boolean) { m_u.i = 0; m_u.b = b; }
    Value(int i) noexcept : m_type(Type::Integer) { m_u.i = i; }
    Value(long i) noexcept : m_type(Type::Integer) { m_u.i = static_cast<std::int64_t>(i); }
    Value(long long i) noexcept : m_type(Type::Integer) { m_u.i = static_cast<std::int64_t>(i); }
    // Unsigned counts above the 64-bit signed range saturate at its maximum.
    Value(unsigned int i) noexcept : m_type(Type::Integer) { m_u.i = static_cast<std::int64_t>(i); }
    Value(unsigned long i) noexcept;
    Value(unsigned long long i) noexcept;
    Value(double d) noexcept : m_type(Type::Double) { m_u.d = d; }
    Value(Timestamp t) noexcept : m_type(Type::Timestamp) { m_u.t = {t.seconds, t.nanos}; }
    Value(const char *s);
    Value(std::string_view s);
    Value(std::string s);
    Value(Array a);
    // From entries in any order; a repeated key keeps its last value.
    Value(MapEntries entries);
    Value(const std::map<std::string, Value> &entries);

    static Value array(std::initializer_list<Value> items) { return Value(Array(items)); }
    static Value map(std::initializer_list<std::pair<std::string, Value>> entries) { return Value(MapEntries(entries)); }
    static Value emptyMap();

    Value(const Value &o) noexcept;
    Value(Value &&o) noexcept;
    Value &operator=(const Value &o) noexcept;
    Value &operator=(Value &&o) noexcept;
    ~Value();

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBoolean() const { return m_type == Type::Boolean; }
    bool isInteger() const { return m_type == Type::Integer; }
    bool isDouble() const { return m_type == Type::Double; }
    bool isNumber() const { return m_type == Type::Integer || m_type == Type::Double; }
    bool isTimestamp() const { return m_type == Type::Timestamp; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isMap() const { return m_type == Type::Map; }
    bool isNaN() const;

    bool boolValue() const { return m_type == Type::Boolean && m_u.b; }
    std::int64_t integerValue() const { return m_type == Type::Integer ? m_u.i : 0; }
    double doubleValue() const { return m_type == Type::Double ? m_u.d : 0.0; }
    // An integer or a double as double; 0.0 for anything else.
    double numberValue() const;
    // An integer, or a finite double in range truncated toward zero; `fallback` otherwise
    // (NaN, infinities, out-of-range doubles, other types).
    std::int64_t integerOr(std::int64_t fallback) const;
    Timestamp timestampValue() const { return m_type == Type::Timestamp ? Timestamp{m_u.t.s, m_u.t.n} : Timestamp{}; }
    const std::string &stringValue() const;
    const Array &arrayValue() const;
    const MapEntries &mapValue() const;

    // Map lookups; nullptr when this is not a map or the entry is missing.
    const Value *get(std::string_view key) const;
    const Value *get(const FieldPath &path) const;

    // A copy of this map with `path` set to `v` (intermediate non-maps become maps), or
    // with `path` removed. A non-map receiver counts as an empty map.
    Value with(const FieldPath &path, Value v) const;
    Value without(const FieldPath &path) const;
    // What `*this = with(path, v)` leaves, changing in place the maps on the way that nobody else
    // holds (the others are copied once, then held alone): many fields set one after the other
    // cost one copy of the map, not one each.
    void set(const FieldPath &path, Value v);

    std::size_t size() const;     // entries of an array or map, bytes of a text, else 0
    int depth() const;            // 0 for scalars, 1 + deepest child for arrays and maps
    // The bytes this value takes in memory: itself, and every block it and its entries allocate
    // (with the allocator's own word or two each), as if it shared none of them. An upper bound
    // of what holding it costs: a list of a million nulls encodes to 1 MiB and takes 24 MiB here.
    std::size_t memoria() const;

    // Strict identity: same type and same contents (NaN equals NaN, -0.0 differs from 0.0).
    friend bool operator==(const Value &a, const Value &b);
    // The total cross-type order: negative, zero or positive.
    static int compare(const Value &a, const Value &b);
    // Type classes in the order above (integers and doubles share one).
    static int typeOrder(Type t);

    std::size_t hash() const;

    // A short readable form for logs and test failures (not a wire format).
    std::string debugString() const;

private:
    struct Heap;
    void release() noexcept;
    void retain() const noexcept;
    // The entries of this map, held by nobody else (copied when shared; a non-map becomes an
    // empty map), to change in place.
    MapEntries &entradasPropias();
    void setAt(const std::vector<std::string> &segs, std::size_t at, Value v);

    Type m_type;
    union {
        bool b;
        std::int64_t i;
        double d;
        struct { std::int64_t s; std::int32_t n; } t;
        Heap *h;
    } m_u;
};

} // namespace db

template <>
struct std::hash<db::Value> {
    std::size_t operator()(const db::Value &v) const { return v.hash(); }
};
