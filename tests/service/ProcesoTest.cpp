// `tandelo-servicio` run as it ships: the address line, real accounts and tokens, two
// channels seeing each other's writes, and the clear refusals at start-up.
#include "Ayudas.h"
#include "support/MediosHostiles.h"
#include "RedPrueba.h"
#include "support/ImagenesDePrueba.h"

#include "platform/db/Json.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QWebSocket>

#include <deque>
#include <thread>

using json = nlohmann::json;
using namespace pruebas;

namespace {

struct Proceso {
    QProcess p;
    QUrl url;

    bool arrancar(const QStringList &args)
    {
        p.start(QStringLiteral(TANDELO_SERVICIO_EXE), args);
        if (!p.waitForStarted(5000))
            return false;
        QByteArray salida;
        while (!salida.contains('\n') && p.waitForReadyRead(10000))
            salida += p.readAllStandardOutput();
        if (!salida.startsWith("escuchando "))
            return false;
        url = QUrl(QString::fromUtf8(salida.mid(11).trimmed()));
        return url.isValid();
    }
    ~Proceso()
    {
        if (p.state() != QProcess::NotRunning) {
            p.terminate();
            p.waitForFinished(5000);
        }
    }
};

} // namespace

TEST(Proceso, DosCanalesConCuentasRealesSeVenEnVivo)
{
    QTemporaryDir dir;
    Proceso s;
    ASSERT_TRUE(s.arrancar({"--datos", dir.path(), "--puerto", "0"})) << s.p.readAllStandardError().toStdString();
    EXPECT_EQ(s.url.host(), QStringLiteral("127.0.0.1"));

    const json sesion = pedir(s.url, "POST", "/cuentas/alta",
                              QByteArray::fromStdString(json{{"correo", "ana@example.com"}, {"contrasena", "Clave-segura-123"}}.dump()))
                            .objeto();
    ASSERT_TRUE(sesion.contains("idToken")) << sesion.dump();
    const std::string token = sesion["idToken"];

    Canal a(s.url), b(s.url);
    a.enviar({{"op", "auth"}, {"id", 1}, {"token", token}});
    b.enviar({{"op", "auth"}, {"id", 1}, {"token", token}});
    const std::string uid = a.respuesta(1)["uid"];
    ASSERT_FALSE(uid.empty());
    b.respuesta(1);

    b.enviar({{"op", "listen"}, {"target", 1}, {"doc", "privacidad/" + uid}});
    ASSERT_FALSE(b.esperar([](const json &m) { return m["op"] == "initial"; }).is_null());
    a.enviar({{"op", "commit"},
              {"id", 2},
              {"batch", db::toJson(db::Batch{{pruebas::fijar("privacidad/" + uid, db::Value::map({{"nivel", db::Value("todos")}}))}})}});
    EXPECT_EQ(a.respuesta(2)["op"], "commit");
    const json cambio = b.esperar([](const json &m) { return m["op"] == "changes"; });
    ASSERT_FALSE(cambio.is_null());
    EXPECT_EQ(cambio["changes"][0]["doc"]["fields"]["nivel"], "todos");

    // Someone else's private document: refused with 7.
    a.enviar({{"op", "get"}, {"id", 3}, {"path", "bloqueos/otro/personas/x"}});
    EXPECT_EQ(a.respuesta(3)["error"]["code"], 7);

    s.p.terminate();
    ASSERT_TRUE(s.p.waitForFinished(5000));
    EXPECT_EQ(s.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(s.p.exitCode(), 0);
}

// The derived copies of what is uploaded to the standalone service are made by the service's own
// executable started again as a child; a video that aborted the decoder costs only its copies.
TEST(Proceso, LasCopiasLasHaceUnProcesoAparteYUnVideoVenenosoNoTumbaElServicio)
{
    QTemporaryDir dir;
    Proceso s;
    ASSERT_TRUE(s.arrancar({"--datos", dir.path(), "--puerto", "0"})) << s.p.readAllStandardError().toStdString();
    const json sesion = pedir(s.url, "POST", "/cuentas/alta",
                              QByteArray::fromStdString(json{{"correo", "ana@example.com"}, {"contrasena", "Clave-segura-123"}}.dump()))
                            .objeto();
    ASSERT_TRUE(sesion.contains("idToken")) << sesion.dump();
    const QByteArray token = QByteArray::fromStdString(sesion["idToken"].get<std::string>());
    const QString carpeta = "usuarios/" + QString::fromStdString(sesion["usuario"]["uid"].get<std::string>()) + "/";

    const std::string sano = dir.filePath("sano.mp4").toStdString();
    ASSERT_TRUE(medios_hostiles::escribirH264(sano, 320, 240, 12));
    QByteArray veneno = medios_hostiles::leer(sano);
    ASSERT_TRUE(medios_hostiles::anularParametrosH264(veneno));
    ASSERT_EQ(pedir(s.url, "PUT", "/almacen/o/" + carpeta + "veneno.mp4", veneno, token, {{"Content-Type", "video/mp4"}}).estado,
              200);
    ASSERT_EQ(pedir(s.url, "PUT", "/almacen/o/" + carpeta + "foto.png", pngDeColor({800, 600}, Qt::red), token,
                    {{"Content-Type", "image/png"}})
                  .estado,
              200);
    int estado = 0;
    for (int i = 0; i < 300 && estado != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        estado = pedir(s.url, "GET", "/almacen/m/" + carpeta + "foto.png__256", {}, token).estado;
    }
    EXPECT_EQ(estado, 200) << "the picture's copy was made";
    ASSERT_EQ(pedir(s.url, "PUT", "/almacen/o/" + carpeta + "sano.mp4", medios_hostiles::leer(sano), token,
                    {{"Content-Type", "video/mp4"}})
                  .estado,
              200);
    estado = 0;
    for (int i = 0; i < 300 && estado != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        estado = pedir(s.url, "GET", "/almacen/m/" + carpeta + "sano.mp4__poster.jpg", {}, token).estado;
    }
    EXPECT_EQ(estado, 200) << "a video after the poisoned one still gets its copies";
    EXPECT_EQ(pedir(s.url, "GET", "/almacen/m/" + carpeta + "veneno.mp4__poster.jpg", {}, token).estado, 404);
    EXPECT_EQ(s.p.state(), QProcess::Running);

    s.p.terminate();
    ASSERT_TRUE(s.p.waitForFinished(5000));
    EXPECT_EQ(s.p.exitStatus(), QProcess::NormalExit);
}

TEST(Proceso, RechazosAlArrancarConMensajeClaro)
{
    QTemporaryDir danada;
    ASSERT_NO_FATAL_FAILURE(danarDatos(danada.path()));
    QTemporaryDir vacia;
    QTemporaryDir abierta;
    ASSERT_TRUE(QFile::setPermissions(abierta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                          QFileDevice::ExeOther));
    const struct {
        const char *nombre;
        QStringList args;
        const char *mensaje;
    } casos[] = {
        {"archivo dañado", {"--datos", danada.path()}, "está dañado"},
        {"otra dirección sin permiso", {"--datos", vacia.path(), "--direccion", "0.0.0.0"}, "--permitir-red"},
        {"puerto no válido", {"--datos", vacia.path(), "--puerto", "70000"}, "Puerto no válido"},
        {"carpeta abierta a otros", {"--datos", abierta.path()}, "tiene permisos 755"},
        {"clave de la base en la línea de órdenes",
         {"--datos", vacia.path(), "--almacen", "postgresql://tandelo:secreto-de-prueba@127.0.0.1:1/tandelo"},
         "lleva una clave"},
        {"almacén que no es PostgreSQL", {"--datos", vacia.path(), "--almacen", "mysql://equipo/base"}, "postgresql://"},
        {"base que no responde", {"--datos", vacia.path(), "--almacen", "postgresql://tandelo@127.0.0.1:1/tandelo"},
         "No se pudo conectar con la base de datos"},
    };
    for (const auto &c : casos) {
        QProcess p;
        p.start(QStringLiteral(TANDELO_SERVICIO_EXE), c.args);
        ASSERT_TRUE(p.waitForFinished(10000)) << c.nombre;
        EXPECT_NE(p.exitCode(), 0) << c.nombre;
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.mensaje))) << c.nombre << ": " << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("secreto-de-prueba"))) << c.nombre << ": " << err.toStdString();
    }
    // The damaged file was left as it was.
    QFile f(danada.filePath("documentos.sqlite3"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), contenidoDanado());
    // The folder that was too open is as it was, and empty.
    EXPECT_EQ(QFile::permissions(abierta.path()) & QFileDevice::ReadOther, QFileDevice::ReadOther);
    EXPECT_TRUE(QDir(abierta.path()).isEmpty());
}
