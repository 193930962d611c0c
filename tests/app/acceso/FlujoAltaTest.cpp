// End to end on the real widgets and a real embedded service: a new person creates an account
// (the e-mail code read from the service's mail folder, then the sign-up sheet), lands on the
// main window with a company, signs out, and enters again with a code by e-mail.
#include "app/acceso/CompletarCuenta.h"
#include "app/arranque/ConexionServicio.h"
#include "app/acceso/HojaNuevaContrasena.h"
#include "gate/HojaAlta.h"
#include "theme/controles/TaBotonProminente.h"
#include "app/acceso/HojaCodigoCorreo.h"
#include "app/acceso/LoginView.h"
#include "app/acceso/PiezasPantalla.h"
#include "app/ventana/RootView.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "app/ventana/TaComandosApp.h"
#include "app/ventana/VentanaPrincipal.h"
#include "chat/ChatsColumna.h"
#include "chat/HojasNuevoChat.h"
#include "app/ventana/MainSplit.h"
#include "app/ventana/SidebarView.h"
#include "kit/TaNoDisponible.h"
#include "feed/muro/pared/FeedContenido.h"

#include <QLabel>
#include "model/chats/ChatStore.h"
#include "EntornoXdg.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/sesion/WorkspaceModel.h"
#include "platform/auth/Auth.h"
#include "support/CorreoDePrueba.h"
#include "support/ServicioDePrueba.h"
#include "support/CapturaPng.h"
#include "gate/PuertaModel.h"
#include "service/AltaEmpresa.h"
#include "service/CuentasServicio.h"
#include "service/funciones/FuncionesDocumentos.h"
#include "service/Servicio.h"
#include "theme/EntornoTema.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QAction>
#include <QListView>
#include <QMenu>
#include <QSplitter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kEspera = 20000;

class FlujoAlta : public EntornoXdg {
protected:
    void SetUp() override
    {
        EntornoXdg::SetUp();
        for (const char *v : {"TANDELO_CORREO_REMITENTE", "TANDELO_CORREO_SMTP", "TANDELO_CORREO_CARPETA"})
            quitar(v);   // no SMTP: the codes go to the data folder
        // Each test is a new profile on a service of its own, while the saved accounts are the
        // process's: they start again on the keychain, as at a program's start. Kept, what they
        // had of an earlier test (its accounts, the device's id) left the pass of the sign-out
        // below still valid on the second run.
        TaCuentasGuardadas::compartida().fijarLlavero(TaLlavero::sistema());
    }

    ConexionServicio::Opciones opciones() const
    {
        ConexionServicio::Opciones o = ConexionServicio::desdeAjustes();
        o.direccion.clear();
        o.integrado.carpetaDatos = m_dir.filePath(QStringLiteral("servicio"));
        o.carpetaCache = QString();   // memory
        return o;
    }

    // The six digits of the newest mail to `correo` in the service's mail folder.
    QString ultimoCodigo(const QString &correo) const
    {
        return QString::fromStdString(
            ultimoCodigoEnCarpeta(m_dir.filePath(QStringLiteral("servicio/correo")).toStdString(), correo.toStdString()));
    }
    int correos() const
    {
        return int(QDir(m_dir.filePath(QStringLiteral("servicio/correo"))).entryList({QStringLiteral("*.eml")}).size());
    }

};

// The main window following a connection to its own embedded service, started.
struct App {
    explicit App(ConexionServicio::Opciones o) : conexion(std::move(o))
    {
        raiz->seguir(&conexion);
        v.show();
        conexion.iniciar();
    }

    ConexionServicio conexion;
    VentanaPrincipal v;
    RootView *raiz = v.raiz();
};

template <class T>
T *paginaDe(RootView *r)
{
    return qobject_cast<T *>(r->pagina());
}

} // namespace

