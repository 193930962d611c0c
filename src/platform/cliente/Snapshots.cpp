/*
 * Reads field values out of a snapshot, with server timestamps still pending replaced as the
 * caller asked, while the stored document keeps its markers.
 */
#include "platform/cliente/Snapshots.h"

namespace db {

Value DocumentSnapshot::data(ServerTimestampBehavior st) const
{
    if (!m_doc)
        return Value::emptyMap();
    if (!hasPendingServerTimestamps(m_doc->fields()))
        return m_doc->fields();
    return resolveServerTimestamps(m_doc->fields(), st);
}

Value DocumentSnapshot::get(const FieldPath &field, ServerTimestampBehavior st) const
{
    if (!m_doc)
        return Value();
    // A null result doesn't tell a missing field from a missing document; exists() does.
    const Value *v = m_doc->get(field);
    if (!v)
        return Value();
    return resolveServerTimestamps(*v, st);
}

Value DocumentSnapshot::get(std::string_view field, ServerTimestampBehavior st) const
{
    return get(FieldPath::field(std::string(field)), st);
}

} // namespace db
