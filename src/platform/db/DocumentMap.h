#pragma once
// An in-memory set of documents ordered by path, with batches and transactions
// applied atomically and queries run over it. Single owner: not thread-safe (wrap
// it in a mutex to share); the documents it hands out are immutable values.
#include "platform/db/Batch.h"
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/Path.h"
#include "platform/db/Query.h"
#include "platform/db/SortedOrder.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace db {

class DocumentMap {
public:
    std::optional<Document> get(const Path &path) const;
    bool contains(const Path &path) const { return m_docs.count(path) != 0; }
    std::size_t size() const { return m_docs.size(); }

    void put(Document doc);
    void erase(const Path &path);
    void apply(const std::vector<DocumentUpdate> &updates);

    Result<std::vector<DocumentUpdate>> commit(const Batch &batch, const WriteContext &ctx);
    Result<std::vector<DocumentUpdate>> commit(const Transaction &tx, const WriteContext &ctx);

    // The documents directly in `collection` (not in its subcollections), by path.
    std::vector<Document> collection(const Path &collection) const;
    // The documents a query may see: its collection, or every collection with its id. A query
    // with a cursor or a limit whose whole order is one field (ties by path, sortedWalkField)
    // sees only its collection's documents between its cursors (with the field), in its order,
    // from that field's order kept sorted here (SortedOrders) once a query asked for it.
    std::vector<Document> candidates(const Query &query) const;
    // The same order gives a limited query its result from its cursor to its limit.
    std::vector<Document> run(const Query &query) const;
    std::int64_t count(const Query &query) const;
    // The documents queries and candidates() have looked at so far, to see what one costs.
    std::uint64_t examined() const { return m_examined; }

    const std::map<Path, Document> &all() const { return m_docs; }

private:
    // The kept order that answers `query` (made from the collection the first time), or nullptr.
    const SortedOrder *sortedOrder(const Query &query) const;

    std::map<Path, Document> m_docs;
    mutable SortedOrders m_orders{SortedOrder::Rows::Whole};
    mutable std::uint64_t m_examined = 0;
};

} // namespace db
