// The whole start-up against a real embedded service: the session kept between launches (in the
// keychain, never in a file), the cache choice of each launch, and a second copy of the app on
// the same profile that joins the service the first copy runs.
#include "app/arranque/ConexionServicio.h"
#include "app/arranque/TaArranqueSesion.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "app/acceso/TaLlavero.h"
#include "gate/TaEnlaces.h"
#include "AyudasApp.h"
#include "EntornoXdg.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"

#include "model/sesion/AuthModel.h"
#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

#include <QFileInfo>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using Estado = ConexionServicio::Estado;

namespace {

constexpr int kEspera = 20000;

class ArranqueCompleto : public EntornoXdg {
protected:
    void SetUp() override
    {
        EntornoXdg::SetUp();
        TaCacheDisco::olvidarParaPruebas();
    }
    void TearDown() override
    {
        TaCacheDisco::olvidarParaPruebas();
        TaCuentasGuardadas::compartida().fijarLlavero(TaLlavero::sistema());
        EntornoXdg::TearDown();
    }
    ConexionServicio::Opciones opciones(bool conSesion)
    {
        ConexionServicio::Opciones o;
        o.integrado.carpetaDatos = ruta("servicio");
        o.conSesion = conSesion;
        o.llavero = &llavero;
        o.build = "b1";
        return o;
    }
    QString enMarcha() const { return ruta("servicio/" + QString::fromLatin1(TaServicioCompartido::kArchivo)); }

    TaLlaveroMemoria llavero;
};

bool listo(ConexionServicio &c)
{
    c.iniciar();
    return QTest::qWaitFor([&] { return c.estado() == Estado::listo; }, kEspera);
}

} // namespace

// Quitting and starting again lands in the signed-in session, with the cache of the last run.
TEST_F(ArranqueCompleto, LaSesionSeConservaEntreArranques)
{
    RegistroDePrueba registro;
    const QString item = ConexionServicio::itemSesion({});
    std::string uid;
    {
        ConexionServicio c(opciones(true));
        ASSERT_TRUE(listo(c)) << c.error().toStdString();
        ASSERT_NE(c.authModel(), nullptr);
        EXPECT_FALSE(c.authModel()->user());
        EXPECT_EQ(c.decisionCache(), TaCacheDisco::Decision::disco);
        EXPECT_TRUE(c.database()->cacheEnDisco());

        auto r = QCoro::waitFor(c.auth()->createUser("ana@ejemplo.com", "secreta1"));
        ASSERT_TRUE(r.ok()) << r.error.message;
        uid = r.value->uid;
        ASSERT_TRUE(esperarQue([&] { return c.authModel()->user() && c.database()->uid() == uid; }, kEspera));
        auto doc = c.database()->document("privacidad/" + uid);
        ASSERT_TRUE(resultado(doc.set(db::Value::map({{"nota", "antes de salir"}})), kEspera).ok());
        // The session model remembered the account, with a pass, in the keychain.
        ASSERT_TRUE(esperarQue([&] { return TaCuentasGuardadas::compartida().cuentas().value(0).entraDeUnToque(); }, kEspera));
        EXPECT_TRUE(llavero.items.contains(QString::fromLatin1(TaCuentasGuardadas::kItemLista)));
        ASSERT_TRUE(esperarQue([&] { return !llavero.items.value(item).isEmpty(); }, kEspera));
    }
    const QByteArray token = llavero.items.value(item);
    EXPECT_FALSE(algunArchivoContiene(m_dir.path(), token));
    EXPECT_FALSE(registro.contiene(QString::fromLatin1(token)));
    EXPECT_FALSE(registro.contiene(TaCuentasGuardadas::compartida().cuentas().value(0).secreto));

    TaCacheDisco::olvidarParaPruebas();   // the first process is over
    {
        ConexionServicio c(opciones(true));
        ASSERT_TRUE(listo(c)) << c.error().toStdString();
        // Signed in already when the state turns listo: the first screen is the signed-in one.
        ASSERT_TRUE(c.authModel()->user());
        EXPECT_EQ(c.authModel()->user()->uid, uid);
        EXPECT_EQ(c.decisionCache(), TaCacheDisco::Decision::disco);
        const auto leido = resultado(c.database()->document("privacidad/" + uid).get(db::Source::Cache), kEspera);
        ASSERT_TRUE(leido.ok()) << leido.error().message();
        EXPECT_EQ(leido.value().get("nota").stringValue(), "antes de salir");

        // Signing out forgets the kept session: the next launch starts signed out.
        c.authModel()->signOut();
        ASSERT_TRUE(esperarQue([&] { return !c.authModel()->user() && llavero.items.value(item).isEmpty(); }, kEspera));
    }
    TaCacheDisco::olvidarParaPruebas();
    {
        ConexionServicio c(opciones(true));
        ASSERT_TRUE(listo(c));
        EXPECT_FALSE(c.authModel()->user());
        // The account was forgotten on the way out, so this launch cleared the cache folder.
        const auto leido = resultado(c.database()->document("privacidad/" + uid).get(db::Source::Cache), kEspera);
        EXPECT_FALSE(leido.ok() && leido.value().exists());
    }
}

