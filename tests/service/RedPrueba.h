#pragma once
// The service's network face as the tests reach it: one HTTP request waited for on a local event
// loop, and a WebSocket client of the channel that keeps what arrives until a test asks for it.
#include "platform/db/Json.h"
#include "service/Servicio.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <deque>
#include <functional>

namespace pruebas {

using json = nlohmann::json;

// Tokens of the form "uid:<uid>" stand for verified identities in these tests.
inline std::optional<service::Identidad> verificadorDePrueba(const QByteArray &token)
{
    if (token.startsWith("uid:"))
        return service::Identidad::usuario(token.mid(4).toStdString());
    return std::nullopt;
}

struct Respuesta {
    int estado = 0;   // 0: no HTTP answer (network failure or time out)
    QByteArray cuerpo;
    QList<QNetworkReply::RawHeaderPair> cabeceras;
    json objeto() const { return json::parse(cuerpo.toStdString(), nullptr, false); }
    QByteArray cabecera(const QByteArray &k) const
    {
        for (const auto &[n, v] : cabeceras)
            if (n.compare(k, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

// `ruta` may carry a query ("/almacen/a?t=1"); a token goes as "Authorization: Bearer <token>".
inline Respuesta pedir(const QUrl &base, const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo = {},
                       const QByteArray &token = {}, const QList<QPair<QByteArray, QByteArray>> &cabeceras = {})
{
    QNetworkAccessManager red;
    QUrl u = base;
    const qsizetype q = ruta.indexOf('?');
    u.setPath(q < 0 ? ruta : ruta.left(q));
    if (q >= 0)
        u.setQuery(ruta.mid(q + 1));
    QNetworkRequest req(u);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token);
    for (const auto &[k, v] : cabeceras)
        req.setRawHeader(k, v);
    QNetworkReply *r = red.sendCustomRequest(req, metodo, cuerpo);
    QEventLoop bucle;
    QObject::connect(r, &QNetworkReply::finished, &bucle, &QEventLoop::quit);
    QTimer::singleShot(10000, &bucle, &QEventLoop::quit);
    bucle.exec();
    Respuesta resp{r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll(), r->rawHeaderPairs()};
    delete r;
    return resp;
}

// A WebSocket client of the channel that waits for messages. `cabeceras` go with the upgrade
// request; `origen` is the Origin header a browser would send.
class Canal {
public:
    explicit Canal(const QUrl &base, const QList<QPair<QByteArray, QByteArray>> &cabeceras = {},
                   const QString &origen = {}, bool debeConectar = true)
        : m_ws(origen)
    {
        QUrl u = base;
        u.setScheme(QStringLiteral("ws"));
        u.setPath(QStringLiteral("/canal"));
        QObject::connect(&m_ws, &QWebSocket::textMessageReceived,
                         [this](const QString &t) { m_llegados.push_back(json::parse(t.toStdString())); });
        QSignalSpy conectado(&m_ws, &QWebSocket::connected);
        QSignalSpy fallo(&m_ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
        QNetworkRequest peticion(u);
        for (const auto &[k, v] : cabeceras)
            peticion.setRawHeader(k, v);
        m_ws.open(peticion);
        if (debeConectar) {
            EXPECT_TRUE(conectado.wait(5000));
        } else {
            for (int i = 0; i < 100 && conectado.isEmpty() && fallo.isEmpty(); ++i)
                fallo.wait(50);
        }
    }
    bool conectado() const { return m_ws.state() == QAbstractSocket::ConnectedState; }
    void enviar(const json &m) { m_ws.sendTextMessage(QString::fromStdString(m.dump())); }
    void enviarTexto(const QString &t) { m_ws.sendTextMessage(t); }
    // The next message that satisfies `cumple` (others are kept for later); null after 5 s.
    json esperar(const std::function<bool(const json &)> &cumple)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            for (auto it = m_llegados.begin(); it != m_llegados.end(); ++it) {
                if (cumple(*it)) {
                    json m = *it;
                    m_llegados.erase(it);
                    return m;
                }
            }
            QSignalSpy llega(&m_ws, &QWebSocket::textMessageReceived);
            llega.wait(100);
        }
        return nullptr;
    }
    json respuesta(const json &id)
    {
        return esperar([id](const json &m) { return m.contains("id") && m["id"] == id; });
    }
    json evento(int target, const char *op)
    {
        return esperar([=](const json &m) { return m.value("target", json()) == target && m["op"] == op; });
    }
    size_t pendientes() const { return m_llegados.size(); }
    QWebSocket *socket() { return &m_ws; }

private:
    QWebSocket m_ws;
    std::deque<json> m_llegados;
};

// A service on the network in a folder of its own, with the options the test adjusts (a key,
// short time limits, low caps).
struct ServicioRed {
    QTemporaryDir dir;
    std::unique_ptr<service::Servicio> s;
    bool iniciado = false;   // for a test that cannot go on without it: ASSERT_TRUE(s.iniciado)

    explicit ServicioRed(const std::function<void(service::OpcionesServicio &)> &ajustar = {})
    {
        service::OpcionesServicio o;
        o.carpetaDatos = dir.path();
        if (ajustar)
            ajustar(o);
        s = std::make_unique<service::Servicio>(o);
        QString error;
        iniciado = s->iniciar(&error);
        EXPECT_TRUE(iniciado) << error.toStdString();
    }
    service::Servicio *operator->() { return s.get(); }
    QUrl url() const { return s->url(); }
};

// A bare TCP client, for what an HTTP library would never send: partial headers, lying lengths,
// endless chunks, many connections.
class ClienteCrudo {
public:
    explicit ClienteCrudo(const QUrl &base)
    {
        m_s.connectToHost(QHostAddress::LocalHost, quint16(base.port()));
        EXPECT_TRUE(m_s.waitForConnected(5000));
    }
    void enviar(const QByteArray &datos)
    {
        m_s.write(datos);
        m_s.flush();
    }
    // Waits until what arrived holds `texto` (`veces` times) (true) or the connection closed or
    // `ms` passed.
    bool esperarTexto(const QByteArray &texto, int ms = 10000, qsizetype veces = 1)
    {
        QElapsedTimer t;
        t.start();
        while (m_llegado.count(texto) < veces && t.elapsed() < ms) {
            if (m_s.bytesAvailable() == 0 && !m_s.waitForReadyRead(50) && m_s.state() != QAbstractSocket::ConnectedState)
                break;
            m_llegado += m_s.readAll();
        }
        m_llegado += m_s.readAll();
        return m_llegado.count(texto) >= veces;
    }
    // Waits until the server closed the connection (true), at most `ms`.
    bool esperarCierre(int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (m_s.state() == QAbstractSocket::ConnectedState && t.elapsed() < ms) {
            m_s.waitForReadyRead(50);
            m_llegado += m_s.readAll();
        }
        m_llegado += m_s.readAll();
        return m_s.state() != QAbstractSocket::ConnectedState;
    }
    // The status of the first reply that arrived (0: none).
    int estado() const
    {
        if (!m_llegado.startsWith("HTTP/1.1 "))
            return 0;
        return m_llegado.mid(9, 3).toInt();
    }
    const QByteArray &llegado() const { return m_llegado; }
    QTcpSocket &socket() { return m_s; }

private:
    QTcpSocket m_s;
    QByteArray m_llegado;
};

} // namespace pruebas
