/*
 * Drives the HTTP callable client against a local fake server and checks both ends: the request
 * the server recorded and the reading the client makes of the reply. Tests set the server's status
 * and body before the call, then run the returned task to its end. Network failures are provoked
 * with a silent server, a closed port and a cancellation. The last test needs no server: it checks
 * the reconnection wait and the channel address of the WebSocket transport as plain functions.
 */
#include "ServidorHttpFalso.h"
#include "support/ClienteDePrueba.h"
#include "platform/functions/Callable.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <QTcpServer>

using namespace functions;
using namespace std::chrono_literals;

TEST(Callable, PeticionLlevaDatosTokenYCabeceras)
{
    ServidorHttpFalso srv;
    srv.cuerpo = R"({"result":{"ok":true}})";
    Callable c(QUrl(srv.base()));
    QJsonObject datos{{"a", 1}};
    auto r = esperarTarea(c.llamar("crearEspacioPersonal", datos, 30s, "tok123"));
    ASSERT_TRUE(r.http.exito());
    EXPECT_EQ(r.result.value("ok").toBool(), true);
    // Asserted, not just expected: the index below would be out of range on an empty list.
    ASSERT_EQ(srv.peticiones.size(), 1);
    const auto &p = srv.peticiones[0];
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.camino, "/crearEspacioPersonal");
    EXPECT_EQ(p.cabecera("authorization"), "Bearer tok123");
    EXPECT_EQ(p.cabecera("content-type"), "application/json");
    EXPECT_EQ(p.cuerpo, R"({"data":{"a":1}})");

    // No token: no Authorization header at all; an empty payload is an empty object.
    auto r2 = esperarTarea(c.llamar("handleDisponible", {}, 30s));
    ASSERT_EQ(srv.peticiones.size(), 2);
    EXPECT_TRUE(srv.peticiones[1].cabecera("authorization").isEmpty());
    EXPECT_EQ(srv.peticiones[1].cuerpo, R"({"data":{}})");
}

TEST(Callable, InterpretaRespuestas)
{
    // The error flag follows the shape of the body and not the status: an object under "error"
    // sets it, even an empty one, while the text "x" under "error" does not and leaves the result
    // readable. A result that is text or null reads as an empty object, so its "ok" is "".
    const struct {
        const char *nombre;
        int estado;
        const char *cuerpo;
        bool conError;
        const char *mensaje;
        const char *resultOk;   // value of result.ok, or "" when result must be empty
        bool objeto;
    } casos[] = {
        {"error con mensaje", 500, R"({"error":{"message":"Sin permiso","status":"PERMISSION_DENIED"}})", true, "Sin permiso", "", true},
        {"error vacío", 500, R"({"error":{}})", true, "", "", true},
        {"404 sin json", 404, "<html>no</html>", false, "", "", false},
        {"result texto", 200, R"({"result":"hola"})", false, "", "", true},
        {"result nulo", 200, R"({"result":null})", false, "", "", true},
        {"error texto y result mapa", 200, R"({"error":"x","result":{"ok":"si"}})", false, "", "si", true},
        {"lista arriba", 200, R"([1,2])", false, "", "", false},
    };
    ServidorHttpFalso srv;
    Callable c(QUrl(srv.base()));
    // One client serves all the rows, so nothing may carry over: the second row expects an empty
    // message right after the first one got "Sin permiso".
    for (const auto &k : casos) {
        srv.estado = k.estado;
        srv.cuerpo = k.cuerpo;
        auto r = esperarTarea(c.llamar("f", {}, 30s));
        // A 404 or a 500 still counts as arrived; only the network failures of the next test do
        // not give a status.
        EXPECT_TRUE(r.http.llego()) << k.nombre;
        EXPECT_EQ(r.http.estado, k.estado) << k.nombre;
        EXPECT_EQ(r.conError, k.conError) << k.nombre;
        EXPECT_EQ(r.mensaje, QString::fromUtf8(k.mensaje)) << k.nombre;
        EXPECT_EQ(r.result.value("ok").toString(), QString::fromUtf8(k.resultOk)) << k.nombre;
        EXPECT_EQ(r.cuerpoEsObjeto, k.objeto) << k.nombre;
    }
}

