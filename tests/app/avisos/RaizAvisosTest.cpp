// The desktop notices follow the signed-in account through the root view: its window reads the
// account's inbox on the desktop's session bus (here a private one with a stand-in notification
// server), and the sign-out withdraws what it showed.
#include "app/arranque/ConexionServicio.h"
#include "app/ventana/RootView.h"
#include "app/avisos/TaAvisosVentana.h"
#include "EntornoXdg.h"
#include "support/BusDePrueba.h"
#include "support/ClienteDePrueba.h"
#include "support/ProcesoPropio.h"

#include "platform/auth/Auth.h"
#include "service/CuentasServicio.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"
#include "platform/escritorio/AvisosEscritorio.h"
#include "settings/tiendas/AjustesAvisosStore.h"
#include "model/sesion/TaIdentidadModelo.h"

#include <QTest>

namespace {

// Adds nothing to its base; deriving gives the suite a name of its own over the same fixture.
class RaizAvisos : public EntornoXdg {};

} // namespace

TEST_F(RaizAvisos, LaVentanaDeLaCuentaAvisaYAlSalirRetiraSusAvisos)
{
    // Qt opens the shared session bus connection once per process and keeps it, so an earlier test
    // that had used it would leave this one on another bus. When the helper returns true, this
    // body has nothing left to do.
    if (corridaEnOtroProceso())
        return;
    BusPrivado bus;
    if (!bus.listo())
        GTEST_SKIP() << "sin dbus-daemon";
    // In a process of its own, the session bus is first asked for below.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.direccion.toUtf8());
    auto lado = bus.conectar(QStringLiteral("servidor"));
    ServidorAvisosFalso servidor;
    ASSERT_TRUE(servidor.registrar(lado->bus));

    ConexionServicio::Opciones o;
    o.integrado.carpetaDatos = ruta(QStringLiteral("servicio"));
    o.carpetaCache = QString();
    ConexionServicio c(o);
    RootView v;
    // The view follows the connection before it starts, so it is already attached when the state
    // first changes.
    v.seguir(&c);
    c.iniciar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.estado() == ConexionServicio::Estado::listo; }, 20000)) << c.error().toStdString();
    auto r = QCoro::waitFor(c.auth()->createUser("ana@avisos.test", "secreta-123"));
    ASSERT_TRUE(r.ok()) << r.error.message;
    const std::string uid = r.value->uid;
    // A new account names itself first (the screen that asks for it is not this test's).
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.ruta() == RutaRaiz::completarCuenta; }, 20000)) << int(v.ruta());
    // Set directly in the embedded service, as no verification mail is answered here.
    ASSERT_TRUE(c.servicioIntegrado()->cuentas().cuentas().marcarCorreoVerificado(uid).ok());
    const auto guardado = QCoro::waitFor(TaIdentidadModelo::compartido().guardar(QStringLiteral("Ana Ruiz"),
                                                                                QStringLiteral("anaruiz")));
    ASSERT_TRUE(std::holds_alternative<TaIdentidad::Datos>(guardado));
    QCoro::waitFor(TaIdentidadModelo::compartido().cargar());
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.ruta() == RutaRaiz::principal; }, 20000))
        << int(v.ruta()) << TaIdentidadModelo::compartido().falta().join(u',').toStdString();
    TaAvisosVentana *avisos = nullptr;
    // The window appears some time after the route changes, so each poll looks it up again, with
    // the null check before the store is touched. Matching the uid also waits until the store is
    // on this account.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        avisos = v.findChild<TaAvisosVentana *>();
        return avisos && avisos->store().uid() == QString::fromStdString(uid);
    }, 20000));
    QTest::qWait(200);
    ASSERT_TRUE(avisos->escritorio().disponible()) << QDBusConnection::sessionBus().isConnected();

    // Written under the server's identity, straight into the embedded service, at the inbox path
    // of the uid the store was just matched against.
    auto w = c.servicioIntegrado()->servicio().confirmarAhora(
        service::Identidad::delServidor(),
        db::Batch{{db::Mutation::set(*db::Path::parse("avisos/" + uid + "/items/a1"),
                                     db::Value::map({{"tipo", "invitacion"},
                                                     {"titulo", "Te invitaron a Beta"},
                                                     {"destino", db::Value::map({{"clase", "ajustes"}, {"seccion", "espacios"}})},
                                                     {"grupo", "ajustes/x/espacios"},
                                                     {"creado", db::Value(db::Timestamp{1'700'000'000, 0})}}))}});
    ASSERT_TRUE(w.ok()) << w.error().message();
    ASSERT_TRUE(QTest::qWaitFor([&] { return servidor.notify.size() == 1; }, 10000));
    EXPECT_EQ(servidor.notify.at(0).resumen, QStringLiteral("Te invitaron a Beta"));
    const quint32 id = servidor.notify.at(0).id;
    // The server records the call before its reply brings the id back to the app. Signing out in
    // between would leave the store without the id this test expects to see closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return avisos->store().mostrados().contains(id); }, 5000));

    c.auth()->signOut();
    EXPECT_TRUE(QTest::qWaitFor([&] { return servidor.cerradas.contains(id); }, 10000));
    // Searched for again because the avisos pointer dangles once the window is destroyed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v.findChild<TaAvisosVentana *>(); }, 10000));
}
