// The root view starts the red badge counters for the signed-in user and stops them at the
// sign-out, which clears the app's badge (the window title without a launcher); the badge's
// number itself is the window's sidebar count (CuentaDeLaVentanaTest), not the counters' sum.
#include "app/arranque/ConexionServicio.h"
#include "app/ventana/RootView.h"
#include "app/avisos/TaInsignia.h"
#include "EntornoXdg.h"
#include "support/ClienteDePrueba.h"

#include "permissions/TaNumeroRojo.h"
#include "platform/auth/Auth.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

#include <QTest>

namespace {

class RaizContadores : public EntornoXdg {
protected:
    void TearDown() override
    {
        TaInsignia::compartida().fijarVentana(nullptr);
        EntornoXdg::TearDown();
    }
};

} // namespace

TEST_F(RaizContadores, SiguenAlUsuarioYLaSalidaBorraLaInsignia)
{
    ConexionServicio::Opciones o;
    o.integrado.carpetaDatos = ruta(QStringLiteral("servicio"));
    o.carpetaCache = QString();
    ConexionServicio c(o);
    RootView v;
    v.seguir(&c);
    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Tandelo"));
    TaInsignia::compartida().fijarVentana(&ventana);
    TaInsignia::compartida().fijarLanzador(false);
    c.iniciar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.estado() == ConexionServicio::Estado::listo; }, 20000)) << c.error().toStdString();
    TaNumeroRojo &rojo = TaNumeroRojo::compartida();
    EXPECT_TRUE(rojo.uid().isEmpty());

    auto r = QCoro::waitFor(c.auth()->createUser("ana@ejemplo.test", "secreta-123"));
    ASSERT_TRUE(r.ok()) << r.error.message;
    const QString uid = QString::fromStdString(r.value->uid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rojo.uid() == uid && rojo.estado().listo; }, 10000));
    EXPECT_EQ(rojo.base(), c.database());

    const db::Value pendientes = db::Value::map(
        {{"empresas/e1/chats/c1", db::Value::map({{"e", db::Value("e1")}, {"ts", db::Value(db::Timestamp{100, 0})}})},
         {"empresas/e1/chats/c2", db::Value::map({{"e", db::Value("e1")}, {"ts", db::Value(db::Timestamp{100, 0})}})}});
    auto w = c.servicioIntegrado()->servicio().confirmarAhora(
        service::Identidad::delServidor(),
        db::Batch{{db::Mutation::set(*db::Path::parse("contadores/" + uid.toStdString()),
                                     db::Value::map({{"pendientes", pendientes}}))}});
    ASSERT_TRUE(w.ok()) << w.error().message();
    // The counters hold them, but the badge is the window's sidebar count (no window here shows
    // e1): the counters alone never put a number in the title.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rojo.numeroDock() == 2; }, 10000));
    QTest::qWait(100);
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Tandelo"));

    // What a window put there goes at the sign-out.
    TaInsignia::compartida().poner(3);
    ASSERT_EQ(ventana.windowTitle(), QStringLiteral("Tandelo (3)"));
    c.auth()->signOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rojo.uid().isEmpty(); }, 10000));
    EXPECT_FALSE(rojo.escuchando());
    EXPECT_EQ(rojo.estado(), TaEstadoNumeroRojo{});
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Tandelo"));
}
