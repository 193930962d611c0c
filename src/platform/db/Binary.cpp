/*
 * Turns values and documents into bytes and back. Each value is a tag byte followed by its
 * payload, with containers nesting recursively; lengths, counts and integers are varints.
 * appendBinary and Reader::value mirror each other, so a change to one needs the same change in
 * the other. The decodeBinaryDocument overloads end in decodeDocument, which runs one Reader over
 * the bytes and turns a failure into DataLoss.
 */
#include "platform/db/Binary.h"

#include <bit>
#include <cstring>

namespace db {

namespace {

// These numbers are part of the stored bytes: giving an existing one a new meaning changes how
// entries already written are read.
enum Tag : unsigned char {
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInteger = 3,
    kDouble = 4,
    kTimestamp = 5,
    kString = 6,
    kArray = 7,
    kMap = 8,
};

// Leads a document's bytes. Tags stop at 8, so an encoded value is not taken for a document.
constexpr unsigned char kDocumentMagic = 0xD1;

// Seven bits per byte, lowest group first, with the high bit set on all but the last. 300 gives
// 0xAC 0x02; zero still takes one byte.
void putVarint(std::string &out, std::uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Folds the sign into bit 0 so that small negative numbers stay short as varints: -3 becomes 5 and
// 3 becomes 6. Without it a negative number would take ten bytes.
std::uint64_t zigzag(std::int64_t v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }
std::int64_t unzigzag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

void putBytes(std::string &out, std::string_view s)
{
    putVarint(out, s.size());
    out.append(s);
}

void putTimestamp(std::string &out, const Timestamp &t)
{
    putVarint(out, zigzag(t.seconds));
    // nanos goes without zigzag, so it has to be non-negative; the Reader refuses 1,000,000,000 or
    // more.
    putVarint(out, static_cast<std::uint32_t>(t.nanos));
}

Error corrupt() { return Error(Code::DataLoss); }

// A cursor over bytes it does not own; the views given by bytes() point into that input. A method
// that returns false may already have moved the cursor or set its output, so the whole read is
// given up then.
class Reader {
public:
    explicit Reader(std::string_view bytes, TextosRepetidos *textos = nullptr)
        : m_p(bytes.data()), m_end(bytes.data() + bytes.size()), m_textos(textos)
    {
    }

    bool atEnd() const { return m_p == m_end; }
    std::size_t remaining() const { return static_cast<std::size_t>(m_end - m_p); }

    bool byte(unsigned char &b)
    {
        if (m_p == m_end)
            return false;
        b = static_cast<unsigned char>(*m_p++);
        return true;
    }

    bool varint(std::uint64_t &v)
    {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            unsigned char b;
            if (!byte(b))
                return false;
            // The tenth byte only has room for bit 63, so it must be 0 or 1; this also refuses a
            // continuation bit there.
            if (shift == 63 && b > 1)
                return false;   // more than 64 bits
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                return true;
        }
        return false;
    }

    bool bytes(std::string_view &s)
    {
        std::uint64_t n;
        // n is compared as 64 bits before it is narrowed or added to m_p, so the pointer cannot
        // pass m_end.
        if (!varint(n) || n > remaining())
            return false;
        s = std::string_view(m_p, static_cast<std::size_t>(n));
        m_p += n;
        return true;
    }

    bool timestamp(Timestamp &t)
    {
        std::uint64_t s, n;
        // Checking n here keeps the cast to 32 bits from changing it.
        if (!varint(s) || !varint(n) || n >= 1'000'000'000)
            return false;
        t = {unzigzag(s), static_cast<std::int32_t>(n)};
        return t.valid();
    }

    bool value(Value &out, int depth)
    {
        unsigned char tag;
        if (!byte(tag))
            return false;
        switch (tag) {
        case kNull:
            out = Value();
            return true;
        case kFalse:
        case kTrue:
            out = Value(tag == kTrue);
            return true;
        case kInteger: {
            std::uint64_t v;
            if (!varint(v))
                return false;
            out = Value(unzigzag(v));
            return true;
        }
        case kDouble: {
            if (remaining() < 8)
                return false;
            // Built by shifts, low byte first, so the result does not depend on the machine's byte
            // order.
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_p[i])) << (8 * i);
            m_p += 8;
            out = Value(std::bit_cast<double>(bits));
            return true;
        }
        case kTimestamp: {
            Timestamp t;
            if (!timestamp(t))
                return false;
            out = Value(t);
            return true;
        }
        case kString: {
            std::string_view s;
            if (!bytes(s))
                return false;
            out = m_textos ? m_textos->valor(s) : Value(s);
            return true;
        }
        case kArray: {
            // Containers open at depths 0 to kMaxDepth - 1, which bounds the recursion. Checking n
            // before the reserve also keeps a damaged count from asking for huge storage.
            std::uint64_t n;
            // Every element takes at least one byte: a count beyond the rest is a lie.
            if (depth >= kMaxDepth || !varint(n) || n > remaining())
                return false;
            Array a;
            a.reserve(static_cast<std::size_t>(n));
            for (std::uint64_t i = 0; i < n; ++i) {
                Value e;
                if (!value(e, depth + 1))
                    return false;
                a.push_back(std::move(e));
            }
            out = Value(std::move(a));
            return true;
        }
        case kMap: {
            std::uint64_t n;
            // An entry takes at least two bytes, the key's length and the value's tag: with 10
            // bytes left, at most 5 entries.
            if (depth >= kMaxDepth || !varint(n) || n > remaining() / 2)
                return false;
            MapEntries m;
            m.reserve(static_cast<std::size_t>(n));
            for (std::uint64_t i = 0; i < n; ++i) {
                std::string_view key;
                Value e;
                if (!bytes(key) || !value(e, depth + 1))
                    return false;
                // Keys are written sorted and unique; anything else is not ours.
                if (!m.empty() && !(m.back().first < key))
                    return false;
                m.emplace_back(std::string(key), std::move(e));
            }
            out = Value(std::move(m));
            return true;
        }
        default:
            return false;
        }
    }

private:
    const char *m_p;
    const char *m_end;
    TextosRepetidos *m_textos;
};

} // namespace

