#pragma once
// The documents of one collection that have one field, kept ascending by it and then by path as
// writes come: a query whose whole order is that field (ties by path, sortedWalkField)
// finds its cursors by halving and reads only the stretch between them, or up to its limit,
// instead of every document of the collection. SortedOrders keeps a bounded set of them, one
// per (collection, field), the one used longest ago going first.
//
// A row is the document itself (`Rows::Whole`: shared, a pointer an entry, where the documents
// are in memory anyway) or only its path and that field (`Rows::Key`: where the documents are
// read from a store by path). Single owner, not thread-safe.
#include "platform/db/Document.h"
#include "platform/db/Query.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace db {

// The field whose order, ties by path, is the query's whole order (its one order field, or the
// document id for path order alone): documents kept sorted that way give its result from its
// cursors on, without the rest of the collection. Nothing for a collection group or an order
// on several fields.
std::optional<FieldPath> sortedWalkField(const Query &q);

class SortedOrder {
public:
    enum class Rows { Whole, Key };
    SortedOrder(Path collection, FieldPath field, Rows rows);
    // With the rows of `docs` (those it takes; the paths distinct), sorted once.
    SortedOrder(Path collection, FieldPath field, Rows rows, std::span<const Document> docs);

    const Path &collection() const { return m_collection; }
    const FieldPath &field() const { return m_field; }
    std::size_t size() const { return m_rows.size(); }
    // What its rows take in memory, beyond the documents they share (Rows::Whole): paths and,
    // for key rows, the field's values.
    std::size_t bytes() const { return m_bytes; }

    // Whether `doc` has a row here: directly in the collection, with the field.
    bool takes(const Document &doc) const;
    // The path's row replaced by `doc`'s (none when it does not take it).
    void put(const Document &doc);
    void erase(const Path &path);

    // Visits, in `q`'s order, the rows within its cursors (for limitToLast from the end cursor
    // back) until `visit` returns false. sortedWalkField(q) must be this order's field and
    // its collection this one. Returns the rows looked at, the halving steps included.
    std::size_t walk(const Query &q, const std::function<bool(const Document &)> &visit) const;
    // How many rows lie within `q`'s cursors (what walk() would visit to the end), by halving.
    std::size_t within(const Query &q) const;

private:
    // The rows within `q`'s cursors: [first, second) in its order; `looked` grows by the halving steps.
    std::pair<std::size_t, std::size_t> bounds(const Query &q, std::size_t &looked) const;
    bool less(const Document &a, const Document &b) const { return m_ascending.compare(a, b) < 0; }
    Document row(const Document &doc) const;
    std::size_t rowBytes(const Document &row) const;

    Path m_collection;
    FieldPath m_field;
    Rows m_kind;
    Query m_ascending;   // the collection ordered on the field: the rows' order
    std::vector<Document> m_rows;
    std::unordered_map<Path, Document> m_byPath;   // each row, to find it when its path is written
    std::size_t m_bytes = 0;
};

class SortedOrders {
public:
    // At most kMaxOrders orders, holding kMaxRows rows and kMaxBytes bytes between them. The rows
    // and bytes are the budget; the count only bounds the look for the one used longest ago, so
    // the many small collections a company has (each chat's messages, each post's comments) do
    // not put out the large ones an order saves reading whole.
    static constexpr std::size_t kMaxOrders = 256;
    static constexpr std::size_t kMaxRows = 200'000;
    static constexpr std::size_t kMaxBytes = 64u << 20;

    explicit SortedOrders(SortedOrder::Rows rows) : m_kind(rows) {}

    // The order kept for (collection, field), or nullptr.
    const SortedOrder *find(const Path &collection, const FieldPath &field);
    // Keeps the order of `docs`, every document of `collection` (others are left out), putting
    // out the ones used longest ago to make room; nullptr when it alone passes the budget.
    const SortedOrder *keep(const Path &collection, const FieldPath &field, std::span<const Document> docs);
    // A write: the orders of its collection take the path's new state (or lose it).
    void apply(const DocumentUpdate &u);
    void clear();
    std::size_t size() const { return m_count; }

private:
    struct Kept {
        SortedOrder order;
        std::uint64_t lastUse = 0;
    };
    // The one used longest ago goes.
    void dropOldest();

    SortedOrder::Rows m_kind;
    // By collection: a write finds its collection's orders without looking at the others.
    std::unordered_map<Path, std::vector<Kept>> m_orders;
    std::size_t m_count = 0, m_rows = 0, m_bytes = 0;
    std::uint64_t m_uses = 0;
};

} // namespace db
