#pragma once
// The accounts saved on this device, their device passes and the switch between them, and the
// accounts that must set a password before entering. GUI thread only.
//
// Every account that signs in is remembered (name, e-mail, photo, sign-in method) at the top of
// the list, with a device pass from the service ("registrarDispositivoCuenta") that later lets
// the user switch to it with one tap (cambiar). The list and the passes live in the keychain
// (TaLlavero, items "tandelo.cuentas.v1" and "tandelo.dispositivo.v1"), never in a plain file:
// without a reachable keychain the list lasts for this run only.
//
// The app installs the shared instance as the model's TaCuentasLocales at start-up, after giving
// it the authentication and functions clients (TaArranqueSesion does it):
//     TaCuentasGuardadas::compartida().fijarClientes(&auth, &callable);
//     TaCuentasLocales::instalar(&TaCuentasGuardadas::compartida());
//
// What the screens read: cuentas(), cambioEnCurso() (the curtain shows while it holds an account),
// motivoUltimoFallo()/textoUltimoFallo(), all announced by cambio(); the main window writes
// fijarUidVentanaLista(uid) once it has loaded that account.
#include "app/acceso/TaLlavero.h"
#include "model/sesion/TaCuentasLocales.h"
#include "platform/auth/Auth.h"
#include "platform/base/Reloj.h"
#include "platform/functions/Callable.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

struct TaCuentaGuardada {
    QString uid;
    QString correo;      // e-mail, or the phone number when it has none
    QString nombre;      // public form; empty when it has none that counts as a name
    QString fotoUrl;
    QString proveedor;   // "password", "phone", "google.com"…
    QString secreto;     // the device pass; a secret: never logged
    QString deviceId;    // the device id the pass was given for
    qint64 guardado = 0; // when the pass was given or renewed (ms since 1970, UTC)

    // It can be entered with one tap.
    bool entraDeUnToque() const { return !secreto.isEmpty() && !deviceId.isEmpty(); }
    // "Google", "Apple", "Microsoft", "Facebook", "Teléfono" or "Correo".
    QString etiquetaProveedor() const;

    friend bool operator==(const TaCuentaGuardada &, const TaCuentaGuardada &) = default;
};

// The list as the keychain item holds it: a compact JSON array of eight-member objects. Reading
// fails as a whole (none) when any element lacks a member or has one of the wrong type.
QByteArray taCuentasAJson(const QList<TaCuentaGuardada> &cuentas);
std::optional<QList<TaCuentaGuardada>> taCuentasDeJson(const QByteArray &json);

class TaContrasenaObligatoria {
public:
    // The settings key of the list (user ids in the order they were added).
    static constexpr const char *kClave = "taContrasenaObligatoria.uids";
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
    static constexpr const char *kItemLista = "tandelo.cuentas.v1";
    static constexpr const char *kItemDispositivo = "tandelo.dispositivo.v1";
    // Where a stored list that could not be read is kept aside (never overwritten by a save).
    static constexpr const char *kItemIlegible = "tandelo.cuentas.v1.ilegible";

    enum class Resultado { hecho, pideCredencial, fallo, ocupado };
    Q_ENUM(Resultado)

