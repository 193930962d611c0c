#include "service/red/Endpoint.h"

#include "service/motor/Buzon.h"
#include "service/red/CanalWs.h"
#include "service/Servicio.h"
#include "service/cuentas/Tokens.h"
#include "platform/base/Registro.h"

#include "platform/db/Json.h"

#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace service {

namespace {

using Cabeceras = QList<QPair<QByteArray, QByteArray>>;

// The preflight's answer, for the app's warm-up. Tokens travel in the Authorization header,
// never in cookies, so no credentials are allowed; requests from web pages never get this far.
const Cabeceras &cabecerasCors()
{
    static const Cabeceras c = {
        {"Access-Control-Allow-Origin", "*"},
        {"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, HEAD, OPTIONS"},
        {"Access-Control-Allow-Headers", "content-type, authorization, range, x-goog-meta, cache-control, x-tandelo-clave"},
        {"Access-Control-Max-Age", "3600"},
    };
    return c;
}

QByteArray jsonError(const ErrorFuncion &e)
{
    nlohmann::json err = {{"message", e.mensaje.toStdString()}, {"status", e.estado.toStdString()}};
    if (!e.detalles.is_null())
        err["details"] = e.detalles;
    return QByteArray::fromStdString(nlohmann::json{{"error", err}}.dump());
}

RespuestaHttp respuestaError(int estado, const ErrorFuncion &e)
{
    return RespuestaHttp{estado, {{"Content-Type", "application/json"}}, jsonError(e), std::nullopt, 0, -1};
}

RespuestaHttp noExiste()
{
    return respuestaError(404, ErrorFuncion::de(QStringLiteral("NOT_FOUND"), QStringLiteral("No existe.")));
}

// The name of a callable function in its path, or empty.
QString nombreFuncion(const QByteArray &metodo, const QString &ruta)
{
    static const QRegularExpression nombreValido(QStringLiteral("^/([A-Za-z0-9]+)$"));
    if (metodo != "POST")
        return {};
    const auto coincide = nombreValido.match(ruta);
    return coincide.hasMatch() ? coincide.captured(1) : QString();
}

} // namespace

Endpoint::Endpoint(Servicio &servicio, Enchufes &enchufes, QThreadPool &pool, QObject *parent)
    : ServidorHttp(servicio.opciones().limites, parent), m_servicio(servicio), m_enchufes(enchufes), m_pool(pool),
      m_clave(servicio.opciones().clave),
      m_entrada(servicio.opciones().limiteEntradaTotal), m_buzon(std::make_shared<Buzon>(this)),
      m_rondaCanales(std::make_shared<RondaBuzones>(this)),
      m_canales(QStringLiteral("Tandelo"), QWebSocketServer::NonSecureMode)
{
    m_canales.setHandshakeTimeout(servicio.opciones().limites.esperaCabeceras);
    connect(&m_canales, &QWebSocketServer::newConnection, this, &Endpoint::nuevoCanal);
}

Endpoint::~Endpoint()
{
    m_buzon->cerrar();
    m_rondaCanales->cerrar();
    // Channels give their input allowance back to m_entrada: they go before it.
    qDeleteAll(findChildren<CanalWs *>(Qt::FindDirectChildrenOnly));
}

// The key in its header, or as the path's first segments /k/<clave> (taken off the path).
bool Endpoint::conClave(PeticionHttp &p) const
{
    if (m_clave.isEmpty())
        return true;
    const std::string clave = m_clave.toStdString();
    static const QString kPrefijo = QStringLiteral("/k/");
    bool valida = false;
    if (p.ruta.startsWith(kPrefijo)) {
        const qsizetype fin = p.ruta.indexOf(QLatin1Char('/'), kPrefijo.size());
        const QString dada = p.ruta.mid(kPrefijo.size(), fin < 0 ? -1 : fin - kPrefijo.size());
        if (!Tokens::iguales(dada.toStdString(), clave))
            return false;
        p.ruta = fin < 0 ? QStringLiteral("/") : p.ruta.mid(fin);
        valida = true;
    } else {
        const QByteArray dada = p.cabecera(kCabeceraClave);
        valida = !dada.isEmpty() && Tokens::iguales(dada.toStdString(), clave);
    }
    // Handlers never see it, so none can log it.
    p.cabeceras.removeIf([](const auto &c) { return c.first.compare(kCabeceraClave, Qt::CaseInsensitive) == 0; });
    return valida;
}

Admision Endpoint::admitir(PeticionHttp &p, bool mejora)
{
    if (!conClave(p))
        return Admision::rechazo(respuestaError(
            403, ErrorFuncion::de(QStringLiteral("PERMISSION_DENIED"), QStringLiteral("Falta la clave de este servicio."))));
    // Whatever its request asks, whoever holds the key is the app itself.
    Admision a = admitirConClave(p, mejora);
    a.acreditada = !m_clave.isEmpty();
    return a;
}

