/*
 * Keeps a collection's documents sorted by one field and then by path, so that a query in that
 * order is answered by reading a stretch of rows. sortedWalkField tells whether a query fits,
 * bounds turns its cursors into positions by binary search, and walk hands the rows between them
 * to a callback. An order holds its rows twice, in the sorted list and by path, and put and erase
 * must change both. SortedOrders groups orders by collection, passes document updates on to them
 * and drops the least recently used to stay within its limits.
 */
#include "platform/db/SortedOrder.h"
#include "platform/db/ServerTimestamp.h"

#include <algorithm>

namespace db {

std::optional<FieldPath> sortedWalkField(const Query &q)
{
    if (q.isCollectionGroup())
        return std::nullopt;
    const std::vector<OrderBy> &order = q.orderByNormalized();
    if (order.size() == 1)
        return order[0].field;   // the path alone
    // One list read forwards or backwards gives field and path both ascending or both descending.
    // A mixed pair, such as field ascending with path descending, is neither, so it is refused.
    if (order.size() == 2 && !order[0].field.isDocumentId() && order[1].field.isDocumentId() &&
        order[0].direction == order[1].direction)
        return order[0].field;
    return std::nullopt;
}

// m_ascending is built from the members because the parameters have been moved from by then, so
// m_collection and m_field must be declared before it.
SortedOrder::SortedOrder(Path collection, FieldPath field, Rows rows)
    : m_collection(std::move(collection)), m_field(std::move(field)), m_kind(rows),
      m_ascending(Query(m_collection).orderBy(m_field))
{
}

SortedOrder::SortedOrder(Path collection, FieldPath field, Rows rows, std::span<const Document> docs)
    : SortedOrder(std::move(collection), std::move(field), rows)
{
    // Each row's value read once (a pending server time as its local time, as queries read
    // it), then sorted by it and the path: no two rows are equal.
    struct Fila {
        Document doc;
        Value clave;
    };
    std::vector<Fila> filas;
    filas.reserve(docs.size());
    for (const Document &d : docs)
        if (takes(d)) {
            Document r = row(d);
            m_bytes += rowBytes(r);
            // Paths in `docs` must be distinct: emplace keeps the first of two, while `filas`
            // would take both.
            m_byPath.emplace(d.path(), r);
            Value clave;
            if (!m_field.isDocumentId()) {
                const Value &v = *d.get(m_field);
                clave = v.isMap() && isPendingServerTimestamp(v) ? Value(pendingLocalWriteTime(v)) : v;
            }
            filas.push_back({std::move(r), std::move(clave)});
        }
    std::sort(filas.begin(), filas.end(), [](const Fila &a, const Fila &b) {
        if (const int c = Value::compare(a.clave, b.clave); c != 0)
            return c < 0;
        return a.doc.path() < b.doc.path();
    });
    m_rows.reserve(filas.size());
    for (Fila &f : filas)
        m_rows.push_back(std::move(f.doc));
}

bool SortedOrder::takes(const Document &doc) const
{
    return m_ascending.matches(doc);
}

Document SortedOrder::row(const Document &doc) const
{
    if (m_kind == Rows::Whole || m_field.isDocumentId())
        return m_kind == Rows::Whole ? doc : Document(doc.path(), Value::map({}));
    return Document(doc.path(), Value::map({}).with(m_field, *doc.get(m_field)));
}

std::size_t SortedOrder::rowBytes(const Document &row) const
{
    // Must give the same number when a row is added and when it is removed, or m_bytes drifts. The
    // fields count for Key rows only.
    std::size_t n = sizeof(Document) + row.path().toString().size();
    if (m_kind == Rows::Key)
        n += row.fields().memoria();
    return n;
}

void SortedOrder::erase(const Path &path)
{
    const auto it = m_byPath.find(path);
    if (it == m_byPath.end())
        return;
    // The row kept by path still has the old value, which is what the sorted list is ordered by;
    // searching with a newer version of the document could land in the wrong place.
    const auto [from, to] = std::equal_range(m_rows.begin(), m_rows.end(), it->second,
                                             [&](const Document &a, const Document &b) { return less(a, b); });
    for (auto r = from; r != to; ++r)
        if (r->path() == path) {
            m_rows.erase(r);
            break;
        }
    m_bytes -= rowBytes(it->second);
    m_byPath.erase(it);
}

void SortedOrder::put(const Document &doc)
{
    // Comes before takes() so that a document whose new version no longer matches leaves the
    // order, and a changed one does not also stay at its old position.
    erase(doc.path());
    if (!takes(doc))
        return;
    Document r = row(doc);
    const auto at = m_rows.empty() || less(m_rows.back(), r)
                        ? m_rows.end()
                        : std::upper_bound(m_rows.begin(), m_rows.end(), r,
                                           [&](const Document &a, const Document &b) { return less(a, b); });
    m_bytes += rowBytes(r);
    m_rows.insert(at, r);
    m_byPath.emplace(doc.path(), std::move(r));
}

// Returns a half-open range of positions in the query's order and adds one to `looked` for each
// row probed. Only the order and cursors of `q` count here, not its filters or limit. With rows
// 10, 20, 30, 40 ascending, startAt 25 probes 30 then 20 and gives begin 2; endBefore 40 probes 40
// then 30 and gives end 3, so only 30 is in range.
std::pair<std::size_t, std::size_t> SortedOrder::bounds(const Query &q, std::size_t &looked) const
{
    const bool reversed = q.orderByNormalized().front().direction == Direction::Descending;
    const std::size_t total = m_rows.size();
    // The i-th row in the query's order.
    const auto at = [&](std::size_t i) -> const Document & { return m_rows[reversed ? total - 1 - i : i]; };
    // The first position where `before` stops holding (it holds for a leading run in query order).
    const auto firstNot = [&](std::size_t lo, std::size_t hi, auto before) {
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            ++looked;
            if (before(at(mid)))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // Where a cursor lies, as a query of the same order with that cursor alone tells: its matches
    // are the rows past it.
    const Direction dir = q.orderByNormalized().front().direction;
    const Query plain = m_field.isDocumentId() ? Query(m_collection).orderBy(m_field, dir)
                                               : Query(m_collection).orderBy(m_field, dir).orderBy(FieldPath::documentId(), dir);
    std::size_t begin = 0, end = total;
    if (const std::optional<Bound> &s = q.startBound()) {
        const Query from = s->inclusive ? plain.startAt(s->position) : plain.startAfter(s->position);
        begin = firstNot(begin, end, [&](const Document &d) { return !from.matches(d); });
    }
    if (const std::optional<Bound> &e = q.endBound()) {
        const Query to = e->inclusive ? plain.endAt(e->position) : plain.endBefore(e->position);
        // Searching from `begin` keeps `end` from falling below it: an end cursor before the start
        // gives an empty range, and end - begin cannot wrap.
        end = firstNot(begin, end, [&](const Document &d) { return to.matches(d); });
    }
    return {begin, end};
}

std::size_t SortedOrder::within(const Query &q) const
{
    std::size_t looked = 0;
    const auto [begin, end] = bounds(q, looked);
    return end - begin;
}

std::size_t SortedOrder::walk(const Query &q, const std::function<bool(const Document &)> &visit) const
{
    const bool reversed = q.orderByNormalized().front().direction == Direction::Descending;
    const std::size_t total = m_rows.size();
    const auto at = [&](std::size_t i) -> const Document & { return m_rows[reversed ? total - 1 - i : i]; };
    std::size_t looked = 0;
    const auto [begin, end] = bounds(q, looked);
    // For limitToLast the range is visited backwards: [2, 6) goes 5, 4, 3, 2, so a callback that
    // stops after n rows has seen the last n.
    const bool fromEnd = q.limitType() == LimitType::Last && q.limitValue();
    for (std::size_t k = 0; k < end - begin; ++k) {
        ++looked;
        if (!visit(at(fromEnd ? end - 1 - k : begin + k)))
            break;
    }
    return looked;
}

const SortedOrder *SortedOrders::find(const Path &collection, const FieldPath &field)
{
    const auto it = m_orders.find(collection);
    if (it == m_orders.end())
        return nullptr;
    for (Kept &k : it->second)
        if (k.order.field() == field) {
            // The stamp comes from a running counter, so a larger one means used later. The
            // pointer returned leads into a vector, and a later keep, apply or clear may
            // invalidate it.
            k.lastUse = ++m_uses;
            return &k.order;
        }
    return nullptr;
}

void SortedOrders::clear()
{
    m_orders.clear();
    m_count = m_rows = m_bytes = 0;
}

void SortedOrders::dropOldest()
{
    auto oldestList = m_orders.end();
    std::size_t oldestAt = 0;
    for (auto it = m_orders.begin(); it != m_orders.end(); ++it)
        for (std::size_t i = 0; i < it->second.size(); ++i)
            if (oldestList == m_orders.end() || it->second[i].lastUse < oldestList->second[oldestAt].lastUse) {
                oldestList = it;
                oldestAt = i;
            }
    if (oldestList == m_orders.end())
        return;
    const SortedOrder &o = oldestList->second[oldestAt].order;
    m_rows -= o.size();
    m_bytes -= o.bytes();
    --m_count;
    oldestList->second.erase(oldestList->second.begin() + std::ptrdiff_t(oldestAt));
    if (oldestList->second.empty())
        m_orders.erase(oldestList);
}

const SortedOrder *SortedOrders::keep(const Path &collection, const FieldPath &field, std::span<const Document> docs)
{
    if (const auto it = m_orders.find(collection); it != m_orders.end()) {
        // Keeps one order per collection and field; the old one leaves even if the new one is then
        // refused for its size.
        std::erase_if(it->second, [&](const Kept &k) {
            if (!(k.order.field() == field))
                return false;
            m_rows -= k.order.size();
            m_bytes -= k.order.bytes();
            --m_count;
            return true;
        });
        if (it->second.empty())
            m_orders.erase(it);
    }
    SortedOrder o(collection, field, m_kind, docs);
    // Checked before anything is dropped, so an order too large on its own does not push out the
    // others, and the loop below can make room for what passes.
    if (o.size() > kMaxRows || o.bytes() > kMaxBytes)
        return nullptr;
    while (m_count > 0 && (m_count >= kMaxOrders || m_rows + o.size() > kMaxRows || m_bytes + o.bytes() > kMaxBytes))
        dropOldest();
    m_rows += o.size();
    m_bytes += o.bytes();
    ++m_count;
    std::vector<Kept> &lista = m_orders[collection];
    lista.push_back(Kept{std::move(o), ++m_uses});
    return &lista.back().order;
}

void SortedOrders::apply(const DocumentUpdate &u)
{
    if (m_count == 0)
        return;
    const auto it = m_orders.find(u.path.parent());
    if (it == m_orders.end())
        return;
    // Dropping waits until the loop is over, since dropOldest can erase the very list being
    // walked.
    bool grew = false;
    for (Kept &k : it->second) {
        const std::size_t size = k.order.size(), bytes = k.order.bytes();
        if (u.document)
            k.order.put(*u.document);
        else
            k.order.erase(u.path);
        m_rows = m_rows - size + k.order.size();
        m_bytes = m_bytes - bytes + k.order.bytes();
        grew = grew || k.order.size() > size;
    }
    // Writes grow the orders too: past the budget, the one used longest ago goes.
    while (grew && m_count > 0 && (m_rows > kMaxRows || m_bytes > kMaxBytes))
        dropOldest();
}

} // namespace db
