#pragma once
// A slash path to a collection (odd number of segments: "empresas/e1/chats") or a
// document (even: "empresas/e1/chats/c1"). Every segment is a valid id: non-empty, no
// "/", not "." or "..", at most 1,500 bytes, no NUL. The builders check and return an
// error rather than a malformed path, so a Path that exists is well formed.
//
// Immutable, cheap to copy (shared storage), safe to share between threads.
// Ordered segment by segment (byte order within a segment), which is the order of
// documents by id within a collection.
#include "platform/db/Error.h"

#include <compare>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Path {
public:
    Path();   // the root: no segments, neither collection nor document

    static Result<Path> parse(std::string_view slashed);   // "a/b/c"; no leading, trailing or double "/"
    static Result<Path> fromSegments(const std::vector<std::string> &segments);
    static bool isValidId(std::string_view id);

    // The child with one more segment, or InvalidArgument when `id` is not a valid id.
    Result<Path> child(std::string_view id) const;
    // Two segments at once: empresa.child("chats", chatId).
    Result<Path> child(std::string_view id, std::string_view id2) const;

    bool isRoot() const { return segmentCount() == 0; }
    bool isDocument() const { return segmentCount() > 0 && segmentCount() % 2 == 0; }
    bool isCollection() const { return segmentCount() % 2 == 1; }

    std::size_t segmentCount() const;
    std::string_view segment(std::size_t i) const;
    std::vector<std::string> segments() const;
    std::string_view lastSegment() const;   // the id; empty for the root
    Path parent() const;                    // the root's parent is the root
    // The id of the collection a document sits in (the segment before the last).
    std::string_view collectionId() const;
    bool isPrefixOf(const Path &other) const;   // true when equal too

    const std::string &toString() const;   // "a/b/c", empty for the root

    std::size_t hash() const;
    friend bool operator==(const Path &a, const Path &b);
    friend std::strong_ordering operator<=>(const Path &a, const Path &b);

private:
    struct Rep;
    explicit Path(std::shared_ptr<const Rep> rep);
    std::shared_ptr<const Rep> m_rep;
};

} // namespace db

template <>
struct std::hash<db::Path> {
    std::size_t operator()(const db::Path &p) const { return p.hash(); }
};
