// A local program without the embedded service's key that holds every slot with connections
// sending a request line and headers a byte at a time, never finishing them, and opening another
// the moment one is cut: the app's keyed calls still get through, and the slots it holds are
// taken back within the short time a request's head has to arrive.
#include "InundacionPrueba.h"

#include <QElapsedTimer>
#include <QThread>

using namespace service;
using namespace pruebas;
using namespace std::chrono_literals;

// The flood holds more connections than the address may have (its cap of 6, two of them the
// reserve's). Every keyed call of the app within it is answered, each within a few seconds, and
// none waits long.
TEST(CabecerasSinTerminar, LaAppEntraAunqueUnLocalGoteeCabecerasSinFin)
{
    ServicioRed s([](OpcionesServicio &o) {
        o.clave = "clave-de-la-app";
        o.limites.conexionesPorPar = 6;
        o.limites.conexionesTotales = 100;
        o.limites.reservaAcreditadasPorPar = 2;
        o.limites.reservaAcreditadas = 2;
    });
    ASSERT_TRUE(s.iniciado);
    QThread hilo;
    hilo.start();
    auto *goteo = new Goteo(quint16(s.url().port()), 12);
    goteo->moveToThread(&hilo);
    QMetaObject::invokeMethod(goteo, [goteo] { goteo->empezar(); });
    girar(1500);

    // Four calls in a row, each on a new connection as the app's client opens one when its
    // kept-alive ones are busy.
    int servidas = 0;
    qint64 peor = 0;
    for (int i = 0; i < 4; ++i) {
        QElapsedTimer t;
        t.start();
        int estado = 0;
        while (estado != 404 && t.elapsed() < 8000) {
            ClienteCrudo app(s.url());
            app.enviar("GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Tandelo-Clave: clave-de-la-app\r\n\r\n");
            app.esperarTexto("\r\n\r\n", 8000);
            estado = app.estado();
            if (estado != 404)
                QThread::msleep(100);   // the app's client tries again after a refusal
        }
        peor = std::max(peor, t.elapsed());
        servidas += estado == 404;
    }
    EXPECT_EQ(servidas, 4) << "keyed calls answered within the flood";
    EXPECT_LT(peor, 6000) << "the slowest keyed call, in ms";
    QMetaObject::invokeMethod(goteo, [goteo] { delete goteo; }, Qt::BlockingQueuedConnection);
    hilo.quit();
    hilo.wait();
}

// A connection dribbling its first head keeps its slot for the first head's time from its start,
// not for the headers' time again from its first byte; a later request of a kept-alive
// connection has the headers' time as before.
TEST(CabecerasSinTerminar, LaPrimeraCabezaTieneSuPlazoDesdeQueConecta)
{
    ServicioRed s([](OpcionesServicio &o) {
        o.limites.esperaPrimeraCabeza = 1500ms;
        o.limites.esperaCabeceras = 6s;
    });
    ASSERT_TRUE(s.iniciado);
    const auto gotear = [](ClienteCrudo &c, int ms) {
        QElapsedTimer t;
        t.start();
        while (c.socket().state() == QAbstractSocket::ConnectedState && t.elapsed() < ms) {
            c.enviar("x");
            c.esperarCierre(100);
        }
        return t.elapsed();
    };
    // Silent for a second, then a byte every 100 ms.
    ClienteCrudo primera(s.url());
    QElapsedTimer desde;
    desde.start();
    primera.esperarCierre(1000);
    primera.enviar("GET /nada HTTP/1.1\r\nX-Relleno: ");
    gotear(primera, 8000);
    EXPECT_NE(primera.socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(primera.estado(), 408);
    EXPECT_LT(desde.elapsed(), 3500) << "ms from its start";

    ClienteCrudo kept(s.url());
    kept.enviar("GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(kept.esperarTexto("HTTP/1.1 404"));
    kept.enviar("GET /nada HTTP/1.1\r\nX-Relleno: ");
    const qint64 duro = gotear(kept, 10000);
    EXPECT_GT(duro, 4000) << "a later head keeps the headers' time";
    EXPECT_TRUE(kept.llegado().contains("408"));
}

// 150 connections that each send a request line and then a header byte at a time, opened again
// as soon as the first head's time cuts them.
TEST(CabecerasSinTerminar, UnaInundacionDeCabezasNoDejaFueraASuGrupo)
{
    suGrupoEntraDuranteLaInundacion({goteo(150, {"GET / HTTP/1.1\r\n"}, true), 2 * 150});
}

// 64 connections that each send one cheap request, answered (the health check) or refused on its
// head (no such path), and then sit idle on keep-alive, which lasts longer than the flood here.
// One idle between requests is the first to make way after one that never finished its head: a
// client just opens another. With no slot of the group kept for those that show who they are, so
// that no flood connection sits on the reserve's leash: every place is an idle one.
TEST(CabecerasSinTerminar, UnaInundacionDeConexionesOciosasNoDejaFueraASuGrupo)
{
    suGrupoEntraDuranteLaInundacion({goteo(64,
                                           {"GET /salud HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                                            "GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
                                           false),
                                     64, 0});
}

// 64 connections that each send a sign-in's complete head with a body of 4000 bytes, and then
// the body a byte a second, well within the body's own time over the flood here: a body slower
// than the minimum rate makes way after an idle connection. With the default reserve: the
// group's sign-in, call or channel that lands on a reserved slot is not cut by a flood newcomer
// while it is served (before, a channel in its handshake was).
TEST(CabecerasSinTerminar, UnaInundacionDeCuerposLentosNoDejaFueraASuGrupo)
{
    suGrupoEntraDuranteLaInundacion({goteo(64,
                                           {"POST /cuentas/entrar HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                            "Content-Type: application/json\r\nContent-Length: 4000\r\n\r\n"},
                                           true, " "),
                                     64});
}
