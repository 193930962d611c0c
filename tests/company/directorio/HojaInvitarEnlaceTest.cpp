// The invitation sheet's link and code on a real embedded service: Return in the people search
// searches again and copies nothing; the link shown, copied, shared and carried in the message is
// one and the same; the copy buttons and their shared "¡Copiado!"; a member sees the regenerate
// button disabled with its reason; the sections, their footers, "Preparando la invitación…" and
// "Listo". Captured.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ingresos/IngresosStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/directorio/vistas/HojaInvitarEquipo.h"
#include "gate/TaCallable.h"
#include "gate/TaBuscadorGente.h"
#include "kit/TaMenuCompartir.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/controles/TaCabeceraSeccion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using db::Value;

namespace {

const QString kEnlace = QStringLiteral("https://tandelo.app/unirse?empresa=@norte&codigo=VIEJ-0001");

struct HojaInvitarEnlace : ::testing::Test {
    EntornoServicio e{{}, true};
    QString jefa;

    void SetUp() override
    {
        jefa = e.entrar("jefa@norte.mx");
        ASSERT_FALSE(jefa.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"handle", "norte"}, {"codigoInvitacion", "VIEJ-0001"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + jefa.toStdString(), Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}})));
    }
    std::unique_ptr<ModeloMiEmpresa> abrir(const QString &uid)
    {
        auto m = std::make_unique<ModeloMiEmpresa>(*e.db);
        m->fijarCanal({e.auth, e.callable});
        m->iniciar("e1", uid, "Yo");
        return m;
    }
    static QAbstractButton *boton(QWidget *hoja, const QString &nombre) { return hoja->findChild<QAbstractButton *>(nombre); }
    static QStringList secciones(QWidget *hoja)
    {
        QStringList r;
        for (TaCabeceraSeccion *c : hoja->findChildren<TaCabeceraSeccion *>())
            r << c->tituloVisible().toLower();
        return r;
    }
    static bool muestraTexto(QWidget *hoja, const QString &texto)
    {
        for (QLabel *l : hoja->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == texto)
                return true;
        return false;
    }
};

} // namespace

// Return in the people search runs the search again at once (a new match shows up) and never
// touches the clipboard nor closes the sheet.
TEST_F(HojaInvitarEnlace, IntroEnLaBusquedaBuscaOtraVezYNoCopia)
{
    auto modelo = abrir(jefa);
    ASSERT_TRUE(esperarQue([&] { return modelo->soyAdmin() && modelo->ingresos().codigo() == "VIEJ-0001"; }));
    HojaInvitarEquipo hoja(*modelo);
    hoja.show();
    const auto identidad = [&](OtraSesion &s, const char *correo, const char *nombre, const char *handle) {
        ASSERT_FALSE(s.entrar(correo).isEmpty());
        const TaResultado<QJsonObject> r = QCoro::waitFor(ajustesCallable(
            TaCanal{&s.plataforma->auth(), &s.plataforma->callable()}, "guardarIdentidad",
            QJsonObject{{"nombre", nombre}, {"handle", handle}}));
        ASSERT_TRUE(std::holds_alternative<QJsonObject>(r));
    };
    OtraSesion ana(e.integrado);
    identidad(ana, "ana@x.mx", "Ana Paz", "ana.paz");
    QApplication::clipboard()->setText("lo que había");
    hoja.campoBuscar()->setFocus();
    QTest::keyClicks(hoja.campoBuscar(), "ana.p");
    ASSERT_TRUE(esperarQue([&] { return hoja.listaGente()->model()->rowCount() == 1; }, 8000));
    OtraSesion anita(e.integrado);
    identidad(anita, "anita@x.mx", "Ana Pino", "ana.pino");
    QTest::keyClick(hoja.campoBuscar(), Qt::Key_Return);
    EXPECT_TRUE(esperarQue([&] { return hoja.listaGente()->model()->rowCount() == 2; }, 8000)) << "searched again";
    EXPECT_EQ(QApplication::clipboard()->text(), "lo que había") << "Return copies nothing";
    EXPECT_TRUE(hoja.isVisible());
    EXPECT_EQ(hoja.campoBuscar()->text(), "ana.p");
}

