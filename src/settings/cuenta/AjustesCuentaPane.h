#pragma once
// The "Cuenta" pane: what belongs to the signed-in account rather than to the member in a company:
// its e-mail (or "Agrega tu correo" by a code when it entered with a phone), its @ (changed in its
// sheet), its user id,
// the password-reset mail and the sheet that takes its code (opened once the mail went, again from
// "Escribir el código del correo…", or by the mail's tandelo://restablecer link), the phones linked to it (live), the current workspace's identity, the
// accounts saved on this device (switched to with one click after "¿Cambiar de cuenta?", forgotten
// with a swipe, or "Agregar otra cuenta" signing out while this one stays saved), signing out and
// deleting the account. Outcomes show in the detail column's banner; the switch's own failures in
// the alert "Cuentas". GUI thread only.
#include "settings/AjustesCuentasPuerto.h"
#include "settings/piezas/AjustesPanel.h"

#include "platform/cliente/ListenerRegistration.h"

#include <QPointer>

#include <functional>
#include <optional>

class AjustesModelo;
class TaDeslizarAcciones;

// The subtitle of a linked number: its region's flag, two spaces and the region's name in Spanish
// ("🇲🇽  México"); none when the number does not split into a region and national digits.
std::optional<QString> ajustesRegionTelefono(const QString &numero);

// The linked phone numbers and e-mail of membresias/{uid}, live while the pane is shown.
class AjustesVinculos : public QObject {
    Q_OBJECT
public:
    explicit AjustesVinculos(db::Database &db, QObject *parent = nullptr);
    // Nothing for an empty uid or the uid already followed; another account's numbers are dropped.
    void escuchar(const QString &uid);
    void dejar();
    // Starts from what an earlier listen heard (shown until the listen answers otherwise).
    void partirDe(const QString &uid, const QStringList &telefonos, const QString &correo);
    // Hands out now what the client's cache answered the listen (nothing when it holds nothing).
    void aplicarCache();
    const QStringList &telefonos() const { return m_telefonos; }
    const QString &correo() const { return m_correo; }
    bool cargado() const { return m_cargado; }
    bool escuchando() const { return m_escucha.active(); }
    const QString &uid() const { return m_uid; }

signals:
    void cambio();

private:
    db::Database &m_db;
    db::ListenerRegistration m_escucha;
    QString m_uid;
    QString m_deUid;   // whose numbers these are
    QStringList m_telefonos;
    QString m_correo;
    bool m_cargado = false;
    quint64 m_generacion = 0;
};

// A saved account's row: its icon, title, subtitle and chevron as the section shows them.
struct AjustesFilaCuentaTextos {
    QString icono;
    QString titulo;
    QString subtitulo;
    bool actual;
};
AjustesFilaCuentaTextos ajustesTextosCuenta(const AjustesCuentaGuardada &c, const QString &uidActual);

class AjustesCuentaPane : public AjustesPanel {
    Q_OBJECT
public:
    explicit AjustesCuentaPane(AjustesModelo &modelo, QWidget *parent = nullptr);
    ~AjustesCuentaPane() override;

    // Asks a question; true for `boton`, the answer that acts, false for `cancelar` (the words of
    // the answer that leaves things as they are). A box by default.
    std::function<bool(const QString &titulo, const QString &mensaje, const QString &boton, const QString &cancelar)> confirmar;
    // Shows the alert "Cuentas".
    std::function<void(const QString &mensaje)> avisar;

    AjustesVinculos &vinculos() { return m_vinculos; }
    // The saved accounts' rows, in order.
    QList<TaDeslizarAcciones *> filasCuentas() const;
    // What the rows and confirmations do.
    void pedirCambio(const AjustesCuentaGuardada &c);
    void olvidar(const AjustesCuentaGuardada &c);
    void pedirAgregar();
    void pedirCerrarSesion();
    void pedirEliminar();
    void agregarCorreo();
    // Opens the sheet that sets a new password with the reset mail's code (`codigo` filled).
    void abrirHojaContrasena(const QString &codigo = {});
    // That sheet while it is open, else null.
    class AjustesHojaContrasena *hojaContrasena() const;
    // Opens the sheet that changes the @.
    void cambiarHandle();
    void cambiarFoto();

    // Kept by the detail column: its rows are the store's, the phones' and the saved accounts', all
    // followed while it is hidden (the phones while its column shows).
    bool seConserva() const override { return true; }

protected:
    QString firma() const override;
    QWidget *construir() override;
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // Follows the linked phones, with what the cache holds of them at once.
    void seguir();
    QString uidActual() const;
    QString correo() const;
    bool sinCorreo() const;
    void seccionCuentas(class AjustesFormulario *form);
    void despuesDelCambio(const AjustesCuentaGuardada &c, AjustesResultadoCambio r);
    // A code a reset link left, into the sheet, once the pane shows.
    void tomarRestablecimiento();
    AjustesModelo &m_modelo;
    AjustesVinculos m_vinculos;
    QPointer<class AjustesHojaContrasena> m_hojaContrasena;
};
