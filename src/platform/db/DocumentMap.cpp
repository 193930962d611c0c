#include "platform/db/DocumentMap.h"

namespace db {

std::optional<Document> DocumentMap::get(const Path &path) const
{
    const auto it = m_docs.find(path);
    return it == m_docs.end() ? std::nullopt : std::optional<Document>(it->second);
}

void DocumentMap::put(Document doc)
{
    Path p = doc.path();
    m_docs.insert_or_assign(std::move(p), std::move(doc));
}

void DocumentMap::erase(const Path &path) { m_docs.erase(path); }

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
    const std::size_t depth = collection.segmentCount() + 1;
    // Documents of a collection and of its subcollections sit together after its path.
    for (auto it = m_docs.lower_bound(collection); it != m_docs.end() && collection.isPrefixOf(it->first); ++it)
        if (it->first.segmentCount() == depth)
            out.push_back(it->second);
    return out;
}

std::vector<Document> DocumentMap::candidates(const Query &query) const
{
    if (!query.isCollectionGroup())
        return collection(query.collection());
    std::vector<Document> out;
    for (const auto &[p, d] : m_docs)
        if (p.collectionId() == query.collectionId())
            out.push_back(d);
    return out;
}

std::vector<Document> DocumentMap::run(const Query &query) const
{
    const auto docs = candidates(query);
    return query.run(docs);
}

std::int64_t DocumentMap::count(const Query &query) const
{
    const auto docs = candidates(query);
    return query.count(docs);
}

} // namespace db
