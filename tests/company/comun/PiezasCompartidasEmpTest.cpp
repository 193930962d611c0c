// The small shared pieces of the company area: a page's coalesced refresh (RefrescoEmp) and the
// table a mapper reads its plain texts by (leerTextosEmp).
#include "company/comun/CamposRegistroEmp.h"
#include "company/resumen/vistas/RefrescoEmp.h"
#include "platform/db/Value.h"
#include "support/EsperaEventos.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

TEST(RefrescoEmp, VariasPeticionesEnUnaVueltaDanUnaLlamadaEnLaSiguiente)
{
    QObject pagina;
    int llamadas = 0;
    RefrescoEmp refresco(&pagina, [&] { ++llamadas; });
    refresco.pedir();
    refresco.pedir();
    refresco.pedir();
    // Checked before the event loop gets a turn: an immediate call would already have made this 3.
    EXPECT_EQ(llamadas, 0) << "nothing within the turn that asked";
    girar(20);
    EXPECT_EQ(llamadas, 1) << "one call for the three asks";
    // Asks again after a delivery, which shows that the pending mark is cleared once the call goes
    // out; otherwise the later ask would be swallowed.
    refresco.pedir();
    girar(20);
    EXPECT_EQ(llamadas, 2) << "a later ask calls again";
}

TEST(RefrescoEmp, NadaDespuesDeQueLaPaginaSeVa)
{
    auto pagina = std::make_unique<QObject>();
    int llamadas = 0;
    auto refresco = std::make_unique<RefrescoEmp>(pagina.get(), [&] { ++llamadas; });
    refresco->pedir();
    // The page dies first, with an ask still pending, and the refresher afterwards. The refresher
    // must therefore not be deleted by its page, since the unique_ptr deletes it next, and the
    // pending call must be dropped.
    pagina.reset();
    refresco.reset();
    girar(20);
    EXPECT_EQ(llamadas, 0);
}

namespace {

// `tres` starts with a text so that a field the reader skipped ("antes") can be told from one it
// emptied.
struct RegistroDePrueba {
    QString uno;
    QString dos;
    QString tres = QStringLiteral("antes");
};

// Each row ties a field to its key. The second key differs from the field's name, and its dots are
// part of one literal key, not a path.
constexpr CampoTextoEmp<RegistroDePrueba> kCampos[] = {
    {&RegistroDePrueba::uno, "uno"},
    {&RegistroDePrueba::dos, "clave.de.dos"},
    {&RegistroDePrueba::tres, "tres"},
};

} // namespace

TEST(LeerTextosEmp, CadaCampoDeSuClaveYVacioSinTexto)
{
    const struct {
        const char *que;
        db::Value datos;
        QString uno, dos, tres;
    } casos[] = {
        {"all three texts", db::Value::map({{"uno", std::string("a")}, {"clave.de.dos", std::string("b")}, {"tres", std::string("c")}}),
         "a", "b", "c"},
        {"a key missing: empty, even over a default", db::Value::map({{"uno", std::string("a")}}), "a", "", ""},
        {"not a text: empty", db::Value::map({{"uno", db::Value(3)}, {"clave.de.dos", db::Value(true)}}), "", "", ""},
        {"a key of another field reads nothing", db::Value::map({{"dos", std::string("b")}}), "", "", ""},
    };
    for (const auto &c : casos) {
        // A new record per case, so `tres` holds "antes" again before each read.
        RegistroDePrueba r;
        leerTextosEmp(r, c.datos, kCampos);
        EXPECT_EQ(r.uno, c.uno) << c.que;
        EXPECT_EQ(r.dos, c.dos) << c.que;
        EXPECT_EQ(r.tres, c.tres) << c.que;
    }
}
