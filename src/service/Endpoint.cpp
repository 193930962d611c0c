/*
 * Receives HTTP requests on the network thread and decides in a fixed order who answers: channel
 * upgrade, preflight, plugged-in route, callable function, and otherwise a 404. Functions and
 * routes follow the same path: the request's data is copied, the handler runs on the worker pool,
 * and the finished reply is queued back to the endpoint's thread, where the socket is written.
 * WebSocket connections skip that path and are handed to a CanalWs.
 */
#include "service/Endpoint.h"

#include "service/CanalWs.h"
#include "service/Servicio.h"
#include "platform/base/Registro.h"

#include "platform/db/Json.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QWebSocket>

namespace service {

namespace {

using Cabeceras = QList<QPair<QByteArray, QByteArray>>;

// The preflight answer: any origin may call, with the two headers callers send. Tokens
// travel in the Authorization header, never in cookies, so no credentials are allowed.
const Cabeceras &cabecerasCors()
{
    // Built once and shared. `responder` adds these to every reply, not just preflights, since a
    // browser also checks the allowed origin on the actual answer.
    static const Cabeceras c = {
        {"Access-Control-Allow-Origin", "*"},
        {"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, HEAD, OPTIONS"},
        {"Access-Control-Allow-Headers", "content-type, authorization, range, x-goog-meta, cache-control"},
        {"Access-Control-Max-Age", "3600"},
    };
    return c;
}

QByteArray nombreMetodo(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "";
    }
}

// Writes a full reply; the socket may have gone while a handler ran.
void responder(const std::shared_ptr<QHttpServerResponder> &r, const QPointer<QTcpSocket> &socket, int estado,
               const Cabeceras &cabeceras, const QByteArray &cuerpo, bool sinCuerpo = false)
{
    // The QPointer turns null when the socket is destroyed, and then there is nobody left to write
    // to.
    if (!socket)
        return;
    r->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(estado));
    bool conLongitud = false;
    for (const auto &[k, v] : cabeceras) {
        // A length set by the handler is kept, so the header is not sent twice; header names
        // ignore case.
        if (k.compare("Content-Length", Qt::CaseInsensitive) == 0)
            conLongitud = true;
        r->writeHeader(k, v);
    }
    for (const auto &[k, v] : cabecerasCors())
        r->writeHeader(k, v);
    // Counted from the body even when `sinCuerpo` holds it back, so a HEAD reply announces the
    // size a GET would send.
    if (!conLongitud)
        r->writeHeader("Content-Length", QByteArray::number(cuerpo.size()));
    if (sinCuerpo || cuerpo.isEmpty())
        r->writeBody(QByteArray());
    else
        r->writeBody(cuerpo);
}

QByteArray jsonError(const ErrorFuncion &e)
{
    nlohmann::json err = {{"message", e.mensaje.toStdString()}, {"status", e.estado.toStdString()}};
    if (!e.detalles.is_null())
        err["details"] = e.detalles;
    return QByteArray::fromStdString(nlohmann::json{{"error", err}}.dump());
}

} // namespace

Endpoint::Endpoint(Servicio &servicio, Enchufes &enchufes, QThreadPool &pool, QObject *parent)
    : QAbstractHttpServer(parent), m_servicio(servicio), m_enchufes(enchufes), m_pool(pool)
{
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &Endpoint::nuevoCanal);
}

Endpoint::~Endpoint() = default;

void Endpoint::nuevoCanal()
{
    // Drains the queue, as several connections may be waiting by the time the slot runs.
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> ws = nextPendingWebSocketConnection();
        if (!ws)
            continue;
        if (ws->requestUrl().path() != QLatin1String("/canal")) {
            ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("ruta desconocida"));
            // Leaving the socket to the unique_ptr would destroy it right here; deleteLater waits
            // for the event loop.
            ws.release()->deleteLater();
            continue;
        }
        new CanalWs(std::move(ws), m_servicio, m_enchufes, this);
    }
}

bool Endpoint::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QByteArray metodo = nombreMetodo(request.method());
    const QString ruta = request.url().path();

    // The channel's upgrade: accepting it here lets the server hand the socket over as a
    // WebSocket (newWebSocketConnection).
    if (ruta == QLatin1String("/canal") && request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    // Answered before the route lookup, so a plugged-in route never sees an OPTIONS request.
    if (metodo == "OPTIONS") {
        auto r = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        responder(r, socket, 204, {}, {});
        return true;
    }
    // Routes go before functions: a POST route matching /abc hides a function named abc.
    if (ManejadorRuta m = m_enchufes.ruta(metodo, ruta)) {
        atenderRuta(request, socket, std::move(m));
        return true;
    }
    // Exactly one segment of ASCII letters and digits: /sumar calls "sumar", while /a/b matches
    // nothing.
    static const QRegularExpression nombreValido(QStringLiteral("^/([A-Za-z0-9]+)$"));
    const auto coincide = nombreValido.match(ruta);
    if (metodo == "POST" && coincide.hasMatch()) {
        llamarFuncion(request, socket, coincide.captured(1));
        return true;
    }
    // Returning false makes the server call `missingHandler`.
    return false;
}

void Endpoint::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto r = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    const QByteArray cuerpo = jsonError(ErrorFuncion::de(QStringLiteral("NOT_FOUND"), QStringLiteral("No existe.")));
    responder(r, socket, 404, {{"Content-Type", "application/json"}}, cuerpo);
}