// One link: the one shown is the one in the message and the one "Copiar solo el enlace" copies.
TEST_F(HojaInvitarEnlace, UnSoloEnlace)
{
    auto modelo = abrir(jefa);
    ASSERT_TRUE(esperarQue([&] { return modelo->soyAdmin() && modelo->ingresos().codigo() == "VIEJ-0001"; }));
    HojaInvitarEquipo hoja(*modelo);
    hoja.show();
    ASSERT_TRUE(esperarQue([&] { return hoja.enlace()->text() == kEnlace; })) << hoja.enlace()->text().toStdString();
    EXPECT_TRUE(hoja.mensaje().contains(kEnlace));
    for (QLabel *l : hoja.findChildren<QLabel *>()) {
        if (l->isVisible() && l->text().contains("unirse")) {
            EXPECT_TRUE(l->text().contains(kEnlace)) << "another link on screen: " << l->text().toStdString();
        }
    }
    QAbstractButton *soloEnlace = boton(&hoja, "invitarCopiarEnlace");
    ASSERT_TRUE(soloEnlace);
    QTest::mouseClick(soloEnlace, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), kEnlace);
}

// A member who is not an administrator sees the code with its copy button and the regenerate
// button disabled, with the reason as its tooltip; an administrator's is enabled with its own.
TEST_F(HojaInvitarEnlace, UnMiembroNoRegeneraYVeElPorque)
{
    const QString beto = e.entrar("beto@norte.mx");
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(), Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}})));
    const struct {
        QString uid;
        bool admin;
        QString tooltip;
    } casos[] = {
        {beto, false, QStringLiteral("Solo un administrador puede regenerarlo")},
        {jefa, true, QStringLiteral("Invalida el código anterior: quien lo tenga ya no podrá entrar con él")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.admin ? "admin" : "miembro");
        e.entrar(c.admin ? "jefa@norte.mx" : "beto@norte.mx");
        auto modelo = abrir(c.uid);
        // The code and the member's own entry (his role) read from the service, the sheet showing
        // them: the client has just been signed in as him, and what it listened to as the other
        // is listened to again, in turns of its own on a loaded machine.
        const auto leidos = [&] {
            return modelo->ingresos().codigo() == "VIEJ-0001" && modelo->directorio().por(c.uid).has_value();
        };
        ASSERT_TRUE(esperarQue(leidos));
        HojaInvitarEquipo hoja(*modelo);
        hoja.show();
        ASSERT_TRUE(esperarQue([&] { return leidos() && hoja.codigo()->text() == "VIEJ-0001"; }))
            << hoja.codigo()->text().toStdString();
        EXPECT_EQ(modelo->soyAdmin(), c.admin);
        EXPECT_EQ(hoja.codigo()->text(), "VIEJ-0001");
        QAbstractButton *copiarCodigo = boton(&hoja, "invitarCopiarCodigo");
        ASSERT_TRUE(copiarCodigo);
        EXPECT_TRUE(copiarCodigo->isVisible());
        QAbstractButton *nuevo = hoja.botonCodigoNuevo();
        EXPECT_TRUE(nuevo->isVisible()) << "shown to everybody";
        EXPECT_EQ(nuevo->text(), QString::fromUtf8("Generar un código nuevo"));
        EXPECT_EQ(nuevo->isEnabled(), c.admin);
        EXPECT_EQ(nuevo->toolTip(), c.tooltip);
        if (!c.admin) {
            QTest::mouseClick(nuevo, Qt::LeftButton);
            EXPECT_FALSE(hoja.confirmacion()) << "a disabled button asks nothing";
            capturarPng(&hoja, "invitar-miembro");
        }
    }
}

