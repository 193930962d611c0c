// What the window shows of a kept join link, against a real embedded service:
// a company made by the operator (crearEmpresa), a signed-in user with a
// complete identity, the link handed to the gate like the app's open-URL
// handler does, and the window's question, alert and switch of company.
#include "gate/TaInvitacionPorEnlace.h"

#include "gate/TaNube.h"
#include "gate/HojaInvitacionCorreo.h"
#include "gate/TaIdentidadNube.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/sesion/WorkspaceModel.h"
#include "service/AltaEmpresa.h"
#include "service/CuentasServicio.h"
#include "service/funciones/FuncionesDocumentos.h"
#include "support/ServicioDePrueba.h"
#include "VistasPuerta.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

using db::Value;

namespace {

// Passed to the waits on changes that travel through the service. Each of those waits ends on its
// condition, so this limit matters only when the condition does not come true.
constexpr int kEspera = 20000;

// Declaration order matters: canal is built from e, nube from canal and identidad from nube, and
// destruction runs the other way. ws and ventana are pointers because they can only be built in
// SetUp, once the user is signed in and has an identity.
struct EnlaceEnVentana : ::testing::Test {
    EntornoServicio e;
    TaCanal canal{e.auth, e.callable};
    TaIdentidadNube nube{canal};
    TaIdentidadModelo identidad{&nube};
    PuertaModel puerta;
    std::unique_ptr<WorkspaceModel> ws;
    std::unique_ptr<QWidget> ventana;
    TaInvitacionPorEnlace *mac = nullptr;
    service::AltaEmpresa alta;
    QString ana;

    // The steps build on each other: the company gives the code for the links, the sign-in gives
    // the uid, and the verified mail and saved identity come before the workspace loads. The
    // object under test comes last, so it starts with a complete user. A failed ASSERT here leaves
    // SetUp early, and GoogleTest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        auto docs = service::documentosDe(e.servicio());
        alta = service::crearEmpresa(*docs, "Panadería Sur", "panaderia.sur");
        ASSERT_TRUE(alta.error.empty()) << alta.error;
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.integrado->cuentas().cuentas().marcarCorreoVerificado(ana.toStdString()).ok());
        const auto r = QCoro::waitFor(identidad.guardar(QStringLiteral("Ana Pérez"), QStringLiteral("ana.p")));
        ASSERT_TRUE(std::holds_alternative<TaIdentidad::Datos>(r));
        QCoro::waitFor(identidad.cargar());
        ASSERT_TRUE(identidad.vigente() && identidad.falta().isEmpty());
        ws = std::make_unique<WorkspaceModel>(*e.db, ajustesLlamadaNube(canal));
        QCoro::waitFor(ws->cargar(ana));   // the personal space, as after sign-up
        // Fixes the starting point: the tests recognise a join by the active id changing from this
        // one to alta.id. With no active company, value_or gives an empty Empresa, so the
        // comparison fails instead of reading an empty optional.
        ASSERT_EQ(ws->activo().value_or(Empresa{}).id, "personal_" + ana);
        ventana = std::make_unique<QWidget>();
        ventana->resize(900, 600);
        ventana->show();
        mac = new TaInvitacionPorEnlace(*ventana, *ws, puerta, identidad, *e.db, canal);
    }
    // Destroys the window while ws, puerta, identidad and canal, which mac was given, still exist.
    // After a SetUp that stopped early ventana is null and reset does nothing.
    void TearDown() override { ventana.reset(); }

    // Reads the stored membership document instead of asking ws, so it tells what the service
    // holds and not what the window believes. A missing document, a missing field or a value that
    // is not an array counts as no membership.
    bool miembro()
    {
        const auto m = e.leer("membresias/" + ana.toStdString());
        const Value *lista = m ? m->get("empresas") : nullptr;
        if (!lista || !lista->isArray())
            return false;
        for (const Value &v : lista->arrayValue())
            if (const Value *id = v.get("id"); id && id->isString() && id->stringValue() == alta.id)
                return true;
        return false;
    }
    // Uses EXPECT because ASSERT needs a function returning void. After a timeout the result can
    // therefore be null, which is why callers check it before use.
    QMessageBox *esperarPregunta()
    {
        EXPECT_TRUE(esperarQue([&] { return mac->pregunta() && mac->pregunta()->isVisible(); }, kEspera));
        return mac->pregunta();
    }
    static QAbstractButton *boton(QMessageBox *caja, const QString &texto)
    {
        for (QAbstractButton *b : caja->buttons())
            if (b->text() == texto)
                return b;
        ADD_FAILURE() << texto.toStdString();
        return nullptr;
    }
};

} // namespace

