/*
 * Builds, checks and evaluates immutable queries over documents held in memory. The builder
 * methods copy the query and change the copy; unless they only touch the limit, they also call
 * normalise(), which rederives the effective order and the flag telling matches() whether that
 * order restricts the result. run() and count() both filter through matches(), and run() then
 * sorts by the same effective order, where the document path breaks ties. Filters, cursors and
 * sort keys read fields through readField(), so a pending server timestamp has one value in all of
 * them. Evaluation does not call validate(): list filters read their value as an array without
 * testing it, so the caller has to validate first.
 */
#include "platform/db/Query.h"

#include "platform/db/Json.h"
#include "platform/db/ServerTimestamp.h"

#include <algorithm>
#include <array>
#include <deque>

namespace db {

namespace {

// Upper bound on the list of `in`, `not-in` and `array-contains-any`. The message in validate()
// spells the number out, so change both together.
constexpr std::size_t kMaxDisjunction = 30;

Error invalid(std::string message) { return Error(Code::InvalidArgument, std::move(message)); }

// string_view::compare may return an int of any size. Reducing it to -1, 0 or 1 lets callers
// negate it for descending order without overflow.
int sign(int x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

// A field as queries see it: a pending server timestamp reads as its local write time.
const Value *readField(const Document &doc, const FieldPath &field, Value &scratch)
{
    const Value *v = doc.get(field);
    if (v && v->isMap() && isPendingServerTimestamp(*v)) {
        // The converted time is not stored in the document, so it goes into the caller's
        // `scratch`. The returned pointer is good only while that variable lives and keeps its
        // value.
        scratch = Value(pendingLocalWriteTime(*v));
        return &scratch;
    }
    return v;
}

// The document's path against a text naming a document: a full slash path, or an id
// (compared with the last segment). Segment by segment, like Path's order.
int comparePathWithText(const Path &path, std::string_view text)
{
    // A bare id ignores the collection: "c1" equals both "empresas/e1/chats/c1" and
    // "empresas/e2/chats/c1", so in a collection group one id can match several documents.
    if (text.find('/') == std::string_view::npos)
        return sign(path.lastSegment().compare(text));
    std::size_t i = 0, start = 0;
    const std::size_t n = path.segmentCount();
    while (true) {
        const std::size_t slash = text.find('/', start);
        const std::string_view seg = text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (i >= n)
            return -1;   // the path is a proper prefix of the text
        if (const int c = sign(path.segment(i).compare(seg)))
            return c;
        ++i;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    // Every segment of the text was equal. Path "a/b/c/d" against "a/b" ends with i = 2 and n = 4,
    // so the longer path sorts after and the result is 1.
    return i < n ? 1 : 0;
}

// Compares the document's id with a filter or cursor value; non-texts never match.
int compareId(const Document &doc, const Value &v, bool &comparable)
{
    // Callers must look at `comparable` before using the result, because a value that is not a
    // text also returns 0, the same as a match.
    comparable = v.isString();
    return comparable ? comparePathWithText(doc.path(), v.stringValue()) : 0;
}

bool anyEqual(const Value &candidate, const Array &list)
{
    return std::any_of(list.begin(), list.end(), [&](const Value &x) { return Value::compare(candidate, x) == 0; });
}

bool idMatches(const Filter &f, const Document &doc)
{
    bool ok = false;
    switch (f.op) {
    case Operator::In:
    case Operator::NotIn: {
        bool found = false;
        for (const auto &x : f.value.arrayValue()) {
            const int c = compareId(doc, x, ok);
            // `ok` is overwritten for each entry, so it has to be tested together with `c`;
            // otherwise a non-text entry would count as found.
            if (ok && c == 0)
                found = true;
        }
        return f.op == Operator::In ? found : !found;
    }
    case Operator::ArrayContains:
    case Operator::ArrayContainsAny:
        return false;
    default:
        break;
    }
    const int c = compareId(doc, f.value, ok);
    // An id is a text, so it differs from any value of another type: != holds and every other
    // comparison fails.
    if (!ok)
        return f.op == Operator::NotEqual;
    switch (f.op) {
    case Operator::Equal:
        return c == 0;
    case Operator::NotEqual:
        return c != 0;
    case Operator::Less:
        return c < 0;
    case Operator::LessOrEqual:
        return c <= 0;
    case Operator::Greater:
        return c > 0;
    case Operator::GreaterOrEqual:
        return c >= 0;
    default:
        return false;
    }
}

// Narrower than Filter::isInequality(), which adds != and not-in. validate() uses this one to
// refuse null and NaN, which those two operators may still take.
bool isRange(Operator op)
{
    return op == Operator::Less || op == Operator::LessOrEqual || op == Operator::Greater || op == Operator::GreaterOrEqual;
}

struct OpName {
    Operator op;
    std::string_view name;
};

// Read in both directions, by operatorName() and operatorFromName(), so a name that is written can
// be read back. A new operator needs a row here, or its name comes out as "?".
constexpr std::array<OpName, 10> kOps = {{
    {Operator::Equal, "=="},
    {Operator::NotEqual, "!="},
    {Operator::Less, "<"},
    {Operator::LessOrEqual, "<="},
    {Operator::Greater, ">"},
    {Operator::GreaterOrEqual, ">="},
    {Operator::ArrayContains, "array-contains"},
    {Operator::ArrayContainsAny, "array-contains-any"},
    {Operator::In, "in"},
    {Operator::NotIn, "not-in"},
}};

} // namespace

std::string_view operatorName(Operator op)
{
    for (const auto &o : kOps)
        if (o.op == op)
            return o.name;
    return "?";
}

std::optional<Operator> operatorFromName(std::string_view name)
{
    for (const auto &o : kOps)
        if (o.name == name)
            return o.op;
    return std::nullopt;
}

// Drives normalise(): the first such filter on an ordinary field supplies the implicit order, and
// any such filter turns on the order checks in matches().
bool Filter::isInequality() const { return isRange(op) || op == Operator::NotEqual || op == Operator::NotIn; }

bool Filter::matches(const Document &doc) const
{
    if (field.isDocumentId())
        return idMatches(*this, doc);
    Value scratch;
    const Value *v = readField(doc, field, scratch);
    // A missing field fails every operator, including != and not-in. This has to come before the
    // switch, which dereferences `v`.
    if (!v)
        return false;
    switch (op) {
    case Operator::Equal:
        return Value::compare(*v, value) == 0;
    case Operator::NotEqual:
        return Value::compare(*v, value) != 0;
    case Operator::Less:
    case Operator::LessOrEqual:
    case Operator::Greater:
    case Operator::GreaterOrEqual: {
        // NaN is only ever equal to NaN: it is neither below nor above any number.
        if (Value::typeOrder(v->type()) != Value::typeOrder(value.type()) || v->isNaN())
            return false;
        const int c = Value::compare(*v, value);
        return op == Operator::Less ? c < 0 : op == Operator::LessOrEqual ? c <= 0 : op == Operator::Greater ? c > 0 : c >= 0;
    }
    case Operator::ArrayContains:
        return v->isArray() && anyEqual(value, v->arrayValue());
    case Operator::ArrayContainsAny:
        if (!v->isArray())
            return false;
        for (const auto &x : value.arrayValue())
            if (anyEqual(x, v->arrayValue()))
                return true;
        return false;
    case Operator::In:
        return anyEqual(*v, value.arrayValue());
    case Operator::NotIn:
        // A null in the list makes not-in match nothing, as null never "differs" there.
        return !anyEqual(Value(), value.arrayValue()) && !anyEqual(*v, value.arrayValue());
    }
    return false;
}

// m_collection is declared before m_collectionId, so it is initialised first. The id is read from
// the member because the parameter has already been moved from. The view is copied into a string
// of its own.
Query::Query(Path collection) : m_collection(std::move(collection)), m_collectionId(m_collection.lastSegment()) {}

Query Query::collectionGroup(std::string collectionId)
{
    // No normalise() is needed: a default Query already has the document path, ascending, as its
    // effective order.
    Query q;
    q.m_collectionGroup = true;
    q.m_collectionId = std::move(collectionId);
    return q;
}

Query Query::where(FieldPath field, Operator op, Value value) const
{
    Query q = *this;
    q.m_filters.push_back({std::move(field), op, std::move(value)});
    // A new inequality can change the implicit order, so the derived state is rebuilt before the
    // copy is returned.
    q.normalise();
    return q;
}

Query Query::orderBy(FieldPath field, Direction direction) const
{
    Query q = *this;
    q.m_orderBy.push_back({std::move(field), direction});
    q.normalise();
    return q;
}

Query Query::limit(std::int64_t n) const
{
    // limit() and limitToLast() share one slot, so the last call wins: limit(10).limitToLast(3)
    // keeps only the 3. The effective order does not depend on the limit, so nothing is rederived.
    Query q = *this;
    q.m_limit = n;
    q.m_limitType = LimitType::First;
    return q;
}

Query Query::limitToLast(std::int64_t n) const
{
    Query q = *this;
    q.m_limit = n;
    q.m_limitType = LimitType::Last;
    return q;
}

Query Query::startAt(std::vector<Value> position) const
{
    Query q = *this;
    // Replaces any earlier start, whether it came from startAt() or startAfter(). normalise() must
    // follow because a cursor sets m_needsOrder.
    q.m_start = Bound{std::move(position), true};
    q.normalise();
    return q;
}

Query Query::startAfter(std::vector<Value> position) const
{
    Query q = *this;
    q.m_start = Bound{std::move(position), false};
    q.normalise();
    return q;
}

Query Query::endAt(std::vector<Value> position) const
{
    Query q = *this;
    q.m_end = Bound{std::move(position), true};
    q.normalise();
    return q;
}

Query Query::endBefore(std::vector<Value> position) const
{
    Query q = *this;
    q.m_end = Bound{std::move(position), false};
    q.normalise();
    return q;
}

namespace {

std::vector<Value> positionOf(const Query &q, const Document &doc)
{
    std::vector<Value> pos;
    for (const auto &o : q.orderByNormalized()) {
        if (o.field.isDocumentId()) {
            // The path is unique, so no later order can separate two documents and the position
            // ends here. The full path is used rather than the id, which keeps cursors exact in a
            // collection group.
            pos.emplace_back(doc.path().toString());
            break;
        }
        Value scratch;
        const Value *v = readField(doc, o.field, scratch);
        // A field the document lacks becomes null, which keeps the later values lined up with
        // their order-bys.
        pos.push_back(v ? *v : Value());
    }
    return pos;
}

} // namespace

Query Query::startAt(const Document &doc) const { return startAt(positionOf(*this, doc)); }
Query Query::startAfter(const Document &doc) const { return startAfter(positionOf(*this, doc)); }
Query Query::endAt(const Document &doc) const { return endAt(positionOf(*this, doc)); }
Query Query::endBefore(const Document &doc) const { return endBefore(positionOf(*this, doc)); }

// Rebuilds m_normalized and m_needsOrder from the filters, order-bys and cursors. It must run
// after any change to those; matches(), compare() and run() trust the stored result.
void Query::normalise()
{
    std::vector<OrderBy> &out = m_normalized;
    out = m_orderBy;
    if (out.empty()) {
        for (const auto &f : m_filters)
            if (f.isInequality() && !f.field.isDocumentId()) {
                // Only the first inequality field is added. With a > 1 and b > 2, in that call
                // order, the effective order is a, then the path; b only filters.
                out.push_back({f.field, Direction::Ascending});
                break;
            }
    }
    if (out.empty() || !out.back().field.isDocumentId()) {
        // The closing path follows the direction before it: ordering by name descending gives name
        // desc, path desc. With no order at all it is ascending.
        const Direction last = out.empty() ? Direction::Ascending : out.back().direction;
        out.push_back({FieldPath::documentId(), last});
    }
    // When this stays false the effective order is just the path, which every document has, and
    // there are no cursors, so matches() can stop after the filters.
    m_needsOrder = !m_orderBy.empty() || m_start || m_end ||
                   std::any_of(m_filters.begin(), m_filters.end(), [](const Filter &f) { return f.isInequality(); });
}

Status Query::validate() const
{
    if (m_collectionGroup) {
        if (!Path::isValidId(m_collectionId))
            return invalid("El grupo de colecciones de la consulta no es válido.");
    } else {
        if (!m_collection.isCollection())
            return invalid("La consulta debe hacerse sobre una colección.");
    }
    if (m_limit && *m_limit <= 0)
        return invalid("El límite de la consulta debe ser mayor que cero.");
    for (const auto &f : m_filters) {
        if (!f.field.valid())
            return invalid("Un filtro de la consulta no indica el campo.");
        const bool list = f.op == Operator::In || f.op == Operator::NotIn || f.op == Operator::ArrayContainsAny;
        if (list && (!f.value.isArray() || f.value.size() == 0 || f.value.size() > kMaxDisjunction))
            return invalid("El filtro «" + std::string(operatorName(f.op)) + "» necesita una lista de 1 a 30 valores.");
        if (isRange(f.op) && (f.value.isNull() || f.value.isNaN()))
            return invalid("No se puede comparar por orden con un valor nulo o NaN.");
        if (f.value.depth() > kMaxDepth)
            return invalid("El valor del filtro está demasiado anidado.");
        if (f.field.isDocumentId()) {
            if (f.op == Operator::ArrayContains || f.op == Operator::ArrayContainsAny)
                return invalid("El identificador del documento no es una lista.");
            // Takes a bare id or a full path, but the path must name a document:
            // "empresas/e1/chats/c1" passes with 4 segments, "empresas/e1/chats" is refused with
            // 3.
            auto validText = [](const Value &v) {
                if (!v.isString())
                    return false;
                const std::string &s = v.stringValue();
                if (s.find('/') == std::string::npos)
                    return Path::isValidId(s);
                const auto p = Path::parse(s);
                return p.ok() && p->isDocument();
            };
            if (list) {
                for (const auto &x : f.value.arrayValue())
                    if (!validText(x))
                        return invalid("Un filtro por identificador necesita identificadores de documento.");
            } else if (!validText(f.value)) {
                return invalid("Un filtro por identificador necesita un identificador de documento.");
            }
        }
    }
    for (const auto &o : m_orderBy)
        if (!o.field.valid())
            return invalid("Un orden de la consulta no indica el campo.");
    // The limit counts the path that normalise() appends: ordering by one field allows a cursor of
    // two values, the field's and the document's.
    const std::size_t orderSize = orderByNormalized().size();
    for (const auto *b : {&m_start, &m_end})
        if (*b && (*b)->position.size() > orderSize)
            return invalid("El cursor de la consulta tiene más valores que campos de orden.");
    return {};
}

namespace {

// A missing field sorts before a present one when ascending. Descending negates the result, so the
// order reverses there.
int compareComponent(const OrderBy &o, const Document &a, const Document &b)
{
    int c;
    if (o.field.isDocumentId()) {
        const auto r = a.path() <=> b.path();
        c = r < 0 ? -1 : (r > 0 ? 1 : 0);
    } else {
        Value sa, sb;
        const Value *va = readField(a, o.field, sa);
        const Value *vb = readField(b, o.field, sb);
        if (!va || !vb)
            c = (va ? 1 : 0) - (vb ? 1 : 0);
        else
            c = Value::compare(*va, *vb);
    }
    return o.direction == Direction::Descending ? -c : c;
}

// The document against a cursor position, in query order (negative: before it).
int compareToBound(const std::vector<OrderBy> &order, const Document &doc, const Bound &b)
{
    // Comparing only the given values makes a short cursor cover a whole group of ties: with order
    // name, path and position ["Ana"], every document named Ana compares as 0, so startAt keeps
    // them all and startAfter drops them all.
    const std::size_t n = std::min(order.size(), b.position.size());
    for (std::size_t i = 0; i < n; ++i) {
        const OrderBy &o = order[i];
        int c;
        if (o.field.isDocumentId()) {
            bool ok;
            c = compareId(doc, b.position[i], ok);
            if (!ok)   // a non-text position sorts before every document id (texts)
                c = Value::typeOrder(b.position[i].type()) < Value::typeOrder(Type::String) ? 1 : -1;
        } else {
            Value scratch;
            const Value *v = readField(doc, o.field, scratch);
            c = v ? Value::compare(*v, b.position[i]) : -1;
        }
        // The flip turns value order into query order, so matches() can apply the same sign tests
        // for both directions.
        if (o.direction == Direction::Descending)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

} // namespace

// Accepts only direct children of the collection: for "empresas/e1/chats" a path needs exactly 4
// segments, so documents in deeper subcollections are left out. A default Query has the root as
// its collection and accepts nothing, since a child of the root has 1 segment and is not a
// document.
bool Query::looksAt(const Path &p) const
{
    if (!p.isDocument())
        return false;
    if (m_collectionGroup)
        return p.collectionId() == m_collectionId;
    // parent() builds a new path: compare the prefix in place instead.
    return p.segmentCount() == m_collection.segmentCount() + 1 && m_collection.isPrefixOf(p);
}

bool Query::matches(const Document &doc) const
{
    if (!looksAt(doc.path()))
        return false;
    for (const auto &f : m_filters)
        if (!f.matches(doc))
            return false;
    if (!m_needsOrder)
        return true;
    const std::vector<OrderBy> &order = m_normalized;
    // Excludes documents lacking an order field. run() depends on this: it dereferences the sort
    // keys without a null test.
    for (const auto &o : order) {
        if (o.field.isDocumentId())
            continue;
        Value scratch;
        if (!readField(doc, o.field, scratch))
            return false;
    }
    if (m_start) {
        const int c = compareToBound(order, doc, *m_start);
        if (m_start->inclusive ? c < 0 : c <= 0)
            return false;
    }
    if (m_end) {
        const int c = compareToBound(order, doc, *m_end);
        if (m_end->inclusive ? c > 0 : c >= 0)
            return false;
    }
    return true;
}

// Gives 0 only for documents with the same path, since the path is always part of the effective
// order. It sorts as run() does, so a caller can place a single document in an existing result.
int Query::compare(const Document &a, const Document &b) const
{
    for (const auto &o : m_normalized)
        if (const int c = compareComponent(o, a, b))
            return c;
    return 0;
}

std::vector<Document> Query::run(std::span<const Document> docs) const
{
    // Sort keys are read once per matching document (decorate, sort indexes, undecorate):
    // comparing documents directly would look every key up again at each comparison.
    const std::vector<OrderBy> &order = m_normalized;
    // `keys` is a flat table with k entries per row: key i of row a is keys[a * k + i]. Each order
    // must push exactly one entry or every later row shifts.
    const std::size_t k = order.size();
    std::vector<const Document *> rows;
    std::vector<const Value *> keys;
    std::deque<Value> pendingKeys;   // stable addresses for pending timestamps read as times
    for (const auto &d : docs) {
        if (!matches(d))
            continue;
        // `rows` and `keys` hold pointers into `docs`, not copies; documents are copied only once
        // the limit has picked the survivors.
        rows.push_back(&d);
        for (const auto &o : order) {
            if (o.field.isDocumentId()) {
                // The path is compared through `rows`, so this entry is only a placeholder that
                // keeps k entries per row.
                keys.push_back(nullptr);
                continue;
            }
            Value scratch;
            const Value *v = readField(d, o.field, scratch);
            // `scratch` dies at the end of this iteration, so a converted timestamp moves to the
            // deque, whose push_back leaves earlier elements where they are. A vector could
            // reallocate and leave the stored pointers dangling.
            if (v == &scratch) {
                pendingKeys.push_back(std::move(scratch));
                v = &pendingKeys.back();
            }
            keys.push_back(v);
        }
    }
    auto less = [&](std::size_t a, std::size_t b) {
        for (std::size_t i = 0; i < k; ++i) {
            int c;
            if (order[i].field.isDocumentId()) {
                const auto r = rows[a]->path() <=> rows[b]->path();
                c = r < 0 ? -1 : (r > 0 ? 1 : 0);
            } else {
                c = Value::compare(*keys[a * k + i], *keys[b * k + i]);
            }
            if (c != 0)
                return order[i].direction == Direction::Descending ? c > 0 : c < 0;
        }
        return false;
    };
    std::vector<std::size_t> idx(rows.size());
    for (std::size_t i = 0; i < idx.size(); ++i)
        idx[i] = i;
    // Clamping keeps the partial_sort middle within the range: a limit of 50 over 3 matches gives
    // 3, and a negative limit gives 0.
    const std::size_t n = m_limit ? static_cast<std::size_t>(std::clamp<std::int64_t>(*m_limit, 0, static_cast<std::int64_t>(idx.size())))
                                  : idx.size();
    // For the last n, sorting with the arguments swapped brings the end of the order to the front.
    // With rows 1 to 5 and n = 2 it yields 5, 4, and the reverse below restores 4, 5.
    const bool fromEnd = m_limitType == LimitType::Last && m_limit;
    if (fromEnd)
        std::partial_sort(idx.begin(), idx.begin() + static_cast<std::ptrdiff_t>(n), idx.end(),
                          [&](std::size_t a, std::size_t b) { return less(b, a); });
    else
        std::partial_sort(idx.begin(), idx.begin() + static_cast<std::ptrdiff_t>(n), idx.end(), less);
    idx.resize(n);
    if (fromEnd)
        std::reverse(idx.begin(), idx.end());
    std::vector<Document> out;
    out.reserve(n);
    for (const std::size_t i : idx)
        out.push_back(*rows[i]);
    return out;
}

std::int64_t Query::count(std::span<const Document> docs) const
{
    std::int64_t n = 0;
    for (const auto &d : docs)
        if (matches(d))
            ++n;
    // Needs no sorting, because the limit type decides which documents are kept and not how many:
    // 7 matches with a limit of 5 count as 5 either way.
    if (m_limit)
        n = std::min(n, std::max<std::int64_t>(*m_limit, 0));
    return n;
}

// Filters are written in the order they were added, so the same filters added in another order
// give a different text.
std::string Query::canonicalId() const
{
    std::string out = m_collectionGroup ? "group:" + m_collectionId : m_collection.toString();
    for (const auto &f : m_filters) {
        out += "|f:";
        out += f.field.toString();
        out += ' ';
        out += operatorName(f.op);
        out += ' ';
        out += toJsonText(f.value);
    }
    // Uses the effective order, so an explicit order-by that equals the implied one gives the same
    // text, although operator== tells the two queries apart.
    for (const auto &o : orderByNormalized()) {
        out += "|o:";
        out += o.field.toString();
        out += o.direction == Direction::Ascending ? " asc" : " desc";
    }
    // The letter's case separates the two kinds: limit(10) adds "|l:10" and limitToLast(10) adds
    // "|L:10".
    if (m_limit)
        out += (m_limitType == LimitType::First ? "|l:" : "|L:") + std::to_string(*m_limit);
    for (const auto *b : {&m_start, &m_end}) {
        if (!*b)
            continue;
        // The tag tells start from end, and "i" or "x" marks the bound as inclusive or exclusive,
        // so startAt and startAfter at one position get different texts.
        out += b == &m_start ? "|s:" : "|e:";
        out += (*b)->inclusive ? "i" : "x";
        for (const auto &v : (*b)->position)
            out += ' ' + toJsonText(v);
    }
    return out;
}

} // namespace db
