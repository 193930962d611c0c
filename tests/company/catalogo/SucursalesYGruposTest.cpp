// Saving a branch (its list entry and its shifts through the service's function), renaming one,
// the capped write's three answers, and the wiki's groups, on a real embedded service.
#include "EntornoEmpresa.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/wiki/WikiStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "support/EsperaEventos.h"

#include <QCoroTask>
#include <QElapsedTimer>

using db::Value;

namespace {

// Two catalogue stores on the same company, each with its own database client and channel. Writes
// go through one or the other, and the tests read the outcome mostly from jefaC.
struct Sucursales : EntornoEmpresa {
    std::unique_ptr<CatalogoEmpresaStore> jefaC, betoC;
    void SetUp() override
    {
        // Goes first: the service and the databases used below come from the base fixture.
        EntornoEmpresa::SetUp();
        // A branch is stored twice, as a plain name in sucursales and as an entry with its colour
        // in sucursalesRico. The colour "azul" lets a test see that a rename keeps it.
        ASSERT_TRUE(e.escribir("empresas/e1/config/catalogos",
                               Value::map({{"sucursales", Value::array({"Centro"})},
                                           {"sucursalesRico", Value::array({Value::map({{"nombre", "Centro"}, {"color", "azul"}})})}})));
        jefaC = std::make_unique<CatalogoEmpresaStore>(*dbJefa);
        betoC = std::make_unique<CatalogoEmpresaStore>(*dbBeto);
        jefaC->fijarCanal({e.auth, e.callable});
        betoC->fijarCanal({&otra.plataforma->auth(), &otra.plataforma->callable()});
        jefaC->start("e1");
        betoC->start("e1");
        // Starting does not bring the data at once, so the tests begin only when jefaC has read
        // "Centro". Nothing here waits for betoC.
        ASSERT_TRUE(esperarQue([&] { return jefaC->catalogos().sucursales == QStringList{"Centro"}; }));
    }
    using Resultado = std::variant<std::optional<QList<TurnoEmp>>, QString>;
    // Gives the error message, or an empty string when the save succeeded, so comparing it with a
    // message also fails on an unexpected success.
    static QString texto(const Resultado &r) { return std::holds_alternative<QString>(r) ? std::get<QString>(r) : QString(); }
};

} // namespace

TEST_F(Sucursales, GuardarUnaSucursalConSusTurnos)
{
    const QList<TurnoEmp> turnos{{"principal", "Mañana", "08:00", "14:00", {1, 2, 3}}, {"t_nuevo", "Tarde", "14:00", "20:00", {}}};
    // An empty old name means a new branch. The blanks around " Norte " are not stored, as the
    // list checked below shows.
    const Resultado nueva = QCoro::waitFor(jefaC->guardarSucursal("e1", "", {" Norte ", "verde", "", {}}, turnos));
    ASSERT_TRUE(std::holds_alternative<std::optional<QList<TurnoEmp>>>(nueva)) << texto(nueva).toStdString();
    // A second level of success: the optional holds the shifts when they were sent and is empty
    // when there was no need to send them.
    ASSERT_TRUE(std::get<0>(nueva));
    EXPECT_EQ(std::get<0>(nueva)->size(), 2);
    // The save's answer and the catalogue's own reading arrive separately, so wait for the
    // catalogue before looking at it.
    ASSERT_TRUE(esperarQue([&] { return jefaC->catalogos().cuantosTurnos("Norte") == 2; }));
    EXPECT_EQ(jefaC->catalogos().sucursales, QStringList({"Centro", "Norte"}));
    EXPECT_EQ(jefaC->catalogos().rico("sucursales")[1].colorClave, "verde");

    // The same again: nothing needs writing.
    const qint64 rev = jefaC->revision();
    // Handing back the shifts just as the catalogue reads them leaves no difference to send.
    const Resultado igual = QCoro::waitFor(jefaC->guardarSucursal("e1", "Norte", {"Norte", "verde", "", {}}, jefaC->catalogos().turnos("Norte")));
    ASSERT_TRUE(std::holds_alternative<std::optional<QList<TurnoEmp>>>(igual)) << texto(igual).toStdString();
    EXPECT_FALSE(std::get<0>(igual)) << "no shifts were sent";
    // Lets the event loop run for a while, so that a late change would have time to raise the
    // revision.
    girar(300);
    EXPECT_EQ(jefaC->revision(), rev) << "an unchanged catalogue redraws nothing";

    // A name another branch has, letter case aside: refused, nothing written.
    const Resultado repetida = QCoro::waitFor(jefaC->guardarSucursal("e1", "", {"centro", "", "", {}}, {}));
    EXPECT_EQ(texto(repetida), QString::fromUtf8("Ya hay una sucursal que se llama «centro»."));
    girar(200);
    EXPECT_EQ(jefaC->catalogos().sucursales, QStringList({"Centro", "Norte"}));

    // A new name moves the shifts with the branch.
    const Resultado renombrada =
        QCoro::waitFor(jefaC->guardarSucursal("e1", "Norte", {"Norte Alto", "verde", "", {}}, jefaC->catalogos().turnos("Norte")));
    ASSERT_TRUE(std::holds_alternative<std::optional<QList<TurnoEmp>>>(renombrada)) << texto(renombrada).toStdString();
    ASSERT_TRUE(esperarQue([&] { return jefaC->catalogos().cuantosTurnos("Norte Alto") == 2; }));
    EXPECT_EQ(jefaC->catalogos().sucursales, QStringList({"Centro", "Norte Alto"}));
    EXPECT_FALSE(jefaC->catalogos().turnosSucursales.contains("Norte")) << "the shifts left the old name";

    // A member whose position may not manage the catalogue: the list write is refused.
    const Resultado miembro = QCoro::waitFor(betoC->guardarSucursal("e1", "", {"Sur", "", "", {}}, turnos));
    EXPECT_EQ(texto(miembro), QString::fromUtf8("No se guardó la sucursal. Inténtalo de nuevo."));
    girar(200);
    EXPECT_FALSE(jefaC->catalogos().sucursales.contains("Sur"));
}

