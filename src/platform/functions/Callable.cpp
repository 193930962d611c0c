/*
 * Carries a callable's request from name to parsed reply. llamar() wraps the data and goes through
 * post(), which builds the address and headers and hands over to enviarHttp(); interpretar() then
 * reads the body. enviarHttp() does the waiting, runs the time-out and turns Qt's errors into a
 * FalloRed. Replies started by post() are listed in m_enCurso, through which cancelarTodo()
 * reaches them, while preflight() sends its request outside that path.
 */
#include "platform/functions/Callable.h"

#include "platform/base/AccesoServicio.h"
#include "platform/base/Registro.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace functions {

namespace {
// Property set on a reply that the timer aborts. Qt reports every abort as OperationCanceledError,
// so this mark is what separates a time-out from a cancellation.
constexpr const char *kPorTiempo = "tandeloPorTiempo";

bool nombreAceptable(const QString &nombre)
{
    if (nombre.isEmpty())
        return false;
    for (QChar c : nombre) {
        // Compared by code unit because QChar's own letter and digit tests also accept non-ASCII
        // characters such as "ñ". A slash, a dot or a percent sign fails here as well.
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

FalloRed clasificar(QNetworkReply::NetworkError e)
{
    using E = QNetworkReply::NetworkError;
    switch (e) {
    case E::NoError:
        return FalloRed::ninguno;
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
    case E::ProxyNotFoundError:
        return FalloRed::noConecta;
    case E::RemoteHostClosedError:
    case E::ProxyConnectionClosedError:
        return FalloRed::conexionPerdida;
    case E::HostNotFoundError:
        return FalloRed::hostNoEncontrado;
    case E::TimeoutError:
    case E::ProxyTimeoutError:
        return FalloRed::tiempoAgotado;
    case E::OperationCanceledError:
        return FalloRed::cancelado;
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return FalloRed::sinConexion;
    case E::TemporaryNetworkFailureError:
        return FalloRed::fallaDns;
    default:
        break;
    }
    // Statuses the server sent (4xx, 5xx) are replies, not network failures.
    const int n = int(e);
    // These are Qt's error codes, not HTTP statuses: ContentNotFoundError, for a 404, is 203, and
    // InternalServerError, for a 500, is 401. Codes outside both ranges, such as
    // ProtocolUnknownError (301), fall through to `otro`.
    if ((n >= 201 && n <= 299) || (n >= 401 && n <= 499))
        return FalloRed::ninguno;
    return FalloRed::otro;
}

void ponerClave(QNetworkRequest &peticion, const QByteArray &clave)
{
    if (!clave.isEmpty())
        peticion.setRawHeader(kCabeceraClave, clave);
}

Callable::Callable(QUrl base, QNetworkAccessManager *red, QObject *parent)
    : QObject(parent), m_red(red ? red : new QNetworkAccessManager(this)), m_base(std::move(base))
{
}

std::optional<QUrl> Callable::url(const QString &nombre) const
{
    if (!nombreAceptable(nombre) || !m_base.isValid())
        return std::nullopt;
    QUrl u = m_base;
    QString camino = u.path();
    // A base path of "/api" and one of "/api/" both give "/api/nombre"; without the added slash
    // the first would become "/apinombre".
    if (!camino.endsWith(QLatin1Char('/')))
        camino += QLatin1Char('/');
    u.setPath(camino + nombre);
    if (!u.isValid())
        return std::nullopt;
    return u;
}

// The request, verb and body are taken by value because the coroutine outlives the call that
// started it. `red` and `enCurso` are used only before the wait.
QCoro::Task<RespuestaHttp> enviarHttp(QNetworkAccessManager *red, QNetworkRequest req, QByteArray verbo,
                                      QByteArray cuerpo, std::chrono::milliseconds espera,
                                      QList<QPointer<QNetworkReply>> *enCurso)
{
    RespuestaHttp r;
    QPointer<QNetworkReply> reply = red->sendCustomRequest(req, verbo, cuerpo);
    if (enCurso) {
        // Finished replies are deleted later and leave null pointers behind; clearing them at each
        // new request keeps the list from growing.
        enCurso->removeAll(nullptr);
        enCurso->append(reply);
    }
    QTimer reloj;
    reloj.setSingleShot(true);
    QObject::connect(&reloj, &QTimer::timeout, reply, [reply] {
        if (reply && reply->isRunning()) {
            // Marked before abort(), because aborting finishes the reply and the waiting code may
            // then read the property at once.
            reply->setProperty(kPorTiempo, true);
            reply->abort();
        }
    });
    // Zero or a negative time-out leaves the timer stopped, and the wait has no limit of its own.
    if (espera.count() > 0)
        reloj.start(espera);
    co_await qCoro(reply.data()).waitForFinished();
    reloj.stop();
    // The reply can be destroyed during the wait, for example along with its access manager; the
    // QPointer is then null and nothing more can be read from it.
    if (!reply) {
        r.fallo = FalloRed::cancelado;
        co_return r;
    }
    reply->deleteLater();
    r.estado = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.cuerpo = reply->readAll();
    // Checked first, so a time-out counts as one even if the status line had already arrived.
    if (reply->property(kPorTiempo).toBool()) {
        // Qt sets an error for 4xx and 5xx too. A 404 has `estado` 404, skips this branch and
        // stays a reply, with `fallo` at `ninguno`.
        r.fallo = FalloRed::tiempoAgotado;
    } else if (reply->error() != QNetworkReply::NoError && r.estado == 0) {
        r.fallo = clasificar(reply->error());
        // clasificar() returns `ninguno` for HTTP-level codes, but here no status came; without
        // this, llego() would be true for an exchange with no reply.
        if (r.fallo == FalloRed::ninguno)
            r.fallo = FalloRed::otro;
    }
    if (!r.llego()) {
        r.detalle = reply->errorString();
        // A time-out after the headers leaves a real status here; it is reset so that a failed
        // exchange reports 0.
        r.estado = 0;
        qCDebug(lcPlatform) << verbo << req.url().path() << "sin respuesta:" << r.detalle;
    }
    co_return r;
}

QCoro::Task<RespuestaHttp> Callable::post(QString nombre, QByteArray cuerpo, std::chrono::milliseconds espera,
                                          QString token)
{
    // A rejected name ends here as `otro` with nothing sent, so callers handle it like a failed
    // exchange.
    const auto u = url(nombre);
    if (!u) {
        RespuestaHttp r;
        r.fallo = FalloRed::otro;
        r.detalle = QStringLiteral("nombre de función no válido");
        co_return r;
    }
    QNetworkRequest req(*u);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    ponerClave(req, m_clave);
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    co_return co_await enviarHttp(m_red, req, QByteArrayLiteral("POST"), cuerpo, espera, &m_enCurso);
}

// The HTTP status isn't consulted: a 500 whose body holds an "error" object is parsed just like a
// 200. Callers tell the cases apart by `conError`, `cuerpoEsObjeto` and `http`.
RespuestaCallable Callable::interpretar(RespuestaHttp http)
{
    RespuestaCallable r;
    r.http = std::move(http);
    if (!r.http.llego())
        return r;
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.http.cuerpo, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return r;
    r.cuerpoEsObjeto = true;
    const QJsonObject o = doc.object();
    const QJsonValue err = o.value(QStringLiteral("error"));
    // Only an object counts: {"error": "x"} leaves `conError` false and the three texts empty.
    if (err.isObject()) {
        const QJsonObject e = err.toObject();
        r.conError = true;
        r.mensaje = e.value(QStringLiteral("message")).toString();
        r.status = e.value(QStringLiteral("status")).toString();
        r.details = e.value(QStringLiteral("details"));
    }
    const QJsonValue res = o.value(QStringLiteral("result"));
    if (res.isObject())
        r.result = res.toObject();
    return r;
}

QCoro::Task<RespuestaCallable> Callable::llamar(QString nombre, QJsonObject datos, std::chrono::milliseconds espera,
                                                QString token)
{
    QJsonObject cuerpo;
    cuerpo.insert(QStringLiteral("data"), datos);
    // With `datos` {"a": 1} the body sent is {"data":{"a":1}}.
    auto http = co_await post(nombre, QJsonDocument(cuerpo).toJson(QJsonDocument::Compact), espera, token);
    co_return interpretar(std::move(http));
}

bool Callable::preflight(const QString &nombre)
{
    const auto u = url(nombre);
    if (!u)
        return false;
    QNetworkRequest req(*u);
    // An answer from the cache would never reach the service, and so would wake nothing.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setRawHeader("Access-Control-Request-Method", "POST");
    req.setRawHeader("Access-Control-Request-Headers", "content-type,authorization");
    ponerClave(req, m_clave);
    req.setTransferTimeout(10000);
    QNetworkReply *reply = m_red->sendCustomRequest(req, QByteArrayLiteral("OPTIONS"));
    // Nobody awaits this reply, so it deletes itself when finished. It isn't in m_enCurso either:
    // cancelarTodo() leaves it running, and `true` means sent, not answered.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    return true;
}

void Callable::cancelarTodo()
{
    // Works on a copy because abort() can resume an awaiter that starts another post(), which
    // changes m_enCurso while the loop is running.
    const auto enCurso = m_enCurso;
    m_enCurso.clear();
    for (const QPointer<QNetworkReply> &r : enCurso)
        if (r && r->isRunning())
            r->abort();
}

} // namespace functions
