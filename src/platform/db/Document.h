#pragma once
// A stored document: its path, its fields (always a map) and its create and update
// times (zero until the service stamps it). Cheap to copy: the path and the fields
// share their storage. DocumentUpdate is the new state of one path after a write:
// a document, or nothing when it was deleted or never existed.
#include "platform/db/FieldPath.h"
#include "platform/db/Path.h"
#include "platform/db/Timestamp.h"
#include "platform/db/Value.h"

#include <memory>
#include <optional>
#include <string_view>

namespace db {

class Document {
public:
    Document();
    // `fields` that is not a map is taken as an empty map.
    Document(Path path, Value fields, Timestamp createTime = {}, Timestamp updateTime = {});

    const Path &path() const { return m_rep->path; }
    std::string_view id() const { return m_rep->path.lastSegment(); }
    const Value &fields() const { return m_rep->fields; }
    const Timestamp &createTime() const { return m_rep->createTime; }
    const Timestamp &updateTime() const { return m_rep->updateTime; }

    // The value at `field`; nullptr when missing. The id is not a field: use id().
    const Value *get(const FieldPath &field) const { return m_rep->fields.get(field); }
    const Value *get(std::string_view key) const { return m_rep->fields.get(key); }

    Document withFields(Value fields) const;
    Document withTimes(Timestamp createTime, Timestamp updateTime) const;

    friend bool operator==(const Document &a, const Document &b);

private:
    // One shared block, so a copy or a move is a single pointer's worth.
    struct Rep {
        Path path;
        Value fields;
        Timestamp createTime;
        Timestamp updateTime;
    };
    std::shared_ptr<const Rep> m_rep;
};

struct DocumentUpdate {
    Path path;
    std::optional<Document> document;   // nothing: deleted or missing

    friend bool operator==(const DocumentUpdate &, const DocumentUpdate &) = default;
};

} // namespace db