TEST_F(FlujoAlta, AltaConCodigoHastaLaVentanaYEntradaPorCodigo)
{
    App app(opciones());
    ConexionServicio &conexion = app.conexion;
    VentanaPrincipal &v = app.v;
    RootView *raiz = app.raiz;
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::login; }, kEspera));
    LoginView *login = paginaDe<LoginView>(raiz);
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->botonEntrar()->isEnabled());
    capturarPng(&v, QStringLiteral("app_flujo_1_login"));

    const QString correo = QStringLiteral("ana.perez@empresa.com");
    QTest::keyClicks(login->campoCorreo(), QStringLiteral("  Ana.Perez@Empresa.com"));
    QTest::keyClicks(login->campoContrasena(), QStringLiteral("secreta-123"));
    EXPECT_TRUE(login->botonEntrar()->isEnabled());

    // No account yet: the gate says so and offers to create it.
    QTest::mouseClick(login->botonEntrar(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return login->tarjetaVisible(); }, kEspera));
    EXPECT_EQ(login->textoError(), QStringLiteral("No hay una cuenta con ese correo. ¿Quieres crearla?"));
    EXPECT_TRUE(login->enlaceCrearConCorreo()->isVisible());
    capturarPng(&v, QStringLiteral("app_flujo_2_sin_cuenta"));

    // The link opens the confirmation sheet with the typed address, which sends the code at once.
    QTest::mouseClick(login->enlaceCrearConCorreo(), Qt::LeftButton);
    EXPECT_FALSE(login->tarjetaVisible());
    auto *hoja = qobject_cast<HojaCodigoCorreo *>(login->hojaAbierta());
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->modo(), HojaCodigoCorreo::Modo::alta);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hoja->enviado(); }, kEspera)) << hoja->error().value_or(QString()).toStdString();
    EXPECT_EQ(hoja->correo(), correo);   // trimmed and lower-cased
    EXPECT_EQ(hoja->botonReenviar()->text(), QStringLiteral("Reenviar en 45 s"));
    EXPECT_FALSE(hoja->botonReenviar()->isEnabled());
    const QString codigo = ultimoCodigo(correo);
    ASSERT_EQ(codigo.size(), 6);

    // A wrong code is refused and stays in the field.
    const QString otro = QStringLiteral("%1").arg((codigo.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
    QTest::keyClicks(hoja->campoCodigo(), otro.left(5));
    EXPECT_FALSE(hoja->botonPrincipal()->isEnabled());
    QTest::keyClicks(hoja->campoCodigo(), otro.mid(5));
    EXPECT_EQ(hoja->botonPrincipal()->text(), QStringLiteral("Confirmar"));
    QTest::mouseClick(hoja->botonPrincipal(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hoja->error().has_value(); }, kEspera));
    EXPECT_EQ(hoja->error(), QStringLiteral("El código no coincide."));
    EXPECT_EQ(hoja->campoCodigo()->text(), otro);
    capturarPng(hoja, QStringLiteral("app_flujo_3_codigo_erroneo"));

    hoja->campoCodigo()->clear();
    QTest::keyClicks(hoja->campoCodigo(), QStringLiteral("%1 %2").arg(codigo.left(3), codigo.mid(3)));
    EXPECT_EQ(hoja->campoCodigo()->text(), codigo);
    QPointer<HojaCodigoCorreo> vieja(hoja);
    // Confirmed from the keyboard: Return in the code field.
    QApplication::setActiveWindow(hoja);
    ASSERT_TRUE(QTest::qWaitForWindowActive(hoja));
    hoja->campoCodigo()->setFocus();
    QTest::keyClick(hoja->campoCodigo(), Qt::Key_Return);

    // The confirmation closes and the sign-up sheet opens with the address and the typed password,
    // the keyboard in its first field, the name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<HojaAlta *>(login->hojaAbierta()); }, kEspera));
    EXPECT_TRUE(!vieja || !vieja->isVisible());
    EXPECT_EQ(login->correoConfirmado(), correo);
    QPointer<HojaAlta> alta = qobject_cast<HojaAlta *>(login->hojaAbierta());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == alta->campoNombre(); }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("nadie"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ana"));
    EXPECT_EQ(alta->campoNombre()->text(), QStringLiteral("Ana"));
    EXPECT_FALSE(alta->botonCrear()->isEnabled());
    alta->campoNombre()->setText(QStringLiteral("Ana Pérez"));
    QTest::keyClicks(alta->campoArroba(), QStringLiteral("anaperez"));
    // The @ is checked live with the service before the sheet lets the account be created.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alta->botonCrear()->isEnabled(); }, kEspera));
    capturarPng(alta, QStringLiteral("app_flujo_4_hoja_alta"));
    QTest::mouseClick(alta->botonCrear(), Qt::LeftButton);

    // The new account lands on the main window with its personal space.
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::principal; }, kEspera))
        << int(raiz->ruta()) << (alta ? alta->error().value_or(QString()).toStdString() : std::string())
        << TaIdentidadModelo::compartido().falta().join(QLatin1Char(',')).toStdString();
    auto *principal = paginaDe<MainSplit>(raiz);
    ASSERT_NE(principal, nullptr);
    // The three columns once the personal space is loaded: the sidebar with the account and its
    // company, the chats column and the placeholder asking to choose a conversation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return principal->paginaActual() == principal->split(); }, kEspera));
    ASSERT_TRUE(conexion.auth()->currentUser());
    const QString uid = QString::fromStdString(conexion.auth()->currentUser()->uid);
    EXPECT_EQ(principal->uid(), uid);
    EXPECT_EQ(principal->split()->count(), 3);
    SidebarView *barra = principal->barra();
    EXPECT_EQ(barra->rotuloMio(), QStringLiteral("Ana Pérez"));
    ASSERT_TRUE(raiz->sesion().espacios->activo());
    EXPECT_EQ(barra->rotuloEmpresa(), raiz->sesion().espacios->activo()->nombre);
    EXPECT_EQ(principal->contenidoActual(), principal->chats());
    auto *detalle = qobject_cast<TaNoDisponible *>(principal->detalleActual());
    ASSERT_NE(detalle, nullptr);
    EXPECT_EQ(detalle->titulo(), QStringLiteral("Selecciona una conversación"));
    EXPECT_EQ(principal->store().empresaId(), raiz->sesion().espacios->activo()->id);
    // The confirmation proof reached the gate: the address is verified.
    EXPECT_TRUE(conexion.auth()->currentUser()->emailVerified);
    QTest::qWait(50);
    capturarPng(&v, QStringLiteral("app_flujo_5_principal"));

    // A new personal space has no chats yet: the column says so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !principal->store().cargando(); }, kEspera));
    EXPECT_EQ(principal->chats()->lista()->model()->rowCount(), 0);
    EXPECT_TRUE(principal->chats()->findChild<QWidget *>(QStringLiteral("sinChats"))->isVisible());

    // The menus reach the window's commands: View ▸ Feed, then Ctrl+1 back to the chats.
    v.comandos()->accion(QStringLiteral("irFeed"))->trigger();
    EXPECT_EQ(principal->modelo().seccion(), Seccion::feed);
    ASSERT_NE(qobject_cast<FeedContenido *>(principal->contenidoActual()), nullptr);
    EXPECT_EQ(principal->contenidoActual()->findChild<QLabel *>(QStringLiteral("tituloFeed"))->text(), QStringLiteral("Feed"));
    v.comandos()->accion(QStringLiteral("irChats"))->trigger();
    EXPECT_EQ(principal->contenidoActual(), principal->chats());
    // Ctrl+N after a click on the empty conversation area (which takes no focus, so the menus
    // still had the feed's states, where Ctrl+N is the feed's own command) opens the chat list's
    // sheet at the first press.
    {
        QWidget *vacia = principal->detalleActual();
        ASSERT_NE(vacia, nullptr);
        QWidget *bajo = vacia->childAt(vacia->rect().center());
        QTest::mouseClick(bajo ? bajo : vacia, Qt::LeftButton, {}, (bajo ? bajo : vacia)->rect().center());
        QApplication::processEvents();
        QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : &v;
        v.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
        QTest::keyClick(foco, Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<HojaNuevoDirecto *>(principal->chats()->hojaAbierta()); }, 3000))
            << "focus on " << foco->metaObject()->className();
        QPointer<QWidget> hoja(principal->chats()->hojaAbierta());
        hoja->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !hoja; }, 5000));
        // And the other way: in the feed, with the chat list's states, Ctrl+N is the feed's.
        v.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
        v.comandos()->accion(QStringLiteral("irChats"))->trigger();
        v.comandos()->actualizar();
        v.comandos()->accion(QStringLiteral("irFeed"))->trigger();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &v, Qt::Key_N, Qt::ControlModifier);
        QTest::qWait(100);
        EXPECT_EQ(principal->chats()->hojaAbierta(), nullptr) << "no chat sheet from the feed";
        if (QWidget *abierta = QApplication::activePopupWidget())
            abierta->close();
        v.comandos()->accion(QStringLiteral("irChats"))->trigger();
    }
    v.comandos()->accion(QStringLiteral("barraLateral"))->trigger();
    EXPECT_FALSE(barra->isVisible());
    v.comandos()->accion(QStringLiteral("barraLateral"))->trigger();
    EXPECT_TRUE(barra->isVisible());

    // The account is saved on this device with a pass from the service.
    TaCuentasGuardadas &guardadas = TaCuentasGuardadas::compartida();
    const auto guardada = [&]() -> std::optional<TaCuentaGuardada> {
        for (const TaCuentaGuardada &c : guardadas.cuentas())
            if (c.uid == uid)
                return c;
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return guardada() && guardada()->entraDeUnToque(); }, kEspera));
    const TaCuentaGuardada pase = *guardada();
    // Under the name the sheet gave it, which reached the account after it was made: without it
    // the row read the address and the switch's button "Cambiar a " until the next sign-in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return guardada() && guardada()->nombre == QStringLiteral("Ana Pérez"); }, 5000))
        << (guardada() ? guardada()->nombre.toStdString() : std::string("olvidada"));
    service::CuentasServicio &cuentasServicio = conexion.servicioIntegrado()->cuentas();

    // Sign-out from the account menu goes back to a fresh login screen, forgetting the account
    // on this device and withdrawing its pass on the service first.
    QAction *salir = barra->menuCuenta()->findChild<QAction *>(QStringLiteral("cerrarSesion"));
    ASSERT_NE(salir, nullptr);
    salir->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::login; }, kEspera));
    EXPECT_FALSE(guardada().has_value()) << "the account left is forgotten on this device";
    EXPECT_EQ(cuentasServicio.cuentas()
                  .canjearPase("otro", uid.toStdString(), pase.deviceId.toStdString(), pase.secreto.toStdString())
                  .valor.motivo,
              "revocado")
        << "the device's pass is withdrawn";
    login = paginaDe<LoginView>(raiz);
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->campoCorreo()->text().isEmpty());

    // Entering by code: the sheet signs the account in, and the main window comes back.
    QTest::keyClicks(login->campoCorreo(), correo);
    const int antes = correos();
    QTest::mouseClick(login->botonCodigo(), Qt::LeftButton);
    hoja = qobject_cast<HojaCodigoCorreo *>(login->hojaAbierta());
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->modo(), HojaCodigoCorreo::Modo::entrar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hoja->enviado(); }, kEspera));
    EXPECT_EQ(correos(), antes + 1);
    QTest::keyClicks(hoja->campoCodigo(), ultimoCodigo(correo));
    EXPECT_EQ(hoja->botonPrincipal()->text(), QStringLiteral("Entrar"));
    capturarPng(hoja, QStringLiteral("app_flujo_6_codigo_entrar"));
    QTest::mouseClick(hoja->botonPrincipal(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::principal; }, kEspera)) << int(raiz->ruta());
    ASSERT_NE(paginaDe<MainSplit>(raiz), nullptr);
    EXPECT_EQ(paginaDe<MainSplit>(raiz)->uid(), uid);
}

