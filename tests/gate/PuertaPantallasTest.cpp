// The preparing screen and the no-space screen: the description per load
// outcome, the preparing state, the retry (one at a time, also by Return),
// the membership watch that reloads the companies, the choice of a company,
// the store's failure under the panel and the sign-out; against a real
// embedded service.
#include "gate/PuertaPreparando.h"
#include "gate/PantallaSinEspacio.h"
#include "gate/TaHojaUnirse.h"
#include "service/AltaEmpresa.h"
#include "service/funciones/FuncionesDocumentos.h"

#include "VistasPuerta.h"
#include "gate/TaEspaciosStore.h"
#include "model/sesion/AuthModel.h"
#include "model/sesion/WorkspaceModel.h"
#include "support/ServicioDePrueba.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLogo.h"
#include "theme/color/TaSimbolo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using db::Value;

namespace {

// A personal-space call the test answers (always a failure, as a server that
// could not make it).
struct CreacionPendiente {
    QTimer disparo;
    int llamadas = 0;
    bool enCurso = false;
    CreacionPendiente() { disparo.setSingleShot(true); }
    static QCoro::Task<TaRespuestaNube> esperar(CreacionPendiente *c)
    {
        c->enCurso = true;
        co_await qCoro(&c->disparo, &QTimer::timeout);
        c->enCurso = false;
        TaRespuestaNube r;
        r.error = u8("El servicio no respondió.");
        co_return r;
    }
    TaLlamadaNube llamada()
    {
        return [this](QString, QJsonObject) {
            ++llamadas;
            return esperar(this);
        };
    }
    void responder()
    {
        disparo.start(0);
        esperarQue([this] { return !enCurso; });
    }
};

struct SinEspacio : ::testing::Test {
    EntornoServicio e;
    QString uid = e.entrar("ana@ejemplo.mx");
    AuthModel auth{*e.auth};
    CreacionPendiente creacion;
    WorkspaceModel ws{*e.db, creacion.llamada()};
    void SetUp() override
    {
        ASSERT_FALSE(uid.isEmpty());
        auth.empezar();
        ASSERT_TRUE(esperarQue([&] { return auth.user().has_value(); }));
    }
    bool preparandoVisible(PantallaSinEspacio &s) { return seVe(hijo(&s, "preparando")); }
    QString titulo(PantallaSinEspacio &s) { return hijo<QLabel>(&s, "tituloVacio")->text(); }
};

} // namespace

TEST(PuertaPreparando, LogoIndicadorYTexto)
{
    PuertaPreparando p;
    p.resize(640, 480);
    p.show();
    EXPECT_EQ(hijo<QLabel>(&p, "lineaPreparando")->text(), u8("Preparando tu espacio de trabajo…"));
    EXPECT_EQ(p.accessibleName(), u8("Preparando tu espacio de trabajo"));
    auto *logo = p.findChild<TaLogo *>();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->lado(), 64);
    // Centred in the window.
    const QPoint centro = logo->mapTo(&p, logo->rect().center());
    EXPECT_NEAR(centro.x(), 320, 2);
    EXPECT_LT(centro.y(), 240);
    EXPECT_GT(centro.y(), 160);
    capturarAmbas(&p, u8("preparando"));
}

TEST(PantallaSinEspacio, Detalle)
{
    const struct {
        bool sinLeer;
        std::optional<const char *> error;
        const char *texto;
    } casos[] = {
        {true, std::nullopt, "No pudimos leer tus espacios. Revisa tu conexión y vuelve a intentarlo."},
        {true, "sin red", "No pudimos leer tus espacios: sin red Revisa tu conexión y vuelve a intentarlo."},
        {false, "el servidor falló.",
         "No pudimos preparar tu espacio personal: el servidor falló. Vuelve a intentarlo en un momento. En Tandelo "
         "puedes iniciar sesión y unirte a una empresa con tu código de invitación."},
        {false, std::nullopt,
         "No pudimos preparar tu espacio personal. Vuelve a intentarlo. En Tandelo puedes iniciar sesión y unirte a "
         "una empresa con tu código de invitación."},
    };
    for (const auto &c : casos) {
        const std::optional<QString> error = c.error ? std::optional<QString>(u8(*c.error)) : std::nullopt;
        EXPECT_EQ(PantallaSinEspacio::detalle(c.sinLeer, error), u8(c.texto)) << c.texto;
    }
}