TEST_F(Sucursales, RenombrarMueveLosTurnos)
{
    // The main shift has neither name nor hours, and the other one ends on the following day,
    // 22:00 to 06:00. Both must survive the move.
    const QList<TurnoEmp> turnos{{"principal", "", "", "", {}}, {"t_x", "Noche", "22:00", "06:00", {5, 6}}};
    ASSERT_TRUE(std::holds_alternative<QList<TurnoEmp>>(QCoro::waitFor(jefaC->guardarTurnosSucursal("e1", "Centro", "", turnos))));
    // Both shifts must be in place before the rename, so that finding two under "Plaza" proves
    // they moved.
    ASSERT_TRUE(esperarQue([&] { return jefaC->catalogos().cuantosTurnos("Centro") == 2; }));
    // The call gives nothing to wait on: a rename that writes nothing is checked after a pause,
    // and the real one below by polling the catalogue.
    jefaC->renombrarEnCatalogo("e1", "sucursales", "Centro", "  Centro  ");
    girar(200);
    EXPECT_EQ(jefaC->catalogos().sucursales, QStringList({"Centro"})) << "the same name trimmed writes nothing";
    jefaC->renombrarEnCatalogo("e1", "sucursales", "Centro", " Plaza ");
    ASSERT_TRUE(esperarQue([&] { return jefaC->catalogos().cuantosTurnos("Plaza") == 2; }));
    EXPECT_EQ(jefaC->catalogos().sucursales, QStringList({"Plaza"}));
    EXPECT_EQ(jefaC->catalogos().rico("sucursales")[0].colorClave, "azul") << "colour and icon stay";
    // The main shift was saved without a name, and it reads back with the automatic one.
    EXPECT_EQ(jefaC->catalogos().turnos("Plaza")[0].nombre, "Turno 1");
}

TEST_F(Sucursales, EscrituraConTope)
{
    db::FieldInputs f{{db::FieldPath::field("areas"), Value::array({"Caja"})}};
    // No value means the write was accepted; otherwise the answer is the message to show. The same
    // fields sent through betoC give the refusal.
    EXPECT_EQ(QCoro::waitFor(jefaC->escribirYEsperar("empresas/e1/config/catalogos", f, CatalogoEmpresaStore::kTope)),
              std::nullopt);
    EXPECT_EQ(QCoro::waitFor(betoC->escribirYEsperar("empresas/e1/config/catalogos", f, CatalogoEmpresaStore::kTope)),
              std::optional<QString>(QString::fromUtf8("No se guardó la sucursal. Inténtalo de nuevo.")));
    // A client that never reaches the service: the wait ends at the cap.
    db::ServidorMemoria servidor;
    db::Database aislada(std::make_unique<db::TransporteMemoria>(servidor, false));
    // Each of these three objects is built on the one before, so their order of declaration also
    // makes them go away in the right order.
    CatalogoEmpresaStore sinRed(aislada);
    QElapsedTimer reloj;
    reloj.start();
    // A short cap of its own keeps the test quick. Running out of time gives the message about the
    // connection, not the one for a refusal.
    EXPECT_EQ(QCoro::waitFor(sinRed.escribirYEsperar("empresas/e1/config/catalogos", f, std::chrono::milliseconds(150))),
              std::optional<QString>(QString::fromUtf8("No se guardaron los turnos. Revisa tu conexión.")));
    // Ten milliseconds under the cap, to allow for a timer that fires slightly early.
    EXPECT_GE(reloj.elapsed(), 140);
}