// A keychain that cannot be reached keeps nothing: the next launch starts signed out.
TEST_F(ArranqueCompleto, SinLlaveroLaSesionNoSeGuarda)
{
    llavero.alcanzable = false;
    {
        ConexionServicio c(opciones(true));
        ASSERT_TRUE(listo(c));
        auto r = QCoro::waitFor(c.auth()->createUser("ana@ejemplo.com", "secreta1"));
        ASSERT_TRUE(r.ok());
        ASSERT_TRUE(esperarQue([&] { return c.authModel()->user().has_value(); }, kEspera));
        girar(200);
    }
    EXPECT_TRUE(llavero.items.isEmpty());
    TaCacheDisco::olvidarParaPruebas();
    llavero.alcanzable = true;
    ConexionServicio c(opciones(true));
    ASSERT_TRUE(listo(c));
    EXPECT_FALSE(c.authModel()->user());
}

// A second copy on the same profile joins the service of the first (its folder is locked) over
// the WebSocket channel, with the key the first left beside the data, on a memory cache.
TEST_F(ArranqueCompleto, SegundaCopiaSeConectaALaPrimera)
{
    RegistroDePrueba registro;
    auto primera = std::make_unique<ConexionServicio>(opciones(false));
    ASSERT_TRUE(listo(*primera)) << primera->error().toStdString();
    ASSERT_NE(primera->servicioIntegrado(), nullptr);
    const QByteArray clave = primera->servicioIntegrado()->servicio().opciones().clave;
    const QFileInfo archivo(enMarcha());
    ASSERT_TRUE(archivo.exists());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(enMarcha()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ConexionServicio segunda(opciones(false));
    ASSERT_TRUE(listo(segunda)) << segunda.error().toStdString();
    EXPECT_TRUE(segunda.otraCopia());
    EXPECT_EQ(segunda.servicioIntegrado(), nullptr);
    EXPECT_EQ(segunda.url(), primera->url());
    EXPECT_FALSE(segunda.database()->cacheEnDisco());
    EXPECT_FALSE(registro.contiene(QString::fromLatin1(clave)));

    // Both copies see one service: a write through the second reaches the first.
    auto r = QCoro::waitFor(segunda.auth()->createUser("bea@ejemplo.com", "secreta1"));
    ASSERT_TRUE(r.ok()) << r.error.message;
    const std::string uid = r.value->uid;
    ASSERT_TRUE(esperarQue([&] { return segunda.database()->uid() == uid; }, kEspera));
    ASSERT_TRUE(resultado(segunda.database()->document("privacidad/" + uid).set(db::Value::map({{"nota", "segunda"}})), kEspera).ok());
    auto e = QCoro::waitFor(primera->auth()->signIn("bea@ejemplo.com", "secreta1"));
    ASSERT_TRUE(e.ok());
    ASSERT_TRUE(esperarQue([&] { return primera->database()->uid() == uid; }, kEspera));
    const auto leido = resultado(primera->database()->document("privacidad/" + uid).get(db::Source::Server), kEspera);
    ASSERT_TRUE(leido.ok());
    EXPECT_EQ(leido.value().get("nota").stringValue(), "segunda");

    // The first copy takes its file away when it ends.
    primera.reset();
    EXPECT_FALSE(QFile::exists(enMarcha()));
}

// A file left by a copy that crashed is not trusted: the folder's lock is free, so this copy
// runs the service itself and writes its own file.
TEST_F(ArranqueCompleto, ArchivoHuerfanoNoSeUsa)
{
    QDir().mkpath(ruta("servicio"));
    QFile::setPermissions(ruta("servicio"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(TaServicioCompartido::escribir(ruta("servicio"), {QUrl("http://127.0.0.1:9"), "clave-vieja"}));
    ConexionServicio c(opciones(false));
    ASSERT_TRUE(listo(c)) << c.error().toStdString();
    EXPECT_FALSE(c.otraCopia());
    ASSERT_NE(c.servicioIntegrado(), nullptr);
    const auto e = TaServicioCompartido::leer(ruta("servicio"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->url, c.url());
    EXPECT_NE(e->clave, QByteArray("clave-vieja"));
}

// A standalone service that does not answer at launch: with a session kept for it the app enters
// that account from the disk cache, and the session is renewed once the service answers; without
// one the start-up fails with its sentence as before.
TEST_F(ArranqueCompleto, SinRespuestaDelServicioEntraConLaSesionGuardadaYSeRecupera)
{
    quint16 puerto = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        puerto = s.serverPort();
    }
    const QString direccion = QStringLiteral("http://127.0.0.1:%1").arg(puerto);
    auto arrancar = [&] {
        service::OpcionesServicio o;
        o.carpetaDatos = ruta("independiente");
        o.puerto = puerto;
        QString error;
        auto s = service::ServicioIntegrado::iniciar(o, &error);
        EXPECT_TRUE(s) << error.toStdString();
        return s;
    };
    auto remota = [&] {
        ConexionServicio::Opciones o = opciones(true);
        o.direccion = direccion;
        o.esperaSondeo = std::chrono::milliseconds(3000);
        return o;
    };
    const QString item = ConexionServicio::itemSesion(direccion);

    {   // Nothing kept: the start-up fails as before.
        ConexionServicio c(remota());
        c.iniciar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.estado() == Estado::fallo; }, kEspera));
    }

    std::string uid;
    {
        auto servicio = arrancar();
        ASSERT_TRUE(servicio);
        ConexionServicio c(remota());
        ASSERT_TRUE(listo(c)) << c.error().toStdString();
        auto r = QCoro::waitFor(c.auth()->createUser("lu@ejemplo.com", "secreta1"));
        ASSERT_TRUE(r.ok()) << r.error.message;
        uid = r.value->uid;
        ASSERT_TRUE(esperarQue([&] { return c.database()->uid() == uid; }, kEspera));
        auto doc = c.database()->document("privacidad/" + uid);
        ASSERT_TRUE(resultado(doc.set(db::Value::map({{"nota", "antes del corte"}})), kEspera).ok());
        ASSERT_TRUE(esperarQue([&] { return !llavero.items.value(item).isEmpty(); }, kEspera));
    }
    TaCacheDisco::olvidarParaPruebas();

    // The service is down: the kept account enters all the same, from the cache.
    ConexionServicio c(remota());
    ASSERT_TRUE(listo(c)) << c.error().toStdString();
    ASSERT_TRUE(c.authModel()->user());
    EXPECT_EQ(c.authModel()->user()->uid, uid);
    EXPECT_TRUE(c.auth()->sinConexionConServicio());
    const auto enCache = resultado(c.database()->document("privacidad/" + uid).get(db::Source::Cache), kEspera);
    ASSERT_TRUE(enCache.ok()) << enCache.error().message();
    EXPECT_EQ(enCache.value().get("nota").stringValue(), "antes del corte");
    EXPECT_FALSE(llavero.items.value(item).isEmpty()) << "nothing kept is forgotten";

    // The service comes back: the session is renewed and the database reaches it.
    auto servicio = arrancar();
    ASSERT_TRUE(servicio);
    ASSERT_TRUE(esperarQue([&] { return !c.auth()->sinConexionConServicio(); }, 3 * kEspera));
    EXPECT_EQ(c.authModel()->user()->uid, uid);
    auto doc = c.database()->document("privacidad/" + uid);
    ASSERT_TRUE(resultado(doc.set(db::Value::map({{"nota", "tras volver"}})), kEspera).ok());
    const auto leido = resultado(doc.get(db::Source::Server), kEspera);
    ASSERT_TRUE(leido.ok()) << leido.error().message();
    EXPECT_EQ(leido.value().get("nota").stringValue(), "tras volver");
}

