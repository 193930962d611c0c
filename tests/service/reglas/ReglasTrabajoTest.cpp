// The rules of the work area's documents, checked on the table itself: deleting tasks, goals
// and spaces, changing a task's responsible people, the activity log and the records' bounds;
// then through a running service on either store: what the service stamps into tasks and
// activity entries, the responsible people of goals, habits and spaces, and how fast one member
// gives tasks to others, posts and comments (tests/work tries the app's own writes).
#include "Ayudas.h"

#include "service/reglas/LimitesEscritura.h"
#include "service/reglas/Reglas.h"
#include "service/reglas/ReglasTrabajo.h"

#include "platform/db/FieldValue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace service;

namespace {

// Ana, Bea and Cris are members of e1 (Cris may not assign tasks), Jefa its administrator; Beto
// is a member of e2 only.
const std::map<std::string, db::Value> kDocs = {
    {"empresas/e1/usuarios/ana", db::Value::map({{"nombre", "Ana"}})},
    {"empresas/e1/usuarios/bea", db::Value::map({{"nombre", "Bea"}})},
    {"empresas/e1/usuarios/jefa", db::Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})},
    {"empresas/e1/usuarios/cris", db::Value::map({{"nombre", "Cris"}})},
    {"empresas/e1/config/permisos",
     db::Value::map({{"personas", db::Value::map({{"cris", db::Value::map({{"asignarTareas", false}})}})}})},
    {"empresas/e2/usuarios/beto", db::Value::map({{"nombre", "Beto"}})},
    {"empresas/e1/tareas/t1", db::Value::map({{"creadorUid", "ana"}, {"responsables", db::Value::array({"bea"})}})},
    {"empresas/e1/tareas/legado", db::Value::map({{"creadorUid", "ana"}, {"asignadoUid", "bea"}})},
    {"empresas/e1/tareas/t1/actividad/a1", db::Value::map({{"uid", "ana"}, {"participantes", db::Value::array({"ana"})}})},
    {"empresas/e1/metas/m1", db::Value::map({{"creadorUid", "ana"}, {"responsableUid", "bea"}})},
    {"empresas/e1/metas/m2", db::Value::map({{"creadorUid", "ana"}, {"espacioId", "s3"}})},
    {"empresas/e1/espacios/s1", db::Value::map({{"creadorUid", "ana"}})},
    {"empresas/e1/espacios/s2", db::Value::map({{"creadorUid", "ana"}, {"admins", db::Value::array({"ana"})},
                                                {"miembros", db::Value::array({"ana"})}})},
    {"empresas/e1/espacios/s3", db::Value::map({{"creadorUid", "ana"}, {"admins", db::Value::array({"bea"})}})},
    {"empresas/e1/habitos/h1", db::Value::map({{"creadorUid", "ana"}, {"cantidad", std::int64_t(3)}})},
    {"empresas/e1/tiposTarea/obra", db::Value::map({{"nombre", "Obra"}})},
    {"empresas/e1/chats/g2", db::Value::map({{"titulo", "Grupo"}, {"espacioId", "s2"}})},
    {"empresas/e1/chats/huerfano", db::Value::map({{"titulo", "Grupo"}, {"espacioId", "borrado"}})},
    {"empresas/e1/chats/suelto", db::Value::map({{"titulo", "Suelto"}})},
};

// Stands in for the store: the rules call it for whatever other document they need, such as a
// member's record, a parent task or a space. A path that is not in kDocs gives nullptr, which is
// how the tables below express "does not exist". The pointer aims into a constant map that lives
// for the whole program, so it stays valid after the call.
const db::Value *leer(const db::Path &p)
{
    auto it = kDocs.find(p.toString());
    return it == kDocs.end() ? nullptr : &it->second;
}

// The parse result is dereferenced without a check, so this is for the well-formed literal paths
// of the tables only.
db::Path ruta(const char *s)
{
    return *db::Path::parse(s);
}

} // namespace

// Asks the rules only whether a person may do an operation on a path, before any field is looked
// at. What is stored comes from leer alone, so the answers depend on kDocs: changing a creator, a
// responsible person or an administrator there changes what these rows should expect.
TEST(ReglasTrabajo, BorrarYLeer)
{
    // Rows pair one person who passes with one who does not. For example, chat g2 names space s2,
    // whose admins are only ana, so bea is refused; chat huerfano names "borrado", which kDocs
    // lacks, so bea passes. "otro" has no user record at all and beto has his under e2, and both
    // are refused in e1.
    const struct {
        const char *uid;
        // The path need not exist in kDocs: usuarios/ana/habitos/h1 does not, and still ana may
        // modify it and bea may not read it, so there the path itself decides whose document it
        // is.
        const char *ruta;
        Operacion op;
        bool permitido;
    } casos[] = {
        {"bea", "empresas/e1/tareas/t1", Operacion::Borrar, true},       // responsable
        {"bea", "empresas/e1/tareas/legado", Operacion::Borrar, true},   // assignee of an older task
        {"ana", "empresas/e1/tareas/t1", Operacion::Borrar, true},       // creator
        {"jefa", "empresas/e1/tareas/t1", Operacion::Borrar, true},      // administrator
        {"otro", "empresas/e1/tareas/t1", Operacion::Borrar, false},
        {"beto", "empresas/e1/tareas/t1", Operacion::Borrar, false},
        {"jefa", "empresas/e1/tareas/t1/actividad/a1", Operacion::Borrar, false},
        {"ana", "empresas/e1/tareas/t1/actividad/a1", Operacion::Leer, true},
        {"bea", "empresas/e1/tareas/t1/actividad/a1", Operacion::Leer, false},   // not among its participants
        {"bea", "empresas/e1/metas/m1", Operacion::Borrar, true},
        {"jefa", "empresas/e1/metas/m1", Operacion::Borrar, true},
        {"bea", "empresas/e1/espacios/s1", Operacion::Borrar, false},
        {"ana", "empresas/e1/espacios/s1", Operacion::Borrar, true},
        {"bea", "empresas/e1/espacios/s3", Operacion::Borrar, true},   // one of its administrators
        {"*", "empresas/e1/tareas/t1/actividad/a1", Operacion::Borrar, true},
        {"ana", "usuarios/ana/habitos/h1", Operacion::Modificar, true},
        // A space's group chat: its administrators (or the company's); once the space is gone, anyone.
        {"ana", "empresas/e1/chats/g2", Operacion::Borrar, true},
        {"jefa", "empresas/e1/chats/g2", Operacion::Borrar, true},
        {"bea", "empresas/e1/chats/g2", Operacion::Borrar, false},
        {"bea", "empresas/e1/chats/huerfano", Operacion::Borrar, true},
        {"bea", "empresas/e1/chats/suelto", Operacion::Borrar, true},
        {"bea", "usuarios/ana/habitos/h1", Operacion::Leer, false},
    };
    for (const auto &c : casos) {
        // "*" is this table's own mark for the service's identity, which may delete the activity
        // entry that even jefa, an administrator, may not. Any other text is taken as a user's
        // uid.
        const Identidad quien = std::string(c.uid) == "*" ? Identidad::delServidor() : Identidad::usuario(c.uid);
        // The reader is passed as a plain function, so each row sees the same untouched state and
        // the order of the rows does not matter.
        EXPECT_EQ(Reglas::permiteDocumento(quien, ruta(c.ruta), c.op, leer), c.permitido) << c.uid << " " << c.ruta;
    }
    // One task's log is a member's to list; outside it, each entry is filtered by its participants.
    EXPECT_TRUE(Reglas::permiteColeccion(Identidad::usuario("bea"), ruta("empresas/e1/tareas/t1/actividad"), leer));
}

