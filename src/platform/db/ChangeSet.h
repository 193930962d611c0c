#pragma once
// How a query's result changed, as a Qt item model applies it: the changes in order,
// each index valid for the list as it stands after the changes before it.
//   Removed:  row oldIndex goes away                    (newIndex = -1)
//   Added:    a row is inserted at newIndex             (oldIndex = -1)
//   Modified: the row at oldIndex changed and now sits at newIndex (a move when they
//             differ: take it out at oldIndex, insert it at newIndex). For Qt's
//             beginMoveRows the destination is newIndex + 1 when moving down.
#include "platform/db/Document.h"

#include <vector>

namespace db {

struct DocumentChange {
    enum class Type { Added, Modified, Removed };
    Type type = Type::Added;
    Document document;   // the new state (the old one for Removed)
    int oldIndex = -1;
    int newIndex = -1;
    friend bool operator==(const DocumentChange &, const DocumentChange &) = default;
};

struct ChangeSet {
    std::vector<DocumentChange> changes;
    bool empty() const { return changes.empty(); }
    // Applies the changes to a copy of the old list (what an item model does); tests
    // and simple consumers use it.
    std::vector<Document> applyTo(std::vector<Document> rows) const;
    friend bool operator==(const ChangeSet &, const ChangeSet &) = default;
};

} // namespace db
