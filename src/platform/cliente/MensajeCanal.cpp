#include "platform/cliente/MensajeCanal.h"

#include "platform/db/Json.h"

namespace db {

using json = nlohmann::json;

namespace {

// The member `clave` of `j` where it is, or `siNo`: json::value gives a copy, and for "docs" that
// was a copy of a whole answer's parsed documents, made while they were decoded.
const json &miembro(const json &j, const char *clave, const json &siNo)
{
    const auto it = j.find(clave);
    return it != j.end() ? *it : siNo;
}

const json kNulo;
const json kVacio = json::array();

Result<std::vector<Document>> documentosDe(const json &arr, TextosRepetidos *textos)
{
    std::vector<Document> r;
    if (!arr.is_array())
        return Error(Code::Internal, "Respuesta del servicio mal formada.");
    r.reserve(arr.size());
    for (const json &j : arr) {
        auto d = documentFromJson(j, textos);
        if (!d.ok())
            return d.error();
        r.push_back(std::move(d.value()));
    }
    return r;
}

} // namespace

Result<std::vector<Document>> documentosDeJson(const json &arr)
{
    return documentosDe(arr, nullptr);
}

Result<std::vector<DocumentUpdate>> escritosDeJson(const json &arr)
{
    std::vector<DocumentUpdate> us;
    for (const json &u : arr) {
        auto p = Path::parse(u.value("path", std::string()));
        if (!p.ok())
            return p.error();
        DocumentUpdate du{p.value(), std::nullopt};
        if (u.contains("doc") && !u["doc"].is_null()) {
            auto d = documentFromJson(u["doc"]);
            if (!d.ok())
                return d.error();
            du.document = std::move(d.value());
        }
        us.push_back(std::move(du));
    }
    return us;
}

namespace {
std::vector<DocumentUpdate> cambiosDeJson(const json &arr, TextosRepetidos &textos)
{
    std::vector<DocumentUpdate> r;
    for (const json &ch : arr) {
        const std::string tipo = ch.value("type", std::string());
        if (tipo == "removed") {
            auto p = Path::parse(ch.value("path", std::string()));
            if (p.ok())
                r.push_back(DocumentUpdate{p.value(), std::nullopt});
        } else {
            auto d = documentFromJson(miembro(ch, "doc", kNulo), &textos);
            if (d.ok())
                r.push_back(DocumentUpdate{d->path(), std::move(d.value())});
        }
    }
    return r;
}

std::vector<Path> rutasDeJson(const json &arr)
{
    std::vector<Path> r;
    for (const json &p : arr)
        if (p.is_string())
            if (auto ruta = Path::parse(p.get_ref<const std::string &>()); ruta.ok())
                r.push_back(ruta.value());
    return r;
}
} // namespace

MensajeCanal leerMensajeCanal(std::string_view texto)
{
    MensajeCanal m;
    auto pm = parseJson(texto);
    if (!pm.ok() || !pm->is_object())
        return m;
    m.json = std::move(pm.value());
    json &j = m.json;
    const auto op = j.find("op");
    if (op == j.end() || !op->is_string())
        return m;   // read as it is where it is handled (a wrong op is its error there)
    const std::string &que = op->get_ref<const std::string &>();
    // Only the parts a message of this op is read for; anything else stays in the JSON. The
    // documents of one answer share the short texts they repeat.
    TextosRepetidos textos;
    try {
        if (que == "initial") {
            m.documentos = documentosDe(miembro(j, "docs", kVacio), &textos);
            m.rutas = rutasDeJson(miembro(j, "paths", kVacio));
            j.erase("docs");
            j.erase("paths");
        } else if (que == "query") {
            m.documentos = documentosDe(miembro(j, "docs", kNulo), &textos);
            j.erase("docs");
        } else if (que == "changes") {
            m.cambios = cambiosDeJson(miembro(j, "changes", kVacio), textos);
            j.erase("changes");
        } else if (que == "commit") {
            try {
                m.escritos = escritosDeJson(miembro(j, "docs", kVacio));
            } catch (const json::exception &) {
                m.escritos = Error(Code::Internal, "Respuesta del servicio mal formada.");
            }
            j.erase("docs");
        }
    } catch (const json::exception &e) {
        m.malFormado = e.what();
        m.documentos.reset();
        m.rutas.reset();
        m.cambios.reset();
    }
    return m;
}

} // namespace db
