/*
 * Checks who may read, list and write which documents, by putting fixed questions to `Reglas` and
 * comparing the answers with tables of expected results. The questions take three forms:
 * `permiteDocumento` judges an operation on a path, `permiteColeccion` judges listing a
 * collection, and `permiteCampos` compares a document before and after a write. Each call also
 * gets `leer`, through which the rules look up members, privacy settings, connections and reported
 * content in the constant map `kFichas`. No test writes to that map, so the tests share it without
 * depending on the order in which they run. Where a test judges a whole write, it requires both
 * `permiteDocumento` and `permiteCampos` to agree.
 */
#include "service/reglas/Reglas.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace service;

namespace {

// Ana is a plain member of e1 and Jefa its administrator; Lola's role is "Admin", which is
// not "admin"; Beto is a member of e2.
const std::map<std::string, db::Value> kFichas = {
    {"empresas/e1/usuarios/ana", db::Value::map({{"nombre", "Ana"}, {"rol", "member"}})},
    {"empresas/e1/usuarios/jefa", db::Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})},
    {"empresas/e1/usuarios/lola", db::Value::map({{"nombre", "Lola"}, {"rol", "Admin"}})},
    {"empresas/e2/usuarios/beto", db::Value::map({{"nombre", "Beto"}})},
    // Baja, an administrator of e1 given "Dar de baja"; Vera's `activo` is true, Tito's a text.
    {"empresas/e1/usuarios/baja", db::Value::map({{"nombre", "Baja"}, {"rol", "admin"}, {"activo", false}})},
    {"empresas/e1/usuarios/vera", db::Value::map({{"nombre", "Vera"}, {"activo", true}})},
    {"empresas/e1/usuarios/tito", db::Value::map({{"nombre", "Tito"}, {"activo", "false"}})},
    // Levels of e1 for direct chats (a smaller number is a higher level): Leo 5; Dir 1 and
    // Pres 0 take lower levels only by request or not at all; Sub 9 refuses lower levels
    // (there are none below him); Rara's level is no integer.
    {"empresas/e1/usuarios/leo", db::Value::map({{"nombre", "Leo"}, {"nivel", 5}})},
    {"empresas/e1/usuarios/dir", db::Value::map({{"nombre", "Dir"}, {"nivel", 1}})},
    {"empresas/e1/usuarios/pres", db::Value::map({{"nombre", "Pres"}, {"nivel", 0}})},
    {"empresas/e1/usuarios/sub", db::Value::map({{"nombre", "Sub"}, {"nivel", 9}})},
    {"empresas/e1/usuarios/rara", db::Value::map({{"nombre", "Rara"}, {"nivel", "1"}})},
    {"privacidad/dir", db::Value::map({{"nivelMenor", "solicitud"}})},
    {"privacidad/pres", db::Value::map({{"nivelMenor", "bloquear"}, {"aceptaDesconocidos", false}})},
    {"privacidad/sub", db::Value::map({{"nivelMenor", "bloquear"}})},
    {"privacidad/rara", db::Value::map({{"nivelMenor", "bloquear"}})},
    {"privacidad/rita", db::Value::map({{"aceptaDesconocidos", false}, {"nivelMenor", "Bloquear"}})},
    {"privacidad/olga", db::Value::map({{"aceptaDesconocidos", "no"}})},
    // A folder of Ana's and one without creator (from before folders were anybody's own); a report.
    {"empresas/e1/chats/c1/carpetas/k1", db::Value::map({{"nombre", "Facturas"}, {"creadorUid", "ana"}})},
    {"empresas/e1/chats/c1/carpetas/k0", db::Value::map({{"nombre", "Vieja"}})},
    {"empresas/e1/reportes/r1", db::Value::map({{"motivo", "spam"}, {"reportanteUid", "ana"}, {"estado", "nuevo"},
                                                {"contenidoPath", "empresas/e1/muro/p1"}, {"reportadoUid", "leo"}})},
    {"empresas/e1/muro/p1", db::Value::map({{"contenido", "Oferta"}, {"autorUid", "leo"}})},
    // Connections: k1 joins e1 and e2; k2 joins e3 and a malformed id; k3 names no list.
    {"conexiones/k1", db::Value::map({{"empresas", db::Value::array({"e1", "e2"})}})},
    {"conexiones/k2", db::Value::map({{"empresas", db::Value::array({"e3", "e1/usuarios/ana/x"})}})},
    {"conexiones/k3", db::Value::map({{"empresas", "e1"}})},
};

// The reader handed to the rules in place of a database. A path without an entry gives nullptr,
// which stands for a document that does not exist: "privacidad/ana" is absent, so Ana has no
// privacy settings, and "conexiones/k9" is a connection nobody made. A pointer that is returned
// stays valid for the whole run, because the map is constant and has static lifetime.
const db::Value *leer(const db::Path &p)
{
    // The lookup compares whole strings, so a key in `kFichas` must be spelled exactly as
    // `toString` writes the path; a key with other spelling would behave like a document that does
    // not exist.
    auto it = kFichas.find(p.toString());
    return it == kFichas.end() ? nullptr : &it->second;
}

// Turns the uid column of the tables into an identity. An empty uid is not treated apart: it goes
// through `usuario("")`, and that is what the tables mean by anonymous.
Identidad identidad(const char *uid)
{
    // Wrapping `uid` in a std::string makes this a comparison of text; `uid == "*"` on the bare
    // pointers would compare addresses.
    return std::string(uid) == "*" ? Identidad::delServidor() : Identidad::usuario(uid);
}

// Parses the path column of the tables, for documents and collections alike: "empresas/e1/chats"
// has three segments and names a collection, "empresas/e1/chats/c1" has four and names a document.
db::Path ruta(const char *s)
{
    // The text must parse, since the result is dereferenced without asking whether parsing
    // succeeded. Callers pass literals written in this file.
    return *db::Path::parse(s);
}

using Cambios = std::initializer_list<std::pair<std::string, db::Value>>;

// The fields of `base` with `cambios` set over them.
db::Value conCambios(const db::Value &base, Cambios cambios)
{
    // Fields are gathered in a std::map so that setting a name twice leaves one field, not two.
    // `base` must be a map value and is left unchanged.
    std::map<std::string, db::Value> campos;
    for (const auto &[k, v] : base.mapValue())
        campos[k] = v;
    // This loop has to come second, so that a change wins over the old value: {nombre: "Ana", rol:
    // "member"} with {rol: "admin"} gives {nombre: "Ana", rol: "admin"}. A field can be added or
    // replaced but not removed, and a nested map is replaced whole, not merged entry by entry.
    for (const auto &[k, v] : cambios)
        campos[k] = v;
    return db::Value(campos);
}

} // namespace

