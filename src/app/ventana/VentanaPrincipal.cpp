#include "app/ventana/VentanaPrincipal.h"

#include "app/ventana/RootView.h"
#include "app/ventana/TaComandosApp.h"
#include "theme/TaEstiloApp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QToolBar>

VentanaPrincipal::VentanaPrincipal(QWidget *parent)
    : QMainWindow(parent)
{
    // The bars' extension buttons get their icons once the first frame is on screen.
    TaEstiloApp::diferirIconosDeExtension(true);
    qApp->installEventFilter(this);
    setObjectName(QStringLiteral("principal"));
    setWindowTitle(QStringLiteral("Tandelo"));

    m_barra = addToolBar(QStringLiteral("Barra principal"));
    m_barra->setObjectName(QStringLiteral("barraPrincipal"));
    m_barra->setMovable(false);
    m_barra->setFloatable(false);
    m_barra->toggleViewAction()->setEnabled(false);
    // The toolbar is a strip of its own under the menus: shown only while it holds something, so
    // an empty one leaves no blank band above the content.
    m_barra->setVisible(false);
    m_barra->installEventFilter(this);

    m_raiz = new RootView(this);
    setCentralWidget(m_raiz);

    // The minimum applies to the content; the toolbar adds its own height.
    m_raiz->setMinimumSize(kTamanoMinimo);
    resize(kTamanoInicial);
    if (!parent)
        restaurarMarco();
    m_comandos = new TaComandosApp(this, [this] { abrirOtra(); }, [this] { traerVentanaPrincipal(); },
                                   [this] {
                                       if (alSalir)
                                           alSalir();
                                   });
    TaEstiloApp::diferirIconosDeExtension(false);
}

// The menus go first: closing the pages moves the focus, which they follow.
VentanaPrincipal::~VentanaPrincipal()
{
    guardarMarco();   // Ctrl+Q and a signal end the app without closing the window
    delete m_comandos;
}

bool VentanaPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
    if (!m_iconosDados && evento->type() == QEvent::Paint && objeto->isWidgetType()
        && static_cast<QWidget *>(objeto)->window() == this) {
        // Once this frame is painted and flushed.
        m_iconosDados = true;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            TaEstiloApp::darIconosDeExtension(this);
            emit primerCuadro();
        });
    }
    if (objeto == m_barra && (evento->type() == QEvent::ActionAdded || evento->type() == QEvent::ActionRemoved)) {
        // Told once the action is on the toolbar's list, or off it.
        m_barra->setVisible(!m_barra->actions().isEmpty());
    }
    return QMainWindow::eventFilter(objeto, evento);
}

void VentanaPrincipal::showEvent(QShowEvent *evento)
{
    QMainWindow::showEvent(evento);
    m_mostrada = true;
}

void VentanaPrincipal::closeEvent(QCloseEvent *evento)
{
    guardarMarco();
    QMainWindow::closeEvent(evento);
}

void VentanaPrincipal::restaurarMarco()
{
    const QSettings ajustes;
    const QRect marco = ajustes.value(QLatin1String(kClaveMarco)).toRect();
    if (!marco.isValid())
        return;   // a first launch: the default size, placed by the desktop
    // Some of its title bar must be on a screen that is still there: else the size only.
    const QRect asidero(marco.topLeft(), QSize(std::min(marco.width(), 120), 40));
    bool enPantalla = false;
    for (const QScreen *pantalla : QGuiApplication::screens())
        enPantalla = enPantalla || pantalla->availableGeometry().intersects(asidero);
    if (enPantalla)
        setGeometry(marco);
    else
        resize(marco.size());
    if (ajustes.value(QLatin1String(kClaveMaximizada)).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void VentanaPrincipal::guardarMarco()
{
    if (parent() || !m_mostrada)
        return;   // only the first window, once it has been on screen
    QSettings ajustes;
    ajustes.setValue(QLatin1String(kClaveMarco), normalGeometry());
    ajustes.setValue(QLatin1String(kClaveMaximizada), isMaximized());
}

VentanaPrincipal *VentanaPrincipal::abrirOtra()
{
    auto *otra = new VentanaPrincipal(this);
    otra->setWindowFlag(Qt::Window);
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
        if (v && v->isVisible() && !v->isMinimized()) {
            v->raise();
            v->activateWindow();
            return;
        }
    }
    abrirOtra();
}
