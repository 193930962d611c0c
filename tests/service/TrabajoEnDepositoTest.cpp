// The work area's batch rules on both stores (SQLite and PostgreSQL): a space goes with its chat,
// a client batch holds at most 500 writes, habit marks are each member's own, a goal counter is an
// integer from 0, task types are the administrators'.
#include "Ayudas.h"

#include "service/Motor.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

const Identidad kServidor = Identidad::delServidor();
const Identidad kAna = Identidad::usuario("ana");
const Identidad kBea = Identidad::usuario("bea");

class TrabajoEnDeposito : public ConDeposito {};
DEPOSITOS_DE_PRUEBA(TrabajoEnDeposito);

// Folds a result into one code, so accepted and refused batches are compared the same way; error()
// is read only once ok() is false.
db::Code codigo(const db::Result<service::Confirmacion> &r)
{
    return r.ok() ? db::Code::Ok : r.error().code();
}

} // namespace

TEST_P(TrabajoEnDeposito, EspaciosLotesMarcasYTipos)
{
    Entorno s(GetParam());
    // Seeded as the server before a client writes: ana and bea become members of e1, the habit h1
    // has cantidad 2 and the goal m1 stands at 3. The later checks lean on these values.
    ASSERT_TRUE(s->confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                                                   fijar("empresas/e1/usuarios/bea", Value::map({{"nombre", "Bea"}})),
                                                   fijar("empresas/e1/habitos/h1", Value::map({{"cantidad", Value(2)}})),
                                                   fijar("empresas/e1/metas/m1", Value::map({{"valorActual", Value(3)}}))}))
                    .ok());
    const Value espacio = Value::map({{"nombre", "Obra"}, {"creadorUid", "ana"}, {"admins", Value::array({"ana"})}});
    const Value chat = Value::map({{"titulo", "Obra"}, {"espacioId", "s1"}, {"creadorUid", "ana"}, {"abierto", true}});
    // Each half is tried alone and refused; the same two writes pass only when one batch carries
    // both.
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/espacios/s1", espacio)}))), db::Code::PermissionDenied);
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/chats/espacio-s1", chat)}))), db::Code::PermissionDenied);
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote({fijar("empresas/e1/espacios/s1", espacio),
                                                    fijar("empresas/e1/chats/espacio-s1", chat)}))),
              db::Code::Ok);
    auto leido = s->leerAhora(kServidor, P("empresas/e1/chats/espacio-s1"));
    ASSERT_TRUE(leido.ok() && *leido);

    std::vector<db::Mutation> muchas;
    // With <= the loop adds 501 writes, indexes 0 to 500. That batch fails as InvalidArgument, not
    // as a permission matter; pop_back then leaves exactly 500, which pass.
    for (std::size_t i = 0; i <= Motor::kMaximoEscriturasLote; ++i)
        muchas.push_back(fijar("empresas/e1/tareas/t" + std::to_string(i), Value::map({{"titulo", "x"}})));
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote(muchas))), db::Code::InvalidArgument);
    muchas.pop_back();
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote(muchas))), db::Code::Ok);

    const auto marca = [](const char *uid, std::int64_t n) { return Value::map({{"uid", uid}, {"n", Value(n)}}); };
    // n may reach the habit's cantidad: 2 of 2 is accepted here, while 3 is refused below on
    // another day, so that it is a new mark and not an overwrite.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/habitos/h1/checks/bea_2026-03-05", marca("bea", 2))}))),
              db::Code::Ok);
    // n 1 is within cantidad, so what is wrong here is the owner: bea writes a mark named after
    // ana.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/habitos/h1/checks/ana_2026-03-05", marca("ana", 1))}))),
              db::Code::PermissionDenied);
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/habitos/h1/checks/bea_2026-03-06", marca("bea", 3))}))),
              db::Code::PermissionDenied);
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/metas/m1", Value::map({{"valorActual", Value(-1)}}))}))),
              db::Code::PermissionDenied);
    // bea's member document holds just a name and makes her no administrator, so the new task type
    // is refused.
    EXPECT_EQ(codigo(s->confirmarAhora(kBea, lote({fijar("empresas/e1/tiposTarea/obra", Value::map({{"nombre", "Obra"}}))}))),
              db::Code::PermissionDenied);
}
