/*
 * Looks an address up on a web search server and remembers the answer. A search goes through the
 * memory cache, waits for its turn, sends a GET with caps on time and size, has the JSON read on a
 * worker thread and stores the outcome. The cache and the next free turn are shared by concurrent
 * searches without a lock, which holds because they are touched from one thread. The object may be
 * destroyed during any wait, so a QPointer to it is tested after each co_await before members are
 * used again.
 */
#include "platform/mapas/TaGeoWeb.h"

#include "platform/base/HilosFondo.h"
#include "platform/base/Registro.h"
#include "platform/base/ResultadoFuturo.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QUrlQuery>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

// Takes a JSON number or a number written as a string. For other types toString() is empty, so
// `ok` ends false.
double grados(const QJsonValue &v, bool *ok)
{
    if (v.isDouble()) {
        *ok = true;
        return v.toDouble();
    }
    return v.toString().toDouble(ok);
}

// Worker thread: the answer's places, or none when it is no search answer.
QFuture<std::optional<QList<QPointF>>> leerEnFondo(QByteArray cuerpo, int maximo)
{
    // QPromise cannot be copied; the shared pointer lets the pool's callable be copied and keeps
    // the promise alive until the job has run.
    auto promesa = std::make_shared<QPromise<std::optional<QList<QPointF>>>>();
    QFuture<std::optional<QList<QPointF>>> futuro = promesa->future();
    promesa->start();
    // The job holds its own copy of the body and calls a static method, so it does not depend on
    // the TaGeoWeb that asked still existing.
    hilosFondo()->start([promesa, cuerpo = std::move(cuerpo), maximo] {
        promesa->addResult(TaGeoWeb::leerRespuesta(cuerpo, maximo));
        promesa->finish();
    });
    return futuro;
}

} // namespace

// `red` may be null: a manager is then made at the first request. `reloj` is kept by reference and
// must outlive this object.
TaGeoWeb::TaGeoWeb(Opciones opciones, QNetworkAccessManager *red, Reloj &reloj, QObject *parent)
    : QObject(parent), m_opciones(std::move(opciones)), m_red(red), m_reloj(reloj)
{
}

// The two empty outcomes differ for buscar(): nullopt means a failed service and is not cached,
// while an empty list means no such place and is.
std::optional<QList<QPointF>> TaGeoWeb::leerRespuesta(const QByteArray &json, int maximo)
{
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &e);
    if (e.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<QPointF> lugares;
    for (const QJsonValue &v : doc.array()) {
        // Counts accepted places, so entries skipped for bad coordinates do not use up the limit.
        if (lugares.size() >= maximo)
            break;
        // An element that is not an object becomes an empty one; both reads then fail and it is
        // skipped.
        const QJsonObject o = v.toObject();
        bool okLat = false, okLon = false;
        const double lat = grados(o.value(QStringLiteral("lat")), &okLat);
        const double lon = grados(o.value(QStringLiteral("lon")), &okLon);
        if (okLat && okLon && std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90 && std::abs(lon) <= 180)
            lugares << QPointF(lat, lon);
    }
    return lugares;
}

// Expired entries are dropped when they are looked up. The end is exclusive: an entry stored at
// 1000 with a life of 600000 is stale from 601000 on.
std::optional<TaRespuestaGeo> TaGeoWeb::guardada(const QString &clave)
{
    const auto it = m_cache.constFind(clave);
    if (it == m_cache.cend())
        return std::nullopt;
    if (m_reloj.monotonoMs() >= it->hastaMs) {   // stale: asked again
        m_cache.erase(it);
        return std::nullopt;
    }
    return it->respuesta;
}

// Room is made before inserting, so with a maximum of 256 the purge leaves at most 255. With the
// default lives a "no such place" entry usually goes before a found one, since its end is nearer.
void TaGeoWeb::guardar(const QString &clave, const TaRespuestaGeo &r)
{
    const qint64 ahora = m_reloj.monotonoMs();
    if (m_cache.size() >= m_opciones.entradasMaximas) {
        // Full: the stale go first, then the one closest to going stale.
        for (auto it = m_cache.begin(); it != m_cache.end();)
            it = it->hastaMs <= ahora ? m_cache.erase(it) : std::next(it);
        while (m_cache.size() >= m_opciones.entradasMaximas) {
            auto menor = m_cache.begin();
            for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
                if (it->hastaMs < menor->hastaMs)
                    menor = it;
            m_cache.erase(menor);
        }
    }
    m_cache.insert(clave, Guardada{r, ahora + (r.encontrada() ? m_opciones.vidaMs : m_opciones.vidaNingunaMs)});
}

