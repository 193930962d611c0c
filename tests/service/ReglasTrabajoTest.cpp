// The rules of the work area's documents, checked on the table itself: deleting tasks, goals
// and spaces, changing a task's responsible people, and the activity log (tests/work tries the
// same through a running service).
#include "service/Reglas.h"
#include "service/ReglasTrabajo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace service;

namespace {

// Ana and Bea are members of e1, Jefa its administrator; Beto is a member of e2 only.
const std::map<std::string, db::Value> kDocs = {
    {"empresas/e1/usuarios/ana", db::Value::map({{"nombre", "Ana"}})},
    {"empresas/e1/usuarios/bea", db::Value::map({{"nombre", "Bea"}})},
    {"empresas/e1/usuarios/jefa", db::Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})},
    {"empresas/e2/usuarios/beto", db::Value::map({{"nombre", "Beto"}})},
    {"empresas/e1/tareas/t1", db::Value::map({{"creadorUid", "ana"}, {"responsables", db::Value::array({"bea"})}})},
    {"empresas/e1/tareas/legado", db::Value::map({{"creadorUid", "ana"}, {"asignadoUid", "bea"}})},
    {"empresas/e1/tareas/t1/actividad/a1", db::Value::map({{"uid", "ana"}, {"participantes", db::Value::array({"ana"})}})},
    {"empresas/e1/metas/m1", db::Value::map({{"creadorUid", "ana"}, {"responsableUid", "bea"}})},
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

// The lookup these tests hand to the rules in place of a store. A path missing from kDocs gives
// null, which is how a row says that a document does not exist: espacios/borrado and habitos/h9
// are missing on purpose. The pointer goes into the static table, so it stays valid while a test
// runs.
const db::Value *leer(const db::Path &p)
{
    auto it = kDocs.find(p.toString());
    return it == kDocs.end() ? nullptr : &it->second;
}

// The argument must be a path that db::Path::parse accepts, because its result is dereferenced
// directly. Call it with well-formed literals, as the tables below do.
db::Path ruta(const char *s)
{
    return *db::Path::parse(s);
}

} // namespace

// Asks only whether an identity may do an operation on a document; no fields are passed. The
// answer has to come from the stored documents: bea may delete t1 because its responsables list
// holds her, and legado because its asignadoUid does. There is no member document for otro, and
// beto's is under e2, so both are refused on e1's task.
TEST(ReglasTrabajo, BorrarYLeer)
{
    // The uid "*" is a marker of this table and not a user; the loop turns it into the server's
    // identity. Among the chat rows, g2 names s2, whose admins hold ana but not bea, huerfano
    // names a space that kDocs lacks, and suelto names no space.
    const struct {
        const char *uid;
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
        // The server row mirrors jefa's on the same activity entry: deleting a1 is refused to the
        // company's administrator and allowed to the server, so the log can only be pruned from
        // the server's side in these cases.
        const Identidad quien = std::string(c.uid) == "*" ? Identidad::delServidor() : Identidad::usuario(c.uid);
        EXPECT_EQ(Reglas::permiteDocumento(quien, ruta(c.ruta), c.op, leer), c.permitido) << c.uid << " " << c.ruta;
    }
    // One task's log is a member's to list; outside it, each entry is filtered by its participants.
    EXPECT_TRUE(Reglas::permiteColeccion(Identidad::usuario("bea"), ruta("empresas/e1/tareas/t1/actividad"), leer));
}

