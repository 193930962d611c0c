/*
 * Replays row changes one after another on its own copy of the list, checking each index against
 * the size the list has at that moment.
 */
#include "platform/db/ChangeSet.h"

namespace db {

std::vector<Document> ChangeSet::applyTo(std::vector<Document> rows) const
{
    // size itself is allowed, for inserting at the end. Erasing passes size() - 1, which wraps on
    // an empty list and so needs the empty() test beside it.
    auto fits = [&](int i, std::size_t size) { return i >= 0 && static_cast<std::size_t>(i) <= size; };
    for (const auto &c : changes) {
        switch (c.type) {
        case DocumentChange::Type::Removed:
            if (fits(c.oldIndex, rows.size() - 1) && !rows.empty())
                rows.erase(rows.begin() + c.oldIndex);
            break;
        case DocumentChange::Type::Added:
            if (fits(c.newIndex, rows.size()))
                rows.insert(rows.begin() + c.newIndex, c.document);
            break;
        case DocumentChange::Type::Modified:
            if (!rows.empty() && fits(c.oldIndex, rows.size() - 1)) {
                // newIndex counts after this removal: moving 0 to 2 in A, B, C leaves B, C and
                // then gives B, C, A.
                rows.erase(rows.begin() + c.oldIndex);
                if (fits(c.newIndex, rows.size()))
                    rows.insert(rows.begin() + c.newIndex, c.document);
            }
            break;
        }
    }
    return rows;
}

} // namespace db