// Asks only about path and operation; no field contents are passed. A `true` here for a write
// therefore means that the path admits it, and `permiteCampos` may still refuse what it changes:
// Ana may modify "membresias/ana" in this table, while a later test refuses her a new company in
// it.
TEST(Reglas, Documentos)
{
    // Indexed with `int(c.op)` in the failure message, so the words must stand in the numeric
    // order of `Operacion`. A wrong order would leave the results alone but name the wrong
    // operation in the output.
    const char *const kOps[] = {"lee ", "crea ", "modifica ", "borra "};
    // Membership is read from "empresas/{e}/usuarios/{uid}": Beto is refused
    // "empresas/e1/usuarios/beto/recordatorios/r1" although the uid is his, because e1 holds no
    // document for him. A member whose `activo` is exactly false counts as none, so Baja's "admin"
    // role gives nothing, while Tito's text "false" changes nothing. In connection k2 the
    // malformed id begins with e1, where Ana is a member, and it still must not let her in.
    const struct {
        const char *uid;   // "" anonymous, "*" the server
        const char *ruta;
        Operacion op;
        // The expected answer. Allowed and refused rows are both needed: a rule that refused
        // everything would satisfy every `false` row, and one that admitted everything would
        // satisfy every `true` row.
        bool permitido;
    } casos[] = {
        // Company data: members only.
        {"ana", "empresas/e1", Operacion::Leer, true},
        {"ana", "empresas/e1/chats/c1", Operacion::Leer, true},
        {"ana", "empresas/e1/chats/c1/mensajes/m1", Operacion::Modificar, true},
        {"ana", "empresas/e2/chats/c1", Operacion::Leer, false},
        {"ana", "empresas/e2/chats/c1", Operacion::Modificar, false},
        {"beto", "empresas/e1/tareas/t1", Operacion::Leer, false},
        {"", "empresas/e1/chats/c1", Operacion::Leer, false},
        // Nobody makes themselves (or a friend) a member, nor removes one: the server does.
        {"beto", "empresas/e1/usuarios/beto", Operacion::Crear, false},
        {"ana", "empresas/e1/usuarios/amigo", Operacion::Crear, false},
        {"ana", "empresas/e1/usuarios/ana", Operacion::Borrar, false},
        {"ana", "empresas/e1/usuarios/ana", Operacion::Modificar, true},
        {"*", "empresas/e1/usuarios/amigo", Operacion::Crear, true},
        {"ana", "empresas/e1/chats/c9", Operacion::Crear, true},
        {"ana", "empresas/e1/chats/c9", Operacion::Borrar, true},
        {"ana", "empresas/e1/usuarios/beto", Operacion::Leer, true},
        // Given "Dar de baja" (activo exactly false): no member, no administrator, anywhere.
        {"baja", "empresas/e1", Operacion::Leer, false},
        {"baja", "empresas/e1/chats/c1", Operacion::Leer, false},
        {"baja", "empresas/e1/chats/c1/mensajes/m1", Operacion::Crear, false},
        {"baja", "empresas/e1/usuarios/baja", Operacion::Leer, false},
        {"baja", "empresas/e1/usuarios/baja", Operacion::Modificar, false},
        {"baja", "empresas/e1/usuarios/baja/recordatorios/r1", Operacion::Leer, false},
        {"baja", "empresas/e1/config/permisos", Operacion::Modificar, false},
        {"baja", "empresas/e1/reportes/r1", Operacion::Leer, false},
        {"baja", "conexiones/k1", Operacion::Leer, false},
        {"jefa", "empresas/e1/usuarios/baja", Operacion::Leer, true},
        {"jefa", "empresas/e1/usuarios/baja", Operacion::Modificar, true},
        {"ana", "empresas/e1/usuarios/baja", Operacion::Leer, true},
        {"vera", "empresas/e1/chats/c1", Operacion::Leer, true},
        {"tito", "empresas/e1/chats/c1", Operacion::Leer, true},
        // The company document: read by members, changed by administrators, created and
        // deleted by the server alone.
        {"ana", "empresas/e1", Operacion::Modificar, false},
        {"lola", "empresas/e1", Operacion::Modificar, false},   // "Admin" is no role
        {"jefa", "empresas/e1", Operacion::Modificar, true},
        {"jefa", "empresas/e1", Operacion::Borrar, false},
        {"ana", "empresas/e1", Operacion::Borrar, false},
        {"jefa", "empresas/e2", Operacion::Modificar, false},   // administrator elsewhere
        {"jefa", "empresas/e1/chats/c1", Operacion::Modificar, true},
        {"*", "empresas/e1", Operacion::Borrar, true},
        {"*", "empresas/e3", Operacion::Crear, true},
        // Its configuration: administrators.
        {"ana", "empresas/e1/config/permisos", Operacion::Leer, true},
        {"ana", "empresas/e1/config/permisos", Operacion::Modificar, false},
        {"ana", "empresas/e1/config/catalogos", Operacion::Crear, false},
        {"ana", "empresas/e1/config/permisos/historial/h1", Operacion::Crear, false},
        {"jefa", "empresas/e1/config/permisos", Operacion::Modificar, true},
        {"jefa", "empresas/e1/config/catalogos", Operacion::Crear, true},
        {"jefa", "empresas/e1/config/catalogos", Operacion::Borrar, true},
        {"beto", "empresas/e1/config/permisos", Operacion::Leer, false},
        // Member documents: one's own, or anybody's for an administrator; never created
        // or deleted by a client.
        {"ana", "empresas/e1/usuarios/jefa", Operacion::Modificar, false},
        {"lola", "empresas/e1/usuarios/ana", Operacion::Modificar, false},
        {"jefa", "empresas/e1/usuarios/ana", Operacion::Modificar, true},
        {"jefa", "empresas/e1/usuarios/ana", Operacion::Borrar, false},
        {"jefa", "empresas/e1/usuarios/nuevo", Operacion::Crear, false},
        // Private subcollections of a member.
        {"ana", "empresas/e1/usuarios/ana/recordatorios/r1", Operacion::Modificar, true},
        {"ana", "empresas/e1/usuarios/ana/programados/p1", Operacion::Leer, true},
        {"ana", "empresas/e1/usuarios/beto/recordatorios/r1", Operacion::Leer, false},
        {"ana", "empresas/e1/usuarios/beto/recordatorios/r1", Operacion::Modificar, false},
        {"beto", "empresas/e1/usuarios/beto/recordatorios/r1", Operacion::Leer, false},   // own uid, not a member
        // Mentions: read by their owner, written by whoever mentions.
        {"ana", "empresas/e1/usuarios/beto/menciones/m1", Operacion::Modificar, true},
        {"ana", "empresas/e1/usuarios/beto/menciones/m1", Operacion::Leer, false},
        {"ana", "empresas/e1/usuarios/ana/menciones/m1", Operacion::Leer, true},
        // The thread index is the server's.
        {"ana", "empresas/e1/usuarios/ana/indices/hilos", Operacion::Leer, true},
        {"ana", "empresas/e1/usuarios/ana/indices/hilos", Operacion::Modificar, false},
        // Per-user documents.
        {"ana", "membresias/ana", Operacion::Leer, true},
        {"ana", "membresias/ana", Operacion::Modificar, true},   // only some fields: see below
        {"ana", "membresias/ana", Operacion::Crear, true},
        {"ana", "membresias/ana", Operacion::Borrar, false},
        {"beto", "membresias/ana", Operacion::Modificar, false},
        {"ana", "membresias/beto", Operacion::Leer, false},
        {"ana", "contadores/ana", Operacion::Leer, true},
        {"ana", "contadores/ana", Operacion::Modificar, false},
        {"ana", "contadores/ana", Operacion::Crear, false},
        {"ana", "contadores/ana", Operacion::Borrar, false},
        {"beto", "contadores/ana", Operacion::Leer, false},
        {"ana", "privacidad/ana", Operacion::Modificar, true},
        {"ana", "privacidad/beto", Operacion::Leer, true}, // asked before opening a direct chat
        {"ana", "privacidad/beto", Operacion::Modificar, false},
        {"", "privacidad/beto", Operacion::Leer, false},
        {"ana", "bloqueos/ana/personas/beto", Operacion::Modificar, true},
        {"beto", "bloqueos/ana/personas/beto", Operacion::Leer, false},
        {"ana", "usuariosHandles/ana", Operacion::Modificar, true},
        {"ana", "usuariosHandles/beto", Operacion::Modificar, false},
        {"ana", "invitaciones/ana/pendientes/i1", Operacion::Leer, true},
        {"beto", "invitaciones/ana/pendientes/i1", Operacion::Leer, false},
        // Server-written documents.
        {"ana", "handles/ana", Operacion::Leer, true},
        {"ana", "handles/ana", Operacion::Modificar, false},
        {"ana", "config/medios", Operacion::Leer, true},
        {"ana", "config/medios", Operacion::Modificar, false},
        {"", "config/medios", Operacion::Leer, false},
        {"ana", "config/otra", Operacion::Leer, false},
        {"jefa", "reclamosAdmin/e1", Operacion::Leer, false},
        {"ana", "reclamosAdmin/e1", Operacion::Crear, false},
        {"jefa", "reclamosAdmin/e1", Operacion::Modificar, false},
        {"*", "reclamosAdmin/e1", Operacion::Modificar, true},
        // What an invitation by @ gives is the server's alone, even to the person invited.
        {"ana", "invitacionesArroba/ana/empresas/e1", Operacion::Leer, false},
        {"ana", "invitacionesArroba/ana/empresas/e1", Operacion::Crear, false},
        {"jefa", "invitacionesArroba/ana/empresas/e1", Operacion::Modificar, false},
        {"ana", "invitacionesArroba/ana/empresas/e1", Operacion::Borrar, false},
        {"*", "invitacionesArroba/ana/empresas/e1", Operacion::Crear, true},
        // Public mirror of a company.
        {"beto", "empresasPublicas/e1", Operacion::Leer, true},
        {"beto", "empresasPublicas/e1", Operacion::Modificar, false},
        {"ana", "empresasPublicas/e1", Operacion::Modificar, false},
        {"jefa", "empresasPublicas/e1", Operacion::Modificar, true},
        // Join requests: an administrator reads them and deletes one (lifting a rejection).
        {"jefa", "empresas/e1/ingresos/beto", Operacion::Leer, true},
        {"jefa", "empresas/e1/ingresos/beto", Operacion::Borrar, true},
        {"ana", "empresas/e1/ingresos/beto", Operacion::Leer, false},
        {"ana", "empresas/e1/ingresos/ana", Operacion::Borrar, false},
        {"beto", "empresas/e1/ingresos/beto", Operacion::Leer, false},
        // Connections between companies: members of the companies the connection names.
        {"ana", "conexiones/k1", Operacion::Leer, true},
        {"beto", "conexiones/k1", Operacion::Leer, true},
        {"ana", "conexiones/k1", Operacion::Modificar, false},   // the server writes it
        {"ana", "conexiones/k9", Operacion::Crear, false},
        {"jefa", "conexiones/k1", Operacion::Borrar, false},
        {"ana", "conexiones/k1/chats/c1", Operacion::Leer, true},
        {"beto", "conexiones/k1/chats/c1", Operacion::Modificar, true},
        {"beto", "conexiones/k1/chats/c1/mensajes/m1", Operacion::Crear, true},
        {"ana", "conexiones/k1/chats/c1/mensajes/m1/hilo/r1", Operacion::Leer, true},
        {"ana", "conexiones/k1/archivos/a1", Operacion::Modificar, true},
        {"ana", "conexiones/k2/chats/c1", Operacion::Leer, false},   // a stranger to e3
        {"ana", "conexiones/k2/chats/c1/mensajes/m1", Operacion::Borrar, false},
        {"ana", "conexiones/k2", Operacion::Leer, false},
        {"ana", "conexiones/k3/chats/c1", Operacion::Leer, false},   // no list of companies
        {"ana", "conexiones/k9/chats/c1", Operacion::Crear, false},  // no connection document
        {"", "conexiones/k1/chats/c1", Operacion::Leer, false},
        {"*", "conexiones/k9", Operacion::Crear, true},
        // Anything else is refused; the server passes everything.
        {"ana", "secretos/x", Operacion::Leer, false},
        {"*", "secretos/x", Operacion::Modificar, true},
        {"*", "membresias/ana", Operacion::Modificar, true},
    };
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
    // wrong row. The message gives uid, operation and path, because a failure would otherwise
    // point at this one line for the whole table; for an anonymous row the uid prints as nothing.
    for (const auto &c : casos)
        EXPECT_EQ(Reglas::permiteDocumento(identidad(c.uid), ruta(c.ruta), c.op, leer), c.permitido)
            << c.uid << " " << kOps[int(c.op)] << c.ruta;
}

