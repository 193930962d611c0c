#include "platform/db/Value.h"

#include "platform/db/FieldPath.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <variant>
#include <vector>

namespace db {

// Shared immutable storage of texts, arrays and maps; the Value's type says which.
struct Value::Heap {
    template <class T>
    explicit Heap(T &&x) : data(std::forward<T>(x)) {}
    std::atomic<std::uint32_t> refs{1};
    std::variant<std::string, Array, MapEntries> data;
};

namespace {

const std::string &emptyString()
{
    static const std::string s;
    return s;
}

const Array &emptyArray()
{
    static const Array a;
    return a;
}

const MapEntries &emptyEntries()
{
    static const MapEntries m;
    return m;
}

bool heapType(Type t) { return t == Type::String || t == Type::Array || t == Type::Map; }

template <class Entries>
auto findKey(Entries &m, std::string_view key)
{
    // Most keys of a map differ from the one looked for in their first byte: that byte decides
    // without a call to compare the rest.
    return std::lower_bound(m.begin(), m.end(), key, [](const std::pair<std::string, Value> &e, std::string_view k) {
        if (!e.first.empty() && !k.empty() && e.first[0] != k[0])
            return static_cast<unsigned char>(e.first[0]) < static_cast<unsigned char>(k[0]);
        return std::string_view(e.first) < k;
    });
}

// Sorted by key, a repeated key keeping its last value.
void normalise(MapEntries &m)
{
    if (std::adjacent_find(m.begin(), m.end(), [](const auto &a, const auto &b) { return a.first >= b.first; }) == m.end())
        return;
    std::stable_sort(m.begin(), m.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    MapEntries out;
    out.reserve(m.size());
    for (auto &e : m) {
        if (!out.empty() && out.back().first == e.first)
            out.back().second = std::move(e.second);
        else
            out.push_back(std::move(e));
    }
    m = std::move(out);
}

int compareNumbers(const Value &a, const Value &b)
{
    if (a.isInteger() && b.isInteger()) {
        const auto x = a.integerValue(), y = b.integerValue();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.isDouble() && b.isDouble()) {
        const double x = a.doubleValue(), y = b.doubleValue();
        const bool nx = std::isnan(x), ny = std::isnan(y);
        if (nx || ny)
            return nx && ny ? 0 : (nx ? -1 : 1);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // One integer, one double, compared exactly (no rounding of large integers).
    const bool intFirst = a.isInteger();
    const std::int64_t i = intFirst ? a.integerValue() : b.integerValue();
    const double d = intFirst ? b.doubleValue() : a.doubleValue();
    int r;   // sign of i - d
    if (std::isnan(d))
        r = 1;
    else if (d >= 9223372036854775808.0)
        r = -1;
    else if (d < -9223372036854775808.0)
        r = 1;
    else {
        const double t = std::trunc(d);
        const auto ti = static_cast<std::int64_t>(t);
        if (i != ti)
            r = i < ti ? -1 : 1;
        else {
            const double frac = d - t;
            r = frac > 0 ? -1 : (frac < 0 ? 1 : 0);
        }
    }
    return intFirst ? r : -r;
}

int sign(int x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

void appendDebug(std::string &out, const Value &v)
{
    char buf[64];
    switch (v.type()) {
    case Type::Null:
        out += "null";
        return;
    case Type::Boolean:
        out += v.boolValue() ? "true" : "false";
        return;
    case Type::Integer:
        out += std::to_string(v.integerValue());
        return;
    case Type::Double:
        std::snprintf(buf, sizeof buf, "%.17g", v.doubleValue());
        out += buf;
        if (std::isfinite(v.doubleValue()) && !std::strpbrk(buf, ".e"))
            out += ".0";
        return;
    case Type::Timestamp:
        out += "ts(" + v.timestampValue().toString() + ")";
        return;
    case Type::String:
        out += '"';
        out += v.stringValue();
        out += '"';
        return;
    case Type::Array: {
        out += '[';
        bool first = true;
        for (const auto &e : v.arrayValue()) {
            if (!first)
                out += ", ";
            first = false;
            appendDebug(out, e);
        }
        out += ']';
        return;
    }
    case Type::Map: {
        out += '{';
        bool first = true;
        for (const auto &[k, e] : v.mapValue()) {
            if (!first)
                out += ", ";
            first = false;
            out += k;
            out += ": ";
            appendDebug(out, e);
        }
        out += '}';
        return;
    }
    }
}

} // namespace

Value::Value(unsigned long i) noexcept : m_type(Type::Integer)
{
    m_u.i = i > static_cast<unsigned long>(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max()
                                                                                      : static_cast<std::int64_t>(i);
}

Value::Value(unsigned long long i) noexcept : m_type(Type::Integer)
{
    m_u.i = i > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max()
                                                                                          : static_cast<std::int64_t>(i);
}

Value::Value(const char *s) : Value(std::string(s ? s : "")) {}

Value::Value(std::string_view s) : Value(std::string(s)) {}

Value::Value(std::string s) : m_type(Type::String) { m_u.h = new Heap(std::move(s)); }

Value::Value(Array a) : m_type(Type::Array) { m_u.h = new Heap(std::move(a)); }

Value::Value(MapEntries entries) : m_type(Type::Map)
{
    normalise(entries);
    m_u.h = new Heap(std::move(entries));
}

Value::Value(const std::map<std::string, Value> &entries) : Value(MapEntries(entries.begin(), entries.end())) {}

Value Value::emptyMap()
{
    static const Value empty{MapEntries{}};
    return empty;
}

Value::Value(const Value &o) noexcept : m_type(o.m_type), m_u(o.m_u) { retain(); }

Value::Value(Value &&o) noexcept : m_type(o.m_type), m_u(o.m_u)
{
    o.m_type = Type::Null;
    o.m_u.i = 0;
}

Value &Value::operator=(const Value &o) noexcept
{
    if (this != &o) {
        o.retain();
        release();
        m_type = o.m_type;
        m_u = o.m_u;
    }
    return *this;
}

Value &Value::operator=(Value &&o) noexcept
{
    if (this != &o) {
        release();
        m_type = o.m_type;
        m_u = o.m_u;
        o.m_type = Type::Null;
        o.m_u.i = 0;
    }
    return *this;
}

Value::~Value() { release(); }

void Value::retain() const noexcept
{
    if (heapType(m_type))
        m_u.h->refs.fetch_add(1, std::memory_order_relaxed);
}

void Value::release() noexcept
{
    if (heapType(m_type) && m_u.h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete m_u.h;
}

bool Value::isNaN() const { return m_type == Type::Double && std::isnan(m_u.d); }

double Value::numberValue() const
{
    if (m_type == Type::Integer)
        return static_cast<double>(m_u.i);
    return m_type == Type::Double ? m_u.d : 0.0;
}

std::int64_t Value::integerOr(std::int64_t fallback) const
{
    if (m_type == Type::Integer)
        return m_u.i;
    if (m_type == Type::Double && std::isfinite(m_u.d) && m_u.d >= -9223372036854775808.0 && m_u.d < 9223372036854775808.0)
        return static_cast<std::int64_t>(m_u.d);
    return fallback;
}

const std::string &Value::stringValue() const
{
    return m_type == Type::String ? std::get<std::string>(m_u.h->data) : emptyString();
}

const Array &Value::arrayValue() const { return m_type == Type::Array ? std::get<Array>(m_u.h->data) : emptyArray(); }

const MapEntries &Value::mapValue() const
{
    return m_type == Type::Map ? std::get<MapEntries>(m_u.h->data) : emptyEntries();
}

const Value *Value::get(std::string_view key) const
{
    if (m_type != Type::Map)
        return nullptr;
    const auto &m = std::get<MapEntries>(m_u.h->data);
    const auto it = findKey(m, key);
    return it != m.end() && it->first == key ? &it->second : nullptr;
}

const Value *Value::get(const FieldPath &path) const
{
    if (path.empty())
        return nullptr;
    const Value *v = this;
    for (const auto &seg : path.segments()) {
        v = v->get(seg);
        if (!v)
            return nullptr;
    }
    return v;
}

namespace {

Value withAt(const Value &base, const std::vector<std::string> &segs, std::size_t at, Value v)
{
    MapEntries m = base.mapValue();
    auto it = findKey(m, segs[at]);
    const bool found = it != m.end() && it->first == segs[at];
    Value next = at + 1 == segs.size() ? std::move(v) : withAt(found ? it->second : Value(), segs, at + 1, std::move(v));
    if (found)
        it->second = std::move(next);
    else
        m.insert(it, {segs[at], std::move(next)});
    return Value(std::move(m));
}

Value withoutAt(const Value &base, const std::vector<std::string> &segs, std::size_t at)
{
    const MapEntries &src = base.mapValue();
    auto cit = findKey(src, segs[at]);
    if (cit == src.end() || cit->first != segs[at])
        return base;
    if (at + 1 < segs.size() && !cit->second.isMap())
        return base;
    MapEntries m = src;
    auto it = m.begin() + (cit - src.begin());
    if (at + 1 == segs.size())
        m.erase(it);
    else
        it->second = withoutAt(it->second, segs, at + 1);
    return Value(std::move(m));
}

} // namespace

Value Value::with(const FieldPath &path, Value v) const
{
    if (path.empty())
        return *this;
    return withAt(*this, path.segments(), 0, std::move(v));
}

MapEntries &Value::entradasPropias()
{
    if (m_type != Type::Map || m_u.h->refs.load(std::memory_order_acquire) != 1)
        *this = Value(MapEntries(mapValue()));
    return std::get<MapEntries>(m_u.h->data);
}

void Value::setAt(const std::vector<std::string> &segs, std::size_t at, Value v)
{
    MapEntries &m = entradasPropias();
    auto it = findKey(m, segs[at]);
    const bool found = it != m.end() && it->first == segs[at];
    if (at + 1 == segs.size()) {
        if (found)
            it->second = std::move(v);
        else
            m.insert(it, {segs[at], std::move(v)});
        return;
    }
    if (!found)
        it = m.insert(it, {segs[at], Value()});
    it->second.setAt(segs, at + 1, std::move(v));
}

void Value::set(const FieldPath &path, Value v)
{
    if (!path.empty())
        setAt(path.segments(), 0, std::move(v));
}

Value Value::without(const FieldPath &path) const
{
    if (path.empty() || m_type != Type::Map)
        return isMap() ? *this : emptyMap();
    return withoutAt(*this, path.segments(), 0);
}

std::size_t Value::size() const
{
    switch (m_type) {
    case Type::String:
        return stringValue().size();
    case Type::Array:
        return arrayValue().size();
    case Type::Map:
        return mapValue().size();
    default:
        return 0;
    }
}

int Value::depth() const
{
    int d = 0;
    if (m_type == Type::Array)
        for (const auto &e : arrayValue())
            d = std::max(d, e.depth());
    else if (m_type == Type::Map)
        for (const auto &e : mapValue())
            d = std::max(d, e.second.depth());
    else
        return 0;
    return d + 1;
}

bool operator==(const Value &a, const Value &b)
{
    if (a.m_type != b.m_type)
        return false;
    switch (a.m_type) {
    case Type::Null:
        return true;
    case Type::Boolean:
        return a.m_u.b == b.m_u.b;
    case Type::Integer:
        return a.m_u.i == b.m_u.i;
    case Type::Double:
        return (std::isnan(a.m_u.d) && std::isnan(b.m_u.d)) ||
               std::bit_cast<std::uint64_t>(a.m_u.d) == std::bit_cast<std::uint64_t>(b.m_u.d);
    case Type::Timestamp:
        return a.m_u.t.s == b.m_u.t.s && a.m_u.t.n == b.m_u.t.n;
    case Type::String:
    case Type::Array:
    case Type::Map:
        return a.m_u.h == b.m_u.h || a.m_u.h->data == b.m_u.h->data;
    }
    return false;
}

int Value::typeOrder(Type t)
{
    switch (t) {
    case Type::Null:
        return 0;
    case Type::Boolean:
        return 1;
    case Type::Integer:
    case Type::Double:
        return 2;
    case Type::Timestamp:
        return 3;
    case Type::String:
        return 4;
    case Type::Array:
        return 5;
    case Type::Map:
        return 6;
    }
    return 0;
}

int Value::compare(const Value &a, const Value &b)
{
    const int ta = typeOrder(a.m_type), tb = typeOrder(b.m_type);
    if (ta != tb)
        return ta < tb ? -1 : 1;
    switch (a.m_type) {
    case Type::Null:
        return 0;
    case Type::Boolean:
        return a.m_u.b == b.m_u.b ? 0 : (a.m_u.b ? 1 : -1);
    case Type::Integer:
    case Type::Double:
        return compareNumbers(a, b);
    case Type::Timestamp: {
        const Timestamp x = a.timestampValue(), y = b.timestampValue();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case Type::String:
        return sign(a.stringValue().compare(b.stringValue()));
    case Type::Array: {
        if (a.m_u.h == b.m_u.h)
            return 0;
        const auto &x = a.arrayValue(), &y = b.arrayValue();
        const std::size_t n = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < n; ++i)
            if (const int c = compare(x[i], y[i]))
                return c;
        return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    }
    case Type::Map: {
        if (a.m_u.h == b.m_u.h)
            return 0;
        const auto &x = a.mapValue(), &y = b.mapValue();
        const std::size_t n = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (const int c = sign(x[i].first.compare(y[i].first)))
                return c;
            if (const int c = compare(x[i].second, y[i].second))
                return c;
        }
        return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    }
    }
    return 0;
}

namespace {

// What malloc adds to each block it hands out, and the characters a string holds in place.
constexpr std::size_t kPorBloque = 16;
constexpr std::size_t kTextoEnLugar = 15;

std::size_t bloque(std::size_t n)
{
    return n == 0 ? 0 : n + kPorBloque;
}

std::size_t textoAparte(const std::string &s)
{
    return s.capacity() > kTextoEnLugar ? bloque(s.capacity() + 1) : 0;
}

} // namespace

std::size_t Value::memoria() const
{
    // Iterative: what the value holds beyond its own 24 bytes, entry after entry.
    std::size_t total = sizeof(Value);
    std::vector<const Value *> pendientes{this};
    while (!pendientes.empty()) {
        const Value *v = pendientes.back();
        pendientes.pop_back();
        switch (v->m_type) {
        case Type::String:
            total += bloque(sizeof(Heap)) + textoAparte(std::get<std::string>(v->m_u.h->data));
            break;
        case Type::Array: {
            const Array &a = std::get<Array>(v->m_u.h->data);
            total += bloque(sizeof(Heap)) + bloque(a.capacity() * sizeof(Value));
            for (const Value &x : a)
                if (x.m_type == Type::String || x.m_type == Type::Array || x.m_type == Type::Map)
                    pendientes.push_back(&x);
            break;
        }
        case Type::Map: {
            const MapEntries &m = std::get<MapEntries>(v->m_u.h->data);
            total += bloque(sizeof(Heap)) + bloque(m.capacity() * sizeof(MapEntries::value_type));
            for (const auto &[k, x] : m) {
                total += textoAparte(k);
                if (x.m_type == Type::String || x.m_type == Type::Array || x.m_type == Type::Map)
                    pendientes.push_back(&x);
            }
            break;
        }
        default:
            break;
        }
    }
    return total;
}

std::size_t Value::hash() const
{
    auto mix = [](std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); };
    std::size_t h = static_cast<std::size_t>(m_type);
    switch (m_type) {
    case Type::Null:
        return h;
    case Type::Boolean:
        return mix(h, m_u.b);
    case Type::Integer:
        return mix(h, std::hash<std::int64_t>()(m_u.i));
    case Type::Double:
        return mix(h, std::isnan(m_u.d) ? 0x7ff8ULL : std::bit_cast<std::uint64_t>(m_u.d));
    case Type::Timestamp:
        return mix(mix(h, std::hash<std::int64_t>()(m_u.t.s)), static_cast<std::size_t>(m_u.t.n));
    case Type::String:
        return mix(h, std::hash<std::string>()(stringValue()));
    case Type::Array:
        for (const auto &e : arrayValue())
            h = mix(h, e.hash());
        return h;
    case Type::Map:
        for (const auto &[k, e] : mapValue())
            h = mix(mix(h, std::hash<std::string>()(k)), e.hash());
        return h;
    }
    return h;
}

std::string Value::debugString() const
{
    std::string out;
    appendDebug(out, *this);
    return out;
}

} // namespace db
