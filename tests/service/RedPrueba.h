#pragma once
// The service's network face as the tests reach it: one HTTP request waited for on a local event
// loop, and a WebSocket client of the channel that keeps what arrives until a test asks for it.
#include "platform/db/Json.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimer>
#include <QWebSocket>

#include <deque>
#include <functional>

namespace pruebas {

using json = nlohmann::json;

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

// A WebSocket client of the channel that waits for messages.
class Canal {
public:
    explicit Canal(const QUrl &base)
    {
        QUrl u = base;
        u.setScheme(QStringLiteral("ws"));
        u.setPath(QStringLiteral("/canal"));
        QObject::connect(&m_ws, &QWebSocket::textMessageReceived,
                         [this](const QString &t) { m_llegados.push_back(json::parse(t.toStdString())); });
        QSignalSpy conectado(&m_ws, &QWebSocket::connected);
        m_ws.open(u);
        EXPECT_TRUE(conectado.wait(5000));
    }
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

} // namespace pruebas