// Listing is judged on the collection's own path, with no document id to go by. Being allowed to
// read one document in a collection is therefore not enough: Ana reads "config/medios" but may not
// list "config", and she reads "membresias/ana" but may not list "membresias", which would show
// her everybody's.
TEST(Reglas, Colecciones)
{
    const struct {
        const char *uid;
        // A collection path, with an odd number of segments: one for "empresas", three for
        // "empresas/e1/chats", five for "empresas/e1/chats/c1/mensajes".
        const char *coleccion;
        bool permitido;
    } casos[] = {
        {"ana", "empresas/e1/chats", true},
        {"ana", "empresas/e1/chats/c1/mensajes", true},
        {"ana", "empresas/e1/usuarios", true},
        {"ana", "empresas/e2/chats", false},
        {"ana", "empresas", false},                 // listing every company
        {"ana", "membresias", false},               // everybody's memberships
        {"ana", "empresas/e1/usuarios/ana/recordatorios", true},
        {"ana", "empresas/e1/usuarios/beto/recordatorios", false},
        {"ana", "bloqueos/ana/personas", true},
        {"ana", "bloqueos/beto/personas", false},
        {"ana", "config", false},                   // only config/medios is readable
        {"ana", "empresas/e1/config", true},
        {"", "empresas/e1/chats", false},
        {"ana", "conexiones", false},               // every connection
        {"ana", "conexiones/k1/chats", true},
        {"beto", "conexiones/k1/chats/c1/mensajes", true},
        {"ana", "conexiones/k2/chats", false},
        {"ana", "conexiones/k2/chats/c1/mensajes", false},
    };
    // The identity comes straight from `usuario` and not through `identidad`, so "*" would be an
    // ordinary uid in this table and not the server. A row for the server would need the helper.
    for (const auto &c : casos)
        EXPECT_EQ(Reglas::permiteColeccion(Identidad::usuario(c.uid), ruta(c.coleccion), leer), c.permitido)
            << c.uid << " consulta " << c.coleccion;
}