// An account made with a password but an unproven address: entering by code takes the password
// away, so the new-password screen comes before anything else; saving one moves on to the
// complete-account screen (name and @handle missing), and completing it to the main window.
TEST_F(FlujoAlta, EntradaPorCodigoQueQuitaLaContrasena)
{
    App app(opciones());
    ConexionServicio &conexion = app.conexion;
    VentanaPrincipal &v = app.v;
    RootView *raiz = app.raiz;
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::login; }, kEspera));
    const QString correo = QStringLiteral("beto@empresa.com");
    {
        const auto r = QCoro::waitFor(conexion.auth()->createUser(correo.toStdString(), "otra-clave-1"));
        ASSERT_TRUE(r.ok()) << r.error.message;
        ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() != RutaRaiz::login; }, kEspera));
        conexion.auth()->signOut();
        ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::login; }, kEspera));
    }
    LoginView *login = paginaDe<LoginView>(raiz);
    ASSERT_NE(login, nullptr);
    QTest::keyClicks(login->campoCorreo(), correo);
    QTest::mouseClick(login->botonCodigo(), Qt::LeftButton);
    auto *hoja = qobject_cast<HojaCodigoCorreo *>(login->hojaAbierta());
    ASSERT_NE(hoja, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hoja->enviado(); }, kEspera));
    QTest::keyClicks(hoja->campoCodigo(), ultimoCodigo(correo));
    // Every route taken from here on: the main window must never show before the password is set.
    std::vector<RutaRaiz> rutas;
    QObject::connect(raiz, &RootView::rutaCambiada, raiz, [&](RutaRaiz r) { rutas.push_back(r); });
    QTest::mouseClick(hoja->botonPrincipal(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::nuevaContrasena; }, kEspera)) << int(raiz->ruta());
    ASSERT_FALSE(rutas.empty());
    EXPECT_EQ(rutas.front(), RutaRaiz::nuevaContrasena);
    auto *nueva = paginaDe<HojaNuevaContrasena>(raiz);
    ASSERT_NE(nueva, nullptr);
    // The code sign-in was recent: this device got its pass, which the new password leaves it.
    const QString uid = QString::fromStdString(conexion.auth()->currentUser()->uid);
    const auto guardada = [&]() -> std::optional<TaCuentaGuardada> {
        for (const TaCuentaGuardada &c : TaCuentasGuardadas::compartida().cuentas())
            if (c.uid == uid)
                return c;
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return guardada() && guardada()->entraDeUnToque(); }, kEspera));
    const TaCuentaGuardada pase = *guardada();
    QTest::keyClicks(nueva->campoNueva(), QStringLiteral("nueva-clave-2"));
    QTest::keyClicks(nueva->campoRepite(), QStringLiteral("nueva-clave-2"));
    capturarPng(&v, QStringLiteral("app_flujo_7_nueva_contrasena"));
    QTest::mouseClick(nueva->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::completarCuenta; }, kEspera)) << int(raiz->ruta());
    EXPECT_EQ(conexion.servicioIntegrado()->cuentas().cuentas()
                  .canjearPase("otro", uid.toStdString(), pase.deviceId.toStdString(), pase.secreto.toStdString())
                  .valor.motivo,
              "")
        << "this device's pass outlives the new password";
    QPointer<CompletarCuenta> completar = paginaDe<CompletarCuenta>(raiz);
    ASSERT_NE(completar, nullptr);
    EXPECT_EQ(completar->pendientes(), (QStringList{QStringLiteral("nombre"), QStringLiteral("handle")}));
    QTest::keyClicks(completar->campoNombre(), QStringLiteral("Beto Ruiz"));
    QTest::keyClicks(completar->campoHandle(), QStringLiteral("betoruiz"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return completar->pieHandle() == QStringLiteral("Disponible"); }, kEspera))
        << completar->pieHandle().toStdString();
    capturarPng(&v, QStringLiteral("app_flujo_8_completar"));
    QTest::mouseClick(completar->botonContinuar(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::principal; }, kEspera))
        << int(raiz->ruta()) << (completar ? completar->errorGeneral().toStdString() : std::string())
        << (raiz->sesion().espacios->errorEspacio() ? raiz->sesion().espacios->errorEspacio()->toStdString() : std::string());
    EXPECT_EQ(std::count(rutas.begin(), rutas.end(), RutaRaiz::principal), 1);

    // The new password is the one that works now.
    conexion.auth()->signOut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::login; }, kEspera));
    EXPECT_FALSE(QCoro::waitFor(conexion.auth()->signIn(correo.toStdString(), "otra-clave-1")).ok());
    EXPECT_TRUE(QCoro::waitFor(conexion.auth()->signIn(correo.toStdString(), "nueva-clave-2")).ok());
}

