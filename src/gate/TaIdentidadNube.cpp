/*
 * Answers the identity model's requests by calling two cloud functions with the signed-in user's
 * ID token and turning each JSON reply into plain data or one error value. Both requests go
 * through llamar, which stops at the first obstacle (no user, no token, no address, no reply, an
 * error reply) and otherwise hands back the result object. errorDe and datosDe are static and
 * depend on their arguments alone. The account notes skip the network and go to the local account
 * lists, when these are installed.
 */
#include "gate/TaIdentidadNube.h"

#include "model/sesion/TaCuentasLocales.h"
#include "platform/auth/Auth.h"
#include "platform/base/Registro.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

using namespace std::chrono_literals;

namespace {

const QString kGenerico = QStringLiteral("No se pudo guardar. Inténtalo de nuevo.");
const QString kSesion = QStringLiteral("Inicia sesión otra vez.");
const QString kSinRed = QStringLiteral("No hay conexión. Inténtalo de nuevo.");

// A value when it is text, trimmed; otherwise empty.
QString texto(const QJsonValue &v) { return v.isString() ? v.toString().trimmed() : QString(); }

TaIdentidadError soloMensaje(const QString &m) { return TaIdentidadError{m, std::nullopt, std::nullopt}; }

// Turns an empty text into "absent", so that an error carries a field or a reason only when the
// server named one.
std::optional<QString> noVacio(const QString &s) { return s.isEmpty() ? std::nullopt : std::optional<QString>(s); }

} // namespace

std::optional<TaUsuarioSesion> TaIdentidadNube::usuarioActual() const
{
    if (!m_canal.auth || !m_canal.auth->currentUser())
        return std::nullopt;
    const auth::User &u = *m_canal.auth->currentUser();
    return TaUsuarioSesion{QString::fromStdString(u.uid), QString::fromStdString(u.displayName),
                           QString::fromStdString(u.email)};
}

// The status picks both the text and how much detail survives. Values of the wrong JSON type read
// as empty, so a malformed error ends in the generic sentence instead of failing.
TaIdentidadError TaIdentidadNube::errorDe(const QJsonObject &error)
{
    const QJsonValue st = error.value(QStringLiteral("status"));
    const QString status = st.isString() ? st.toString() : QString();
    const QString message = texto(error.value(QStringLiteral("message")));
    const QJsonObject details = error.value(QStringLiteral("details")).toObject();
    const QString campo = texto(details.value(QStringLiteral("campo")));
    const QString motivo = texto(details.value(QStringLiteral("motivo")));
    const QString mensaje = message.isEmpty() ? kGenerico : message;

    // These three keep the server's own sentence and pass on the field and reason when given.
    // RESOURCE_EXHAUSTED with a message and motivo "limite" gives that message, no field and the
    // reason "limite".
    if (status == u"INVALID_ARGUMENT" || status == u"RESOURCE_EXHAUSTED" || status == u"FAILED_PRECONDITION")
        return TaIdentidadError{mensaje, noVacio(campo), noVacio(motivo)};
    // A conflict always names a field and a reason: with empty details it reads as "handle" and
    // "ocupado", while a field or reason sent by the server wins over these defaults.
    if (status == u"ALREADY_EXISTS")
        return TaIdentidadError{mensaje, campo.isEmpty() ? QStringLiteral("handle") : campo,
                                motivo.isEmpty() ? QStringLiteral("ocupado") : motivo};
    // From here on the server's message is dropped and a fixed sentence is shown.
    if (status == u"UNAUTHENTICATED")
        return soloMensaje(kSesion);
    if (status == u"UNAVAILABLE" || status == u"DEADLINE_EXCEEDED")
        return soloMensaje(kSinRed);
    return soloMensaje(kGenerico);
}

// The arguments are taken by value because the coroutine suspends and must own them until it ends.
// The user is checked before a token is asked for, and the address before anything is sent.
QCoro::Task<TaIdentidadResultado<QJsonObject>> TaIdentidadNube::llamar(QString nombre, QJsonObject datos,
                                                                       std::chrono::milliseconds espera)
{
    using R = TaIdentidadResultado<QJsonObject>;
    if (!m_canal.auth || !m_canal.auth->currentUser())
        co_return R(soloMensaje(kSesion));
    const auth::AuthResult<std::string> token = co_await m_canal.auth->getIDToken(false);
    // The failure may have no text of its own, in which case the generic sentence stands in; the
    // same holds for a network failure below.
    if (!token.ok())
        co_return R(soloMensaje(ajustesFalloTecnico(TaFallo::deAuth(token.error)).value_or(kGenerico)));
    if (!m_canal.callable || !m_canal.callable->url(nombre))
        co_return R(soloMensaje(kGenerico));

    const functions::RespuestaCallable r =
        co_await m_canal.callable->llamar(nombre, datos, espera, QString::fromStdString(*token.value));
    if (!r.http.llego())
        co_return R(soloMensaje(ajustesFalloTecnico(TaFallo::deRed(r.http.fallo)).value_or(kGenerico)));
    // The error object decides before the status.
    const QJsonObject cuerpo = QJsonDocument::fromJson(r.http.cuerpo).object();
    // For instance, a failing HTTP status whose body holds an UNAUTHENTICATED error gives the
    // sign-in sentence, not the generic one. A body that is not JSON parses to an empty object and
    // is then judged by the HTTP status alone.
    const QJsonValue error = cuerpo.value(QStringLiteral("error"));
    if (error.isObject())
        co_return R(errorDe(error.toObject()));
    if (!r.http.exito())
        co_return R(soloMensaje(kGenerico));
    const QJsonObject resultado = r.result;
    co_return R(resultado);
}

