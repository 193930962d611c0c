// A local program without the embedded service's key that holds every slot with connections
// sending a request line and headers a byte at a time, never finishing them, and opening another
// the moment one is cut: the app's keyed calls still get through, and the slots it holds are
// taken back within the short time a request's head has to arrive.
#include "RedPrueba.h"
#include "support/EsperaEventos.h"

#include "service/Servicio.h"

#include "CuentasPrueba.h"
#include "service/CuentasServicio.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <iostream>
#include <optional>

using namespace service;
using namespace pruebas;
using namespace std::chrono_literals;

namespace {

// The keyless holder, on a thread of its own: `n` connections, each sending one of `inicios` in
// turn as it connects and then dribbling an unfinished head (a byte every `periodo`; `relleno`, when given,
// instead of header bytes; nothing with no `periodo`), each opened again as soon as the server
// cuts it.
class Goteo : public QObject {
public:
    Goteo(quint16 puerto, int n, QByteArrayList inicios = {}, std::chrono::milliseconds periodo = 100ms,
          QByteArray relleno = {})
        : m_puerto(puerto), m_n(n), m_inicios(std::move(inicios)), m_periodo(periodo)
    {
        if (!relleno.isEmpty())
            m_relleno = std::move(relleno);
    }

    void empezar()
    {
        for (int i = 0; i < m_n; ++i)
            abrir();
        if (m_periodo.count() <= 0)
            return;
        m_reloj = new QTimer(this);
        connect(m_reloj, &QTimer::timeout, this, [this] {
            static const QByteArray cabeza = "GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Relleno: " +
                                             QByteArray(4096, 'x');
            const QByteArray &resto = m_inicios.isEmpty() ? cabeza : m_relleno;
            for (QTcpSocket *s : findChildren<QTcpSocket *>()) {
                if (s->state() != QAbstractSocket::ConnectedState)
                    continue;
                const int i = s->property("enviado").toInt();
                s->write(resto.mid(i % resto.size(), 1));
                s->setProperty("enviado", i + 1);
            }
        });
        m_reloj->start(m_periodo);
    }
    // Connections it opened so far (any thread).
    int abiertas() const { return m_abiertas.load(); }

private:
    void abrir()
    {
        ++m_abiertas;
        auto *s = new QTcpSocket(this);
        if (!m_inicios.isEmpty())
            connect(s, &QAbstractSocket::connected, s,
                    [s, inicio = m_inicios[m_abiertas % m_inicios.size()]] { s->write(inicio); });
        connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
        connect(s, &QAbstractSocket::disconnected, this, [this, s] {
            s->deleteLater();
            abrir();
        });
        connect(s, &QAbstractSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError) {
            if (s->state() == QAbstractSocket::UnconnectedState && !s->property("ida").toBool()) {
                s->setProperty("ida", true);
                s->deleteLater();
                QTimer::singleShot(0, this, [this] { abrir(); });
            }
        });
        s->connectToHost(QHostAddress::LocalHost, m_puerto);
    }

    quint16 m_puerto;
    int m_n;
    const QByteArrayList m_inicios;
    QByteArray m_relleno = "X-Relleno: " + QByteArray(4096, 'x');
    std::chrono::milliseconds m_periodo;
    std::atomic<int> m_abiertas{0};
    QTimer *m_reloj = nullptr;
};

} // namespace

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

