#pragma once
// What reads and listeners hand to stores: documents as this client sees them (the service's
// copy with this client's pending writes laid over it), the change set, and where it came from.
#include "platform/db/ChangeSet.h"
#include "platform/db/Document.h"
#include "platform/db/ServerTimestamp.h"

#include <optional>
#include <vector>

namespace db {

struct SnapshotMetadata {
    bool isFromCache = false;        // not (yet) confirmed by the service: offline, or before its first answer
    bool hasPendingWrites = false;   // holds local writes the service has not acknowledged
    friend bool operator==(const SnapshotMetadata &, const SnapshotMetadata &) = default;
};

enum class Source {
    Default,   // the service; the cache when offline or unreachable
    Server,    // the service only: Unavailable (14) when offline
    Cache,     // the cache only
};

struct ListenOptions {
    // Also deliver snapshots whose only change is metadata (pending → confirmed, cache → service).
    bool includeMetadataChanges = false;
};

class DocumentSnapshot {
public:
    DocumentSnapshot() = default;
    DocumentSnapshot(Path path, std::optional<Document> doc, SnapshotMetadata md)
        : m_path(std::move(path)), m_doc(std::move(doc)), m_metadata(md) {}

    const Path &path() const { return m_path; }
    std::string_view id() const { return m_path.lastSegment(); }
    bool exists() const { return m_doc.has_value(); }
    const SnapshotMetadata &metadata() const { return m_metadata; }

    // The fields (an empty map when the document does not exist), with server timestamps that
    // are still pending read as asked: null, the local time of the write, or the earlier value.
    Value data(ServerTimestampBehavior st = ServerTimestampBehavior::None) const;
    // One field, resolved the same way; null when missing.
    Value get(const FieldPath &field, ServerTimestampBehavior st = ServerTimestampBehavior::None) const;
    Value get(std::string_view field, ServerTimestampBehavior st = ServerTimestampBehavior::None) const;
    // The raw document, pending markers included.
    const std::optional<Document> &document() const { return m_doc; }

private:
    Path m_path;
    std::optional<Document> m_doc;
    SnapshotMetadata m_metadata;
};

class QuerySnapshot {
public:
    QuerySnapshot() = default;
    QuerySnapshot(std::vector<DocumentSnapshot> docs, std::vector<DocumentChange> changes, SnapshotMetadata md)
        : m_docs(std::move(docs)), m_changes(std::move(changes)), m_metadata(md) {}

    // In query order.
    const std::vector<DocumentSnapshot> &documents() const { return m_docs; }
    bool empty() const { return m_docs.empty(); }
    std::size_t size() const { return m_docs.size(); }
    // Since the previous snapshot of the same listener (the first one: everything added), in the
    // order an item model applies them; metadata-only entries only with includeMetadataChanges.
    const std::vector<DocumentChange> &documentChanges() const { return m_changes; }
    const SnapshotMetadata &metadata() const { return m_metadata; }

private:
    std::vector<DocumentSnapshot> m_docs;
    std::vector<DocumentChange> m_changes;
    SnapshotMetadata m_metadata;
};

} // namespace db