// The three copies: what each puts on the clipboard, and the shared "¡Copiado!" that the
// invitation and the link alone show on the invitation's button for two seconds, the code not.
TEST_F(HojaInvitarEnlace, LasCopiasYSuCopiado)
{
    auto modelo = abrir(jefa);
    ASSERT_TRUE(esperarQue([&] { return modelo->soyAdmin() && modelo->ingresos().codigo() == "VIEJ-0001"; }));
    HojaInvitarEquipo hoja(*modelo);
    hoja.show();
    girar(100);
    QAbstractButton *invitacion = boton(&hoja, "invitarCopiarMensaje");
    ASSERT_TRUE(invitacion);
    EXPECT_EQ(invitacion->text(), QString::fromUtf8("Copiar invitación"));
    ASSERT_TRUE(boton(&hoja, "invitarCopiarEnlace"));
    EXPECT_EQ(boton(&hoja, "invitarCopiarEnlace")->text(), QString::fromUtf8("Copiar solo el enlace"));
    ASSERT_TRUE(boton(&hoja, "invitarCopiarCodigo"));
    EXPECT_EQ(boton(&hoja, "invitarCopiarCodigo")->toolTip(), QString::fromUtf8("Copiar el código"));
    const struct {
        const char *boton;
        QString copia;
        bool copiado;
    } casos[] = {
        {"invitarCopiarMensaje", hoja.mensaje(), true},
        {"invitarCopiarEnlace", kEnlace, true},
        {"invitarCopiarCodigo", QStringLiteral("VIEJ-0001"), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.boton);
        QApplication::clipboard()->setText("otra cosa");
        QTest::mouseClick(boton(&hoja, c.boton), Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copia);
        EXPECT_EQ(invitacion->text(), c.copiado ? QString::fromUtf8("¡Copiado!") : QString::fromUtf8("Copiar invitación"));
        if (c.copiado) {
            capturarPng(&hoja, "invitar-copiado");
            girar(1500);
            EXPECT_EQ(invitacion->text(), QString::fromUtf8("¡Copiado!"));
            EXPECT_TRUE(esperarQue([&] { return invitacion->text() == QString::fromUtf8("Copiar invitación"); }, 1500));
        }
    }
}

