/*
 * Implements slash-separated paths as immutable, shared representations holding the joined text,
 * the segment ends and a hash. The root has no representation at all, so code that reads one must
 * first rule out the root. Paths from outside go through isValidId segment by segment, and that
 * ban on empty ids and slashes is what lets the other methods work on the joined text without
 * escaping. Copies share a representation, while child and parent build a new one.
 */
#include "platform/db/Path.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

namespace db {

struct Path::Rep {
    std::string text;                 // "a/b/c"
    // For "a/bc/d" the ends are 1, 4 and 6. With at most 200 ids of 1500 bytes plus separators,
    // offsets fit easily in 32 bits.
    std::vector<std::uint32_t> ends;  // end offset of each segment in text
    std::size_t hash = 0;
};

namespace {

constexpr std::size_t kMaxIdBytes = 1500;
constexpr std::size_t kMaxSegments = 200;

Error invalidId(std::string_view id)
{
    std::string shown(id.substr(0, 80));
    return Error(Code::InvalidArgument, "El identificador «" + shown + "» no es válido.");
}

} // namespace

Path::Path() = default;

Path::Path(std::shared_ptr<const Rep> rep) : m_rep(std::move(rep)) {}

// Lengths are in bytes, not characters. Refusing '/' keeps the joined text unambiguous, and
// refusing empty ids lets fromSegments tell the first segment by the text being empty.
bool Path::isValidId(std::string_view id)
{
    return !id.empty() && id.size() <= kMaxIdBytes && id != "." && id != ".." &&
           id.find('/') == std::string_view::npos && id.find('\0') == std::string_view::npos;
}

Result<Path> Path::fromSegments(const std::vector<std::string> &segments)
{
    if (segments.size() > kMaxSegments)
        return Error(Code::InvalidArgument, "La ruta es demasiado larga.");
    auto rep = std::make_shared<Rep>();
    for (const auto &s : segments) {
        if (!isValidId(s))
            return invalidId(s);
        if (!rep->text.empty())
            rep->text += '/';
        rep->text += s;
        rep->ends.push_back(static_cast<std::uint32_t>(rep->text.size()));
    }
    // Returning Path() keeps the root in its single form, with no Rep and a hash of 0.
    if (segments.empty())
        return Path();
    rep->hash = std::hash<std::string>()(rep->text);
    return Path(std::move(rep));
}

Result<Path> Path::parse(std::string_view slashed)
{
    if (slashed.empty())
        return Path();
    // The text is already the path's: each segment is checked where it lies and its end noted.
    auto rep = std::make_shared<Rep>();
    std::size_t start = 0;
    // Empty segments are refused, so a leading, trailing or doubled slash fails: in "a/" the
    // second segment starts at offset 2, the end of the text, and is empty.
    while (true) {
        const std::size_t slash = slashed.find('/', start);
        const std::string_view seg = slashed.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!isValidId(seg))
            return seg.empty() ? Error(Code::InvalidArgument, "La ruta «" + std::string(slashed.substr(0, 200)) + "» no es válida.")
                               : invalidId(seg);
        rep->ends.push_back(static_cast<std::uint32_t>(start + seg.size()));
        // Tested inside the loop so that an overlong text stops at segment 201 instead of being
        // scanned to its end.
        if (rep->ends.size() > kMaxSegments)
            return Error(Code::InvalidArgument, "La ruta es demasiado larga.");
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    rep->text.assign(slashed);
    rep->hash = std::hash<std::string>()(rep->text);
    return Path(std::move(rep));
}

Result<Path> Path::child(std::string_view id) const
{
    if (!isValidId(id))
        return invalidId(id);
    if (segmentCount() >= kMaxSegments)
        return Error(Code::InvalidArgument, "La ruta es demasiado larga.");
    auto rep = std::make_shared<Rep>();
    // Under the root there is no text to copy and no separator, so the child is just the id.
    if (m_rep) {
        rep->text.reserve(m_rep->text.size() + 1 + id.size());
        rep->text = m_rep->text;
        rep->ends = m_rep->ends;
        rep->text += '/';
    }
    rep->text += id;
    rep->ends.push_back(static_cast<std::uint32_t>(rep->text.size()));
    rep->hash = std::hash<std::string>()(rep->text);
    return Path(std::move(rep));
}

Result<Path> Path::child(std::string_view id, std::string_view id2) const
{
    auto first = child(id);
    if (!first)
        return first;
    return first->child(id2);
}

std::size_t Path::segmentCount() const { return m_rep ? m_rep->ends.size() : 0; }

// The view points into the shared text, so it stays valid only while some Path holds that Rep. An
// index past the end gives an empty view.
std::string_view Path::segment(std::size_t i) const
{
    if (i >= segmentCount())
        return {};
    // Skips the separator after the previous segment: in "a/bc/d", segment 1 begins at 1 + 1 = 2
    // and has length 4 - 2 = 2, giving "bc".
    const std::uint32_t begin = i == 0 ? 0 : m_rep->ends[i - 1] + 1;
    return std::string_view(m_rep->text).substr(begin, m_rep->ends[i] - begin);
}

std::vector<std::string> Path::segments() const
{
    std::vector<std::string> out;
    out.reserve(segmentCount());
    for (std::size_t i = 0; i < segmentCount(); ++i)
        out.emplace_back(segment(i));
    return out;
}

std::string_view Path::lastSegment() const { return isRoot() ? std::string_view() : segment(segmentCount() - 1); }

// The second-to-last segment, so "a/b/c" gives "b"; paths with fewer than two segments give an
// empty view.
std::string_view Path::collectionId() const
{
    return segmentCount() >= 2 ? segment(segmentCount() - 2) : std::string_view();
}

Path Path::parent() const
{
    const std::size_t n = segmentCount();
    if (n <= 1)
        return Path();
    auto rep = std::make_shared<Rep>();
    rep->ends.assign(m_rep->ends.begin(), m_rep->ends.end() - 1);
    // The last remaining end is the length of the parent's text: "a/b/c" keeps ends 1 and 3, so
    // the text is cut to "a/b".
    rep->text = m_rep->text.substr(0, rep->ends.back());
    rep->hash = std::hash<std::string>()(rep->text);
    return Path(std::move(rep));
}

bool Path::isPrefixOf(const Path &other) const
{
    const std::size_t n = segmentCount();
    // Returning here for the root, together with the count test below, ensures both
    // representations exist before they are dereferenced.
    if (n == 0)
        return true;
    if (n > other.segmentCount())
        return false;
    const std::string_view mine(m_rep->text);
    const std::string_view theirs(other.m_rep->text);
    // The byte after the match must be a separator, so "a/b" is a prefix of "a/b/c" but not of
    // "a/bc". A path is also a prefix of itself.
    return theirs.substr(0, mine.size()) == mine && (theirs.size() == mine.size() || theirs[mine.size()] == '/');
}

const std::string &Path::toString() const
{
    // Static because the method returns a reference, which must outlive the call even for the
    // root.
    static const std::string empty;
    return m_rep ? m_rep->text : empty;
}

std::size_t Path::hash() const { return m_rep ? m_rep->hash : 0; }

bool operator==(const Path &a, const Path &b)
{
    if (a.m_rep == b.m_rep)
        return true;
    // Differing hashes settle most unequal pairs cheaply; the text comparison is still needed
    // because different texts can share a hash.
    return a.hash() == b.hash() && a.toString() == b.toString();
}

// Segment by segment without splitting: up to the first byte where the texts differ the
// segments are the same, and there the side whose segment ends (at a '/' or at its end) has
// the shorter segment, or fewer of them; otherwise the two bytes decide, unsigned, as the
// segments' own comparison would.
std::strong_ordering operator<=>(const Path &a, const Path &b)
{
    if (a.m_rep == b.m_rep)
        return std::strong_ordering::equal;
    const auto texto = [](const Path &p) { return p.m_rep ? std::string_view(p.m_rep->text) : std::string_view(); };
    const std::string_view x = texto(a), y = texto(b);
    const std::size_t n = std::min(x.size(), y.size());
    std::size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Paths of one collection share a long prefix: eight bytes at a time, the lowest
        // differing byte of the words being the first differing byte of the texts.
        for (; k + 8 <= n; k += 8) {
            std::uint64_t p, q;
            std::memcpy(&p, x.data() + k, 8);
            std::memcpy(&q, y.data() + k, 8);
            if (p != q) {
                // On little-endian the lowest bits hold the earliest byte: if the first difference
                // is in byte 3, the count of zeros lies between 24 and 31, and dividing by 8 gives
                // 3.
                k += static_cast<std::size_t>(std::countr_zero(p ^ q)) / 8;
                break;
            }
        }
    }
    // Handles the last bytes that do not fill a word, or the whole text on other byte orders.
    // After a word mismatch it stops at once.
    while (k < n && x[k] == y[k])
        ++k;
    if (k == x.size())
        return k == y.size() ? std::strong_ordering::equal : std::strong_ordering::less;
    // The end of y is tested first, since y[k] may not be read there. Ranking '/' lowest puts
    // "a/b" before "a-b", although '-' is the smaller byte.
    if (k == y.size() || y[k] == '/')
        return std::strong_ordering::greater;
    if (x[k] == '/')
        return std::strong_ordering::less;
    return static_cast<unsigned char>(x[k]) < static_cast<unsigned char>(y[k]) ? std::strong_ordering::less
                                                                                : std::strong_ordering::greater;
}

} // namespace db
