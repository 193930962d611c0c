/*
 * Works out what a batch or a transaction would change without storing anything: the result is a
 * list of updates for the caller to write. Both entry points build a Staging over the caller's
 * lookup, run the mutations against it in order and hand back the paths they touched. On an error
 * the Staging is simply dropped, so a half-applied batch leaves no trace.
 */
#include "platform/db/Batch.h"

#include <unordered_map>

namespace db {

namespace {

// The working state of a commit: each path looked up once, changed in place.
class Staging {
public:
    Staging(const DocumentLookup &lookup) : m_lookup(lookup) {}

    // The reference stays good while other paths are added, since unordered_map does not move its
    // elements on a rehash. With an empty lookup every path starts as missing.
    std::optional<Document> &at(const Path &path)
    {
        auto it = m_state.find(path);
        if (it == m_state.end()) {
            it = m_state.emplace(path, m_lookup ? m_lookup(path) : std::nullopt).first;
        }
        return it->second;
    }

    // Kept apart from at(), so paths that a transaction only read stay out of updates().
    void touch(const Path &path)
    {
        if (m_touched.emplace(path, true).second)
            m_touchedOrder.push_back(path);
    }

    std::vector<DocumentUpdate> updates() const
    {
        std::vector<DocumentUpdate> out;
        out.reserve(m_touchedOrder.size());
        for (const auto &p : m_touchedOrder)
            out.push_back({p, m_state.at(p)});
        return out;
    }

private:
    const DocumentLookup &m_lookup;
    std::unordered_map<Path, std::optional<Document>> m_state;
    std::unordered_map<Path, bool> m_touched;
    std::vector<Path> m_touchedOrder;
};

Status applyWrites(const Batch &batch, Staging &staging, const WriteContext &ctx)
{
    for (const auto &m : batch.mutations) {
        if (Status s = m.validate(); !s)
            return s;
        auto &slot = staging.at(m.path());
        auto next = m.apply(slot, ctx);
        if (!next)
            return next.error();
        // Set only on success; a later mutation of the same path then starts from this result.
        slot = std::move(*next);
        staging.touch(m.path());
    }
    return {};
}

} // namespace

Result<std::vector<DocumentUpdate>> applyBatch(const Batch &batch, const DocumentLookup &lookup, const WriteContext &ctx)
{
    Staging staging(lookup);
    if (Status s = applyWrites(batch, staging, ctx); !s)
        return s.error();
    return staging.updates();
}

Result<std::vector<DocumentUpdate>> applyTransaction(const Transaction &tx, const DocumentLookup &lookup, const WriteContext &ctx)
{
    Staging staging(lookup);
    for (const auto &r : tx.reads) {
        const auto &current = staging.at(r.path);
        const bool same = r.updateTime ? (current && current->updateTime() == *r.updateTime) : !current;
        if (!same)
            return Error(Code::Aborted, "Otro cambio se adelantó a esta operación. Inténtalo de nuevo.");
    }
    // Must come after the loop: the writes change the very slots the reads are compared with.
    if (Status s = applyWrites(tx.writes, staging, ctx); !s)
        return s.error();
    return staging.updates();
}

} // namespace db
