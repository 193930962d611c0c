// Switching to a saved account with its device pass (TaCuentasGuardadas::cambiar).
#include "app/acceso/TaCuentasGuardadas.h"
#include "model/personas/PresenciaPropia.h"

#include "platform/base/Registro.h"

#include <QCoroTimer>

// The reasons "proveedor", "contrato" and "entrada", and one the service sends that is not listed
// here, get the general last sentence. An empty reason gets it too, so a caller must look at
// motivoUltimoFallo before showing this text.
QString TaCuentasGuardadas::textoDeMotivo(const QString &motivo)
{
    if (motivo == QLatin1String("red"))
        return QStringLiteral("No se pudo cambiar de cuenta. Revisa tu conexión.");
    if (motivo == QLatin1String("limite"))
        return QStringLiteral("Demasiados cambios de cuenta seguidos. Espera un minuto e inténtalo de nuevo.");
    if (motivo == QLatin1String("sin_cuenta"))
        return QStringLiteral("Esa cuenta ya no existe o está deshabilitada; se quitó de la lista.");
    return QStringLiteral("No se pudo cambiar de cuenta. Inténtalo de nuevo en un momento.");
}

// Announces a change of reason only. cambiar clears the reason before each try, so two failures in
// a row with "red" are both announced: "red", empty, "red".
void TaCuentasGuardadas::ponerMotivo(const QString &motivo)
{
    if (m_motivoUltimoFallo == motivo)
        return;
    m_motivoUltimoFallo = motivo;
    emit cambio();
}

void TaCuentasGuardadas::ponerCambio(std::optional<TaCuentaGuardada> c)
{
    if (m_cambioEnCurso == c)
        return;
    m_cambioEnCurso = std::move(c);
    emit cambio();
}

// m_cambioEnCurso serves as the lock: while it holds an account, other calls return ocupado. A
// failure's details go to m_motivoUltimoFallo, whereas pideCredencial leaves no reason there. The
// object may be destroyed at a co_await, so `yo` is tested before members are touched again.
QCoro::Task<TaCuentasGuardadas::Resultado> TaCuentasGuardadas::cambiar(TaCuentaGuardada cuenta)
{
    if (m_cambioEnCurso)
        co_return Resultado::ocupado;
    QPointer<TaCuentasGuardadas> yo(this);
    co_await cargar();
    if (!yo)
        co_return Resultado::fallo;
    // Looked at again because another call may have begun its switch while this one waited for
    // cargar. No co_await stands between here and ponerCambio.
    if (m_cambioEnCurso)
        co_return Resultado::ocupado;
    TaCuentaGuardada objetivo = cuenta;
    for (const TaCuentaGuardada &c : m_cuentas) {
        if (c.uid == cuenta.uid) {
            objetivo = c;   // the stored entry wins over the caller's copy
            break;
        }
    }
    if (!objetivo.entraDeUnToque())
        co_return Resultado::pideCredencial;
    if (m_auth && m_auth->currentUser() && QString::fromStdString(m_auth->currentUser()->uid) == objetivo.uid)
        co_return Resultado::hecho;
    ponerMotivo(QString());
    ponerCambio(objetivo);
    const Resultado r = co_await canjearYEntrar(objetivo);
    if (!yo)
        co_return r;
    // The account stays in m_cambioEnCurso until its window has loaded or the wait runs out;
    // either way the result is still hecho.
    if (r == Resultado::hecho)
        co_await esperarSesionNueva(objetivo.uid);
    if (yo)
        ponerCambio(std::nullopt);
    co_return r;
}

