#pragma once
// What the own-identity model needs from outside: the signed-in account, the
// two identity cloud calls, the session refresh after a save, and two
// neighbours (the must-set-a-password list and the saved accounts). The app
// installs the real implementation over the authentication and callable
// clients; tests install a fake. GUI thread only.
#include "model/personas/TaIdentidad.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <variant>

// The authentication service's current user, as far as the model reads it.
struct TaUsuarioSesion {
    QString uid;
    QString nombre;   // display name
    QString correo;   // e-mail; empty when it has none
    friend bool operator==(const TaUsuarioSesion &, const TaUsuarioSesion &) = default;
};

template <typename T>
using TaIdentidadResultado = std::variant<T, TaIdentidadError>;

class TaIdentidadServicios {
public:
    virtual ~TaIdentidadServicios() = default;

    // The account signed in now; none when nobody is.
    virtual std::optional<TaUsuarioSesion> usuarioActual() const = 0;

    // "miIdentidad": the identity of the account signed in when the call
    // started (its `uid` set to that account), or why it failed.
    virtual QCoro::Task<TaIdentidadResultado<TaIdentidad::Datos>> miIdentidad() = 0;

    // "guardarIdentidad": stores a name and/or handle (an absent one is left
    // out of the call) and returns them as stored, or why it failed.
    virtual QCoro::Task<TaIdentidadResultado<TaIdentidad::Guardado>>
    guardarIdentidad(std::optional<QString> nombre, std::optional<QString> handle) = 0;

    // Reloads the user record, then forces a fresh ID token; failures of
    // either are ignored.
    virtual QCoro::Task<> refrescarSesion() = 0;

    // The account must set a password before entering.
    virtual void anotarContrasenaObligatoria(const QString &uid) = 0;
    // The saved account `uid` of this device now shows `nombre`.
    virtual void apuntarNombreCuenta(const QString &uid, const QString &nombre) = 0;
};