namespace {
// Builds a list with two independent sizes, so that the bound on the number of subtasks and the
// bound on one subtask's text can be tried apart: (501, 10) is too many short ones, (1, 4097) is a
// single one that is too long.
db::Value subtareas(int n, std::size_t largo)
{
    db::Array a;
    // Each subtask gets a distinct id, its index as text, so the entries are never duplicates of
    // one another.
    for (int i = 0; i < n; ++i)
        a.push_back(db::Value::map({{"id", std::to_string(i)}, {"texto", std::string(largo, 's')}, {"hecha", false}}));
    return db::Value(std::move(a));
}
} // namespace

// Exercises the second half of the decision, permiteCampos, which compares the document before and
// after a write. It is called alone here, so a row that expects true says only that the fields are
// acceptable, not that the person may write to that path.
TEST(ReglasTrabajo, CamposDeTareasYEntradas)
{
    // The starting point of most rows: ana is the creator and bea the only one in responsables. It
    // has no asignadoUid, corresponsables or asignador fields, so a row that sets one of those is
    // adding it, and adding is judged like changing: bea is refused although she already is
    // responsible.
    const db::Value &t1 = kDocs.at("empresas/e1/tareas/t1");
    // Returns t1 with exactly one field replaced or added, so that a refusal can only come from
    // that field. con("estado", "En progreso") keeps creadorUid and responsables as they were and
    // adds estado.
    const auto con = [&](const char *k, db::Value v) {
        std::map<std::string, db::Value> m;
        // The fields are copied into a new map because t1 refers to a constant document that the
        // other rows use as their "before".
        for (const auto &[c, x] : t1.mapValue())
            m[c] = x;
        m[k] = std::move(v);
        return db::Value(m);
    };
    // Has the same content as the stored entry a1. The last row writes it over a1 and expects a
    // refusal, so an existing entry is closed even to its own author and even when nothing in it
    // would change.
    const db::Value entradaAna = db::Value::map({{"uid", "ana"}, {"participantes", db::Value::array({"ana"})}});
    const struct {
        const char *nombre;
        const char *uid;
        const char *ruta;
        // Null means the document is being created. That changes the question for the same
        // content: t1 as it stands is refused as a new task from bea, because its creadorUid says
        // ana.
        const db::Value *antes;
        // The whole document as it would be after the write, not just the changed fields. The
        // bounds are tried on both sides where the limit matters: a title of 1,024 characters
        // passes and one of 1,025 does not, 500 subtasks pass and 501 do not.
        db::Value despues;
        bool permitido;
    } casos[] = {
        {"la responsable cambia responsables", "bea", "empresas/e1/tareas/t1", &t1, con("responsables", db::Value::array({"ana"})), false},
        {"la responsable se pone como asignada", "bea", "empresas/e1/tareas/t1", &t1, con("asignadoUid", "bea"), false},
        {"la responsable cambia el estado", "bea", "empresas/e1/tareas/t1", &t1, con("estado", "En progreso"), true},
        {"la creadora cambia responsables", "ana", "empresas/e1/tareas/t1", &t1, con("responsables", db::Value::array({"ana"})), true},
        {"la administradora cambia responsables", "jefa", "empresas/e1/tareas/t1", &t1, con("responsableUid", "jefa"), true},
        {"una tarea nueva con responsables", "bea", "empresas/e1/tareas/t9", nullptr, con("creadorUid", "bea"), true},
        {"una tarea nueva a nombre de otra", "bea", "empresas/e1/tareas/t9", nullptr, t1, false},
        {"la responsable se hace creadora", "bea", "empresas/e1/tareas/t1", &t1, con("creadorUid", "bea"), false},
        {"la creadora cambia de creadora", "ana", "empresas/e1/tareas/t1", &t1, con("creadorUid", "jefa"), false},
        {"la responsable cambia corresponsables", "bea", "empresas/e1/tareas/t1", &t1,
         con("corresponsables", db::Value::array({"ana"})), false},
        {"la responsable se pone de asignadora", "bea", "empresas/e1/tareas/t1", &t1, con("asignadorUid", "bea"), false},
        {"la responsable cambia el nombre de quien asignó", "bea", "empresas/e1/tareas/t1", &t1,
         con("asignadorNombre", "Julia"), false},
        {"la creadora pone corresponsables", "ana", "empresas/e1/tareas/t1", &t1,
         con("corresponsables", db::Value::array({"jefa"})), true},
        {"sin derecho a asignar, una tarea para otra", "cris", "empresas/e1/tareas/t9", nullptr,
         db::Value::map({{"creadorUid", "cris"}, {"responsables", db::Value::array({"bea"})}}), false},
        {"sin derecho a asignar, con una corresponsable", "cris", "empresas/e1/tareas/t9", nullptr,
         db::Value::map({{"creadorUid", "cris"}, {"corresponsables", db::Value::array({"bea"})}}), false},
        {"sin derecho a asignar, una tarea para sí", "cris", "empresas/e1/tareas/t9", nullptr,
         db::Value::map({{"creadorUid", "cris"}, {"responsables", db::Value::array({"cris"})}, {"responsableUid", "cris"}}),
         true},
        {"un título de 1.024 caracteres", "bea", "empresas/e1/tareas/t9", nullptr,
         db::Value::map({{"creadorUid", "bea"}, {"titulo", std::string(1024, 'x')}}), true},
        {"un título de 1.025", "bea", "empresas/e1/tareas/t9", nullptr,
         db::Value::map({{"creadorUid", "bea"}, {"titulo", std::string(1025, 'x')}}), false},
        {"una descripción de 900.000", "bea", "empresas/e1/tareas/t1", &t1, con("descripcion", std::string(900000, 'x')), false},
        {"500 subtareas", "bea", "empresas/e1/tareas/t1", &t1, con("subtareas", subtareas(500, 10)), true},
        {"501 subtareas", "bea", "empresas/e1/tareas/t1", &t1, con("subtareas", subtareas(501, 10)), false},
        {"una subtarea de 4.097 caracteres", "bea", "empresas/e1/tareas/t1", &t1, con("subtareas", subtareas(1, 4097)), false},
        {"una entrada con una nota de 900.000", "ana", "empresas/e1/tareas/t1/actividad/n", nullptr,
         db::Value::map({{"uid", "ana"}, {"nota", std::string(900000, 'x')}}), false},
        {"entrada propia", "ana", "empresas/e1/tareas/t1/actividad/n", nullptr, entradaAna, true},
        {"entrada a nombre de otra", "bea", "empresas/e1/tareas/t1/actividad/n", nullptr, entradaAna, false},
        {"entrada cambiada", "ana", "empresas/e1/tareas/t1/actividad/a1", &kDocs.at("empresas/e1/tareas/t1/actividad/a1"), entradaAna, false},
    };
    // leer is needed here too: that jefa is an administrator and that cris may not assign tasks
    // are found in the users and config/permisos documents, not in the task being written.
    for (const auto &c : casos)
        EXPECT_EQ(Reglas::permiteCampos(Identidad::usuario(c.uid), ruta(c.ruta), c.antes, &c.despues, leer), c.permitido)
            << c.nombre;
}

