#include "platform/db/TextosRepetidos.h"

namespace db {

Value TextosRepetidos::valor(std::string_view s)
{
    if (s.size() > kMaxBytes)
        return Value(s);
    if (const auto it = m_textos.find(s); it != m_textos.end())
        return it->second;
    Value v(s);
    m_textos.emplace(v.stringValue(), v);
    return v;
}

} // namespace db
