// Channels and connections against clients that hold slots without using them, send huge
// messages before saying who they are, or hide behind many local addresses; and a token
// verifier that stalls (a database that froze) must not stall the endpoint.
#include "BasePostgres.h"
#include "RedPrueba.h"
#include "support/EsperaEventos.h"

#include "service/red/SalidaCanales.h"
#include "service/red/ServidorHttp.h"
#include "service/Servicio.h"

#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace service;
using namespace pruebas;
using namespace std::chrono_literals;

namespace {

// A WebSocket upgrade by hand: the channel opens, and then the client answers nothing, not
// even the server's pings.
QByteArray mejoraCruda()
{
    return "GET /canal HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

// A connection from a chosen local address (127.0.0.x), silent.
std::unique_ptr<QTcpSocket> conectarDesde(const QUrl &url, const QString &origen)
{
    auto s = std::make_unique<QTcpSocket>();
    EXPECT_TRUE(s->bind(QHostAddress(origen), 0)) << origen.toStdString();
    s->connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    EXPECT_TRUE(s->waitForConnected(5000)) << origen.toStdString();
    return s;
}

// What the server answered on `s` within `ms` ("" when it said nothing and kept it open).
QByteArray respuestaDe(QTcpSocket &s, int ms)
{
    QByteArray llegado;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && s.state() == QAbstractSocket::ConnectedState) {
        s.waitForReadyRead(50);
        llegado += s.readAll();
        if (llegado.contains("\r\n\r\n"))
            break;
    }
    return llegado + s.readAll();
}

bool autenticar(Canal &c, const std::string &uid, int id)
{
    c.enviar({{"op", "auth"}, {"id", id}, {"token", "uid:" + uid}});
    return c.respuesta(id).value("uid", "") == uid;
}

} // namespace

TEST(CanalesAbusivos, ElGrupoDeUnaDireccion)
{
    const struct {
        const char *a;
        const char *b;
        bool mismo;
    } casos[] = {
        {"127.0.0.1", "127.0.0.60", true},     // every loopback address is one local peer
        {"127.0.0.1", "::1", true},
        {"::ffff:127.0.0.9", "127.0.0.1", true},
        {"10.1.2.3", "10.1.2.200", true},      // IPv4 by /24
        {"10.1.2.3", "10.1.3.3", false},
        {"::ffff:10.1.2.3", "10.1.2.99", true},
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff::9", true},   // IPv6 by /64
        {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"10.1.2.3", "127.0.0.1", false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ServidorHttp::grupoDe(QHostAddress(c.a)) == ServidorHttp::grupoDe(QHostAddress(c.b)), c.mismo)
            << c.a << " / " << c.b;
    }
}

// Another local user cannot dodge the per-address cap by spreading connections over
// 127.0.0.x: they are all one peer.
TEST(CanalesAbusivos, LasDireccionesLocalesCuentanComoUna)
{
    ServicioRed s([](OpcionesServicio &o) {
        o.limites.conexionesPorPar = 3;
        o.limites.reservaAcreditadasPorPar = 0;
        o.limites.esperaCabeceras = 60s;
        o.limites.esperaPrimeraCabeza = 60s;
    });
    std::vector<std::unique_ptr<QTcpSocket>> abiertas;
    for (const char *origen : {"127.0.0.60", "127.0.0.61", "127.0.0.62"}) {
        abiertas.push_back(conectarDesde(s.url(), origen));
        EXPECT_EQ(respuestaDe(*abiertas.back(), 200), QByteArray()) << origen;
    }
    auto otra = conectarDesde(s.url(), "127.0.0.63");
    EXPECT_TRUE(respuestaDe(*otra, 5000).startsWith("HTTP/1.1 503")) << "the fourth local connection";
}

// A channel that never authenticates is closed after a few seconds; one that did stays.
TEST(CanalesAbusivos, UnCanalQueNoSeAutenticaSeCierra)
{
    ServicioRed s([](OpcionesServicio &o) { o.limites.esperaAutenticacion = 1500ms; });
    s->ponerVerificador(verificadorDePrueba);
    Canal anonimo(s.url());
    Canal conToken(s.url());
    ASSERT_TRUE(autenticar(conToken, "ana", 1));
    EXPECT_TRUE(esperarQue([&] { return !anonimo.conectado(); }, 10000)) << "the silent anonymous channel is closed";
    girar(500);
    EXPECT_TRUE(conToken.conectado());
    conToken.enviar({{"op", "get"}, {"id", 2}, {"path", "notas/x"}});
    EXPECT_FALSE(conToken.respuesta(2).is_null());
}

