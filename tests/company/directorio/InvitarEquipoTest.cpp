// "Invitar al equipo" end to end on a real embedded service whose mail goes to its development
// folder: an administrator invites an address (the mail arrives; an account of another address
// cannot use its link, a fresh one of that address joins with it), invites a person found by her
// @ with the row's painted "Invitar" button, and replaces the join code after its
// confirmation (the old code no longer joins). Captured.
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ingresos/IngresosStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/directorio/vistas/CampoCorreosEtiquetas.h"
#include "company/directorio/vistas/HojaInvitarEquipo.h"
#include "gate/TaCallable.h"
#include "gate/TaBuscadorGente.h"
#include "gate/TaListaGente.h"
#include "service/cuentas/Correo.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct InvitarEquipo : ::testing::Test {
    EntornoServicio e{{}, true};
    QString jefa;

    void SetUp() override
    {
        jefa = e.entrar("jefa@norte.mx");
        ASSERT_FALSE(jefa.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"handle", "norte"}, {"codigoInvitacion", "VIEJ-0001"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + jefa.toStdString(), Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}})));
    }
    // The token of the last invitation mailed to `para`.
    QString tokenPara(const std::string &para)
    {
        QString token;
        for (const service::MensajeCorreo &m : service::Correo::leerCarpeta((e.carpeta.path() + "/correo").toStdString()))
            if (m.para == para) {
                const auto r = QRegularExpression("/unirse\\?invitacion=([A-Za-z0-9_-]+)").match(QString::fromStdString(m.texto));
                if (r.hasMatch())
                    token = r.captured(1);
            }
        return token;
    }
    static QString unirse(OtraSesion &s, const QJsonObject &datos)
    {
        const TaResultado<QJsonObject> r = QCoro::waitFor(
            ajustesCallable(TaCanal{&s.plataforma->auth(), &s.plataforma->callable()}, "unirseAEmpresa", datos));
        if (const TaFallo *f = std::get_if<TaFallo>(&r))
            return f->descripcion();
        return "OK";
    }
};

} // namespace

// A company without a code gets its first one when an administrator opens the sheet; one that has
// a code keeps it (nothing is asked before the company document has been read).
TEST_F(InvitarEquipo, UnaEmpresaSinCodigoRecibeElPrimero)
{
    const auto codigoGuardado = [&] {
        const auto d = e.leer("empresas/e1");
        const Value *c = d ? d->get(std::string_view("codigoInvitacion")) : nullptr;
        return c && c->isString() ? QString::fromStdString(c->stringValue()) : QString();
    };
    {
        ModeloMiEmpresa modelo(*e.db);
        modelo.fijarCanal({e.auth, e.callable});
        modelo.iniciar("e1", jefa, "Jefa");
        HojaInvitarEquipo hoja(modelo);
        hoja.show();
        ASSERT_TRUE(esperarQue([&] { return modelo.soyAdmin() && modelo.ingresos().empresaLeida(); }));
        girar(200);
        EXPECT_EQ(codigoGuardado(), "VIEJ-0001") << "a company with a code keeps it";
        EXPECT_EQ(hoja.codigo()->text(), "VIEJ-0001");
    }
    ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"handle", "norte"}})));
    ModeloMiEmpresa modelo(*e.db);
    modelo.fijarCanal({e.auth, e.callable});
    modelo.iniciar("e1", jefa, "Jefa");
    HojaInvitarEquipo hoja(modelo);
    hoja.show();
    ASSERT_TRUE(esperarQue([&] { return !codigoGuardado().isEmpty(); }, 8000)) << hoja.error()->text().toStdString();
    ASSERT_TRUE(esperarQue([&] { return hoja.codigo()->text() == codigoGuardado(); }));
    EXPECT_NE(hoja.codigo()->text(), QString::fromUtf8("—"));
    EXPECT_TRUE(hoja.mensaje().contains("codigo=" + codigoGuardado())) << hoja.mensaje().toStdString();
    const QString primero = codigoGuardado();
    girar(200);
    EXPECT_EQ(codigoGuardado(), primero) << "asked once";
    EXPECT_FALSE(hoja.error()->isVisible());
}

