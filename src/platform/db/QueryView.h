#pragma once
// The live result of one query, kept up to date from changed documents without
// re-sorting: all matching documents sit in an ordered tree, the visible window (the
// limit, or the last n for limitToLast) in a vector, so one document's change costs a
// logarithmic step plus a shift within the window. Each update returns the ChangeSet
// that turns the previous window into the new one.
//
// Single owner, not thread-safe. The query must be valid (see Query::validate); an
// invalid query yields an empty result.
#include "platform/db/ChangeSet.h"
#include "platform/db/Document.h"
#include "platform/db/Query.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace db {

class QueryView {
public:
    explicit QueryView(Query query);
    ~QueryView();
    QueryView(QueryView &&) noexcept;
    QueryView &operator=(QueryView &&) noexcept;

    const Query &query() const;

    // Replaces everything the view knows with `docs` (any order; non-matching ones are
    // ignored) and reports the difference from the previous window.
    ChangeSet reset(std::span<const Document> docs);
    // Whether the view holds exactly the matches among `docs` (their paths distinct), equal
    // document for document: a view reset with them would be this one. A lookup per document.
    bool holdsExactly(std::span<const Document> docs) const;
    // The changes from an empty view to this one: its window, each document added in turn.
    ChangeSet asAdded() const;
    // Applies new states of some paths (deleted, changed, new; unrelated ones ignored).
    ChangeSet apply(std::span<const DocumentUpdate> updates);
    ChangeSet apply(const DocumentUpdate &update) { return apply(std::span<const DocumentUpdate>(&update, 1)); }

    const std::vector<Document> &documents() const;   // the window, in query order
    int indexOf(const Path &path) const;               // -1 when not in the window
    // The window's document at `path`, or nullptr; without a limit cutting the result, no
    // search of the window's order.
    const Document *windowDocument(const Path &path) const;
    std::size_t matchingCount() const;                 // all matches, before the limit
    // Every match the view keeps, in or out of the window (what it holds in memory), and the one
    // at `path`, or nullptr.
    void forEachMatching(const std::function<void(const Document &)> &f) const;
    const Document *matchingDocument(const Path &path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace db