// A channel whose client sends nothing, not even the answer to a ping, is closed after the
// idle time; a live client (its WebSocket answers pings) is not, however quiet.
TEST(CanalesAbusivos, UnCanalMudoSeCierraYUnoVivoNo)
{
    ServicioRed s([](OpcionesServicio &o) {
        o.limites.esperaInactiva = 1000ms;
        o.limites.esperaAutenticacion = 60s;
    });
    s->ponerVerificador(verificadorDePrueba);
    ClienteCrudo mudo(s.url());
    mudo.enviar(mejoraCruda());
    ASSERT_TRUE(mudo.esperarTexto("101 Switching Protocols"));
    Canal vivo(s.url());
    ASSERT_TRUE(autenticar(vivo, "ana", 1));
    // Waiting on the event loop, so that the live client answers its pings meanwhile.
    EXPECT_TRUE(esperarQue([&] { return mudo.socket().state() != QAbstractSocket::ConnectedState; }, 5000))
        << "the silent channel";
    girar(2500);
    EXPECT_TRUE(vivo.conectado()) << "the live one, quiet for 2.5 idle times";
}

// Anonymous connections never take the last slots: once they hold all the others, a new
// connection still gets in, and keeps its slot if it shows who it is in time; one that does
// not is cut.
TEST(CanalesAbusivos, LasUltimasPlazasSonParaQuienSeAutentica)
{
    ServicioRed s([](OpcionesServicio &o) {
        o.limites.conexionesTotales = 6;
        o.limites.reservaAcreditadas = 2;
        o.limites.conexionesPorPar = 100;
        o.limites.esperaReserva = 1500ms;
        o.limites.esperaCabeceras = 60s;
        o.limites.esperaPrimeraCabeza = 60s;
        o.limites.esperaAutenticacion = 60s;
    });
    s->ponerVerificador(verificadorDePrueba);
    // Six silent connections: four fill what anonymous ones may hold, two take the reserve.
    std::vector<std::unique_ptr<ClienteCrudo>> mudos;
    for (int i = 0; i < 6; ++i)
        mudos.push_back(std::make_unique<ClienteCrudo>(s.url()));
    EXPECT_TRUE(mudos[5]->esperarCierre(10000)) << "a reserved slot that showed nothing";
    EXPECT_TRUE(mudos[4]->esperarCierre(10000));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mudos[i]->socket().state(), QAbstractSocket::ConnectedState) << i;

    // Someone comes: a reserved slot, kept once the channel authenticated.
    Canal ana(s.url());
    ASSERT_TRUE(ana.conectado());
    ASSERT_TRUE(autenticar(ana, "ana", 1));
    girar(2000);
    ASSERT_TRUE(ana.conectado()) << "past the reserve's leash";
    ana.enviar({{"op", "get"}, {"id", 2}, {"path", "notas/x"}});
    EXPECT_FALSE(ana.respuesta(2).is_null());
}

// The embedded service's own calls carry its key: a local program without it that keeps the last
// slots busy, reconnecting as each is cut, does not keep them from the app. When the cap of the
// address or the total is full, a keyed call takes the slot of the oldest connection on a
// reserved slot that has shown nothing (it is cut), and keeps it; the connections below the reserve
// stay, and once every reserved slot is the app's a keyless one is turned away. Before, the app's
// call was refused (503) for as long as the holder kept the reserve full.
TEST(CanalesAbusivos, LaAppRecuperaSusPlazasDeUnLocalSinClave)
{
    const struct {
        const char *caso;
        int porPar;
        int totales;
    } casos[] = {
        {"el tope de la dirección", 6, 100},
        {"el tope total", 100, 6},
    };
    for (const auto &c : casos) {
        ServicioRed s([&](OpcionesServicio &o) {
            o.clave = "clave-de-la-app";
            o.limites.conexionesPorPar = c.porPar;
            o.limites.conexionesTotales = c.totales;
            o.limites.reservaAcreditadasPorPar = 2;
            o.limites.reservaAcreditadas = 2;
            o.limites.esperaReserva = 60s;   // the holder reconnects long before its leash runs out
            o.limites.esperaCabeceras = 60s;
            o.limites.esperaPrimeraCabeza = 60s;
        });
        ASSERT_TRUE(s.iniciado) << c.caso;
        // Four below the reserve, two on it, all silent and keyless.
        std::vector<std::unique_ptr<ClienteCrudo>> mudos;
        for (int i = 0; i < 6; ++i)
            mudos.push_back(std::make_unique<ClienteCrudo>(s.url()));
        girar(100);
        const auto llamar = [&](const QByteArray &cabeceras) {
            auto app = std::make_unique<ClienteCrudo>(s.url());
            app->enviar("GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\n" + cabeceras + "\r\n");
            app->esperarTexto("\r\n\r\n", 5000);
            return app;
        };
        // Without the key the newcomer is turned away, and the reserve's holders stay.
        EXPECT_EQ(llamar("")->estado(), 503) << c.caso;
        EXPECT_EQ(mudos[4]->socket().state(), QAbstractSocket::ConnectedState) << c.caso;
        std::unique_ptr<ClienteCrudo> primera = llamar("X-Tandelo-Clave: clave-de-la-app\r\n");
        EXPECT_EQ(primera->estado(), 404) << c.caso << ": " << primera->llegado().left(80).toStdString();
        EXPECT_TRUE(mudos[4]->esperarCierre(5000)) << c.caso << ": the oldest on the reserve gives its slot";
        std::unique_ptr<ClienteCrudo> segunda = llamar("X-Tandelo-Clave: clave-de-la-app\r\n");
        EXPECT_EQ(segunda->estado(), 404) << c.caso;
        EXPECT_TRUE(mudos[5]->esperarCierre(5000)) << c.caso;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(mudos[i]->socket().state(), QAbstractSocket::ConnectedState) << c.caso << " " << i;
        // The reserve is the app's: another keyless connection finds no room, and the app's two
        // kept-alive connections still answer.
        std::unique_ptr<ClienteCrudo> sinClave = llamar("");
        EXPECT_EQ(sinClave->estado(), 503) << c.caso;
        primera->enviar("GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Tandelo-Clave: clave-de-la-app\r\n\r\n");
        EXPECT_TRUE(primera->esperarTexto("HTTP/1.1 404", 5000, 2)) << c.caso;
    }
}

