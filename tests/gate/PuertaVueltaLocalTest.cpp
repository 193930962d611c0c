// The loopback listener the browser comes back to after a sign-in with a provider: one GET of its
// path hands over the query; anything else is refused without an answer counted.
#include "gate/PuertaVueltaLocal.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Every listener here is given this body, and the test tells an accepted return from a refusal by
// whether the answer ends with these exact bytes.
const QByteArray kPagina = "<!doctype html><p>Listo.</p>";

// Sends `peticion` and returns everything the listener wrote before it closed.
QByteArray pedir(const QString &direccion, const QByteArray &peticion)
{
    // Only host and port are taken from the address. The path comes from `peticion`, which lets a
    // case ask for a wrong one.
    const QUrl u(direccion);
    QTcpSocket s;
    s.connectToHost(u.host(), quint16(u.port()));
    if (!s.waitForConnected(3000))
        return "sin conexión";
    // Written without blocking: the wait below runs the event loop, which a listener living in
    // this same thread needs in order to answer.
    s.write(peticion);
    QByteArray respuesta;
    // The answer ends with the connection ("Connection: close").
    EXPECT_TRUE(QTest::qWaitFor([&] {
        respuesta += s.readAll();
        return s.state() == QAbstractSocket::UnconnectedState;
    }, 5000)) << "the answer to " << peticion.left(40).toStdString() << " never ended";
    // The last read picks up bytes still buffered after the disconnect. After a timeout the
    // partial answer is returned, so the caller's message can show it.
    return respuesta + s.readAll();
}

} // namespace

TEST(PuertaVueltaLocal, SoloUnGetDeSuRutaEsUnaVuelta)
{
    // One listener serves all the cases in turn, so a refusal must leave it able to answer the
    // next request.
    PuertaVueltaLocal vuelta(QStringLiteral("oauth2redirect"), kPagina);
    ASSERT_TRUE(vuelta.escuchando());
    const QString direccion = vuelta.direccion();
    ASSERT_TRUE(direccion.startsWith(QStringLiteral("http://127.0.0.1:"))) << direccion.toStdString();
    ASSERT_TRUE(direccion.endsWith(QStringLiteral("/oauth2redirect"))) << direccion.toStdString();
    // The filler alone is as long as the limit, so the request line around it pushes the header
    // over, whatever value the constant has.
    const QByteArray larga = "GET /oauth2redirect?code=" + QByteArray(PuertaVueltaLocal::kCabeceraMaxima, 'x') + " HTTP/1.1\r\n\r\n";

    using Valores = QList<QPair<QString, QString>>;
    // In `valores`, nullopt means the signal must not fire, while an empty list means it fires
    // with no pairs, as for a path without a query. Values are expected decoded: `c%2F1` arrives
    // as `c/1`.
    const struct {
        const char *caso;
        QByteArray peticion;
        QByteArray estado;
        std::optional<Valores> valores;
    } casos[] = {
        {"el código y el estado", "GET /oauth2redirect?code=c%2F1&state=e-1 HTTP/1.1\r\nHost: x\r\n\r\n", "200 OK",
         Valores{{"code", "c/1"}, {"state", "e-1"}}},
        {"el error del proveedor", "GET /oauth2redirect?error=access_denied&error_description=No%20quiso HTTP/1.1\r\n\r\n",
         "200 OK", Valores{{"error", "access_denied"}, {"error_description", "No quiso"}}},
        {"sin consulta", "GET /oauth2redirect HTTP/1.0\r\n\r\n", "200 OK", Valores{}},
        {"otra ruta (el icono del navegador)", "GET /favicon.ico HTTP/1.1\r\n\r\n", "404 Not Found", std::nullopt},
        {"una ruta que solo empieza igual", "GET /oauth2redirectx?code=c HTTP/1.1\r\n\r\n", "404 Not Found", std::nullopt},
        {"otro método", "POST /oauth2redirect?code=c HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "405 Method Not Allowed",
         std::nullopt},
        {"una línea que no es HTTP", "hola\r\n\r\n", "400 Bad Request", std::nullopt},
        {"una ruta que se lee como otra máquina", "GET //otro/oauth2redirect?code=c HTTP/1.1\r\n\r\n", "400 Bad Request",
         std::nullopt},
        {"una cabecera de más de 8 KB", larga, "431 Request Header Fields Too Large", std::nullopt},
    };
    for (const auto &c : casos) {
        // A fresh spy for each case starts its count at zero.
        QSignalSpy vueltas(&vuelta, &PuertaVueltaLocal::vuelta);
        const QByteArray respuesta = pedir(direccion, c.peticion);
        EXPECT_TRUE(respuesta.startsWith("HTTP/1.1 " + c.estado + "\r\n")) << c.caso << ": " << respuesta.left(80).toStdString();
        EXPECT_EQ(respuesta.endsWith(kPagina), c.valores.has_value()) << c.caso;
        // Fatal on a mismatch, because the check below indexes the first emission.
        ASSERT_EQ(vueltas.size(), c.valores ? 1 : 0) << c.caso;
        if (c.valores) {
            EXPECT_EQ(vueltas.at(0).at(0).value<Valores>(), *c.valores) << c.caso;
        }
    }
}

TEST(PuertaVueltaLocal, CerradaNoAtiendeYUnaNovenaConexionSeCorta)
{
    PuertaVueltaLocal vuelta(QStringLiteral("oauth2redirect"), kPagina);
    ASSERT_TRUE(vuelta.escuchando());
    // Kept from before `cerrar()`, since the address is empty afterwards and the late connection
    // still needs the port.
    const QUrl u(vuelta.direccion());
    // Eight connections that send nothing are kept; the ninth is cut at once.
    std::vector<std::unique_ptr<QTcpSocket>> calladas;
    // One more than the maximum: with 8, `i` runs from 0 to 8. Even the surplus socket can
    // connect, because the system completes the handshake before the listener decides, so its
    // refusal shows up as a later disconnect.
    for (int i = 0; i < PuertaVueltaLocal::kConexionesMaximas + 1; ++i) {
        calladas.push_back(std::make_unique<QTcpSocket>());
        calladas.back()->connectToHost(u.host(), quint16(u.port()));
        ASSERT_TRUE(calladas.back()->waitForConnected(3000)) << i;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return calladas.back()->state() == QAbstractSocket::UnconnectedState; }, 3000))
        << "still " << int(calladas.back()->state());
    // Gives a wrongly cut older connection time to show as disconnected before the states are
    // checked.
    QTest::qWait(100);
    for (int i = 0; i < PuertaVueltaLocal::kConexionesMaximas; ++i)
        EXPECT_EQ(calladas[std::size_t(i)]->state(), QAbstractSocket::ConnectedState) << i;

    // Closed: the silent ones are dropped and nobody else gets in.
    vuelta.cerrar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calladas.front()->state() == QAbstractSocket::UnconnectedState; }, 3000))
        << "still " << int(calladas.front()->state());
    EXPECT_FALSE(vuelta.escuchando());
    EXPECT_TRUE(vuelta.direccion().isEmpty());
    QTcpSocket tarde;
    tarde.connectToHost(u.host(), quint16(u.port()));
    EXPECT_FALSE(tarde.waitForConnected(1000));
}
