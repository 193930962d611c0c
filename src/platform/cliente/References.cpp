/*
 * Turns calls on references, queries and batches into calls on the Database they point to.
 * Building one never reports failure directly: a bad path or cursor is kept inside as an error and
 * comes out when the reference is used, as the result of a read or write. Operations test for a
 * database first, then for the kept error, and only then touch the path or query. Writes become
 * mutations in a Batch for Database::commit, where a single write is a batch of one; WriteBatch
 * collects several and sends them together.
 */
#include "platform/cliente/References.h"

#include "platform/cliente/Database.h"
#include "platform/db/AutoId.h"

namespace db {

namespace {
// Used by WriteBatch, which records this general error in place of the reference's own.
Error referenciaInvalida()
{
    return Error(Code::InvalidArgument, "La referencia no es válida.");
}

// Goes out through Database::later with a null owner, as there is no database to give it.
Error sinBaseDeDatos()
{
    return Error(Code::FailedPrecondition, "La referencia no pertenece a ninguna base de datos.");
}
} // namespace

// ---------------------------------------------------------------- DocumentReference

DocumentReference::DocumentReference(Database *db, Result<Path> path) : m_db(db), m_path(std::move(path))
{
    // A well-formed path of the wrong kind becomes an error here, so the other methods need only
    // test ok() to know they hold a document path.
    if (m_path.ok() && !m_path->isDocument())
        m_path = Error(Code::InvalidArgument, "La ruta no es la de un documento.");
}

// Gives a view and not a copy: copy it if it must outlive this reference. It is empty when the
// path is invalid.
std::string_view DocumentReference::id() const
{
    return m_path.ok() ? m_path->lastSegment() : std::string_view();
}

// Never fails on the spot: an error in this path is handed to the new reference, which reports it
// when it is read or listened to.
CollectionReference DocumentReference::collection(std::string_view id) const
{
    if (!m_path.ok())
        return CollectionReference(m_db, m_path.error());
    return CollectionReference(m_db, m_path->child(id));
}

Async<Result<DocumentSnapshot>> DocumentReference::get(Source source) const
{
    if (!m_db)
        return Database::later<Result<DocumentSnapshot>>(nullptr, sinBaseDeDatos());
    if (!m_path.ok())
        return Database::later<Result<DocumentSnapshot>>(m_db, m_path.error());
    return m_db->getDocument(*m_path, source);
}

Async<Status> DocumentReference::set(Value data) const
{
    if (!m_db)
        return Database::later<Status>(nullptr, sinBaseDeDatos());
    if (!m_path.ok())
        return Database::later<Status>(m_db, m_path.error());
    // Tested here because this form of Mutation::set gives a plain mutation, with no error to
    // check afterwards, unlike the form that takes fields.
    if (!data.isMap())
        return Database::later<Status>(m_db, Error(Code::InvalidArgument, "Los datos de un documento deben ser un mapa."));
    return m_db->commit(Batch{{Mutation::set(*m_path, std::move(data))}});
}

Async<Status> DocumentReference::set(const FieldInputs &fields, bool merge) const
{
    if (!m_db)
        return Database::later<Status>(nullptr, sinBaseDeDatos());
    if (!m_path.ok())
        return Database::later<Status>(m_db, m_path.error());
    // Building the mutation can fail on the fields; the error is then the answer and nothing is
    // committed.
    auto m = Mutation::set(*m_path, fields, merge);
    if (!m.ok())
        return Database::later<Status>(m_db, m.error());
    return m_db->commit(Batch{{std::move(m.value())}});
}

Async<Status> DocumentReference::update(const FieldInputs &fields) const
{
    if (!m_db)
        return Database::later<Status>(nullptr, sinBaseDeDatos());
    if (!m_path.ok())
        return Database::later<Status>(m_db, m_path.error());
    auto m = Mutation::update(*m_path, fields);
    if (!m.ok())
        return Database::later<Status>(m_db, m.error());
    return m_db->commit(Batch{{std::move(m.value())}});
}

Async<Status> DocumentReference::deleteDocument() const
{
    if (!m_db)
        return Database::later<Status>(nullptr, sinBaseDeDatos());
    if (!m_path.ok())
        return Database::later<Status>(m_db, m_path.error());
    return m_db->commit(Batch{{Mutation::deleteDocument(*m_path)}});
}

// Without a database nobody can call the listener, so the caller gets an empty handle and no
// error.
ListenerRegistration DocumentReference::addSnapshotListener(DocumentListener listener, ListenOptions options) const
{
    if (!m_db)
        return ListenerRegistration();
    // An invalid reference still gets a registration: the error arrives through the listener.
    return m_db->listen(m_path.valueOr(Path()), options, std::move(listener));
}

// ---------------------------------------------------------------- QueryReference

QueryReference::QueryReference(Database *db, Query query, std::optional<Error> error)
    : m_db(db), m_query(std::move(query)), m_error(std::move(error))
{
}

// Like the other builders, leaves this reference as it is and returns a new one that carries
// m_error along. A chain such as where, orderBy, limit on a bad collection therefore still ends in
// the collection's error when get() is called.
QueryReference QueryReference::where(const FieldPath &field, Operator op, Value value) const
{
    return QueryReference(m_db, m_query.where(field, op, std::move(value)), m_error);
}

QueryReference QueryReference::whereDocumentId(Operator op, Value value) const
{
    return QueryReference(m_db, m_query.whereDocumentId(op, std::move(value)), m_error);
}

QueryReference QueryReference::orderBy(const FieldPath &field, Direction direction) const
{
    return QueryReference(m_db, m_query.orderBy(field, direction), m_error);
}

// The number is not checked here; Database::getQuery and Database::count validate the whole query
// before running it.
QueryReference QueryReference::limit(std::int64_t n) const
{
    return QueryReference(m_db, m_query.limit(n), m_error);
}

QueryReference QueryReference::limitToLast(std::int64_t n) const
{
    return QueryReference(m_db, m_query.limitToLast(n), m_error);
}

QueryReference QueryReference::startAfter(const DocumentSnapshot &doc) const
{
    // The document is dereferenced below, so its existence has to be settled first. On failure the
    // query stays without the cursor and the new error replaces any carried so far.
    if (!doc.exists())
        return QueryReference(m_db, m_query, Error(Code::InvalidArgument, "El cursor necesita un documento que exista."));
    return QueryReference(m_db, m_query.startAfter(*doc.document()), m_error);
}

QueryReference QueryReference::endBefore(const DocumentSnapshot &doc) const
{
    if (!doc.exists())
        return QueryReference(m_db, m_query, Error(Code::InvalidArgument, "El cursor necesita un documento que exista."));
    return QueryReference(m_db, m_query.endBefore(*doc.document()), m_error);
}

Async<Result<QuerySnapshot>> QueryReference::get(Source source) const
{
    if (!m_db)
        return Database::later<Result<QuerySnapshot>>(nullptr, sinBaseDeDatos());
    // With an error set, m_query may be empty or lack its cursor, so it must not be run.
    if (m_error)
        return Database::later<Result<QuerySnapshot>>(m_db, *m_error);
    return m_db->getQuery(m_query, source);
}

Async<Result<std::int64_t>> QueryReference::count(Source source) const
{
    if (!m_db)
        return Database::later<Result<std::int64_t>>(nullptr, sinBaseDeDatos());
    if (m_error)
        return Database::later<Result<std::int64_t>>(m_db, *m_error);
    return m_db->count(m_query, source);
}

// The empty Query matters after a failed cursor too: m_query is then still a usable query, and
// listening to it would deliver results as if no cursor had been asked for.
ListenerRegistration QueryReference::addSnapshotListener(QueryListener listener, ListenOptions options) const
{
    if (!m_db)
        return ListenerRegistration();
    // A query made from a bad reference listens to an invalid query: the error reaches the listener.
    return m_db->listen(m_error ? Query() : m_query, options, std::move(listener));
}

// ---------------------------------------------------------------- CollectionReference

CollectionReference::CollectionReference(Database *db, Result<Path> path)
{
    m_db = db;
    if (!path.ok()) {
        m_error = path.error();
    } else if (!path->isCollection()) {
        m_error = Error(Code::InvalidArgument, "La ruta no es la de una colección.");
    } else {
        // The query is set only for a valid collection path, which is why document() tests m_error
        // before it asks the query for its collection.
        m_query = Query(*path);
    }
}

DocumentReference CollectionReference::document(std::string_view id) const
{
    if (m_error)
        return DocumentReference(m_db, *m_error);
    return DocumentReference(m_db, m_query.collection().child(id));
}

// Each call generates another id, so keep the returned reference to reach the same document again.
// Nothing is written until a write is made through it.
DocumentReference CollectionReference::document() const
{
    return document(generateId());
}

// ---------------------------------------------------------------- WriteBatch

void WriteBatch::anotar(const DocumentReference &ref, const std::function<Result<Mutation>(const Path &)> &hacer)
{
    // The first error stays and later operations are ignored. After a good set, a bad update and
    // another good set, the batch holds one mutation and the update's error, and commit() sends
    // nothing.
    if (m_error)
        return;
    if (!ref.valid()) {
        m_error = referenciaInvalida();
        return;
    }
    auto m = hacer(ref.path());
    if (!m.ok()) {
        m_error = m.error();
        return;
    }
    m_batch.mutations.push_back(std::move(m.value()));
}

WriteBatch &WriteBatch::set(const DocumentReference &ref, Value data)
{
    // The lambda may capture by reference because anotar calls it before returning and does not
    // keep it.
    anotar(ref, [&](const Path &p) -> Result<Mutation> {
        if (!data.isMap())
            return Error(Code::InvalidArgument, "Los datos de un documento deben ser un mapa.");
        return Mutation::set(p, data);
    });
    return *this;
}

WriteBatch &WriteBatch::set(const DocumentReference &ref, const FieldInputs &fields, bool merge)
{
    anotar(ref, [&](const Path &p) { return Mutation::set(p, fields, merge); });
    return *this;
}

WriteBatch &WriteBatch::update(const DocumentReference &ref, const FieldInputs &fields)
{
    anotar(ref, [&](const Path &p) { return Mutation::update(p, fields); });
    return *this;
}

WriteBatch &WriteBatch::deleteDocument(const DocumentReference &ref)
{
    anotar(ref, [&](const Path &p) -> Result<Mutation> { return Mutation::deleteDocument(p); });
    return *this;
}

// All or nothing on this side: a recorded error is returned instead of sending the mutations
// gathered before it, and calling again returns the same error. Otherwise the mutations are given
// up to the database, so do not count on the batch's contents afterwards.
Async<Status> WriteBatch::commit()
{
    if (!m_db)
        return Database::later<Status>(nullptr, sinBaseDeDatos());
    if (m_error)
        return Database::later<Status>(m_db, *m_error);
    return m_db->commit(std::move(m_batch));
}

} // namespace db