TEST_F(EntornoEmpresa, GruposDelWiki)
{
    const std::string j = s(jefa), b = s(beto);
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g1", Value::map({{"nombre", "Panaderos 10"}, {"miembros", Value::array({j, b})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g2", Value::map({{"nombre", "Panaderos 2"}, {"miembros", Value::array({j})}})));
    // Has a name and the same members as g1 and carries no esDirecto flag, so its id is what marks
    // it as direct. The next one, d2, is marked by the flag instead.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/dm_x", Value::map({{"nombre", "Directo"}, {"miembros", Value::array({j, b})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/d2", Value::map({{"esDirecto", true}, {"miembros", Value::array({j, b})}})));
    // Without a name, the group is shown as "Grupo".
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g3", Value::map({{"miembros", Value::array({j})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/otro", Value::map({{"nombre", "Ajeno"}, {"miembros", Value::array({b})}})));
    // Shares the id g2 with the chat "Panaderos 2", and the list must keep the space alone.
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/g2", Value::map({{"nombre", "Obra"}, {"miembros", Value::array({j})}})));
    // With no members stored, the space is not offered to the user.
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s2", Value::map({{"nombre", "Sin miembros"}})));
    WikiStore w(*dbJefa);
    QCoro::waitFor(w.cargarGrupos("e1", jefa));
    EXPECT_TRUE(w.gruposDisponibles().isEmpty()) << "a store not started for the company drops the answer";
    w.start("e1");
    const qint64 rev = w.revision();
    QCoro::waitFor(w.cargarGrupos("e1", ""));
    EXPECT_EQ(w.revision(), rev) << "no user: nothing";
    QCoro::waitFor(w.cargarGrupos("e1", jefa));
    QStringList vistos;
    for (const GrupoWikiEmp &g : w.gruposDisponibles())
        vistos << g.id + ":" + g.nombre + (g.esEspacio ? "*" : "");
    // The expected order follows the names, not the ids: "Grupo" (g3) comes before "Obra" (g2) and
    // "Panaderos 10" (g1).
    EXPECT_EQ(vistos, QStringList({"g3:Grupo", "g2:Obra*", "g1:Panaderos 10"})) << "direct chats and others' chats left out; "
                                                                                  "a space replaces a chat of its id";
    EXPECT_EQ(w.misGrupos(), (QSet<QString>{"g1", "g2", "g3"}));
    w.start("e1");
    EXPECT_TRUE(w.gruposDisponibles().isEmpty()) << "every start empties them";
}

// Which shift a position works, and how many positions work a shift, over every branch.
TEST_F(Sucursales, ElTurnoDeCadaPuesto)
{
    // The shift id is stored with blanks around it, yet it is read and counted as "t_noche".
    ASSERT_TRUE(e.escribir("empresas/e1/puestos/p2", Value::map({{"nombre", "Cocinero"}, {"sucursal", "Centro"}, {"turnoId", " t_noche "}})));
    ASSERT_TRUE(e.escribir("empresas/e1/puestos/p3", Value::map({{"nombre", "Mesero"}, {"sucursal", "Norte"}, {"turnoId", "principal"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/puestos/p4", Value::map({{"nombre", "Gerente"}, {"sucursal", "Centro"}, {"turnoId", "principal"}})));
    // Three positions are written here; the fourth, p1, comes with the base fixture.
    ASSERT_TRUE(esperarQue([&] { return jefaC->puestos().size() == 4; }));
    // A position without a shift and an id that no position has give the same empty answer.
    const struct {
        const char *puesto;
        const char *turno;
    } turnos[] = {{"p2", "t_noche"}, {"p3", "principal"}, {"p1", ""}, {"nadie", ""}};
    for (const auto &c : turnos)
        EXPECT_EQ(jefaC->turnoDePuesto(c.puesto), c.turno) << c.puesto;
    // "principal" counts 2 because p3 is in "Norte" and p4 in "Centro": the branch does not
    // matter. Ids are compared with their letter case, and an empty id counts 0 even though p1 has
    // no shift.
    const struct {
        const char *turno;
        int puestos;
    } cuantos[] = {{"principal", 2}, {"t_noche", 1}, {"t_Noche", 0}, {"", 0}};
    for (const auto &c : cuantos)
        EXPECT_EQ(jefaC->puestosConTurno(c.turno), c.puestos) << c.turno;
}