TEST_F(InvitarEquipo, PorCorreoPorBusquedaYUnCodigoNuevo)
{
    ModeloMiEmpresa modelo(*e.db);
    modelo.fijarCanal({e.auth, e.callable});
    modelo.iniciar("e1", jefa, "Jefa");
    ASSERT_TRUE(esperarQue([&] { return modelo.soyAdmin() && modelo.ingresos().codigo() == "VIEJ-0001"; }));
    HojaInvitarEquipo hoja(modelo);
    hoja.show();
    EXPECT_TRUE(hoja.botonCodigoNuevo()->isVisible()) << "an administrator may replace the code";
    EXPECT_TRUE(hoja.mensaje().contains("https://tandelo.app/unirse?empresa=@norte&codigo=VIEJ-0001"));

    // By e-mail: the typed address becomes a chip at its comma; the malformed one is not sent and
    // stays red; the sent one leaves the field.
    QTest::keyClicks(hoja.campoCorreos(), "Nuevo@X.mx, no-es-correo");
    ASSERT_EQ(hoja.correos()->chips().size(), 1);
    EXPECT_EQ(hoja.correos()->chips()[0].texto, "nuevo@x.mx");
    EXPECT_EQ(hoja.campoCorreos()->text(), "no-es-correo");
    EXPECT_EQ(hoja.botonEnviar()->text(), QString::fromUtf8("Enviar 1 invitación"));
    capturarPng(&hoja, "invitar-chips");
    QTest::mouseClick(hoja.botonEnviar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !hoja.enviando() && !hoja.informe()->text().isEmpty(); }, 8000)) << hoja.informe()->text().toStdString();
    EXPECT_EQ(hoja.informe()->text(), QString::fromUtf8("Invitación enviada. El enlace de cada persona caduca en 14 días."));
    ASSERT_EQ(hoja.correos()->chips().size(), 1) << "the sent chip left";
    EXPECT_EQ(hoja.correos()->chips()[0].texto, "no-es-correo");
    EXPECT_EQ(hoja.correos()->chips()[0].estado, EstadoEtiquetaCorreo::invalida);
    capturarPng(&hoja, "invitar-correo-enviado");
    // A chip's remove button takes it out.
    ASSERT_TRUE(hoja.correos()->quitarDe("no-es-correo"));
    QTest::mouseClick(hoja.correos()->quitarDe("no-es-correo"), Qt::LeftButton);
    EXPECT_TRUE(hoja.correos()->chips().isEmpty());
    EXPECT_FALSE(hoja.botonEnviar()->isEnabled());
    const QString token = tokenPara("nuevo@x.mx");
    ASSERT_FALSE(token.isEmpty()) << "the mail is in the development folder";

    OtraSesion otra(e.integrado);
    ASSERT_FALSE(otra.entrar("otra@x.mx").isEmpty());
    EXPECT_TRUE(unirse(otra, {{"invitacion", token}}).contains("para otro correo")) << "not her address";
    OtraSesion nuevo(e.integrado);
    const QString uidNuevo = nuevo.entrar("nuevo@x.mx");
    ASSERT_FALSE(uidNuevo.isEmpty());
    EXPECT_EQ(unirse(nuevo, {{"invitacion", token}}), "OK");
    EXPECT_TRUE(e.leer("empresas/e1/usuarios/" + uidNuevo.toStdString()).has_value());

    // By people search: Ana uses the service; a click on her row's "Invitar".
    OtraSesion ana(e.integrado);
    const QString uidAna = ana.entrar("ana@x.mx");
    ASSERT_FALSE(uidAna.isEmpty());
    const TaResultado<QJsonObject> id = QCoro::waitFor(ajustesCallable(
        TaCanal{&ana.plataforma->auth(), &ana.plataforma->callable()}, "guardarIdentidad",
        QJsonObject{{"nombre", "Ana Paz"}, {"handle", "ana.paz"}}));
    ASSERT_TRUE(std::holds_alternative<QJsonObject>(id));
    QTest::keyClicks(hoja.campoBuscar(), "ana.p");
    ASSERT_TRUE(esperarQue([&] { return hoja.listaGente()->model()->rowCount() == 1; }, 8000));
    auto *delegado = static_cast<TaGenteDelegado *>(hoja.listaGente()->itemDelegate());
    const QRect fila = hoja.listaGente()->visualRect(hoja.listaGente()->model()->index(0, 0));
    const auto botones = delegado->botones(fila, 0);
    ASSERT_EQ(botones.size(), 1);
    EXPECT_EQ(botones[0].first, "invitar");
    capturarPng(&hoja, "invitar-busqueda");
    QTest::mouseClick(hoja.listaGente()->viewport(), Qt::LeftButton, {}, botones[0].second.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return e.leer("invitaciones/" + uidAna.toStdString() + "/pendientes/e1").has_value(); }, 8000));
    ASSERT_TRUE(esperarQue([&] { return hoja.buscador()->trabajando().isEmpty(); }));
    EXPECT_TRUE(hoja.buscador()->errores().isEmpty());
    // She accepts it as her app does (the company and her answer, nothing else): she is in, once.
    const auto aceptar = [&] {
        return QCoro::waitFor(ajustesCallable(TaCanal{&ana.plataforma->auth(), &ana.plataforma->callable()},
                                              "responderInvitacion", QJsonObject{{"empresaId", "e1"}, {"aceptar", true}}));
    };
    const TaResultado<QJsonObject> aceptada = aceptar();
    ASSERT_TRUE(std::holds_alternative<QJsonObject>(aceptada));
    EXPECT_TRUE(e.leer("empresas/e1/usuarios/" + uidAna.toStdString()).has_value());
    EXPECT_FALSE(e.leer("invitaciones/" + uidAna.toStdString() + "/pendientes/e1").has_value());
    EXPECT_TRUE(std::holds_alternative<TaFallo>(aceptar())) << "used up";

    // A new code after the confirmation; the old one joins nobody.
    QTest::mouseClick(hoja.botonCodigoNuevo(), Qt::LeftButton);
    ASSERT_TRUE(hoja.confirmacion());
    EXPECT_EQ(hoja.confirmacion()->text(), QString::fromUtf8("¿Generar un código nuevo?"));
    QTest::mouseClick(hoja.confirmacion()->findChild<QPushButton *>("invitarGenerar"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return hoja.codigo()->text() != "VIEJ-0001"; }, 8000));
    const QString nuevoCodigo = hoja.codigo()->text();
    EXPECT_TRUE(QRegularExpression("^[A-Z2-9]{4}-[A-Z2-9]{4}$").match(nuevoCodigo).hasMatch()) << nuevoCodigo.toStdString();
    OtraSesion tarde(e.integrado);
    ASSERT_FALSE(tarde.entrar("tarde@x.mx").isEmpty());
    EXPECT_EQ(unirse(tarde, {{"codigo", "VIEJ-0001"}}), "No encontramos esa empresa. Revisa el @ o el código.");
    EXPECT_EQ(unirse(tarde, {{"codigo", nuevoCodigo.toLower()}}), "OK");
    capturarPng(&hoja, "invitar-codigo-nuevo");
}