// Here a row is allowed only when both checks agree, the one on the document and the one on its
// fields, which is what a write by a member has to pass. The previous test looks at the fields
// alone.
TEST(ReglasTrabajo, EspaciosMetasHabitosYTipos)
{
    // The two spaces differ in who runs them: s2 has ana as administrator and only member, while
    // s3 has bea as administrator though ana created it. The same change by bea, such as a new
    // nombre, is therefore refused on s2 and allowed on s3.
    const db::Value &s2 = kDocs.at("empresas/e1/espacios/s2");
    const db::Value &s3 = kDocs.at("empresas/e1/espacios/s3");
    // h1 carries cantidad 3, which is the ceiling for the marks below it: n = 3 is accepted, n = 4
    // and n = -1 are not. The h9 row uses a habit that kDocs does not have, and there a mark of 2
    // is refused.
    const db::Value &h1 = kDocs.at("empresas/e1/habitos/h1");
    // m1 already has bea as responsible, which lets her move its counter to 12 but not to -1 or to
    // the text "9". Cris has no part in it and cannot put herself in that place.
    const db::Value &m1 = kDocs.at("empresas/e1/metas/m1");
    // Like the helper of the previous test but with the base given by the caller, since the rows
    // start from several documents. The base is copied, never altered.
    const auto con = [](const db::Value &base, const char *k, db::Value v) {
        std::map<std::string, db::Value> m;
        for (const auto &[c, x] : base.mapValue())
            m[c] = x;
        m[k] = std::move(v);
        return db::Value(m);
    };
    const db::Value nada = db::Value::emptyMap();
    // Builds a mark with the day fixed to the one used in the document names. A mark's uid has to
    // agree with both the caller and the name: bea writing uid "bea" under ana_2026-03-02 is
    // refused, and so is uid "ana" under bea_2026-03-02.
    const auto check = [](const char *uid, std::int64_t n) {
        return db::Value::map({{"uid", uid}, {"n", n}, {"fecha", "2026-03-02"}});
    };
    // For lists, what counts is the difference between before and after. On s2 bea may turn
    // miembros from [ana] into [ana, bea], which adds only herself, but not into an empty list,
    // which takes ana out. The same step on admins is refused, since it would raise her own
    // rights.
    const struct {
        const char *nombre;
        const char *uid;
        const char *ruta;
        // Also chooses the operation that is asked about: null makes the row a creation, anything
        // else a modification. In meta m2's row the stored fields do not name bea; her right comes
        // from s3, the space that m2 points to.
        const db::Value *antes;
        db::Value despues;
        bool permitido;
    } casos[] = {
        {"espacio propio", "bea", "empresas/e1/espacios/n", nullptr,
         db::Value::map({{"creadorUid", "bea"}, {"admins", db::Value::array({"bea"})}}), true},
        {"espacio a nombre de otra", "bea", "empresas/e1/espacios/n", nullptr, db::Value::map({{"creadorUid", "ana"}}), false},
        {"espacio con otra de administradora", "bea", "empresas/e1/espacios/n", nullptr,
         db::Value::map({{"creadorUid", "bea"}, {"admins", db::Value::array({"bea", "ana"})}}), false},
        {"un miembro se hace administrador", "bea", "empresas/e1/espacios/s2", &s2, con(s2, "admins", db::Value::array({"ana", "bea"})), false},
        {"un miembro se une", "bea", "empresas/e1/espacios/s2", &s2, con(s2, "miembros", db::Value::array({"ana", "bea"})), true},
        {"un miembro saca a otra", "bea", "empresas/e1/espacios/s2", &s2, con(s2, "miembros", db::Value::array({})), false},
        {"un miembro pone un hito", "bea", "empresas/e1/espacios/s2", &s2, con(s2, "hitos", db::Value::array({})), false},
        {"un miembro lo renombra", "bea", "empresas/e1/espacios/s2", &s2, con(s2, "nombre", "Otra"), false},
        {"un miembro cambia los riesgos", "bea", "empresas/e1/espacios/s2", &s2, con(s2, "riesgos", db::Value::array({})), false},
        {"una administradora del espacio cambia los riesgos", "bea", "empresas/e1/espacios/s3", &s3,
         con(s3, "riesgos", db::Value::array({db::Value::map({{"titulo", "Retraso"}})})), true},
        {"un miembro se hace responsable del espacio", "bea", "empresas/e1/espacios/s2", &s2, con(s2, "responsableUid", "bea"),
         false},
        {"la creadora pone responsable al espacio", "ana", "empresas/e1/espacios/s2", &s2, con(s2, "responsableUid", "bea"),
         true},
        {"la administradora del espacio de una meta le pone responsable", "bea", "empresas/e1/metas/m2", &kDocs.at("empresas/e1/metas/m2"),
         con(kDocs.at("empresas/e1/metas/m2"), "responsableUid", "cris"), true},
        {"otro miembro se hace responsable de una meta", "cris", "empresas/e1/metas/m1", &m1, con(m1, "responsableUid", "cris"),
         false},
        {"una meta con un nombre de 900.000", "bea", "empresas/e1/metas/n", nullptr,
         db::Value::map({{"creadorUid", "bea"}, {"nombre", std::string(900000, 'x')}}), false},
        {"un hábito se cambia de responsable", "bea", "empresas/e1/habitos/h1", &h1, con(h1, "responsableUid", "bea"), false},
        {"la creadora cambia el responsable del hábito", "ana", "empresas/e1/habitos/h1", &h1, con(h1, "responsableUid", "bea"),
         true},
        {"la creadora lo renombra", "ana", "empresas/e1/espacios/s2", &s2, con(s2, "nombre", "Otra"), true},
        {"la creadora pone un hito", "ana", "empresas/e1/espacios/s2", &s2, con(s2, "hitos", db::Value::array({})), true},
        {"la administradora de la empresa lo renombra", "jefa", "empresas/e1/espacios/s2", &s2, con(s2, "nombre", "Otra"), true},
        {"una administradora del espacio lo renombra", "bea", "empresas/e1/espacios/s3", &s3, con(s3, "nombre", "Otra"), true},
        {"una administradora del espacio pone un hito", "bea", "empresas/e1/espacios/s3", &s3, con(s3, "hitos", db::Value::array({})), true},
        {"la creadora nombra administradora", "ana", "empresas/e1/espacios/s2", &s2, con(s2, "admins", db::Value::array({"ana", "bea"})), true},
        {"la administradora de la empresa saca a alguien", "jefa", "empresas/e1/espacios/s2", &s2, con(s2, "miembros", db::Value::array({})), true},
        {"el creador no cambia", "ana", "empresas/e1/espacios/s2", &s2, con(s2, "creadorUid", "bea"), false},
        {"meta propia", "bea", "empresas/e1/metas/n", nullptr, db::Value::map({{"creadorUid", "bea"}, {"valorActual", std::int64_t(0)}}), true},
        {"meta a nombre de otra", "bea", "empresas/e1/metas/n", nullptr, db::Value::map({{"creadorUid", "ana"}}), false},
        {"contador negativo", "bea", "empresas/e1/metas/m1", &m1, con(m1, "valorActual", std::int64_t(-1)), false},
        {"contador en texto", "bea", "empresas/e1/metas/m1", &m1, con(m1, "valorActual", "9"), false},
        {"contador que sube", "bea", "empresas/e1/metas/m1", &m1, con(m1, "valorActual", std::int64_t(12)), true},
        {"hábito de equipo propio", "bea", "empresas/e1/habitos/n", nullptr, db::Value::map({{"creadorUid", "bea"}}), true},
        {"hábito a nombre de otra", "bea", "empresas/e1/habitos/n", nullptr, db::Value::map({{"creadorUid", "ana"}}), false},
        {"hábito cuyo creador cambia", "bea", "empresas/e1/habitos/h1", &h1, con(h1, "creadorUid", "bea"), false},
        {"marca propia", "bea", "empresas/e1/habitos/h1/checks/bea_2026-03-02", nullptr, check("bea", 3), true},
        {"marca por encima de la meta", "bea", "empresas/e1/habitos/h1/checks/bea_2026-03-02", nullptr, check("bea", 4), false},
        {"marca negativa", "bea", "empresas/e1/habitos/h1/checks/bea_2026-03-02", nullptr, check("bea", -1), false},
        {"marca en el documento de otra", "bea", "empresas/e1/habitos/h1/checks/ana_2026-03-02", nullptr, check("bea", 1), false},
        {"marca a nombre de otra", "bea", "empresas/e1/habitos/h1/checks/bea_2026-03-02", nullptr, check("ana", 1), false},
        {"marca de un hábito sin meta", "bea", "empresas/e1/habitos/h9/checks/bea_2026-03-02", nullptr, check("bea", 2), false},
        {"tipo de tarea de una administradora", "jefa", "empresas/e1/tiposTarea/obra", &kDocs.at("empresas/e1/tiposTarea/obra"), nada, true},
    };
    for (const auto &c : casos) {
        const Identidad quien = Identidad::usuario(c.uid);
        // Asking for the wrong operation would test another rule, so it follows from the row's
        // antes instead of being a column that could disagree with it.
        const bool escribe =
            Reglas::permiteDocumento(quien, ruta(c.ruta), c.antes ? Operacion::Modificar : Operacion::Crear, leer);
        // The second check runs only if the first one passes. A row that expects false is
        // therefore satisfied by either refusal and does not tell which of the two made it.
        EXPECT_EQ(escribe && Reglas::permiteCampos(quien, ruta(c.ruta), c.antes, &c.despues, leer), c.permitido) << c.nombre;
    }
    // Task types: members read them, only administrators write them.
    EXPECT_TRUE(Reglas::permiteDocumento(Identidad::usuario("bea"), ruta("empresas/e1/tiposTarea/obra"), Operacion::Leer, leer));
    // The administrator's row above writes the same type with the same operation, so the only
    // thing that differs here is who asks.
    EXPECT_FALSE(Reglas::permiteDocumento(Identidad::usuario("bea"), ruta("empresas/e1/tiposTarea/obra"), Operacion::Modificar, leer));
    // "nuevo" is absent from kDocs, so this covers creation as well as the change of an existing
    // type.
    EXPECT_FALSE(Reglas::permiteDocumento(Identidad::usuario("bea"), ruta("empresas/e1/tiposTarea/nuevo"), Operacion::Crear, leer));
    EXPECT_TRUE(Reglas::permiteColeccion(Identidad::usuario("bea"), ruta("empresas/e1/tiposTarea"), leer));
    // Only the member deletes his own marks.
    EXPECT_TRUE(Reglas::permiteDocumento(Identidad::usuario("bea"), ruta("empresas/e1/habitos/h1/checks/bea_x"), Operacion::Borrar,
                                         [](const db::Path &p) -> const db::Value * {
                                             // Static because the reader hands out a pointer that
                                             // the rules use after this function has returned; a
                                             // local value would be gone by then.
                                             static const db::Value v = db::Value::map({{"uid", "bea"}});
                                             // kDocs has no marks, so one belonging to bea is
                                             // supplied for every path with "checks" in it. The
                                             // rest must still go to leer, or the rules would not
                                             // find bea's own membership of e1.
                                             return p.toString().find("checks") != std::string::npos ? &v : leer(p);
                                         }));
}

