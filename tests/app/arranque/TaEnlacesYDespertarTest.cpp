// The small start-up helpers: links handed from a new process to the running copy, the launcher
// badge and its window-title form, the warm-up of cloud functions, and the saved appearance.
#include "app/arranque/TaDespertar.h"
#include "app/arranque/TaEnlacesLocales.h"
#include "app/avisos/TaInsignia.h"
#include "app/TandeloApp.h"
#include "EntornoXdg.h"
#include "support/EsperaEventos.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include "platform/functions/Callable.h"
#include "service/Servicio.h"
#include "theme/color/TaApariencia.h"

#include <QSettings>
#include <QWidget>

using EnlacesLocales = EntornoXdg;

TEST_F(EnlacesLocales, UnaCopiaNuevaEntregaSusEnlacesALaQueCorre)
{
    QList<QUrl> recibidos;
    TaEnlacesLocales receptor([&](const QUrl &u) { recibidos.append(u); });
    // Nobody listens yet: the new process opens its links itself.
    EXPECT_FALSE(TaEnlacesLocales::entregar({"tandelo://c/e1/c1"}));
    ASSERT_TRUE(receptor.escuchar());
    EXPECT_TRUE(TaEnlacesLocales::nombrePorDefecto().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));

    const QString largo = "tandelo://c/e1/" + QString(9000, 'x');
    EXPECT_TRUE(TaEnlacesLocales::entregar({"tandelo://c/e1/c1", "file:///etc/passwd", largo,
                                            "https://tandelo.app/unirse?invitacion=abc"}));
    ASSERT_TRUE(esperarQue([&] { return recibidos.size() >= 2; }));
    girar(100);
    EXPECT_EQ(recibidos, (QList<QUrl>{QUrl("tandelo://c/e1/c1"), QUrl("https://tandelo.app/unirse?invitacion=abc")}));

    // A second receiver on the same profile does not take the socket from the first.
    TaEnlacesLocales otro([](const QUrl &) {});
    EXPECT_FALSE(otro.escuchar());
    EXPECT_TRUE(receptor.escuchando());
}

TEST(EnlacesDeArgumentos, SoloLosQueSonEnlaces)
{
    EXPECT_EQ(TandeloApp::enlacesDeArgumentos({"tandelo", "tandelo://c/e/c", "--platform", "-x", "texto", "https://a.b/unirse"}),
              (QStringList{"tandelo://c/e/c", "https://a.b/unirse"}));
    EXPECT_TRUE(TandeloApp::enlacesDeArgumentos({"tandelo"}).isEmpty());
    // The service's address is an http URL too, but not a link to open.
    EXPECT_EQ(TandeloApp::enlacesDeArgumentos({"tandelo", "--servicio", "http://127.0.0.1:8787", "tandelo://unirse?codigo=AB"}),
              (QStringList{"tandelo://unirse?codigo=AB"}));
    EXPECT_EQ(TandeloApp::enlacesDeArgumentos({"tandelo", "--servicio=http://10.0.0.2:8787", "https://a.b/unirse"}),
              (QStringList{"https://a.b/unirse"}));
}

