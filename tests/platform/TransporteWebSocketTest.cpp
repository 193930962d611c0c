// The WebSocket transport against a fake channel: malformed messages are dropped without harm,
// nothing is sent under a token the channel has not taken, and the retries follow the screen.
#include "support/ClienteDePrueba.h"
#include "platform/cliente/TransporteWebSocket.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

#include <nlohmann/json.hpp>

using namespace db;

namespace {
struct Receptor : Transporte::Receptor {
    int conexiones = 0;
    std::vector<CambiosObjetivo> cambios;
    void alConectar() override { ++conexiones; }
    void alDesconectar() override {}
    void alRechazarToken() override {}
    void alCambiar(int, CambiosObjetivo c) override { cambios.push_back(std::move(c)); }
    void alFallarObjetivo(int, Error) override {}
};
} // namespace

TEST(TransporteWebSocket, MensajesMalFormadosNoRompenNada)
{
    QWebSocketServer servidor(QStringLiteral("falso"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    QWebSocket *canal = nullptr;
    QObject::connect(&servidor, &QWebSocketServer::newConnection, [&] {
        canal = servidor.nextPendingConnection();
        QObject::connect(canal, &QWebSocket::textMessageReceived, [&](const QString &t) {
            const auto m = nlohmann::json::parse(t.toStdString());
            if (m.value("op", std::string()) != "get")
                return;
            const auto id = m["id"];
            // Garbage first, then the real answer.
            for (const char *basura : {"no es json", "[1,2]", R"({"op":5,"id":"x"})",
                                       R"({"target":1,"op":"initial","resumed":"si","docs":7})",
                                       R"({"id":999,"op":"get"})"})
                canal->sendTextMessage(QString::fromUtf8(basura));
            nlohmann::json malo = {{"op", "get"}, {"id", id}, {"doc", {{"path", 3}}}};
            canal->sendTextMessage(QString::fromStdString(malo.dump()));
        });
    });
    TransporteWebSocket t(QUrl(QStringLiteral("ws://127.0.0.1:%1/canal").arg(servidor.serverPort())));
    Receptor r;
    t.iniciar(&r);
    ASSERT_TRUE(esperarQue([&] { return r.conexiones == 1; }));
    std::optional<Result<std::optional<Document>>> leido;
    t.leer(Path::parse("c/d").value(), [&](Result<std::optional<Document>> x) { leido = std::move(x); });
    ASSERT_TRUE(esperarQue([&] { return leido.has_value(); }));
    ASSERT_FALSE(leido->ok()) << "a document that does not decode is an error, not a crash";
    EXPECT_TRUE(t.conectado());
    EXPECT_TRUE(r.cambios.empty());
}

// Nothing goes under an identity the channel has not taken: the transport connects once its
// `auth` is answered, holds what is written while a new token waits for its answer, and when
// the token is refused fails the held requests with Unavailable and counts as disconnected.
TEST(TransporteWebSocket, NadaSaleAntesDeQueElCanalTomeElToken)
{
    QWebSocketServer servidor(QStringLiteral("falso"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    QWebSocket *canal = nullptr;
    std::vector<nlohmann::json> recibidos;
    QObject::connect(&servidor, &QWebSocketServer::newConnection, [&] {
        canal = servidor.nextPendingConnection();
        QObject::connect(canal, &QWebSocket::textMessageReceived,
                         [&](const QString &t) { recibidos.push_back(nlohmann::json::parse(t.toStdString())); });
    });
    auto ops = [&] {
        std::vector<std::string> r;
        for (const auto &m : recibidos)
            r.push_back(m.value("op", std::string()));
        return r;
    };
    auto contestar = [&](bool acepta) {
        const auto id = recibidos.back()["id"];
        nlohmann::json m = acepta ? nlohmann::json{{"op", "auth"}, {"id", id}, {"uid", "ana"}}
                                  : nlohmann::json{{"op", "error"}, {"id", id}, {"error", {{"code", 16}}}};
        canal->sendTextMessage(QString::fromStdString(m.dump()));
    };

    struct : Receptor {
        int desconexiones = 0, rechazos = 0;
        void alDesconectar() override { ++desconexiones; }
        void alRechazarToken() override { ++rechazos; }
    } r;
    TransporteWebSocket t(QUrl(QStringLiteral("ws://127.0.0.1:%1/canal").arg(servidor.serverPort())));
    t.fijarToken("t1");
    t.iniciar(&r);
    ASSERT_TRUE(esperarQue([&] { return recibidos.size() == 1; }));
    girar(100);
    EXPECT_EQ(r.conexiones, 0) << "not before the answer";
    EXPECT_FALSE(t.conectado());
    contestar(true);
    ASSERT_TRUE(esperarQue([&] { return r.conexiones == 1; }));
    EXPECT_TRUE(t.conectado());

    // A refreshed token that the service refuses: the commit written meanwhile never leaves.
    t.fijarToken("t2");
    std::optional<Result<std::vector<DocumentUpdate>>> confirmado;
    Transaction tx;
    tx.writes.mutations.push_back(Mutation::set(Path::parse("c/d").value(), Value::map({{"n", 1}})));
    t.confirmar(tx, [&](Result<std::vector<DocumentUpdate>> x) { confirmado = std::move(x); }, "w-1");
    t.escuchar(5, Objetivo{Query(Path::parse("c").value()), std::nullopt}, {});
    ASSERT_TRUE(esperarQue([&] { return recibidos.size() == 2; }));
    girar(100);
    EXPECT_EQ(ops(), (std::vector<std::string>{"auth", "auth"}));
    EXPECT_FALSE(confirmado.has_value());
    contestar(false);
    ASSERT_TRUE(esperarQue([&] { return confirmado.has_value(); }));
    ASSERT_FALSE(confirmado->ok());
    EXPECT_EQ(confirmado->error().code(), Code::Unavailable);
    EXPECT_EQ(r.desconexiones, 1);
    EXPECT_EQ(r.rechazos, 1);
    EXPECT_FALSE(t.conectado());
    girar(100);
    for (const auto &m : recibidos)
        EXPECT_NE(m.value("op", std::string()), "commit") << m.dump();

    // A token it takes: connected again, and requests go.
    t.fijarToken("t3");
    ASSERT_TRUE(esperarQue([&] { return recibidos.size() > 2 && recibidos.back().value("op", std::string()) == "auth"; }));
    contestar(true);
    ASSERT_TRUE(esperarQue([&] { return r.conexiones == 2; }));
    t.confirmar(tx, [&](Result<std::vector<DocumentUpdate>> x) { confirmado = std::move(x); }, "w-1");
    ASSERT_TRUE(esperarQue([&] { return recibidos.back().value("op", std::string()) == "commit"; }));
    EXPECT_EQ(recibidos.back()["writeId"], "w-1");
}

// A channel the service closes because it did not authenticate (1008) is not reopened while
// there is no token to authenticate with (it would be closed again every few seconds); a token
// opens it again.
TEST(TransporteWebSocket, SinTokenNoReabreElCanalQueSeCerroPorNoAutenticarse)
{
    QWebSocketServer servidor(QStringLiteral("falso"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    int aperturas = 0;
    std::vector<nlohmann::json> recibidos;
    QObject::connect(&servidor, &QWebSocketServer::newConnection, [&] {
        QWebSocket *canal = servidor.nextPendingConnection();
        ++aperturas;
        QObject::connect(canal, &QWebSocket::textMessageReceived,
                         [&](const QString &t) { recibidos.push_back(nlohmann::json::parse(t.toStdString())); });
        if (aperturas == 1)
            canal->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("sin autenticar"));
    });
    TransporteWebSocket t(QUrl(QStringLiteral("ws://127.0.0.1:%1/canal").arg(servidor.serverPort())));
    Receptor r;
    t.iniciar(&r);
    ASSERT_TRUE(esperarQue([&] { return aperturas == 1; }));
    girar(2000);   // four times the first reconnection's wait
    EXPECT_EQ(aperturas, 1) << "not reopened without a token";
    t.fijarToken("t1");
    ASSERT_TRUE(esperarQue([&] { return aperturas == 2 && !recibidos.empty(); }));
    EXPECT_EQ(recibidos.front().value("op", std::string()), "auth");
}

// Off screen the waits between attempts keep doubling; coming back on screen during a long one,
// the next attempt comes within the short wait, so a service back meanwhile is found at once.
TEST(TransporteWebSocket, DeVueltaEnPantallaNoEsperaElIntentoLargo)
{
    // The service stays on its port and refuses every handshake while it is "gone": closing and
    // listening again could find the port taken meanwhile by another program's socket.
    QWebSocketServer servidor(QStringLiteral("falso"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    bool caido = false;
    int rechazados = 0;
    QObject::connect(&servidor, &QWebSocketServer::originAuthenticationRequired,
                     [&](QWebSocketCorsAuthenticator *a) {
                         a->setAllowed(!caido);
                         rechazados += caido;
                     });
    QWebSocket *canal = nullptr;
    QObject::connect(&servidor, &QWebSocketServer::newConnection, [&] { canal = servidor.nextPendingConnection(); });
    TransporteWebSocket t(QUrl(QStringLiteral("ws://127.0.0.1:%1/canal").arg(servidor.serverPort())));
    t.fijarPrimerPlano(false);
    Receptor r;
    t.iniciar(&r);
    ASSERT_TRUE(esperarQue([&] { return r.conexiones == 1 && canal; }));

    // Gone for 8 s: attempts after 0.5, 1, 2 and 4 s, and the next one 8 s after the last.
    caido = true;
    canal->close();
    ASSERT_TRUE(esperarQue([&] { return !t.conectado(); }));
    QElapsedTimer caida;
    caida.start();
    ASSERT_TRUE(esperarQue([&] { return rechazados == 4; }, 15000));
    const qint64 cuarto = caida.elapsed();
    girar(500);
    EXPECT_EQ(rechazados, 4) << "the fifth attempt waits the long wait off screen";
    caido = false;
    t.fijarPrimerPlano(true);
    QElapsedTimer reloj;
    reloj.start();
    ASSERT_TRUE(esperarQue([&] { return r.conexiones == 2; }, 15000));
    // The short wait is 1.5 s; the long one had 7.5 s left.
    EXPECT_LT(reloj.elapsed(), 4500) << "connected " << reloj.elapsed() << " ms after coming back on screen; "
                                     << "the fourth attempt came " << cuarto << " ms after the fall";
}

// What a turn writes goes out once the turn is over, in the order it was written: a listen's
// resume names the hundreds of documents the client holds, and encoding it inside the turn that
// opened the listen (a chat's opening) came before that turn's frame. What was written before a
// new token goes before its `auth`, under the identity it was written under.
TEST(TransporteWebSocket, LoEscritoEnUnTurnoSaleTrasElEnSuOrden)
{
    QWebSocketServer servidor(QStringLiteral("falso"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    QWebSocket *canal = nullptr;
    std::vector<nlohmann::json> recibidos;
    QObject::connect(&servidor, &QWebSocketServer::newConnection, [&] {
        canal = servidor.nextPendingConnection();
        QObject::connect(canal, &QWebSocket::textMessageReceived,
                         [&](const QString &t) { recibidos.push_back(nlohmann::json::parse(t.toStdString())); });
    });
    const auto ops = [&](std::size_t desde) {
        std::vector<std::string> r;
        for (std::size_t i = desde; i < recibidos.size(); ++i)
            r.push_back(recibidos[i].value("op", std::string()));
        return r;
    };
    const auto aceptar = [&] {
        const nlohmann::json m = {{"op", "auth"}, {"id", recibidos.back()["id"]}, {"uid", "ana"}};
        canal->sendTextMessage(QString::fromStdString(m.dump()));
    };
    Receptor r;
    TransporteWebSocket t(QUrl(QStringLiteral("ws://127.0.0.1:%1/canal").arg(servidor.serverPort())));
    t.fijarToken("t1");
    t.iniciar(&r);
    ASSERT_TRUE(esperarQue([&] { return recibidos.size() == 1; }));
    aceptar();
    ASSERT_TRUE(esperarQue([&] { return t.conectado(); }));

    // One turn: a read, a listen resumed from what the client holds, its end, a commit.
    Reanudacion desde{"12", {}};
    for (const char *p : {"c/a", "c/b", "c/d"})
        desde.tenidas.push_back(Path::parse(p).value());
    t.leer(Path::parse("c/a").value(), [](Result<std::optional<Document>>) {});
    t.escuchar(7, Objetivo{Query(Path::parse("c").value()), std::nullopt}, desde);
    t.dejarDeEscuchar(7);
    Transaction tx;
    tx.writes.mutations.push_back(Mutation::set(Path::parse("c/d").value(), Value::map({{"n", 1}})));
    t.confirmar(tx, [](Result<std::vector<DocumentUpdate>>) {}, "w-1");
    EXPECT_EQ(t.mensajesPorSalir(), 4u) << "encoded and sent within the turn that wrote them";
    ASSERT_TRUE(esperarQue([&] { return recibidos.size() == 5; }));
    EXPECT_EQ(ops(1), (std::vector<std::string>{"get", "listen", "unlisten", "commit"}));
    EXPECT_EQ(recibidos[2]["resume"], 12);
    EXPECT_EQ(recibidos[2]["have"], (nlohmann::json{"c/a", "c/b", "c/d"}));
    EXPECT_EQ(recibidos[4]["writeId"], "w-1");
    EXPECT_EQ(t.mensajesPorSalir(), 0u);

    // A read written in the same turn as a new token goes before its `auth`; one written while
    // the `auth` waits goes once it is taken.
    t.leer(Path::parse("c/b").value(), [](Result<std::optional<Document>>) {});
    t.fijarToken("t2");
    t.leer(Path::parse("c/d").value(), [](Result<std::optional<Document>>) {});
    ASSERT_TRUE(esperarQue([&] { return recibidos.size() == 7; }));
    girar(100);
    EXPECT_EQ(ops(5), (std::vector<std::string>{"get", "auth"}));
    EXPECT_EQ(recibidos[5]["path"], "c/b");
    aceptar();
    ASSERT_TRUE(esperarQue([&] { return recibidos.size() == 8; }));
    EXPECT_EQ(recibidos[7].value("op", std::string()), "get");
    EXPECT_EQ(recibidos[7]["path"], "c/d");
}
