// The account pane over the shell's real saved accounts (a keychain of the test's own, device
// passes from a real embedded service): two accounts saved, the switch from Bea to Ana and back by
// clicking the other row, forgetting one with its swipe, "Agregar otra cuenta" signing out while
// the account stays saved, and the sign-in screen entering it again with one click.
#include "app/acceso/LoginView.h"
#include "app/acceso/TaCuentasAjustes.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "AyudasApp.h"
#include "settings/cuenta/AjustesCuentaPane.h"
#include "settings/AjustesModelo.h"
#include "gate/TaCallable.h"
#include "gate/PuertaModel.h"
#include "support/CapturaPng.h"
#include "app/acceso/PiezasPantalla.h"
#include "support/ServicioDePrueba.h"
#include "theme/listas/TaDeslizarAcciones.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

// Empty when nobody is signed in, which is how the tests below recognise a finished sign-out.
QString actual(EntornoServicio &e) { return e.auth->currentUser() ? QString::fromStdString(e.auth->currentUser()->uid) : QString(); }

// The folder is declared first and so removed last, after the two objects that work on the
// settings file inside it. The keychain likewise comes before the saved accounts built on it.
struct CuentasEnElPanel : ::testing::Test {
    QTemporaryDir dir;
    EntornoServicio e;
    TaLlaveroMemoria llavero;
    TaContrasenaObligatoria contrasenas{dir.filePath("ajustes.ini")};
    TaCuentasGuardadas cuentas{llavero, dir.filePath("ajustes.ini")};
    QString ana, bea;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cuentas.fijarClientes(e.auth, e.callable);
        cuentas.fijarContrasenas(&contrasenas);
        cuentas.fijarEsperaVentana(std::chrono::milliseconds(300));
        // Each account is recorded while it is the one signed in. Bea goes last, so a test starts
        // with her as the current user and on the pane's first row.
        ana = e.entrar("ana@ejemplo.com");
        QCoro::waitFor(cuentas.recordar({ana, "Ana", "ana@ejemplo.com"}));
        bea = e.entrar("bea@ejemplo.com");
        QCoro::waitFor(cuentas.recordar({bea, "Bea", "bea@ejemplo.com"}));
        // One company for each person, under the ids that abrir() chooses between.
        for (const QString &u : {ana, bea}) {
            const std::string empresa = u == ana ? "de-ana" : "de-bea";
            ASSERT_TRUE(e.escribir("empresas/" + empresa, Value::map({{"nombre", u == ana ? "Ana SA" : "Bea SA"}})));
            ASSERT_TRUE(e.escribir("empresas/" + empresa + "/usuarios/" + u.toStdString(), Value::map({{"nombre", "Yo"}})));
        }
        ASSERT_EQ(cuentas.cuentas().size(), 2);
    }

    // The pane of whoever is signed in, in that person's company, saying yes to every question.
    struct Panel {
        // Members are destroyed from last to first, so the pane goes before the model it was built
        // on. The objects live on the heap, so the references between them still hold when a Panel
        // is returned by value.
        std::unique_ptr<AjustesModelo> modelo;
        std::unique_ptr<TaCuentasAjustes> puerto;
        std::unique_ptr<AjustesCuentaPane> pane;
    };
    Panel abrir()
    {
        Panel p;
        p.modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        p.puerto = std::make_unique<TaCuentasAjustes>(TaCanal{e.auth, e.callable}, &cuentas);
        // The model gets its accounts port before it starts and before the pane is built over it.
        p.modelo->cuentas = p.puerto.get();
        const QString yo = actual(e);
        p.modelo->iniciar(yo == ana ? QStringLiteral("de-ana") : QStringLiteral("de-bea"), yo, QStringLiteral("Yo"));
        esperarQue([&] { return !p.modelo->store().cargando(); });
        p.pane = std::make_unique<AjustesCuentaPane>(*p.modelo);
        // Answers in place of a dialog, which would leave the test waiting for a person.
        p.pane->confirmar = [](const QString &, const QString &, const QString &, const QString &) { return true; };
        p.pane->resize(600, 1200);
        p.pane->show();
        return p;
    }
    // The cast is unchecked: it holds only for rows whose content is an AjustesFilaAccion, and i
    // must be an existing row.
    static AjustesFilaAccion *fila(Panel &p, int i)
    {
        return static_cast<AjustesFilaAccion *>(p.pane->filasCuentas().at(i)->contenido());
    }
};

} // namespace

