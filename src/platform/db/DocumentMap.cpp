/*
 * Keeps documents in memory in a map sorted by path and answers reads, commits and queries from
 * it. Sorted orders are made the first time a limited or bounded query can use one; put and erase
 * then keep them in step, and a change to m_docs that bypassed those two would leave the orders
 * stale. With a limit, run walks such an order directly if there is one; otherwise it gathers
 * candidates and leaves the rest to Query.
 */
#include "platform/db/DocumentMap.h"

#include <algorithm>

namespace db {

std::optional<Document> DocumentMap::get(const Path &path) const
{
    const auto it = m_docs.find(path);
    return it == m_docs.end() ? std::nullopt : std::optional<Document>(it->second);
}

void DocumentMap::put(Document doc)
{
    if (m_orders.size())
        m_orders.apply(DocumentUpdate{doc.path(), doc});
    // Copied out first, so the key does not refer into a document that is being moved.
    Path p = doc.path();
    m_docs.insert_or_assign(std::move(p), std::move(doc));
}

void DocumentMap::erase(const Path &path)
{
    if (m_orders.size())
        m_orders.apply(DocumentUpdate{path, std::nullopt});
    m_docs.erase(path);
}

void DocumentMap::apply(const std::vector<DocumentUpdate> &updates)
{
    for (const auto &u : updates) {
        if (u.document)
            put(*u.document);
        else
            erase(u.path);
    }
}

Result<std::vector<DocumentUpdate>> DocumentMap::commit(const Batch &batch, const WriteContext &ctx)
{
    // The lookup reads the live map, which works because nothing is stored until the whole batch
    // has succeeded.
    auto r = applyBatch(batch, [this](const Path &p) { return get(p); }, ctx);
    if (r)
        apply(*r);
    return r;
}

Result<std::vector<DocumentUpdate>> DocumentMap::commit(const Transaction &tx, const WriteContext &ctx)
{
    auto r = applyTransaction(tx, [this](const Path &p) { return get(p); }, ctx);
    if (r)
        apply(*r);
    return r;
}

std::vector<Document> DocumentMap::collection(const Path &collection) const
{
    std::vector<Document> out;
    // For a collection path of 1 segment, its own documents have 2; one in a subcollection has 4
    // and is skipped.
    const std::size_t depth = collection.segmentCount() + 1;
    // Documents of a collection and of its subcollections sit together after its path.
    for (auto it = m_docs.lower_bound(collection); it != m_docs.end() && collection.isPrefixOf(it->first); ++it)
        if (it->first.segmentCount() == depth)
            out.push_back(it->second);
    return out;
}

const SortedOrder *DocumentMap::sortedOrder(const Query &query) const
{
    const std::optional<FieldPath> field = sortedWalkField(query);
    if (!field)
        return nullptr;
    if (const SortedOrder *o = m_orders.find(query.collection(), *field))
        return o;
    const std::vector<Document> docs = collection(query.collection());
    // Making an order costs a pass over the collection, counted here; later calls find the kept
    // order above.
    m_examined += docs.size();
    return m_orders.keep(query.collection(), *field, docs);
}

// What comes back may still hold documents that do not match: run and count pass them on to Query.
std::vector<Document> DocumentMap::candidates(const Query &query) const
{
    // A limit alone reads the whole order, but in the query's order (cheap for the view it fills)
    // and makes it for the pages after it.
    if (query.startBound() || query.endBound() || query.limitValue())
        if (const SortedOrder *o = sortedOrder(query)) {
            std::vector<Document> out;
            m_examined += o->walk(query, [&](const Document &d) {
                out.push_back(d);
                return true;
            });
            return out;
        }
    std::vector<Document> out;
    if (!query.isCollectionGroup())
        out = collection(query.collection());
    else
        for (const auto &[p, d] : m_docs)
            if (p.collectionId() == query.collectionId())
                out.push_back(d);
    m_examined += out.size();
    return out;
}

std::vector<Document> DocumentMap::run(const Query &query) const
{
    if (const std::optional<std::int64_t> limit = query.limitValue())
        if (const SortedOrder *o = sortedOrder(query)) {
            // From the cursor (the end one, for the last n) until the limit is filled.
            std::vector<Document> out;
            // A negative limit counts as 0, and then the walk must not start: the visitor compares
            // sizes only after adding a document, so it would let one through.
            const auto n = static_cast<std::size_t>(std::max<std::int64_t>(*limit, 0));
            if (n > 0)
                m_examined += o->walk(query, [&](const Document &d) {
                    if (query.matches(d))
                        out.push_back(d);
                    // With a limit of 2, the second match makes this false and the walk stops
                    // there.
                    return out.size() < n;
                });
            // The walk for the last n starts at the end, so the matches are turned round into the
            // query's order.
            if (query.limitType() == LimitType::Last)
                std::reverse(out.begin(), out.end());
            return out;
        }
    const auto docs = candidates(query);
    return query.run(docs);
}

std::int64_t DocumentMap::count(const Query &query) const
{
    const auto docs = candidates(query);
    return query.count(docs);
}

} // namespace db
