/*
 * Calls the service's functions by name and turns their failures into values with a text for the
 * person. ajustesCallable needs a session and reports why a call failed; ajustesCallablePublica
 * works without one and gives just a result or nothing. Failures are built by the TaFallo
 * factories, and both descripcion and ajustesMensajeError ask ajustesFalloTecnico for the wording
 * of technical ones, differing in what they say when it has none.
 */
#include "gate/TaCallable.h"

#include "platform/auth/Auth.h"
#include "platform/base/Registro.h"

#include <QJsonDocument>

using functions::FalloRed;

namespace {

const QString kSinConexion = QStringLiteral("No hay conexión. Revisa tu internet e inténtalo de nuevo.");
const QString kSinContacto =
    QStringLiteral("No se pudo contactar con Tandelo. Revisa tu internet e inténtalo de nuevo.");
const QString kTardo = QStringLiteral("El servidor tardó demasiado en contestar. Inténtalo otra vez.");
const QString kCancelado = QStringLiteral("Se canceló.");
const QString kOtraRed = QStringLiteral("Falló la conexión con Tandelo. Inténtalo de nuevo.");
const QString kIncompleta = QStringLiteral("La respuesta del servidor llegó incompleta. Inténtalo de nuevo.");

// Several causes share a text when the person would do the same about them. `ninguno` and `otro`
// leave the switch and get the general connection text.
QString textoDeRed(FalloRed r)
{
    switch (r) {
    case FalloRed::sinConexion:
    case FalloRed::conexionPerdida:
        return kSinConexion;
    case FalloRed::fallaDns:
    case FalloRed::noConecta:
    case FalloRed::hostNoEncontrado:
        return kSinContacto;
    case FalloRed::tiempoAgotado:
        return kTardo;
    case FalloRed::cancelado:
        return kCancelado;
    case FalloRed::ninguno:
    case FalloRed::otro:
        break;
    }
    return kOtraRed;
}

} // namespace

QString TaCallableError::descripcion() const
{
    return caso == Caso::sinSesion ? QStringLiteral("No hay sesión iniciada.") : texto;
}

TaFallo TaFallo::de(TaCallableError e)
{
    TaFallo f;
    f.clase = Clase::callable;
    f.callable = std::move(e);
    return f;
}

TaFallo TaFallo::deRed(FalloRed r)
{
    TaFallo f;
    f.clase = Clase::red;
    // A failure of class `red` built here has to name a failure, so `ninguno` turns into `otro`.
    f.red = r == FalloRed::ninguno ? FalloRed::otro : r;
    return f;
}

TaFallo TaFallo::deAuth(const auth::AuthError &e)
{
    TaFallo f;
    f.clase = Clase::autenticacion;
    f.codigoAuth = e.code;
    f.red = e.red;
    f.texto = QString::fromStdString(e.message);
    return f;
}

TaFallo TaFallo::decodificacion()
{
    TaFallo f;
    f.clase = Clase::decodificacion;
    return f;
}

// The order matters: a callable error speaks for itself, then a technical text comes before the
// stored message. An authentication error with code kRed therefore reads as no connection even
// when it carries a message.
QString TaFallo::descripcion() const
{
    if (clase == Clase::callable)
        return callable.descripcion();
    if (auto t = ajustesFalloTecnico(*this))
        return *t;
    if (!texto.isEmpty())
        return texto;
    return QStringLiteral("No se pudo completar la operación.");
}

QString ajustesTextoSinConexion() { return kSinConexion; }

// No value means the failure is not a technical one, and the caller picks its own words.
std::optional<QString> ajustesFalloTecnico(const TaFallo &f)
{
    switch (f.clase) {
    case TaFallo::Clase::red:
        return textoDeRed(f.red);
    case TaFallo::Clase::autenticacion:
        // The code decides here, not the `red` field that deAuth also copies.
        if (f.codigoAuth == auth::AuthError::kRed)
            return kSinConexion;
        return std::nullopt;
    case TaFallo::Clase::decodificacion:
        return kIncompleta;
    case TaFallo::Clase::callable:
    case TaFallo::Clase::otro:
        break;
    }
    return std::nullopt;
}

// Unlike descripcion, this never shows an authentication error's stored message: unless its code
// is kRed, the person reads `respaldo`.
QString ajustesMensajeError(const TaFallo &f, const QString &respaldo)
{
    if (f.clase == TaFallo::Clase::callable)
        return f.callable.descripcion();
    return ajustesFalloTecnico(f).value_or(respaldo);
}

