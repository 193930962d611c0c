#pragma once
// The window's root content: one page per route, the route a pure function of the session state
// (taRutaRaiz, tested as a table). While the service connects it shows the product mark with
// "Preparando tu espacio…", and the failure with "Reintentar" when it could not connect. Once
// the service answers it routes, first match wins:
//   a sign-up being finished with the new account signed in → the gate's preparing screen;
//   nobody signed in → LoginView;
//   the account owes a password → HojaNuevaContrasena (in place of everything else);
//   the account lacks a name, an @handle or an e-mail → CompletarCuenta;
//   the account has no company after trying → the gate's no-space screen;
//   otherwise → the main window, built anew for every signed-in uid.
// The account-switch curtain lies over every page. GUI thread only.
#include "app/acceso/CodigoCorreoAPI.h"
#include "app/arranque/ConexionServicio.h"
#include "app/acceso/LoginView.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class AuthModel;
class CompletarCuenta;
class QLabel;
class QStackedLayout;
class TaArranqueSesion;
class TaCargandoFila;
class TaCortinaCambioCuenta;
class TaErrorPanel;
class TaLogo;
class WorkspaceModel;

enum class RutaRaiz { conectando, falloConexion, preparando, login, nuevaContrasena, completarCuenta, sinEspacio, principal };

struct EstadoRaiz {
    ConexionServicio::Estado conexion = ConexionServicio::Estado::conectando;
    bool altaEnCurso = false;
    bool conUsuario = false;
    bool contrasenaPendiente = false;
    QStringList pendientes;   // only "nombre", "handle", "correo" count
    bool sinEspacio = false;
    // Signed in from the login screen, the account's identity not come yet: whether it has
    // something to complete is not known.
    bool identidadEnCamino = false;
};

RutaRaiz taRutaRaiz(const EstadoRaiz &estado);
// The missing items the complete-account screen asks for, in their order.
QStringList taPendientesVisibles(const QStringList &falta);

class RootView : public QWidget {
    Q_OBJECT
public:
    // What the routed screens work with once the service answers. Everything must outlive the view.
    struct Sesion {
        auth::Auth *auth = nullptr;
        functions::Callable *callable = nullptr;
        AuthModel *authModel = nullptr;        // started (empezar) by whoever made it
        WorkspaceModel *espacios = nullptr;
        // The database client the red badge counters listen on (none: no counters).
        db::Database *database = nullptr;
    };

    // ---- The screens other areas provide: the gate's and the main window (src/chat). Set a
    // ---- member before the first route to it to replace it.
    struct Fabricas {
        // The gate's preparing screen.
        std::function<QWidget *(QWidget *padre)> preparando;
        // The gate's no-space screen for the signed-in account.
        std::function<QWidget *(QWidget *padre, RootView &raiz)> sinEspacio;
        // The gate's block of the other sign-in methods under the login buttons.
        std::function<QWidget *(QWidget *padre)> proveedores;
        // The gate's sign-up sheet.
        LoginView::FabricaAlta hojaAlta;
        // The main window for the signed-in account (MainSplit).
        std::function<QWidget *(QWidget *padre, RootView &raiz)> principal;
    };

    explicit RootView(QWidget *parent = nullptr);
    ~RootView() override;

    Fabricas fabricas;

    // Follows a connection's state from now on (it outlives this view, or is null: nothing). Once
    // it is ready and no session was given, the view makes its own on its clients (TaArranqueSesion,
    // AuthModel, WorkspaceModel, the gate model's services).
    void seguir(ConexionServicio *conexion);
    // The session to route on (the start-up's, or a test's); none made here then.
    void fijarSesion(Sesion sesion);
    const Sesion &sesion() const { return m_sesion; }
    ConexionServicio *conexion() const { return m_conexion; }
    CodigoCorreoServicios serviciosCorreo() const;
    // The app's sign-out: forgets this account on the device, then signs out.
    void cerrarSesion();

    RutaRaiz ruta() const { return m_ruta; }
    QWidget *pagina() const;
    TaCortinaCambioCuenta *cortina() const { return m_cortina; }
    const QString &correoLigadoEn() const { return m_correoLigadoEn; }

    QString titulo() const;
    // The line shown now: the waiting text, the ready line or the failure's text.
    QString estado() const;
    TaLogo *marca() const { return m_marca; }
    TaErrorPanel *panelError() const;

signals:
    void rutaCambiada(RutaRaiz ruta);

private:
    void mostrar();
    void mostrarConexion();
    void prepararSesionPropia();
    void soltarSesionPropia();
    void alCambiarUsuario();
    // The red badge counters follow the signed-in user; the dock number goes to TaInsignia.
    void seguirContadores();
    void soltarContadores();
    void poner(QWidget *pagina);
    void quitarPagina();
    // Loads the account's identity again, `bandera` true meanwhile; then shows the route again.
    void recargarIdentidad(bool RootView::*bandera = &RootView::m_recargandoIdentidad);
    static void cerrarHojas(QWidget *pagina);
    QWidget *crear(RutaRaiz ruta);

    QPointer<ConexionServicio> m_conexion;
    Sesion m_sesion;
    // A session made here (when none was given).
    std::unique_ptr<TaArranqueSesion> m_arranque;
    std::unique_ptr<AuthModel> m_authPropio;
    std::unique_ptr<WorkspaceModel> m_espaciosPropio;

    RutaRaiz m_ruta = RutaRaiz::conectando;
    QString m_uid;   // of the page built for the signed-in account
    std::optional<QString> m_uidRevisado;
    QString m_correoLigadoEn;
    bool m_altaAntes = false;
    QString m_espaciosDe;   // the account whose companies the main window loads
    QString m_contadoresDe;  // the account the counters were started for by this view
    bool m_recargandoIdentidad = false;
    bool m_esperandoIdentidad = false;   // EstadoRaiz::identidadEnCamino

    QStackedLayout *m_paginas = nullptr;
    QPointer<QWidget> m_actual;   // the routed page (not the connection's)
    QWidget *m_inicio = nullptr;
    TaLogo *m_marca = nullptr;
    QLabel *m_titulo = nullptr;
    TaCargandoFila *m_cargando = nullptr;
    QLabel *m_listo = nullptr;
    TaErrorPanel *m_error = nullptr;
    TaCortinaCambioCuenta *m_cortina = nullptr;
    QMetaObject::Connection m_avisoFinSesion;   // the session's Auth::sesionCerradaPorServicio
};
