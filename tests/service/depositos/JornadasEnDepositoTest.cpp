// The workday in force of each member on both stores (SQLite and PostgreSQL): worked out by the
// service from the member's shift, his position's, his branch's own hours and the company's, again
// whenever one of them changes, and written by nobody else.
#include "Ayudas.h"

#include "service/derivaciones/DerivacionJornadas.h"
#include "service/depositos/CamposDocumento.h"
#include "service/motor/Motor.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Adds nothing to its base. It gives the TEST_P below a suite of its own, whose parameter picks
// the store the test opens.
class JornadasEnDeposito : public ConDeposito {};
DEPOSITOS_DE_PRUEBA(JornadasEnDeposito);

// A merge touches just the fields it names. The steps below rely on this: the "puestoId" given to
// Ana in the first step is still there when a later one changes only her "turnoId".
db::Mutation fusionar(const std::string &ruta, Value campos)
{
    return db::Mutation::merge(P(ruta), std::move(campos));
}

// Reduces a commit to one code, so that accepted and refused writes are compared alike. The error
// is read only when the commit failed.
db::Code codigo(const db::Result<service::Confirmacion> &r)
{
    return r.ok() ? db::Code::Ok : r.error().code();
}

// The days are fixed at 1 to 5, and jornada() leaves them out of its text, so the checks here
// cover the hours and not the days.
Value horario(const char *inicio, const char *fin)
{
    return Value::map({{"inicio", inicio}, {"fin", fin}, {"dias", Value::array({1, 2, 3, 4, 5})}});
}

// What a member's "jornada" reads: "origen turnoId inicio-fin @sucursal", or "(ninguna)".
std::string jornada(Entorno &s, const char *uid)
{
    auto r = s->leerAhora(kServidor, P(std::string("empresas/e1/usuarios/") + uid));
    // A failed read and a missing record give the same text, kept apart from "(ninguna)" so that a
    // broken setup can't pass for a member without a workday.
    if (!r.ok() || !*r)
        return "(sin ficha)";
    const db::Value *j = (*r)->fields().get("jornada");
    if (!j)
        return "(ninguna)";
    // A field that isn't there reads as empty text. A workday taken from the company has no shift
    // id, hence the two spaces in "empresa  09:00-18:00 @Norte".
    const auto t = [j](const char *k) { return std::string(texto(j, k)); };
    return t("origen") + " " + t("turnoId") + " " + t("inicio") + "-" + t("fin") + " @" + t("sucursal") +
           (t("turnoNombre").empty() ? "" : " " + t("turnoNombre"));
}

} // namespace

