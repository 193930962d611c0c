/*
 * Splits an object path into segments, matches it against a fixed table of patterns and turns the
 * row found into a permission or a quota owner. The public lookups all go through buscar(), which
 * also hands back what the pattern's variables took from the path; permite() compares those with
 * the caller and asks the supplied callback about membership, while dueno() reads the owner from
 * them alone. The table is constant and nothing else is shared between calls.
 */
#include "service/reglas/ReglasAlmacen.h"

#include <map>
#include <string_view>

namespace service {

namespace {

// First match wins: the more specific rows come first.
const std::vector<ReglaAlmacen> kTabla = {
    // Personal files: only their owner.
    {"usuarios/{uid}/**", Condicion::Propio, "los archivos personales son de cada uno"},
    {"muro/{uid}/**", Condicion::Propio, "las fotos de las publicaciones de cada uno"},

    // One fixed object per member: nobody else may replace or delete it.
    {"empresas/{e}/avatares/{uid}.jpg", Condicion::PropioYMiembro, "la foto de perfil de cada miembro"},
    {"empresas/{e}/avatares/**", Condicion::Nadie, "las copias reducidas las hace el servidor"},
    {"empresas/{e}/logo/{uid}.jpg", Condicion::PropioYMiembro, "el logo que sube cada miembro lleva su uid"},
    {"empresas/{e}/logo/**", Condicion::Nadie, "las copias reducidas las hace el servidor"},

    // The files of wall posts: each member's under his own uid; the folder itself takes none.
    {"empresas/{e}/colaboracion/muro/{uid}/**", Condicion::PropioYMiembro, "los archivos de las publicaciones de cada uno"},
    {"empresas/{e}/colaboracion/muro/**", Condicion::Nadie, "los archivos de una publicación van en la carpeta de su autor"},

    // Everything else of a company (chats, wiki, tasks, registers, stories): members.
    {"empresas/{e}/**", Condicion::Miembro, "los archivos de una empresa, solo para sus miembros"},
};

using Variables = std::map<std::string_view, std::string_view>;

std::vector<std::string_view> partir(std::string_view texto)
{
    std::vector<std::string_view> r;
    std::size_t i = 0;
    // The bound is <= so that a trailing slash still yields its empty last segment: "a/" gives "a"
    // and "", and an empty text gives one empty segment.
    while (i <= texto.size()) {
        std::size_t j = texto.find('/', i);
        if (j == std::string_view::npos)
            j = texto.size();
        r.push_back(texto.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

// One pattern segment against one path segment: a literal, "{x}" or "{x}suffix".
bool coincideSegmento(std::string_view patron, std::string_view segmento, Variables &vars)
{
    if (patron.empty() || patron.front() != '{')
        return patron == segmento;
    const std::size_t cierre = patron.find('}');
    if (cierre == std::string_view::npos || cierre < 2)
        return false;
    const std::string_view sufijo = patron.substr(cierre + 1);
    // The segment must be longer than the suffix, so a variable is never bound to nothing: for
    // "{uid}.jpg", "u7.jpg" gives uid = "u7" and ".jpg" alone is refused.
    if (segmento.size() <= sufijo.size() || !segmento.ends_with(sufijo))
        return false;
    vars[patron.substr(1, cierre - 1)] = segmento.substr(0, segmento.size() - sufijo.size());
    return true;
}

bool coincide(std::string_view patron, const std::vector<std::string_view> &ruta, Variables &vars)
{
    const std::vector<std::string_view> p = partir(patron);
    // A row that failed halfway may have bound variables already; clearing keeps them from leaking
    // into the next row tried.
    vars.clear();
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == "**")
            return i + 1 == p.size() && ruta.size() > i;   // one segment or more
        if (i >= ruta.size() || !coincideSegmento(p[i], ruta[i], vars))
            return false;
    }
    return p.size() == ruta.size();
}

// The values left in `vars` are views into `ruta`, so `ruta` must outlive them. They mean
// something only when a row is returned: after nullptr they may be leftovers of a partial match.
const ReglaAlmacen *buscar(const std::string &ruta, Variables &vars)
{
    const std::vector<std::string_view> segs = partir(ruta);
    for (const ReglaAlmacen &r : kTabla) {
        if (coincide(r.patron, segs, vars))
            return &r;
    }
    return nullptr;
}

// Refuses on an empty uid, company or callback. The `activo` field is not looked at here, so
// `existe` has to answer false for a deactivated member.
bool esMiembro(const Identidad &quien, std::string_view empresa, const ReglasAlmacen::Existe &existe)
{
    if (quien.uid.empty() || empresa.empty() || !existe)
        return false;
    auto ficha = db::Path::parse("empresas/" + std::string(empresa) + "/usuarios/" + quien.uid);
    return ficha.ok() && ficha->isDocument() && existe(*ficha);
}

} // namespace

const std::vector<ReglaAlmacen> &ReglasAlmacen::tabla()
{
    return kTabla;
}

const ReglaAlmacen *ReglasAlmacen::regla(const std::string &ruta)
{
    Variables vars;
    return buscar(ruta, vars);
}

bool ReglasAlmacen::permite(const Identidad &quien, const std::string &ruta, const ReglasAlmacen::Existe &existe)
{
    if (quien.servidor)
        return true;
    Variables vars;
    const ReglaAlmacen *r = buscar(ruta, vars);
    if (!r)
        return false;
    // variable() gives an empty view when the row has no {uid}, so without the first test a caller
    // with no uid would equal it and pass as the owner.
    const bool propio = !quien.uid.empty() && variable(vars, "uid") == quien.uid;
    switch (r->quien) {
    case Condicion::Nadie:
        return false;
    case Condicion::Autenticado:
        return quien.autenticada();
    case Condicion::Propio:
        return propio;
    case Condicion::Miembro:
        return esMiembro(quien, variable(vars, "e"), existe);
    case Condicion::PropioYMiembro:
        return propio && esMiembro(quien, variable(vars, "e"), existe);
    default:
        return false;   // the document rows' conditions name nothing stored here
    }
    return false;
}

std::optional<DuenoAlmacen> ReglasAlmacen::dueno(const std::string &ruta)
{
    Variables vars;
    const ReglaAlmacen *r = buscar(ruta, vars);
    if (!r)
        return std::nullopt;
    // The company goes first because some rows bind both variables: "empresas/e1/avatares/u7.jpg"
    // counts against e1, while "muro/u7/a.jpg" has no {e} and counts against user u7.
    if (auto e = variable(vars, "e"); !e.empty())
        return DuenoAlmacen{DuenoAlmacen::Tipo::empresa, std::string(e)};
    if (auto uid = variable(vars, "uid"); !uid.empty())
        return DuenoAlmacen{DuenoAlmacen::Tipo::usuario, std::string(uid)};
    return std::nullopt;
}

} // namespace service
