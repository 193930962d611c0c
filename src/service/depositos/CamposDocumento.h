#pragma once
// Reading one field of a stored document's fields, as the rules and the derivations do: a
// missing document, a field that is absent or of another type reads as nothing.
#include "platform/db/Value.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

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

// Whether field `c` differs between the stored fields and those a write leaves (absent on one side counts).
inline bool cambia(const db::Value *antes, const db::Value &despues, std::string_view c)
{
    const db::Value *a = campo(antes, c);
    const db::Value *d = campo(&despues, c);
    return a && d ? !(*a == *d) : a != d;
}

// Whether every entry of map field `nombre` that differs between both sides is `uid`'s (a side
// that is not a map, or a map replaced by something else, is not; a caller with no uid owns none).
inline bool soloEntradaPropia(const db::Value *antes, const db::Value &despues, std::string_view nombre, std::string_view uid)
{
    if (!cambia(antes, despues, nombre))
        return true;
    if (uid.empty())
        return false;
    const db::Value *a = campo(antes, nombre);
    const db::Value *d = campo(&despues, nombre);
    if ((a && !a->isMap()) || (d && !d->isMap()))
        return false;
    const auto ajena = [&](const db::Value *uno, const db::Value *otro) {
        if (!uno)
            return false;
        for (const auto &[clave, valor] : uno->mapValue()) {
            const db::Value *v = otro ? otro->get(std::string_view(clave)) : nullptr;
            if ((!v || !(*v == valor)) && clave != uid)
                return true;
        }
        return false;
    };
    return !ajena(a, d) && !ajena(d, a);
}

// Every top-level key that differs between both sides.
inline std::vector<std::string_view> cambiados(const db::Value *antes, const db::Value &despues)
{
    std::vector<std::string_view> r;
    const auto anotar = [&](const db::Value *v) {
        if (!v || !v->isMap())
            return;
        for (const auto &[k, valor] : v->mapValue()) {
            (void)valor;
            if (std::find(r.begin(), r.end(), std::string_view(k)) == r.end() && cambia(antes, despues, k))
                r.emplace_back(k);
        }
    };
    anotar(antes);
    anotar(&despues);
    return r;
}

} // namespace service
