/*
 * Collects what one run of a transaction function reads and writes. Each successful read leaves
 * its path and version in m_tx.reads, and each write becomes a mutation in m_tx.writes, in call
 * order; nothing is sent from here. Reads don't look at the writes collected so far, so a get
 * after a set of the same path still gives the service's copy.
 */
#include "platform/cliente/TransactionContext.h"

#include "platform/cliente/Database.h"

namespace db {

Async<Result<DocumentSnapshot>> TransactionContext::get(const DocumentReference &ref)
{
    if (!ref.valid())
        return Database::later<Result<DocumentSnapshot>>(m_db, Error(Code::InvalidArgument, "La referencia no es válida."));
    auto [a, res] = Async<Result<DocumentSnapshot>>::make();
    const Path path = ref.path();
    m_db->leerParaTransaccion(path, [this, path, res = res](Result<std::optional<Document>> r) {
        if (!r.ok()) {
            res.resolve(r.error());
            return;
        }
        // Only the first read of a path sets its version. If a document is read at version 5,
        // changes to 6 and is read again, 5 stays recorded, so the change in between still counts
        // as a conflict. A missing document is recorded without a version, and a failed read
        // records nothing.
        const bool yaLeido = std::any_of(m_tx.reads.begin(), m_tx.reads.end(),
                                         [&](const ReadVersion &v) { return v.path == path; });
        if (!yaLeido)
            m_tx.reads.push_back(ReadVersion{path, r.value() ? std::optional<Timestamp>(r.value()->updateTime()) : std::nullopt});
        res.resolve(DocumentSnapshot(path, r.value(), SnapshotMetadata{false, false}));
    });
    return a;
}

// The first error sticks: later writes are skipped without calling `hacer`, which lets callers
// chain writes without checking each one. `hacer` runs before this returns, so the lambdas below
// can capture their arguments by reference.
void TransactionContext::anotar(const DocumentReference &ref, const std::function<Result<Mutation>(const Path &)> &hacer)
{
    if (m_error)
        return;
    if (!ref.valid()) {
        m_error = Error(Code::InvalidArgument, "La referencia no es válida.");
        return;
    }
    auto m = hacer(ref.path());
    if (!m.ok()) {
        m_error = m.error();
        return;
    }
    m_tx.writes.mutations.push_back(std::move(m.value()));
}

TransactionContext &TransactionContext::set(const DocumentReference &ref, Value data)
{
    anotar(ref, [&](const Path &p) -> Result<Mutation> {
        if (!data.isMap())
            return Error(Code::InvalidArgument, "Los datos de un documento deben ser un mapa.");
        return Mutation::set(p, data);
    });
    return *this;
}

TransactionContext &TransactionContext::set(const DocumentReference &ref, const FieldInputs &fields, bool merge)
{
    anotar(ref, [&](const Path &p) { return Mutation::set(p, fields, merge); });
    return *this;
}

TransactionContext &TransactionContext::update(const DocumentReference &ref, const FieldInputs &fields)
{
    anotar(ref, [&](const Path &p) { return Mutation::update(p, fields); });
    return *this;
}

TransactionContext &TransactionContext::deleteDocument(const DocumentReference &ref)
{
    anotar(ref, [&](const Path &p) -> Result<Mutation> { return Mutation::deleteDocument(p); });
    return *this;
}

} // namespace db