// Until it authenticates a channel takes a few kilobytes per message; after, a few megabytes;
// and what all channels may take in at once has a bound of its own.
TEST(CanalesAbusivos, ElTamanoDeLosMensajesTieneTopeAntesYDespuesDeAutenticarse)
{
    ServicioRed s([](OpcionesServicio &o) {
        o.limiteEntradaAnonima = 16 * 1024;
        o.limiteEntradaCanal = 512 * 1024;
        o.limiteEntradaTotal = 600 * 1024;
        o.limites.esperaAutenticacion = 60s;
    });
    s->ponerVerificador(verificadorDePrueba);
    auto mensaje = [](int id, int bytes) {
        return json{{"op", "get"}, {"id", id}, {"path", "notas/x"}, {"relleno", std::string(size_t(bytes), 'x')}};
    };

    Canal anonimo(s.url());
    anonimo.enviar(mensaje(1, 8 * 1024));
    EXPECT_FALSE(anonimo.respuesta(1).is_null()) << "a small message before auth";
    anonimo.enviar(mensaje(2, 100 * 1024));
    EXPECT_TRUE(esperarQue([&] { return !anonimo.conectado(); }, 5000)) << "100 KB before auth";

    // Two channels authenticate: the first gets its 512 KB, the second what is left of 600.
    Canal a(s.url());
    Canal b(s.url());
    ASSERT_TRUE(autenticar(a, "ana", 1));
    ASSERT_TRUE(autenticar(b, "beto", 1));
    a.enviar(mensaje(2, 300 * 1024));
    EXPECT_FALSE(a.respuesta(2).is_null()) << "300 KB after auth";
    a.enviar(mensaje(3, 600 * 1024));
    EXPECT_TRUE(esperarQue([&] { return !a.conectado(); }, 5000)) << "600 KB after auth";
    b.enviar(mensaje(2, 300 * 1024));
    EXPECT_TRUE(esperarQue([&] { return !b.conectado(); }, 5000)) << "past the service's total";
}

TEST(CanalesAbusivos, LaEntradaDeTodosLosCanalesSeReparteHastaSuTotal)
{
    const struct {
        const char *caso;
        qint64 usado, actual, quiere, da;
    } casos[] = {
        {"room for all of it", 100, 16, 512, 512},
        {"only what is left", 900, 16, 512, 116},
        {"nothing left: keeps its own", 1000, 16, 512, 16},
        {"never less than it had", 1200, 16, 512, 16},
    };
    for (const auto &c : casos) {
        EntradaCanales e(1000);
        e.tomar(c.usado);
        EXPECT_EQ(e.ampliar(c.actual, c.quiere), c.da) << c.caso;
        EXPECT_EQ(e.usado(), c.usado + c.da - c.actual) << c.caso;
    }
}