// One story told in order on a single store: each step starts from what the earlier ones left, so
// moving or removing one changes what the following ones should expect.
TEST_P(JornadasEnDeposito, LaJornadaSigueAlTurnoAlPuestoALaSucursalYALaEmpresa)
{
    Entorno s(GetParam());
    // "Centro " carries a trailing space and must still match the branch "Centro". Its main shift
    // has only a name and takes the branch's hours, while "t_tarde" brings its own. "Norte" is
    // listed without hours, which sends its members to the company's.
    const Value catalogos = Value::map(
        {{"sucursales", Value::array({"Centro", "Norte"})},
         {"sucursalesRico", Value::array({Value::map({{"nombre", "Centro "}, {"horario", horario("08:00", "16:00")}})})},
         {"turnosSucursales",
          Value::map({{"Centro", Value::map({{"principal", Value::map({{"nombre", "Mañana"}})},
                                             {"extra", Value::array({Value::map({{"id", "t_tarde"}, {"nombre", "Tarde"},
                                                                                 {"inicio", "14:00"}, {"fin", "22:00"},
                                                                                 {"dias", Value::array({1, 2})}})})}})}})}});
    ASSERT_TRUE(s->confirmarAhora(kServidor,
                                  lote({fijar("empresas/e1", Value::map({{"nombre", "Norte"}, {"horario", horario("09:00", "18:00")}})),
                                        fijar("empresas/e1/config/catalogos", catalogos),
                                        fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                                        fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}, {"sucursal", "Centro"}})),
                                        fijar("empresas/e1/usuarios/bea", Value::map({{"nombre", "Bea"}, {"sucursal", "Norte"}})),
                                        fijar("empresas/e1/usuarios/eva", Value::map({{"nombre", "Eva"}})),
                                        fijar("empresas/e1/puestos/p1",
                                              Value::map({{"nombre", "Cajero"}, {"sucursal", "Centro"}, {"turnoId", "t_tarde"}}))}))
                    .ok());
    // Ana has neither shift nor position yet. A branch with hours still gives the id "principal"
    // and that shift's name, with "sucursal" as the origin.
    EXPECT_EQ(jornada(s, "ana"), "sucursal principal 08:00-16:00 @Centro Mañana") << "her branch's own hours";
    EXPECT_EQ(jornada(s, "bea"), "empresa  09:00-18:00 @Norte") << "a branch without hours: the company's";
    EXPECT_EQ(jornada(s, "eva"), "empresa  09:00-18:00 @");

    // Each change an administrator makes moves the workday of those it concerns, in the same commit.
    const struct {
        const char *caso;
        db::Mutation cambio;
        // Whose workday is read afterwards, which need not be the document written: changing the
        // position or the catalogue must reach Bea, and changing the company must reach Eva,
        // though neither record is touched.
        const char *uid;
        const char *jornada;
    } pasos[] = {
        {"a position with a shift", fusionar("empresas/e1/usuarios/ana", Value::map({{"puestoId", "p1"}})), "ana",
         "puesto t_tarde 14:00-22:00 @Centro Tarde"},
        {"her own shift wins", fusionar("empresas/e1/usuarios/ana", Value::map({{"turnoId", "principal"}})), "ana",
         "turno principal 08:00-16:00 @Centro Mañana"},
        {"a shift her branch lacks is no shift", fusionar("empresas/e1/usuarios/ana", Value::map({{"turnoId", "t_otro"}})), "ana",
         "puesto t_tarde 14:00-22:00 @Centro Tarde"},
        {"the position at another branch", fusionar("empresas/e1/usuarios/bea", Value::map({{"puestoId", "p1"}})), "bea",
         "puesto t_tarde 14:00-22:00 @Centro Tarde"},
        {"the position loses its shift", fusionar("empresas/e1/puestos/p1", Value::map({{"turnoId", "principal"}})), "bea",
         "puesto principal 08:00-16:00 @Centro Mañana"},
        {"the branch's hours change", fusionar("empresas/e1/config/catalogos",
                                               Value::map({{"sucursalesRico", Value::array({Value::map(
                                                                                  {{"nombre", "Centro"}, {"horario", horario("07:00", "15:00")}})})}})),
         "bea", "puesto principal 07:00-15:00 @Centro Mañana"},
        {"the company's hours change", fusionar("empresas/e1", Value::map({{"horario", horario("10:00", "19:00")}})), "eva",
         "empresa  10:00-19:00 @"},
        {"no hours anywhere", fusionar("empresas/e1", Value::map({{"horario", Value()}})), "eva", "(ninguna)"},
    };
    for (const auto &p : pasos) {
        // Stops at the first refused step, since the rest build on it. The workday is read right
        // after the commit with no wait between, so it must already be up to date by then.
        ASSERT_EQ(codigo(s->confirmarAhora(kJefa, lote({p.cambio}))), db::Code::Ok) << p.caso;
        EXPECT_EQ(jornada(s, p.uid), p.jornada) << p.caso;
    }

    // Nobody writes it: not the member, not an administrator; nor a branch's shifts outside the function.
    const Value falsa = Value::map({{"inicio", "00:00"}, {"fin", "23:59"}, {"origen", "turno"}});
    EXPECT_EQ(codigo(s->confirmarAhora(kAna, lote({fusionar("empresas/e1/usuarios/ana", Value::map({{"jornada", falsa}}))}))),
              db::Code::PermissionDenied);
    // The same administrator's merges into this record passed above, so what is refused is the
    // field "jornada", not the document.
    EXPECT_EQ(codigo(s->confirmarAhora(kJefa, lote({fusionar("empresas/e1/usuarios/ana", Value::map({{"jornada", falsa}}))}))),
              db::Code::PermissionDenied);
    EXPECT_EQ(codigo(s->confirmarAhora(kJefa, lote({fusionar("empresas/e1/config/catalogos",
                                                             Value::map({{"turnosSucursales", Value::map({})}}))}))),
              db::Code::PermissionDenied);
    // Ana's "t_otro" still isn't a shift of her branch, so she follows p1. That position moved to
    // "principal" and Centro to 07:00-15:00 in steps that looked only at Bea; this shows that they
    // reached Ana too.
    EXPECT_EQ(jornada(s, "ana"), "puesto principal 07:00-15:00 @Centro Mañana") << "nothing landed";
    // The administrator's honest writes of the same documents still pass.
    EXPECT_EQ(codigo(s->confirmarAhora(kJefa, lote({fusionar("empresas/e1/usuarios/ana", Value::map({{"telefono", "555"}})),
                                                    fusionar("empresas/e1/config/catalogos",
                                                             Value::map({{"areas", Value::array({"Caja"})}}))}))),
              db::Code::Ok);
}

