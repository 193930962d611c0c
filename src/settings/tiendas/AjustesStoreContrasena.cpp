// The password change by a mailed code: the mail, the reset it leaves pending (kept in the
// settings, never the code, while that code may still be good), and the new password.
#include "settings/tiendas/AjustesStore.h"

#include "gate/TaContrasenaNueva.h"
#include "gate/TaEstado.h"
#include "platform/auth/Auth.h"

#include <QPointer>
#include <QSettings>

#include <algorithm>

void AjustesStore::enviarCorreoContrasena()
{
    const std::optional<TaUsuarioSesion> u = usuario();
    const QString correo = u && !u->correo.isEmpty() ? u->correo : m_perfil.email;
    if (correo.isEmpty()) {
        m_aviso.reset();
        m_errorMsg = QStringLiteral("No hay correo en tu cuenta.");
        emit cambio();
        return;
    }
    m_errorMsg.reset();
    m_aviso.reset();
    emit cambio();
    if (!m_canal.auth)
        return;
    QPointer<AjustesStore> yo(this);
    // Timed from the request: the code the service makes for it lives at least as long.
    auto tarea = [](QPointer<auth::Auth> a, QString correo, QString uid, qint64 enviadoMs,
                    QPointer<AjustesStore> yo) -> QCoro::Task<> {
        const auth::AuthResult<bool> r = co_await a->sendPasswordReset(correo.toStdString());
        if (!yo)
            co_return;
        if (r.value) {
            yo->recordarRestablecimiento(uid, correo, enviadoMs);
            yo->setAviso(QStringLiteral("Te enviamos un correo a ") + correo);
            emit yo->correoContrasenaEnviado();
        } else {
            yo->setErrorMsg(TaFallo::deAuth(r.error).descripcion());
        }
    };
    tarea(m_canal.auth, correo, u ? u->uid : m_miUid, m_reloj.ahora().toMSecsSinceEpoch(), yo);
}

QString AjustesStore::uidCuenta() const
{
    const std::optional<TaUsuarioSesion> u = usuario();
    return u && !u->uid.isEmpty() ? u->uid : m_miUid;
}

void AjustesStore::leerRestablecimiento(const QString &uid)
{
    QSettings ajustes;
    ajustes.beginGroup(QLatin1String(kClaveRestablecimiento));
    const qint64 ahora = m_reloj.ahora().toMSecsSinceEpoch();
    QString correo;
    qint64 enviado = 0;
    // Those of other accounts whose hour is over go as well.
    for (const QString &cuenta : ajustes.childGroups()) {
        const QString c = ajustes.value(cuenta + QStringLiteral("/correo")).toString();
        const qint64 e = ajustes.value(cuenta + QStringLiteral("/enviadoMs")).toLongLong();
        const qint64 resta = e + kVidaCodigoMs - ahora;
        if (c.isEmpty() || resta <= 0 || resta > kVidaCodigoMs) {
            ajustes.remove(cuenta);
            continue;
        }
        if (cuenta == uid) {
            correo = c;
            enviado = e;
        }
    }
    ofrecerRestablecimiento(uid, correo, enviado);
}

void AjustesStore::recordarRestablecimiento(const QString &uid, const QString &correo, qint64 enviadoMs)
{
    if (!uid.isEmpty()) {
        QSettings ajustes;
        ajustes.beginGroup(QLatin1String(kClaveRestablecimiento));
        ajustes.setValue(uid + QStringLiteral("/correo"), correo);
        ajustes.setValue(uid + QStringLiteral("/enviadoMs"), enviadoMs);
    }
    ofrecerRestablecimiento(uid, correo, enviadoMs);
}

void AjustesStore::olvidarRestablecimiento(const QString &uid)
{
    if (!uid.isEmpty()) {
        QSettings ajustes;
        ajustes.beginGroup(QLatin1String(kClaveRestablecimiento));
        ajustes.remove(uid);
    }
    if (uid == m_uidRestablecimiento)
        ofrecerRestablecimiento(uid, QString(), 0);
}

void AjustesStore::ofrecerRestablecimiento(const QString &uid, const QString &correo, qint64 enviadoMs)
{
    const quint64 gen = ++m_generacionRestablecimiento;
    m_uidRestablecimiento = uid;
    poner(m_correoRestablecimiento, correo);
    if (correo.isEmpty())
        return;
    // Offered until the code's hour is over (within the hour, as the clock may have gone back).
    const qint64 resta = std::min(enviadoMs + kVidaCodigoMs - m_reloj.ahora().toMSecsSinceEpoch(), kVidaCodigoMs);
    m_reloj.programar(std::max<qint64>(resta, 0), this, [this, gen, uid] {
        if (gen == m_generacionRestablecimiento)
            olvidarRestablecimiento(uid);
    });
}

QString AjustesStore::textoContrasenaCambiada()
{
    return QStringLiteral("Tu contraseña cambió. Cerramos la sesión de tu cuenta en los otros aparatos.");
}

QCoro::Task<std::optional<QString>> AjustesStore::restablecerContrasena(QString codigo, QString nueva, QString deviceId,
                                                                        QString secreto)
{
    const std::optional<TaUsuarioSesion> u = usuario();
    const QString correo = !m_correoRestablecimiento.isEmpty() ? m_correoRestablecimiento
                           : u && !u->correo.isEmpty()        ? u->correo
                                                              : m_perfil.email;
    if (correo.isEmpty())
        co_return QStringLiteral("No hay correo en tu cuenta.");
    QPointer<auth::Auth> a = m_canal.auth;
    if (!a)
        co_return QStringLiteral("No se pudo guardar la contraseña. Intenta de nuevo.");
    QPointer<AjustesStore> yo(this);
    const auth::AuthResult<bool> r = co_await a->confirmPasswordReset(
        correo.toStdString(), codigo.trimmed().toStdString(), nueva.toStdString(), deviceId.toStdString(),
        secreto.toStdString());
    if (!r.ok()) {
        // A code that can no longer work is no longer offered; a wrong one may be typed again.
        const std::string &m = r.error.motivo;
        if (yo && r.error.code == 17004 && (m == "usado" || m == "contrasena" || m == "caducado" || m == "agotado"))
            yo->olvidarRestablecimiento(yo->uidCuenta());
        co_return taMensajeContrasena(r.error);
    }
    if (yo) {
        // The mail's code is spent: the pane no longer offers to type it.
        yo->olvidarRestablecimiento(yo->uidCuenta());
        yo->m_errorMsg.reset();
        yo->setAviso(textoContrasenaCambiada());
    }
    co_return std::nullopt;
}
