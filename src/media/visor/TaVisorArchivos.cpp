/*
 * Opens attachments in viewer windows, at most one registered per address. abrir filters the
 * address and refuses with an alert; an accepted one goes to the shared instance, which brings the
 * existing window forward or creates, places and registers a new one. Windows remove themselves
 * from the register when destroyed, and the frame saved at closing serves to place a later one.
 */
#include "media/visor/TaVisorArchivos.h"

#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "media/visor/TaCacheVisor.h"
#include "media/visor/TaFiltroURL.h"
#include "media/visor/TaVentanaVisor.h"
#include "platform/base/HilosFondo.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QSettings>
#include <QThreadPool>

namespace {

// Keeps a viewer window's frame when it closes: the next window opens there.
class GuardaMarco : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // The cast holds because this filter is installed only on viewer windows. Returning false
        // lets the close go on.
        if (evento->type() == QEvent::Close)
            QSettings().setValue(QLatin1String(TaVisorArchivos::kClaveMarco),
                                 static_cast<QWidget *>(objeto)->saveGeometry());
        return false;
    }
};

} // namespace

TaVisorArchivos &TaVisorArchivos::compartido()
{
    // The instance belongs to the application object and dies with it; the QPointer then turns
    // null, so a later call creates a new one instead of using a dangling pointer.
    static QPointer<TaVisorArchivos> instancia;
    if (!instancia)
        instancia = new TaVisorArchivos(QCoreApplication::instance());
    return *instancia;
}

TaVisorArchivos::TaVisorArchivos(QObject *parent)
    : QObject(parent)
{
}

TaVisorArchivos::~TaVisorArchivos()
{
    for (const auto &v : std::as_const(m_ventanas))
        delete v.data();
}

// Null means no window: silently for a blank address, with an alert for a refused one.
TaVentanaVisor *TaVisorArchivos::abrir(const QString &url, const QString &nombre, const QString &tipo,
                                       QWidget *padreAviso)
{
    const QString texto = url.trimmed();
    if (texto.isEmpty())
        return nullptr;
    const auto aceptada = TaFiltroURL::archivo(texto);
    if (!aceptada) {
        TaAvisoAperturaBloqueada::mostrar(
            QStringLiteral("No se puede abrir este archivo"),
            QStringLiteral("No está guardado en Tandelo. Por seguridad, Tandelo solo abre archivos que se subieron a Tandelo."),
            padreAviso ? padreAviso : QApplication::activeWindow());
        return nullptr;
    }
    return compartido().abrirAceptada(*aceptada, nombre, tipo);
}

TaVentanaVisor *TaVisorArchivos::abrirAceptada(const QUrl &url, const QString &nombre, const QString &tipo)
{
    if (const auto v = m_ventanas.value(url)) {
        v->showNormal();
        v->raise();
        v->activateWindow();
        return v;
    }
    // The cache is pruned once per instance, at the first opening, off the GUI thread. The folder
    // of the file being opened is left out, as its download may be writing there meanwhile.
    if (!m_podada) {
        m_podada = true;
        const QString excepto = TaCacheVisor::carpeta(url);
        hilosFondo()->start([excepto] { TaCacheVisor::podar(excepto); });
    }
    if (!m_red)
        m_red = new QNetworkAccessManager(this);
    auto *ventana = new TaVentanaVisor(new TaCargaVisor(url, nombre, tipo, m_red));
    // Placed before it is registered and shown, so it does not appear in one spot and then jump.
    colocar(ventana);
    ventana->installEventFilter(new GuardaMarco(ventana));
    m_ventanas.insert(url, ventana);
    connect(ventana, &QObject::destroyed, this, [this, url] { m_ventanas.remove(url); });
    ventana->show();
    return ventana;
}

QList<TaVentanaVisor *> TaVisorArchivos::ventanas() const
{
    QList<TaVentanaVisor *> r;
    for (const auto &v : m_ventanas)
        if (v)
            r << v.data();
    return r;
}

void TaVisorArchivos::colocar(TaVentanaVisor *ventana)
{
    QScreen *pantalla = QApplication::activeWindow() ? QApplication::activeWindow()->screen() : QGuiApplication::primaryScreen();
    const QRect visible = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 1280, 800);
    // An available area of 1920x1040 gives 720x780. On a low screen the minimum of 360 wins: 75%
    // of 400 would be 300.
    const QSize tamano(std::min(visible.width(), 720), std::max(int(0.75 * visible.height()), 360));
    ventana->resize(tamano);
    ventana->move(visible.center() - QPoint(tamano.width() / 2, tamano.height() / 2));

    // Cascade from the front-most visible viewer window; otherwise the frame left last time.
    TaVentanaVisor *delante = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *v = qobject_cast<TaVentanaVisor *>(w);
        // Only windows registered under their own address count, and the new one is excluded.
        if (v && v != ventana && v->isVisible() && !v->isMinimized() && m_ventanas.value(v->remota()) == v)
            delante = v; // the last one listed is the newest
    }
    if (delante) {
        ventana->resize(delante->size());
        ventana->move(delante->pos() + QPoint(kCascada, kCascada));
        return;
    }
    // If nothing was saved, or it cannot be restored, the centred frame set above stays.
    const QByteArray marco = QSettings().value(QLatin1String(kClaveMarco)).toByteArray();
    if (!marco.isEmpty())
        ventana->restoreGeometry(marco);
}

TaVentanaVisor *abrirVisor(const QString &url, const QString &nombre, const QString &tipo)
{
    return TaVisorArchivos::abrir(url, nombre, tipo);
}