TEST(ServicioDeArgumentos, LaDireccionDeLaLineaDeOrdenes)
{
    const struct {
        const char *caso;
        QStringList argumentos;
        std::optional<QString> servicio;
    } casos[] = {
        {"sin opción", {"tandelo", "tandelo://c/e/c"}, std::nullopt},
        {"separada", {"tandelo", "--servicio", "http://127.0.0.1:8787"}, QStringLiteral("http://127.0.0.1:8787")},
        {"con igual", {"tandelo", "--servicio=http://10.0.0.2:8787/"}, QStringLiteral("http://10.0.0.2:8787/")},
        {"con un enlace después", {"tandelo", "--servicio", " http://h:1 ", "tandelo://unirse?codigo=AB"}, QStringLiteral("http://h:1")},
        {"sin valor al final", {"tandelo", "--servicio"}, std::nullopt},
        {"vacía", {"tandelo", "--servicio="}, std::nullopt},
        {"la última manda", {"tandelo", "--servicio", "http://a:1", "--servicio=http://b:2"}, QStringLiteral("http://b:2")},
        {"el nombre del programa no cuenta", {"--servicio=http://a:1"}, std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TandeloApp::servicioDeArgumentos(c.argumentos), c.servicio) << c.caso;
}

TEST(Insignia, NumeroEnElTituloYEnElLanzador)
{
    const struct {
        std::optional<int> numero;
        const char *titulo;
        qint64 cuenta;
        bool visible;
    } casos[] = {
        {std::nullopt, "Tandelo", 0, false}, {0, "Tandelo", 0, false}, {-3, "Tandelo", 0, false},
        {1, "Tandelo (1)", 1, true},         {150, "Tandelo (150)", 150, true},
    };
    QWidget ventana;
    ventana.setWindowTitle("Tandelo");
    TaInsignia insignia(&ventana);
    insignia.fijarLanzador(false);
    for (const auto &c : casos) {
        const QString n = c.numero ? QString::number(*c.numero) : QStringLiteral("ninguno");
        EXPECT_EQ(TaInsignia::tituloCon("Tandelo", c.numero), c.titulo) << n.toStdString();
        const QVariantMap p = TaInsignia::propiedades(c.numero);
        EXPECT_EQ(p.value("count").toLongLong(), c.cuenta) << n.toStdString();
        EXPECT_EQ(p.value("count-visible").toBool(), c.visible) << n.toStdString();
        insignia.poner(c.numero);
        EXPECT_EQ(ventana.windowTitle(), c.titulo) << n.toStdString();
    }
    // With a launcher on the bus the title still says it: the desktop may show no badges.
    insignia.fijarLanzador(true);
    for (const auto &c : casos) {
        insignia.poner(c.numero);
        EXPECT_EQ(ventana.windowTitle(), c.titulo) << "con lanzador " << c.titulo;
    }
}

TEST(Despertar, UnaVezPorMinutoYPorNombre)
{
    EntornoServicio e;
    RelojFalso reloj;
    TaDespertar d(reloj);
    // Without the functions client nothing is sent nor recorded.
    EXPECT_FALSE(d.funcion("enviarCodigoCorreo"));
    d.fijarCallable(e.callable);
    const struct {
        const char *caso;
        qint64 avanzarMs;
        const char *nombre;
        bool envia;
    } pasos[] = {
        {"primera", 0, "enviarCodigoCorreo", true},
        {"otro nombre", 0, "verificarCodigoCorreo", true},
        {"59 s después", 59000, "enviarCodigoCorreo", false},
        {"60 s después", 1000, "enviarCodigoCorreo", true},
        {"guion", 0, "enviar-codigo", false},
        {"guion bajo", 0, "enviar_codigo", false},
        {"punto", 0, "a.b", false},
        {"espacio", 0, "a b", false},
        {"no ASCII", 0, "señal", false},
        {"vacío", 0, "", false},
    };
    for (const auto &p : pasos) {
        reloj.avanzar(p.avanzarMs);
        EXPECT_EQ(d.funcion(p.nombre), p.envia) << p.caso;
    }
    // The clock set back: the recorded time lies ahead, and the call goes at once.
    reloj.fijarAhora(reloj.ahora().addSecs(-3600));
    EXPECT_TRUE(d.funcion("enviarCodigoCorreo"));
    EXPECT_FALSE(d.funcion("enviarCodigoCorreo"));
}

// The minute is kept per service: after a start again on another service (the embedded one
// started anew on another port, another copy's), its functions are cold and each screen's
// warm-up goes at once; the first service's still holds back its own. A record older than the
// minute is let go at the next warm-up.
TEST(Despertar, CadaServicioTieneSuMinuto)
{
    EntornoServicio primero, segundo;
    ASSERT_NE(primero.callable->base(), segundo.callable->base());
    RelojFalso reloj;
    TaDespertar d(reloj);
    const struct {
        const char *caso;
        functions::Callable *callable;
        qint64 avanzarMs;
        const char *nombre;
        bool envia;
        qsizetype recordadas;
    } pasos[] = {
        {"el primero", primero.callable, 0, "enviarCodigoCorreo", true, 1},
        {"el primero otra vez", primero.callable, 0, "enviarCodigoCorreo", false, 1},
        {"el segundo, el mismo nombre", segundo.callable, 1000, "enviarCodigoCorreo", true, 2},
        {"el segundo otra vez", segundo.callable, 0, "enviarCodigoCorreo", false, 2},
        {"el primero aún en su minuto", primero.callable, 0, "enviarCodigoCorreo", false, 2},
        {"el segundo, otro nombre", segundo.callable, 0, "vincularCorreo", true, 3},
        {"el primero pasado su minuto", primero.callable, 59500, "enviarCodigoCorreo", true, 3},
        {"pasado el minuto de todos", primero.callable, 61000, "vincularCorreo", true, 1},
    };
    for (const auto &p : pasos) {
        reloj.avanzar(p.avanzarMs);
        d.fijarCallable(p.callable);
        EXPECT_EQ(d.funcion(p.nombre), p.envia) << p.caso;
        EXPECT_EQ(d.recordadas(), p.recordadas) << p.caso;
    }
}

using Apariencia = EntornoXdg;

TEST_F(Apariencia, LaGuardadaSeAplicaAlArrancar)
{
    const struct {
        QVariant valor;
        TaApariencia::Modo modo;
    } casos[] = {
        {"oscuro", TaApariencia::Modo::Oscuro}, {"dark", TaApariencia::Modo::Oscuro},
        {"claro", TaApariencia::Modo::Claro},   {"light", TaApariencia::Modo::Claro},
        {"otra", TaApariencia::Modo::Sistema},  {QVariant(), TaApariencia::Modo::Sistema},
    };
    for (const auto &c : casos) {
        QSettings s;
        if (c.valor.isValid())
            s.setValue("taAparienciaVentana", c.valor);
        else
            s.remove("taAparienciaVentana");
        s.sync();
        TandeloApp::aplicarAparienciaGuardada();
        EXPECT_EQ(TaApariencia::compartida().modo(), c.modo) << c.valor.toString().toStdString();
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}