// Checks the fields that a member may not change in his own document. What counts is the
// difference between before and after, not whether the field is present: sending `rol` again as
// "member" passes, while a new value, a field that appears and a field that vanishes are all
// refused. `jornada` is stricter than the rest and is refused to administrators too.
TEST(Reglas, CamposQueSoloCambiaUnAdministrador)
{
    // A copy of Ana's entry in `kFichas`, {nombre: "Ana", rol: "member"}. Rows keep its address in
    // `antes`, so it has to outlive the table.
    const db::Value ana = *leer(ruta("empresas/e1/usuarios/ana"));
    // Builds on `ana` whatever the row's `antes` is. In "cambiar de puesto" the change is thus
    // from {nombre, rol, puestoId: "p1"} to {nombre, rol, puestoId: "p2"}, and `puestoId` is the
    // one field that differs.
    const auto con = [&](Cambios cambios) { return conCambios(ana, cambios); };
    // Written out by hand because `conCambios` cannot take a field away; losing `rol` must count
    // as changing it.
    const db::Value sinRol = db::Value::map({{"nombre", "Ana"}});
    // Serves on both sides: as the result when a post is assigned, and as the starting state when
    // it is changed or taken away.
    const db::Value conPuesto = con({{"puestoId", "p1"}});
    const struct {
        const char *caso;
        const char *uid;
        const char *ruta;
        // The document before the write, or nullptr when it does not exist yet. In that case every
        // field of `despues` is new, so "crear su ficha con rol" is refused because `rol` appears.
        const db::Value *antes;
        db::Value despues;   // null: deleted
        bool permitido;
    } casos[] = {
        // What a member writes about himself.
        {"su foto", "ana", "empresas/e1/usuarios/ana", &ana, con({{"fotoUrl", "https://x/a.png"}}), true},
        {"su estado", "ana", "empresas/e1/usuarios/ana", &ana, con({{"estado", "ocupado"}, {"estadoHasta", 5}}), true},
        {"su teléfono, con el rol igual", "ana", "empresas/e1/usuarios/ana", &ana, con({{"telefono", "555"}, {"rol", "member"}}), true},
        // His place in the company, his name and @: an administrator's.
        {"hacerse admin", "ana", "empresas/e1/usuarios/ana", &ana, con({{"rol", "admin"}}), false},
        {"quitarse el rol", "ana", "empresas/e1/usuarios/ana", &ana, sinRol, false},
        {"ponerse puesto", "ana", "empresas/e1/usuarios/ana", &ana, conPuesto, false},
        {"cambiar de puesto", "ana", "empresas/e1/usuarios/ana", &conPuesto, con({{"puestoId", "p2"}}), false},
        {"quitarse el puesto", "ana", "empresas/e1/usuarios/ana", &conPuesto, ana, false},
        {"reactivarse", "ana", "empresas/e1/usuarios/ana", &ana, con({{"activo", true}}), false},
        {"su jornada", "ana", "empresas/e1/usuarios/ana", &ana, con({{"jornada", db::Value::map({{"inicio", "08:00"}})}}), false},
        {"su nombre", "ana", "empresas/e1/usuarios/ana", &ana, con({{"nombre", "Ana Admin"}}), false},
        {"su @", "ana", "empresas/e1/usuarios/ana", &ana, con({{"handle", "jefa"}}), false},
        {"empleada del mes", "ana", "empresas/e1/usuarios/ana", &ana, con({{"empleadoDelMes", "2026-12"}}), false},
        {"\"Admin\" no es admin", "lola", "empresas/e1/usuarios/ana", &ana, con({{"rol", "admin"}}), false},
        {"admin de otra empresa", "beto", "empresas/e1/usuarios/ana", &ana, con({{"rol", "admin"}}), false},
        {"crear su ficha con rol", "ana", "empresas/e1/usuarios/ana", nullptr, con({}), false},
        // Administrators and the server may.
        {"la admin asciende", "jefa", "empresas/e1/usuarios/ana", &ana, con({{"rol", "admin"}}), true},
        {"la admin asigna puesto", "jefa", "empresas/e1/usuarios/ana", &ana, conPuesto, true},
        {"la admin renombra", "jefa", "empresas/e1/usuarios/ana", &ana, con({{"nombre", "Ana M."}, {"iniciales", "AM"}}), true},
        // The workday in force is the service's alone.
        {"la admin fija una jornada", "jefa", "empresas/e1/usuarios/ana", &ana,
         con({{"jornada", db::Value::map({{"inicio", "08:00"}, {"fin", "14:00"}})}}), false},
        {"el servidor la calcula", "*", "empresas/e1/usuarios/ana", &ana, con({{"jornada", db::Value::map({{"fin", "14:00"}})}}), true},
        {"el servidor", "*", "empresas/e1/usuarios/ana", &ana, con({{"rol", "admin"}}), true},
        // Deleting is the row's business; other rows reserve no field.
        {"borrar", "ana", "empresas/e1/usuarios/ana", &ana, db::Value(), true},
        {"un chat con rol", "ana", "empresas/e1/chats/c1", &ana, con({{"rol", "admin"}}), true},
    };
    for (const auto &c : casos) {
        // A null value in the table marks a deletion, which `permiteCampos` receives as a null
        // pointer, so it is translated here. Passing the address of the null value instead would
        // describe a write that leaves a null document. The pointer refers into the table itself
        // and is good for the whole loop.
        const db::Value *despues = c.despues.isNull() ? nullptr : &c.despues;
        // Only the field check is asked. That is why "borrar" is expected to pass here although
        // `Documentos` refuses Ana the deletion of the same document: each check answers for its
        // own part, and a write needs both.
        EXPECT_EQ(Reglas::permiteCampos(identidad(c.uid), ruta(c.ruta), c.antes, despues, leer), c.permitido) << c.caso;
    }
}