// Gives the result map or the first failure met, checking the session, token, channel and name
// before anything is sent. The arguments are values, so the coroutine keeps its own copies across
// the waits.
QCoro::Task<TaResultado<QJsonObject>> ajustesCallable(TaCanal canal, QString nombre, QJsonObject datos)
{
    using R = TaResultado<QJsonObject>;
    if (!canal.auth || !canal.auth->currentUser())
        co_return R(TaFallo::de(TaCallableError::sinSesion()));
    const auth::AuthResult<std::string> token = co_await canal.auth->getIDToken(false);
    if (!token.ok())
        co_return R(TaFallo::deAuth(token.error));
    // Tested after the wait for the token and just before its first use; without a callable the
    // failure reads "Se canceló."
    if (!canal.callable)
        co_return R(TaFallo::deRed(FalloRed::cancelado));
    if (!canal.callable->url(nombre))
        co_return R(TaFallo::de(
            TaCallableError::servidor(QStringLiteral("URL inválida para ") + nombre + QStringLiteral("."))));

    const functions::RespuestaCallable r =
        co_await canal.callable->llamar(nombre, datos, kAjustesEspera, QString::fromStdString(*token.value));
    // Checked first because a reply that never arrived has no body or status to read.
    if (!r.http.llego()) {
        qCDebug(lcGate) << nombre << "sin respuesta:" << r.http.detalle;
        co_return R(TaFallo::deRed(r.http.fallo));
    }
    // The server's own message wins over the status.
    if (r.conError) {
        // A body that is not JSON, or lacks any of these levels, ends as a value that is not a
        // string, so the general text is used.
        const QJsonValue mensaje = QJsonDocument::fromJson(r.http.cuerpo)
                                       .object()
                                       .value(QStringLiteral("error"))
                                       .toObject()
                                       .value(QStringLiteral("message"));
        const QString m = mensaje.isString() ? mensaje.toString() : QStringLiteral("No se pudo completar la operación.");
        // The status travels with the message so that callers can tell cases apart, as
        // TaBuscadorGente does with RESOURCE_EXHAUSTED.
        co_return R(TaFallo::de(TaCallableError::servidor(m, r.status)));
    }
    // Reached when the reply carries no callable error but its HTTP status is still a failure; a
    // 503 gives "El servidor respondió 503."
    if (!r.http.exito())
        co_return R(TaFallo::de(TaCallableError::servidor(
            QStringLiteral("El servidor respondió ") + QString::number(r.http.estado) + QStringLiteral("."))));
    const QJsonObject resultado = r.result;
    co_return R(resultado);
}

// Every failure ends as no value, with no reason given. A session is optional: if there is none,
// or its token cannot be had, the call goes out with an empty token.
QCoro::Task<std::optional<QJsonObject>> ajustesCallablePublica(TaCanal canal, QString nombre,
                                                               QJsonObject datos, double espera)
{
    if (!canal.callable || !canal.callable->url(nombre))
        co_return std::nullopt;
    QString token;
    if (canal.auth && canal.auth->currentUser()) {
        const auth::AuthResult<std::string> t = co_await canal.auth->getIDToken(false);
        if (t.ok())
            token = QString::fromStdString(*t.value);
    }
    // Other code can run during the wait for the token, so the callable tested at the start is
    // tested again.
    if (!canal.callable)
        co_return std::nullopt;
    // `espera` is in seconds: 2.5 becomes 2500 ms, and a negative value becomes 0.
    const auto ms = std::chrono::milliseconds(qint64(std::max(0.0, espera) * 1000.0));
    const functions::RespuestaCallable r = co_await canal.callable->llamar(nombre, datos, ms, token);
    if (!r.http.exito())
        co_return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(r.http.cuerpo);
    if (!doc.isObject())
        co_return std::nullopt;
    // The body is read here directly, and the result must be an object: {"result": {}} gives an
    // empty map, {"result": 5} gives nothing.
    const QJsonObject o = doc.object();
    // Any "error" member, of any kind, means no result.
    if (o.contains(QStringLiteral("error")) || !o.value(QStringLiteral("result")).isObject())
        co_return std::nullopt;
    const QJsonObject resultado = o.value(QStringLiteral("result")).toObject();
    co_return resultado;
}
