/*
 * Turns each step of the e-mail code flow into one call to the service and reduces the reply to
 * success, which is an empty optional, or a sentence for the screen. Three layers of failure are
 * told apart: no usable reply, a reply that refuses with a "motivo", and a sign-in that fails
 * after the service accepted the code. Calls made before sign-in go through ajustesCallablePublica
 * with a time limit, and those of a signed-in user through ajustesCallable. The coroutines look at
 * the auth object again after they resume, since the session can change while they are suspended.
 */
#include "app/acceso/CodigoCorreoAPI.h"

#include "app/acceso/PendienteAgregarCorreo.h"
#include "app/acceso/TaContrasenaPendiente.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "gate/PuertaModel.h"
#include "platform/auth/Auth.h"

#include <QJsonArray>

namespace {

const QString kNoSePudo = QString::fromUtf8("No se pudo. Inténtalo de nuevo.");
const QString kSinEnvio = QString::fromUtf8("No se pudo enviar el código. Revisa tu conexión.");
const QString kSinVerificar = QString::fromUtf8("No se pudo verificar. Revisa tu conexión.");
const QString kNoEntro = QString::fromUtf8("No se pudo entrar. Inténtalo de nuevo.");
const QString kNoLigo = QString::fromUtf8("No se pudo ligar el correo. Inténtalo de nuevo.");

// Strict on purpose of the comparison: a missing key, the number 1 and the text "true" all count
// as false.
bool esVerdadero(const QJsonObject &o, const char *clave) { return o.value(QLatin1String(clave)) == QJsonValue(true); }

// A missing or non-text reason becomes an empty string, which mensaje() answers with the general
// sentence.
QString motivoDe(const QJsonObject &o)
{
    const QJsonValue v = o.value(QString::fromUtf8("motivo"));
    return v.isString() ? v.toString() : QString();
}

TaContrasenaPendiente &contrasenaDe(const CodigoCorreoServicios &s)
{
    return s.contrasena ? *s.contrasena : TaContrasenaPendiente::compartida();
}

// None both when there is no auth object and when nobody is signed in, so callers need a single
// test.
std::optional<QString> uidActual(const CodigoCorreoServicios &s)
{
    if (!s.canal.auth || !s.canal.auth->currentUser())
        return std::nullopt;
    return QString::fromStdString(s.canal.auth->currentUser()->uid);
}

} // namespace

