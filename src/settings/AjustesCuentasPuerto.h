#pragma once
// What the account pane needs of the app shell, which owns it (the settings area cannot depend on
// the shell): the accounts saved on this device and the switch between them, forgetting one,
// signing out to enter with another while this one stays saved, the warm-up of the switch, the
// e-mail code sheet that links an address, and the e-mail the signed-in account has now. The app
// installs one on the settings model; without one the pane shows no saved accounts and offers no
// e-mail link. GUI thread only.
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

struct AjustesCuentaGuardada {
    QString uid;
    QString correo;
    QString nombre;
    QString proveedor;   // its label: "Google", "Correo"…
    bool entraDeUnToque = false;
    QString sinPase;     // why the service gave this device no pass for it, when the user can act on it
    friend bool operator==(const AjustesCuentaGuardada &, const AjustesCuentaGuardada &) = default;
};

enum class AjustesResultadoCambio { cambiada, pideContrasena, fallo, enCurso };

class AjustesCuentasPuerto : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Most recently saved first.
    virtual QList<AjustesCuentaGuardada> cuentas() const = 0;
    // The signed-in account's uid and e-mail (empty when none).
    virtual QString uidActual() const = 0;
    virtual QString correoActual() const = 0;
    // This device's pass for the signed-in account (its device id and secret), which a password
    // reset shows the service so that it outlives the reset; both empty when it keeps none.
    struct Pase {
        QString deviceId;
        QString secreto;
    };
    virtual Pase paseActual() const { return {}; }
    virtual QCoro::Task<AjustesResultadoCambio> cambiar(AjustesCuentaGuardada cuenta) = 0;
    // The last failed switch's text.
    virtual QString textoUltimoFallo() const = 0;
    // Removes the account from this device's list; with `enServidor` its device pass is withdrawn.
    virtual QCoro::Task<> olvidar(QString uid, bool enServidor) = 0;
    // Signs out without forgetting this account (its transcriptions cancelled first).
    virtual void salirParaEntrarConOtra() = 0;
    // Warms the switch's function up (at most once a minute).
    virtual void despertarCambio() = 0;
    // Opens the sheet that links an e-mail by a code; `ligado` gets the linked address.
    virtual void agregarCorreo(QWidget *padre, std::function<void(const QString &correo)> ligado) = 0;

signals:
    // The saved list or a switch in progress changed.
    void cambio();
};
