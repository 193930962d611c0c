#pragma once
// The accounts saved on this device and the accounts that must set a password
// before entering. The saved list holds no secret (uid, name, e-mail only), so
// it lives in the app's settings; the session itself stays with the
// authentication client's keychain store. GUI thread only.
//
// The app installs the shared instance as the model's TaCuentasLocales at
// start-up, after giving it the authentication client:
//     TaCuentasGuardadas::compartida().fijarAuth(&auth);
//     TaCuentasLocales::instalar(&TaCuentasGuardadas::compartida());
#include "model/TaCuentasLocales.h"
#include "platform/auth/Auth.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

struct TaCuentaGuardada {
    QString uid;
    QString nombre;   // public form
    QString correo;
    friend bool operator==(const TaCuentaGuardada &, const TaCuentaGuardada &) = default;
};

class TaContrasenaObligatoria {
public:
    // `archivo`: a settings file (tests); empty: the app's settings.
    explicit TaContrasenaObligatoria(QString archivo = {}) : m_archivo(std::move(archivo)) {}
    static TaContrasenaObligatoria &compartida();

    void anotar(const QString &uid);
    void quitar(const QString &uid);
    bool contiene(const QString &uid) const;

private:
    QString m_archivo;
};

class TaCuentasGuardadas : public QObject, public TaCuentasLocales {
    Q_OBJECT
public:
    explicit TaCuentasGuardadas(QString archivo = {}, QObject *parent = nullptr);
    static TaCuentasGuardadas &compartida();

    void fijarAuth(auth::Auth *auth) { m_auth = auth; }
    void fijarContrasenas(TaContrasenaObligatoria *c) { m_contrasenas = c; }

    // Most recently signed-in first.
    QList<TaCuentaGuardada> cuentas() const;

    QCoro::Task<> recordar(TaUsuarioSesion usuario) override;
    void apuntarNombre(const QString &uid, const QString &nombre) override;
    QCoro::Task<> cerrarSesion(bool olvidandoEstaCuenta) override;
    void anotarContrasenaObligatoria(const QString &uid) override;

    // The local document cache must be emptied at the next launch (an account
    // was forgotten); the start-up reads it and clears it once done.
    bool vaciarCacheAlArrancar() const;
    void cacheVaciada();

signals:
    void cambio();

private:
    void guardar(const QList<TaCuentaGuardada> &cuentas);

    QString m_archivo;
    QPointer<auth::Auth> m_auth;
    TaContrasenaObligatoria *m_contrasenas = nullptr;
};