// Calls jornadaDe directly, without a store, for incomplete data that the test above doesn't
// cover.
TEST(JornadaDe, UnaTablaDeOrigenes)
{
    // An end is what makes hours count: "t_1" has an end but no start and is still a shift, while
    // "t_2" and the branch, which starts at 06:00, have an empty end and are passed over.
    const Value catalogos = Value::map(
        {{"sucursalesRico", Value::array({Value::map({{"nombre", "Sur"}, {"horario", Value::map({{"inicio", "06:00"}, {"fin", ""}})}})})},
         {"turnosSucursales",
          Value::map({{" Sur ", Value::map({{"extra", Value::array({Value::map({{"id", "t_1"}, {"fin", "12:00"}}),
                                                                    Value::map({{"id", "t_2"}, {"fin", ""}})})}})}})}});
    const Value empresa = Value::map({{"horario", horario("09:00", "18:00")}});
    const struct {
        const char *caso;
        Value miembro;
        // A null value stands for a member without a position and is handed over as a null
        // pointer.
        Value puesto;
        const char *origen;   // "" for none
        // The id as it should come out: " t_1 " in the member's record is expected as "t_1".
        const char *turno;
    } casos[] = {
        {"a further shift, the branch key trimmed", Value::map({{"sucursal", "Sur"}, {"turnoId", " t_1 "}}), Value(), "turno", "t_1"},
        {"a further shift without an end is none", Value::map({{"sucursal", "Sur"}, {"turnoId", "t_2"}}), Value(), "empresa", ""},
        {"branch hours without an end are none", Value::map({{"sucursal", "Sur"}}), Value(), "empresa", ""},
        {"the main shift without hours: the company's", Value::map({{"sucursal", "Sur"}, {"turnoId", "principal"}}), Value(),
         "turno", "principal"},
        {"the position's branch when he has none", Value::map({}), Value::map({{"sucursal", "Sur"}, {"turnoId", "t_1"}}), "puesto",
         "t_1"},
    };
    for (const auto &c : casos) {
        const std::optional<Value> j = jornadaDe(&c.miembro, c.puesto.isNull() ? nullptr : &c.puesto, &catalogos, &empresa);
        // Must come before the lines below, which dereference the optional. The company's hours
        // are complete, so each row has something to fall back on.
        ASSERT_TRUE(j.has_value()) << c.caso;
        EXPECT_EQ(texto(&*j, "origen"), c.origen) << c.caso;
        EXPECT_EQ(texto(&*j, "turnoId"), c.turno) << c.caso;
    }
    const Value solo = Value::map({{"sucursal", "Sur"}});
    // Sur's hours have no end and there is no company to fall back on, so the result is empty
    // rather than a workday with blank hours.
    EXPECT_FALSE(jornadaDe(&solo, nullptr, &catalogos, nullptr).has_value()) << "no hours anywhere";
    const Value principal = Value::map({{"sucursal", "Sur"}, {"turnoId", "principal"}});
    // "principal" counts as a shift even though Sur's catalogue entry has only "extra". The origin
    // stays "turno", as the table checks, while the end comes from the company.
    const std::optional<Value> prestada = jornadaDe(&principal, nullptr, &catalogos, &empresa);
    ASSERT_TRUE(prestada.has_value());
    EXPECT_EQ(texto(&*prestada, "fin"), "18:00") << "borrowing the company's hours";
}