// Checks the field rules alone. permiteCampos gets the document before and after the write, and a
// null "before" means creation. That is why bea may create t9 with a responsables list, yet may
// not change the same list on the stored t1, whose creator is ana.
TEST(ReglasTrabajo, CamposDeTareasYEntradas)
{
    const db::Value &t1 = kDocs.at("empresas/e1/tareas/t1");
    // Builds the "after" document of a task row: the stored t1 with one key added or replaced.
    // con("estado", "En progreso") gives creadorUid and responsables as stored plus estado, so a
    // refusal can only come from the key that the row names.
    const auto con = [&](const char *k, db::Value v) {
        std::map<std::string, db::Value> m;
        for (const auto &[c, x] : t1.mapValue())
            m[c] = x;
        // Set after the copy so that the new value wins. For "responsables" the loop has already
        // put ["bea"] into the map; in the reverse order it would overwrite the new list and the
        // row would test no change at all.
        m[k] = std::move(v);
        return db::Value(m);
    };
    // Has the same fields as the stored a1. The row "entrada cambiada" therefore compares two
    // equal documents and still expects a refusal: a written entry takes no modification, even
    // from its own author and even when nothing differs. On creation the uid must be the writer's,
    // so ana may write this one and bea may not.
    const db::Value entradaAna = db::Value::map({{"uid", "ana"}, {"participantes", db::Value::array({"ana"})}});
    const struct {
        const char *nombre;
        const char *uid;
        const char *ruta;
        // Points at a document of kDocs, or is null for a creation. The "after" value is held by
        // the row itself, since the helper returns a temporary that would otherwise be gone before
        // the loop runs.
        const db::Value *antes;
        db::Value despues;
        bool permitido;
    } casos[] = {
        {"la responsable cambia responsables", "bea", "empresas/e1/tareas/t1", &t1, con("responsables", db::Value::array({"ana"})), false},
        {"la responsable se pone como asignada", "bea", "empresas/e1/tareas/t1", &t1, con("asignadoUid", "bea"), false},
        {"la responsable cambia el estado", "bea", "empresas/e1/tareas/t1", &t1, con("estado", "En progreso"), true},
        {"la creadora cambia responsables", "ana", "empresas/e1/tareas/t1", &t1, con("responsables", db::Value::array({"ana"})), true},
        {"la administradora cambia responsables", "jefa", "empresas/e1/tareas/t1", &t1, con("responsableUid", "jefa"), true},
        {"una tarea nueva con responsables", "bea", "empresas/e1/tareas/t9", nullptr, t1, true},
        {"entrada propia", "ana", "empresas/e1/tareas/t1/actividad/n", nullptr, entradaAna, true},
        {"entrada a nombre de otra", "bea", "empresas/e1/tareas/t1/actividad/n", nullptr, entradaAna, false},
        {"entrada cambiada", "ana", "empresas/e1/tareas/t1/actividad/a1", &kDocs.at("empresas/e1/tareas/t1/actividad/a1"), entradaAna, false},
    };
    // Only the field rules are asked here, so a true says that the change itself is acceptable and
    // not that the whole write would pass. The next test joins both checks.
    for (const auto &c : casos)
        EXPECT_EQ(Reglas::permiteCampos(Identidad::usuario(c.uid), ruta(c.ruta), c.antes, &c.despues, leer), c.permitido)
            << c.nombre;
}

