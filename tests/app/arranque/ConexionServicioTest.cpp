// The app's connection at launch: the embedded service started off the GUI thread, a standalone
// one at a configured address, failures with their text and a retry, and closing at any moment.
// Every test runs with the XDG folders inside a temporary folder: nothing touches the real ones.
#include "app/arranque/ConexionServicio.h"
#include "app/ventana/RootView.h"
#include "EntornoXdg.h"
#include "support/CapturaPng.h"
#include "support/CapturaRegistro.h"
#include "support/ClienteDePrueba.h"

#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"
#include "platform/functions/Callable.h"
#include "platform/storage/Storage.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/color/TaLogo.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using Estado = ConexionServicio::Estado;

namespace {

class Arranque : public EntornoXdg {
protected:
    ConexionServicio::Opciones integrado() const
    {
        ConexionServicio::Opciones o;
        o.integrado.carpetaDatos = ruta(QStringLiteral("servicio"));
        return o;
    }
    static ConexionServicio::Opciones remoto(const QString &direccion)
    {
        ConexionServicio::Opciones o;
        o.direccion = direccion;
        o.carpetaCache = QString();   // memory: several copies in one process
        o.esperaSondeo = std::chrono::milliseconds(3000);
        return o;
    }
    // A standalone service on a fixed port, as `tandelo-servicio --datos … --puerto …` runs it.
    std::unique_ptr<service::ServicioIntegrado> independiente(quint16 puerto)
    {
        service::OpcionesServicio o;
        o.carpetaDatos = ruta(QStringLiteral("independiente"));
        o.puerto = puerto;
        QString error;
        auto s = service::ServicioIntegrado::iniciar(o, &error);
        EXPECT_TRUE(s) << error.toStdString();
        return s;
    }
};

// A port nobody listens on (free a moment ago), below the system's ephemeral range: a port the
// system handed out for "any port" is handed out again to the next outgoing connection of any
// test running beside this one, which then holds it when the service is to listen there.
quint16 puertoLibre()
{
    static std::mt19937 azar(std::random_device{}());
    std::uniform_int_distribution<int> entre(20000, 32000);
    for (int intento = 0; intento < 200; ++intento) {
        QTcpServer s;
        if (s.listen(QHostAddress::LocalHost, static_cast<quint16>(entre(azar))))
            return s.serverPort();
    }
    ADD_FAILURE() << "ningún puerto libre entre 20000 y 32000";
    return 0;
}

struct Estados {
    std::vector<Estado> vistos;
    explicit Estados(ConexionServicio &c)
    {
        QObject::connect(&c, &ConexionServicio::estadoCambiado, &c, [this](Estado e) { vistos.push_back(e); });
    }
};

bool esperarEstado(ConexionServicio &c, Estado e, int ms = 20000)
{
    return QTest::qWaitFor([&] { return c.estado() == e; }, ms);
}

constexpr int kEsperaRespuesta = 10000;

// Signs up (or in) through the connection's auth client and waits until the database acts as
// that person. Returns the uid.
std::string entrar(ConexionServicio &c, const std::string &correo, bool alta)
{
    auto r = QCoro::waitFor(alta ? c.auth()->createUser(correo, "secreta1") : c.auth()->signIn(correo, "secreta1"));
    EXPECT_TRUE(r.ok()) << r.error.message;
    if (!r.ok())
        return {};
    const std::string uid = r.value->uid;
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.database()->uid() == uid; }, 5000));
    return uid;
}

// Writes a document through the connection's database client and reads it back from the service.
void idaYVuelta(ConexionServicio &c, const std::string &uid, const std::string &texto)
{
    auto doc = c.database()->document("privacidad/" + uid);
    const db::Status escrito = resultado(doc.set(db::Value::map({{"nota", texto}})), kEsperaRespuesta);
    ASSERT_TRUE(escrito.ok()) << escrito.error().message();
    const auto leido = resultado(doc.get(db::Source::Server), kEsperaRespuesta);
    ASSERT_TRUE(leido.ok()) << leido.error().message();
    ASSERT_TRUE(leido.value().exists());
    EXPECT_EQ(leido.value().get("nota").stringValue(), texto);
    EXPECT_FALSE(leido.value().metadata().isFromCache);
}

} // namespace