void Endpoint::llamarFuncion(const QHttpServerRequest &request, QTcpSocket *socket, const QString &nombre)
{
    // A responder can be moved but not copied, and the pool's task must be copyable, hence the
    // shared pointer.
    auto r = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    QPointer<QTcpSocket> s(socket);
    const Cabeceras json = {{"Content-Type", "application/json"}};

    ManejadorFuncion manejador = m_enchufes.funcion(nombre);
    if (!manejador) {
        const auto e = ErrorFuncion::de(QStringLiteral("NOT_FOUND"), QStringLiteral("No existe la función %1.").arg(nombre));
        responder(r, s, 404, json, jsonError(e));
        return;
    }

    LlamadaFuncion llamada;
    llamada.nombre = nombre;
    llamada.remitente = request.remoteAddress();
    // A refused token does not end the call here; the handler receives `tokenRechazado` and
    // decides.
    llamada.identidad = m_enchufes.identidadDeCabecera(request.value("authorization"), llamada.tokenRechazado);

    // Parsed with a depth limit: a body of a million nested brackets must not exhaust the stack.
    const db::Result<nlohmann::json> leido = db::parseJson(request.body().toStdString());
    // A body that fails to parse becomes null, so it gets the same 400 as a valid array or string.
    const nlohmann::json cuerpo = leido.ok() ? *leido : nlohmann::json();
    if (!cuerpo.is_object()) {
        const auto e = ErrorFuncion::de(QStringLiteral("INVALID_ARGUMENT"),
                                        QStringLiteral("La petición no es un objeto JSON."));
        responder(r, s, 400, json, jsonError(e));
        return;
    }
    if (auto it = cuerpo.find("data"); it != cuerpo.end() && !it->is_null())
        llamada.datos = *it;

    // Everything is captured by value because the request does not outlive this call, while the
    // task runs later.
    m_pool.start([this, r, s, json, manejador = std::move(manejador), llamada = std::move(llamada)] {
        RespuestaFuncion respuesta;
        // An exception must not escape into the pool's thread. Its text goes to the log and the
        // caller only sees a generic INTERNAL error.
        try {
            respuesta = manejador(llamada);
        } catch (const std::exception &ex) {
            qCWarning(lcService) << "La función" << llamada.nombre << "falló:" << ex.what();
            respuesta = ErrorFuncion::de(QStringLiteral("INTERNAL"), QStringLiteral("Error interno."));
        }
        int estado = 200;
        QByteArray cuerpo;
        if (const auto *e = std::get_if<ErrorFuncion>(&respuesta)) {
            // A nonzero `http` in the error wins; otherwise the code follows from the status name.
            estado = e->http ? e->http : estadoHttp(e->estado);
            cuerpo = jsonError(*e);
        } else {
            cuerpo = QByteArray::fromStdString(nlohmann::json{{"result", std::get<nlohmann::json>(respuesta)}}.dump());
        }
        // The socket belongs to the endpoint's thread, so both the check that it still exists and
        // the writing happen there.
        QMetaObject::invokeMethod(this, [r, s, json, estado, cuerpo] { responder(r, s, estado, json, cuerpo); },
                                  Qt::QueuedConnection);
    });
}

void Endpoint::atenderRuta(const QHttpServerRequest &request, QTcpSocket *socket, ManejadorRuta manejador)
{
    auto r = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    QPointer<QTcpSocket> s(socket);

    PeticionHttp p;
    p.metodo = nombreMetodo(request.method());
    p.ruta = request.url().path();
    p.consulta = request.query();
    p.cabeceras = request.headers();
    p.cuerpo = request.body();
    p.remitente = request.remoteAddress();
    p.identidad = m_enchufes.identidadDeCabecera(p.cabecera("authorization"), p.tokenRechazado);

    m_pool.start([this, r, s, manejador = std::move(manejador), p = std::move(p)] {
        RespuestaHttp resp;
        try {
            resp = manejador(p);
        } catch (const std::exception &ex) {
            qCWarning(lcService) << "La ruta" << p.ruta << "falló:" << ex.what();
            resp = RespuestaHttp{500, {}, {}, std::nullopt, 0, -1};
        }
        // The file is read on the worker, keeping disk waits off the network thread, and the slice
        // is held in memory. With desde 100, a longitud of 50 reads bytes 100 to 149, and a
        // negative one reads to the end. A failed open or seek replaces the whole reply, the
        // handler's headers included, with a 404.
        if (resp.archivo) {
            QFile f(*resp.archivo);
            if (f.open(QIODevice::ReadOnly) && f.seek(resp.desde))
                resp.cuerpo = resp.longitud < 0 ? f.readAll() : f.read(resp.longitud);
            else
                resp = RespuestaHttp{404, {}, {}, std::nullopt, 0, -1};
        }
        // The body has still been loaded for HEAD; `responder` needs its size and then leaves it
        // out.
        const bool head = p.metodo == "HEAD";
        QMetaObject::invokeMethod(
            this, [r, s, resp = std::move(resp), head] { responder(r, s, resp.estado, resp.cabeceras, resp.cuerpo, head); },
            Qt::QueuedConnection);
    });
}

} // namespace service