// The membership document is the server's but for the terms stamp and a pending join request.
TEST(Reglas, LaMembresiaSoloAdmiteElSelloYElIngresoPendiente)
{
    // A membership as it stands once Ana belongs to e1. Both fields are closed to her: adding e9
    // to `empresas`, pointing `ultima` at e9 and dropping `empresas` altogether are each refused.
    const db::Value antes = db::Value::map(
        {{"empresas", db::Value::array({db::Value::map({{"id", "e1"}, {"nombre", "Uno"}})})}, {"ultima", "e1"}});
    // Keeps `empresas` and `ultima` as they were unless a row sets them, so in the accepted rows
    // the stamp or the pending request is the only difference.
    const auto con = [&](Cambios cambios) { return conCambios(antes, cambios); };
    // The stamp with nothing else in it, for a membership that does not exist yet. It passes,
    // whereas `con({})` with no earlier document is refused, because then `empresas` and `ultima`
    // are what the client would be creating.
    const db::Value sello = db::Value::map({{"terminosAceptados", true}, {"terminosVersion", "2026-01"}});
    const struct {
        const char *caso;
        const db::Value *antes;
        // The whole document after the write, not just the changed fields: a field missing here
        // has been removed, as `empresas` is in "vaciar sus empresas". No row deletes the
        // document, so the address is passed on without the null translation of the previous test.
        db::Value despues;
        bool permitido;
    } casos[] = {
        {"sellar los términos", &antes, con({{"terminosAceptados", true}, {"terminosVersion", "2026-01"}}), true},
        {"anotar un ingreso pendiente", &antes, con({{"ingresoPendiente", db::Value::map({{"id", "e2"}})}}), true},
        {"sellar antes de que exista", nullptr, sello, true},
        {"añadirse una empresa", &antes,
         con({{"empresas", db::Value::array({db::Value::map({{"id", "e1"}}), db::Value::map({{"id", "e9"}})})}}), false},
        {"cambiar la última", &antes, con({{"ultima", "e9"}}), false},
        {"vaciar sus empresas", &antes, db::Value::map({{"ultima", "e1"}}), false},
        {"crearla con empresas", nullptr, con({}), false},
    };
    // Uid and path are fixed, because this test is about what Ana may change in her own document.
    // That others cannot write it at all is settled by `permiteDocumento`, in the "membresias/ana"
    // rows of `Documentos`.
    for (const auto &c : casos)
        EXPECT_EQ(Reglas::permiteCampos(identidad("ana"), ruta("membresias/ana"), c.antes, &c.despues, leer), c.permitido)
            << c.caso;
}

// Checks the table of rules itself instead of the answers it gives, so a badly written new row
// fails here even if no other test happens to use it.
TEST(Reglas, CadaFilaTieneMotivoYPatronBienFormado)
{
    for (const ReglaAcceso &r : Reglas::tabla()) {
        // The pointer is tested before its first character is read, so a null reason and an empty
        // one both fail the expectation without reading through null.
        EXPECT_TRUE(r.motivo && *r.motivo) << r.patron;
        const std::string p = r.patron;
        // Two slashes in a row would leave an empty segment between them.
        EXPECT_EQ(p.find("//"), std::string::npos) << p;
        const auto dobles = p.find("**");
        EXPECT_TRUE(dobles == std::string::npos || dobles + 2 == p.size()) << "** solo al final: " << p;
        // Whose administrators: the company the path names.
        EXPECT_TRUE(r.camposDeAdmin.empty() || p.find("{e}") != std::string::npos) << p;
    }
}

namespace {

// Join requests are the server's to write: not even an administrator creates or changes one
// (approving goes through resolverIngreso, which adds the member).
TEST(Reglas, LasSolicitudesDeIngresoSoloLasEscribeElServidor)
{
    // A request as it waits for an answer. `aprobada` differs from it in `estado` alone, so the
    // rows below turn on who writes that one change.
    const db::Value pedida = db::Value::map({{"estado", "pendiente"}, {"nombre", "Beto"}});
    const db::Value aprobada = conCambios(pedida, {{"estado", "aprobado"}});
    const char *const kRuta = "empresas/e1/ingresos/beto";
    // Judges a complete write. With no earlier document the operation is a creation, otherwise a
    // modification, and the write counts as allowed only if the path check and the field check
    // both accept it. An expected refusal is met whichever of the two refuses.
    const auto escribe = [&](const char *uid, const db::Value *antes, const db::Value &despues) {
        return Reglas::permiteDocumento(identidad(uid), ruta(kRuta), antes ? Operacion::Modificar : Operacion::Crear,
                                        leer) &&
               Reglas::permiteCampos(identidad(uid), ruta(kRuta), antes, &despues, leer);
    };
    // Jefa may read and delete this same request, as `Documentos` shows, but not mark it approved.
    EXPECT_FALSE(escribe("jefa", &pedida, aprobada));
    EXPECT_FALSE(escribe("jefa", nullptr, pedida));
    EXPECT_FALSE(escribe("ana", nullptr, aprobada)) << "a member forging an approved request";
    // The same change that Jefa was refused above. It passes for the server, which shows that the
    // refusal depends on the identity and not on the contents.
    EXPECT_TRUE(escribe("*", &pedida, aprobada));
}

// A direct chat document as the app writes it; with `pide`, a pending request from him.
db::Value directo(const char *a, const char *b, const char *pide = nullptr, const char *estado = "pendiente")
{
    // The creator is simply the first member given, not the person who makes the write: Leo opens
    // "dm_ana_leo" with `creadorUid` "ana", and that row is expected to pass. In the dm_ ids the
    // two uids stand in alphabetical order, so "dm_dir_leo" names the chat whether Dir or Leo
    // opens it.
    db::MapEntries campos{{"esDirecto", true},
                          {"esGrupo", false},
                          {"miembros", db::Value::array({a, b})},
                          {"creadorUid", a},
                          {"ultimoMensaje", ""}};
    // Without `pide` the three fields are left out entirely and `estado` is ignored. Their
    // presence is what separates a request from a chat opened outright: for the pair Dir and Leo,
    // the same document is refused to Leo without them and accepted with them.
    if (pide) {
        campos.emplace_back("solicitudDe", pide);
        campos.emplace_back("solicitudEstado", estado);
        // The reason is "nivel" in every request built here, also in the one between companies to
        // Rita, where levels do not count.
        campos.emplace_back("solicitudMotivo", "nivel");
    }
    return db::Value(std::move(campos));
}

} // namespace

