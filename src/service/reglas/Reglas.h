#pragma once
// The access rules of the document store, checked on every read, query, listen and write
// against the caller's verified identity. One table (Reglas.cpp, documented in
// docs/reglas.md): the first row whose pattern matches the path decides. The service's
// own identity passes every rule. A refusal is PermissionDenied (7). Store thread only
// (the reader given reads the committed state).
#include "service/depositos/CamposDocumento.h"
#include "service/Identidad.h"

#include "platform/db/Path.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

// Reads a document of the committed state: its fields, or nullptr when it does not exist
// (see Reglas::Lector).
using LectorReglas = std::function<const db::Value *(const db::Path &documento)>;
// The stored fields at `ruta` through `leer`; nothing for a path that does not parse or a missing
// document.
inline const db::Value *leerRuta(const std::string &ruta, const LectorReglas &leer)
{
    auto p = db::Path::parse(ruta);
    return p.ok() ? leer(*p) : nullptr;
}
// Whether a member document is one of a person an administrator gave "Dar de baja": `activo`
// exactly false. A document without `activo`, or with anything else there, is of an active member.
inline bool dadoDeBaja(const db::Value *ficha)
{
    const db::Value *activo = campo(ficha, "activo");
    return activo && activo->isBoolean() && !activo->boolValue();
}
// The caller's member document in company `empresa`; nullptr when he is not listed there, or is
// listed but was given "Dar de baja" (to the rules he is no member then).
inline const db::Value *fichaDe(const Identidad &quien, std::string_view empresa, const LectorReglas &leer)
{
    if (quien.uid.empty() || empresa.empty())
        return nullptr;
    const db::Value *ficha = leerRuta("empresas/" + std::string(empresa) + "/usuarios/" + quien.uid, leer);
    return dadoDeBaja(ficha) ? nullptr : ficha;
}
inline bool esAdmin(const Identidad &quien, std::string_view empresa, const LectorReglas &leer)
{
    return texto(fichaDe(quien, empresa, leer), "rol") == "admin";
}
// The values a row's pattern gave its variables ({e}, {uid}...) for one path.
using VariablesRegla = std::map<std::string_view, std::string_view>;
// The value of variable `n` (empty when the pattern has none by that name).
inline std::string_view variable(const VariablesRegla &vars, std::string_view n)
{
    auto it = vars.find(n);
    return it == vars.end() ? std::string_view() : it->second;
}
// A row's own check of what a write leaves in a document: the fields before and after
// the whole batch (`antes` nullptr: the write creates it; `despues` is never nullptr,
// a deletion is the row's alone). Runs after the row's write condition allowed it.
using ComprobacionEscritura = bool (*)(const Identidad &quien, const VariablesRegla &variables,
                                       const db::Value *antes, const db::Value &despues, const LectorReglas &leer);

// A row's own check of a read or a deletion of one document, from its stored fields (`doc`
// nullptr: it does not exist). A query over a whole collection is decided by the row's
// condition alone; a collection group's documents each pass this check.
using ComprobacionDocumento = bool (*)(const Identidad &quien, const VariablesRegla &variables, const db::Value *doc,
                                       const LectorReglas &leer);

// Whether a query or listen of `quien` over a row's collection keeps, of the documents it
// matches, only those he may read one by one (Reglas::permiteDocumento, with the row's `alLeer`):
// false when the query itself takes only documents he may read (the app's own queries of his
// chats, his own answers), whose results then stay shared by whoever asks the same.
using FiltroConsulta = bool (*)(const db::Query &consulta, const Identidad &quien);

// Whether a document of a filtered row (its stored fields) is one that every reader the row's
// condition admits may read, so routing its changes judges no reader one by one: a post for
// everyone.
using DeTodos = bool (*)(const db::Value &doc);

// Whether a document of a filtered row (its stored fields) names everyone who may read it, adding
// their uids to `uids` (a post addressed to chosen people: its author and those it names); false
// when its fields do not bound its readers. A reader it does not name may not read it, whatever
// else he is (an administrator too), so routing its changes judges only those it names.
using SoloPara = bool (*)(const db::Value &doc, std::vector<std::string> &uids);

enum class Operacion {
    Leer,
    Crear,       // a write to a document that does not exist yet
    Modificar,   // a write to an existing document
    Borrar,
};

// Who may do something on the paths of one row.
enum class Condicion {
    Nadie,            // no client (the server alone writes it)
    Autenticado,      // anybody signed in
    Propio,           // the uid in the path is the caller's
    Miembro,          // the caller is listed in the company: empresas/{e}/usuarios/{uid} exists and its
                      // `activo` is not false
    PropioYMiembro,   // both
    Admin,            // the caller's member document in the company has rol "admin"
    PropioOAdmin,     // PropioYMiembro, or Admin
    // The caller is a member of one of the companies that connection {k} joins: the text
    // array `empresas` of conexiones/{k}, a document the server writes.
    MiembroDeConexion,
    // Admin, or a member who holds one of the row's management rights (`derecho`: keys of
    // empresas/{e}/config/permisos separated by spaces, resolved as the client's permission gate
    // resolves them).
    AdminODerecho,
    // PropioYMiembro, or AdminODerecho.
    PropioOAdminODerecho,
};