TEST_F(EnlaceEnVentana, UnirmeEntraYLaEmpresaPasaAActual)
{
    puerta.recibirURL(QUrl(QString::fromStdString(service::enlaceUnirse(alta.codigo))));
    QMessageBox *p = esperarPregunta();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowModality(), Qt::WindowModal);
    EXPECT_EQ(p->text(), u8("¿Unirte a la empresa?"));
    EXPECT_TRUE(p->informativeText().contains(QString::fromStdString(alta.codigo))) << p->informativeText().toStdString();
    EXPECT_FALSE(miembro());   // nothing joined before the yes
    capturarAmbas(p, QStringLiteral("enlace_pregunta_union"));

    QAbstractButton *unirme = boton(p, QStringLiteral("Unirme"));
    ASSERT_NE(unirme, nullptr);
    unirme->click();
    // The click only starts the join, so the test waits for its last visible effect, the new
    // active company, before it reads the membership and the list.
    ASSERT_TRUE(esperarQue([&] { return ws->activo().value_or(Empresa{}).id == QString::fromStdString(alta.id); },
                           kEspera));
    EXPECT_TRUE(miembro());
    bool enLista = false;
    // Id and name must match in the same entry; a company listed under the right id but without
    // its name would not count.
    for (const Empresa &em : ws->empresas())
        enLista = enLista || (em.id == QString::fromStdString(alta.id) && em.nombre == u8("Panadería Sur"));
    EXPECT_TRUE(enLista);
    EXPECT_EQ(mac->alerta(), nullptr);   // a switch of company says nothing more

    // The same link again, from another company: she is a member, so nothing is asked or said
    // and she lands in it.
    ws->setActivo(Empresa{"personal_" + ana, {}});
    // The active company was just set back to the personal one; otherwise the wait below would be
    // true at once and prove nothing about the second link.
    puerta.recibirURL(QUrl(QString::fromStdString(service::enlaceUnirse(alta.codigo))));
    ASSERT_TRUE(esperarQue([&] { return ws->activo().value_or(Empresa{}).id == QString::fromStdString(alta.id); },
                           kEspera));
    // The switch of company may be seen before the redemption has ended. Waiting for canjeando to
    // turn false makes the checks for no question, alert or notice speak of the finished run.
    EXPECT_TRUE(esperarQue([&] { return !mac->modelo().canjeando(); }, kEspera));
    EXPECT_EQ(mac->pregunta(), nullptr);
    EXPECT_EQ(mac->alerta(), nullptr);
    EXPECT_FALSE(mac->modelo().aviso().has_value());
}

TEST_F(EnlaceEnVentana, CancelarNoUneANada)
{
    // This link names the company by its handle instead of a code, and the question shows it with
    // an @ in front.
    puerta.recibirURL(QUrl(QStringLiteral("tandelo://unirse?empresa=panaderia.sur")));
    QMessageBox *p = esperarPregunta();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->informativeText().contains(QStringLiteral("@panaderia.sur")));
    boton(p, QStringLiteral("Cancelar"))->click();
    EXPECT_TRUE(esperarQue([&] { return !mac->pregunta() && !mac->modelo().confirmacion(); }, kEspera));
    QTest::qWait(200);   // a join, if one had started, would have its time
    EXPECT_FALSE(miembro());
    EXPECT_FALSE(puerta.invitacionInicial().has_value());   // the link is dropped, not asked again
    EXPECT_EQ(ws->activo().value_or(Empresa{}).id, "personal_" + ana);
    EXPECT_EQ(mac->alerta(), nullptr);
}

// A link given before the window existed is redeemed once the window is built.
TEST(EnlaceEnVentanaAntes, ElEnlaceGuardadoSePreguntaAlAbrir)
{
    EntornoServicio e;
    TaCanal canal{e.auth, e.callable};
    TaIdentidadNube nube{canal};
    TaIdentidadModelo identidad{&nube};
    PuertaModel puerta;
    // The link must arrive before the window object is built, so this test sets up its own
    // objects: the fixture's SetUp would already have built one.
    puerta.recibirURL(QUrl(QStringLiteral("tandelo://unirse?codigo=ZZZZ-0000")));
    const QString bea = e.entrar("bea@ejemplo.com");
    ASSERT_FALSE(bea.isEmpty());
    ASSERT_TRUE(e.integrado->cuentas().cuentas().marcarCorreoVerificado(bea.toStdString()).ok());
    ASSERT_TRUE(std::holds_alternative<TaIdentidad::Datos>(
        QCoro::waitFor(identidad.guardar(QStringLiteral("Bea Ruiz"), QStringLiteral("bea.r")))));
    WorkspaceModel ws(*e.db, ajustesLlamadaNube(canal));
    QCoro::waitFor(ws.cargar(bea));
    QWidget ventana;
    ventana.show();
    auto *mac = new TaInvitacionPorEnlace(ventana, ws, puerta, identidad, *e.db, canal);
    ASSERT_TRUE(esperarQue([&] { return mac->pregunta() != nullptr; }, kEspera));
    EXPECT_TRUE(mac->pregunta()->informativeText().contains(QStringLiteral("ZZZZ-0000")));
    // An unknown code: the refusal comes as the alert.
    for (QAbstractButton *b : mac->pregunta()->buttons())
        if (b->text() == QStringLiteral("Unirme"))
            b->click();
    ASSERT_TRUE(esperarQue([&] { return mac->alerta() && mac->alerta()->isVisible(); }, kEspera));
    EXPECT_EQ(mac->alerta()->text(), QStringLiteral("No se pudo entrar"));
    // Only the presence of an explanation is checked, so its wording can change without breaking
    // this test.
    EXPECT_FALSE(mac->alerta()->informativeText().isEmpty());
}