// One session runs through the four blocks, and each starts from what the last one left: Bea
// signed in, then Ana, then Bea again, then nobody with only Bea saved. Moving or removing a block
// breaks the ones after it.
TEST_F(CuentasEnElPanel, CambiaALaOtraYVuelveOlvidaYAgregaOtra)
{
    ASSERT_EQ(actual(e), bea);
    {
        Panel p = abrir();
        ASSERT_EQ(p.pane->filasCuentas().size(), 2);
        EXPECT_EQ(fila(p, 0)->etiqueta()->titulo()->text(), QStringLiteral("Bea"));
        EXPECT_EQ(fila(p, 1)->etiqueta()->titulo()->text(), QStringLiteral("Ana"));
        // No main window exists in this test to report itself, so the uid is set by hand, before
        // the click that starts the change.
        cuentas.fijarUidVentanaLista(ana);
        QTest::mouseClick(fila(p, 1), Qt::LeftButton);
        // Both conditions are needed: the new user may be signed in while the change is still
        // being finished.
        ASSERT_TRUE(esperarQue([&] { return actual(e) == ana && !cuentas.cambioEnCurso(); }));
        p.modelo->detener();
    }
    {
        // Back to Bea from Ana's own pane.
        Panel p = abrir();
        ASSERT_EQ(p.pane->filasCuentas().size(), 2);
        // The row is looked up by its title, so the test does not depend on the order after the
        // change. If no row matches, -1 stays and the assertion stops the test before it is used
        // as an index.
        int deBea = -1;
        for (int i = 0; i < 2; ++i)
            if (fila(p, i)->etiqueta()->titulo()->text() == QLatin1String("Bea"))
                deBea = i;
        ASSERT_GE(deBea, 0);
        EXPECT_TRUE(fila(p, deBea)->chevron());
        cuentas.fijarUidVentanaLista(bea);
        QTest::mouseClick(fila(p, deBea), Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] { return actual(e) == bea && !cuentas.cambioEnCurso(); }));
        p.modelo->detener();
    }
    {
        // Forgetting Ana (not the current one) keeps Bea signed in; adding another signs out and keeps Bea.
        Panel p = abrir();
        int deAna = -1;
        for (int i = 0; i < 2; ++i)
            if (fila(p, i)->etiqueta()->titulo()->text() == QLatin1String("Ana"))
                deAna = i;
        ASSERT_GE(deAna, 0);
        // Clicks the first button of the row's right-hand rail directly, without the drag;
        // confirmar then says yes.
        p.pane->filasCuentas()[deAna]->rielDerecho()[0]->click();
        ASSERT_TRUE(esperarQue([&] { return cuentas.cuentas().size() == 1; }));
        // Waited for apart from the saved list: the pane has to drop the row by itself, without
        // being opened again.
        ASSERT_TRUE(esperarQue([&] { return p.pane->filasCuentas().size() == 1; }));
        EXPECT_EQ(actual(e), bea);
        QTest::mouseClick(p.pane->cuerpo()->findChild<AjustesFilaAccion *>(QStringLiteral("agregarCuenta")), Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] { return actual(e).isEmpty(); }));
        ASSERT_EQ(cuentas.cuentas().size(), 1);
        EXPECT_EQ(cuentas.cuentas()[0].uid, bea);
        p.modelo->detener();
    }
    {
        // The sign-in screen that follows offers Bea, the account that stayed: one click enters her
        // with her pass, no password asked.
        PuertaModel puerta(PuertaServicios{e.auth, e.callable, e.db});
        // Built with nobody signed in. The gate is declared before the view that uses it, so it is
        // destroyed after it.
        LoginView login(puerta, {}, {});
        login.setCuentas(&cuentas);
        login.resize(900, 760);
        login.show();
        // The window has to be on screen for the visibility checks, the picture and the focus
        // check further down.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
        const QList<QAbstractButton *> botones = login.botonesCuentas();
        ASSERT_EQ(botones.size(), 1);
        EXPECT_TRUE(botones[0]->isVisible());
        EXPECT_EQ(botones[0]->findChild<QLabel *>(QStringLiteral("nombreCuenta"))->text(), QStringLiteral("Bea"));
        EXPECT_EQ(botones[0]->findChild<QLabel *>(QStringLiteral("subtituloCuenta"))->text(), QStringLiteral("bea@ejemplo.com · Correo"));
        EXPECT_EQ(botones[0]->accessibleName(), QStringLiteral("Entrar como Bea"));
        capturarPng(&login, QStringLiteral("app_login_cuentas_guardadas"));
        cuentas.fijarUidVentanaLista(bea);
        QTest::mouseClick(botones[0], Qt::LeftButton);
        // Read with no wait in between, so the hint has to be set within the click itself.
        EXPECT_EQ(login.pistaCuenta(), QStringLiteral("Entrando como Bea…"));
        ASSERT_TRUE(esperarQue([&] { return actual(e) == bea && !cuentas.cambioEnCurso(); }, 8000));
        EXPECT_TRUE(login.campoContrasena()->text().isEmpty());
        EXPECT_TRUE(login.campoCorreo()->text().isEmpty()) << "nothing was asked for";

        // Her pass withdrawn on the service: the click then asks for her password, which enters her.
        ASSERT_EQ(cuentas.cuentas().size(), 1);
        // The id ties the account saved here to its pass on the service, and is read while the
        // saved entry still has it.
        const QString aparato = cuentas.cuentas()[0].deviceId;
        ASSERT_FALSE(aparato.isEmpty());
        // Called directly on the service while Bea is still signed in, going round the saved
        // accounts. The service and the device now disagree about the pass, which is the case to
        // test.
        QCoro::waitFor(ajustesCallable(TaCanal{e.auth, e.callable}, "olvidarCuentaDispositivo",
                                       QJsonObject{{"deviceId", aparato}}));
        e.auth->signOut();
        ASSERT_TRUE(esperarQue([&] { return actual(e).isEmpty(); }));
        ASSERT_TRUE(cuentas.cuentas()[0].entraDeUnToque()) << "the device still keeps the pass";
        // The buttons are asked for again, since the list taken earlier dates from before the
        // sign-in and sign-out.
        ASSERT_EQ(login.botonesCuentas().size(), 1);
        QTest::mouseClick(login.botonesCuentas()[0], Qt::LeftButton);
        // Waits for a fragment and compares the whole text afterwards, so a wrong wording shows up
        // as a difference between texts and not as a wait that ran out.
        ASSERT_TRUE(esperarQue([&] { return login.pistaCuenta().contains(QStringLiteral("Escribe la contraseña")); }, 8000));
        EXPECT_EQ(login.pistaCuenta(), QStringLiteral("Su entrada de un toque ya no vale en este equipo. Escribe la contraseña de "
                                                      "bea@ejemplo.com. Ya dentro, cambias entre tus cuentas de un toque en "
                                                      "Ajustes › Cuenta."));
        EXPECT_TRUE(actual(e).isEmpty());
        EXPECT_EQ(login.campoCorreo()->text(), QStringLiteral("bea@ejemplo.com"));
        EXPECT_TRUE(login.campoContrasena()->hasFocus());
        // It was still true after the sign-out above, so it is the refused attempt that clears it.
        EXPECT_FALSE(cuentas.cuentas()[0].entraDeUnToque()) << "the refused pass is dropped";
        QTest::qWait(50);   // the layout takes the hint in
        capturarPng(&login, QStringLiteral("app_login_pase_rechazado"));
        // Only the password is typed; the refused click already filled in the address and moved
        // the focus here.
        QTest::keyClicks(login.campoContrasena(), QStringLiteral("secreta-123"));
        QTest::mouseClick(login.botonEntrar(), Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] { return actual(e) == bea; }, 8000));
        // Forgotten everywhere: the list empties and the block goes.
        QCoro::waitFor(cuentas.olvidar(bea, false));
        // The same open view has to notice the change and hide the block.
        ASSERT_TRUE(esperarQue([&] { return login.botonesCuentas().isEmpty(); }));
        EXPECT_FALSE(login.findChild<QWidget *>(QStringLiteral("cuentasGuardadas"))->isVisible());
        // Recorded again before signing out, so that one saved account is left for the count of
        // two at the end.
        QCoro::waitFor(cuentas.recordar({bea, "Bea", "bea@ejemplo.com"}));
        e.auth->signOut();
        ASSERT_TRUE(esperarQue([&] { return actual(e).isEmpty(); }));
    }
    // Signing in again with Ana saves her again beside Bea.
    ASSERT_EQ(e.entrar("ana@ejemplo.com"), ana);
    // The uid is the one from SetUp: forgetting her removed the entry saved on the device, not her
    // account. Bea's entry plus this one make 2.
    QCoro::waitFor(cuentas.recordar({ana, "Ana", "ana@ejemplo.com"}));
    EXPECT_EQ(cuentas.cuentas().size(), 2);
}