TEST(Callable, FallosDeRed)
{
    // Time-out chosen by the caller.
    ServidorHttpFalso mudo;
    mudo.callar = true;
    Callable c(QUrl(mudo.base()));
    QElapsedTimer t;
    t.start();
    auto r = esperarTarea(c.post("f", "{}", 300ms));
    EXPECT_EQ(r.fallo, FalloRed::tiempoAgotado);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(r.estado, 0);

    // Nobody listening: cannot connect.
    quint16 libre;
    {
        // Port 0 lets the system pick a free port. The server closes at the end of this scope, so
        // the number is left with nobody listening on it.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        libre = s.serverPort();
    }
    Callable cerrado(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(libre)));
    EXPECT_EQ(esperarTarea(cerrado.post("f", "{}", 5s)).fallo, FalloRed::noConecta);

    // Cancelled by the caller.
    Callable cc(QUrl(mudo.base()));
    auto tarea = cc.post("f", "{}", 10s);
    // The request is already under way when the timer fires at 50 ms, far ahead of its own 10 s
    // limit, so the failure can only be read as the cancellation. With cc as context, the timer
    // does nothing once cc is gone.
    QTimer::singleShot(50, &cc, [&] { cc.cancelarTodo(); });
    EXPECT_EQ(esperarTarea(std::move(tarea)).fallo, FalloRed::cancelado);
}

TEST(Callable, ClasificacionDeErroresQt)
{
    using E = QNetworkReply::NetworkError;
    const struct { E error; FalloRed esperado; } casos[] = {
        {E::NoError, FalloRed::ninguno},
        {E::ConnectionRefusedError, FalloRed::noConecta},
        {E::RemoteHostClosedError, FalloRed::conexionPerdida},
        {E::HostNotFoundError, FalloRed::hostNoEncontrado},
        {E::TimeoutError, FalloRed::tiempoAgotado},
        {E::OperationCanceledError, FalloRed::cancelado},
        {E::NetworkSessionFailedError, FalloRed::sinConexion},
        {E::TemporaryNetworkFailureError, FalloRed::fallaDns},
        {E::SslHandshakeFailedError, FalloRed::otro},
        {E::UnknownNetworkError, FalloRed::otro},
    };
    for (const auto &k : casos)
        EXPECT_EQ(clasificar(k.error), k.esperado) << int(k.error);
}

TEST(Callable, PreflightYNombres)
{
    ServidorHttpFalso srv;
    srv.estado = 204;
    srv.cuerpo = "";
    Callable c(QUrl(srv.base()));
    // Refused names return false and send nothing, which is why the valid name's request is the
    // one at index 0 further down.
    for (const char *malo : {"", "con-guion", "con_bajo", "a.b", "a b", "ñandu", "../x"})
        EXPECT_FALSE(c.preflight(QString::fromUtf8(malo))) << malo;
    EXPECT_TRUE(c.preflight("enviarCodigoCorreo"));
    QTRY_COMPARE_WITH_TIMEOUT(srv.peticiones.size(), 1, 5000);
    const auto &p = srv.peticiones[0];
    EXPECT_EQ(p.metodo, "OPTIONS");
    EXPECT_EQ(p.camino, "/enviarCodigoCorreo");
    EXPECT_EQ(p.cabecera("access-control-request-method"), "POST");
    EXPECT_EQ(p.cabecera("access-control-request-headers"), "content-type,authorization");
    EXPECT_TRUE(p.cabecera("authorization").isEmpty());
    EXPECT_TRUE(p.cuerpo.isEmpty());
}

#include "platform/cliente/TransporteWebSocket.h"

TEST(TransporteWebSocket, EsperaEntreIntentosYDireccionDelCanal)
{
    // In the foreground the wait stops at 1.5 s; out of it, at 30 s.
    const struct { int intentos; bool primerPlano; int ms; } casos[] = {
        {0, true, 500},   {1, true, 1000},   {2, true, 1500},   {5, true, 1500},   {40, true, 1500}, {-3, true, 500},
        {0, false, 500},  {1, false, 1000},  {2, false, 2000},  {5, false, 16000}, {6, false, 30000},
        {40, false, 30000}, {-3, false, 500}};
    // The wait doubles from 500 ms: attempt 5 gives 500 * 32 = 16000, and attempt 6 would give
    // 32000 but is held at 30000. In the foreground attempt 2 would give 2000 and is held at 1500.
    // A negative count waits as 0 does, and 40 must reach the cap without overflowing an int.
    for (const auto &k : casos)
        EXPECT_EQ(db::TransporteWebSocket::espera(k.intentos, k.primerPlano), k.ms) << k.intentos << " " << k.primerPlano;
    EXPECT_EQ(db::TransporteWebSocket::canalDe(QUrl("http://127.0.0.1:8123")).toString(), "ws://127.0.0.1:8123/canal");
    // https becomes wss, the explicit port stays, and the base's final slash does not end up
    // doubled before "canal".
    EXPECT_EQ(db::TransporteWebSocket::canalDe(QUrl("https://equipo.lan:443/")).toString(), "wss://equipo.lan:443/canal");
}
