#pragma once
// Small readers and builders the functions share: values out of request data
// and documents, values into documents. Internal to Funciones*.cpp.
#include "platform/db/Document.h"
#include "service/cuentas/Cuentas.h"
#include "service/funciones/Funciones.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <string>

namespace service::valores {

// A text member of the request, trimmed; empty when missing or not text.
inline std::string texto(const nlohmann::json &datos, const char *clave)
{
    auto it = datos.find(clave);
    if (it == datos.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>()).trimmed().toStdString();
}

// A document id from the request (empty when missing); one that could change
// the path it is put into ("a/b", "..") is refused as INVALID_ARGUMENT.
inline std::string idDe(const nlohmann::json &datos, const char *clave);

inline bool presente(const nlohmann::json &datos, const char *clave) { return datos.contains(clave); }

// A text field of a document; empty when missing or not text.
inline std::string texto(const std::optional<db::Document> &doc, const char *campo)
{
    if (!doc)
        return {};
    const db::Value *v = doc->get(std::string_view(campo));
    return v && v->isString() ? v->stringValue() : std::string();
}

inline bool bandera(const std::optional<db::Document> &doc, const char *campo)
{
    if (!doc)
        return false;
    const db::Value *v = doc->get(std::string_view(campo));
    return v && v->boolValue();
}

// The `empresas` list of a membership document as (id, name) pairs.
inline std::vector<std::pair<std::string, std::string>> empresasDe(const std::optional<db::Document> &membresia)
{
    std::vector<std::pair<std::string, std::string>> lista;
    if (!membresia)
        return lista;
    const db::Value *v = membresia->get(std::string_view("empresas"));
    if (!v || !v->isArray())
        return lista;
    for (const auto &e : v->arrayValue()) {
        if (!e.isMap())
            continue;
        const db::Value *id = e.get(std::string_view("id"));
        const db::Value *nombre = e.get(std::string_view("nombre"));
        if (!id || !id->isString() || id->stringValue().empty())
            continue;
        lista.emplace_back(id->stringValue(), nombre && nombre->isString() ? nombre->stringValue() : id->stringValue());
    }
    return lista;
}

inline db::Value listaEmpresas(const std::vector<std::pair<std::string, std::string>> &lista)
{
    db::Array a;
    for (const auto &[id, nombre] : lista)
        a.push_back(db::Value::map({{"id", id}, {"nombre", nombre}}));
    return db::Value(std::move(a));
}

inline FalloFuncion fallo(const char *estado, const std::string &mensaje, nlohmann::json detalles = nullptr)
{
    return FalloFuncion{ErrorFuncion::de(QString::fromLatin1(estado), QString::fromStdString(mensaje), std::move(detalles))};
}

// The value of an accounts call; UNAVAILABLE, with the accounts' own sentence, when it could
// not be stored (or any other failure: the callers here ask for codes that cannot fail otherwise).
template <class T>
T deCuentas(ResultadoCuenta<T> r)
{
    if (!r.ok())
        throw fallo("UNAVAILABLE", r.texto());
    return std::move(r.valor);
}

inline std::string idDe(const nlohmann::json &datos, const char *clave)
{
    const std::string id = texto(datos, clave);
    if (!id.empty() && !db::Path::isValidId(id))
        throw fallo("INVALID_ARGUMENT", "Ese identificador no es válido.");
    return id;
}

} // namespace service::valores
