// The rules of the work area's documents, checked on the table itself: deleting tasks, goals
// and spaces, changing a task's responsible people, and the activity log (tests/work tries the
// same through a running service).
#include "service/Reglas.h"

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
};

const db::Value *leer(const db::Path &p)
{
    auto it = kDocs.find(p.toString());
    return it == kDocs.end() ? nullptr : &it->second;
}

db::Path ruta(const char *s)
{
    return *db::Path::parse(s);
}

} // namespace

TEST(ReglasTrabajo, BorrarYLeer)
{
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
        {"bea", "usuarios/ana/habitos/h1", Operacion::Leer, false},
    };
    for (const auto &c : casos) {
        const Identidad quien = std::string(c.uid) == "*" ? Identidad::delServidor() : Identidad::usuario(c.uid);
        EXPECT_EQ(Reglas::permiteDocumento(quien, ruta(c.ruta), c.op, leer), c.permitido) << c.uid << " " << c.ruta;
    }
    // One task's log is a member's to list; outside it, each entry is filtered by its participants.
    EXPECT_TRUE(Reglas::permiteColeccion(Identidad::usuario("bea"), ruta("empresas/e1/tareas/t1/actividad"), leer));
}

TEST(ReglasTrabajo, CamposDeTareasYEntradas)
{
    const db::Value &t1 = kDocs.at("empresas/e1/tareas/t1");
    const auto con = [&](const char *k, db::Value v) {
        std::map<std::string, db::Value> m;
        for (const auto &[c, x] : t1.mapValue())
            m[c] = x;
        m[k] = std::move(v);
        return db::Value(m);
    };
    const db::Value entradaAna = db::Value::map({{"uid", "ana"}, {"participantes", db::Value::array({"ana"})}});
    const struct {
        const char *nombre;
        const char *uid;
        const char *ruta;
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
    for (const auto &c : casos)
        EXPECT_EQ(Reglas::permiteCampos(Identidad::usuario(c.uid), ruta(c.ruta), c.antes, &c.despues, leer), c.permitido)
            << c.nombre;
}
