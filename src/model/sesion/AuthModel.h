#pragma once
// The signed-in session: follows the authentication client's sign-in state and
// publishes the signed-in user. On every report it keeps two process-wide
// pieces in step: the own identity (forgotten on sign-out and when another
// account signs in, reloaded on every sign-in) and the accounts saved on this
// device (every account that signs in is recorded). The app creates one at
// start-up and calls empezar() at once. GUI thread only.
#include "model/sesion/TaIdentidadModelo.h"
#include "platform/auth/Auth.h"

#include <QObject>

#include <functional>
#include <optional>

class AuthModel : public QObject {
    Q_OBJECT
public:
    explicit AuthModel(auth::Auth &auth, TaIdentidadModelo &identidad = TaIdentidadModelo::compartido(),
                       QObject *parent = nullptr);

    // Starts following the sign-in state; a second call does nothing.
    void empezar();
    bool empezado() const { return m_handle.has_value(); }

    // The signed-in user; none while nobody is signed in.
    const std::optional<auth::User> &user() const { return m_user; }

    // Ends the session and forgets this account on the device. Returns at once.
    void signOut();

    // Runs `olvidar` each time the signed-in user changes away from one that was signed in (a
    // sign-out or another account): what a store keeps per user goes then. Ends with `contexto`.
    void alDejarUsuario(QObject *contexto, std::function<void()> olvidar) const;

signals:
    void userCambio();

private:
    void alCambiar(std::optional<auth::User> usuario);

    auth::Auth &m_auth;
    TaIdentidadModelo &m_identidad;
    std::optional<auth::User> m_user;
    // Removed with the model: no report reaches a destroyed model.
    std::optional<auth::AuthStateRegistration> m_handle;
};