// Whether a direct chat may be opened, and how: the other person's privacy and levels.
TEST(Reglas, ChatDirectoSegunLaPrivacidadDelOtro)
{
    // Leo's request to Dir, still unanswered. It is used both as the document being created and as
    // the existing one that later rows try to change.
    const db::Value pedido = directo("dir", "leo", "leo");
    // The same request after a refusal. Going from this back to `pedido` would let Leo ask again
    // after a no, and the table refuses it.
    const db::Value rechazado = directo("dir", "leo", "leo", "rechazada");
    // Its members are Leo and Pres, and Pres takes no direct chats from lower levels. Turning this
    // group into a direct chat must not bring Leo to what he could not open directly.
    const db::Value grupo = db::Value::map({{"esGrupo", true}, {"miembros", db::Value::array({"leo", "pres"})}});
    // Leo's level is 5 and a larger number is lower. Dir has 1 and asks for a request, so a plain
    // chat fails and a pending request passes; Pres has 0 and blocks, so both fail; Sub has 9 and
    // blocks too, but Leo is above him and gets through. Rara's level is the text "1", so there is
    // nothing to compare and the chat is allowed. Between companies only `aceptaDesconocidos`
    // counts, and only when exactly false: Rita requires a request, Olga's "no" does not.
    const struct {
        const char *caso;
        const char *uid;
        const char *ruta;
        // The chat before the write, nullptr when it is being opened. None of these chats is in
        // `kFichas`, so an existing request is known to the rules only through this pointer.
        const db::Value *antes;
        db::Value despues;
        bool permitido;
    } casos[] = {
        // Inside a company: the level rule.
        {"a quien permite", "leo", "empresas/e1/chats/dm_ana_leo", nullptr, directo("ana", "leo"), true},
        {"a un superior que pide solicitud", "leo", "empresas/e1/chats/dm_dir_leo", nullptr, directo("dir", "leo"), false},
        {"solicitud a ese superior", "leo", "empresas/e1/chats/dm_dir_leo", nullptr, pedido, true},
        {"solicitud ya aceptada por uno mismo", "leo", "empresas/e1/chats/dm_dir_leo", nullptr,
         directo("dir", "leo", "leo", "aceptada"), false},
        {"solicitud en nombre de otro", "leo", "empresas/e1/chats/dm_dir_leo", nullptr, directo("dir", "leo", "dir"), false},
        {"a un superior que bloquea", "leo", "empresas/e1/chats/dm_leo_pres", nullptr, directo("leo", "pres"), false},
        {"ni como solicitud", "leo", "empresas/e1/chats/dm_leo_pres", nullptr, directo("leo", "pres", "leo"), false},
        {"a un inferior que bloquea", "leo", "empresas/e1/chats/dm_leo_sub", nullptr, directo("leo", "sub"), true},
        {"el superior escribe al inferior", "dir", "empresas/e1/chats/dm_dir_leo", nullptr, directo("dir", "leo"), true},
        {"nivel no entero", "leo", "empresas/e1/chats/dm_leo_rara", nullptr, directo("leo", "rara"), true},
        {"sin nivel propio", "ana", "empresas/e1/chats/dm_ana_pres", nullptr, directo("ana", "pres"), true},
        {"desconocidos no cuenta dentro de la empresa", "leo", "empresas/e1/chats/dm_leo_rita", nullptr,
         directo("leo", "rita"), true},
        // The document itself: two members, the caller one of them.
        {"entre otros dos", "leo", "empresas/e1/chats/dm_ana_jefa", nullptr, directo("ana", "jefa"), false},
        {"consigo mismo", "leo", "empresas/e1/chats/dm_leo_leo", nullptr, directo("leo", "leo"), false},
        {"tres miembros", "leo", "empresas/e1/chats/c3", nullptr,
         conCambios(directo("leo", "ana"), {{"miembros", db::Value::array({"leo", "ana", "jefa"})}}), false},
        {"id dm_ sin la bandera", "leo", "empresas/e1/chats/dm_dir_leo", nullptr,
         conCambios(directo("dir", "leo"), {{"esDirecto", false}}), false},
        {"id de otra pareja", "leo", "empresas/e1/chats/dm_ana_leo", nullptr, directo("leo", "sub"), false},
        {"un grupo no es directo", "leo", "empresas/e1/chats/g1", nullptr, grupo, true},
        {"un grupo convertido en directo", "leo", "empresas/e1/chats/g1", &grupo,
         conCambios(grupo, {{"esDirecto", true}, {"esGrupo", false}}), false},
        {"el servidor", "*", "empresas/e1/chats/dm_dir_leo", nullptr, directo("dir", "leo"), true},
        // An existing request: the person asked answers it, not the one who asked.
        {"quien pide la acepta", "leo", "empresas/e1/chats/dm_dir_leo", &pedido,
         conCambios(pedido, {{"solicitudEstado", "aceptada"}}), false},
        {"quien pide la borra", "leo", "empresas/e1/chats/dm_dir_leo", &pedido, directo("dir", "leo"), false},
        {"quien pide la reabre", "leo", "empresas/e1/chats/dm_dir_leo", &rechazado, pedido, false},
        {"quien pide deja de ser directo", "leo", "empresas/e1/chats/c7", &pedido,
         conCambios(pedido, {{"esDirecto", false}, {"solicitudEstado", "aceptada"}}), false},
        {"quien pide escribe", "leo", "empresas/e1/chats/dm_dir_leo", &pedido,
         conCambios(pedido, {{"ultimoMensaje", "Hola"}}), true},
        {"el superior la acepta", "dir", "empresas/e1/chats/dm_dir_leo", &pedido,
         conCambios(pedido, {{"solicitudEstado", "aceptada"}}), true},
        // Between connected companies: accepting people one does not know.
        {"a quien no acepta desconocidos", "leo", "conexiones/k1/chats/dm_leo_rita", nullptr, directo("leo", "rita"), false},
        {"solicitud a quien no los acepta", "leo", "conexiones/k1/chats/dm_leo_rita", nullptr,
         directo("leo", "rita", "leo"), true},
        {"aceptar no booleano", "leo", "conexiones/k1/chats/dm_leo_olga", nullptr, directo("leo", "olga"), true},
        {"sin privacidad", "leo", "conexiones/k1/chats/dm_ana_leo", nullptr, directo("ana", "leo"), true},
        {"los niveles no cuentan entre empresas", "leo", "conexiones/k1/chats/dm_dir_leo", nullptr, directo("dir", "leo"),
         true},
    };
    for (const auto &c : casos) {
        // A client's write has to pass both checks, and the operation follows from whether there
        // was a document before. The path check covers being a member of the company or the
        // connection; the field check covers the members, the request and the other person's
        // privacy.
        const bool permitido = Reglas::permiteDocumento(identidad(c.uid), ruta(c.ruta),
                                                        c.antes ? Operacion::Modificar : Operacion::Crear, leer) &&
                               Reglas::permiteCampos(identidad(c.uid), ruta(c.ruta), c.antes, &c.despues, leer);
        // The message names the case but not which check refused, so an unexpected refusal has to
        // be traced by calling the two separately.
        EXPECT_EQ(permitido, c.permitido) << c.caso;
    }
}