    // `archivoAjustes`: the settings file an older build kept the list in (tests); empty: the
    // app's settings.
    explicit TaCuentasGuardadas(TaLlavero &llavero = TaLlavero::sistema(), QString archivoAjustes = {},
                                Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    static TaCuentasGuardadas &compartida();

    void fijarClientes(auth::Auth *auth, functions::Callable *callable);
    void fijarAuth(auth::Auth *auth) { m_auth = auth; }
    // The auth client it signs in and out through (null: none set).
    auth::Auth *clientes() const { return m_auth.data(); }
    void fijarContrasenas(TaContrasenaObligatoria *c) { m_contrasenas = c; }
    // Another keychain (tests of the whole start-up); the list is read again from it.
    void fijarLlavero(TaLlavero &llavero);
    TaLlavero &llavero() const { return *m_llavero; }

    // Reads the list from the keychain once (every operation awaits it first). An older build's
    // list in the settings is moved into the keychain.
    QCoro::Task<> cargar();
    bool cargada() const { return m_carga == Carga::hecha; }

    // Most recently remembered first.
    const QList<TaCuentaGuardada> &cuentas() const { return m_cuentas; }
    const std::optional<TaCuentaGuardada> &cambioEnCurso() const { return m_cambioEnCurso; }
    QString motivoUltimoFallo() const { return m_motivoUltimoFallo; }
    QString textoUltimoFallo() const { return textoDeMotivo(m_motivoUltimoFallo); }
    // The user's text for a failed switch's reason.
    static QString textoDeMotivo(const QString &motivo);
    // Why this device holds no pass for `uid`, when the service refused it at the last remembering
    // for a reason the user can act on (a sentence for the account pane); empty otherwise.
    QString sinPase(const QString &uid) const { return m_sinPase.value(uid); }
    // The sentence for a refused registration's reason ("reciente"); empty for the others.
    static QString textoSinPase(const QString &motivo);
    QString uidVentanaLista() const { return m_uidVentanaLista; }
    // Written by the main window once it has loaded `uid`'s workspace; announces nothing.
    void fijarUidVentanaLista(const QString &uid) { m_uidVentanaLista = uid; }

    // This device's id, made and stored on first use.
    QCoro::Task<QString> idDispositivo();

    QCoro::Task<> recordar(TaUsuarioSesion usuario) override;
    void apuntarNombre(const QString &uid, const QString &nombre) override;
    QCoro::Task<> cerrarSesion(bool olvidandoEstaCuenta) override;
    void anotarContrasenaObligatoria(const QString &uid) override;
    // Removes every entry of `uid`; with `enServidor` the service withdraws this device's pass.
    QCoro::Task<> olvidar(QString uid, bool enServidor, std::chrono::milliseconds plazo = std::chrono::seconds(30));
    // Switches the signed-in user to `cuenta` with its device pass; with nobody signed in (the
    // sign-in screen), enters `cuenta` with it.
    QCoro::Task<Resultado> cambiar(TaCuentaGuardada cuenta);

    // Time limit of the wait for the new account's window after a switch.
    void fijarEsperaVentana(std::chrono::milliseconds espera) { m_esperaVentana = espera; }

signals:
    // cuentas, cambioEnCurso or motivoUltimoFallo changed.
    void cambio();
    void cargaTerminada();

private:
    enum class Carga { no, enCurso, hecha };
    struct Llamada {
        enum class Fallo { ninguno, sinSesion, respuesta, red, token };
        Fallo fallo = Fallo::ninguno;
        QString descripcion;
        QJsonObject result;
    };

    // `sinSesion`: called without the signed-in user's token (a function open to anyone).
    QCoro::Task<Llamada> llamar(QString nombre, QJsonObject datos, std::chrono::milliseconds plazo, bool sinSesion = false);
    void guardar(QList<TaCuentaGuardada> lista);
    QCoro::Task<> escribirPendiente();
    void guardarPase(const QString &uid, const QString &secreto);
    void quitarPase(const QString &uid);
    QCoro::Task<Resultado> canjearYEntrar(TaCuentaGuardada objetivo);
    QCoro::Task<bool> entrarConPase(QString token);
    QCoro::Task<> esperarSesionNueva(QString uid);
    void ponerMotivo(const QString &motivo);
    void ponerCambio(std::optional<TaCuentaGuardada> c);
    qint64 ahoraMs() const;

    TaLlavero *m_llavero;
    QString m_archivoAjustes;
    Reloj &m_reloj;
    QPointer<auth::Auth> m_auth;
    QPointer<functions::Callable> m_callable;
    TaContrasenaObligatoria *m_contrasenas = nullptr;

    Carga m_carga = Carga::no;
    quint64 m_generacionLlavero = 0;
    // The list may be written to the keychain: false when it could not be read (unreachable, or
    // unreadable data that could not be kept aside), so that nothing stored is overwritten.
    bool m_escribirLista = false;
    std::optional<QByteArray> m_pendiente;   // the latest list not yet written
    bool m_escribiendo = false;
    QString m_idDispositivo;

    QList<TaCuentaGuardada> m_cuentas;
    std::optional<TaCuentaGuardada> m_cambioEnCurso;
    QString m_motivoUltimoFallo;
    QString m_uidVentanaLista;
    // Bumped for a uid each time it is forgotten: a remembering that was waiting for the service
    // when it happened does not bring the account back.
    QHash<QString, quint64> m_olvidos;
    // sinPase(), for this run only.
    QHash<QString, QString> m_sinPase;
    std::chrono::milliseconds m_esperaVentana{6000};
};