TEST_F(SinEspacio, ReintentarUnaVezYPreparando)
{
    PantallaSinEspacio s(ws, auth, *e.db, {e.auth, e.callable});
    s.resize(640, 520);
    s.show();
    EXPECT_FALSE(preparandoVisible(s));
    EXPECT_EQ(titulo(s), u8("Todavía no tienes un espacio"));
    EXPECT_TRUE(seVe(hijo(&s, "iconoCaja")));
    EXPECT_FALSE(seVe(hijo(&s, "iconoRed")));
    EXPECT_EQ(hijo<QLabel>(&s, "detalle")->text(), PantallaSinEspacio::detalle(false, std::nullopt));
    capturarAmbas(&s, u8("sin-espacio"));

    // Return presses "Reintentar"; a second press while it runs starts nothing.
    QTest::keyClick(&s, Qt::Key_Return);
    ASSERT_TRUE(s.reintentando());
    EXPECT_TRUE(preparandoVisible(s));
    EXPECT_EQ(hijo<QLabel>(s.findChild<QWidget *>(QStringLiteral("preparando")), "lineaPreparando")->text(),
              u8("Preparando tu espacio…"));
    ASSERT_TRUE(esperarQue([&] { return creacion.enCurso; }));
    EXPECT_TRUE(ws.provisionando());
    QTest::keyClick(&s, Qt::Key_Return);
    s.reintentar();
    capturarAmbas(&s, u8("sin-espacio-preparando"));
    creacion.responder();
    ASSERT_TRUE(esperarQue([&] { return !s.reintentando(); }));
    EXPECT_EQ(creacion.llamadas, 1);
    EXPECT_FALSE(preparandoVisible(s));
    EXPECT_EQ(hijo<QLabel>(&s, "detalle")->text(),
              PantallaSinEspacio::detalle(false, std::optional<QString>(u8("El servicio no respondió."))));
    capturarAmbas(&s, u8("sin-espacio-error"));

    // The button does the same.
    QTest::mouseClick(s.botonReintentar(), Qt::LeftButton);
    EXPECT_TRUE(s.reintentando());
    ASSERT_TRUE(esperarQue([&] { return creacion.enCurso; }));
    creacion.responder();
    ASSERT_TRUE(esperarQue([&] { return !s.reintentando(); }));
    EXPECT_EQ(creacion.llamadas, 2);
}

TEST_F(SinEspacio, LaMembresiaRecargaLasEmpresas)
{
    PantallaSinEspacio s(ws, auth, *e.db, {e.auth, e.callable});
    s.show();
    ASSERT_TRUE(esperarQue([&] { return s.espacios().corriendo() && !s.espacios().cargando(); }));
    const std::string ruta = "membresias/" + uid.toStdString();

    // A snapshot without companies reloads nothing (the load would ask for a space).
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"empresas", Value(db::Array{})}})));
    girar(300);
    EXPECT_EQ(creacion.llamadas, 0);
    EXPECT_TRUE(ws.empresas().isEmpty());

    // The choice of a company not yet listed changes nothing.
    s.entrarEn(u8("acme"));
    EXPECT_FALSE(ws.activo().has_value());

    // Added by someone: the watch reloads the model, which now lists it.
    ASSERT_TRUE(e.escribir(
        ruta, Value::map({{"empresas", Value(db::Array{Value::map({{"id", "acme"}, {"nombre", "Acme"}})})}})));
    ASSERT_TRUE(esperarQue([&] { return !ws.empresas().isEmpty(); }, 10000));
    EXPECT_EQ(ws.empresas().first().id, u8("acme"));
    EXPECT_EQ(creacion.llamadas, 0);
    ws.setActivo(std::nullopt);
    s.entrarEn(u8("acme"));
    ASSERT_TRUE(ws.activo().has_value());
    EXPECT_EQ(ws.activo()->id, u8("acme"));

    // Taken away, the screen stops watching.
    s.hide();
    EXPECT_FALSE(s.espacios().corriendo());
}

