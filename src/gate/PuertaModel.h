#pragma once
// The one model between the signed-out state and the main window:
//  - e-mail sign-in, every failure worded in `errorLogin` (and `sinCuenta`
//    when the server says the address has no account);
//  - sign-up: validates name, @handle, e-mail and password, creates the user,
//    names it, has the address marked verified and lands it;
//  - the landing of every new account: the personal space ("crearEspacioPersonal"),
//    the terms stamp on membresias/{uid} and on the new company's member
//    document (with the member colour), or a notice when no space was made;
//  - the links that arrive before the user is inside: a join link
//    (`invitacionInicial`), an internal chat or message link (`chatPendiente`) and
//    a password-reset link's code (`restablecerPendiente`);
//  - why the last session ended when the service ended it (`avisoSesion`, one
//    line on the sign-in screen).
// One instance for the process (compartida()); the app installs the clients
// with fijarServicios(). GUI thread only.
#include "gate/TaCallable.h"
#include "gate/TaEnlaces.h"
#include "gate/PuertaNavegador.h"
#include "platform/base/Reloj.h"
#include "platform/base/Poner.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

namespace db {
class Database;
class Value;
}
namespace auth {
struct AuthError;
}

// A titled notice shown as an alert; a new id for every notice.
struct PuertaAviso {
    QUuid id = QUuid::createUuid();
    QString titulo;
    QString mensaje;
    friend bool operator==(const PuertaAviso &, const PuertaAviso &) = default;
};

// What the gate works with. The clients must outlive the model's calls (they
// are checked after every suspension).
struct PuertaServicios {
    QPointer<auth::Auth> auth;
    QPointer<functions::Callable> callable;
    db::Database *db = nullptr;
    // The text on the clipboard (the app passes the system clipboard's).
    std::function<QString()> portapapeles;
    Reloj *reloj = &Reloj::sistema();
    // Browser sign-in: the providers offered (none: PuertaCapacidad::medida()), how the
    // browser opens (none: the desktop's), the token requests' network (none: the model's own)
    // and how long the browser may take before the attempt counts as abandoned.
    std::optional<PuertaCapacidad> capacidad;
    PuertaSesionWeb::Abrir abrirNavegador;
    QNetworkAccessManager *red = nullptr;
    std::chrono::milliseconds esperaNavegador{std::chrono::minutes(5)};
};

// The member colours of new accounts (#AARRGGBB), picked by taHashEstable(uid) % 8.
inline constexpr quint32 kPuertaColores[8] = {0xFFE0533D, 0xFF2BAE66, 0xFF8E44AD, 0xFFF39C12,
                                              0xFF16A2B8, 0xFFD81B60, 0xFF1F7AE0, 0xFF6C5CE7};
inline const QString kPuertaTerminosVersion = QStringLiteral("2026-07-14");

class PuertaModel : public QObject {
    Q_OBJECT
public:
    explicit PuertaModel(PuertaServicios servicios = {}, QObject *parent = nullptr);

    static PuertaModel &compartida();
    void fijarServicios(PuertaServicios servicios) { m_servicios = std::move(servicios); }
    // The proof that `correo` was confirmed with a mailed code: the "confirmacion" secret the
    // service answered to that code. The sign-up of that address hands it to
    // "marcarCorreoVerificado"; the service marks an address verified only with it.
    void fijarConfirmacionCorreo(const QString &correo, const QString &confirmacion);

    bool trabajando() const { return m_trabajando; }
    const std::optional<PuertaAviso> &aviso() const { return m_aviso; }
    const std::optional<QString> &invitacionInicial() const { return m_invitacionInicial; }
    const std::optional<TaEnlaceInterno> &chatPendiente() const { return m_chatPendiente; }
    const std::optional<QString> &restablecerPendiente() const { return m_restablecerPendiente; }
    const std::optional<QString> &avisoSesion() const { return m_avisoSesion; }
    const std::optional<QString> &errorLogin() const { return m_errorLogin; }
    bool sinCuenta() const { return m_sinCuenta; }
    bool altaEnCurso() const { return m_altaEnCurso; }

