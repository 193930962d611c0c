#include "platform/db/Document.h"

namespace db {

Document::Document(Path path, Value fields, Timestamp createTime, Timestamp updateTime)
    : m_path(std::move(path)), m_fields(fields.isMap() ? std::move(fields) : Value::emptyMap()), m_createTime(createTime),
      m_updateTime(updateTime)
{
}

Document Document::withFields(Value fields) const
{
    Document d = *this;
    d.m_fields = fields.isMap() ? std::move(fields) : Value::emptyMap();
    return d;
}

Document Document::withTimes(Timestamp createTime, Timestamp updateTime) const
{
    Document d = *this;
    d.m_createTime = createTime;
    d.m_updateTime = updateTime;
    return d;
}

} // namespace db
