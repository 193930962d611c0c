#pragma once
// What the window shows while nobody is signed in: e-mail and password sign-in through the gate
// model, the e-mail code sheet for a sign-in by code, and the sign-up chain (confirm the address
// with a code, then the sign-up sheet with the confirmed address and the typed password). The
// gate's block of the other sign-in methods goes under the buttons. Above the fields, the accounts
// saved on this device (`setCuentas`): picking one enters it with one click through its device
// pass, so that an account kept by "Agregar otra cuenta" is there to come back to; without a pass,
// or when the service refuses it, its address is written and its password asked for. GUI thread only.
#include "app/acceso/CodigoCorreoAPI.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class HojaCodigoCorreo;
class PuertaModel;
class QAbstractButton;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class TaBotonPrincipal;
class TaCuentasGuardadas;
struct TaCuentaGuardada;
class TaTarjeta;

class LoginView : public QWidget {
    Q_OBJECT
public:
    // The sign-up sheet for a confirmed address and the password typed here (the gate's own).
    using FabricaAlta = std::function<QDialog *(QWidget *padre, const QString &correo, const QString &contrasena)>;

    LoginView(PuertaModel &puerta, CodigoCorreoServicios servicios, FabricaAlta hojaAlta,
              QWidget *proveedores = nullptr, QWidget *parent = nullptr);

    QLineEdit *campoCorreo() const { return m_correo; }
    QLineEdit *campoContrasena() const { return m_contrasena; }
    TaBotonPrincipal *botonEntrar() const { return m_entrar; }
    QPushButton *botonCodigo() const { return m_codigo; }
    QPushButton *botonCrear() const { return m_crear; }
    QPushButton *enlaceCrearConCorreo() const { return m_crearConCorreo; }
    // The error card while it shows, and its text.
    bool tarjetaVisible() const;
    QString textoError() const;
    // The line saying why the service ended the last session, while it shows; else empty.
    QString textoAvisoSesion() const;
    // The sheet open now (code sheet or sign-up sheet), or null.
    QDialog *hojaAbierta() const;
    const QString &correoConfirmado() const { return m_correoConfirmado; }

    // The saved accounts to offer (none: no list), followed while the screen lives.
    void setCuentas(TaCuentasGuardadas *cuentas);
    // One button per saved account offered now, in the list's order.
    QList<QAbstractButton *> botonesCuentas() const;
    // What the screen says under the list after one was picked; empty before.
    QString pistaCuenta() const;
    // The line under an account's name: its address and how it signs in.
    static QString subtituloCuenta(const TaCuentaGuardada &c);

private:
    void entrar();
    void abrirCodigo(bool alta);
    void abrirAlta();
    void refrescar();
    void refrescarCuentas();
    void elegirCuenta(const TaCuentaGuardada &c);
    // Writes the account's address and asks for its password (or points at its provider's
    // button), `antes` leading the hint.
    void pedirCredencial(const TaCuentaGuardada &c, const QString &antes);

    PuertaModel &m_puerta;
    CodigoCorreoServicios m_servicios;
    FabricaAlta m_hojaAlta;
    QString m_correoConfirmado;
    QPointer<QDialog> m_hoja;
    QPointer<TaCuentasGuardadas> m_guardadas;
    QWidget *m_cuentas = nullptr;        // the saved accounts' block (hidden without any)
    QWidget *m_listaCuentas = nullptr;
    QLabel *m_pista = nullptr;

    QLineEdit *m_correo = nullptr;
    QLineEdit *m_contrasena = nullptr;
    TaTarjeta *m_tarjeta = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_avisoSesion = nullptr;
    QPushButton *m_crearConCorreo = nullptr;
    TaBotonPrincipal *m_entrar = nullptr;
    QPushButton *m_codigo = nullptr;
    QPushButton *m_crear = nullptr;
};