Admision Endpoint::admitirConClave(PeticionHttp &p, bool mejora)
{

    // Browsers send an Origin with every request a page makes to another site, and a page
    // can make the simple ones without asking first: only reads are let through.
    const bool lectura = !mejora && (p.metodo == "GET" || p.metodo == "HEAD");
    if (!p.cabecera("Origin").isEmpty() && !lectura)
        return Admision::rechazo(respuestaError(
            403, ErrorFuncion::de(QStringLiteral("PERMISSION_DENIED"),
                                  QStringLiteral("El servicio no atiende peticiones de páginas web."))));

    if (p.metodo == "OPTIONS") {
        RespuestaHttp r;
        r.estado = 204;
        r.cabeceras = cabecerasCors();
        return Admision::rechazo(std::move(r));
    }
    if (!mejora && (p.metodo == "GET" || p.metodo == "HEAD") && p.ruta == QLatin1String("/salud"))
        return Admision{};   // answered in atender, without a body
    if (mejora) {
        if (p.ruta != QLatin1String("/canal"))
            return Admision::rechazo(noExiste());
        Admision a;
        a.tipo = Admision::Tipo::canal;
        return a;
    }
    Admision a;
    if (m_enchufes.ruta(p.metodo, p.ruta, &a.opciones)) {
        if (a.opciones.cuerpoEnArchivo)
            a.carpetaTemporal = m_enchufes.carpetaTemporal();
        return a;
    }
    const QString nombre = nombreFuncion(p.metodo, p.ruta);
    if (nombre.isEmpty())
        return Admision::rechazo(noExiste());
    if (!m_enchufes.funcion(nombre))
        return Admision::rechazo(respuestaError(
            404, ErrorFuncion::de(QStringLiteral("NOT_FOUND"), QStringLiteral("No existe la función %1.").arg(nombre))));
    a.opciones.maximoCuerpo = kMaximoCuerpoFuncion;
    return a;
}

void Endpoint::atender(PeticionHttp p, Respondedor respondedor)
{
    if (m_cerrado) {
        if (!p.cuerpoEnArchivo.isEmpty())
            QFile::remove(p.cuerpoEnArchivo);
        respondedor.responder(respuestaError(
            503, ErrorFuncion::de(QStringLiteral("UNAVAILABLE"), QStringLiteral("El servicio se está deteniendo."))));
        return;
    }
    if ((p.metodo == "GET" || p.metodo == "HEAD") && p.ruta == QLatin1String("/salud"))
        return atenderSalud(std::move(respondedor));
    if (ManejadorRuta m = m_enchufes.ruta(p.metodo, p.ruta)) {
        atenderRuta(std::move(p), std::move(respondedor), std::move(m));
        return;
    }
    const QString nombre = nombreFuncion(p.metodo, p.ruta);
    if (!p.cuerpoEnArchivo.isEmpty())
        QFile::remove(p.cuerpoEnArchivo);
    if (nombre.isEmpty()) {
        respondedor.responder(noExiste());
        return;
    }
    llamarFuncion(std::move(p), std::move(respondedor), nombre);
}

void Endpoint::abrirCanal(QTcpSocket *socket)
{
    // Until its handshake ends the socket is the endpoint's: one the WebSocket server drops
    // (a bad handshake, a time-out) goes with its connection.
    socket->setParent(this);
    // Small frames go out at once: with Nagle's algorithm a frame written in two parts waits
    // for the peer's delayed acknowledgement (about 40 ms on Linux).
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    m_enMejora.removeAll(nullptr);
    m_enMejora.append(socket);
    // The WebSocket server reads the handshake still waiting in the socket and answers it.
    m_canales.handleConnection(socket);
}

// For a balancer's health check: a read through the store thread (on a shared store, a query to
// the database). 200 when it answers in time; 503 when it fails or does not answer within
// `esperaSalud` (a database that stopped answering holds the store thread).
void Endpoint::atenderSalud(Respondedor respondedor)
{
    auto respondida = std::make_shared<bool>(false);
    auto responder = [respondedor, respondida](int estado, const std::string &mensaje) {
        if (std::exchange(*respondida, true))
            return;
        nlohmann::json cuerpo = {{"estado", estado == 200 ? "bien" : "mal"}};
        if (!mensaje.empty())
            cuerpo["error"] = {{"message", mensaje}, {"status", "UNAVAILABLE"}};
        respondedor.responder(RespuestaHttp::json(estado, cuerpo));
    };
    QTimer::singleShot(m_servicio.opciones().limites.esperaSalud, this,
                       [responder] { responder(503, "El almacén de documentos no contesta."); });
    // The answer comes from the store thread through the mailbox, which closes with the endpoint.
    m_servicio.leer(Identidad::delServidor(), db::Path::parse("salud/servicio").value(),
                    [buzon = m_buzon, responder](db::Result<std::optional<db::Document>> r) {
                        // Anybody may ask: the store's own error (the database's host and
                        // port) stays in the service's log, not in the answer.
                        const bool bien = r.ok();
                        buzon->enviar([responder, bien] {
                            responder(bien ? 200 : 503, bien ? std::string() : "El almacén de documentos falla.");
                        });
                    });
}

void Endpoint::aparte(std::function<void()> tarea)
{
    // Stopping: the pool may have drained already, and the endpoint goes next. What waited for
    // this (a token, a route's decision) goes with its connection.
    if (m_cerrado)
        return;
    m_pool.start(std::move(tarea));
}

