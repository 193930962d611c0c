/*
 * Adapts the saved-accounts store, the authentication client and the e-mail code sheet to what the
 * settings area asks for. It keeps no account data of its own: queries read the store's list or
 * the signed-in user at the moment of the call, and the store's change signal is passed on as this
 * object's own. The switch, forgetting and signing out are left to the store; only their results
 * are translated here.
 */
#include "app/acceso/TaCuentasAjustes.h"

#include "app/acceso/HojaCodigoCorreo.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "app/arranque/TaDespertar.h"

#include "platform/auth/Auth.h"

#include <QPointer>

TaCuentasAjustes::TaCuentasAjustes(TaCanal canal, TaCuentasGuardadas *cuentas, QObject *parent)
    : AjustesCuentasPuerto(parent), m_canal(canal), m_cuentas(cuentas ? *cuentas : TaCuentasGuardadas::compartida())
{
    connect(&m_cuentas, &TaCuentasGuardadas::cambio, this, &AjustesCuentasPuerto::cambio);
}

QList<AjustesCuentaGuardada> TaCuentasAjustes::cuentas() const
{
    // The secret and the device id stay out of these entries, which is why cambiar() has to look
    // the account up again by uid.
    QList<AjustesCuentaGuardada> r;
    for (const TaCuentaGuardada &c : m_cuentas.cuentas())
        r.append({c.uid, c.correo, c.nombre, c.etiquetaProveedor(), c.entraDeUnToque(), m_cuentas.sinPase(c.uid)});
    return r;
}

QString TaCuentasAjustes::uidActual() const
{
    return m_canal.auth && m_canal.auth->currentUser() ? QString::fromStdString(m_canal.auth->currentUser()->uid) : QString();
}

QString TaCuentasAjustes::correoActual() const
{
    return m_canal.auth && m_canal.auth->currentUser() ? QString::fromStdString(m_canal.auth->currentUser()->email) : QString();
}

AjustesCuentasPuerto::Pase TaCuentasAjustes::paseActual() const
{
    // Signed out, the uid is empty; without the isEmpty() test a stored entry with an empty uid
    // would match it.
    const QString uid = uidActual();
    for (const TaCuentaGuardada &c : m_cuentas.cuentas())
        if (!uid.isEmpty() && c.uid == uid && c.entraDeUnToque())
            return {c.deviceId, c.secreto};
    return {};
}

QCoro::Task<AjustesResultadoCambio> TaCuentasAjustes::cambiar(AjustesCuentaGuardada cuenta)
{
    // The full entry is copied before the wait, as the list may change meanwhile. An account no
    // longer listed goes on with its uid alone, so without a pass.
    TaCuentaGuardada elegida;
    elegida.uid = cuenta.uid;
    for (const TaCuentaGuardada &c : m_cuentas.cuentas())
        if (c.uid == cuenta.uid)
            elegida = c;
    switch (co_await m_cuentas.cambiar(elegida)) {
    case TaCuentasGuardadas::Resultado::hecho: co_return AjustesResultadoCambio::cambiada;
    case TaCuentasGuardadas::Resultado::pideCredencial: co_return AjustesResultadoCambio::pideContrasena;
    case TaCuentasGuardadas::Resultado::fallo: co_return AjustesResultadoCambio::fallo;
    case TaCuentasGuardadas::Resultado::ocupado: co_return AjustesResultadoCambio::enCurso;
    }
    co_return AjustesResultadoCambio::fallo;
}

QString TaCuentasAjustes::textoUltimoFallo() const
{
    return m_cuentas.textoUltimoFallo();
}

QCoro::Task<> TaCuentasAjustes::olvidar(QString uid, bool enServidor)
{
    co_await m_cuentas.olvidar(uid, enServidor, std::chrono::seconds(30));
}

void TaCuentasAjustes::salirParaEntrarConOtra()
{
    // The shell cancels the transcriptions when the signed-in user changes.
    m_cuentas.cerrarSesion(false);
}

void TaCuentasAjustes::despertarCambio()
{
    TaDespertar::compartido().funcion(QStringLiteral("cambiarACuenta"));
}

void TaCuentasAjustes::agregarCorreo(QWidget *padre, std::function<void(const QString &correo)> ligado)
{
    CodigoCorreoServicios servicios;
    servicios.canal = m_canal;
    auto *hoja = new HojaCodigoCorreo(servicios, QString(), HojaCodigoCorreo::Modo::vincular, padre);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the address outlives this call in shared storage. `ligado` runs
    // only when the sheet finishes, and not at all if no address was confirmed.
    auto correo = std::make_shared<QString>();
    connect(hoja, &HojaCodigoCorreo::confirmado, hoja, [correo](const QString &c) { *correo = c; });
    connect(hoja, &QDialog::finished, hoja, [correo, ligado] {
        if (ligado && !correo->isEmpty())
            ligado(*correo);
    });
    hoja->open();
}
