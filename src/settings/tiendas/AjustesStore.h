#pragma once
// The settings store: the signed-in member's own data in the current company, live, and the
// settings writes. It follows three documents (the member document, the company document, the
// catalogue document) and reads the company's administrators from its member directory (the
// session's one listener on the member documents, DirectorioMiembros), reads the user's handle once and
// counts the company's members once per start; it keeps the profile draft the profile pane
// edits, without losing unsaved edits when a new snapshot arrives. GUI thread only.
//
// Writes go to the member document as set-with-merge operations. Small changes are optimistic:
// shown at once, both messages cleared, written; success puts the confirmation in `aviso`,
// failure puts the old values back and the database's text in `errorMsg`. Notification switches
// are sent together 120 ms after the last one (one single-shot timer); stop() sends what is
// still queued.
//
// Store pattern: start() stops first; callbacks carry the run and the store (QPointer) and are
// dropped when either has gone; the destructor stops. `cambio()` only for a real change.
#include "settings/tiendas/AjustesRegistros.h"

#include "gate/TaCallable.h"
#include "model/sesion/TaIdentidadServicios.h"
#include "platform/base/Reloj.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class Database;
}
class DirectorioMiembros;

class AjustesStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kEsperaPrefsMs = 120;

    // The database and the canal's clients must outlive the store.
    AjustesStore(db::Database &db, TaCanal canal, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~AjustesStore() override;

    // What the store asks of the identity model; the defaults use the process-wide one.
    // The name the identity service holds for the signed-in account (empty: none).
    std::function<QString()> nombreIdentidad;
    // Saves the account's name; none on success, else the text to show.
    std::function<QCoro::Task<std::optional<QString>>(QString nombre)> guardarNombreIdentidad;
    // The app's one sign-out path (forgets this account on the device); set by the app.
    std::function<void()> salirDeLaCuenta;

    void start(const QString &empresaId, const QString &uid);
    void stop();
    void reintentar();
    // The identity's name changed (a saved name comes back after the member document's snapshot):
    // the saved name becomes the base's, and the draft's when it had no changes. The identity
    // model's changes call it.
    void releerNombreIdentidad();
    void recargarHandle();

    const AjustesPerfil &perfil() const { return m_perfil; }
    const AjustesBorrador &borrador() const { return m_borrador; }
    // The loaded profile as a draft (normalised): what the draft is compared with, the name as saved.
    const AjustesBorrador &perfilBase() const { return m_perfilBase; }
    void setBorrador(const AjustesBorrador &b);
    const AjustesEmpresaInfo &empresa() const { return m_empresa; }
    const QString &miHandle() const { return m_miHandle; }
    const std::optional<bool> &hayAdmin() const { return m_hayAdmin; }
    // The active administrators, in the directory's order; taken in the directory's own turn, so a
    // new name or photo reaches them with every other area's view.
    const QList<AjustesAdministrador> &administradores() const { return m_administradores; }
    bool cargando() const { return m_cargando; }
    // The profile answered since the start, and the company's document and the @ once for this
    // company and user (a start again shows what they gave until they answer anew).
    bool leido() const
    {
        return !m_cargando && m_empresaLeida == m_empresaId && m_handleLeido == m_miUid && !m_miUid.isEmpty();
    }
    bool guardando() const { return m_guardando; }
    bool corriendo() const { return m_corriendo; }
    const std::optional<QString> &aviso() const { return m_aviso; }
    const std::optional<QString> &errorMsg() const { return m_errorMsg; }
    void setAviso(std::optional<QString> t);
    void setErrorMsg(std::optional<QString> t);
    const QString &empresaId() const { return m_empresaId; }
    const QString &miUid() const { return m_miUid; }
    const QString &correoSesion() const { return m_correoSesion; }
    // After an address was linked to the account: the e-mail it signs in with now.
    void setCorreoSesion(const QString &correo) { poner(m_correoSesion, correo); }

    // The availability status in force now (none when available or ended).
    std::optional<QString> estadoVigente() const;
    // The draft holds unsaved changes.
    bool hayCambios() const;
    // Why the drafted name is refused, when it changed; none otherwise.
    std::optional<QString> avisoNombre() const;

    // Profile (one merge write; a changed name goes to the identity service apart).
    void guardarPerfil();
    void descartar();

    // Status, chat background and photo.
    void aplicarEstado(const QString &estado, const std::optional<QDateTime> &hasta);
    void quitarEstado();
    void setFondo(const QString &clave);
    void quitarFondoFoto();
    void setFotoUrl(const QString &url);

    // Notification preferences.
    void setPref(const QString &id, bool valor);
    void setTodasLasPrefs(bool valor);
    void enviarPrefs();
    bool prefsEnEspera() const { return m_tareaPrefs.isActive(); }

    // Account.
    // How long a reset mail's code lives on the service, and so how long it is offered here.
    static constexpr qint64 kVidaCodigoMs = 3600 * 1000;
    // Sends the password-reset mail to the signed-in address; once it went, the address is
    // kept (correoRestablecimiento) and correoContrasenaEnviado() offers the code's sheet.
    void enviarCorreoContrasena();
    // The address the account's last reset mail went to while its code may still be good: within
    // the hour after it was sent, before the code was spent or refused as no longer good and
    // before the service ended the session because the password changed. Kept in the app's
    // settings (kClaveRestablecimiento/<uid>: the address and when it was sent, never the code),
    // so that a code read later, on another device, still has a place to be typed after the app
    // was closed and opened again. Empty: none.
    const QString &correoRestablecimiento() const { return m_correoRestablecimiento; }
    static constexpr const char *kClaveRestablecimiento = "restablecimiento";
    // Sets a new password with the mailed code, for the address the mail went to (or, from a
    // link before any mail, the signed-in one), showing the service this device's pass
    // (`deviceId`, `secreto`; empty: none) so that it outlives the change. Success says so in
    // `aviso` and gives none; a refusal gives its sentence (TaContrasenaNueva) and changes
    // nothing here, but that a code that can no longer work (used, ended by a password change,
    // expired, its tries spent) is no longer offered.
    QCoro::Task<std::optional<QString>> restablecerContrasena(QString codigo, QString nueva, QString deviceId = {},
                                                              QString secreto = {});
    // The sentence `aviso` says after a reset.
    static QString textoContrasenaCambiada();
    QCoro::Task<> reclamarAdmin();
    QCoro::Task<> eliminarCuenta();
    void cerrarSesion();

signals:
    void cambio();
    // The reset mail went to correoRestablecimiento().
    void correoContrasenaEnviado();

private:
    void adoptarPerfil(const AjustesPerfil &nuevo);
    void adoptarAdministradores();
    void ponerEmpresa(const AjustesEmpresaInfo &e);
    AjustesBorrador normalizado(AjustesBorrador b) const;
    void cargarHandle(QString uid);
    // The pending reset mail of the account `uid` (correoRestablecimiento): read from the
    // settings, kept there, forgotten; its offer ends with the code's hour.
    void leerRestablecimiento(const QString &uid);
    void recordarRestablecimiento(const QString &uid, const QString &correo, qint64 enviadoMs);
    void olvidarRestablecimiento(const QString &uid);
    void ofrecerRestablecimiento(const QString &uid, const QString &correo, qint64 enviadoMs);
    // The account a reset is for: the signed-in one, else the store's.
    QString uidCuenta() const;
    void contarUsuarios(QString empresaId);
    friend struct AjustesStoreGuardado;
    QString nombreDeIdentidad() const;
    std::optional<TaUsuarioSesion> usuario() const;
    template <class T>
    void poner(T &campo, T valor)
    {
        if (campo == valor)
            return;
        campo = std::move(valor);
        emit cambio();
    }

    db::Database &m_db;
    TaCanal m_canal;
    Reloj &m_reloj;

    AjustesPerfil m_perfil;
    AjustesBorrador m_borrador;
    AjustesBorrador m_perfilBase;
    AjustesEmpresaInfo m_empresa;
    QString m_miHandle;
    QString m_perfilLeido;    // "company/user" of the profile read
    QString m_handleLeido;    // the user the @ was read for
    QString m_empresaLeida;   // the company whose document answered
    std::optional<bool> m_hayAdmin;
    QList<AjustesAdministrador> m_administradores;
    std::shared_ptr<DirectorioMiembros> m_directorio;
    QMetaObject::Connection m_conexionDirectorio;
    quint64 m_revisionAdmins = 0;   // the directory's delivery the administrators were read from
    bool m_cargando = true;
    bool m_guardando = false;
    std::optional<QString> m_aviso;
    std::optional<QString> m_errorMsg;
    QString m_correoRestablecimiento;
    QString m_uidRestablecimiento;   // whose reset correoRestablecimiento is
    quint64 m_generacionRestablecimiento = 0;
    db::ListenerRegistration m_listener;
    db::ListenerRegistration m_empresaListener;
    db::ListenerRegistration m_catalogosListener;
    std::optional<std::string> m_docRef;   // path of the member document; none before start
    QString m_empresaId;
    QString m_miUid;
    bool m_corriendo = false;
    QString m_correoSesion;
    quint64 m_generacion = 0;
    // The end of the status in effect, once it comes: the store announces a change then, so
    // "En reunión · hasta 11:00" leaves the header at 11:00 and not at the next write.
    void programarFinEstado();
    std::optional<QDateTime> m_finProgramado;
    quint64 m_generacionFin = 0;

    QMap<QString, bool> m_prefsPendientes;
    QMap<QString, bool> m_prefsAntes;
    QTimer m_tareaPrefs;
};