TEST_F(Arranque, IntegradoArrancaSinBloquearYGuardaYLee)
{
    ConexionServicio c(integrado());
    Estados estados(c);
    EXPECT_EQ(c.estado(), Estado::conectando);
    c.iniciar();
    // The start goes on elsewhere: the call returns before the service has opened its files.
    EXPECT_EQ(c.estado(), Estado::conectando);
    EXPECT_EQ(c.database(), nullptr);
    ASSERT_TRUE(esperarEstado(c, Estado::listo)) << c.error().toStdString();
    EXPECT_EQ(estados.vistos, std::vector<Estado>{Estado::listo});
    EXPECT_TRUE(c.error().isEmpty());
    c.iniciar();   // already running: nothing happens
    EXPECT_EQ(estados.vistos.size(), 1u);

    ASSERT_NE(c.servicioIntegrado(), nullptr);
    ASSERT_NE(c.database(), nullptr);
    ASSERT_NE(c.auth(), nullptr);
    ASSERT_NE(c.storage(), nullptr);
    ASSERT_NE(c.callable(), nullptr);
    EXPECT_EQ(c.url(), c.servicioIntegrado()->servicio().url());
    EXPECT_EQ(c.callable()->base(), c.url());
    EXPECT_EQ(c.url().host(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(QDir(ruta(QStringLiteral("servicio"))).exists());

    // The disk cache lives in the (temporary) app data folder, one folder for the embedded service.
    EXPECT_TRUE(c.database()->cacheEnDisco());
    const QString cache = ConexionServicio::carpetaCachePorDefecto({});
    EXPECT_TRUE(cache.startsWith(ruta(QStringLiteral("xdg_data_home")))) << cache.toStdString();
    EXPECT_TRUE(cache.endsWith(QStringLiteral("/firestore/tandelo/integrado/main"))) << cache.toStdString();
    EXPECT_TRUE(QDir(cache).exists());

    const std::string uid = entrar(c, "ana@example.com", true);
    ASSERT_FALSE(uid.empty());
    idaYVuelta(c, uid, "hola desde el servicio integrado");
}

namespace {

// A GET without any header of the app's clients, as another program would send it.
int estadoDeGet(const QUrl &url, QByteArray *cuerpo = nullptr)
{
    QNetworkAccessManager red;
    QNetworkReply *r = red.get(QNetworkRequest(url));
    EXPECT_TRUE(QTest::qWaitFor([r] { return r->isFinished(); }, kEsperaRespuesta));
    const int estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (cuerpo)
        *cuerpo = r->readAll();
    delete r;
    return estado;
}

} // namespace

TEST_F(Arranque, IntegradoTieneUnaClavePorArranqueQueSoloLlevanSusClientes)
{
    CapturaRegistro registro;
    QByteArray clave;
    {
        ConexionServicio c(integrado());
        c.iniciar();
        ASSERT_TRUE(esperarEstado(c, Estado::listo)) << c.error().toStdString();
        clave = c.servicioIntegrado()->servicio().opciones().clave;
        ASSERT_GE(clave.size(), 40);

        // Another program on this computer reaches the port but not the service.
        QUrl usuario = c.url();
        usuario.setPath(QStringLiteral("/cuentas/usuario"));
        EXPECT_EQ(estadoDeGet(usuario), 403);

        // The app's own clients carry it: accounts, functions, storage.
        const std::string uid = entrar(c, "clave@example.com", true);
        ASSERT_FALSE(uid.empty());
        const auto llamada = QCoro::waitFor(c.callable()->post(QStringLiteral("noExiste"), "{}", std::chrono::seconds(10)));
        EXPECT_EQ(llamada.estado, 404) << llamada.cuerpo.toStdString();
        EXPECT_TRUE(c.callable()->preflight(QStringLiteral("noExiste")));

        const std::string ruta = "usuarios/" + uid + "/nota.txt";
        std::optional<storage::StorageResult<storage::Metadata>> subida;
        storage::UploadTask *tarea = c.storage()->putData(ruta, "hola", {});
        QObject::connect(tarea, &storage::UploadTask::finished, [&](const auto &r) { subida = r; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return subida.has_value(); }, kEsperaRespuesta));
        ASSERT_TRUE(subida->ok()) << subida->error.message;

        // Download URLs carry it in their path, so the image loader needs no header.
        const auto url = QCoro::waitFor(c.storage()->downloadURL(ruta));
        ASSERT_TRUE(url.ok()) << url.error.message;
        const QString descarga = QString::fromStdString(*url.value);
        EXPECT_TRUE(descarga.contains(QStringLiteral("/k/") + QString::fromLatin1(clave) + QStringLiteral("/almacen/o/")))
            << descarga.toStdString();
        QByteArray cuerpo;
        EXPECT_EQ(estadoDeGet(QUrl(descarga), &cuerpo), 200);
        EXPECT_EQ(cuerpo, "hola");
        QString sinClave = descarga;
        sinClave.remove(QStringLiteral("/k/") + QString::fromLatin1(clave));
        EXPECT_EQ(estadoDeGet(QUrl(sinClave)), 403);
    }

    // The next launch has another one.
    {
        ConexionServicio c(integrado());
        c.iniciar();
        ASSERT_TRUE(esperarEstado(c, Estado::listo)) << c.error().toStdString();
        const QByteArray otra = c.servicioIntegrado()->servicio().opciones().clave;
        EXPECT_GE(otra.size(), 40);
        EXPECT_NE(otra, clave);
    }
    registro.soltar();
    const QStringList lineas = registro.lineas();
    EXPECT_FALSE(lineas.isEmpty());
    for (const QString &linea : lineas)
        EXPECT_FALSE(linea.contains(QString::fromLatin1(clave))) << "la clave en el registro: " << linea.toStdString();
}

TEST_F(Arranque, IntegradoConLaCarpetaOcupadaFallaConSuTextoYReintentaLuego)
{
    // Another service holds the data folder: the start fails with the service's own sentence.
    service::OpcionesServicio o;
    o.carpetaDatos = ruta(QStringLiteral("servicio"));
    QString error;
    auto otro = service::ServicioIntegrado::iniciar(o, &error);
    ASSERT_TRUE(otro) << error.toStdString();

    ConexionServicio c(integrado());
    Estados estados(c);
    c.iniciar();
    ASSERT_TRUE(esperarEstado(c, Estado::fallo));
    EXPECT_TRUE(c.error().contains(QStringLiteral("ya la usa otro servicio de Tandelo"))) << c.error().toStdString();
    EXPECT_EQ(c.database(), nullptr);

    otro.reset();
    c.reintentar();
    ASSERT_TRUE(esperarEstado(c, Estado::listo)) << c.error().toStdString();
    EXPECT_EQ(estados.vistos, (std::vector<Estado>{Estado::fallo, Estado::conectando, Estado::listo}));
    EXPECT_TRUE(c.error().isEmpty());
}

TEST_F(Arranque, DireccionSinServicioFallaYReintentarConectaCuandoEstaEnMarcha)
{
    const quint16 puerto = puertoLibre();
    const QString direccion = QStringLiteral("http://127.0.0.1:%1").arg(puerto);
    ConexionServicio c(remoto(direccion));
    Estados estados(c);
    c.iniciar();
    ASSERT_TRUE(esperarEstado(c, Estado::fallo, 10000));
    EXPECT_EQ(c.error(), QStringLiteral("No se pudo conectar con el servicio de Tandelo en 127.0.0.1:%1. Comprueba "
                                        "que tandelo-servicio está en marcha en ese equipo y que la dirección es "
                                        "correcta.")
                             .arg(puerto));
    EXPECT_EQ(c.database(), nullptr);
    EXPECT_EQ(c.servicioIntegrado(), nullptr);

    auto servicio = independiente(puerto);
    ASSERT_TRUE(servicio);
    c.reintentar();
    ASSERT_TRUE(esperarEstado(c, Estado::listo)) << c.error().toStdString();
    EXPECT_EQ(estados.vistos, (std::vector<Estado>{Estado::fallo, Estado::conectando, Estado::listo}));
    EXPECT_EQ(c.servicioIntegrado(), nullptr) << "nothing runs in this process";
    EXPECT_EQ(c.callable()->base(), QUrl(direccion));
    EXPECT_FALSE(c.database()->cacheEnDisco());

    const std::string uid = entrar(c, "beto@example.com", true);
    ASSERT_FALSE(uid.empty());
    idaYVuelta(c, uid, "escrito por la primera copia");

    // A second copy of the app on the same service sees what the first wrote.
    ConexionServicio otra(remoto(direccion));
    otra.iniciar();
    ASSERT_TRUE(esperarEstado(otra, Estado::listo)) << otra.error().toStdString();
    ASSERT_EQ(entrar(otra, "beto@example.com", false), uid);
    const auto leido = resultado(otra.database()->document("privacidad/" + uid).get(db::Source::Server), kEsperaRespuesta);
    ASSERT_TRUE(leido.ok()) << leido.error().message();
    EXPECT_EQ(leido.value().get("nota").stringValue(), "escrito por la primera copia");
}

TEST_F(Arranque, DireccionesDeLosAjustes)
{
    const struct {
        const char *nombre;
        const char *escrita;
        const char *url;   // null: refused
    } casos[] = {
        {"ip y puerto", "http://192.168.1.5:8787", "http://192.168.1.5:8787"},
        {"espacios y barra final", "  http://equipo.local:8787/ ", "http://equipo.local:8787"},
        {"https", "https://tandelo.example.com", "https://tandelo.example.com"},
        {"sin esquema", "192.168.1.5:8787", nullptr},
        {"otro esquema", "ftp://192.168.1.5:8787", nullptr},
        {"sin equipo", "http://:8787", nullptr},
        {"con ruta", "http://192.168.1.5:8787/otra", nullptr},
        {"con usuario", "http://ana:clave@192.168.1.5:8787", nullptr},
        {"con consulta", "http://192.168.1.5:8787/?x=1", nullptr},
        {"texto", "mi servidor", nullptr},
    };
    for (const auto &k : casos) {
        const auto url = ConexionServicio::urlDeDireccion(QString::fromUtf8(k.escrita));
        if (k.url) {
            ASSERT_TRUE(url) << k.nombre;
            EXPECT_EQ(url->toString(), QString::fromUtf8(k.url)) << k.nombre;
        } else {
            EXPECT_FALSE(url) << k.nombre;
            // A refused address fails at once with a sentence that quotes it.
            ConexionServicio c(remoto(QString::fromUtf8(k.escrita)));
            c.iniciar();
            EXPECT_EQ(c.estado(), Estado::fallo) << k.nombre;
            EXPECT_TRUE(c.error().startsWith(QStringLiteral("La dirección del servicio «%1» no es válida.")
                                                 .arg(QString::fromUtf8(k.escrita).trimmed())))
                << k.nombre << ": " << c.error().toStdString();
        }
    }

    // The settings key, trimmed; none: the embedded service.
    QSettings vacios(ruta(QStringLiteral("vacios.ini")), QSettings::IniFormat);
    EXPECT_TRUE(ConexionServicio::desdeAjustes(vacios).direccion.isEmpty());
    EXPECT_TRUE(ConexionServicio(ConexionServicio::desdeAjustes(vacios)).esIntegrado());
    QSettings ajustes(ruta(QStringLiteral("ajustes.ini")), QSettings::IniFormat);
    ajustes.setValue(QLatin1String(ConexionServicio::kClaveDireccion), QStringLiteral(" http://192.168.1.5:8787 "));
    EXPECT_EQ(ConexionServicio::desdeAjustes(ajustes).direccion, QStringLiteral("http://192.168.1.5:8787"));
    EXPECT_FALSE(ConexionServicio(ConexionServicio::desdeAjustes(ajustes)).esIntegrado());

    // The service as the about pane names it: where it runs, in words, not a folder name.
    const struct {
        const char *direccion;
        const char *texto;
    } nombres[] = {
        {"", "Servicio integrado en este equipo"},
        {"   ", "Servicio integrado en este equipo"},
        {"http://127.0.0.1:18851", "Servicio en este equipo, puerto 18851"},
        {"http://localhost:8787", "Servicio en este equipo, puerto 8787"},
        {"http://[::1]:8787", "Servicio en este equipo, puerto 8787"},
        {"http://192.168.1.5:8787", "Servicio en 192.168.1.5:8787"},
        {"http://[fd00::5]:8787", "Servicio en [fd00::5]:8787"},
        {"https://tandelo.example.com", "Servicio en tandelo.example.com"},
        {"http://equipo.local:80/", "Servicio en equipo.local"},
        {"mi servidor", "Servicio en «mi servidor» (dirección no válida)"},
    };
    for (const auto &n : nombres)
        EXPECT_EQ(ConexionServicio::descripcionServicio(QString::fromUtf8(n.direccion)), QString::fromUtf8(n.texto)) << n.direccion;

    // Where the sign-out footnote says the data stays: the service it really is, never "la nube".
    const struct {
        const char *direccion;
        const char *donde;
    } datos[] = {
        {"", "en el servicio integrado en este equipo"},
        {"http://127.0.0.1:18851", "en el servicio de este equipo, puerto 18851"},
        {"http://192.168.1.5:8787", "en el servicio de 192.168.1.5:8787"},
        {"https://tandelo.example.com", "en el servicio de tandelo.example.com"},
        {"mi servidor", "en el servicio que configuraste"},
    };
    for (const auto &d : datos)
        EXPECT_EQ(ConexionServicio::dondeSeConservanDatos(QString::fromUtf8(d.direccion)), QString::fromUtf8(d.donde)) << d.direccion;

    // One cache folder per service, its name safe as a folder name.
    EXPECT_TRUE(ConexionServicio::carpetaCachePorDefecto(QStringLiteral("http://192.168.1.5:8787"))
                    .endsWith(QStringLiteral("/firestore/tandelo/192.168.1.5-8787/main")));
    EXPECT_TRUE(ConexionServicio::carpetaCachePorDefecto(QStringLiteral("http://[::1]:8787"))
                    .endsWith(QStringLiteral("/firestore/tandelo/__1-8787/main")));
}

TEST_F(Arranque, CerrarEnCualquierMomentoNoRompeNadaYSueltaLaCarpeta)
{
    const QString carpeta = ruta(QStringLiteral("servicio"));
    for (int vez = 0; vez < 5; ++vez) {
        // Closed right after asking for the start, before the service has opened its files.
        auto c = std::make_unique<ConexionServicio>(integrado());
        c->iniciar();
        c.reset();
        // The service it started is stopped, not left behind holding the folder.
        service::OpcionesServicio o;
        o.carpetaDatos = carpeta;
        QString error;
        auto siguiente = service::ServicioIntegrado::iniciar(o, &error);
        ASSERT_TRUE(siguiente) << "vez " << vez << ": " << error.toStdString();
    }

    {
        // Closed once ready, with clients in use.
        ConexionServicio c(integrado());
        c.iniciar();
        ASSERT_TRUE(esperarEstado(c, Estado::listo));
        c.database()->document("privacidad/nadie").get(db::Source::Server);
    }
    {
        // Stopped without being destroyed (an exit that skips main's end): nothing is left
        // running and nothing starts again.
        ConexionServicio c(integrado());
        c.iniciar();
        ASSERT_TRUE(esperarEstado(c, Estado::listo));
        c.detener();
        EXPECT_EQ(c.database(), nullptr);
        EXPECT_EQ(c.servicioIntegrado(), nullptr);
        service::OpcionesServicio o;
        o.carpetaDatos = carpeta;
        QString error;
        EXPECT_TRUE(service::ServicioIntegrado::iniciar(o, &error)) << error.toStdString();
        c.iniciar();
        QTest::qWait(100);
        EXPECT_EQ(c.servicioIntegrado(), nullptr);
        EXPECT_EQ(c.database(), nullptr);
    }

    // Closed while a standalone service that accepts but never answers is being asked.
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
    {
        ConexionServicio c(remoto(QStringLiteral("http://127.0.0.1:%1").arg(mudo.serverPort())));
        c.iniciar();
        QTest::qWait(50);
        EXPECT_EQ(c.estado(), Estado::conectando);
    }
    QTest::qWait(20);
}

TEST_F(Arranque, UnServicioQueNoContestaFallaAlAgotarLaEspera)
{
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
    auto o = remoto(QStringLiteral("http://127.0.0.1:%1").arg(mudo.serverPort()));
    o.esperaSondeo = std::chrono::milliseconds(300);
    ConexionServicio c(o);
    QElapsedTimer t;
    t.start();
    c.iniciar();
    ASSERT_TRUE(esperarEstado(c, Estado::fallo, 5000));
    EXPECT_GE(t.elapsed(), 250);
    EXPECT_TRUE(c.error().startsWith(QStringLiteral("No se pudo conectar con el servicio de Tandelo en 127.0.0.1:")));
}

TEST_F(Arranque, RootViewMuestraCadaEstado)
{
    const quint16 puerto = puertoLibre();
    ConexionServicio c(remoto(QStringLiteral("http://127.0.0.1:%1").arg(puerto)));
    RootView v;
    v.resize(1000, 640);
    v.seguir(&c);
    v.show();
    EXPECT_EQ(v.titulo(), QStringLiteral("Tandelo"));
    EXPECT_EQ(v.estado(), QStringLiteral("Preparando tu espacio…"));
    EXPECT_EQ(v.panelError(), nullptr);
    // The mark is the app's own artwork, not the fallback symbol.
    ASSERT_NE(v.marca(), nullptr);
    EXPECT_TRUE(v.marca()->isVisible());
    EXPECT_FALSE(v.marca()->imagenActual().isNull());
    capturarPng(&v, QStringLiteral("app_raiz_conectando"));

    c.iniciar();
    ASSERT_TRUE(esperarEstado(c, Estado::fallo, 10000));
    ASSERT_NE(v.panelError(), nullptr);
    EXPECT_EQ(v.estado(), c.error());
    ASSERT_NE(v.panelError()->botonReintentar(), nullptr);
    EXPECT_TRUE(v.panelError()->isVisible());
    capturarPng(&v, QStringLiteral("app_raiz_fallo"));

    // "Reintentar" asks again; with the service now up, the view ends on its ready line.
    auto servicio = independiente(puerto);
    ASSERT_TRUE(servicio);
    QTest::mouseClick(v.panelError()->botonReintentar(), Qt::LeftButton);
    EXPECT_EQ(c.estado(), Estado::conectando);
    EXPECT_EQ(v.estado(), QStringLiteral("Preparando tu espacio…"));
    EXPECT_EQ(v.panelError(), nullptr);
    ASSERT_TRUE(esperarEstado(c, Estado::listo));
    EXPECT_EQ(v.estado(), QStringLiteral("Tu espacio está listo: conectado a 127.0.0.1:%1.").arg(puerto));
    capturarPng(&v, QStringLiteral("app_raiz_listo_remoto"));

    ConexionServicio local(integrado());
    v.seguir(&local);
    local.iniciar();
    ASSERT_TRUE(esperarEstado(local, Estado::listo));
    EXPECT_EQ(v.estado(), QStringLiteral("Tu espacio está listo en este equipo."));
    capturarPng(&v, QStringLiteral("app_raiz_listo"));
}