    // Screens write these too.
    void setAviso(std::optional<PuertaAviso> a);
    void setInvitacionInicial(std::optional<QString> t);
    void setChatPendiente(std::optional<TaEnlaceInterno> e);
    void setRestablecerPendiente(std::optional<QString> codigo);
    void setErrorLogin(std::optional<QString> e);
    void setSinCuenta(bool v);

    // An opened URL: a join link goes to invitacionInicial, a reset link's code
    // to restablecerPendiente, else an internal link to chatPendiente (each
    // replacing an earlier one); others are ignored.
    void recibirURL(const QUrl &url);

    // The service ended the session (`e`: the refused refresh): the sign-in
    // screen says why in `avisoSesion`, and an earlier sign-in's error goes.
    // The next sign-in attempt takes the line away.
    void alTerminarSesion(const auth::AuthError &e);
    // The line for a session the service ended with `e`.
    static QString textoSesionTerminada(const auth::AuthError &e);

    // Signs in; the outcome is in the fields. Does nothing while working.
    QCoro::Task<> entrarConCorreo(QString correo, QString contrasena);
    // Creates an account; the sentence to show, or none when it was created
    // (or when the call was ignored because work was running).
    QCoro::Task<std::optional<QString>> crearCuenta(QString nombre, QString handle, QString correo,
                                                    QString contrasena);
    // Browser sign-in with Google or Microsoft; the outcome is in the fields: a notice for a
    // failure, none for a cancellation. Does nothing while working.
    QCoro::Task<> entrarConProveedor(PuertaProveedor proveedor);
    // Ends the browser wait in progress as a cancellation (no notice).
    void cancelarProveedor();
    // The loopback address the browser comes back to while a browser sign-in waits, else empty.
    QString redirectEnCurso() const;

    // After a provider sign-in: lands a new account (name suggested by the
    // provider); an existing one enters without a landing.
    QCoro::Task<> aterrizar(QString uid, bool esNuevo, std::optional<QString> nombreSugerido);

    // After a sign-up: a join link with an e-mail invitation copied to the
    // clipboard becomes invitacionInicial (unless one is already kept).
    void recogerEnlaceCopiado();

    // The sentence for a failure of the authentication client.
    static QString mensaje(const auth::AuthError &e, const QString &respaldo);
    static QString mensaje(const PuertaError &e, const QString &respaldo);
    // The sentence for a failure of account creation.
    static QString mensajeAlta(const auth::AuthError &e);
    // The e-mail sign-in's sentence for `e`; `estadoCuenta` is what the server
    // said of the address ("nuevo", "existe"…, "nose") and matters for 17004.
    static QString mensajeEntrada(const auth::AuthError &e, const QString &estadoCuenta);
    // The terms stamp as of `ahora`.
    static db::Value selloTerminos(const QDateTime &ahora);
    // The member colour of a new account.
    static quint32 colorDeMiembro(const QString &uid);

signals:
    void cambio();

private:
    template <class T>
    void poner(T &campo, const T &valor)
    {
        if (taPoner(campo, valor))
            emit cambio();
    }
    QCoro::Task<> aterrizarNuevo(QString uid, std::optional<QString> nombre, std::optional<QString> handle);
    QCoro::Task<> sellarTerminosGlobal(QString uid);
    QCoro::Task<> sellarTerminos(QString empresaId, QString uid);
    QCoro::Task<QString> tieneCuenta(QString correo);
    QCoro::Task<> marcarVerificado(QString correo);
    TaCanal canal() const { return {m_servicios.auth, m_servicios.callable}; }

    PuertaServicios m_servicios;
    bool m_trabajando = false;
    std::optional<PuertaAviso> m_aviso;
    std::optional<QString> m_invitacionInicial;
    std::optional<TaEnlaceInterno> m_chatPendiente;
    std::optional<QString> m_restablecerPendiente;
    std::optional<QString> m_avisoSesion;
    std::optional<QString> m_errorLogin;
    bool m_sinCuenta = false;
    bool m_altaEnCurso = false;
    QPointer<PuertaSesionWeb> m_sesionWeb;   // the browser sign-in waiting, if any
    QNetworkAccessManager *m_red = nullptr;      // own network, made on first use
    QString m_correoConfirmado;   // normalised, with its proof below
    QString m_confirmacion;
};