struct ReglaAcceso {
    const char *patron;     // "empresas/{e}/**": {x} one segment, ** the rest (or nothing)
    Condicion leer;
    Condicion escribir;     // creating, modifying and deleting
    const char *motivo;     // why, in a line (shown in the docs and in debug logs)
    // Clients may only modify existing documents here: creating and deleting them is the
    // server's (member documents: joining and leaving a company go through functions).
    bool soloModificar = false;
    // Fields of these documents that only an administrator of the company {e} may change
    // (set, alter or remove), whoever else may write the rest of the document.
    std::vector<std::string_view> camposDeAdmin = {};
    // When not empty: the only fields a client may set, alter or remove here; the rest of the
    // document is the server's. Such documents are never deleted by a client.
    std::vector<std::string_view> camposDelCliente = {};
    // When set: the row's own check of each write's result (see ComprobacionEscritura).
    ComprobacionEscritura comprobar = nullptr;
    // When set: checks of a single document's read and of a deletion (see ComprobacionDocumento).
    ComprobacionDocumento alLeer = nullptr;
    ComprobacionDocumento alBorrar = nullptr;
    // The rights that open Condicion::AdminODerecho on this row ("gestionarCatalogos"...).
    const char *derecho = nullptr;
    // When set: queries and listens over these documents are filtered one by one as it says
    // (see FiltroConsulta): private chats, posts addressed to chosen people, mood answers.
    FiltroConsulta filtrarConsulta = nullptr;
    // When set: which of those documents every admitted reader may read (see DeTodos).
    DeTodos deTodos = nullptr;
    // When set: which of them name all their readers, and whom (see SoloPara).
    SoloPara soloPara = nullptr;
};

class Reglas {
public:
    // Reads a document of the committed state: its fields, or nullptr when it does not
    // exist. The rules read the caller's member document with it (membership and role), and
    // for a direct chat the other person's privacy and both member documents (levels);
    // a pointer stays valid as long as the reader. Callers cache: one rule check may ask
    // for the same document more than once.
    using Lector = LectorReglas;

    static const std::vector<ReglaAcceso> &tabla();

    // A read or write of one document.
    static bool permiteDocumento(const Identidad &quien, const db::Path &documento, Operacion op,
                                 const Lector &leer);
    // What a write allowed by permiteDocumento() does to the fields its row reserves for
    // administrators or leaves to clients, and the row's own check (direct chats): `antes`
    // and `despues` are the document's fields before and after the whole batch (nullptr:
    // missing). A deletion (`despues` nullptr) is the row's alone.
    static bool permiteCampos(const Identidad &quien, const db::Path &documento, const db::Value *antes,
                              const db::Value *despues, const Lector &leer);
    // A query or listen over one collection: decided by the rule of its documents.
    static bool permiteColeccion(const Identidad &quien, const db::Path &coleccion, const Lector &leer);
    // Whether a query or listen of `quien` keeps, of the documents it matches, only those he may
    // read one by one (permiteDocumento): a collection group always; a collection as the
    // `filtrarConsulta` of its documents' row says (a company's or a connection's chats, whose
    // private ones are their members' alone, unless the query itself takes only chats he may
    // read: those holding him in `miembros`, his note by `soloUid`, channels, spaces' groups or
    // open chats by their flag).
    static bool filtraDocumentos(const db::Query &consulta, const Identidad &quien);
    // What of a stored document `quien` gets, in reads, queries, listens and a commit's answer:
    // a post's saved marks only his own, and its read confirmations only his own unless he wrote
    // it or is an administrator (muro::sinMarcasAjenas); another member's card without that
    // member's settings (empresa::sinAjustesAjenos). Nothing when it is whole.
    static std::optional<db::Document> recorte(const Identidad &quien, const db::Document &doc, const Lector &leer);
    // How recorte may cut `doc` for `quien`, without reading anything: not at all; the cut every
    // reader but the document's owner gets (a member card: one cut serves a whole shared listen);
    // or one of his own (a post's per-person marks).
    enum class Corte { ninguno, comun, propio };
    static Corte corteDe(const Identidad &quien, const db::Document &doc);
    // Whether what recorte leaves of `doc` may differ from one reader to another (a member card
    // holding his settings, a post holding per-person marks): a reader for whom corteDe says
    // `ninguno` then gets it whole where others do not, so no cut made for them is his.
    static bool cambiaConElLector(const db::Document &doc);
    // Whether a query may filter and order by the fields it names (nobody asks by another's
    // saved mark or read confirmation, muro::consultaGuardados, nor by a member's settings,
    // empresa::consultaAjustes). Refused: PermissionDenied.
    static bool permiteCamposDeConsulta(const db::Query &consulta, const Identidad &quien);
    // Whether the document at `documento` with fields `campos` is one every reader its row
    // admits may read (its row's deTodos): a filtered query or listen keeps it for whoever was
    // admitted to the query, without judging him again.
    static bool legiblePorTodos(const db::Path &documento, const db::Value &campos);
    // The uids of everyone who may read the document at `documento` with fields `campos`, when its
    // row's soloPara bounds them (a post addressed to chosen people: its author and those it
    // names; a uid may repeat); nothing when anybody the rules admit might. Whoever it leaves out
    // is refused its read by permiteDocumento, so he need not be judged.
    static std::optional<std::vector<std::string>> soloPara(const db::Path &documento, const db::Value &campos);
    // The row that decides for a path (nullptr: none; refused). For tests and docs.
    static const ReglaAcceso *regla(const std::vector<std::string_view> &segmentos);
};

} // namespace service
