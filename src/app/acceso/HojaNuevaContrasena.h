#pragma once
// The compulsory new-password form, shown as the whole window's content while the signed-in
// account owes a password (TaContrasenaPendiente). It is left by saving a password (which takes
// the account off the list, so the root view moves on) or by "Salir de la cuenta" (the account
// stays saved and on the list). GUI thread only.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace auth {
class Auth;
}
class QLabel;
class QLineEdit;
class QPushButton;
class TaBotonPrincipal;
class TaContrasenaPendiente;
class TaCuentasGuardadas;

class HojaNuevaContrasena : public QWidget {
    Q_OBJECT
public:
    HojaNuevaContrasena(auth::Auth *auth, TaContrasenaPendiente &lista, std::function<void()> salir,
                        QWidget *parent = nullptr);

    // The accounts saved on this device: the change shows the service this device's pass, which
    // then outlives it (every other device's ends). Without them this device's pass ends too.
    void fijarCuentas(TaCuentasGuardadas *cuentas) { m_cuentas = cuentas; }

    // The gate's rules for a new password (gate/TaContrasenaNueva.h), as this screen applies them.
    // Ready to save: at least 6 user-perceived characters, the repetition equal, not working.
    static bool lista(const QString &nueva, const QString &repite, bool trabajando);
    // The sentence for a failed password change of the authentication client.
    static QString mensajeDeCodigo(int codigo);

    QLineEdit *campoNueva() const { return m_nueva; }
    QLineEdit *campoRepite() const { return m_repite; }
    TaBotonPrincipal *botonGuardar() const { return m_guardar; }
    QPushButton *botonSalir() const { return m_salir; }
    bool distintas() const;
    std::optional<QString> error() const;
    bool trabajando() const { return m_trabajando; }

private:
    void refrescar();
    void guardar();

    QPointer<auth::Auth> m_auth;
    TaContrasenaPendiente &m_lista;
    QPointer<TaCuentasGuardadas> m_cuentas;
    std::function<void()> m_salirDeCuenta;
    bool m_trabajando = false;
    QLineEdit *m_nueva = nullptr;
    QLineEdit *m_repite = nullptr;
    QLabel *m_distintas = nullptr;
    QLabel *m_error = nullptr;
    TaBotonPrincipal *m_guardar = nullptr;
    QPushButton *m_salir = nullptr;
};