// Redeems the device pass for a sign-in token, then signs in with it. The argument is a copy, so
// it stays valid when olvidar or guardarPase change the list during the call.
QCoro::Task<TaCuentasGuardadas::Resultado> TaCuentasGuardadas::canjearYEntrar(TaCuentaGuardada objetivo)
{
    QPointer<TaCuentasGuardadas> yo(this);
    QJsonObject datos;
    datos.insert(QLatin1String("uid"), objetivo.uid);
    datos.insert(QLatin1String("deviceId"), objetivo.deviceId);
    datos.insert(QLatin1String("secreto"), objetivo.secreto);
    // Signed out, the pass is redeemed by the function open to anyone.
    const bool fuera = !m_auth || !m_auth->currentUser();
    const Llamada r = co_await llamar(fuera ? QStringLiteral("entrarConPase") : QStringLiteral("cambiarACuenta"), datos,
                                      std::chrono::seconds(20), fuera);
    if (!yo)
        co_return Resultado::fallo;
    // Only a network failure becomes "red"; sinSesion, respuesta and token all become "proveedor".
    // The stored pass is kept, so the user can try again.
    if (r.fallo != Llamada::Fallo::ninguno) {
        ponerMotivo(r.fallo == Llamada::Fallo::red ? QStringLiteral("red") : QStringLiteral("proveedor"));
        qCInfo(lcApp).noquote() << QStringLiteral("Tandelo cuentas: no se pudo canjear el pase: %1").arg(r.descripcion);
        co_return Resultado::fallo;
    }
    const QJsonValue ok = r.result.value(QLatin1String("ok"));
    // An `ok` that is not a boolean, such as 1 or "true", counts as a refusal and goes on to the
    // reasons below.
    if (ok.isBool() && ok.toBool()) {
        const QString secreto = r.result.value(QLatin1String("secreto")).toString();
        // A renewed pass is stored before the token is looked at, so it is kept even if the token
        // is missing or the sign-in fails.
        if (!secreto.isEmpty())
            guardarPase(objetivo.uid, secreto);
        const QString token = r.result.value(QLatin1String("token")).toString();
        if (token.isEmpty()) {
            qCInfo(lcApp) << "Tandelo cuentas: el servidor contestó ok sin pase de entrada";
            ponerMotivo(QStringLiteral("contrato"));
            co_return Resultado::fallo;
        }
        // The account left says it is no longer online while its own token still works: after
        // the sign-in below the service would take it for the new account's write, and refuse it.
        co_await PresenciaPropia::despedirTodas();
        if (!yo)
            co_return Resultado::fallo;
        const bool entro = co_await entrarConPase(token);
        if (!yo)
            co_return Resultado::fallo;
        if (entro)
            co_return Resultado::hecho;
        PresenciaPropia::retomarTodas();   // still the same account: online again
        ponerMotivo(QStringLiteral("entrada"));
        co_return Resultado::fallo;
    }
    const QString motivo = r.result.value(QLatin1String("motivo")).toString();
    if (motivo == QLatin1String("sin_cuenta")) {
        // The entry goes from this device only (enServidor is false). The reason is set after the
        // wait, once the object is known to be alive.
        co_await olvidar(objetivo.uid, false, std::chrono::seconds(30));
        if (yo)
            ponerMotivo(motivo);
        co_return Resultado::fallo;
    }
    // For these reasons the pass is dropped but the account is not forgotten, and the caller is
    // told to ask for credentials.
    if (motivo == QLatin1String("sin_sesion") || motivo == QLatin1String("caducado") || motivo == QLatin1String("revocado")) {
        quitarPase(objetivo.uid);
        co_return Resultado::pideCredencial;
    }
    qCInfo(lcApp).noquote() << QStringLiteral("Tandelo cuentas: el servidor no dio pase (%1)").arg(motivo);
    // The service's own reason passes through unchanged, which is how "limite" reaches
    // textoDeMotivo.
    ponerMotivo(motivo.isEmpty() ? QStringLiteral("proveedor") : motivo);
    co_return Resultado::fallo;
}

// Tries the same token up to three times, pausing 400 ms after the first failure and 1200 ms after
// the second. Without an auth client it returns false at once.
QCoro::Task<bool> TaCuentasGuardadas::entrarConPase(QString token)
{
    QPointer<TaCuentasGuardadas> yo(this);
    const int pausas[] = {400, 1200};
    QString ultimo;
    for (int intento = 0; intento < 3; ++intento) {
        if (!m_auth)
            break;
        const auto r = co_await m_auth->signInWithCustomToken(token.toStdString());
        if (!yo)
            co_return false;
        if (r.ok())
            co_return true;
        ultimo = QString::fromStdString(r.error.message);
        // No pause follows the last try, which also keeps the index inside `pausas`.
        if (intento < 2)
            co_await QCoro::sleepFor(std::chrono::milliseconds(pausas[intento]));
        if (!yo)
            co_return false;
    }
    qCInfo(lcApp).noquote() << QStringLiteral("Tandelo cuentas: el pase no entró: %1").arg(ultimo);
    co_return false;
}

// Polls every 100 ms until `uid` is signed in and the main window has reported it through
// fijarUidVentanaLista. Running out of time is not reported. With the default 6000 ms the count
// allows 6000 / 100 + 1 = 61 turns. `yo` comes first in the loop's condition because ahoraMs needs
// a live object.
QCoro::Task<> TaCuentasGuardadas::esperarSesionNueva(QString uid)
{
    QPointer<TaCuentasGuardadas> yo(this);
    const qint64 limite = ahoraMs() + m_esperaVentana.count();
    // Bounded by its own count too, should the wall clock stand still or go back.
    for (qint64 vueltas = m_esperaVentana.count() / 100 + 1; yo && ahoraMs() < limite && vueltas > 0; --vueltas) {
        if (m_auth && m_auth->currentUser() && QString::fromStdString(m_auth->currentUser()->uid) == uid
            && m_uidVentanaLista == uid)
            co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    }
}