// A message's text and deletion for all are its author's; each per-person entry its person's.
TEST(Reglas, MensajesSoloSuAutorYCadaUnoLoSuyo)
{
    // Ana is the author and already has a vote and a reaction. Those entries give the other people
    // in the table something of hers to leave untouched or to tamper with.
    const db::Value msg = db::Value::map({{"texto", "hola"},
                                          {"autorUid", "ana"},
                                          {"votos", db::Value::map({{"ana", 0}})},
                                          {"reacciones", db::Value::map({{"ana", db::Value::array({"👍"})}})}});
    // Replaces a per-person map whole. To vote, Jefa must therefore write {ana: 0, jefa: 1};
    // leaving Ana's entry out does not mean "unchanged" but takes her vote away.
    const auto con = [&](Cambios cambios) { return conCambios(msg, cambios); };
    // `mapa({})` gives an empty map, not null: the field stays in the document and only its
    // entries are gone.
    const auto mapa = [](Cambios e) { return db::Value(std::map<std::string, db::Value>(e.begin(), e.end())); };
    const char *const kMsg = "empresas/e1/chats/c1/mensajes/m1";
    // A reply inside the message's thread. It starts from the same `msg`, so Ana is its author too
    // and the rules for messages are expected to hold one level further down.
    const char *const kResp = "empresas/e1/chats/c1/mensajes/m1/hilo/r1";
    // Per-person maps are judged entry by entry. From {ana: 0} to {ana: 0, jefa: 1} only Jefa's
    // entry differs, so Jefa may write it; {ana: 1} changes Ana's and is refused to her. A map
    // that was not there before counts as empty, so adding {ana: true} to `ocultoPara` is refused
    // to Jefa as well. Being the author does not lift the rule about shape: Ana cannot put the
    // number 3 in place of `votos`. Pinning with `fijado` is open to others.
    const struct {
        const char *caso;
        const char *uid;
        const char *ruta;
        const db::Value *antes;
        db::Value despues;
        bool permitido;
    } casos[] = {
        {"la autora edita", "ana", kMsg, &msg, con({{"texto", "hola!"}, {"editado", true}}), true},
        {"otro edita", "jefa", kMsg, &msg, con({{"texto", "otro"}}), false},
        {"la autora borra para todos", "ana", kMsg, &msg, con({{"eliminado", true}, {"texto", ""}}), true},
        {"otro borra para todos", "jefa", kMsg, &msg, con({{"eliminado", true}}), false},
        {"nadie cambia la autoría", "ana", kMsg, &msg, con({{"autorUid", "jefa"}}), false},
        {"otro fija", "jefa", kMsg, &msg, con({{"fijado", true}}), true},
        {"otro vota como él", "jefa", kMsg, &msg, con({{"votos", mapa({{"ana", 0}, {"jefa", 1}})}}), true},
        {"otro cambia el voto ajeno", "jefa", kMsg, &msg, con({{"votos", mapa({{"ana", 1}})}}), false},
        {"otro retira el voto ajeno", "jefa", kMsg, &msg, con({{"votos", mapa({})}}), false},
        {"otro reescribe las opciones de la encuesta", "jefa", kMsg, &msg,
         con({{"opciones", db::Value::array({"Sí", "No"})}}), false},
        {"otro cambia la pregunta", "jefa", kMsg, &msg, con({{"pregunta", "¿Otra?"}}), false},
        {"la autora corrige sus opciones", "ana", kMsg, &msg, con({{"opciones", db::Value::array({"Sí", "No"})}}), true},
        {"otro reacciona como él", "jefa", kMsg, &msg,
         con({{"reacciones", mapa({{"ana", db::Value::array({"👍"})}, {"jefa", db::Value::array({"👍"})}})}}), true},
        {"otro quita la reacción ajena", "jefa", kMsg, &msg, con({{"reacciones", mapa({})}}), false},
        {"ocultarse uno", "jefa", kMsg, &msg, con({{"ocultoPara", mapa({{"jefa", true}})}}), true},
        {"ocultarlo a otro", "jefa", kMsg, &msg, con({{"ocultoPara", mapa({{"ana", true}})}}), false},
        {"confirmar como otro", "jefa", kMsg, &msg, con({{"confirmadoPor", mapa({{"ana", 1}})}}), false},
        {"reemplazar un mapa por otra cosa", "ana", kMsg, &msg, con({{"votos", 3}}), false},
        {"crear como uno mismo", "ana", kMsg, nullptr, msg, true},
        {"crear a nombre de otro", "jefa", kMsg, nullptr, msg, false},
        {"respuesta de hilo ajena editada", "jefa", kResp, &msg, con({{"texto", "x"}}), false},
        {"respuesta de hilo: visto propio", "jefa", kResp, &msg, con({{"hiloVistoN", mapa({{"jefa", 2}})}}), true},
        {"el servidor", "*", kMsg, &msg, con({{"texto", "x"}, {"votos", mapa({})}}), true},
        {"entre empresas: otro edita", "beto", "conexiones/k1/chats/c1/mensajes/m1", &msg, con({{"texto", "x"}}), false},
        {"entre empresas: otro vota como él", "beto", "conexiones/k1/chats/c1/mensajes/m1", &msg,
         con({{"votos", mapa({{"ana", 0}, {"beto", 1}})}}), true},
        {"entre empresas: crear a nombre de otro", "beto", "conexiones/k1/chats/c1/mensajes/m1", nullptr, msg, false},
        {"entre empresas: hilo ajeno editado", "beto", "conexiones/k1/chats/c1/mensajes/m1/hilo/r1", &msg,
         con({{"eliminado", true}}), false},
        {"otras colecciones del chat no cambian", "jefa", "empresas/e1/chats/c1/etiquetas/ana", &msg,
         con({{"texto", "x"}}), true},
    };
    // Only the fields are judged here, so a refusal does not come from membership or from the
    // path. Beto's rows in connection k1 show this: he may write in its chats, and is still
    // refused another person's text.
    for (const auto &c : casos)
        EXPECT_EQ(Reglas::permiteCampos(identidad(c.uid), ruta(c.ruta), c.antes, &c.despues, leer), c.permitido) << c.caso;
}

