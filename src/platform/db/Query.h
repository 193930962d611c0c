#pragma once
// A query over one collection or over every collection with a given id (a collection
// group): filters, several order-bys, cursors, limit or limit-to-last. Immutable value;
// the builder methods return a new query. Build freely, then validate() once: an
// invalid query is refused with InvalidArgument by whoever runs it.
//
// Evaluation (shared by the service and the client so both agree):
// - a filter compares with Value::compare; range filters (<, <=, >, >=) match only
//   values of the filter value's type class (numbers with numbers, texts with texts…);
//   `!=` and `not-in` need the field to exist; `==` null matches an explicit null;
// - the effective order is the explicit order-bys, then (with none) the first
//   inequality field ascending, then the document path in the last direction;
// - a document lacking a field of the order is excluded;
// - a field holding a pending server timestamp is read as its local write time.
// Filters on FieldPath::documentId() take a text: an id (relative to the queried
// collection) or a full document path.
#include "platform/db/Document.h"
#include "platform/db/Error.h"
#include "platform/db/FieldPath.h"
#include "platform/db/Path.h"
#include "platform/db/Value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace db {

enum class Operator {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    ArrayContains,
    ArrayContainsAny,
    In,
    NotIn,
};

enum class Direction { Ascending, Descending };

struct Filter {
    FieldPath field;
    Operator op = Operator::Equal;
    Value value;

    bool isInequality() const;   // <, <=, >, >=, !=, not-in
    bool matches(const Document &doc) const;
    friend bool operator==(const Filter &, const Filter &) = default;
};

struct OrderBy {
    FieldPath field;
    Direction direction = Direction::Ascending;
    friend bool operator==(const OrderBy &, const OrderBy &) = default;
};

// A cursor position: one value per order-by of the effective order (a shorter list
// compares on its prefix). For the document-path order the value is a text (id or
// full path). `inclusive` makes startAt/endAt, otherwise startAfter/endBefore.
struct Bound {
    std::vector<Value> position;
    bool inclusive = false;
    friend bool operator==(const Bound &, const Bound &) = default;
};

enum class LimitType { First, Last };

class Query {
public:
    Query() = default;   // invalid until given a collection
    explicit Query(Path collection);
    static Query collectionGroup(std::string collectionId);

    Query where(FieldPath field, Operator op, Value value) const;
    Query whereDocumentId(Operator op, Value value) const { return where(FieldPath::documentId(), op, std::move(value)); }
    Query orderBy(FieldPath field, Direction direction = Direction::Ascending) const;
    Query limit(std::int64_t n) const;
    Query limitToLast(std::int64_t n) const;
    Query startAt(std::vector<Value> position) const;
    Query startAfter(std::vector<Value> position) const;
    Query endAt(std::vector<Value> position) const;
    Query endBefore(std::vector<Value> position) const;
    // Cursors at a document: its values for the effective order at the time of the
    // call (add the order-bys first), then its path.
    Query startAt(const Document &doc) const;
    Query startAfter(const Document &doc) const;
    Query endAt(const Document &doc) const;
    Query endBefore(const Document &doc) const;

    // InvalidArgument with a Spanish message when the query cannot run: no collection
    // or a document path, a bad limit, `in`/`not-in`/`array-contains-any` without a
    // non-empty array of at most 30 values, a range filter on null or NaN, a document
    // id filter with a value that is not a text, a cursor longer than the order.
    Status validate() const;

    bool isCollectionGroup() const { return m_collectionGroup; }
    const Path &collection() const { return m_collection; }               // the collection path (not for groups)
    const std::string &collectionId() const { return m_collectionId; }   // last segment, or the group id
    const std::vector<Filter> &filters() const { return m_filters; }
    const std::vector<OrderBy> &explicitOrderBy() const { return m_orderBy; }
    const std::vector<OrderBy> &orderByNormalized() const { return m_normalized; }   // the effective order, path last
    const std::optional<std::int64_t> &limitValue() const { return m_limit; }
    LimitType limitType() const { return m_limitType; }
    const std::optional<Bound> &startBound() const { return m_start; }
    const std::optional<Bound> &endBound() const { return m_end; }

    // Whether a document at `path` sits where the query looks: in its collection, or in any
    // collection of the group's id. Nothing elsewhere can match.
    bool looksAt(const Path &path) const;
    // Whether the document belongs to the result before the limit: right collection,
    // every filter, every order field present, within the cursors.
    bool matches(const Document &doc) const;
    // The order of the result (negative: a before b).
    int compare(const Document &a, const Document &b) const;
    // The result over the given documents (any order, any collection): the matching
    // ones in query order, limited. With limitToLast, the last n, still in query order.
    std::vector<Document> run(std::span<const Document> docs) const;
    // The count aggregate: the size of run().
    std::int64_t count(std::span<const Document> docs) const;

    // A stable text naming the query, equal for equal queries (listen routing, caches).
    std::string canonicalId() const;

    friend bool operator==(const Query &, const Query &) = default;

private:
    Path m_collection;
    std::string m_collectionId;
    bool m_collectionGroup = false;
    std::vector<Filter> m_filters;
    std::vector<OrderBy> m_orderBy;
    std::optional<std::int64_t> m_limit;
    LimitType m_limitType = LimitType::First;
    std::optional<Bound> m_start;
    std::optional<Bound> m_end;
    std::vector<OrderBy> m_normalized = {{FieldPath::documentId(), Direction::Ascending}};
    bool m_needsOrder = false;   // order fields or cursors restrict the matches

    void normalise();
};

std::string_view operatorName(Operator op);   // "==", "array-contains", "not-in"…
std::optional<Operator> operatorFromName(std::string_view name);

} // namespace db
