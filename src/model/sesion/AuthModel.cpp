/*
 * Mirrors the authentication client's state in m_user and keeps the own identity and the saved
 * accounts in step with it. empezar registers alCambiar as the listener; alCambiar stores the user
 * and emits userCambio first, then starts the identity load and the account record without waiting
 * for them. signOut only starts the closing and leaves m_user to be changed by the listener's next
 * report.
 */
#include "model/sesion/AuthModel.h"


#include "model/personas/PresenciaPropia.h"
#include "model/sesion/TaCuentasLocales.h"
#include "platform/base/Registro.h"

namespace {

TaUsuarioSesion sesionDe(const auth::User &u)
{
    return TaUsuarioSesion{QString::fromStdString(u.uid), QString::fromStdString(u.displayName),
                           QString::fromStdString(u.email)};
}

QCoro::Task<> cargarIdentidad(QPointer<TaIdentidadModelo> identidad)
{
    if (identidad)
        co_await identidad->cargar();
}

QCoro::Task<> recordarCuenta(TaUsuarioSesion usuario)
{
    if (auto *cuentas = TaCuentasLocales::instalada())
        co_await cuentas->recordar(std::move(usuario));
}

QCoro::Task<> cerrar(QPointer<auth::Auth> auth)
{
    if (auto *cuentas = TaCuentasLocales::instalada()) {
        co_await cuentas->cerrarSesion(true);
        co_return;
    }
    // Without the app shell's account list there is nothing to forget here; "no longer online"
    // goes out while the token still works.
    co_await PresenciaPropia::despedirTodas();
    if (auth)
        auth->signOut();
}

} // namespace

AuthModel::AuthModel(auth::Auth &auth, TaIdentidadModelo &identidad, QObject *parent)
    : QObject(parent), m_auth(auth), m_identidad(identidad)
{
}

// anterior starts as the uid at the time of connecting and lives inside the slot, so each
// connection keeps its own. Going from nobody to A only records A; from A to B, or from A to
// nobody, runs olvidar once; a change in A's other data does nothing.
void AuthModel::alDejarUsuario(QObject *contexto, std::function<void()> olvidar) const
{
    const auto uidDe = [this] { return m_user ? QString::fromStdString(m_user->uid) : QString(); };
    connect(this, &AuthModel::userCambio, contexto,
            [uidDe, olvidar = std::move(olvidar), anterior = uidDe()]() mutable {
                const QString uid = uidDe();
                if (uid == anterior)
                    return;
                if (!anterior.isEmpty())
                    olvidar();
                anterior = uid;
            });
}

void AuthModel::empezar()
{
    if (m_handle)
        return;
    m_handle = m_auth.addStateDidChangeListener([this](const std::optional<auth::User> &u) { alCambiar(u); });
}

void AuthModel::alCambiar(std::optional<auth::User> usuario)
{
    if (usuario != m_user) {
        m_user = usuario;
        emit userCambio();
    }
    if (!usuario) {
        m_identidad.olvidar();
        return;
    }
    const QString uid = QString::fromStdString(usuario->uid);
    // The uids are compared so that a repeated report for the same account reloads the identity
    // without blanking it meanwhile.
    if (!m_identidad.uid().isEmpty() && m_identidad.uid() != uid)
        m_identidad.olvidar();   // the loaded identity belonged to another account
    // Both run side by side: neither waits for the other.
    cargarIdentidad(QPointer<TaIdentidadModelo>(&m_identidad));
    recordarCuenta(sesionDe(*usuario));
}

void AuthModel::signOut()
{
    cerrar(QPointer<auth::Auth>(&m_auth));
}