// Verifying a token may wait on a database (the accounts of a shared store). While a verifier
// hangs, the endpoint keeps answering everyone else, and the messages a channel sent after its
// `auth` run under its answer once it comes.
TEST(CanalesAbusivos, UnVerificadorParadoNoParaElEndpoint)
{
    ServicioRed s;
    std::mutex m;
    std::condition_variable cv;
    bool soltar = false;
    std::atomic<int> esperando{0};
    s->ponerVerificador([&](const QByteArray &token) -> std::optional<Identidad> {
        if (token == "uid:lento") {
            ++esperando;
            std::unique_lock l(m);
            cv.wait_for(l, 20s, [&] { return soltar; });
        }
        return verificadorDePrueba(token);
    });
    auto liberar = [&] {
        std::lock_guard l(m);
        soltar = true;
        cv.notify_all();
    };
    struct AlSalir {
        std::function<void()> f;
        ~AlSalir() { f(); }
    } alSalir{liberar};

    Canal lento(s.url());
    lento.enviar({{"op", "auth"}, {"id", 1}, {"token", "uid:lento"}});
    lento.enviar({{"op", "get"}, {"id", 2}, {"path", "notas/x"}});
    ASSERT_TRUE(esperarQue([&] { return esperando.load() > 0; }, 5000));

    // Everyone else is answered meanwhile.
    Canal otro(s.url());
    ASSERT_TRUE(otro.conectado());
    ASSERT_TRUE(autenticar(otro, "ana", 1));
    otro.enviar({{"op", "get"}, {"id", 2}, {"path", "notas/x"}});
    EXPECT_FALSE(otro.respuesta(2).is_null());
    EXPECT_EQ(pedir(s.url(), "GET", "/nada").estado, 404);
    EXPECT_EQ(lento.pendientes(), 0u) << "nothing of the hung channel ran before its auth";

    liberar();
    EXPECT_EQ(lento.respuesta(1).value("uid", ""), "lento");
    EXPECT_FALSE(lento.respuesta(2).is_null());
}

// On a shared PostgreSQL store, a database that is gone (dropped under the running instance,
// every connection cut) makes the health check say so at once, without the database's own
// error, and the endpoint keeps answering.
TEST(CanalesAbusivos, LaSaludDiceSiLaBaseDeDatosCayo)
{
    std::string motivo;
    if (!BasePostgres::disponible(motivo))
        GTEST_SKIP() << motivo;
    auto base = BasePostgres::crear(motivo);
    ASSERT_TRUE(base) << motivo;
    ServicioRed s([&](OpcionesServicio &o) {
        o.almacen = QString::fromStdString(base->conexion());
        o.archivoClaves = QString::fromStdString(base->archivoClaves());
    });
    ASSERT_TRUE(s.iniciado);
    EXPECT_EQ(pedir(s.url(), "GET", "/salud").estado, 200);
    ASSERT_EQ(base->ordenAdministrador("DROP DATABASE " + base->nombre() + " WITH (FORCE)"), "");
    const auto inicio = std::chrono::steady_clock::now();
    const Respuesta caida = pedir(s.url(), "GET", "/salud");
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    EXPECT_EQ(caida.estado, 503) << caida.cuerpo.toStdString();
    EXPECT_EQ(caida.objeto()["estado"], "mal");
    EXPECT_EQ(caida.objeto()["error"].value("message", ""), "El almacén de documentos falla.");
    EXPECT_FALSE(caida.cuerpo.contains("127.0.0.1")) << "the database's address stays in the service";
    EXPECT_LT(segundos, 10.0) << "well within the check's wait";
    EXPECT_EQ(pedir(s.url(), "GET", "/nada").estado, 404);
}

// A balancer's health check: 200 while the store answers; 503 within its wait when the store
// is stuck (a database that stopped answering holds the store thread), and 200 again after.
TEST(CanalesAbusivos, LaSaludDiceSiElAlmacenContesta)
{
    ServicioRed s([](OpcionesServicio &o) { o.limites.esperaSalud = 300ms; });
    EXPECT_EQ(pedir(s.url(), "GET", "/salud").estado, 200);

    // A listen whose callback waits holds the store thread, as a frozen database would.
    std::mutex m;
    std::condition_variable cv;
    bool soltar = false;
    std::atomic<bool> dentro{false};
    Escucha parada = s->escuchar(Identidad::delServidor(), db::Path::parse("notas/x").value(), [&](const EventoEscucha &) {
        dentro = true;
        std::unique_lock l(m);
        cv.wait_for(l, 20s, [&] { return soltar; });
    });
    ASSERT_TRUE(esperarQue([&] { return dentro.load(); }, 5000));
    const Respuesta enferma = pedir(s.url(), "GET", "/salud");
    {
        std::lock_guard l(m);
        soltar = true;
        cv.notify_all();
    }
    EXPECT_EQ(enferma.estado, 503) << enferma.cuerpo.toStdString();
    EXPECT_EQ(enferma.objeto()["estado"], "mal");
    EXPECT_TRUE(esperarQue([&] { return pedir(s.url(), "GET", "/salud").estado == 200; }, 10000));
}
