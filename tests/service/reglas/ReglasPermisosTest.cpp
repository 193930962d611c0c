// Who may read and change a company's permission document
// (`empresas/{e}/config/permisos`): its members read it; only its own
// administrators write it, whatever the write.
#include "Ayudas.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Ana is a plain member of e1, Jefa its administrator; Otro administers e2 only.
const Identidad kNadie = Identidad::usuario("nadie"); // signed in, in no company

const char *const kRuta = "empresas/e1/config/permisos";

// Seeds both companies on construction, so declaring a `Permisos` is the whole setup a test needs.
// Jefa and Otro hold the same `rol`, each in their own company, so a case that tells them apart
// can only turn on the company.
struct Permisos : Entorno {
    Permisos()
    {
        auto r = servicio->confirmarAhora(
            kServidor, lote({fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
                             fijar("empresas/e1/usuarios/ana", Value::map({{"rol", "member"}})),
                             fijar("empresas/e1/usuarios/jefa", Value::map({{"rol", "admin"}})),
                             fijar("empresas/e2", Value::map({{"nombre", "Beta"}})),
                             fijar("empresas/e2/usuarios/otro", Value::map({{"rol", "admin"}})),
                             fijar(kRuta, Value::map({{"base", Value::map({{"crearGrupos", false}})}}))}));
        // EXPECT, not ASSERT: a constructor cannot return early the way ASSERT does, so a failed
        // seed is recorded and the test body still runs.
        EXPECT_TRUE(r.ok()) << r.error().message();
    }
};

} // namespace

TEST(ReglasPermisos, LeenLosMiembros)
{
    // One company serves all the rows, since reads leave nothing behind.
    Permisos s;
    const struct {
        const char *nombre;
        Identidad quien;
        bool puede;
    } casos[] = {
        {"miembro", kAna, true},
        {"administradora", kJefa, true},
        {"admin de otra empresa", kOtro, false},
        {"sin empresa", kNadie, false},
    };
    for (const auto &c : casos) {
        auto r = s->leerAhora(c.quien, P(kRuta));
        EXPECT_EQ(r.ok(), c.puede) << c.nombre;
        if (!c.puede) {
            EXPECT_EQ(int(r.error().code()), int(db::Code::PermissionDenied)) << c.nombre;
        }
    }
}

TEST(ReglasPermisos, SoloEscribenSusAdministradores)
{
    // The seed holds only `base`, so finding `personas` afterwards shows that the write landed,
    // whether it merged or replaced.
    const Value abrir = Value::map({{"personas", Value::map({{"ana", Value::map({{"crearGrupos", true}})}})}});
    const struct {
        const char *nombre;
        Identidad quien;
        db::Mutation escritura;
        bool puede;
    } casos[] = {
        {"miembro fusiona", kAna, db::Mutation::merge(P(kRuta), abrir), false},
        {"miembro reemplaza", kAna, fijar(kRuta, abrir), false},
        {"miembro borra", kAna, db::Mutation::deleteDocument(P(kRuta)), false},
        {"admin de otra empresa", kOtro, db::Mutation::merge(P(kRuta), abrir), false},
        {"sin empresa", kNadie, fijar(kRuta, abrir), false},
        {"administradora fusiona", kJefa, db::Mutation::merge(P(kRuta), abrir), true},
        {"administradora reemplaza", kJefa, fijar(kRuta, abrir), true},
    };
    for (const auto &c : casos) {
        Permisos s;   // a fresh company each time: nothing of a row leaks into the next
        auto r = s->confirmarAhora(c.quien, lote({c.escritura}));
        // Success counts as 0, so a refused row must fail with PermissionDenied exactly; an error
        // of another kind does not pass for a refusal.
        EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), c.puede ? 0 : int(db::Code::PermissionDenied)) << c.nombre;
        // Read back as the server, so the check does not depend on what the row's identity may
        // read.
        auto d = s->leerAhora(kServidor, P(kRuta));
        // For "miembro borra" this is the real check: the document must still be there. It also
        // guards the dereference below, ending the test if nothing was read.
        ASSERT_TRUE(d.ok() && *d) << c.nombre;
        EXPECT_EQ((*d)->get(std::string_view("personas")) != nullptr, c.puede) << c.nombre;
    }
}