namespace CodigoCorreoAPI {

QString mensaje(const QString &motivo)
{
    // Several codes about the sender share one sentence, because the user can do the same in each
    // case: try later. Codes are matched exactly, case included.
    static const std::pair<const char *, const char *> textos[] = {
        {"sin_cuenta", "No hay ninguna cuenta con ese correo."},
        {"ya_tiene_cuenta", "Ese correo ya tiene cuenta: entra con ella."},
        {"limite", "Demasiados intentos. Espera unos minutos."},
        {"sin_remitente", "No pudimos enviar el correo. Inténtalo más tarde."},
        {"remitente_no_verificado", "No pudimos enviar el correo. Inténtalo más tarde."},
        {"proveedor", "No pudimos enviar el correo. Inténtalo más tarde."},
        {"correo", "Revisa el correo."},
        {"caducado", "El código caducó. Pide otro."},
        {"agotado", "Demasiados intentos con ese código. Pide otro."},
        {"codigo", "El código no coincide."},
        {"sin_codigo", "Pide un código primero."},
    };
    for (const auto &[codigo, texto] : textos) {
        if (motivo == QLatin1String(codigo))
            return QString::fromUtf8(texto);
    }
    return kNoSePudo;
}

QString textoDeFallo(const QJsonObject &resultado) { return mensaje(motivoDe(resultado)); }

// The parameters of these coroutines are taken by value: they live in the coroutine's frame,
// whereas a reference could dangle once the caller has moved on at the first suspension.
QCoro::Task<QString> tieneCuenta(CodigoCorreoServicios s, QString correo)
{
    QJsonObject datos;
    datos.insert(QString::fromUtf8("correo"), correo);
    const auto r = co_await ajustesCallablePublica(s.canal, QString::fromUtf8("correoTieneCuenta"), datos, kEspera);
    if (r && r->value(QString::fromUtf8("estado")).isString())
        co_return r->value(QString::fromUtf8("estado")).toString();
    // No reply and a reply without a text "estado" end alike, so the caller cannot tell a lost
    // connection from an odd answer.
    co_return QString::fromUtf8("nose");
}

QCoro::Task<std::optional<QString>> pedir(CodigoCorreoServicios s, QString correo, bool alta)
{
    // The "proposito" sent here has to match the one verificar() sends for the same code, so both
    // derive it from alta in the same way.
    const QJsonObject datos{{QString::fromUtf8("correo"), correo},
                            {QString::fromUtf8("proposito"), alta ? QString::fromUtf8("alta") : QString::fromUtf8("entrar")}};
    const auto r = co_await ajustesCallablePublica(s.canal, QString::fromUtf8("enviarCodigoCorreo"), datos, kEspera);
    if (!r)
        co_return kSinEnvio;
    if (esVerdadero(*r, "enviado"))
        co_return std::nullopt;
    co_return textoDeFallo(*r);
}

// Signing up and signing in part ways after the code is accepted. With alta nobody is signed in
// here: the confirmation is only stored for the gate model. Without it the reply must bring a
// token, and success means that the sign-in with that token has worked too.
QCoro::Task<std::optional<QString>> verificar(CodigoCorreoServicios s, QString correo, QString codigo, bool alta)
{
    const QJsonObject datos{{QString::fromUtf8("correo"), correo},
                            {QString::fromUtf8("codigo"), codigo},
                            {QString::fromUtf8("proposito"), alta ? QString::fromUtf8("alta") : QString::fromUtf8("entrar")}};
    const auto r = co_await ajustesCallablePublica(s.canal, QString::fromUtf8("verificarCodigoCorreo"), datos, kEspera);
    if (!r)
        co_return kSinVerificar;
    if (!esVerdadero(*r, "ok"))
        co_return textoDeFallo(*r);
    if (alta) {
        // The proof that this address was confirmed; the sign-up of the same address spends it.
        const QString confirmacion = r->value(QString::fromUtf8("confirmacion")).toString();
        (s.puerta ? *s.puerta : PuertaModel::compartida()).fijarConfirmacionCorreo(correo, confirmacion);
        co_return std::nullopt;
    }
    const QJsonValue token = r->value(QString::fromUtf8("token"));
    // The code was accepted, yet without a token there is nothing to sign in with, so this counts
    // as a failed entry.
    if (!token.isString() || token.toString().isEmpty())
        co_return kNoEntro;
    const bool quito = TaD16::quitoContrasena(*r);
    TaContrasenaPendiente &contrasena = contrasenaDe(s);
    // Marked before the sign-in starts, because the uid is not known yet and anything that reacts
    // to the new session must already find the mark. The failing exits below undo it through
    // cancelarEnCamino, and success ties it to the uid through anotar.
    if (quito)
        contrasena.marcar();
    if (!s.canal.auth) {
        contrasena.cancelarEnCamino(std::nullopt);
        co_return kNoEntro;
    }
    const auth::AuthResult<auth::User> entrada = co_await s.canal.auth->signInWithCustomToken(token.toString().toStdString());
    if (!entrada.ok()) {
        // Passes whoever is signed in after the failed attempt, which may be nobody.
        contrasena.cancelarEnCamino(uidActual(s));
        co_return kNoEntro;
    }
    if (quito) {
        if (const auto uid = uidActual(s))
            contrasena.anotar(*uid);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> pedirVincular(CodigoCorreoServicios s, QString correo)
{
    const QJsonObject datos{{QString::fromUtf8("correo"), correo}, {QString::fromUtf8("proposito"), QString::fromUtf8("vincular")}};
    const TaResultado<QJsonObject> r = co_await ajustesCallable(s.canal, QString::fromUtf8("enviarCodigoCorreo"), datos);
    if (const auto *fallo = std::get_if<TaFallo>(&r))
        co_return ajustesMensajeError(*fallo, kSinEnvio);
    const QJsonObject &o = std::get<QJsonObject>(r);
    // Either flag is accepted as success here, whereas pedir() accepts only "enviado".
    if (esVerdadero(o, "enviado") || esVerdadero(o, "ok"))
        co_return std::nullopt;
    const QString motivo = motivoDe(o);
    // The general sentence for this code tells the user to enter with that account. Here somebody
    // is already signed in, so the text also says how to bring the phone number over afterwards.
    if (motivo == QLatin1String("ya_tiene_cuenta"))
        co_return QString::fromUtf8("Ese correo ya tiene cuenta. Entra con él y agrega este teléfono desde Ajustes › Cuenta.");
    co_return mensaje(motivo);
}

QCoro::Task<std::optional<QString>> vincular(CodigoCorreoServicios s, QString correo, QString codigo)
{
    const QJsonObject datos{{QString::fromUtf8("correo"), correo}, {QString::fromUtf8("codigo"), codigo}};
    const TaResultado<QJsonObject> r = co_await ajustesCallable(s.canal, QString::fromUtf8("vincularCorreo"), datos);
    if (const auto *fallo = std::get_if<TaFallo>(&r))
        co_return ajustesMensajeError(*fallo, kNoLigo);
    const QJsonObject &o = std::get<QJsonObject>(r);
    if (!esVerdadero(o, "ok"))
        co_return mensaje(motivoDe(o));
    const std::optional<QString> uid = uidActual(s);
    // The service has already linked the address, so from here on each exit reports success, even
    // when the local refresh cannot be done.
    if (!uid)
        co_return std::nullopt;
    // The new address shows in the token and the profile; failures here change nothing.
    co_await s.canal.auth->getIDToken(true);
    // The auth object may have gone away during the wait, so it is tested before each further use.
    if (!s.canal.auth)
        co_return std::nullopt;
    co_await s.canal.auth->reload();
    // The account has its address now: no more reminder to add one.
    PendienteAgregarCorreo::quitar(*uid);
    if (!s.canal.auth || !s.canal.auth->currentUser())
        co_return std::nullopt;
    // A copy, so that the texts below do not depend on the session's own user object.
    const auth::User u = *s.canal.auth->currentUser();
    if (TaCuentasLocales *cuentas = TaCuentasLocales::instalada()) {
        // A named value, moved in: GCC 12 destroyed a braced temporary given to the awaited
        // coroutine twice (its texts freed twice, the heap corrupted).
        TaUsuarioSesion usuario{QString::fromStdString(u.uid), QString::fromStdString(u.displayName),
                                QString::fromStdString(u.email)};
        co_await cuentas->recordar(std::move(usuario));
    }
    co_return std::nullopt;
}

} // namespace CodigoCorreoAPI

namespace TaD16 {

bool quitoContrasena(const QJsonObject &resultado) { return esVerdadero(resultado, "contrasenaQuitada"); }

// The value ["correo", "contrasena"] gives true. The bare text "contrasena" gives false, since
// only an array is searched, and elements that are not text are skipped.
bool pideContrasena(const QJsonValue &falta)
{
    if (!falta.isArray())
        return false;
    for (const QJsonValue &v : falta.toArray()) {
        if (v.isString() && v.toString() == QLatin1String("contrasena"))
            return true;
    }
    return false;
}

// The list comes by value, so the caller's own list is left as it was.
QStringList quitando(const QString &item, QStringList lista)
{
    lista.removeAll(item);
    return lista;
}

} // namespace TaD16
