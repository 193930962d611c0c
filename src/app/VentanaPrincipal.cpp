/*
 * Builds a main window around one toolbar and one root view, and lets further windows join the
 * same session and connection. Extra windows are children of the one that opened them, so they are
 * destroyed with it.
 */
#include "app/VentanaPrincipal.h"

#include "app/RootView.h"
#include "app/TaComandosApp.h"

#include <QApplication>

#include <QToolBar>

VentanaPrincipal::VentanaPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("principal"));
    setWindowTitle(QStringLiteral("Tandelo"));
    setUnifiedTitleAndToolBarOnMac(true);

    m_barra = addToolBar(QStringLiteral("Barra principal"));
    m_barra->setObjectName(QStringLiteral("barraPrincipal"));
    m_barra->setMovable(false);
    m_barra->setFloatable(false);
    // Otherwise the user could hide the toolbar from the window's context menu.
    m_barra->toggleViewAction()->setEnabled(false);

    m_raiz = new RootView(this);
    setCentralWidget(m_raiz);

    // The minimum applies to the content; the toolbar adds its own height.
    m_raiz->setMinimumSize(kTamanoMinimo);
    resize(kTamanoInicial);
    m_comandos = new TaComandosApp(this, [this] { abrirOtra(); }, [this] { traerVentanaPrincipal(); });
}

// The menus go first: closing the pages moves the focus, which they follow.
VentanaPrincipal::~VentanaPrincipal() { delete m_comandos; }

VentanaPrincipal *VentanaPrincipal::abrirOtra()
{
    auto *otra = new VentanaPrincipal(this);
    // Keeps it a separate top-level window although it has a parent.
    otra->setWindowFlag(Qt::Window);
    // A closed window would otherwise stay hidden in memory until its parent went.
    otra->setAttribute(Qt::WA_DeleteOnClose);
    if (m_raiz->sesion().authModel)
        otra->raiz()->fijarSesion(m_raiz->sesion());
    otra->raiz()->seguir(m_raiz->conexion());
    otra->show();
    return otra;
}

void VentanaPrincipal::traerVentanaPrincipal()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *v = qobject_cast<VentanaPrincipal *>(w);
        // Hidden and minimised windows are passed over, so with only those left a new window
        // opens.
        if (v && v->isVisible() && !v->isMinimized()) {
            v->raise();
            v->activateWindow();
            return;
        }
    }
    abrirOtra();
}