namespace {
// An empty document for the batches below, where the question is which documents travel together
// and not what a space contains.
db::Value nada()
{
    return db::Value::emptyMap();
}
} // namespace

// A rule that cannot be judged one document at a time: espaciosConSuChat gets the whole batch and
// the state before it. A new space needs its chat in the same batch, and a chat named after a
// space needs that space, either in the batch or already stored.
TEST(ReglasTrabajo, UnEspacioYSuChatVanJuntos)
{
    // The path goes in twice, as the key of the update and inside the document, and both have to
    // be the same.
    const auto upd = [](const char *r, db::Value campos) {
        return db::DocumentUpdate{ruta(r), db::Document(ruta(r), std::move(campos))};
    };
    // s9 is not in kDocs, so for the rule it exists only if the same batch creates it. That is why
    // this chat is accepted beside the space and refused when it comes alone.
    const db::Value chatS9 = db::Value::map({{"espacioId", "s9"}});
    const struct {
        const char *nombre;
        const char *uid;
        // The link is checked by name and by field: a chat called espacio-s9 whose espacioId says
        // s1 does not count as s9's. A chat without the "espacio-" name, like c1, is outside the
        // rule and passes alone.
        std::vector<db::DocumentUpdate> lote;
        bool permitido;
    } casos[] = {
        {"espacio con su chat", "bea", {upd("empresas/e1/espacios/s9", nada()), upd("empresas/e1/chats/espacio-s9", chatS9)}, true},
        {"espacio sin chat", "bea", {upd("empresas/e1/espacios/s9", nada())}, false},
        {"chat sin espacio", "bea", {upd("empresas/e1/chats/espacio-s9", chatS9)}, false},
        {"chat que nombra otro espacio", "bea",
         {upd("empresas/e1/espacios/s9", nada()), upd("empresas/e1/chats/espacio-s9", db::Value::map({{"espacioId", "s1"}}))}, false},
        {"chat de un espacio existente por su creadora", "ana",
         {upd("empresas/e1/chats/espacio-s1", db::Value::map({{"espacioId", "s1"}}))}, true},
        {"chat de un espacio existente por otra", "bea",
         {upd("empresas/e1/chats/espacio-s1", db::Value::map({{"espacioId", "s1"}}))}, false},
        {"un chat cualquiera", "bea", {upd("empresas/e1/chats/c1", nada())}, true},
    };
    // For the stored space s1 the chat may come alone, but then the person matters: ana, who
    // created the space, passes with the very batch that bea is refused.
    for (const auto &c : casos)
        EXPECT_EQ(trabajo::espaciosConSuChat(Identidad::usuario(c.uid), c.lote, leer), c.permitido) << c.nombre;
    // The service itself is exempt: this is the same lone space that was refused to bea in the
    // table.
    EXPECT_TRUE(trabajo::espaciosConSuChat(Identidad::delServidor(), {upd("empresas/e1/espacios/s9", nada())}, leer));
}

