// The root view builds the signed-in account's main window once, and not while nobody knows yet
// whether the account has something to complete: signed in from the login screen, it waits for the
// account's identity. A window made and thrown away at once for the screen completing the account
// had also written its member online and then offline to his colleagues.
#include "app/arranque/ConexionServicio.h"
#include "app/ventana/RootView.h"
#include "EntornoXdg.h"

#include "model/sesion/TaIdentidadModelo.h"
#include "platform/auth/Auth.h"
#include "service/CuentasServicio.h"
#include "service/ServicioIntegrado.h"

#include <QPointer>
#include <QTest>

#include <vector>

namespace {

class RaizVentanaUnaVez : public EntornoXdg {};

} // namespace

TEST_F(RaizVentanaUnaVez, LaCuentaPorCompletarNoHaceVentanaYLaCompletaLaHaceUnaSolaVez)
{
    ConexionServicio::Opciones o;
    o.integrado.carpetaDatos = ruta(QStringLiteral("servicio"));
    o.carpetaCache = QString();
    ConexionServicio c(o);
    RootView v;
    // Every main window the view asks for, and whether it is still there.
    std::vector<QPointer<QWidget>> hechas;
    auto principal = v.fabricas.principal;
    v.fabricas.principal = [&hechas, principal](QWidget *padre, RootView &raiz) {
        QWidget *w = principal(padre, raiz);
        hechas.emplace_back(w);
        return w;
    };
    std::vector<RutaRaiz> rutas;
    QObject::connect(&v, &RootView::rutaCambiada, &v, [&rutas](RutaRaiz r) { rutas.push_back(r); });
    v.seguir(&c);
    c.iniciar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.estado() == ConexionServicio::Estado::listo; }, 20000))
        << c.error().toStdString();

    auto r = QCoro::waitFor(c.auth()->createUser("bea@ventana.test", "secreta-123"));
    ASSERT_TRUE(r.ok()) << r.error.message;
    const std::string uid = r.value->uid;
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.ruta() == RutaRaiz::completarCuenta; }, 20000)) << int(v.ruta());
    QTest::qWait(300);
    EXPECT_TRUE(hechas.empty()) << hechas.size() << " ventanas antes de completar la cuenta";
    EXPECT_EQ(std::count(rutas.begin(), rutas.end(), RutaRaiz::principal), 0);

    ASSERT_TRUE(c.servicioIntegrado()->cuentas().cuentas().marcarCorreoVerificado(uid).ok());
    const auto guardado = QCoro::waitFor(
        TaIdentidadModelo::compartido().guardar(QStringLiteral("Bea Ruiz"), QStringLiteral("bearuiz")));
    ASSERT_TRUE(std::holds_alternative<TaIdentidad::Datos>(guardado));
    QCoro::waitFor(TaIdentidadModelo::compartido().cargar());
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.ruta() == RutaRaiz::principal && v.pagina(); }, 20000))
        << int(v.ruta());
    QTest::qWait(500);   // the companies' load and what it sets off
    ASSERT_EQ(hechas.size(), 1u) << "la ventana principal se hizo más de una vez";
    EXPECT_TRUE(hechas.front());
    EXPECT_EQ(v.pagina(), hechas.front().data());
    EXPECT_EQ(std::count(rutas.begin(), rutas.end(), RutaRaiz::principal), 1);

    // Out and in again, the account complete now: one window more, and the wait ends.
    c.auth()->signOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.ruta() == RutaRaiz::login; }, 20000)) << int(v.ruta());
    auto otra = QCoro::waitFor(c.auth()->signIn("bea@ventana.test", "secreta-123"));
    ASSERT_TRUE(otra.ok()) << otra.error.message;
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.ruta() == RutaRaiz::principal && v.pagina(); }, 20000))
        << int(v.ruta());
    QTest::qWait(300);
    ASSERT_EQ(hechas.size(), 2u);
    EXPECT_EQ(v.pagina(), hechas.back().data());
    EXPECT_EQ(std::count(rutas.begin(), rutas.end(), RutaRaiz::completarCuenta), 1);
}
