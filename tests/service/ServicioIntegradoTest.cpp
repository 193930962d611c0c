/*
 * Starts the integrated service on temporary folders and checks what a start sets up or refuses:
 * accounts whose tokens the document service accepts, leftover uploads removed, damaged data
 * reported, and the address that invitation texts carry. Starts go through iniciarAparte, whose
 * future gives the service or an error, or through iniciar, which returns the service and fills
 * the error through a pointer. The folder is declared before the service in each test, so the
 * service is destroyed before its data disappears.
 */
#include "Ayudas.h"

#include "service/CuentasServicio.h"
#include "service/Servicio.h"
#include "service/ServicioIntegrado.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace service;

TEST(ServicioIntegrado, ArrancaApartePlegadoConCuentasYFunciones)
{
    QTemporaryDir dir;
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    QFuture<ServicioIntegrado::Arranque> f = ServicioIntegrado::iniciarAparte(o);
    f.waitForFinished();
    ServicioIntegrado::Arranque a = f.result();
    ASSERT_TRUE(a.servicio) << a.error.toStdString();
    EXPECT_GT(a.servicio->servicio().puerto(), 0);

    // Accounts verify the tokens the document API trusts.
    auto sesion = a.servicio->cuentas().cuentas().crearConCorreo("ana@example.com", "Clave-segura-123");
    ASSERT_TRUE(sesion.ok());
    // Starts as true so that the check below proves something: verificar has to clear it for an
    // accepted token, and a call that left it untouched would fail the test.
    bool rechazado = true;
    const Identidad id = a.servicio->servicio().verificar(QByteArray::fromStdString(sesion.valor.idToken), &rechazado);
    EXPECT_FALSE(rechazado);
    EXPECT_EQ(id.uid, sesion.valor.usuario.uid);
}

TEST(ServicioIntegrado, AlArrancarBorraLasSubidasQueDejoUnaCaida)
{
    QTemporaryDir dir;
    const QDir temporal(dir.filePath(QStringLiteral("temporal")));
    // The folder and its files must exist before the service starts, since the cleaning under test
    // happens during the start.
    ASSERT_TRUE(QDir().mkpath(temporal.path()));
    // <datos>/temporal at the start: an upload's body is "subida-<id>" there until its handler
    // moves it, and what a crash left goes.
    const struct {
        // The names mark the edges of the match: the prefix "subida-" counts only at the very
        // start and in lower case, and nothing needs to follow it. So "subida-" goes, while
        // ".subida-oculta", "Subida-otra" and "subidas-viejas" stay.
        const char *nombre;
        bool borrado;
    } casos[] = {
        {"subida-Xk3f9QaB2cD4eF5g", true},
        {"subida-", true},
        {"subida-.a medias", true},
        {".subida-oculta", false},
        {"Subida-otra", false},
        {"otra-subida-1", false},
        {"subidas-viejas", false},
        {"notas.txt", false},
    };
    for (const auto &c : casos) {
        QFile f(temporal.filePath(QString::fromUtf8(c.nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.nombre;
        f.write("resto");
    }
    ASSERT_TRUE(temporal.mkdir(QStringLiteral("subida-carpeta")));

    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    // result() blocks until the start has ended, so the folder can be inspected right after it.
    ServicioIntegrado::Arranque a = ServicioIntegrado::iniciarAparte(o).result();
    ASSERT_TRUE(a.servicio) << a.error.toStdString();
    for (const auto &c : casos)
        EXPECT_EQ(!temporal.exists(QString::fromUtf8(c.nombre)), c.borrado) << c.nombre;
    EXPECT_TRUE(temporal.exists(QStringLiteral("subida-carpeta"))) << "only files go";
}

TEST(ServicioIntegrado, UnArchivoDanadoSeInformaSinArrancar)
{
    QTemporaryDir dir;
    // A fatal assertion inside a helper only leaves the helper. The wrapper ends this test too,
    // which would otherwise go on to start a service on undamaged data.
    ASSERT_NO_FATAL_FAILURE(pruebas::danarDatos(dir.path()));
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    ServicioIntegrado::Arranque a = ServicioIntegrado::iniciarAparte(o).result();
    EXPECT_FALSE(a.servicio);
    EXPECT_TRUE(a.error.contains(QStringLiteral("está dañado"))) << a.error.toStdString();
}

TEST(ServicioIntegrado, LosCorreosDeInvitacionNombranLaDireccionQueDioElOperador)
{
    // What the invitation e-mails carry to take the person in, as each start sets it up. The
    // address is only ever the options' (never a request's), and a wildcard one reaches nobody.
    const struct {
        const char *caso;
        QString publica;
        bool escucha;   // tandelo-servicio's default: the address it listens at
        QHostAddress direccion;
        const char *orden;   // the command's address; nullptr: the web link, no command
    } casos[] = {
        {"embedded service", {}, false, QHostAddress(QHostAddress::LocalHost), nullptr},
        {"embedded service given an address", QStringLiteral("http://10.0.0.2:9000"), false, QHostAddress(QHostAddress::LocalHost),
         "http://10.0.0.2:9000"},
        {"standalone, the address it listens at", {}, true, QHostAddress(QHostAddress::LocalHost), "http://127.0.0.1:"},
        {"standalone behind a name", QStringLiteral("https://equipo.example/"), true, QHostAddress(QHostAddress::LocalHost),
         "https://equipo.example"},
        {"standalone on every address", {}, true, QHostAddress(QHostAddress::AnyIPv4), nullptr},
    };
    for (const auto &c : casos) {
        QTemporaryDir dir;
        OpcionesServicio o;
        o.carpetaDatos = dir.path();
        o.direccion = c.direccion;
        o.permitirRemoto = true;
        o.direccionPublica = c.publica;
        o.direccionPublicaEscucha = c.escucha;
        QString error;
        auto s = ServicioIntegrado::iniciar(o, &error);
        ASSERT_TRUE(s) << c.caso << ": " << error.toStdString();
        const std::string texto = s->cuentas().funciones().textoEnlaceInvitacion("tok");
        if (c.orden) {
            EXPECT_NE(texto.find(std::string("tandelo --servicio ") + c.orden), std::string::npos) << c.caso << "\n" << texto;
            EXPECT_NE(texto.find("'tandelo://unirse?invitacion=tok'"), std::string::npos) << c.caso << "\n" << texto;
            EXPECT_EQ(texto.find("https://tandelo.app"), std::string::npos) << c.caso;
        } else {
            // Compared whole: without an address that others can use, the text is the web link and
            // nothing else.
            EXPECT_EQ(texto, "https://tandelo.app/unirse?invitacion=tok") << c.caso;
        }
    }
    // An address that is not one is refused at start, before anything listens.
    QTemporaryDir dir;
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    // The address ends up in a command line that people copy, so a value with spaces and quote
    // marks must stop the start with an error.
    o.direccionPublica = QStringLiteral("http://equipo.example' ; rm -rf ~ '");
    QString error;
    EXPECT_FALSE(ServicioIntegrado::iniciar(o, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Dirección pública no válida"))) << error.toStdString();
}
