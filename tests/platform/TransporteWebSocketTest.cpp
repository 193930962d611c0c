// The WebSocket transport against a fake channel: malformed messages are dropped without harm.
#include "support/ClienteDePrueba.h"
#include "platform/cliente/TransporteWebSocket.h"

#include <gtest/gtest.h>

#include <QWebSocket>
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