QCoro::Task<TaRespuestaGeo> TaGeoWeb::buscar(QString direccion)
{
    // Leaves before taking a turn, so a geocoder without an address delays nobody.
    if (!m_opciones.base.isValid() || m_opciones.base.host().isEmpty())
        co_return TaRespuestaGeo::sinServicio();
    // The key folds case and blanks, so "Calle  10" and "calle 10" share an entry; the server
    // still gets the text as typed.
    const QString clave = direccion.simplified().toLower();
    if (auto r = guardada(clave))
        co_return *r;

    // One request a second: each takes the next free turn before it waits.
    QPointer<TaGeoWeb> yo(this);
    const qint64 ahora = m_reloj.monotonoMs();
    // With 1000 ms of separation, three calls at 5000 get turns 5000, 6000 and 7000. There is no
    // co_await between reading and writing m_turnoMs, so two calls cannot take the same turn.
    const qint64 turno = std::max(ahora, m_turnoMs);
    m_turnoMs = turno + m_opciones.separacionMs;
    if (turno > ahora) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(turno - ahora));
        if (!yo)
            co_return TaRespuestaGeo::sinServicio();
        // A hit here leaves the reserved turn unused; it is not handed back.
        if (auto r = guardada(clave))   // answered for another caller meanwhile
            co_return *r;
    }

    // m_red is a QPointer, so this also replaces a manager that its owner has destroyed.
    if (!m_red)
        m_red = new QNetworkAccessManager(this);
    QUrl url = m_opciones.base;
    // Starts from the base address's own query, so parameters configured there are kept.
    QUrlQuery q(url);
    q.addQueryItem(QStringLiteral("q"), direccion);
    q.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    q.addQueryItem(QStringLiteral("limit"), QString::number(m_opciones.lugaresMaximos));
    url.setQuery(q);
    QNetworkRequest peticion(url);
    peticion.setHeader(QNetworkRequest::UserAgentHeader, m_opciones.agente);
    peticion.setRawHeader("Accept", "application/json");
    peticion.setRawHeader("Accept-Language", "es");
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    ++m_pedidos;
    QPointer<QNetworkReply> respuesta = m_red->get(peticion);
    // Shared between the callbacks and this coroutine, to tell an answer cut here from one that
    // ended by itself.
    auto cortada = std::make_shared<bool>(false);
    const qint64 tope = m_opciones.bytesMaximos;
    const auto corta = [respuesta, cortada] {
        *cortada = true;
        if (respuesta)
            respuesta->abort();
    };
    // Without a Content-Length the header reads as 0 and passes; the readyRead check below then
    // does the limiting.
    QObject::connect(respuesta, &QNetworkReply::metaDataChanged, respuesta, [respuesta, tope, corta] {
        if (respuesta->header(QNetworkRequest::ContentLengthHeader).toLongLong() > tope)
            corta();
    });
    QObject::connect(respuesta, &QNetworkReply::readyRead, respuesta, [respuesta, tope, corta] {
        // Nothing is read from the reply until it finishes, so bytesAvailable() is the whole body
        // received so far.
        if (respuesta->bytesAvailable() > tope)
            corta();
    });
    // Lives in the coroutine frame, so it keeps running while the coroutine is suspended, and it
    // covers the connection as well as the body.
    QTimer reloj;
    reloj.setSingleShot(true);
    QObject::connect(&reloj, &QTimer::timeout, respuesta, corta);
    reloj.start(m_opciones.esperaMs);
    co_await qCoro(respuesta.data()).waitForFinished();
    reloj.stop();
    // Both can vanish during the wait: a manager created here is a child of this object and takes
    // its replies with it.
    if (!respuesta || !yo)
        co_return TaRespuestaGeo::sinServicio();
    respuesta->deleteLater();
    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*cortada || respuesta->error() != QNetworkReply::NoError || estado != 200) {
        qCDebug(lcPlatform) << "geocodificador sin respuesta:" << estado << respuesta->error() << (*cortada ? "cortada" : "");
        co_return TaRespuestaGeo::sinServicio();
    }
    const QByteArray cuerpo = respuesta->readAll();
    // Weighs what was really read once more, before it goes to the worker.
    if (cuerpo.size() > tope)
        co_return TaRespuestaGeo::sinServicio();
    QFuture<std::optional<QList<QPointF>>> lectura = leerEnFondo(cuerpo, m_opciones.lugaresMaximos);
    co_await lectura;
    if (!yo)
        co_return TaRespuestaGeo::sinServicio();
    const std::optional<QList<QPointF>> lugares = resultadoOVacio(lectura, std::optional<QList<QPointF>>());
    if (!lugares)
        co_return TaRespuestaGeo::sinServicio();
    const TaRespuestaGeo r = TaRespuestaGeo::en(*lugares);
    // The sinServicio returns above skip this line, so a failure is asked again next time, while
    // an empty list is stored as ninguna.
    guardar(clave, r);
    co_return r;
}
