#pragma once
// References and queries in the usual SDK shape, the way stores write them:
//   auto chats = db.collection("empresas/" + e + "/chats");
//   m_escucha = chats.where(FieldPath{"miembros"}, Operator::ArrayContains, uid)
//                    .addSnapshotListener([this, g](const Result<QuerySnapshot> &r) { … });
//   chats.document(id).update({{{"leido", uid}, FieldValue::serverTimestamp()}});
// References are small values that point into a Database; they must not outlive it.
// A reference built from a bad path or id is not valid(): every operation on it fails with
// InvalidArgument (reads, writes, listeners) instead of touching a malformed path.
#include "platform/cliente/Async.h"
#include "platform/cliente/ListenerRegistration.h"
#include "platform/cliente/Snapshots.h"
#include "platform/db/Batch.h"
#include "platform/db/Mutation.h"
#include "platform/db/Query.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace db {

class Database;
class CollectionReference;

using DocumentListener = std::function<void(const Result<DocumentSnapshot> &)>;
using QueryListener = std::function<void(const Result<QuerySnapshot> &)>;

class DocumentReference {
public:
    DocumentReference() = default;
    DocumentReference(Database *db, Result<Path> path);

    bool valid() const { return m_path.ok(); }
    // The path; the root path when not valid().
    Path path() const { return m_path.valueOr(Path()); }
    std::string_view id() const;
    CollectionReference collection(std::string_view id) const;
    Database *database() const { return m_db; }

    Async<Result<DocumentSnapshot>> get(Source source = Source::Default) const;

    // Writes show at once in every listener (latency compensation); the result arrives when the
    // service has acknowledged or refused them. Not awaiting them is fine.
    Async<Status> set(Value data) const;                                       // replace the document
    Async<Status> set(const FieldInputs &fields, bool merge = false) const;    // with FieldValues; merge keeps other fields
    Async<Status> update(const FieldInputs &fields) const;                     // NotFound (5) when missing
    Async<Status> deleteDocument() const;

    ListenerRegistration addSnapshotListener(DocumentListener listener, ListenOptions options = {}) const;

    friend bool operator==(const DocumentReference &a, const DocumentReference &b)
    {
        return a.m_db == b.m_db && a.path() == b.path();
    }

private:
    Database *m_db = nullptr;
    Result<Path> m_path = Error(Code::InvalidArgument);
};

class QueryReference {
public:
    QueryReference() = default;
    QueryReference(Database *db, Query query, std::optional<Error> error = std::nullopt);

    QueryReference where(const FieldPath &field, Operator op, Value value) const;
    QueryReference whereDocumentId(Operator op, Value value) const;
    QueryReference orderBy(const FieldPath &field, Direction direction = Direction::Ascending) const;
    QueryReference limit(std::int64_t n) const;
    QueryReference limitToLast(std::int64_t n) const;
    QueryReference startAfter(const DocumentSnapshot &doc) const;
    QueryReference endBefore(const DocumentSnapshot &doc) const;

    const Query &query() const { return m_query; }
    Database *database() const { return m_db; }

    Async<Result<QuerySnapshot>> get(Source source = Source::Default) const;
    Async<Result<std::int64_t>> count(Source source = Source::Default) const;
    ListenerRegistration addSnapshotListener(QueryListener listener, ListenOptions options = {}) const;

protected:
    Database *m_db = nullptr;
    Query m_query;
    std::optional<Error> m_error;
};

class CollectionReference : public QueryReference {
public:
    CollectionReference() = default;
    CollectionReference(Database *db, Result<Path> path);

    Path path() const { return m_query.collection(); }
    std::string_view id() const { return m_query.collection().lastSegment(); }
    DocumentReference document(std::string_view id) const;
    // A new document with a generated id (20 characters [A-Za-z0-9]).
    DocumentReference document() const;
};

// Writes applied together or not at all. Build it, then commit() once.
class WriteBatch {
public:
    explicit WriteBatch(Database *db) : m_db(db) {}

    WriteBatch &set(const DocumentReference &ref, Value data);
    WriteBatch &set(const DocumentReference &ref, const FieldInputs &fields, bool merge = false);
    WriteBatch &update(const DocumentReference &ref, const FieldInputs &fields);
    WriteBatch &deleteDocument(const DocumentReference &ref);

    std::size_t size() const { return m_batch.mutations.size(); }
    // The first building error (bad reference, bad field), if any, is the result; nothing is written then.
    Async<Status> commit();

private:
    void anotar(const DocumentReference &ref, const std::function<Result<Mutation>(const Path &)> &hacer);
    Database *m_db;
    Batch m_batch;
    std::optional<Error> m_error;
};

} // namespace db
