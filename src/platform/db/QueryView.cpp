#include "platform/db/QueryView.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>

namespace db {

// The view works in "internal" order: the query's order, reversed for limitToLast,
// so that the visible window is always the first n documents of the tree. For
// limitToLast the presented list is the window reversed, kept beside it.
struct QueryView::Impl {
    struct Less {
        const Impl *view;
        bool operator()(const Document &a, const Document &b) const
        {
            const int c = view->query.compare(a, b);
            return view->reversed ? c > 0 : c < 0;
        }
    };
    using Tree = std::set<Document, Less>;

    Query query;
    bool valid;
    bool reversed;
    std::size_t capacity;
    Tree tree;
    std::unordered_map<Path, Tree::iterator> byPath;
    std::vector<Document> window;      // internal order
    std::vector<Document> presented;   // limitToLast only: the window in query order
    // Head-only (keepHead): the tree holds exactly the matches up to `horizon` (none: to the
    // end); those after it are read from `more` while an update is applied.
    bool head = false;
    std::optional<Document> horizon;
    const More *more = nullptr;
    bool lacking = false;

    explicit Impl(Query q)
        : query(std::move(q)), valid(query.validate().ok()),
          reversed(query.limitType() == LimitType::Last && query.limitValue().has_value()),
          capacity(query.limitValue() ? static_cast<std::size_t>(std::max<std::int64_t>(*query.limitValue(), 0))
                                      : std::numeric_limits<std::size_t>::max()),
          tree(Less{this})
    {
    }

    bool less(const Document &a, const Document &b) const { return Less{this}(a, b); }

    const std::vector<Document> &shown() const { return reversed ? presented : window; }

    // Presented indexes of window positions (internal index i in a window of size n).
    int shownIndex(std::size_t i, std::size_t n) const { return static_cast<int>(reversed ? n - 1 - i : i); }

    void windowErase(std::size_t i)
    {
        if (reversed)
            presented.erase(presented.begin() + static_cast<std::ptrdiff_t>(window.size() - 1 - i));
        window.erase(window.begin() + static_cast<std::ptrdiff_t>(i));
    }

    void windowInsert(std::size_t i, const Document &d)
    {
        window.insert(window.begin() + static_cast<std::ptrdiff_t>(i), d);
        if (reversed)
            presented.insert(presented.begin() + static_cast<std::ptrdiff_t>(window.size() - 1 - i), d);
    }

    // The window index of a document of the tree, or -1 when it lies beyond the window.
    int windowIndexOf(const Document &d) const
    {
        if (window.empty() || less(window.back(), d))
            return -1;
        const auto it = std::lower_bound(window.begin(), window.end(), d, Less{this});
        return it != window.end() && it->path() == d.path() ? static_cast<int>(it - window.begin()) : -1;
    }

    // Past the horizon, from `more`, until the tree holds a match past the window or the end is
    // reached; false when nothing came.
    bool fetchMore()
    {
        while (horizon && !lacking) {
            if (!more) {
                lacking = true;   // nowhere to read them from
                return false;
            }
            std::optional<Head> got = (*more)(*horizon, capacity - window.size());
            if (!got || (got->horizon && !less(*horizon, *got->horizon))) {
                lacking = true;   // unread, or no step past the horizon
                return false;
            }
            const Document from = *horizon;
            horizon = std::move(got->horizon);
            bool grew = false;
            for (Document &d : got->docs) {
                if (!query.matches(d) || !less(from, d) || (horizon && less(*horizon, d)) || byPath.count(d.path()))
                    continue;
                const auto it = tree.insert(std::move(d)).first;
                byPath.emplace(it->path(), it);
                grew = true;
            }
            if (grew)
                return true;
        }
        return false;
    }

    // A head-only view with its window full lets go of what lies past it.
    void trim()
    {
        if (!head || lacking || window.size() < capacity || window.empty())
            return;
        while (tree.size() > window.size()) {
            const auto last = std::prev(tree.end());
            byPath.erase(last->path());
            tree.erase(last);
        }
        horizon = window.back();
    }