void Endpoint::verificar(PeticionHttp &p)
{
    if (!p.identidadVerificada)
        p.identidad = m_enchufes.identidadDeCabecera(p.cabecera("authorization"), p.tokenRechazado);
}

void Endpoint::nuevoCanal()
{
    while (m_canales.hasPendingConnections()) {
        QWebSocket *ws = m_canales.nextPendingConnection();
        if (!ws)
            continue;
        // The channel owns it from here, not the WebSocket server; and the WebSocket owns its TCP
        // socket, which it does not delete by itself (the socket's end frees its place among
        // the connections).
        ws->setParent(nullptr);
        QTcpSocket *tcp = nullptr;
        for (qsizetype i = 0; i < m_enMejora.size(); ++i) {
            QTcpSocket *s = m_enMejora[i];
            if (s && s->peerPort() == ws->peerPort() && s->peerAddress() == ws->peerAddress()) {
                disconnect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
                s->setParent(ws);
                m_enMejora.removeAt(i);
                tcp = s;
                break;
            }
        }
        new CanalWs(std::unique_ptr<QWebSocket>(ws), tcp, m_servicio, m_enchufes, m_pool, m_entrada, m_rondaCanales,
                    this);
    }
}

void Endpoint::llamarFuncion(PeticionHttp p, Respondedor respondedor, const QString &nombre)
{
    ManejadorFuncion manejador = m_enchufes.funcion(nombre);
    if (!manejador) {
        const auto e = ErrorFuncion::de(QStringLiteral("NOT_FOUND"), QStringLiteral("No existe la función %1.").arg(nombre));
        respondedor.responder(respuestaError(404, e));
        return;
    }

    LlamadaFuncion llamada;
    llamada.nombre = nombre;
    llamada.remitente = p.remitente;
    const QByteArray autorizacion = p.cabecera("authorization");
    const bool verificada = p.identidadVerificada;
    if (verificada) {
        llamada.identidad = p.identidad;
        llamada.tokenRechazado = p.tokenRechazado;
    }

    // Parsed with a depth limit: a body of a million nested brackets must not exhaust the stack.
    const db::Result<nlohmann::json> leido = db::parseJson(p.cuerpo.toStdString());
    const nlohmann::json cuerpo = leido.ok() ? *leido : nlohmann::json();
    if (!cuerpo.is_object()) {
        const auto e = ErrorFuncion::de(QStringLiteral("INVALID_ARGUMENT"),
                                        QStringLiteral("La petición no es un objeto JSON."));
        respondedor.responder(respuestaError(400, e));
        return;
    }
    if (auto it = cuerpo.find("data"); it != cuerpo.end() && !it->is_null())
        llamada.datos = *it;

    m_pool.start([this, respondedor, manejador = std::move(manejador), llamada = std::move(llamada), autorizacion,
                  verificada]() mutable {
        // The token is verified here (or was, from the head), never on the network thread: it may
        // read a database.
        if (!verificada)
            llamada.identidad = m_enchufes.identidadDeCabecera(autorizacion, llamada.tokenRechazado);
        RespuestaFuncion respuesta;
        try {
            respuesta = manejador(llamada);
        } catch (const std::exception &ex) {
            qCWarning(lcService) << "La función" << llamada.nombre << "falló:" << ex.what();
            respuesta = ErrorFuncion::de(QStringLiteral("INTERNAL"), QStringLiteral("Error interno."));
        }
        RespuestaHttp r;
        if (const auto *e = std::get_if<ErrorFuncion>(&respuesta)) {
            r = respuestaError(e->http ? e->http : estadoHttp(e->estado), *e);
        } else {
            r.cabeceras = {{"Content-Type", "application/json"}};
            r.cuerpo = QByteArray::fromStdString(nlohmann::json{{"result", std::get<nlohmann::json>(respuesta)}}.dump());
        }
        QMetaObject::invokeMethod(this, [respondedor, r = std::move(r)] { respondedor.responder(r); },
                                  Qt::QueuedConnection);
    });
}

void Endpoint::atenderRuta(PeticionHttp p, Respondedor respondedor, ManejadorRuta manejador)
{
    m_pool.start([this, respondedor, manejador = std::move(manejador), p = std::move(p)]() mutable {
        verificar(p);
        RespuestaHttp resp;
        try {
            resp = manejador(p);
        } catch (const std::exception &ex) {
            qCWarning(lcService) << "La ruta" << p.ruta << "falló:" << ex.what();
            resp = RespuestaHttp{500, {}, {}, std::nullopt, 0, -1};
        }
        // Whatever the handler did not move away.
        if (!p.cuerpoEnArchivo.isEmpty())
            QFile::remove(p.cuerpoEnArchivo);
        // What the request held (an upload's bytes counted against its quota) goes before the
        // answer does: a client that uploads the next file once this one is answered must not
        // find it still counted.
        p.reserva.reset();
        QMetaObject::invokeMethod(this, [respondedor, resp = std::move(resp)] { respondedor.responder(resp); },
                                  Qt::QueuedConnection);
    });
}

} // namespace service
