// A company never stays without an active administrator while other members remain, on a real
// service and on both stores: its last one is refused leaving, stepping down (her own `rol`, her
// own "Dar de baja"), being deactivated by whoever holds `darDeBaja`, and deleting her account,
// until she names another; alone, she may. And nobody claims the company (`reclamarAdmin`) while
// it has an active administrator.
#include "Ayudas.h"
#include "FuncionesPrueba.h"

#include "service/reglas/Reglas.h"

using namespace pruebas;
using nlohmann::json;
using service::Identidad;
using db::Value;

namespace {

constexpr int kAntes = int(db::Code::FailedPrecondition);

const std::string kSalir = "FAILED_PRECONDITION: Eres la única persona administradora. Nombra a otra antes de salir.";
const std::string kReclamada = "FAILED_PRECONDITION: Esta empresa ya tiene un administrador.";

class AdministracionEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        ent = std::make_unique<Entorno>(GetParam());
        documentos = service::documentosDe(*ent->servicio);
        p = std::make_unique<FuncionesPrueba>(GetParam(), *documentos);
        jefa = p->alta("jefa@acme.mx");
        ana = p->alta("ana@acme.mx");
        luz = p->alta("luz@acme.mx");    // holds darDeBaja
        sola = p->alta("sola@acme.mx");  // alone in her own company e2, a plain member of e1
        const auto miembro = [](const char *nombre, const char *rol) { return Value::map({{"nombre", nombre}, {"rol", rol}}); };
        std::vector<db::Mutation> m = {
            fijar("empresas/e1", Value::map({{"nombre", "Acme"}})),
            fijar("empresas/e1/usuarios/" + jefa, miembro("Jefa", "admin")),
            fijar("empresas/e1/usuarios/" + ana, miembro("Ana", "member")),
            fijar("empresas/e1/usuarios/" + luz, miembro("Luz", "member")),
            fijar("empresas/e1/usuarios/" + sola, miembro("Sola", "member")),
            fijar("empresas/e1/config/permisos",
                  Value::map({{"personas", Value::map({{luz, Value::map({{"darDeBaja", true}})}})}})),
            fijar("empresas/e2", Value::map({{"nombre", "Sola SA"}})),
            fijar("empresas/e2/usuarios/" + sola, miembro("Sola", "admin")),
        };
        for (const std::string &u : {jefa, ana, luz})
            m.push_back(fijar("membresias/" + u, empresas({"e1"})));
        m.push_back(fijar("membresias/" + sola, empresas({"e1", "e2"})));
        ASSERT_TRUE((*ent)->confirmarAhora(Identidad::delServidor(), lote(std::move(m))).ok());
    }

    // A membership list of the personal space and `ids`.
    static Value empresas(std::initializer_list<const char *> ids)
    {
        db::Array a{Value::map({{"id", "personal"}, {"nombre", "Personal"}})};
        for (const char *id : ids)
            a.push_back(Value::map({{"id", id}, {"nombre", id}}));
        return Value::map({{"empresas", Value(std::move(a))}});
    }
    int ficha(const std::string &quien, const std::string &e, const std::string &uid, const char *campo, Value v)
    {
        auto r = (*ent)->confirmarAhora(Identidad::usuario(quien),
                                        lote({db::Mutation::merge(P("empresas/" + e + "/usuarios/" + uid),
                                                                  Value::map({{campo, std::move(v)}}))}));
        return r.ok() ? kSi : int(r.error().code());
    }
    std::string estado(const char *nombre, json datos, const std::string &uid)
    {
        auto r = p->llamar(nombre, std::move(datos), uid);
        const auto *e = std::get_if<service::ErrorFuncion>(&r);
        return e ? e->estado.toStdString() + ": " + e->mensaje.toStdString() : std::string("OK");
    }
    std::string rol(const std::string &e, const std::string &uid) { return p->texto("empresas/" + e + "/usuarios/" + uid, "rol"); }
    bool miembro(const std::string &e, const std::string &uid) { return p->doc("empresas/" + e + "/usuarios/" + uid).has_value(); }

    std::unique_ptr<Entorno> ent;
    std::unique_ptr<service::DocumentosFunciones> documentos;
    std::unique_ptr<FuncionesPrueba> p;
    std::string jefa, ana, luz, sola;
};
DEPOSITOS_DE_PRUEBA(AdministracionEnServicio);

} // namespace