    void applyOne(const DocumentUpdate &u, ChangeSet &out)
    {
        const auto found = byPath.find(u.path);
        const bool hadOld = found != byPath.end();
        const bool matchesNew = u.document && u.document->path() == u.path && query.matches(*u.document) &&
                                !(horizon && less(*horizon, *u.document));
        if (!hadOld && !matchesNew)
            return;
        if (hadOld && matchesNew && *found->second == *u.document)
            return;

        // Take the old version out; its row stays "held" until we know whether the new
        // version lands in the window (a modification) or not (a removal).
        int heldShown = -1;
        Document held;
        if (hadOld) {
            const Document &old = *found->second;
            const int i = windowIndexOf(old);
            if (i >= 0) {
                heldShown = shownIndex(static_cast<std::size_t>(i), window.size());
                held = old;
                windowErase(static_cast<std::size_t>(i));
            }
            tree.erase(found->second);
            byPath.erase(found);
        }
        auto emitHeldRemoval = [&] {
            if (heldShown >= 0) {
                out.changes.push_back({DocumentChange::Type::Removed, held, heldShown, -1});
                heldShown = -1;
            }
        };
        auto emitInsert = [&](const Document &d, std::size_t i) {
            const int shown = shownIndex(i, window.size());
            if (heldShown >= 0 && held.path() == d.path()) {
                out.changes.push_back({DocumentChange::Type::Modified, d, heldShown, shown});
                heldShown = -1;
            } else {
                emitHeldRemoval();
                out.changes.push_back({DocumentChange::Type::Added, d, -1, shown});
            }
        };

        if (matchesNew) {
            // An answer comes in the query's order: a document after every other one costs a
            // comparison or two instead of a descent, in the tree and in the window.
            const Document &d = *u.document;
            const auto it = tree.empty() || less(*tree.rbegin(), d) ? tree.emplace_hint(tree.end(), d) : tree.insert(d).first;
            byPath.emplace(u.path, it);
            const auto pos = window.empty() || less(window.back(), d)
                                 ? window.end()
                                 : std::lower_bound(window.begin(), window.end(), d, Less{this});
            if (pos != window.end()) {
                const auto i = static_cast<std::size_t>(pos - window.begin());
                windowInsert(i, *u.document);
                emitInsert(*u.document, i);
            }
        }
        // Back to the first `capacity` documents of the tree.
        if (window.size() > capacity) {
            emitHeldRemoval();
            while (window.size() > capacity) {
                const std::size_t last = window.size() - 1;
                const Document gone = window[last];
                const int shown = shownIndex(last, window.size());
                windowErase(last);
                out.changes.push_back({DocumentChange::Type::Removed, gone, shown, -1});
            }
        }
        while (window.size() < capacity && (window.size() < tree.size() || fetchMore())) {   // equal: it holds the whole tree
            const auto next = window.empty() ? tree.begin() : tree.upper_bound(window.back());
            if (next == tree.end())
                break;
            const Document d = *next;
            windowInsert(window.size(), d);
            emitInsert(d, window.size() - 1);
        }
        emitHeldRemoval();
    }
};

QueryView::QueryView(Query query) : m(std::make_unique<Impl>(std::move(query))) {}
QueryView::~QueryView() = default;
QueryView::QueryView(QueryView &&) noexcept = default;
QueryView &QueryView::operator=(QueryView &&) noexcept = default;

const Query &QueryView::query() const { return m->query; }

const std::vector<Document> &QueryView::documents() const { return m->shown(); }

std::size_t QueryView::matchingCount() const { return m->tree.size(); }

int QueryView::indexOf(const Path &path) const
{
    const auto it = m->byPath.find(path);
    if (it == m->byPath.end())
        return -1;
    const int i = m->windowIndexOf(*it->second);
    return i < 0 ? -1 : m->shownIndex(static_cast<std::size_t>(i), m->window.size());
}

const Document *QueryView::windowDocument(const Path &path) const
{
    const auto it = m->byPath.find(path);
    if (it == m->byPath.end())
        return nullptr;
    if (m->tree.size() <= m->capacity)
        return &*it->second;   // the window is the whole tree
    return m->windowIndexOf(*it->second) < 0 ? nullptr : &*it->second;
}

void QueryView::forEachMatching(const std::function<void(const Document &)> &f) const
{
    for (const Document &d : m->tree)
        f(d);
}

const Document *QueryView::matchingDocument(const Path &path) const
{
    const auto it = m->byPath.find(path);
    return it == m->byPath.end() ? nullptr : &*it->second;
}

bool QueryView::holdsExactly(std::span<const Document> docs) const
{
    std::size_t held = 0;
    for (const Document &d : docs) {
        if (const Document *mine = matchingDocument(d.path())) {
            if (!(*mine == d))
                return false;
            ++held;
        } else if (m->valid && m->query.matches(d)) {
            return false;
        }
    }
    return held == m->tree.size();
}

ChangeSet QueryView::asAdded() const
{
    ChangeSet out;
    const std::vector<Document> &shown = m->shown();
    out.changes.reserve(shown.size());
    for (std::size_t k = 0; k < shown.size(); ++k)
        out.changes.push_back({DocumentChange::Type::Added, shown[k], -1, static_cast<int>(k)});
    return out;
}

ChangeSet QueryView::apply(std::span<const DocumentUpdate> updates)
{
    return apply(updates, More());
}

ChangeSet QueryView::apply(std::span<const DocumentUpdate> updates, const More &more)
{
    ChangeSet out;
    if (!m->valid)
        return out;
    m->more = more ? &more : nullptr;
    for (const auto &u : updates)
        m->applyOne(u, out);
    m->more = nullptr;
    m->trim();
    return out;
}

void QueryView::keepHead()
{
    if (!m->valid || !m->query.limitValue() || m->capacity == 0)
        return;
    m->head = true;
    m->trim();
}

bool QueryView::headOnly() const { return m->head; }

bool QueryView::lacking() const { return m->lacking; }

ChangeSet QueryView::reset(std::span<const Document> docs)
{
    ChangeSet out;
    std::vector<Document> before = m->shown();

    auto fresh = std::make_unique<Impl>(m->query);
    if (fresh->valid) {
        // Documents often come in the query's order or in its reverse (by path, from the cache or
        // a collection, for a query newest first): offered at the end, or at the front, first,
        // each costs a comparison or two instead of a descent.
        Impl::Tree &tree = fresh->tree;
        for (const auto &d : docs) {
            if (!fresh->query.matches(d) || fresh->byPath.count(d.path()))
                continue;
            Impl::Tree::iterator it;
            if (tree.empty() || fresh->less(*tree.rbegin(), d))
                it = tree.emplace_hint(tree.end(), d);
            else if (fresh->less(d, *tree.begin()))
                it = tree.emplace_hint(tree.begin(), d);
            else
                it = tree.insert(d).first;
            fresh->byPath.emplace(d.path(), it);
        }
        for (auto it = fresh->tree.begin(); it != fresh->tree.end() && fresh->window.size() < fresh->capacity; ++it)
            fresh->window.push_back(*it);
        if (fresh->reversed)
            fresh->presented.assign(fresh->window.rbegin(), fresh->window.rend());
    }
    m = std::move(fresh);
    const std::vector<Document> &after = m->shown();

    // Rows gone, from the bottom up so earlier indexes stay put.
    std::unordered_map<Path, std::size_t> afterIndex;
    for (std::size_t i = 0; i < after.size(); ++i)
        afterIndex.emplace(after[i].path(), i);
    for (int i = static_cast<int>(before.size()) - 1; i >= 0; --i)
        if (!afterIndex.count(before[static_cast<std::size_t>(i)].path()))
            out.changes.push_back({DocumentChange::Type::Removed, before[static_cast<std::size_t>(i)], i, -1});
    // The rows that stay, in their old order; each is "placed" when the walk below reaches
    // it. Placed rows fill the top; the others keep their old relative order below them,
    // so a row's current index is k plus the unplaced rows before it (a Fenwick count).
    std::vector<Document> kept;
    std::unordered_map<Path, std::size_t> keptIndex;
    for (const auto &d : before)
        if (afterIndex.count(d.path())) {
            keptIndex.emplace(d.path(), kept.size());
            kept.push_back(d);
        }
    std::vector<int> fenwick(kept.size() + 1, 0);
    auto add = [&](std::size_t i, int delta) {
        for (++i; i < fenwick.size(); i += i & (~i + 1))
            fenwick[i] += delta;
    };
    auto unplacedBefore = [&](std::size_t i) {   // unplaced rows at old positions < i
        int sum = 0;
        for (; i > 0; i -= i & (~i + 1))
            sum += fenwick[i];
        return sum;
    };
    for (std::size_t i = 0; i < kept.size(); ++i)
        add(i, 1);
    for (std::size_t k = 0; k < after.size(); ++k) {
        const Document &d = after[k];
        const auto found = keptIndex.find(d.path());
        if (found == keptIndex.end()) {
            out.changes.push_back({DocumentChange::Type::Added, d, -1, static_cast<int>(k)});
            continue;
        }
        const std::size_t p = found->second;
        const int from = static_cast<int>(k) + unplacedBefore(p);
        add(p, -1);
        if (from != static_cast<int>(k) || !(kept[p] == d))
            out.changes.push_back({DocumentChange::Type::Modified, d, from, static_cast<int>(k)});
    }
    return out;
}

} // namespace db
