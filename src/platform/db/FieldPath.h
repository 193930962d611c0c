#pragma once
// A path to a field inside a document: a list of non-empty segments. Built from
// segments, a segment may hold anything, dots included (`FieldPath{"leido", uid}`
// never splits a uid with a dot). The dotted text form quotes segments that are not
// plain identifiers with backquotes, escaping "`" and "\" with a backslash:
//   leido.`ana.perez`      hiloVistoN.`u\`1`
// The special path documentId() addresses the document's id ("__name__").
#include "platform/db/Error.h"

#include <compare>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class FieldPath {
public:
    FieldPath() = default;                                    // empty: valid only as a root
    FieldPath(std::initializer_list<std::string> segments);  // empty segments make it invalid()
    explicit FieldPath(std::vector<std::string> segments);
    // One segment taken literally (a field name as set() data keys are).
    static FieldPath field(std::string name);

    // Checked construction: every segment non-empty, at least one, at most kMaxDepth.
    static Result<FieldPath> fromSegments(std::vector<std::string> segments);
    // The dotted text form above; "a.b" is two segments, "`a.b`" one.
    static Result<FieldPath> parse(std::string_view dotted);

    static const FieldPath &documentId();
    bool isDocumentId() const;

    bool empty() const { return m_segments.empty(); }
    bool valid() const;   // non-empty with no empty segment
    std::size_t size() const { return m_segments.size(); }
    const std::vector<std::string> &segments() const { return m_segments; }
    const std::string &operator[](std::size_t i) const { return m_segments[i]; }
    const std::string &first() const { return m_segments.front(); }
    const std::string &last() const { return m_segments.back(); }

    FieldPath child(std::string segment) const;
    FieldPath parent() const;                        // empty for a one-segment path
    bool isPrefixOf(const FieldPath &other) const;   // true when equal too

    // The canonical dotted text, quoting where needed; parse(toString()) gives it back.
    std::string toString() const;

    friend bool operator==(const FieldPath &, const FieldPath &) = default;
    // Segment by segment, each in byte order.
    friend std::strong_ordering operator<=>(const FieldPath &a, const FieldPath &b);

private:
    std::vector<std::string> m_segments;
};

} // namespace db