// The sections as the sheet lays them out, the link's footer, the code's, "Preparando la
// invitación…" while the company is read, and "Listo" closing the sheet.
TEST_F(HojaInvitarEnlace, SeccionesPiesPreparandoYListo)
{
    auto modelo = abrir(jefa);
    HojaInvitarEquipo hoja(*modelo);
    hoja.show();
    ASSERT_FALSE(modelo->ingresos().empresaLeida()) << "the company is still being read";
    EXPECT_TRUE(muestraTexto(&hoja, QString::fromUtf8("Preparando la invitación…")));
    EXPECT_FALSE(hoja.enlace()->isVisible());
    EXPECT_FALSE(hoja.botonCodigoNuevo()->isEnabled()) << "nothing to replace while loading";
    capturarPng(&hoja, "invitar-preparando");
    ASSERT_TRUE(esperarQue([&] { return modelo->ingresos().codigo() == "VIEJ-0001"; }));
    girar(100);
    EXPECT_FALSE(muestraTexto(&hoja, QString::fromUtf8("Preparando la invitación…")));
    EXPECT_TRUE(hoja.enlace()->isVisible());
    const QStringList s = secciones(&hoja);
    EXPECT_TRUE(s.contains(QString::fromUtf8("enlace de invitación"))) << s.join(", ").toStdString();
    EXPECT_TRUE(s.contains(QString::fromUtf8("código clásico"))) << s.join(", ").toStdString();
    // The company asks for no approval: the link (which carries the code) and the code let in at once,
    // and so says the message.
    ASSERT_FALSE(modelo->ingresos().requiereAprobacion());
    EXPECT_TRUE(muestraTexto(&hoja, QString::fromUtf8("Quien use este enlace entra al momento: la empresa no pide aprobación para entrar.")));
    EXPECT_TRUE(muestraTexto(&hoja, QString::fromUtf8("Quien use el código entra al momento: la empresa no pide aprobación para entrar. "
                                                      "Solo quien llega con el @ público queda esperando en Solicitudes de ingreso.")));
    EXPECT_TRUE(hoja.mensaje().endsWith(QString::fromUtf8("VIEJ-0001 en «Unirse a una empresa» y entras al momento.")));
    EXPECT_FALSE(hoja.mensaje().contains(QString::fromUtf8("aprueba"))) << hoja.mensaje().toStdString();
    capturarPng(&hoja, "invitar-secciones");
    // Approval switched on: whoever uses them waits.
    ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"handle", "norte"}, {"codigoInvitacion", "VIEJ-0001"},
                                                     {"requiereAprobacion", true}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->ingresos().requiereAprobacion(); }));
    girar(50);
    EXPECT_TRUE(muestraTexto(&hoja, QString::fromUtf8("Quien use este enlace pide entrar; tú apruebas su entrada en Solicitudes de ingreso.")));
    EXPECT_TRUE(muestraTexto(&hoja, QString::fromUtf8("Quien use el código queda esperando aprobación en Solicitudes de ingreso: "
                                                      "entrar a la empresa con el código o con el @ siempre lo confirma alguien.")));
    EXPECT_TRUE(hoja.mensaje().endsWith(QString::fromUtf8("VIEJ-0001 en «Unirse a una empresa». Un administrador aprueba tu entrada.")));
    capturarPng(&hoja, "invitar-secciones-aprobacion");
    QAbstractButton *listo = boton(&hoja, "invitarListo");
    ASSERT_TRUE(listo);
    EXPECT_EQ(listo->text(), "Listo");
    // Return in either field stays there; with the focus elsewhere it is "Listo".
    for (QWidget *campo : {static_cast<QWidget *>(hoja.campoCorreos()), static_cast<QWidget *>(hoja.campoBuscar())}) {
        hoja.activateWindow();
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Return);
        EXPECT_TRUE(hoja.isVisible()) << campo->objectName().toStdString();
    }
    QWidget *copiarCodigo = boton(&hoja, "invitarCopiarCodigo");
    copiarCodigo->setFocus();
    QTest::keyClick(copiarCodigo, Qt::Key_Return);
    EXPECT_FALSE(hoja.isVisible()) << "Return outside the fields is Listo";
    hoja.show();
    QTest::mouseClick(listo, Qt::LeftButton);
    EXPECT_FALSE(hoja.isVisible());
}

// "Compartir invitación" opens the app's one share menu: its mail has the subject "Te invito a
// Norte en Tandelo" and carries the message with the link; its "Copiar" copies the message.
TEST_F(HojaInvitarEnlace, CompartirInvitacion)
{
    auto modelo = abrir(jefa);
    ASSERT_TRUE(esperarQue([&] { return modelo->soyAdmin() && modelo->ingresos().codigo() == "VIEJ-0001"; }));
    HojaInvitarEquipo hoja(*modelo);
    hoja.show();
    girar(100);
    auto *compartir = hoja.findChild<QPushButton *>("invitarCompartir");
    ASSERT_TRUE(compartir);
    EXPECT_EQ(compartir->text(), QString::fromUtf8("Compartir invitación"));
    auto *menu = qobject_cast<TaMenuCompartir *>(compartir->menu());
    ASSERT_TRUE(menu) << "the app's share menu";
    emit menu->aboutToShow();
    QUrl abierto;
    const auto antes = TaMenuCompartir::abridor();
    TaMenuCompartir::abridor() = [&](const QUrl &u) {
        abierto = u;
        return true;
    };
    QAction *correo = menu->findChild<QAction *>("compartir:correo");
    ASSERT_TRUE(correo);
    correo->trigger();
    TaMenuCompartir::abridor() = antes;
    const QUrlQuery q(abierto);
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), QString::fromUtf8("Te invito a Norte en Tandelo"));
    EXPECT_TRUE(q.queryItemValue("body", QUrl::FullyDecoded).contains(kEnlace)) << abierto.toString().toStdString();
    QAction *copiar = menu->findChild<QAction *>("compartir:copiar");
    ASSERT_TRUE(copiar);
    copiar->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), hoja.mensaje());
}