namespace {

using pruebas::fijar;
using pruebas::kAna;
using pruebas::kBea;
using pruebas::kCris;
using pruebas::kFrenado;
using pruebas::kJefa;
using pruebas::kNo;
using pruebas::kServidor;
using pruebas::lote;
using pruebas::P;

// Company e1 on a real service: Jefa administers it; Ana, Bea and Cris are members (Cris may not
// assign tasks). Ana made goal m1, team habit h1 and space s1 (with its chat), Bea administers
// space s2 (Ana made it).
class TrabajoEnServicio : public pruebas::ConDeposito {
protected:
    // Every test of this fixture starts from its own service holding the same few documents, so
    // what one test writes is not there for the next.
    void SetUp() override
    {
        ConDeposito::SetUp();
        // A skip declared in the base's SetUp ends only that function, so it has to be looked at
        // here. Without the return, a service would be started for a store that was just skipped.
        if (IsSkipped())
            return;
        // The test parameter picks the store, so each TEST_P body runs unchanged against each one.
        e = std::make_unique<pruebas::Entorno>(GetParam());
        // Written as the server, because no single member could: the documents belong to different
        // people, and the users and permissions are what the rules will later consult. It is one
        // batch, so the tests start with all of it or not at all.
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1/usuarios/jefa", db::Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana", db::Value::map({{"nombre", "Ana"}})),
                  fijar("empresas/e1/usuarios/bea", db::Value::map({{"nombre", "Bea"}})),
                  fijar("empresas/e1/usuarios/cris", db::Value::map({{"nombre", "Cris"}})),
                  fijar("empresas/e1/config/permisos",
                        db::Value::map({{"personas", db::Value::map({{"cris", db::Value::map({{"asignarTareas", false}})}})}})),
                  fijar("empresas/e1/metas/m1", db::Value::map({{"nombre", "Ventas"}, {"creadorUid", "ana"}})),
                  fijar("empresas/e1/habitos/h1", db::Value::map({{"nombre", "Leer"}, {"creadorUid", "ana"}})),
                  fijar("empresas/e1/espacios/s1", db::Value::map({{"nombre", "Obra"}, {"creadorUid", "ana"},
                                                                   {"miembros", db::Value::array({"ana", "bea"})}})),
                  fijar("empresas/e1/chats/espacio-s1", db::Value::map({{"espacioId", "s1"}, {"titulo", "Obra"}})),
                  fijar("empresas/e1/espacios/s2", db::Value::map({{"nombre", "Plan"}, {"creadorUid", "ana"},
                                                                   {"admins", db::Value::array({"bea"})}})),
                  fijar("empresas/e1/chats/espacio-s2", db::Value::map({{"espacioId", "s2"}, {"titulo", "Plan"}})),
                  fijar("empresas/e1/muro/p1", db::Value::map({{"texto", "Hola"}, {"autorUid", "jefa"}}))}));
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // with half a company. The error is read only when the assertion fails, since the streamed
        // part is not evaluated otherwise.
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    // Reads as the server, so that a rule about who may read never hides what was really stored.
    // Gives null if the read fails, the document is missing or the field is not in it.
    const db::Value *campo(const std::string &ruta, const char *nombre)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        if (!d.ok() || !*d)
            return nullptr;
        // The document read is a local of this function, so its fields are kept in the fixture for
        // the returned pointer to have something to point to. The next call, also one made through
        // txt, replaces them: use a result before asking for another.
        m_guardado = (*d)->fields();
        return m_guardado.get(db::FieldPath::parse(nombre).value());
    }
    // "(nada)" comes back for a missing document, a missing field and a value that is not text
    // alike. It lets a comparison fail with a readable message instead of dereferencing null.
    std::string txt(const std::string &ruta, const char *nombre)
    {
        const db::Value *v = campo(ruta, nombre);
        return v && v->isString() ? v->stringValue() : std::string("(nada)");
    }
    // True needs both a read that worked and a document in it.
    bool existe(const std::string &ruta)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        return d.ok() && d->has_value();
    }
    // Folds a result into one number that a table can hold: 0 for a commit that went through,
    // otherwise the error's code, to compare with kNo or kFrenado. Being static, it also serves
    // results from a service other than the fixture's.
    static int codigo(const db::Result<service::Confirmacion> &r) { return r.ok() ? 0 : int(r.error().code()); }
    // Sends only the named fields, as a batch of one update, so the service has to combine them
    // with the stored document before it judges them. The pure tests above hand over that combined
    // document ready made.
    db::Result<service::Confirmacion> actualizar(const Identidad &quien, const std::string &ruta, db::FieldInputs campos)
    {
        return (*e)->confirmarAhora(quien, lote({*db::Mutation::update(P(ruta), std::move(campos))}));
    }

    // Null until SetUp has got past the skip check. The first dereference gives the environment
    // and the arrow after it reaches the service, hence (*e)->.
    std::unique_ptr<pruebas::Entorno> e;
    // Backs the pointer that campo returns; nothing else should write to it.
    db::Value m_guardado;
};
DEPOSITOS_DE_PRUEBA(TrabajoEnServicio);

} // namespace

