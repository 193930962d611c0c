/*
 * Builds, parses, prints and orders field paths held as a plain list of segments. The constructors
 * accept anything, while fromSegments() is the checked way in and parse() ends by calling it, so
 * text and segment lists obey the same limits. toString() quotes exactly the segments that
 * isPlainIdentifier() rejects, in the form that parse() undoes.
 */
#include "platform/db/FieldPath.h"

#include "platform/db/Value.h"

#include <algorithm>

namespace db {

namespace {

bool isPlainIdentifier(const std::string &s)
{
    if (s.empty())
        return false;
    // The ranges are spelled out, so the answer does not depend on the locale, and an accented
    // letter makes a segment need quotes.
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!alpha(s[0]))
        return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

Error invalid(std::string why)
{
    return Error(Code::InvalidArgument, "La ruta del campo no es válida: " + why);
}

} // namespace

FieldPath::FieldPath(std::initializer_list<std::string> segments) : m_segments(segments) {}

FieldPath::FieldPath(std::vector<std::string> segments) : m_segments(std::move(segments)) {}

FieldPath FieldPath::field(std::string name) { return FieldPath(std::vector<std::string>{std::move(name)}); }

Result<FieldPath> FieldPath::fromSegments(std::vector<std::string> segments)
{
    FieldPath p(std::move(segments));
    // Tested before valid(), which would also refuse an empty path but lead to the message about
    // an empty segment.
    if (p.empty())
        return invalid("está vacía.");
    if (!p.valid())
        return invalid("tiene un segmento vacío.");
    if (p.size() > static_cast<std::size_t>(kMaxDepth))
        return invalid("es demasiado profunda.");
    return p;
}

Result<FieldPath> FieldPath::parse(std::string_view text)
{
    // One pass with a segment being gathered in cur. In leido.`ana.perez` the first dot closes
    // "leido", the backquote switches to quoted mode, and the second dot is then ordinary text,
    // which leaves two segments.
    std::vector<std::string> segs;
    std::string cur;
    bool quoted = false;     // inside `...`
    bool wasQuoted = false;  // the current segment was quoted (may be empty then? no: refused below)
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\') {
                if (i + 1 >= text.size())
                    return invalid("termina en una barra invertida.");
                // The character after a backslash is taken literally, so an escaped backquote does
                // not close the segment.
                cur += text[++i];
            } else if (c == '`') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '`') {
            if (!cur.empty() || wasQuoted)
                return invalid("tiene comillas invertidas en medio de un segmento.");
            quoted = true;
            wasQuoted = true;
        } else if (c == '.') {
            // Catches a leading dot, two dots in a row and an empty pair of backquotes alike.
            if (cur.empty())
                return invalid("tiene un segmento vacío.");
            segs.push_back(std::move(cur));
            cur.clear();
            wasQuoted = false;
        } else {
            if (wasQuoted)
                return invalid("tiene texto tras unas comillas invertidas.");
            cur += c;
        }
    }
    if (quoted)
        return invalid("no cierra las comillas invertidas.");
    if (cur.empty())
        return invalid(segs.empty() ? "está vacía." : "tiene un segmento vacío.");
    segs.push_back(std::move(cur));
    return fromSegments(std::move(segs));
}

const FieldPath &FieldPath::documentId()
{
    static const FieldPath p{"__name__"};
    return p;
}

bool FieldPath::isDocumentId() const { return m_segments.size() == 1 && m_segments[0] == "__name__"; }

bool FieldPath::valid() const
{
    return !m_segments.empty() && std::none_of(m_segments.begin(), m_segments.end(), [](const std::string &s) { return s.empty(); });
}

FieldPath FieldPath::child(std::string segment) const
{
    FieldPath p = *this;
    p.m_segments.push_back(std::move(segment));
    return p;
}

FieldPath FieldPath::parent() const
{
    FieldPath p = *this;
    if (!p.m_segments.empty())
        p.m_segments.pop_back();
    return p;
}

bool FieldPath::isPrefixOf(const FieldPath &other) const
{
    // The size test must come first: this form of std::equal reads as many segments from other as
    // this path has.
    return m_segments.size() <= other.m_segments.size() &&
           std::equal(m_segments.begin(), m_segments.end(), other.m_segments.begin());
}

std::string FieldPath::toString() const
{
    std::string out;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        if (i)
            out += '.';
        const std::string &s = m_segments[i];
        if (isPlainIdentifier(s)) {
            out += s;
            continue;
        }
        out += '`';
        for (char c : s) {
            if (c == '`' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '`';
    }
    return out;
}

std::strong_ordering operator<=>(const FieldPath &a, const FieldPath &b)
{
    const std::size_t n = std::min(a.m_segments.size(), b.m_segments.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int c = a.m_segments[i].compare(b.m_segments[i]);
        if (c != 0)
            return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    // With all shared segments equal, the shorter path goes first, so "a" sorts before "a.b".
    return a.m_segments.size() <=> b.m_segments.size();
}

} // namespace db
