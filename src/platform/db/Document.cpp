/*
 * Builds documents as immutable shared blocks: copies share one, while withFields and withTimes
 * make a new one and leave the original as it was.
 */
#include "platform/db/Document.h"

namespace db {

Document::Document()
{
    // Default documents share this block, so making one allocates nothing after the first.
    static const std::shared_ptr<const Rep> empty = std::make_shared<const Rep>(Rep{Path(), Value::emptyMap(), {}, {}});
    m_rep = empty;
}

Document::Document(Path path, Value fields, Timestamp createTime, Timestamp updateTime)
    : m_rep(std::make_shared<const Rep>(
          Rep{std::move(path), fields.isMap() ? std::move(fields) : Value::emptyMap(), createTime, updateTime}))
{
}

Document Document::withFields(Value fields) const
{
    return Document(m_rep->path, std::move(fields), m_rep->createTime, m_rep->updateTime);
}

Document Document::withTimes(Timestamp createTime, Timestamp updateTime) const
{
    return Document(m_rep->path, m_rep->fields, createTime, updateTime);
}

bool operator==(const Document &a, const Document &b)
{
    // Copies of one document are equal without comparing their fields.
    if (a.m_rep == b.m_rep)
        return true;
    return a.m_rep->path == b.m_rep->path && a.m_rep->createTime == b.m_rep->createTime &&
           a.m_rep->updateTime == b.m_rep->updateTime && a.m_rep->fields == b.m_rep->fields;
}

} // namespace db
