#pragma once
// The settings detail column: the selected pane's title with the company's name, the "Cuenta"
// menu (the password-reset mail, which brings the account pane and its sheet as its own row
// does; sign out, delete account, each confirmed) and the
// "Ayuda" menu (support mail, legal pages), one pane in a QStackedWidget (built afresh at every
// change of pane, but for the panes that are kept once built, and the account pane built ahead in
// an idle moment after the column shows: the release notes are built here, the panes still to
// come show their title as a placeholder), and the message banner at the bottom (the chip of the settings store's error or
// notice, else the workspaces store's) with its close button. GUI thread only.
#include "settings/PanelAjustes.h"

#include <QHash>
#include <QSet>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class AjustesMensaje;
class BandaSinConexion;
class EstadoConexion;
class AjustesModelo;
class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;

// The support mail link: "mailto:<address>?subject=Soporte%20Tandelo&body=…" with the company and
// user ids in the body, subject and body percent-encoded in UTF-8 (only A–Z, a–z, 0–9, "-", ".",
// "_" and "~" stay as they are).
QString ajustesMailtoSoporte(const QString &empresaId, const QString &uid);
// The support address and the legal pages on the service's web host.
QString ajustesCorreoSoporte();
QUrl ajustesPaginaLegal(const QString &ruta);

class AjustesDetalle : public QWidget {
    Q_OBJECT
public:
    explicit AjustesDetalle(AjustesModelo &modelo, QWidget *parent = nullptr);

    // Builds the pane of a panel (null: the placeholder with its title). Later panes plug in here.
    std::function<QWidget *(PanelAjustes, QWidget *padre)> fabricaPanel;
    // Opens links (the support mail, the legal pages); the system's by default.
    std::function<void(const QUrl &)> abrirUrl;
    // Asks a destructive question; true for the destructive answer. A modal box by default.
    std::function<bool(const QString &titulo, const QString &mensaje, const QString &boton)> confirmar;

    QWidget *panelActual() const { return m_actual; }
    // The pane kept for `p` (built ahead or shown before), shown or not; null: none.
    QWidget *panelConservado(PanelAjustes p) const;
    QLabel *titulo() const { return m_titulo; }
    QLabel *subtitulo() const { return m_subtitulo; }
    QMenu *menuCuenta() const { return m_menuCuenta; }
    QMenu *menuAyuda() const { return m_menuAyuda; }
    QWidget *banda() const { return m_banda; }
    AjustesMensaje *mensaje() const { return m_mensaje; }
    QToolButton *cerrarMensaje() const { return m_cerrarMensaje; }

    // The connection state whose loss shows the band over the panes (null: never shown).
    void fijarConexion(const EstadoConexion *conexion);
    BandaSinConexion *bandaSinConexion() const { return m_sinConexion; }

    // The menus' actions.
    void pedirCerrarSesion();
    void pedirEliminarCuenta();

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    void refrescar();
    void ponerPanel(PanelAjustes p);
    QWidget *hacerPanel(PanelAjustes p);
    void prepararReserva();

    AjustesModelo &m_modelo;
    QLabel *m_titulo = nullptr;
    QLabel *m_subtitulo = nullptr;
    QMenu *m_menuCuenta = nullptr;
    QMenu *m_menuAyuda = nullptr;
    QStackedWidget *m_pila = nullptr;
    BandaSinConexion *m_sinConexion = nullptr;
    QWidget *m_actual = nullptr;
    std::optional<PanelAjustes> m_panel;
    // The panes kept once built, by pane (at most one each of the nine).
    QHash<int, QPointer<QWidget>> m_conservados;
    QTimer *m_preparar = nullptr;
    QSet<int> m_sinConservar;   // panes made ahead once that their factory does not keep
    QWidget *m_banda = nullptr;
    AjustesMensaje *m_mensaje = nullptr;
    QToolButton *m_cerrarMensaje = nullptr;
};
