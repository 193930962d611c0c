#pragma once
// Reading one field of a stored document's fields, as the rules and the derivations do: a
// missing document, a field that is absent or of another type reads as nothing.
#include "platform/db/Value.h"

#include <set>
#include <string_view>

namespace service {

inline const db::Value *campo(const db::Value *doc, std::string_view nombre)
{
    return doc && doc->isMap() ? doc->get(nombre) : nullptr;
}

inline std::string_view texto(const db::Value *doc, std::string_view nombre)
{
    const db::Value *v = campo(doc, nombre);
    return v && v->isString() ? std::string_view(v->stringValue()) : std::string_view();
}

inline bool verdadero(const db::Value *doc, std::string_view nombre)
{
    const db::Value *v = campo(doc, nombre);
    return v && v->isBoolean() && v->boolValue();
}

// The texts of array field `nombre` as a set (other elements are left out).
inline std::set<std::string_view> conjunto(const db::Value *doc, std::string_view nombre)
{
    std::set<std::string_view> r;
    const db::Value *v = campo(doc, nombre);
    if (v && v->isArray())
        for (const db::Value &x : v->arrayValue())
            if (x.isString())
                r.insert(x.stringValue());
    return r;
}

} // namespace service