void appendBinary(std::string &out, const Value &v)
{
    switch (v.type()) {
    case Type::Null:
        out.push_back(static_cast<char>(kNull));
        return;
    case Type::Boolean:
        out.push_back(static_cast<char>(v.boolValue() ? kTrue : kFalse));
        return;
    case Type::Integer:
        out.push_back(static_cast<char>(kInteger));
        putVarint(out, zigzag(v.integerValue()));
        return;
    case Type::Double: {
        out.push_back(static_cast<char>(kDouble));
        // Goes out lowest byte first whatever the machine: 1.0 becomes six zero bytes, then 0xF0
        // and 0x3F.
        const auto bits = std::bit_cast<std::uint64_t>(v.doubleValue());
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
        return;
    }
    case Type::Timestamp:
        out.push_back(static_cast<char>(kTimestamp));
        putTimestamp(out, v.timestampValue());
        return;
    case Type::String:
        out.push_back(static_cast<char>(kString));
        putBytes(out, v.stringValue());
        return;
    case Type::Array:
        out.push_back(static_cast<char>(kArray));
        putVarint(out, v.arrayValue().size());
        for (const auto &e : v.arrayValue())
            appendBinary(out, e);
        return;
    case Type::Map:
        out.push_back(static_cast<char>(kMap));
        // Entries go out in the map's own order, which must be ascending by key with no repeats,
        // or the Reader refuses them.
        putVarint(out, v.mapValue().size());
        for (const auto &[k, e] : v.mapValue()) {
            putBytes(out, k);
            appendBinary(out, e);
        }
        return;
    }
}

std::string encodeBinary(const Value &v)
{
    std::string out;
    appendBinary(out, v);
    return out;
}

Result<Value> decodeBinaryValue(std::string_view bytes)
{
    Reader r(bytes);
    Value v;
    // Bytes left over after a complete value are an error too.
    if (!r.value(v, 0) || !r.atEnd())
        return corrupt();
    return v;
}

std::string encodeBinary(const Document &doc)
{
    std::string out;
    out.push_back(static_cast<char>(kDocumentMagic));
    putBytes(out, doc.path().toString());
    putTimestamp(out, doc.createTime());
    putTimestamp(out, doc.updateTime());
    appendBinary(out, doc.fields());
    return out;
}

namespace {
Result<Document> decodeDocument(std::string_view bytes, const Path *ruta, TextosRepetidos *textos)
{
    Reader r(bytes, textos);
    unsigned char magic;
    std::string_view pathText;
    Timestamp created, updated;
    Value fields;
    // The short circuit reads the parts in the order encodeBinary wrote them. The isMap test
    // matters because Document's constructor would quietly replace other fields with an empty map.
    if (!r.byte(magic) || magic != kDocumentMagic || !r.bytes(pathText) || !r.timestamp(created) || !r.timestamp(updated) ||
        !r.value(fields, 0) || !r.atEnd() || !fields.isMap())
        return corrupt();
    // A ruta that differs from the stored text is no error: the stored path is then parsed and
    // used.
    if (ruta && ruta->isDocument() && ruta->toString() == pathText)
        return Document(*ruta, std::move(fields), created, updated);
    auto path = Path::parse(pathText);
    if (!path || !path->isDocument())
        return corrupt();
    return Document(std::move(*path), std::move(fields), created, updated);
}
} // namespace

Result<Document> decodeBinaryDocument(std::string_view bytes)
{
    return decodeDocument(bytes, nullptr, nullptr);
}

Result<Document> decodeBinaryDocument(std::string_view bytes, const Path &ruta)
{
    return decodeDocument(bytes, &ruta, nullptr);
}

Result<Document> decodeBinaryDocument(std::string_view bytes, const Path &ruta, TextosRepetidos &textos)
{
    return decodeDocument(bytes, &ruta, &textos);
}


} // namespace db