// Covers documents whose rules depend on what they contain, in two parts: first reading, listing
// and deleting, then the contents of writes. Deleting a folder looks up its creator through
// `leer`: k1 names Ana, so she or an administrator may delete it, while k0 names nobody and is
// left to administrators.
TEST(Reglas, ReportesSoloLosLeenAdministradoresYLasCarpetasSonDeQuienLasCrea)
{
    // Reading, listing and deleting.
    const struct {
        const char *uid;
        const char *ruta;
        Operacion op;
        bool permitido;
    } docs[] = {
        {"ana", "empresas/e1/reportes/r1", Operacion::Leer, false},   // not even her own report
        {"lola", "empresas/e1/reportes/r1", Operacion::Leer, false},  // "Admin" is no role
        {"jefa", "empresas/e1/reportes/r1", Operacion::Leer, true},
        {"beto", "empresas/e1/reportes/r2", Operacion::Crear, false},  // another company's member
        {"ana", "empresas/e1/reportes/r2", Operacion::Crear, true},
        {"ana", "empresas/e1/reportes/r1", Operacion::Borrar, false},
        {"jefa", "empresas/e1/reportes/r1", Operacion::Borrar, false},   // the evidence: nobody
        {"leo", "empresas/e1/chats/c1/carpetas/k1", Operacion::Leer, true},
        {"leo", "empresas/e1/chats/c1/carpetas/k1", Operacion::Borrar, false},
        {"ana", "empresas/e1/chats/c1/carpetas/k1", Operacion::Borrar, true},
        {"jefa", "empresas/e1/chats/c1/carpetas/k1", Operacion::Borrar, true},
        {"ana", "empresas/e1/chats/c1/carpetas/k0", Operacion::Borrar, false},   // nobody's: administrators
        {"jefa", "empresas/e1/chats/c1/carpetas/k0", Operacion::Borrar, true},
        {"beto", "empresas/e1/chats/c1/carpetas/k1", Operacion::Leer, false},
    };
    // The operation is printed as a number, because the words in `kOps` belong to another test.
    for (const auto &c : docs)
        EXPECT_EQ(Reglas::permiteDocumento(identidad(c.uid), ruta(c.ruta), c.op, leer), c.permitido)
            << c.uid << " " << int(c.op) << " " << c.ruta;
    // Listing follows the rule for reading one document: if a member could list the reports, she
    // would see those she may not open singly. Folders are readable by members, so the last of the
    // three passes for Ana.
    EXPECT_FALSE(Reglas::permiteColeccion(Identidad::usuario("ana"), ruta("empresas/e1/reportes"), leer));
    EXPECT_TRUE(Reglas::permiteColeccion(Identidad::usuario("jefa"), ruta("empresas/e1/reportes"), leer));
    EXPECT_TRUE(Reglas::permiteColeccion(Identidad::usuario("ana"), ruta("empresas/e1/chats/c1/carpetas"), leer));

    // What a write leaves.
    const db::Value reporte = *leer(ruta("empresas/e1/reportes/r1"));
    // Ana's folder. It is also used as the content of a new one, where Leo is refused because it
    // would name Ana as its creator.
    const db::Value carpeta = *leer(ruta("empresas/e1/chats/c1/carpetas/k1"));
    // A folder without `creadorUid`. A member must not become its owner by filling in the missing
    // field.
    const db::Value vieja = *leer(ruta("empresas/e1/chats/c1/carpetas/k0"));
    // r2 is not in `kFichas`. For the rows that change a report, the earlier state is therefore
    // the one passed in `antes`, and not something the rules could look up.
    const char *const kRep = "empresas/e1/reportes/r2";
    const char *const kCarp = "empresas/e1/chats/c1/carpetas/k1";
    // A new report must name the writer in `reportanteUid`, have `estado` "nuevo" and agree with
    // what it cites. The content is looked up through `leer`: "muro/p1" exists and its author is
    // Leo, which matches `reportadoUid`; "muro/p9" does not exist, and naming Jefa contradicts the
    // author, so both are refused. An administrator who resolves it must sign as himself in
    // `resueltoPor` and leave the cited text alone.
    const struct {
        const char *caso;
        const char *uid;
        const char *ruta;
        const db::Value *antes;
        // The complete document after the write. The long strings show that 5,000 characters of
        // `motivo`, 70,000 of `extracto` and 60,000 of a folder's `nombre` are refused; they do
        // not fix where the limits lie.
        db::Value despues;
        bool permitido;
    } campos[] = {
        {"reporta a su nombre", "ana", kRep, nullptr, reporte, true},
        {"reporta a nombre de otro", "leo", kRep, nullptr, reporte, false},
        {"reporta ya atendido", "ana", kRep, nullptr, conCambios(reporte, {{"estado", "resuelto"}}), false},
        {"reporta sin reportante", "ana", kRep, nullptr, db::Value::map({{"estado", "nuevo"}}), false},
        {"reporta con un extracto de 70.000", "ana", kRep, nullptr, conCambios(reporte, {{"extracto", std::string(70000, 'x')}}),
         false},
        {"reporta con un motivo de 5.000", "ana", kRep, nullptr, conCambios(reporte, {{"motivo", std::string(5000, 'x')}}), false},
        {"quien reporta lo cambia después", "ana", kRep, &reporte, conCambios(reporte, {{"motivo", "otro"}}), false},
        {"reporta lo que no existe", "ana", kRep, nullptr, conCambios(reporte, {{"contenidoPath", "empresas/e1/muro/p9"}}),
         false},
        {"reporta a otra persona que el autor", "ana", kRep, nullptr, conCambios(reporte, {{"reportadoUid", "jefa"}}), false},
        {"un administrador lo atiende", "jefa", kRep, &reporte,
         conCambios(reporte, {{"estado", "resuelto"}, {"resueltoPor", "jefa"}}), true},
        {"un administrador lo atiende a nombre de otro", "jefa", kRep, &reporte,
         conCambios(reporte, {{"estado", "resuelto"}, {"resueltoPor", "ana"}}), false},
        {"un administrador cambia lo citado", "jefa", kRep, &reporte,
         conCambios(reporte, {{"estado", "resuelto"}, {"resueltoPor", "jefa"}, {"textoContenido", "Otra"}}), false},
        {"crea su carpeta", "leo", "empresas/e1/chats/c1/carpetas/k2", nullptr,
         db::Value::map({{"nombre", "Mía"}, {"creadorUid", "leo"}}), true},
        {"crea una a nombre de otro", "leo", "empresas/e1/chats/c1/carpetas/k2", nullptr, carpeta, false},
        {"crea una de nombre de 60.000", "leo", "empresas/e1/chats/c1/carpetas/k2", nullptr,
         db::Value::map({{"nombre", std::string(60000, 'x')}, {"creadorUid", "leo"}}), false},
        {"crea una sin creador", "leo", "empresas/e1/chats/c1/carpetas/k2", nullptr,
         db::Value::map({{"nombre", "X"}}), false},
        {"su creadora la renombra", "ana", kCarp, &carpeta, conCambios(carpeta, {{"nombre", "Facturas 2026"}}), true},
        {"otro la renombra", "leo", kCarp, &carpeta, conCambios(carpeta, {{"nombre", "Mía"}}), false},
        {"un administrador la renombra", "jefa", kCarp, &carpeta, conCambios(carpeta, {{"nombre", "Otra"}}), true},
        {"su creadora se la da a otro", "ana", kCarp, &carpeta, conCambios(carpeta, {{"creadorUid", "leo"}}), false},
        {"nadie se apropia de una sin creador", "leo", "empresas/e1/chats/c1/carpetas/k0", &vieja,
         conCambios(vieja, {{"creadorUid", "leo"}}), false},
        {"el servidor", "*", kCarp, &carpeta, conCambios(carpeta, {{"creadorUid", "leo"}}), true},
    };
    // Ownership of folders is judged against the earlier document: Ana may rename hers, but not
    // hand it over by writing Leo's uid in `creadorUid`. The server may make that same change, as
    // the last row shows.
    for (const auto &c : campos)
        EXPECT_EQ(Reglas::permiteCampos(identidad(c.uid), ruta(c.ruta), c.antes, &c.despues, leer), c.permitido) << c.caso;
}