TEST_P(AdministracionEnServicio, LaUltimaNoSeVaSinNombrarAOtra)
{
    // While others remain, every way out is refused, and each leaves everything as it was.
    const struct {
        const char *caso;
        std::function<std::string()> intento;
        std::string esperado;
    } refusals[] = {
        {"salir", [&] { return estado("salirDeEmpresa", {{"empresaId", "e1"}}, jefa); }, kSalir},
        {"quitarse el cargo", [&] { return std::to_string(ficha(jefa, "e1", jefa, "rol", Value("member"))); },
         std::to_string(kAntes)},
        {"darse de baja", [&] { return std::to_string(ficha(jefa, "e1", jefa, "activo", Value(false))); },
         std::to_string(kAntes)},
        {"que quien da de baja la dé de baja", [&] { return std::to_string(ficha(luz, "e1", jefa, "activo", Value(false))); },
         std::to_string(kAntes)},
        {"eliminar la cuenta", [&] { return estado("eliminarCuenta", json::object(), jefa); },
         "FAILED_PRECONDITION: Eres la única persona administradora de e1. Nombra a otra antes de eliminar tu cuenta."},
        {"que otro reclame la empresa", [&] { return estado("reclamarAdmin", {{"empresaId", "e1"}}, ana); }, kReclamada},
    };
    for (const auto &c : refusals) {
        EXPECT_EQ(c.intento(), c.esperado) << c.caso;
        EXPECT_EQ(rol("e1", jefa), "admin") << c.caso;
        EXPECT_FALSE(service::dadoDeBaja(&p->doc("empresas/e1/usuarios/" + jefa)->fields())) << c.caso;
        EXPECT_EQ(rol("e1", ana), "member") << c.caso;
        EXPECT_TRUE(p->cp.cuentas->usuario(jefa).has_value() && !p->cp.cuentas->usuario(jefa)->deshabilitada) << c.caso;
        EXPECT_EQ(p->empresasDe(jefa), (std::vector<std::string>{"personal", "e1"})) << c.caso;
    }

    // An administrator given "Dar de baja" does not count: Ana, named and then deactivated,
    // leaves Jefa the only one.
    ASSERT_EQ(ficha(jefa, "e1", ana, "rol", Value("admin")), kSi);
    ASSERT_EQ(ficha(jefa, "e1", ana, "activo", Value(false)), kSi);
    EXPECT_EQ(estado("salirDeEmpresa", {{"empresaId", "e1"}}, jefa), kSalir);
    EXPECT_EQ(ficha(jefa, "e1", jefa, "rol", Value("member")), kAntes);
    EXPECT_EQ(estado("reclamarAdmin", {{"empresaId", "e1"}}, ana), "PERMISSION_DENIED: No eres miembro de esta empresa.");

    // Reactivated, Ana is another administrator: Jefa steps down, then leaves.
    ASSERT_EQ(ficha(jefa, "e1", ana, "activo", Value(true)), kSi);
    EXPECT_EQ(ficha(jefa, "e1", jefa, "rol", Value("member")), kSi);
    EXPECT_EQ(estado("salirDeEmpresa", {{"empresaId", "e1"}}, jefa), "OK");
    EXPECT_FALSE(miembro("e1", jefa));
    // Now Ana is the last one: she names Luz before deleting her account.
    EXPECT_EQ(estado("eliminarCuenta", json::object(), ana).substr(0, 19), "FAILED_PRECONDITION");
    EXPECT_TRUE(miembro("e1", ana));
    ASSERT_EQ(ficha(ana, "e1", luz, "rol", Value("admin")), kSi);
    EXPECT_EQ(estado("eliminarCuenta", json::object(), ana), "OK");
    EXPECT_FALSE(miembro("e1", ana));
    EXPECT_EQ(rol("e1", luz), "admin");
}

TEST_P(AdministracionEnServicio, SolaPuedeIrse)
{
    // Alone in e3 too, she leaves it.
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(Identidad::delServidor(),
                                     lote({fijar("empresas/e3/usuarios/" + sola, Value::map({{"rol", "admin"}})),
                                           fijar("membresias/" + sola, empresas({"e1", "e2", "e3"}))}))
                    .ok());
    EXPECT_EQ(estado("salirDeEmpresa", {{"empresaId", "e3"}}, sola), "OK");
    EXPECT_FALSE(miembro("e3", sola));
    // Alone in e2 she steps down and takes the role back (nobody else could).
    EXPECT_EQ(ficha(sola, "e2", sola, "rol", Value("member")), kSi);
    EXPECT_EQ(estado("reclamarAdmin", {{"empresaId", "e2"}}, sola), "OK");
    EXPECT_EQ(rol("e2", sola), "admin");
    // Her account goes: e2's only member and administrator, a plain member of e1.
    EXPECT_EQ(estado("eliminarCuenta", json::object(), sola), "OK");
    EXPECT_FALSE(miembro("e2", sola));
    EXPECT_FALSE(miembro("e1", sola));
}

// A company whose only administrators were given "Dar de baja" (written so before this rule) is
// claimed by an active member; one given "Dar de baja" claims nothing.
TEST_P(AdministracionEnServicio, SeReclamaSoloSinAdministradoraActiva)
{
    ASSERT_TRUE((*ent)
                    ->confirmarAhora(Identidad::delServidor(),
                                     lote({db::Mutation::merge(P("empresas/e1/usuarios/" + jefa), Value::map({{"activo", false}})),
                                           db::Mutation::merge(P("empresas/e1/usuarios/" + luz), Value::map({{"activo", false}}))}))
                    .ok());
    EXPECT_EQ(estado("reclamarAdmin", {{"empresaId", "e1"}}, luz), "PERMISSION_DENIED: No eres miembro de esta empresa.");
    EXPECT_EQ(rol("e1", luz), "member");
    EXPECT_EQ(estado("reclamarAdmin", {{"empresaId", "e1"}}, ana), "OK");
    EXPECT_EQ(rol("e1", ana), "admin");
    EXPECT_EQ(estado("reclamarAdmin", {{"empresaId", "e1"}}, sola), kReclamada);
}