// A join link opened while signed in (forwarded by another copy, or given at start) reaches the
// main window: it asks first, "Unirme" makes the person a member and the company the current one
// in the sidebar; "Cancelar" joins nothing.
TEST_F(FlujoAlta, EnlaceParaUnirseDesdeLaVentana)
{
    App app(opciones());
    ConexionServicio &conexion = app.conexion;
    RootView *raiz = app.raiz;
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::login; }, kEspera));
    service::ServicioIntegrado *integrado = conexion.servicioIntegrado();
    ASSERT_NE(integrado, nullptr);
    auto docs = service::documentosDe(integrado->servicio());
    const service::AltaEmpresa panaderia = service::crearEmpresa(*docs, "Panadería Sur", "panaderia.sur");
    const service::AltaEmpresa taller = service::crearEmpresa(*docs, "Taller Norte", "taller.norte");
    ASSERT_TRUE(panaderia.error.empty() && taller.error.empty()) << panaderia.error << taller.error;

    const auto r = QCoro::waitFor(conexion.auth()->createUser("ana@empresa.com", "clave-de-ana-1"));
    ASSERT_TRUE(r.ok()) << r.error.message;
    const std::string uid = r.value->uid;
    ASSERT_TRUE(integrado->cuentas().cuentas().marcarCorreoVerificado(uid).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::completarCuenta; }, kEspera)) << int(raiz->ruta());
    ASSERT_TRUE(std::holds_alternative<TaIdentidad::Datos>(
        QCoro::waitFor(TaIdentidadModelo::compartido().guardar(QStringLiteral("Ana Pérez"), QStringLiteral("anaperez")))));
    QCoro::waitFor(TaIdentidadModelo::compartido().cargar());
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::principal; }, kEspera)) << int(raiz->ruta());
    MainSplit *ventana = paginaDe<MainSplit>(raiz);
    ASSERT_NE(ventana, nullptr);
    WorkspaceModel &ws = *raiz->sesion().espacios;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ws.cargando() && ws.activo().has_value(); }, kEspera));
    const QString personal = ws.activo()->id;
    const auto miembro = [&](const service::AltaEmpresa &e) {
        const auto l = integrado->servicio().leerAhora(service::Identidad::delServidor(),
                                                       db::Path::parse("empresas/" + e.id + "/usuarios/" + uid).value());
        return l.ok() && l.value().has_value();
    };
    const auto pregunta = [&]() -> QMessageBox * {
        QMessageBox *p = nullptr;
        (void)QTest::qWaitFor([&] {
            p = ventana->findChild<QMessageBox *>(QStringLiteral("preguntaUnion"));
            return p && p->isVisible();
        }, kEspera);
        return p;
    };
    const auto pulsar = [](QMessageBox *caja, const QString &texto) {
        for (QAbstractButton *b : caja->buttons())
            if (b->text() == texto)
                return b->click(), true;
        return false;
    };

    // Cancelar: nothing joined, still in the personal space.
    PuertaModel::compartida().recibirURL(QUrl(QStringLiteral("tandelo://unirse?empresa=taller.norte")));
    QMessageBox *p = pregunta();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text(), QStringLiteral("¿Unirte a la empresa?"));
    EXPECT_TRUE(p->informativeText().contains(QStringLiteral("@taller.norte")));
    ASSERT_TRUE(pulsar(p, QStringLiteral("Cancelar")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ventana->findChild<QMessageBox *>(QStringLiteral("preguntaUnion")); }, kEspera));
    QTest::qWait(200);
    EXPECT_FALSE(miembro(taller));
    EXPECT_EQ(ws.activo()->id, personal);

    // Unirme: a member, and the company is the current one in the sidebar and in its switch.
    PuertaModel::compartida().recibirURL(QUrl(QString::fromStdString(service::enlaceUnirse(panaderia.codigo))));
    p = pregunta();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->informativeText().contains(QString::fromStdString(panaderia.codigo)));
    capturarPng(&app.v, QStringLiteral("app_enlace_unirse_pregunta"));
    ASSERT_TRUE(pulsar(p, QStringLiteral("Unirme")));
    const QString id = QString::fromStdString(panaderia.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ws.activo() && ws.activo()->id == id; }, kEspera));
    EXPECT_TRUE(miembro(panaderia));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return paginaDe<MainSplit>(raiz) && paginaDe<MainSplit>(raiz)->barra() &&
               paginaDe<MainSplit>(raiz)->barra()->rotuloEmpresa().contains(QStringLiteral("Panadería Sur"));
    }, kEspera)) << paginaDe<MainSplit>(raiz)->barra()->rotuloEmpresa().toStdString();
    bool enElCambio = false;
    if (QMenu *menu = paginaDe<MainSplit>(raiz)->barra()->menuCuenta())
        for (QAction *a : menu->actions())
            enElCambio = enElCambio || a->text().contains(QStringLiteral("Panadería Sur"));
    EXPECT_TRUE(enElCambio);
    capturarPng(&app.v, QStringLiteral("app_enlace_unirse_dentro"));
    capturarOscuro(&app.v, QStringLiteral("app_enlace_unirse_dentro"));
    EXPECT_FALSE(PuertaModel::compartida().invitacionInicial().has_value());
}

