// A local program without the embedded service's key that holds every slot with connections
// sending a request line and headers a byte at a time, never finishing them, and opening another
// the moment one is cut: the app's keyed calls still get through, and the slots it holds are
// taken back within the short time a request's head has to arrive.
#include "RedPrueba.h"
#include "support/EsperaEventos.h"

#include "service/Servicio.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

using namespace service;
using namespace pruebas;
using namespace std::chrono_literals;

namespace {

// The keyless holder, on a thread of its own: `n` connections, each dribbling an unfinished
// head (a byte every 100 ms), each opened again as soon as the server cuts it.
class Goteo : public QObject {
public:
    Goteo(quint16 puerto, int n) : m_puerto(puerto), m_n(n) {}

    void empezar()
    {
        m_reloj = new QTimer(this);
        connect(m_reloj, &QTimer::timeout, this, [this] {
            static const QByteArray cabeza = "GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Relleno: " +
                                             QByteArray(4096, 'x');
            for (QTcpSocket *s : findChildren<QTcpSocket *>()) {
                if (s->state() != QAbstractSocket::ConnectedState)
                    continue;
                const int i = s->property("enviado").toInt();
                s->write(cabeza.mid(i % cabeza.size(), 1));
                s->setProperty("enviado", i + 1);
            }
        });
        m_reloj->start(100);
        for (int i = 0; i < m_n; ++i)
            abrir();
    }
private:
    void abrir()
    {
        auto *s = new QTcpSocket(this);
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
