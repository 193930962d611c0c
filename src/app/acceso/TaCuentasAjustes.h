#pragma once
// The account pane's view of the shell: the accounts saved on this device (TaCuentasGuardadas),
// the switch's warm-up (TaDespertar), the e-mail code sheet in link mode and the authentication
// client's signed-in user, as the settings area asks for them. One per settings area, a child of
// it. GUI thread only.
#include "settings/AjustesCuentasPuerto.h"

#include "gate/TaCallable.h"

class TaCuentasGuardadas;

class TaCuentasAjustes : public AjustesCuentasPuerto {
    Q_OBJECT
public:
    // `cuentas`: the saved accounts (the shared ones by default).
    TaCuentasAjustes(TaCanal canal, TaCuentasGuardadas *cuentas = nullptr, QObject *parent = nullptr);

    QList<AjustesCuentaGuardada> cuentas() const override;
    QString uidActual() const override;
    QString correoActual() const override;
    Pase paseActual() const override;
    QCoro::Task<AjustesResultadoCambio> cambiar(AjustesCuentaGuardada cuenta) override;
    QString textoUltimoFallo() const override;
    QCoro::Task<> olvidar(QString uid, bool enServidor) override;
    void salirParaEntrarConOtra() override;
    void despertarCambio() override;
    void agregarCorreo(QWidget *padre, std::function<void(const QString &correo)> ligado) override;

private:
    TaCanal m_canal;
    TaCuentasGuardadas &m_cuentas;
};