// Runs each row through both checks a write has to pass, first the one on the document and then
// the one on its fields. A row expected true needs both; one expected false may be stopped by
// either.
TEST(ReglasTrabajo, EspaciosMetasHabitosYTipos)
{
    // The two spaces separate the roles. In s2 ana is creator, administrator and sole member, so
    // bea's rows there are those of a plain member of the company. In s3 ana is still the creator
    // but bea is in admins, which is enough for her to rename it and set milestones.
    const db::Value &s2 = kDocs.at("empresas/e1/espacios/s2");
    const db::Value &s3 = kDocs.at("empresas/e1/espacios/s3");
    const db::Value &h1 = kDocs.at("empresas/e1/habitos/h1");
    const db::Value &m1 = kDocs.at("empresas/e1/metas/m1");
    // Unlike the helper of the task test, this one takes the document to start from, because the
    // rows change spaces, habits and goals. The override again comes after the copy so that it
    // replaces a stored key of the same name.
    const auto con = [](const db::Value &base, const char *k, db::Value v) {
        std::map<std::string, db::Value> m;
        for (const auto &[c, x] : base.mapValue())
            m[c] = x;
        m[k] = std::move(v);
        return db::Value(m);
    };
    const db::Value nada = db::Value::emptyMap();
    // Builds a mark for a habit. The limit for n comes from the habit's cantidad, 3 in h1: n = 3
    // passes, while 4 and -1 are refused. Under h9, which kDocs lacks, there is no limit to read
    // and even n = 2 is refused. The uid must also agree both with the writer and with the start
    // of the document's id, such as bea_2026-03-02.
    const auto check = [](const char *uid, std::int64_t n) {
        return db::Value::map({{"uid", uid}, {"n", n}, {"fecha", "2026-03-02"}});
    };
    const struct {
        const char *nombre;
        const char *uid;
        const char *ruta;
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
        {"un miembro cambia los riesgos", "bea", "empresas/e1/espacios/s2", &s2, con(s2, "riesgos", db::Value::array({})), true},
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
        // The operation follows from the row: a null "before" asks for Crear and a stored document
        // for Modificar. A row given the wrong pointer would be judged under another rule.
        const bool escribe =
            Reglas::permiteDocumento(quien, ruta(c.ruta), c.antes ? Operacion::Modificar : Operacion::Crear, leer);
        // The && skips the field check once the document check refuses. When a row fails, its name
        // alone does not tell which of the two answered, so look at escribe first.
        EXPECT_EQ(escribe && Reglas::permiteCampos(quien, ruta(c.ruta), c.antes, &c.despues, leer), c.permitido) << c.nombre;
    }
    // Task types: members read them, only administrators write them.
    EXPECT_TRUE(Reglas::permiteDocumento(Identidad::usuario("bea"), ruta("empresas/e1/tiposTarea/obra"), Operacion::Leer, leer));
    // Modifying the existing obra and creating nuevo are asked separately, since a type that is
    // already stored and one that is not take different operations.
    EXPECT_FALSE(Reglas::permiteDocumento(Identidad::usuario("bea"), ruta("empresas/e1/tiposTarea/obra"), Operacion::Modificar, leer));
    EXPECT_FALSE(Reglas::permiteDocumento(Identidad::usuario("bea"), ruta("empresas/e1/tiposTarea/nuevo"), Operacion::Crear, leer));
    EXPECT_TRUE(Reglas::permiteColeccion(Identidad::usuario("bea"), ruta("empresas/e1/tiposTarea"), leer));
    // Only the member deletes his own marks.
    EXPECT_TRUE(Reglas::permiteDocumento(Identidad::usuario("bea"), ruta("empresas/e1/habitos/h1/checks/bea_x"), Operacion::Borrar,
                                         [](const db::Path &p) -> const db::Value * {
                                             // Static because the lookup returns a pointer to it,
                                             // which must outlive the call. The mark bea_x is not
                                             // in kDocs, so this lookup answers paths containing
                                             // "checks" with a mark of bea's and passes the
                                             // others, such as her membership, on to leer.
                                             static const db::Value v = db::Value::map({{"uid", "bea"}});
                                             return p.toString().find("checks") != std::string::npos ? &v : leer(p);
                                         }));
}

namespace {
// An empty set of fields for the batches below. They are judged by which documents travel together
// and by the chat's espacioId, so the content of the space itself does not matter there.
db::Value nada()
{
    return db::Value::emptyMap();
}
} // namespace

// Here the rule looks at a whole batch, because neither write can be judged alone. Space s9 is not
// in kDocs, so it and chats/espacio-s9 must arrive together, with the chat's espacioId naming s9.
// Space s1 is stored already, so its chat may come by itself, but from its creator ana and not
// from bea.
TEST(ReglasTrabajo, UnEspacioYSuChatVanJuntos)
{
    // The path is given twice, as the key of the update and inside the document, and both must be
    // the same. Building them from one argument keeps them equal.
    const auto upd = [](const char *r, db::Value campos) {
        return db::DocumentUpdate{ruta(r), db::Document(ruta(r), std::move(campos))};
    };
    const db::Value chatS9 = db::Value::map({{"espacioId", "s9"}});
    const struct {
        const char *nombre;
        const char *uid;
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
    for (const auto &c : casos)
        EXPECT_EQ(trabajo::espaciosConSuChat(Identidad::usuario(c.uid), c.lote, leer), c.permitido) << c.nombre;
    // The same batch that is refused to bea as "espacio sin chat" passes for the server, which is
    // not held to the pairing.
    EXPECT_TRUE(trabajo::espaciosConSuChat(Identidad::delServidor(), {upd("empresas/e1/espacios/s9", nada())}, leer));
}
