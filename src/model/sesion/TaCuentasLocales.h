#pragma once
// What the session needs of the app shell: the accounts saved on this device
// and the list of accounts that must set a password. The app shell owns both
// (the model cannot depend on it), so it installs one implementation at
// start-up; until then every call does nothing. GUI thread only.
#include "model/sesion/TaIdentidadServicios.h"

#include <QCoroTask>
#include <QString>

class TaCuentasLocales {
public:
    virtual ~TaCuentasLocales() = default;

    // Records or refreshes `usuario` in the saved-account list. Never fails.
    virtual QCoro::Task<> recordar(TaUsuarioSesion usuario) = 0;
    // The saved account `uid` now shows the public form of `nombre`.
    virtual void apuntarNombre(const QString &uid, const QString &nombre) = 0;
    // Ends the session; with the flag, forgets the signed-in account on this
    // device first. Never fails.
    virtual QCoro::Task<> cerrarSesion(bool olvidandoEstaCuenta) = 0;
    // The account must set a password before entering.
    virtual void anotarContrasenaObligatoria(const QString &uid) = 0;

    // The installed implementation (not owned), or null.
    static TaCuentasLocales *instalada();
    static void instalar(TaCuentasLocales *cuentas);
};