// Another device changes the password while this copy is signed in on a standalone service: this
// copy is signed out, and its sign-in screen says why in one line. The error of an attempt
// before the sign-in (made another way than this form, as a code or a saved account does) does
// not come back with it.
TEST_F(FlujoAlta, SesionCerradaEnOtroAparatoLoDiceElAcceso)
{
    ServicioEnCarpeta servicio;
    OtraSesion alla(servicio.url(), {});
    ASSERT_FALSE(alla.entrar("ana@ejemplo.test").isEmpty());
    ConexionServicio::Opciones o = opciones();
    o.direccion = servicio.url().toString();
    App app(std::move(o));
    RootView *raiz = app.raiz;
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::login; }, kEspera));
    LoginView *login = paginaDe<LoginView>(raiz);
    ASSERT_NE(login, nullptr);
    QTest::keyClicks(login->campoCorreo(), QStringLiteral("ana@ejemplo.test"));
    QTest::keyClicks(login->campoContrasena(), QStringLiteral("no-es-esta"));
    QTest::mouseClick(login->botonEntrar(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !login->textoError().isEmpty(); }, kEspera));
    EXPECT_EQ(login->textoError(), QStringLiteral("La contraseña no es correcta. Si la olvidaste, entra con un código por correo."));
    EXPECT_TRUE(login->textoAvisoSesion().isEmpty());

    auth::Auth *auth = app.conexion.auth();
    ASSERT_TRUE(auth);
    ASSERT_TRUE(QCoro::waitFor(auth->signIn("ana@ejemplo.test", "secreta-123")).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() != RutaRaiz::login; }, kEspera));
    db::Database *db = app.conexion.database();
    ASSERT_TRUE(db);
    ASSERT_TRUE(QTest::qWaitFor([&] { return db->uid() == auth->currentUser()->uid && db->online(); }, kEspera));

    ASSERT_TRUE(QCoro::waitFor(alla.plataforma->auth().updatePassword("otra-clave-1")).ok());
    ASSERT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() == RutaRaiz::login; }, kEspera))
        << "this copy stayed signed in";
    login = paginaDe<LoginView>(raiz);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->textoAvisoSesion(),
              QStringLiteral("Tu sesión se cerró porque la contraseña de tu cuenta cambió en otro aparato."));
    EXPECT_TRUE(login->textoError().isEmpty()) << login->textoError().toStdString();
    capturarPng(&app.v, QStringLiteral("app_sesion_cerrada_en_otro_aparato"));

    // The next attempt takes the line away.
    QTest::keyClicks(login->campoCorreo(), QStringLiteral("ana@ejemplo.test"));
    QTest::keyClicks(login->campoContrasena(), QStringLiteral("otra-clave-1"));
    QTest::mouseClick(login->botonEntrar(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return raiz->ruta() != RutaRaiz::login; }, kEspera));
    EXPECT_FALSE(PuertaModel::compartida().avisoSesion().has_value());
}