namespace {

// One program behind the address of a whole office (here every loopback address is one group),
// without an account, holding more connections than the address's cap of 64 with the default
// limits, each sending one of `inicios` as it connects (and then, if `gotea`, `relleno` or header
// bytes, a byte a second) and opened again as soon as the server cuts it. A sign-in, a call with its token and a channel from
// the same group, each on a new connection, are answered in well under a second all along;
// before, each got "Hay demasiadas conexiones abiertas." (503) for as long as the flood ran. Time
// runs at a third of the real one (the first head's 3 s are 1 s here, the body's 20 s are 6.7 s
// and its 500 bytes a second 1500, a byte every 1/3 s instead of every second, the checks at 2,
// 3.3 and 4.7 s instead of 6, 10 and 14).
void suGrupoEntraDuranteLaInundacion(int n, const QByteArrayList &inicios, bool gotea, const QByteArray &relleno,
                                     int minimoAbiertas, std::optional<int> reservaPorPar = {})
{
    constexpr double kEscala = 1.0 / 3;
    const auto escalado = [&](int ms) { return std::chrono::milliseconds(qRound(ms * kEscala)); };
    ServicioRed s([&](OpcionesServicio &o) {
        o.limites.esperaPrimeraCabeza = escalado(3000);
        o.limites.esperaReserva = escalado(2000);
        o.limites.esperaCuerpo = escalado(20000);
        o.limites.ritmoMinimoCuerpo = qRound(500 / kEscala);
        o.limites.esperaInactiva = escalado(60000);
        if (reservaPorPar)
            o.limites.reservaAcreditadasPorPar = *reservaPorPar;
    });
    ASSERT_TRUE(s.iniciado);
    ASSERT_EQ(s->opciones().limites.conexionesPorPar, 64) << "the default cap, which the flood passes";
    OpcionesCuentas oc;
    oc.cuentas = opcionesPrueba();
    std::string error;
    auto cuentas = CuentasServicio::instalar(*s.s, Reloj::sistema(), oc, &error);
    ASSERT_TRUE(cuentas) << error;
    s->registrarFuncion(QStringLiteral("quienSoy"), [](const LlamadaFuncion &l) -> RespuestaFuncion {
        return json{{"uid", l.identidad.uid}};
    });
    const QByteArray credenciales = R"({"correo": "ana@x.com", "contrasena": "una clave larga"})";
    const Respuesta alta = pedir(s.url(), "POST", "/cuentas/alta", credenciales);
    ASSERT_EQ(alta.estado, 200) << alta.cuerpo.toStdString();
    const std::string uid = alta.objeto()["usuario"].value("uid", "");
    ASSERT_FALSE(uid.empty());

    // Stopped however the test ends.
    struct Inundacion {
        QThread hilo;
        Goteo *goteo;
        Inundacion(quint16 puerto, int n, const QByteArrayList &inicios, std::chrono::milliseconds periodo,
                   const QByteArray &relleno)
            : goteo(new Goteo(puerto, n, inicios, periodo, relleno))
        {
            hilo.start();
            goteo->moveToThread(&hilo);
            QMetaObject::invokeMethod(goteo, [g = goteo] { g->empezar(); });
        }
        ~Inundacion()
        {
            QMetaObject::invokeMethod(goteo, [g = goteo] { delete g; }, Qt::BlockingQueuedConnection);
            hilo.quit();
            hilo.wait();
        }
    } inundacion(quint16(s.url().port()), n, inicios, gotea ? escalado(1000) : 0ms, relleno);
    const auto texto = [](const json &j, const char *clave) {
        return j.is_object() && j.contains(clave) && j[clave].is_string() ? j[clave].get<std::string>() : std::string();
    };
    QElapsedTimer desde;
    desde.start();

    qint64 peorEntrada = 0, peorLlamada = 0, peorCanal = 0;
    for (const int momento : {6000, 10000, 14000}) {
        girar(int(std::max<qint64>(0, escalado(momento).count() - desde.elapsed())));
        QElapsedTimer t;
        t.start();
        const Respuesta entrada = pedir(s.url(), "POST", "/cuentas/entrar", credenciales);
        const qint64 msEntrada = t.restart();
        EXPECT_EQ(entrada.estado, 200) << momento << " ms: " << entrada.cuerpo.toStdString();
        const std::string token = texto(entrada.objeto(), "idToken");
        const Respuesta llamada = pedir(s.url(), "POST", "/quienSoy", "{}", QByteArray::fromStdString(token));
        const qint64 msLlamada = t.restart();
        EXPECT_EQ(llamada.estado, 200) << momento << " ms: " << llamada.cuerpo.toStdString();
        const json resultado = llamada.objeto();
        EXPECT_EQ(texto(resultado.is_object() ? resultado.value("result", json()) : json(), "uid"), uid) << momento << " ms";
        Canal canal(s.url());
        canal.enviar({{"op", "auth"}, {"id", 1}, {"token", token}});
        EXPECT_EQ(texto(canal.respuesta(1), "uid"), uid) << momento << " ms";
        const qint64 msCanal = t.elapsed();
        for (const auto &[que, ms] : {std::pair{"sign-in", msEntrada}, {"call", msLlamada}, {"channel", msCanal}})
            EXPECT_LT(ms, 1000) << que << " at " << momento << " ms (scaled)";
        std::cout << "at " << momento << " ms (scaled): sign-in " << msEntrada << " ms, call " << msLlamada
                  << " ms, channel " << msCanal << " ms\n";
        peorEntrada = std::max(peorEntrada, msEntrada);
        peorLlamada = std::max(peorLlamada, msLlamada);
        peorCanal = std::max(peorCanal, msCanal);
    }
    ::testing::Test::RecordProperty("peor_entrada_ms", int(peorEntrada));
    ::testing::Test::RecordProperty("peor_llamada_ms", int(peorLlamada));
    ::testing::Test::RecordProperty("peor_canal_ms", int(peorCanal));
    EXPECT_GT(inundacion.goteo->abiertas(), minimoAbiertas) << "the flood kept reconnecting as it was cut";
}

} // namespace

// 150 connections that each send a request line and then a header byte at a time, opened again
// as soon as the first head's time cuts them.
TEST(CabecerasSinTerminar, UnaInundacionDeCabezasNoDejaFueraASuGrupo)
{
    suGrupoEntraDuranteLaInundacion(150, {"GET / HTTP/1.1\r\n"}, true, {}, 2 * 150);
}

// 64 connections that each send one cheap request, answered (the health check) or refused on its
// head (no such path), and then sit idle on keep-alive, which lasts longer than the flood here.
// One idle between requests is the first to make way after one that never finished its head: a
// client just opens another. With no slot of the group kept for those that show who they are, so
// that no flood connection sits on the reserve's leash: every place is an idle one.
TEST(CabecerasSinTerminar, UnaInundacionDeConexionesOciosasNoDejaFueraASuGrupo)
{
    suGrupoEntraDuranteLaInundacion(64,
                                    {"GET /salud HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                                     "GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
                                    false, {}, 64, 0);
}

// 64 connections that each send a sign-in's complete head with a body of 4000 bytes, and then
// the body a byte a second, well within the body's own time over the flood here: a body slower
// than the minimum rate makes way after an idle connection. With the default reserve: the
// group's sign-in, call or channel that lands on a reserved slot is not cut by a flood newcomer
// while it is served (before, a channel in its handshake was).
TEST(CabecerasSinTerminar, UnaInundacionDeCuerposLentosNoDejaFueraASuGrupo)
{
    suGrupoEntraDuranteLaInundacion(64,
                                    {"POST /cuentas/entrar HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                     "Content-Type: application/json\r\nContent-Length: 4000\r\n\r\n"},
                                    true, " ", 64);
}
