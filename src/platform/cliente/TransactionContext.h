#pragma once
// What a transaction function gets: reads from the service (recorded with the version it saw)
// and writes applied only if none of the documents read changed meanwhile. Online only.
//
//   auto r = co_await db.runTransaction([&](TransactionContext &tx) -> QCoro::Task<Status> {
//       auto snap = co_await tx.get(contador);
//       if (!snap.ok()) co_return snap.error();
//       tx.set(contador, Value::map({{"n", snap->get("n").integerValue() + 1}}));
//       co_return Status();
//   });
#include "platform/cliente/Async.h"
#include "platform/cliente/References.h"
#include "platform/db/Batch.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace db {

class TransactionContext {
public:
    explicit TransactionContext(Database *db) : m_db(db) {}

    // Reads go to the service; all reads should come before the writes.
    Async<Result<DocumentSnapshot>> get(const DocumentReference &ref);

    TransactionContext &set(const DocumentReference &ref, Value data);
    TransactionContext &set(const DocumentReference &ref, const FieldInputs &fields, bool merge = false);
    TransactionContext &update(const DocumentReference &ref, const FieldInputs &fields);
    TransactionContext &deleteDocument(const DocumentReference &ref);

private:
    friend class Database;
    void anotar(const DocumentReference &ref, const std::function<Result<Mutation>(const Path &)> &hacer);
    Database *m_db;
    Transaction m_tx;
    std::optional<Error> m_error;
};

// Runs again (up to five times in all) when the service answers Aborted.
using TransactionFunction = std::function<QCoro::Task<Status>(TransactionContext &)>;

} // namespace db
