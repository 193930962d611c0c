#pragma once
// The settings area as the main window takes it: the settings model (its three stores), started
// by the window when "Ajustes" is shown and stopped when the window leaves it, and its two
// columns: the settings sidebar (AjustesContenido) and the detail host (AjustesDetalle). Made once
// per window by the window's factory; a child of the window that owns the model, so the columns
// (deleted first by the window) never outlive it. Its columns go when the window lets them go
// (TaArea) and are made again, at the pane the model keeps, on the return: the profile being
// edited is the model's draft, and its sheets (a photo being uploaded) keep them. GUI thread only.
#include "app/areas/TaArea.h"
#include "gate/TaCallable.h"

#include <functional>
#include <memory>

class AjustesModelo;
class EstadoConexion;
class AuthModel;
namespace storage { class Storage; }
namespace auth { class Auth; }

class TaAreaAjustes : public TaArea {
    Q_OBJECT
public:
    // `salir`: the app's one sign-out path (the account forgotten on this device). Made ahead
    // (`conColumnas` false), the columns wait for the window's order (adelantarPantallas).
    TaAreaAjustes(db::Database &db, TaCanal canal, std::function<void()> salir, QWidget *ventana,
                  AuthModel *sesion = nullptr, bool conColumnas = true);
    ~TaAreaAjustes() override;

    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void detener() override;
    // Made ahead: the three stores started for the active company before "Ajustes" is first shown
    // (they only listen), so that its first frame has the profile, the company and the spaces.
    void preparar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void olvidar() override;
    // "espacios" (a notice's join answer or invitation) shows that pane; other ids nothing.
    void abrirSeccion(const QString &seccionId) override;
    // "restablecer": the account pane with its password-reset sheet, `id` the code to fill.
    void abrirElemento(const QString &clase, const QString &id) override;
    // The spaces pane (every invitation and join answer is there).
    QList<AjustesDestinoAviso> aLaVista() const override;
    // The profile, the company and the @ read (AjustesModelo::respondido).
    bool conRespuestas() const override;

    AjustesModelo &modelo() { return *m_modelo; }

    static MainSplit::PantallaArea fabricar(Seccion s, QWidget *ventana, db::Database &db, TaCanal canal,
                                            std::function<void()> salir, AuthModel *sesion = nullptr,
                                            storage::Storage *almacen = nullptr, auth::Auth *auth = nullptr);
    // The same made ahead, without its columns (made a turn later, or when first shown).
    static MainSplit::PantallaArea adelantar(Seccion s, QWidget *ventana, db::Database &db, TaCanal canal,
                                             std::function<void()> salir, AuthModel *sesion = nullptr,
                                             storage::Storage *almacen = nullptr, auth::Auth *auth = nullptr);

protected:
    Columnas hacerColumnas(QWidget *ventana) override;

private:
    // The columns made ahead and hidden, laid out again once the stores have answered (the pane
    // built anew from them): a turn later, once for the changes of one turn.
    void asentarOcultasLuego();
    static TaAreaAjustes *hacer(QWidget *ventana, db::Database &db, TaCanal canal, std::function<void()> salir,
                                AuthModel *sesion, storage::Storage *almacen, auth::Auth *auth, bool conColumnas);
    std::unique_ptr<AjustesModelo> m_modelo;
    // Whether the service can be reached: the detail column's band follows it.
    std::unique_ptr<EstadoConexion> m_conexion;
    bool m_asentarOcultas = false;
};
