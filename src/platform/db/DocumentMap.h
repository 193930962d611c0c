#pragma once
// An in-memory set of documents ordered by path, with batches and transactions
// applied atomically and queries run over it. Single owner: not thread-safe (wrap
// it in a mutex to share); the documents it hands out are immutable values.
#include "platform/db/Batch.h"
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/Path.h"
#include "platform/db/Query.h"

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
    // The documents a query may see: its collection, or every collection with its id.
    std::vector<Document> candidates(const Query &query) const;
    std::vector<Document> run(const Query &query) const;
    std::int64_t count(const Query &query) const;

    const std::map<Path, Document> &all() const { return m_docs; }

private:
    std::map<Path, Document> m_docs;
};

} // namespace db