// Joining a standalone service with `tandelo --servicio URL …` and starting again with a plain
// `tandelo`: once someone signs in there, the settings keep its address, so the next launch opens
// that service (signed in with the kept session) instead of the embedded one's empty sign-in
// screen. Opening it signed out, or signing in on the embedded service, keeps nothing.
TEST_F(ArranqueCompleto, ElServicioDondeSeEntraQuedaEnLosAjustes)
{
    QTemporaryDir carpetaAjustes;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, carpetaAjustes.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, carpetaAjustes.path());
    const auto guardada = [] { return QSettings().value(QLatin1String(ConexionServicio::kClaveDireccion)).toString(); };

    {   // The embedded service needs no address.
        ConexionServicio::Opciones o = opciones(true);
        o.recordarDireccion = true;
        ConexionServicio c(o);
        ASSERT_TRUE(listo(c)) << c.error().toStdString();
        ASSERT_TRUE(QCoro::waitFor(c.auth()->createUser("ana@ejemplo.com", "secreta1")).ok());
        ASSERT_TRUE(esperarQue([&] { return c.authModel()->user().has_value(); }, kEspera));
        QTest::qWait(50);
        EXPECT_TRUE(guardada().isEmpty());
        EXPECT_TRUE(ajustesServicioDeEnlaces().isEmpty()) << "its join links are the web ones";
    }
    TaCacheDisco::olvidarParaPruebas();

    quint16 puerto = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        puerto = s.serverPort();
    }
    const QString direccion = QStringLiteral("http://127.0.0.1:%1").arg(puerto);
    service::OpcionesServicio os;
    os.carpetaDatos = ruta("independiente");
    os.puerto = puerto;
    QString error;
    auto servicio = service::ServicioIntegrado::iniciar(os, &error);
    ASSERT_TRUE(servicio) << error.toStdString();

    std::string uid;
    {   // `tandelo --servicio URL`: nothing kept while nobody is signed in; kept at the sign-in.
        ConexionServicio::Opciones o = opciones(true);
        o.recordarDireccion = true;
        o.direccion = QStringLiteral(" ") + direccion + QStringLiteral(" ");
        ConexionServicio c(o);
        ASSERT_TRUE(listo(c)) << c.error().toStdString();
        QTest::qWait(50);
        EXPECT_TRUE(guardada().isEmpty()) << "signed out: nothing kept";
        EXPECT_EQ(ajustesServicioDeEnlaces(), direccion) << "its join links name it";
        auto r = QCoro::waitFor(c.auth()->createUser("lu@ejemplo.com", "secreta1"));
        ASSERT_TRUE(r.ok()) << r.error.message;
        uid = r.value->uid;
        ASSERT_TRUE(esperarQue([&] { return guardada() == direccion; }, kEspera)) << guardada().toStdString();
    }
    TaCacheDisco::olvidarParaPruebas();

    // A plain `tandelo`: the options from the settings name that service, and its kept session
    // enters at once.
    ConexionServicio::Opciones o = ConexionServicio::desdeAjustes();
    EXPECT_EQ(o.direccion, direccion);
    EXPECT_TRUE(o.recordarDireccion);
    o.llavero = &llavero;
    o.integrado.carpetaDatos = ruta("servicio");
    o.carpetaCache = QString();
    ConexionServicio c(o);
    ASSERT_TRUE(listo(c)) << c.error().toStdString();
    EXPECT_FALSE(c.esIntegrado());
    ASSERT_TRUE(c.authModel()->user());
    EXPECT_EQ(c.authModel()->user()->uid, uid);
}
