// The org chart has no loops: an administrator's change of a member's boss (`reportaA`) that
// would make him his own boss, or the boss of someone above him, is refused and writes nothing;
// any other boss, or none, passes. Through a real service, on both stores.
#include "Ayudas.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

class Organigrama : public ConDeposito {};
DEPOSITOS_DE_PRUEBA(Organigrama);

} // namespace

TEST_P(Organigrama, NadieEsJefeDeQuienLoManda)
{
    Entorno s(GetParam());
    // Jefa administers e1; Ana reports to her, Beto to Ana; Ciro and Dora's stored chain already loops.
    const auto miembro = [](const char *nombre, const char *rol, const char *jefe) {
        return Value::map({{"nombre", nombre}, {"rol", rol}, {"reportaA", jefe}});
    };
    ASSERT_TRUE(s->confirmarAhora(Identidad::delServidor(),
                                  lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                                        fijar("empresas/e1/usuarios/jefa", miembro("Jefa", "admin", "")),
                                        fijar("empresas/e1/usuarios/ana", miembro("Ana", "member", "jefa")),
                                        fijar("empresas/e1/usuarios/beto", miembro("Beto", "member", " ana ")),
                                        fijar("empresas/e1/usuarios/ciro", miembro("Ciro", "member", "dora")),
                                        fijar("empresas/e1/usuarios/dora", miembro("Dora", "member", "ciro"))}))
                    .ok());
    const auto jefeDe = [&](const char *uid) {
        auto d = s->leerAhora(Identidad::delServidor(), P(std::string("empresas/e1/usuarios/") + uid));
        const Value *v = d.ok() && *d ? (*d)->get(std::string_view("reportaA")) : nullptr;
        return v && v->isString() ? v->stringValue() : std::string("(sin jefe)");
    };
    const struct {
        const char *caso, *uid, *jefe;
        bool permitido;
    } casos[] = {
        {"su propio jefe", "ana", "ana", false},
        {"su propio jefe con blancos", "ana", " ana\t", false},
        {"el jefe de su jefe", "jefa", "beto", false},
        {"el jefe de quien lo manda directo", "ana", "beto", false},
        {"un jefe fuera de su cadena", "beto", "jefa", true},
        {"sin jefe", "ana", "", true},
        {"alguien que no está", "ana", "nadie", true},
        {"de vuelta bajo Jefa", "ana", "jefa", true},
    };
    for (const auto &c : casos) {
        const std::string antes = jefeDe(c.uid);
        auto r = s->confirmarAhora(kJefa, lote({db::Mutation::merge(P(std::string("empresas/e1/usuarios/") + c.uid),
                                                                    Value::map({{"reportaA", c.jefe}}))}));
        if (c.permitido) {
            EXPECT_TRUE(r.ok()) << c.caso << ": " << r.error().message();
            EXPECT_EQ(jefeDe(c.uid), c.jefe) << c.caso;
        } else {
            EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), int(db::Code::PermissionDenied)) << c.caso;
            EXPECT_EQ(jefeDe(c.uid), antes) << c.caso << ": nothing written";
        }
    }
    // A stored loop does not block the other fields of its members; only a new boss is judged.
    EXPECT_TRUE(s->confirmarAhora(kJefa, lote({db::Mutation::merge(P("empresas/e1/usuarios/ciro"), Value::map({{"puesto", "Caja"}}))})).ok());
    EXPECT_EQ(int(s->confirmarAhora(kJefa, lote({db::Mutation::merge(P("empresas/e1/usuarios/ciro"), Value::map({{"reportaA", "jefa"}}))}))
                      .ok()),
              1)
        << "leaving the loop for a boss outside it passes";
}