TaIdentidad::Datos TaIdentidadNube::datosDe(const QString &uid, const QJsonObject &res)
{
    TaIdentidad::Datos d;
    d.uid = uid;
    const QJsonValue nombre = res.value(QStringLiteral("nombre"));
    // A missing or non-text name is passed as "absent", not as an empty string, and nombrePublico
    // settles what is shown.
    d.nombre = TaIdentidad::nombrePublico(nombre.isString() ? std::optional<QString>(nombre.toString()) : std::nullopt);
    d.handle = TaIdentidad::sinArroba(texto(res.value(QStringLiteral("handle"))));
    d.correo = texto(res.value(QStringLiteral("correo")));
    const QJsonValue falta = res.value(QStringLiteral("falta"));
    // Unknown entries are skipped, and "contrasena" sets a flag instead of joining the list:
    // ["handle", "contrasena", 3] leaves falta with "handle" and pideContrasena true.
    if (falta.isArray()) {
        for (const QJsonValue &v : falta.toArray()) {
            if (!v.isString())
                continue;
            const QString s = v.toString();
            if (s == u"nombre" || s == u"handle" || s == u"correo")
                d.falta.append(s);
            if (s == u"contrasena")
                d.pideContrasena = true;
        }
    }
    const QJsonValue reintentar = res.value(QStringLiteral("reintentarEnSeg"));
    if (reintentar.isDouble()) {
        // The bound lies just under 2^53, so the double still holds whole numbers exactly and the
        // cast to qint64 cannot overflow. 12.9 becomes 12, and 1e300 leaves the field at its
        // default.
        const double x = reintentar.toDouble();
        // The integer part; anything unrepresentable reads as no reload.
        if (std::isfinite(x) && std::fabs(x) < 9.0e15)
            d.reintentarEnSeg = qint64(std::trunc(x));
    }
    return d;
}

QCoro::Task<TaIdentidadResultado<TaIdentidad::Datos>> TaIdentidadNube::miIdentidad()
{
    using R = TaIdentidadResultado<TaIdentidad::Datos>;
    // Read before the call suspends, so the reply is filed under the user who was signed in when
    // it was asked for.
    const QString uid = usuarioActual() ? usuarioActual()->uid : QString();
    const TaIdentidadResultado<QJsonObject> r = co_await llamar(QStringLiteral("miIdentidad"), {}, 8s);
    if (const auto *e = std::get_if<TaIdentidadError>(&r))
        co_return R(*e);
    co_return R(datosDe(uid, std::get<QJsonObject>(r)));
}

QCoro::Task<TaIdentidadResultado<TaIdentidad::Guardado>>
TaIdentidadNube::guardarIdentidad(std::optional<QString> nombre, std::optional<QString> handle)
{
    using R = TaIdentidadResultado<TaIdentidad::Guardado>;
    QJsonObject datos;
    // A field that was not given is left out of the request altogether; one given as an empty
    // string is still sent.
    if (nombre)
        datos.insert(QStringLiteral("nombre"), *nombre);
    if (handle)
        datos.insert(QStringLiteral("handle"), *handle);
    const TaIdentidadResultado<QJsonObject> r = co_await llamar(QStringLiteral("guardarIdentidad"), datos, 20s);
    if (const auto *e = std::get_if<TaIdentidadError>(&r))
        co_return R(*e);
    const QJsonObject &res = std::get<QJsonObject>(r);
    const QJsonValue n = res.value(QStringLiteral("nombre"));
    TaIdentidad::Guardado g;
    // The saved values come from the reply, not from the arguments, so the caller sees what the
    // server says it stored.
    g.nombre = TaIdentidad::nombrePublico(n.isString() ? std::optional<QString>(n.toString()) : std::nullopt);
    g.handle = TaIdentidad::sinArroba(texto(res.value(QStringLiteral("handle"))));
    co_return R(g);
}

QCoro::Task<> TaIdentidadNube::refrescarSesion()
{
    if (!m_canal.auth)
        co_return;
    // The token is fetched only after the reload has ended, and auth is tested again because the
    // coroutine was suspended in between.
    co_await m_canal.auth->reload();
    if (m_canal.auth)
        co_await m_canal.auth->getIDToken(true);
}

void TaIdentidadNube::anotarContrasenaObligatoria(const QString &uid)
{
    if (auto *c = TaCuentasLocales::instalada())
        c->anotarContrasenaObligatoria(uid);
}

void TaIdentidadNube::apuntarNombreCuenta(const QString &uid, const QString &nombre)
{
    if (auto *c = TaCuentasLocales::instalada())
        c->apuntarNombre(uid, nombre);
}
