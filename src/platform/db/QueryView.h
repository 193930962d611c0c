#pragma once
// The live result of one query, kept up to date from changed documents without
// re-sorting: all matching documents sit in an ordered tree, the visible window (the
// limit, or the last n for limitToLast) in a vector, so one document's change costs a
// logarithmic step plus a shift within the window. Each update returns the ChangeSet
// that turns the previous window into the new one.
//
// A limited query's view may hold its head alone (keepHead): its window and nothing past it, the
// documents after its last one read again on demand (`More`) when a change leaves the window
// room, so its window and its changes stay those of a view that holds every match.
//
// Single owner, not thread-safe. The query must be valid (see Query::validate); an
// invalid query yields an empty result.
#include "platform/db/ChangeSet.h"
#include "platform/db/Document.h"
#include "platform/db/Query.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace db {

class QueryView {
public:
    // What lies past a head-only view's horizon, read on demand: the documents after `after` in
    // the view's order (for limitToLast the query's order reversed: those before it), at least
    // `n` that match when there are so many (others may come too);
    // `horizon` the last position looked at, none once the end of the result was reached.
    // Nothing when they could not be read.
    struct Head {
        std::vector<Document> docs;
        std::optional<Document> horizon;
    };
    using More = std::function<std::optional<Head>(const Document &after, std::size_t n)>;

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
    // From now on, whenever its window is full, the view holds it alone: the matches past its
    // last document are let go, and changes past it ignored. A limited query only, its first
    // documents or its last ones (limitToLast: "past" is before its first one in the query's
    // order, what `More` then reads going back); others keep everything. A reset() holds
    // everything again.
    void keepHead();
    bool headOnly() const;
    // apply() for a head-only view: what the window then lacks is read from `more`, as the
    // whole view would take it from the matches it keeps.
    ChangeSet apply(std::span<const DocumentUpdate> updates, const More &more);
    // Whether `more` failed once: the window may lack documents from then on.
    bool lacking() const;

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