// A new task is its caller's, and so is its assignment, whatever the client wrote; names come
// from the directory. Its creator never changes, its assignment is its creator's (or an
// administrator's), and giving it to somebody else takes the right to assign tasks.
TEST_P(TrabajoEnServicio, LaTareaEsDeQuienLaCreaYLaAsigna)
{
    // All the steps up to Jefa's reassignment act on this one stored task, so each depends on what
    // the earlier ones left in it.
    const std::string t = "empresas/e1/tareas/t1";
    // The client claims that jefa created and assigned the task and that the assigner is called
    // "Julia". The commit is accepted, but what is read back is bea for both uids and "Bea", the
    // nombre in her user record. The assignee is left as sent, so ana is the responsible person in
    // the rows below.
    auto r = (*e)->confirmarAhora(
        kBea, lote({fijar(t, db::Value::map({{"titulo", "Informe"}, {"creadorUid", "jefa"}, {"asignadorUid", "jefa"},
                                             {"asignadorNombre", "Julia"}, {"asignadoUid", "ana"},
                                             {"responsables", db::Value::array({"ana"})}}))}));
    // Fatal, because without the stored task every later expectation would fail for a reason that
    // has nothing to do with the rules.
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(txt(t, "creadorUid"), "bea");
    EXPECT_EQ(txt(t, "asignadorUid"), "bea");
    EXPECT_EQ(txt(t, "asignadorNombre"), "Bea");

    // The rows run in order on the same task. Code 0 means only that the commit was accepted: the
    // row that rewrites asignadorNombre gets 0 and yet changes nothing, which is why the stored
    // values are read again after the loop.
    const struct {
        const char *caso;
        Identidad quien;
        db::FieldInputs campos;
        int codigo;
    } casos[] = {
        {"la responsable se hace creadora", kAna, {{db::FieldPath{"creadorUid"}, db::Value("ana")}}, kNo},
        {"la responsable reescribe el nombre de quien asignó (queda el guardado)", kAna,
         {{db::FieldPath{"asignadorNombre"}, db::Value("Jefa")}}, 0},
        {"la responsable se pone de asignadora", kAna, {{db::FieldPath{"asignadorUid"}, db::Value("ana")}}, kNo},
        {"la responsable suma una corresponsable", kAna,
         {{db::FieldPath{"corresponsables"}, db::FieldValue::arrayUnion({db::Value("cris")})}}, kNo},
        {"la responsable cambia el estado", kAna, {{db::FieldPath{"estado"}, db::Value("En progreso")}}, 0},
        {"la creadora cambia de creadora", kBea, {{db::FieldPath{"creadorUid"}, db::Value("jefa")}}, kNo},
        {"la creadora suma una corresponsable", kBea,
         {{db::FieldPath{"corresponsables"}, db::FieldValue::arrayUnion({db::Value("cris")})}}, 0},
    };
    // The campos are copied into each call, as the table is constant and the update takes its
    // fields by value.
    for (const auto &c : casos)
        EXPECT_EQ(codigo(actualizar(c.quien, t, c.campos)), c.codigo) << c.caso;
    // Checks the outcome of the whole table at once: the refused rows left creator and assigner
    // alone, and ana's "Jefa" did not replace the stored "Bea".
    EXPECT_EQ(txt(t, "creadorUid"), "bea");
    EXPECT_EQ(txt(t, "asignadorUid"), "bea");
    EXPECT_EQ(txt(t, "asignadorNombre"), "Bea");
    // Shows that an accepted row was really written, so the unchanged names above are not the
    // result of updates being dropped altogether.
    EXPECT_EQ(txt(t, "estado"), "En progreso");
    // Jefa, an administrator, reassigns it: she is the one who assigned it now.
    r = actualizar(kJefa, t, {{db::FieldPath{"asignadoUid"}, db::Value("cris")}, {db::FieldPath{"asignadorNombre"}, db::Value("Bea")}});
    ASSERT_TRUE(r.ok()) << r.error().message();
    // The update did not mention asignadorUid at all, and it did send "Bea" as the name. Changing
    // the assignee is what makes the service stamp both again, from the person who commits.
    EXPECT_EQ(txt(t, "asignadorUid"), "jefa");
    EXPECT_EQ(txt(t, "asignadorNombre"), "Jefa");

    // Cris may not assign tasks: one for Ana is refused and nothing is written; one for herself passes.
    r = (*e)->confirmarAhora(kCris, lote({fijar("empresas/e1/tareas/t2", db::Value::map({{"titulo", "x"}, {"creadorUid", "cris"},
                                                                                          {"responsables", db::Value::array({"ana"})}}))}));
    // Cris has asignarTareas set to false in config/permisos. The document gives her own uid as
    // creator, so the refusal comes from ana being in responsables.
    EXPECT_EQ(codigo(r), kNo);
    EXPECT_FALSE(existe("empresas/e1/tareas/t2"));
    // No creadorUid is sent this time; the service fills it in with the caller, as the check below
    // shows.
    r = (*e)->confirmarAhora(kCris, lote({fijar("empresas/e1/tareas/t3", db::Value::map({{"titulo", "x"},
                                                                                          {"responsables", db::Value::array({"cris"})}}))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(txt("empresas/e1/tareas/t3", "creadorUid"), "cris");
    // Bounded: a 900,000-character description is refused.
    EXPECT_EQ(codigo(actualizar(kCris, "empresas/e1/tareas/t3", {{db::FieldPath{"descripcion"}, db::Value(std::string(900000, 'x'))}})),
              kNo);
}

// Every activity log (tasks, events, requests, commitments, decisions): an entry's time is the
// commit's and its name the caller's in the company, whatever the client wrote; its note bounded.
TEST_P(TrabajoEnServicio, LasEntradasLlevanLaHoraYElNombreDelServicio)
{
    // So far from the present that it cannot be mistaken for the commit's own time if it were
    // stored.
    const db::Value futuro(db::Timestamp::fromMillis(253370764800000));   // the year 9999
    // The same two writes are repeated under every kind of record, since each path could be
    // handled apart. The parent d1 is not created first: an entry is accepted without it.
    for (const char *registro : {"tareas", "eventos", "solicitudes", "acuerdos", "decisiones"}) {
        const std::string ruta = std::string("empresas/e1/") + registro + "/d1/actividad/a1";
        auto r = (*e)->confirmarAhora(
            kBea, lote({fijar(ruta, db::Value::map({{"uid", "bea"}, {"nombre", "Jefa"}, {"ts", futuro}, {"nota", "Aprobó"},
                                                    {"participantes", db::Value::array({"bea"})}}))}));
        ASSERT_TRUE(r.ok()) << registro << ": " << r.error().message();
        // Makes sure the field is there before the next line dereferences it. It ends the whole
        // test, so the kinds of record still to come are not tried after a failure here.
        ASSERT_TRUE(campo(ruta, "ts")) << registro;
        // Compared for equality with the time reported by the commit itself, not with a clock read
        // by the test, so there is no tolerance to choose.
        EXPECT_EQ(campo(ruta, "ts")->timestampValue(), r->hora) << registro;
        EXPECT_EQ(txt(ruta, "nombre"), "Bea") << registro;
        r = (*e)->confirmarAhora(
            kBea, lote({fijar(std::string("empresas/e1/") + registro + "/d1/actividad/a2",
                              db::Value::map({{"uid", "bea"}, {"nota", std::string(900000, 'x')}}))}));
        // The author and path are as valid as in the first entry; only the 900,000-character note
        // sets this one apart.
        EXPECT_EQ(codigo(r), kNo) << registro;
        EXPECT_FALSE(existe(std::string("empresas/e1/") + registro + "/d1/actividad/a2")) << registro;
    }
}

// A member does not make himself responsible for another's goal, habit or space, so as to delete
// it; a deletion is judged on the state before the batch, even in the batch that changes it. A
// space's risks are its administrators'; one of them deletes it with its chat.
TEST_P(TrabajoEnServicio, ResponsablesYBorradosDeMetasHabitosYEspacios)
{
    // Bea is an ordinary member towards all three: ana created them, and s1 lists bea under
    // miembros and has no admins. Being responsible would open the way to deletion, so the loop
    // tries the promotion, the deletion and then the two together.
    for (const char *ruta : {"empresas/e1/metas/m1", "empresas/e1/habitos/h1", "empresas/e1/espacios/s1"}) {
        EXPECT_EQ(codigo(actualizar(kBea, ruta, {{db::FieldPath{"responsableUid"}, db::Value("bea")}})), kNo) << ruta;
        EXPECT_EQ(codigo((*e)->confirmarAhora(kBea, lote({db::Mutation::deleteDocument(P(ruta))}))), kNo) << ruta;
        // Both in one batch: the deletion looks at the document as it was.
        auto r = (*e)->confirmarAhora(
            kBea, lote({*db::Mutation::update(P(ruta), db::FieldInputs{{db::FieldPath{"responsableUid"}, db::Value("bea")}}),
                        db::Mutation::deleteDocument(P(ruta))}));
        // If the deletion were judged on the state left by the update before it, bea would already
        // be responsible and the batch would pass.
        EXPECT_EQ(codigo(r), kNo) << ruta;
        // The batch stands or falls as a whole: the document is still there, and the next check
        // finds no trace of the update that came first in it.
        EXPECT_TRUE(existe(ruta)) << ruta;
        EXPECT_EQ(txt(ruta, "responsableUid"), "(nada)") << ruta;
    }
    // The attempts on s1 did not touch its chat either.
    EXPECT_TRUE(existe("empresas/e1/chats/espacio-s1"));
    // Her own goal's responsible person is the creator's to set.
    EXPECT_EQ(codigo(actualizar(kAna, "empresas/e1/metas/m1", {{db::FieldPath{"responsableUid"}, db::Value("bea")}})), 0);

    // The same risk is offered to both spaces, so the different outcome comes from bea's place in
    // them: member of s1, administrator of s2.
    const db::Value riesgo = db::Value::map({{"titulo", "Retraso"}, {"nivel", "Alto"}});
    // arrayUnion sends an operation and not a finished list, so the rule has to recognise a change
    // to riesgos in this form too.
    EXPECT_EQ(codigo(actualizar(kBea, "empresas/e1/espacios/s1", {{db::FieldPath{"riesgos"}, db::FieldValue::arrayUnion({riesgo})}})),
              kNo);
    EXPECT_EQ(txt("empresas/e1/espacios/s1", "riesgos"), "(nada)");
    EXPECT_EQ(codigo(actualizar(kBea, "empresas/e1/espacios/s2", {{db::FieldPath{"riesgos"}, db::FieldValue::arrayUnion({riesgo})}})),
              0);
    // Bea administers s2: she deletes it, and its chat with it.
    auto r = (*e)->confirmarAhora(kBea, lote({db::Mutation::deleteDocument(P("empresas/e1/espacios/s2")),
                                              db::Mutation::deleteDocument(P("empresas/e1/chats/espacio-s2"))}));
    // Space and chat go in one batch. Bea did not create s2; being in its admins is enough for
    // both deletions.
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_FALSE(existe("empresas/e1/espacios/s2"));
    EXPECT_FALSE(existe("empresas/e1/chats/espacio-s2"));
}

// The work area's records are bounded whoever writes them: each oversized write is refused and
// nothing of it stored; the same record within bounds is stored.
TEST_P(TrabajoEnServicio, LosRegistrosDelTrabajoTienenTope)
{
    // Far above every text bound, so the rows do not depend on the exact limit of each field.
    const std::string enorme(900000, 'x');
    // Each subtask is tiny, so this list tests the bound on the number of entries and not on the
    // length of a text.
    db::Array subtareas;
    for (int i = 0; i < 20000; ++i)
        subtareas.push_back(db::Value::map({{"id", std::to_string(i)}, {"texto", "s"}}));
    // Each row has two versions of one record. The second shows that the refusal was about size
    // and not about the path, the author or a missing field. For tasks the accepted version is
    // large on purpose: 1,024 characters of title, 65,536 of description or the first 500 of the
    // 20,000 subtasks.
    const struct {
        const char *caso;
        // Shared by both versions of a row but by no other row, so that each record starts out
        // absent.
        std::string ruta;
        db::Value grande;
        db::Value justo;
    } casos[] = {
        {"el título de una tarea", "empresas/e1/tareas/g1", db::Value::map({{"titulo", enorme}}),
         db::Value::map({{"titulo", std::string(1024, 't')}})},
        {"la descripción de una tarea", "empresas/e1/tareas/g2", db::Value::map({{"titulo", "x"}, {"descripcion", enorme}}),
         db::Value::map({{"titulo", "x"}, {"descripcion", std::string(65536, 'd')}})},
        {"20.000 subtareas", "empresas/e1/tareas/g3", db::Value::map({{"titulo", "x"}, {"subtareas", db::Value(subtareas)}}),
         db::Value::map({{"titulo", "x"}, {"subtareas", db::Value(db::Array(subtareas.begin(), subtareas.begin() + 500))}})},
        {"el nombre de una meta", "empresas/e1/metas/g4", db::Value::map({{"nombre", enorme}, {"creadorUid", "bea"}}),
         db::Value::map({{"nombre", "Ventas"}, {"creadorUid", "bea"}})},
        {"el título de un evento", "empresas/e1/eventos/g5", db::Value::map({{"titulo", enorme}, {"creadorUid", "bea"}}),
         db::Value::map({{"titulo", "Junta"}, {"creadorUid", "bea"}})},
        {"el ánimo del día", "empresas/e1/pulso/bea_" + pruebas::claveDia(),
         db::Value::map({{"uid", "bea"}, {"fecha", pruebas::claveDia()}, {"valor", std::int64_t(4)}, {"nota", enorme}}),
         db::Value::map({{"uid", "bea"}, {"fecha", pruebas::claveDia()}, {"valor", std::int64_t(4)}, {"nota", "Bien"}})},
    };
    for (const auto &c : casos) {
        // The oversized version must go first: once the accepted one is stored, the existence
        // check after it could no longer tell whether the refusal had left something behind.
        EXPECT_EQ(codigo((*e)->confirmarAhora(kBea, lote({fijar(c.ruta, c.grande)}))), kNo) << c.caso;
        EXPECT_FALSE(existe(c.ruta)) << c.caso;
        // Same person and same path as the refused write, which also shows that a refusal does not
        // block the path for later.
        const auto r = (*e)->confirmarAhora(kBea, lote({fijar(c.ruta, c.justo)}));
        EXPECT_TRUE(r.ok()) << c.caso << ": " << (r.ok() ? "" : r.error().message());
    }
}

// One member giving tasks to others, posting or commenting in a loop is stopped after a burst,
// with the sentence of its kind, and nothing of the refused batch is written; what is not of
// that kind still passes, and another member is not stopped.
TEST_P(TrabajoEnServicio, AsignarPublicarYComentarSinFinSeFrena)
{
    // Each row supplies its own burst, message, path and content, and the loop below stays the
    // same for all. The expected values come from the service's own limits header, so changing a
    // limit there does not mean changing this table.
    const struct {
        const char *tipo;
        int rafaga;
        std::string_view frase;
        // Puts the writer and a counter in the name, so that each write creates a new document and
        // two people never meet on the same one.
        std::function<std::string(const Identidad &, int)> ruta;
        // Depends on the writer, because each kind has to name the right author or assign to
        // somebody else.
        std::function<db::Value(const Identidad &)> datos;
    } tipos[] = {
        {"tareas para otra", limites::kRafagaTareasAjenas, limites::kTareasSeguidas,
         [](const Identidad &q, int i) { return "empresas/e1/tareas/" + q.uid + std::to_string(i); },
         [](const Identidad &q) {
             // The assignee has to differ from the writer, or the task would not count as given to
             // another: bea's tasks go to ana, and ana's go to cris.
             return db::Value::map({{"titulo", "Urgente"}, {"responsables", db::Value::array({q.uid == "ana" ? "cris" : "ana"})}});
         }},
        {"publicaciones", limites::kRafagaPosts, limites::kPostsSeguidos,
         [](const Identidad &q, int i) { return "empresas/e1/muro/" + q.uid + std::to_string(i); },
         [](const Identidad &q) { return db::Value::map({{"texto", "Spam"}, {"autorUid", q.uid}}); }},
        {"comentarios", limites::kRafagaComentarios, limites::kComentariosSeguidos,
         [](const Identidad &q, int i) { return "empresas/e1/muro/p1/comentarios/" + q.uid + std::to_string(i); },
         [](const Identidad &q) { return db::Value::map({{"texto", "Spam"}, {"autorUid", q.uid}}); }},
    };
    // All kinds are written by the same person one after another, so each full burst also shows
    // that using up one kind leaves the next untouched.
    for (const auto &t : tipos) {
        SCOPED_TRACE(t.tipo);
        int hechas = 0;
        std::optional<db::Error> frenado;
        // The fixed ceiling ends the loop even if nothing is ever refused; hechas would then be
        // 1,000 and the checks after it would report that.
        for (int i = 0; i < 1000 && !frenado; ++i) {
            auto r = (*e)->confirmarAhora(kBea, lote({fijar(t.ruta(kBea, i), t.datos(kBea))}));
            if (r.ok())
                ++hechas;
            else
                frenado = r.error();
        }
        // The count is exact in both directions: one refusal too early or one write too many
        // fails.
        EXPECT_EQ(hechas, t.rafaga);
        // The two checks that follow read the error, so there has to be one.
        ASSERT_TRUE(frenado);
        EXPECT_EQ(int(frenado->code()), kFrenado);
        EXPECT_EQ(frenado->message(), t.frase);
        // Names are numbered from 0, so hechas is also the index of the refused write. With a
        // burst of 5, documents 0 to 4 would be stored and number 5 is the one that must not
        // exist.
        EXPECT_FALSE(existe(t.ruta(kBea, hechas)));
        // Ana writes the same kind right after bea was stopped, so the count is kept per person
        // and not per company.
        EXPECT_TRUE((*e)->confirmarAhora(kAna, lote({fijar(t.ruta(kAna, 0), t.datos(kAna))})).ok());
    }
    // A task for herself is nobody else's badge: it still passes.
    auto r = (*e)->confirmarAhora(kBea, lote({fijar("empresas/e1/tareas/propia", db::Value::map({{"titulo", "Mía"},
                                                                                                  {"responsables", db::Value::array({"bea"})}}))}));
    // By this point bea has used up her burst of tasks for others, so passing shows that a task
    // for herself is not counted in it.
    EXPECT_TRUE(r.ok()) << r.error().message();
}

// A service started without the write-rate buckets (a load measurement's, never the app's or the
// standalone one's) lets one member post and comment past every burst; its other rules still hold.
TEST_P(TrabajoEnServicio, SinRitmoDeEscrituraNadaSeFrena)
{
    // A second service next to the fixture's, because the option has to be set as it starts. It
    // does not use what SetUp wrote and gets its own small seed below.
    pruebas::Entorno sinRitmo(GetParam(), false, [](OpcionesServicio &o) { o.ritmoEscritura = false; });
    ASSERT_TRUE(sinRitmo.servicio);
    // Only what the rules need here: bea as a member who may write, and a post by jefa to comment
    // on and to try to overwrite at the end.
    ASSERT_TRUE(sinRitmo->confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/bea", db::Value::map({{"nombre", "Bea"}})),
                                                         fijar("empresas/e1/usuarios/jefa", db::Value::map({{"nombre", "Jefa"}})),
                                                         fijar("empresas/e1/muro/p1", db::Value::map({{"texto", "Hola"}, {"autorUid", "jefa"}}))}))
                    .ok());
    // Taking the larger of the two bursts and doubling it takes both kinds past their limit, as
    // every turn writes one comment and one post. With bursts of 10 and 30, for example, it would
    // be 60 turns.
    const int vueltas = 2 * std::max(limites::kRafagaComentarios, limites::kRafagaPosts);
    for (int i = 0; i < vueltas; ++i) {
        // Gives each turn new names, so every write is a creation and none is refused for touching
        // an earlier document.
        const std::string n = std::to_string(i);
        auto r = sinRitmo->confirmarAhora(
            kBea, lote({fijar("empresas/e1/muro/p1/comentarios/c" + n, db::Value::map({{"texto", "Uno más"}, {"autorUid", "bea"}})),
                        fijar("empresas/e1/muro/b" + n, db::Value::map({{"texto", "Otro"}, {"autorUid", "bea"}}))}));
        // Stops at the first refusal and prints the turn, which tells how far the writes got.
        ASSERT_TRUE(r.ok()) << i << ": " << r.error().message();
    }
    // Not a member's write to another's post: still refused.
    EXPECT_EQ(codigo(sinRitmo->confirmarAhora(kBea, lote({fijar("empresas/e1/muro/p1", db::Value::map({{"texto", "Mío"}, {"autorUid", "bea"}}))}))),
              kNo);
}