// "Unirse con un enlace o un código" opens the join sheet: a join link on the clipboard fills its
// field; a code typed and confirmed with Return closes it, joins, and the screen's watch brings
// the company in, with the store's outcome under the panel.
TEST_F(SinEspacio, SeUneConUnCodigoDesdeLaHoja)
{
    auto docs = service::documentosDe(e.servicio());
    const service::AltaEmpresa acme = service::crearEmpresa(*docs, "Acme", "acme");
    ASSERT_TRUE(acme.error.empty()) << acme.error;
    PantallaSinEspacio s(ws, auth, *e.db, {e.auth, e.callable});
    s.resize(640, 560);
    s.show();
    ASSERT_TRUE(esperarQue([&] { return s.espacios().corriendo() && !s.espacios().cargando(); }));

    // A link copied from the invitation: the field takes it, trimmed. Cancelling joins nothing.
    QGuiApplication::clipboard()->setText(u8("  TANDELO://unirse?codigo=ZZZZ-ZZZZ \n"));
    QTest::mouseClick(s.botonUnirse(), Qt::LeftButton);
    QPointer<TaHojaUnirse> hoja = s.hojaUnirse();
    ASSERT_NE(hoja, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hoja));
    EXPECT_EQ(hoja->campo()->text(), u8("TANDELO://unirse?codigo=ZZZZ-ZZZZ"));
    for (const TaSimbolo *simbolo : hoja->findChildren<TaSimbolo *>())
        EXPECT_TRUE(TaIconos::conoce(simbolo->nombre())) << simbolo->nombre().toStdString();   // no "?" glyph
    capturarAmbas(hoja, u8("sin-espacio-hoja-unirse"));
    QTest::mouseClick(hoja->botonCancelar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !hoja; }));
    EXPECT_FALSE(s.espacios().trabajando());
    EXPECT_FALSE(seVe(hijo(&s, "errorMsg")));

    // Any other clipboard text leaves the field empty; "Unirme" waits for a text.
    QGuiApplication::clipboard()->setText(u8("hola"));
    QTest::mouseClick(s.botonUnirse(), Qt::LeftButton);
    hoja = s.hojaUnirse();
    ASSERT_NE(hoja, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hoja));
    EXPECT_TRUE(hoja->campo()->text().isEmpty());
    EXPECT_FALSE(hoja->botonUnirme()->isEnabled());
    QTest::keyClicks(hoja->campo(), u8(" \t"));
    EXPECT_FALSE(hoja->botonUnirme()->isEnabled());
    hoja->campo()->clear();
    QTest::keyClicks(hoja->campo(), QString::fromStdString(acme.codigo).toLower());
    EXPECT_TRUE(hoja->botonUnirme()->isEnabled());
    QTest::keyClick(hoja->campo(), Qt::Key_Return);
    EXPECT_TRUE(esperarQue([&] { return !hoja || !hoja->isVisible(); })) << "closes at once";

    ASSERT_TRUE(esperarQue([&] { return !ws.empresas().isEmpty(); }, 10000));
    EXPECT_EQ(ws.empresas().first().id, QString::fromStdString(acme.id));
    auto *aviso = hijo<QLabel>(&s, "aviso");
    ASSERT_TRUE(esperarQue([&] { return aviso->text() == u8("Listo: Acme"); }));
    EXPECT_EQ(creacion.llamadas, 0);
}

TEST_F(SinEspacio, FalloDelAlmacenYCerrarSesion)
{
    PantallaSinEspacio s(ws, auth, *e.db, {e.auth, e.callable});
    s.resize(640, 560);
    s.show();
    int pedidos = 0;
    QObject::connect(&s, &PantallaSinEspacio::unirsePedido, [&] { ++pedidos; });
    QTest::mouseClick(s.botonUnirse(), Qt::LeftButton);
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(s.botonUnirse()->text(), u8("Unirse con un enlace o un código"));
    ASSERT_NE(s.hojaUnirse(), nullptr);
    s.hojaUnirse()->reject();

    // A join that fails (here: a text that is neither a handle nor a code) shows in red below.
    EXPECT_FALSE(seVe(hijo(&s, "errorMsg")));
    QCoro::waitFor(s.espacios().unirse(u8("a/b")));
    auto *error = hijo<QLabel>(&s, "errorMsg");
    ASSERT_TRUE(seVe(error));
    EXPECT_EQ(error->text(), u8("No reconocimos ese @ ni ese código. Revísalo e intenta de nuevo."));
    EXPECT_EQ(error->palette().color(QPalette::WindowText), TaColor::rojo().actual());
    capturarAmbas(&s, u8("sin-espacio-fallo-union"));

    QTest::mouseClick(s.botonCerrarSesion(), Qt::LeftButton);
    EXPECT_TRUE(esperarQue([&] { return !auth.user().has_value(); }, 10000));
}
