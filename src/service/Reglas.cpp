/*
 * Decides whether an identity may read or write a path, by matching its segments against an
 * ordered table of patterns and testing the condition of the row that fits. The document and
 * collection checks both end in decide(), which hands the variables captured by coincide() to
 * cumple(). Membership is asked through the caller's `existe`, so a decision may cost a lookup. A
 * path that no row matches is refused to everyone but the server.
 */
#include "service/Reglas.h"

#include <map>
#include <string>

namespace service {

namespace {

// First match wins: the more specific rows come first.
const std::vector<ReglaAcceso> kTabla = {
    // Per-user documents the server alone writes.
    {"membresias/{uid}", Condicion::Propio, Condicion::Nadie, "las empresas de cada uno las escribe el servidor"},
    {"contadores/{uid}/**", Condicion::Propio, Condicion::Nadie, "los contadores los lleva el servidor"},
    {"handles/{handle}", Condicion::Autenticado, Condicion::Nadie, "la unicidad de los @ la garantiza el servidor"},
    {"config/medios", Condicion::Autenticado, Condicion::Nadie, "la configuración de medios es del servidor"},

    // Per-user documents: only their own uid.
    {"privacidad/{uid}", Condicion::Autenticado, Condicion::Propio,
     "cada uno escribe su privacidad; quien abre un chat directo la consulta"},
    {"bloqueos/{uid}/**", Condicion::Propio, Condicion::Propio, "los bloqueos son de cada uno"},
    {"usuariosHandles/{uid}", Condicion::Propio, Condicion::Propio, "el @ propio"},
    {"invitaciones/{uid}/**", Condicion::Propio, Condicion::Propio, "las invitaciones recibidas"},

    // Private subcollections of a member inside a company.
    {"empresas/{e}/usuarios/{uid}/indices/**", Condicion::PropioYMiembro, Condicion::Nadie,
     "el índice de hilos lo escribe el servidor"},
    {"empresas/{e}/usuarios/{uid}/menciones/**", Condicion::PropioYMiembro, Condicion::Miembro,
     "cada miembro lee sus menciones; las escribe quien menciona"},
    {"empresas/{e}/usuarios/{uid}/{sub}/**", Condicion::PropioYMiembro, Condicion::PropioYMiembro,
     "recordatorios, programados y demás datos privados de cada miembro"},

    // Member documents: joining and leaving go through the server.
    {"empresas/{e}/usuarios/{uid}", Condicion::Miembro, Condicion::Miembro,
     "la ficha de cada miembro; altas y bajas solo por el servidor", true},

    // Company data: members only.
    {"empresas/{e}/**", Condicion::Miembro, Condicion::Miembro, "los datos de una empresa, solo para sus miembros"},
    {"empresasPublicas/{e}", Condicion::Autenticado, Condicion::Miembro, "la ficha pública de una empresa"},
    {"conexiones/**", Condicion::Autenticado, Condicion::Autenticado,
     "chats entre empresas: cualquier sesión (se acotará con sus propias reglas)"},
};

using Variables = std::map<std::string_view, std::string_view>;

// The pieces are views into `patron`, which must outlive them.
std::vector<std::string_view> partir(std::string_view patron)
{
    std::vector<std::string_view> r;
    size_t i = 0;
    // With `<=` the piece after the last slash is taken too: "a/b" gives i = 0, 2 and then 4,
    // which ends the loop. An empty pattern yields one empty piece.
    while (i <= patron.size()) {
        size_t j = patron.find('/', i);
        if (j == std::string_view::npos)
            j = patron.size();
        r.push_back(patron.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

// `vars` holds views into both the pattern and the path, and is meaningful only after a true
// result: a failed match may leave some captures behind.
bool coincide(std::string_view patron, const std::vector<std::string_view> &ruta, Variables &vars)
{
    const std::vector<std::string_view> p = partir(patron);
    vars.clear();
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == "**")
            return i + 1 == p.size();   // the rest, or nothing
        if (i >= ruta.size())
            return false;
        if (p[i].size() > 2 && p[i].front() == '{' && p[i].back() == '}')
            vars[p[i].substr(1, p[i].size() - 2)] = ruta[i];
        else if (p[i] != ruta[i])
            return false;
    }
    return p.size() == ruta.size();
}

// One place more than the path needs is reserved for the segment permiteColeccion() appends.
std::vector<std::string_view> segmentosDe(const db::Path &p)
{
    std::vector<std::string_view> r;
    r.reserve(p.segmentCount() + 1);
    for (size_t i = 0; i < p.segmentCount(); ++i)
        r.push_back(p.segment(i));
    return r;
}

// Being a member means that the document empresas/<empresa>/usuarios/<uid> exists. An empty uid is
// refused before any lookup, and so is a path that does not parse.
bool esMiembro(const Identidad &quien, std::string_view empresa, const Reglas::Existe &existe)
{
    if (quien.uid.empty())
        return false;
    const std::string s = "empresas/" + std::string(empresa) + "/usuarios/" + quien.uid;
    auto ruta = db::Path::parse(s);
    return ruta.ok() && existe(*ruta);
}

bool cumple(Condicion c, const Identidad &quien, const Variables &vars, const Reglas::Existe &existe)
{
    // A variable the pattern lacks reads as empty, which never equals the non-empty uid required
    // beside it.
    const auto var = [&](std::string_view n) {
        auto it = vars.find(n);
        return it == vars.end() ? std::string_view() : it->second;
    };
    switch (c) {
    case Condicion::Nadie:
        return false;
    case Condicion::Autenticado:
        return !quien.uid.empty();
    case Condicion::Propio:
        return !quien.uid.empty() && var("uid") == quien.uid;
    case Condicion::Miembro:
        return esMiembro(quien, var("e"), existe);
    case Condicion::PropioYMiembro:
        // The uid is compared first, so somebody else's private data is refused without a lookup.
        return !quien.uid.empty() && var("uid") == quien.uid && esMiembro(quien, var("e"), existe);
    }
    return false;
}

bool decide(const Identidad &quien, const std::vector<std::string_view> &segs, Operacion op, const Reglas::Existe &existe)
{
    if (quien.servidor)
        return true;
    Variables vars;
    for (const ReglaAcceso &r : kTabla) {
        if (!coincide(r.patron, segs, vars))
            continue;
        if (op == Operacion::Leer)
            return cumple(r.leer, quien, vars, existe);
        // These documents are what esMiembro() looks for, so creating or deleting one would change
        // who is a member.
        if (r.soloModificar && op != Operacion::Modificar)
            return false;
        return cumple(r.escribir, quien, vars, existe);
    }
    return false;
}

} // namespace

const std::vector<ReglaAcceso> &Reglas::tabla()
{
    return kTabla;
}

// Points into the constant table, so the caller does not own the result; null when no row matches.
const ReglaAcceso *Reglas::regla(const std::vector<std::string_view> &segmentos)
{
    Variables vars;
    for (const ReglaAcceso &r : kTabla) {
        if (coincide(r.patron, segmentos, vars))
            return &r;
    }
    return nullptr;
}

bool Reglas::permiteDocumento(const Identidad &quien, const db::Path &documento, Operacion op, const Existe &existe)
{
    // The path's kind is checked first, so a collection path is refused here even to the server.
    return documento.isDocument() && decide(quien, segmentosDe(documento), op, existe);
}

bool Reglas::permiteColeccion(const Identidad &quien, const db::Path &coleccion, const Existe &existe)
{
    if (!coleccion.isCollection())
        return false;
    // Any document of the collection: an id no pattern names literally.
    std::vector<std::string_view> segs = segmentosDe(coleccion);
    // Only a variable or "**" can take this segment. For empresas/e1/usuarios it becomes the uid
    // and the member row decides; for config it differs from "medios", no row matches and the
    // listing is refused.
    segs.push_back(std::string_view("\x01", 1));
    return decide(quien, segs, Operacion::Leer, existe);
}

} // namespace service
