#pragma once
// The settings area as the main window takes it: the settings model (its three stores), started
// by the window when "Ajustes" is shown and stopped when the window leaves it, and its two
// columns: the settings sidebar (AjustesContenido) and the detail host (AjustesDetalle). Made once
// per window by the window's factory; a child of the window that owns the model, so the columns
// (deleted first by the window) never outlive it. GUI thread only.
#include "app/MainSplit.h"
#include "gate/AjustesCallable.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AjustesModelo;
class AuthModel;
namespace storage { class Storage; }
namespace auth { class Auth; }

class TaAreaAjustes : public QObject, public TaModeloArea {
    Q_OBJECT
public:
    // `salir`: the app's one sign-out path (the account forgotten on this device).
    TaAreaAjustes(db::Database &db, AjustesCanal canal, std::function<void()> salir, QWidget *ventana,
                  AuthModel *sesion = nullptr);
    ~TaAreaAjustes() override;

    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre) override;
    void detener() override;

    AjustesModelo &modelo() { return *m_modelo; }
    MainSplit::PantallaArea pantalla() const { return m_pantalla; }

    static MainSplit::PantallaArea fabricar(Seccion s, QWidget *ventana, db::Database &db, AjustesCanal canal,
                                            std::function<void()> salir, AuthModel *sesion = nullptr,
                                            storage::Storage *almacen = nullptr, auth::Auth *auth = nullptr);

private:
    std::unique_ptr<AjustesModelo> m_modelo;
    MainSplit::PantallaArea m_pantalla;
    QPointer<QWidget> m_contenido;
    QPointer<QWidget> m_detalle;
};
