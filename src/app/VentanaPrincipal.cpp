#include "app/VentanaPrincipal.h"

#include "app/RootView.h"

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
    m_barra->toggleViewAction()->setEnabled(false);

    m_raiz = new RootView(this);
    setCentralWidget(m_raiz);

    // The minimum applies to the content; the toolbar adds its own height.
    m_raiz->setMinimumSize(kTamanoMinimo);
    resize(kTamanoInicial);
}
