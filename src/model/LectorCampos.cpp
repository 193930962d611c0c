/*
 * Turns database values into Qt types and, for writers, back again. Readers that take a value
 * pointer test for null and for the type before touching the content, because the accessors are
 * only used on a value of their own type. Repeated short texts go through a per-thread table in
 * `textoComun`; the two strict list readers share `listaDe` and differ only in the function that
 * reads each element.
 */
#include "model/LectorCampos.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

namespace LectorCampos {

namespace {

// Together with `std::equal_to<>`, `is_transparent` lets `find` take a string_view without
// building a std::string. The standard gives both types the same hash for the same characters, so
// stored keys are found.
struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
using Comunes = std::unordered_map<std::string, QString, Hash, std::equal_to<>>;

// One table a thread: the records of a list are mapped on a few threads at once, which one lock
// made wait on each other (Trabajo's first show from the cache 14 -> 17 ms); a text is then held
// once a thread instead of once a record.
Comunes &comunes()
{
    thread_local Comunes c;
    return c;
}

} // namespace

std::optional<QString> texto(const db::Value *v)
{
    if (!v || !v->isString())
        return std::nullopt;
    return qtexto(v->stringValue());
}

QString textoComun(const std::string &s)
{
    // The limit counts UTF-8 bytes, not letters: 40 letters of two bytes each make 80 and skip the
    // table.
    if (s.size() > kBytesTextoComun)
        return qtexto(s);
    Comunes &c = comunes();
    if (const auto it = c.find(std::string_view(s)); it != c.end())
        return it->second;
    const QString q = qtexto(s);
    // A full table takes no more texts and evicts none: those already held stay shared, and a new
    // one is returned without being stored.
    if (c.size() < kTextosComunes)
        c.emplace(s, q);
    return q;
}

std::optional<QString> textoComun(const db::Value *v)
{
    if (!v || !v->isString())
        return std::nullopt;
    return textoComun(v->stringValue());
}

std::size_t textosComunesGuardados()
{
    return comunes().size();
}

std::optional<QString> textoNoVacio(const db::Value *v)
{
    if (!v || !v->isString() || v->stringValue().empty())
        return std::nullopt;
    return qtexto(v->stringValue());
}

std::optional<bool> booleano(const db::Value *v)
{
    if (!v || !v->isBoolean())
        return std::nullopt;
    return v->boolValue();
}

std::optional<qint64> entero(const db::Value *v)
{
    if (!v)
        return std::nullopt;
    if (v->isInteger())
        return v->integerValue();
    if (v->isDouble()) {
        // The conversion drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        const double d = v->doubleValue();
        // Both bounds exact in binary: [-2^63, 2^63).
        if (std::isfinite(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return qint64(d);
    }
    return std::nullopt;
}

std::optional<double> doble(const db::Value *v)
{
    if (!v || !v->isNumber())
        return std::nullopt;
    const double d = v->numberValue();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<QDateTime> fecha(const db::Value *v)
{
    if (!v || !v->isTimestamp())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(v->timestampValue().toMillis(), Qt::UTC);
}

namespace {

// One element of another type rejects the whole list: ["a", 3] gives none, where
// `listaTextosPorPosicion` gives ["a", ""]. An empty array gives an empty list, not none.
std::optional<QStringList> listaDe(const db::Value *v, QString (*leer)(const std::string &))
{
    if (!v || !v->isArray())
        return std::nullopt;
    const db::Array &a = v->arrayValue();
    QStringList r;
    r.reserve(qsizetype(a.size()));
    for (const db::Value &e : a) {
        if (!e.isString())
            return std::nullopt;
        r.append(leer(e.stringValue()));
    }
    return r;
}

} // namespace

std::optional<QStringList> listaTextos(const db::Value *v)
{
    return listaDe(v, qtexto);
}

std::optional<QStringList> listaTextosComunes(const db::Value *v)
{
    // `textoComun` is overloaded; the parameter type of `listaDe` picks the version that takes a
    // std::string.
    return listaDe(v, textoComun);
}

QStringList listaTextosPorPosicion(const db::Value *v)
{
    QStringList r;
    if (!v || !v->isArray())
        return r;
    const db::Array &a = v->arrayValue();
    r.reserve(qsizetype(a.size()));
    for (const db::Value &e : a)
        r.append(e.isString() ? qtexto(e.stringValue()) : QString());
    return r;
}

QMap<QString, qint64> mapaEnteros(const db::Value *v)
{
    QMap<QString, qint64> r;
    // A missing value, one of another type and a map without numbers all give the same empty
    // result.
    if (!v || !v->isMap())
        return r;
    for (const auto &[clave, valor] : v->mapValue())
        if (const std::optional<qint64> n = entero(&valor))
            r.insert(qtexto(clave), *n);
    return r;
}

bool mapaTiene(const db::Value *v, const QString &clave)
{
    if (!v || !v->isMap() || clave.isEmpty())
        return false;
    return v->get(clave.toStdString()) != nullptr;
}

db::FieldPath campoDeUsuario(std::string_view campo, const QString &uid)
{
    return db::FieldPath{std::string(campo), uid.toStdString()};
}

db::Value valorListaTextos(const QStringList &l)
{
    // Order and duplicates are kept, and an empty list becomes an empty array.
    db::Array a;
    a.reserve(std::size_t(l.size()));
    for (const QString &x : l)
        a.emplace_back(x.toStdString());
    return db::Value(std::move(a));
}

} // namespace LectorCampos
