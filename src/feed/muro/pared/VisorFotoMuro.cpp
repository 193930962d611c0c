/*
 * Shows one wall photo in a dark window of its own, with zoom by button, shortcut, Ctrl+wheel,
 * double click or pinch, and lets the reader share it or save a copy. Pure functions do the
 * arithmetic of zoom, fit and names; a canvas finds the photo and paints it; the window owns the
 * zoom and the bar. Whatever changes the zoom, the pinch or the window's size ends in disponer(),
 * which sizes the canvas, hands it the photo's frame and restores the scroll position. Saving runs
 * as a chain of signals, download, dialog, then a write on a background pool, with m_guardando
 * marking it as under way throughout.
 */
#include "feed/muro/pared/VisorFotoMuro.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPost.h"
#include "feed/FeedTexto.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/pared/DescargaFotoMuro.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "kit/TaMenuCompartir.h"
#include "kit/TaNoDisponible.h"
#include "media/visor/TaArchivoCompartido.h"
#include "media/TaCarpetaDialogo.h"
#include "media/imagenes/TaDecodificacion.h"
#include "platform/base/HilosFondo.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaMovimiento.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace FeedVisorFoto {

// Filled by position, so the order must follow the fields of Datos: address, author's visible
// name, preview, aspect ratio.
Datos de(const FeedPost &p, const FeedMiembrosStore &directorio)
{
    return {p.imagenUrl, directorio.nombreVisible(p.autorUid, p.autorReal), p.preview, p.ar};
}

// The finite test comes first because a NaN would pass through both std::max and std::min
// unchanged and reach the layout. Infinity also becomes 1, not the maximum.
double acotar(double zoom)
{
    if (!std::isfinite(zoom))
        return 1;
    return std::min(std::max(zoom, kZoomMinimo), kZoomMaximo);
}

// A step at either limit returns the limit itself, so repeated clicks there change nothing.
double alejar(double zoom) { return acotar(zoom - kPaso); }
double acercar(double zoom) { return acotar(zoom + kPaso); }
// The comparison is exact: 1 goes to 2, and any other zoom, such as 0.5 or 1.7, goes back to 1. It
// relies on fijarZoom() leaving the exact target in m_zoom when an animation ends.
double dobleClic(double zoom) { return zoom == 1 ? 2 : 1; }
// The pinch multiplies the settled zoom and the product is clamped, so the photo stops at the
// limits even while the fingers keep moving.
double efectivo(double zoom, double pellizco) { return acotar(zoom * pellizco); }

// Largest size of aspect `ar` (width over height) that fits inside the margins. With 800 x 500
// left, an aspect of 2 gives 800 x 400; an aspect of 1 would need a height of 800, so the height
// rules and the result is 500 x 500.
QSizeF ajuste(QSizeF disponible, double ar)
{
    // In a tiny view the room is held at twice the margin, so it does not turn negative.
    const double w = std::max(disponible.width() - 2 * kMargen, 2 * kMargen);
    const double h = std::max(disponible.height() - 2 * kMargen, 2 * kMargen);
    // The floor of 0.05 keeps a zero or negative aspect out of the division below; a non-finite
    // one counts as square.
    const double a = std::isfinite(ar) ? std::max(ar, 0.05) : 1;
    if (w / a > h)
        return {h * a, h};
    return {w, w / a};
}

// 1.25 gives 125 and the locale's percent sign. The no-break space keeps number and sign on one
// line.
QString porcentaje(double zoom, const QLocale &locale)
{
    return locale.toString(qRound(zoom * 100)) + QChar(0x00A0) + locale.percent();
}

QString titulo(const QString &autor)
{
    return autor.isEmpty() ? QStringLiteral("Foto") : QStringLiteral("Foto de ") + autor;
}

// The scheme test is what rejects a relative path: "fotos/a.jpg" parses as a valid QUrl but has no
// scheme. The window uses this answer to choose between the canvas and the "Sin foto" notice, and
// to offer sharing and saving.
bool esUrl(const QString &url)
{
    if (url.trimmed().isEmpty())
        return false;
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && !u.scheme().isEmpty();
}

// The last path segment serves if it looks like a file name: "/a/playa.png" gives "playa.png",
// while "/a/playa" has no dot and falls back to the title plus ".jpg". The segment is fully
// decoded before the tests, so an encoded slash is seen as a slash and refused.
QString nombreSugerido(const QString &url, const QString &autor)
{
    const QString ultimo = esUrl(url) ? QUrl(url).fileName(QUrl::FullyDecoded) : QString();
    // A name that could leave the chosen folder is no name.
    if (!ultimo.isEmpty() && ultimo.contains(u'.') && !ultimo.contains(u'/') && ultimo != QStringLiteral(".")
        && ultimo != QStringLiteral(".."))
        return ultimo;
    return titulo(autor.isEmpty() ? QStringLiteral("Tandelo") : autor) + QStringLiteral(".jpg");
}

} // namespace FeedVisorFoto

namespace {

// The viewer is dark whatever the app's appearance.
const QColor kFondo(0, 0, 0, 217);
const QColor kTexto(0xF5, 0xF5, 0xF7);
const QColor kGris(0x9C, 0x9C, 0xA2);

// Works on its own copy of the palette. Active and Inactive get the same colours, so the window
// does not change when it loses the focus; the disabled group has just its two text roles greyed.
QPalette paletaOscura(QPalette p)
{
    const QColor ventana(0x1C, 0x1C, 0x1E);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, ventana);
        p.setColor(g, QPalette::Base, QColor(0x2C, 0x2C, 0x2E));
        p.setColor(g, QPalette::Button, QColor(0x3A, 0x3A, 0x3C));
        p.setColor(g, QPalette::WindowText, kTexto);
        p.setColor(g, QPalette::Text, kTexto);
        p.setColor(g, QPalette::ButtonText, kTexto);
        p.setColor(g, QPalette::PlaceholderText, kGris);
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, kGris);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, kGris);
    return p;
}

// A notice's texts in the viewer's light ink (the theme's would follow the app's appearance).
QWidget *enOscuro(QWidget *aviso)
{
    // Returns the widget it was given, so it can wrap a `new` expression. The label colours are
    // set on the labels that exist now; one added to the notice later would not get them.
    aviso->setPalette(paletaOscura(aviso->palette()));
    aviso->setAutoFillBackground(false);
    for (QLabel *l : aviso->findChildren<QLabel *>())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(kTexto.name()));
    return aviso;
}

// Open windows by photo address. Only abrir() adds to it, so a window built directly through the
// constructor is not found here. The QPointer turns null when its window is destroyed, so readers
// must test it.
QHash<QString, QPointer<FeedVentanaFoto>> &ventanas()
{
    static QHash<QString, QPointer<FeedVentanaFoto>> v;
    return v;
}

// With a symbol the button shows the icon alone and `texto` serves as its accessible name; without
// one, `texto` is what it shows. An empty `texto` leaves the tooltip as the accessible name.
QToolButton *botonBarra(const QString &simbolo, const QString &texto, const QString &ayuda, QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(ayuda);
    b->setAccessibleName(texto.isEmpty() ? ayuda : texto);
    if (simbolo.isEmpty())
        b->setText(texto);
    else {
        b->setIcon(TaIconos::icono(simbolo, kTexto, 18));
        b->setIconSize(QSize(18, 18));
    }
    return b;
}

// The bar's glass: a translucent dark panel with continuous corners of radius 16.
class BarraVidrio : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath camino;
        // The half-pixel inset centres the one-pixel outline on the pixels and keeps it from being
        // cut at the widget's edge.
        camino.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        p.fillPath(camino, QColor(0x2C, 0x2C, 0x2E, 214));
        p.setPen(QPen(QColor(255, 255, 255, 38), 1));
        p.drawPath(camino);
    }
};

} // namespace

// --- the canvas ---------------------------------------------------------------------------------

FeedLienzoFoto::FeedLienzoFoto(const FeedVisorFoto::Datos &datos, QWidget *parent, TaCacheImagenes *cache,
                               TaTuberiaImagen *tuberia)
    : QWidget(parent)
    , m_datos(datos)
    , m_cache(cache)
    , m_tuberia(tuberia)
{
    // Qt no longer erases the background before painting, so paintEvent() must cover the whole
    // exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Shown on the first frame when the memory cache holds it.
    m_imagen = FeedImagenCache::enMemoria(m_datos.url, m_cache);
    if (m_imagen.isNull()) {
        const QImage previa = DisenoPost::previa(m_datos.preview);
        if (!previa.isNull())
            m_previa = TaDecodificacion::borrosa(previa, QSize(96, qMax(1, qRound(96 / std::max(m_datos.ar, 0.05)))));
    }
    auto *indicador = new TaIndicadorCarga(this);
    indicador->setColor(TaColor(kTexto));
    m_espera = indicador;
    m_espera->hide();
    m_aviso = enOscuro(new TaNoDisponible(QStringLiteral("No se pudo cargar la foto"),
                                          QStringLiteral("photo.badge.exclamationmark"), QString(), this));
    m_aviso->hide();
}

// Worked out from the image and the failure flag instead of being stored. An image wins over the
// flag, and a canvas that has not asked for its photo yet also counts as loading.
FeedLienzoFoto::Estado FeedLienzoFoto::estado() const
{
    if (!m_imagen.isNull())
        return Estado::foto;
    return m_fallo ? Estado::fallo : Estado::cargando;
}

// Call it after the canvas has its new size, since marco() centres the frame in the current
// rect(). The parameter hides the method of the same name, hence the `this->`.
void FeedLienzoFoto::fijarMarco(QSizeF marco)
{
    m_marco = marco;
    const QRect r = this->marco().toAlignedRect();
    m_espera->move(r.center() - QPoint(8, 8));
    m_aviso->setGeometry(r);
    update();
}

QRectF FeedLienzoFoto::marco() const
{
    const QPointF centro = QRectF(rect()).center();
    return {centro - QPointF(m_marco.width() / 2, m_marco.height() / 2), m_marco};
}

// The photo is requested on show, not on construction. Showing the canvas again after a failure
// tries once more, because resolver() clears the failure flag.
void FeedLienzoFoto::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    resolver();
}

void FeedLienzoFoto::resolver()
{
    // Nothing to do with the photo in hand, and a second show during a load must not start another
    // one.
    if (!m_imagen.isNull() || m_resolviendo)
        return;
    m_fallo = false;
    // Asked again because the photo may have entered the memory cache since the constructor
    // looked.
    const QImage ya = FeedImagenCache::enMemoria(m_datos.url, m_cache);
    // An empty address fails at once, without a request.
    if (!ya.isNull() || m_datos.url.isEmpty()) {
        m_imagen = ya;
        m_fallo = ya.isNull();
    } else {
        // Set before the call: if the answer came before cargar() returned, setting it afterwards
        // would leave it true and block later attempts.
        m_resolviendo = true;
        // The answer may come after the window has been closed; the guarded pointer then drops it.
        QPointer<FeedLienzoFoto> yo(this);
        FeedImagenCache::cargar(
            m_datos.url, this,
            [yo](const QImage &i) {
                if (yo)
                    yo->mostrarImagen(i);
            },
            m_tuberia, m_cache);
    }
    // The spinner shows only when there is no blurred preview to look at meanwhile.
    m_espera->setVisible(estado() == Estado::cargando && m_previa.isNull());
    m_aviso->setVisible(estado() == Estado::fallo);
    update();
}

// A null image is how a failed load arrives. Clearing m_resolviendo is what allows another attempt
// on a later show.
void FeedLienzoFoto::mostrarImagen(const QImage &imagen)
{
    m_resolviendo = false;
    m_imagen = imagen;
    m_fallo = imagen.isNull();
    m_espera->setVisible(false);
    m_aviso->setVisible(m_fallo);
    update();
}

void FeedLienzoFoto::paintEvent(QPaintEvent *evento)
{
    QPainter p(this);
    // kFondo is translucent, so an opaque colour goes under it; without it the previous frame's
    // pixels would show through.
    p.fillRect(evento->rect(), palette().color(QPalette::Window));
    p.fillRect(evento->rect(), kFondo);
    const QRectF m = marco();
    if (!m_imagen.isNull()) {
        // Aspect-fitted in the frame; only the part in the exposed rectangle is sampled.
        const QSizeF tam = QSizeF(m_imagen.size()).scaled(m.size(), Qt::KeepAspectRatio);
        const QRectF destino(m.center() - QPointF(tam.width() / 2, tam.height() / 2), tam);
        const QRectF visible = destino.intersected(QRectF(evento->rect()));
        if (visible.isEmpty())
            return;
        // Source pixels per screen pixel. A photo 4000 wide drawn 1000 wide gives 4, so an exposed
        // strip from 100 to 300 within it reads source columns 400 to 1200. An empty target has
        // already returned above, so the divisor is not zero.
        const double sx = m_imagen.width() / destino.width();
        const double sy = m_imagen.height() / destino.height();
        const QRectF origen((visible.left() - destino.left()) * sx, (visible.top() - destino.top()) * sy,
                            visible.width() * sx, visible.height() * sy);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(visible, m_imagen, origen);
    } else if (!m_previa.isNull() && !m_fallo) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF tam = QSizeF(m_previa.size()).scaled(m.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(m.center() - QPointF(tam.width() / 2, tam.height() / 2), tam), m_previa);
    }
}

// The canvas only reports the double click; the window holds the zoom and decides what it becomes.
void FeedLienzoFoto::mouseDoubleClickEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton) {
        emit dobleClic();
        return;
    }
    QWidget::mouseDoubleClickEvent(evento);
}

// --- the window ---------------------------------------------------------------------------------

FeedVentanaFoto *FeedVentanaFoto::abrir(const FeedVisorFoto::Datos &datos, QWidget *cerca)
{
    // A second request for the same address brings the existing window forward and keeps the data
    // it was opened with.
    if (QPointer<FeedVentanaFoto> ya = ventanas().value(datos.url); ya) {
        ya->show();
        ya->raise();
        ya->activateWindow();
        return ya;
    }
    auto *v = new FeedVentanaFoto(datos);
    // Closing must destroy the window, because its destructor is what takes it out of the
    // registry.
    v->setAttribute(Qt::WA_DeleteOnClose);
    ventanas().insert(datos.url, v);
    // Centred over the caller's window before the first show, so it does not appear elsewhere and
    // then jump.
    if (cerca && cerca->window())
        v->move(cerca->window()->geometry().center() - QPoint(v->width() / 2, v->height() / 2));
    v->show();
    v->raise();
    v->activateWindow();
    return v;
}

// The order is that of the hash, not the order of opening.
QList<FeedVentanaFoto *> FeedVentanaFoto::abiertas()
{
    QList<FeedVentanaFoto *> r;
    for (const QPointer<FeedVentanaFoto> &v : std::as_const(ventanas()))
        if (v)
            r.append(v);
    return r;
}

FeedVentanaFoto::FeedVentanaFoto(const FeedVisorFoto::Datos &datos, QWidget *parent, TaCacheImagenes *cache,
                                 TaTuberiaImagen *tuberia)
    : QWidget(parent, Qt::Window)
    , m_datos(datos)
{
    setObjectName(QStringLiteral("visorFotoMuro"));
    setWindowTitle(FeedVisorFoto::titulo(m_datos.autor));
    setPalette(paletaOscura(palette()));
    setAutoFillBackground(true);
    setMinimumSize(640, 420);
    setMaximumSize(1100, 880);
    // The window is still hidden, so Qt holds the resize event back until it is shown. That
    // matters because resizeEvent() calls disponer(), which needs the scroll area and the bar
    // created below.
    resize(820, 600);
    setToolTip(QStringLiteral("Doble clic para acercar · pellizca en el trackpad para hacer zoom"));
    setAttribute(Qt::WA_AcceptTouchEvents);

    m_desplazable = new QScrollArea(this);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    // disponer() sets the canvas size itself; a resizable widget would be fitted to the view and
    // could not be zoomed by size.
    m_desplazable->setWidgetResizable(false);
    m_desplazable->setAlignment(Qt::AlignCenter);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_desplazable->viewport()->setAutoFillBackground(false);
    // The filter sits on the viewport and on the canvas so that Ctrl+wheel and pinches reach the
    // window before the scroll area can scroll with them.
    m_desplazable->viewport()->installEventFilter(this);
    if (FeedVisorFoto::esUrl(m_datos.url)) {
        m_lienzo = new FeedLienzoFoto(m_datos, nullptr, cache, tuberia);
        m_lienzo->installEventFilter(this);
        connect(m_lienzo, &FeedLienzoFoto::dobleClic, this,
                [this] { fijarZoom(FeedVisorFoto::dobleClic(m_zoom), true); });
        m_desplazable->setWidget(m_lienzo);
    } else {
        m_sinFoto = enOscuro(new TaNoDisponible(QStringLiteral("Sin foto"), QStringLiteral("photo"), QString()));
        m_desplazable->setWidget(m_sinFoto);
        // Nothing to zoom: the notice fills the view.
        m_desplazable->setWidgetResizable(true);
        m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_barra = construirBarra();

    auto atajo = [this](const QKeySequence &k, void (FeedVentanaFoto::*f)()) {
        auto *s = new QShortcut(k, this);
        connect(s, &QShortcut::activated, this, f);
    };
    atajo(QKeySequence(Qt::CTRL | Qt::Key_Minus), &FeedVentanaFoto::alejar);
    atajo(QKeySequence(Qt::CTRL | Qt::Key_Plus), &FeedVentanaFoto::acercar);
    // On many keyboards plus is Shift and the equals key, so Ctrl with the bare key zooms in as
    // well.
    atajo(QKeySequence(Qt::CTRL | Qt::Key_Equal), &FeedVentanaFoto::acercar);
    atajo(QKeySequence(Qt::CTRL | Qt::Key_0), &FeedVentanaFoto::ajustar);
    auto *cerrar = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cerrar, &QShortcut::activated, this, &QWidget::close);
    disponer();
}

// The entry still points here at this stage, since QPointer is cleared later, by the base class,
// hence the comparison with `this`. Entries already null are swept out in the same pass.
FeedVentanaFoto::~FeedVentanaFoto()
{
    for (auto it = ventanas().begin(); it != ventanas().end();)
        it = (!it.value() || it.value() == this) ? ventanas().erase(it) : std::next(it);
}

// Runs once, from the constructor, and must come before the first disponer(), which writes to
// m_porcentaje and measures the bar. The share button exists only when the address is a usable
// one.
QWidget *FeedVentanaFoto::construirBarra()
{
    auto *barra = new BarraVidrio(this);
    barra->setObjectName(QStringLiteral("barraVisorFoto"));
    auto *fila = new QHBoxLayout(barra);
    fila->setContentsMargins(12, 8, 12, 8);
    fila->setSpacing(8);
    m_titulo = taEtiqueta(FeedVisorFoto::titulo(m_datos.autor), TaEstilo::subencabezado, TaColor(kTexto), barra);
    fila->addWidget(m_titulo);
    fila->addStretch(1);
    fila->addSpacing(12);
    QToolButton *menos = botonBarra(QStringLiteral("minus.magnifyingglass"), QStringLiteral("Alejar"),
                                    QStringLiteral("Alejar (Ctrl+−)"), barra);
    menos->setObjectName(QStringLiteral("alejar"));
    connect(menos, &QToolButton::clicked, this, &FeedVentanaFoto::alejar);
    fila->addWidget(menos);
    m_porcentaje = taEtiqueta(FeedVisorFoto::porcentaje(1), TaEstilo::leyenda1, TaColor(kGris), barra);
    // A fixed width keeps the neighbouring buttons still as the figure goes from two digits to
    // three.
    m_porcentaje->setFixedWidth(46);
    m_porcentaje->setAlignment(Qt::AlignCenter);
    fila->addWidget(m_porcentaje);
    QToolButton *mas = botonBarra(QStringLiteral("plus.magnifyingglass"), QStringLiteral("Acercar"),
                                  QStringLiteral("Acercar (Ctrl++)"), barra);
    mas->setObjectName(QStringLiteral("acercar"));
    connect(mas, &QToolButton::clicked, this, &FeedVentanaFoto::acercar);
    fila->addWidget(mas);
    QToolButton *ajustar = botonBarra(QString(), QStringLiteral("Ajustar"), QStringLiteral("Ajustar la foto a la ventana (Ctrl+0)"), barra);
    ajustar->setObjectName(QStringLiteral("ajustar"));
    connect(ajustar, &QToolButton::clicked, this, &FeedVentanaFoto::ajustar);
    fila->addWidget(ajustar);
    auto *raya = new QFrame(barra);
    raya->setFrameShape(QFrame::VLine);
    raya->setFixedHeight(18);
    raya->setStyleSheet(QStringLiteral("color: rgba(255,255,255,60);"));
    fila->addWidget(raya);

    const bool conUrl = FeedVisorFoto::esUrl(m_datos.url);
    if (conUrl) {
        m_compartir = botonBarra(QStringLiteral("square.and.arrow.up"), QString(), QStringLiteral("Compartir la foto"), barra);
        m_compartir->setObjectName(QStringLiteral("compartirFoto"));
        m_compartir->setPopupMode(QToolButton::InstantPopup);
        // The menu's function keeps its own copy of the data, so it does not reach into the window
        // when it is called.
        const FeedVisorFoto::Datos d = m_datos;
        m_compartir->setMenu(new TaMenuCompartir(
            [d] { return TaCompartible{FeedVisorFoto::titulo(d.autor), d.url}; }, this, m_compartir));
        fila->addWidget(m_compartir);
    }
    QToolButton *opciones = botonBarra(QStringLiteral("ellipsis.circle"), QStringLiteral("Más opciones de la foto"),
                                       QStringLiteral("Guardar como…, copiar el enlace o abrir en el navegador"), barra);
    opciones->setObjectName(QStringLiteral("opcionesFoto"));
    opciones->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(opciones);
    m_guardar = m_menu->addAction(TaIconos::icono(QStringLiteral("square.and.arrow.down"), palette().color(QPalette::Text)),
                                  QStringLiteral("Guardar como…"), this, &FeedVentanaFoto::guardarComo);
    m_menu->addSeparator();
    const QString url = m_datos.url;
    m_menu->addAction(TaIconos::icono(QStringLiteral("link"), palette().color(QPalette::Text)), QStringLiteral("Copiar enlace"),
                      this, [url] {
                          QApplication::clipboard()->clear();
                          QApplication::clipboard()->setText(url);
                      });
    if (conUrl)
        m_menu->addAction(TaIconos::icono(QStringLiteral("safari"), palette().color(QPalette::Text)),
                          QStringLiteral("Abrir en el navegador"), this, [url] { feedAbrirFuera(QUrl(url)); });
    opciones->setMenu(m_menu);
    fila->addWidget(opciones);
    auto *cerrar = new QPushButton(QStringLiteral("Cerrar"), barra);
    cerrar->setObjectName(QStringLiteral("cerrarFoto"));
    cerrar->setCursor(Qt::PointingHandCursor);
    connect(cerrar, &QPushButton::clicked, this, &QWidget::close);
    fila->addWidget(cerrar);
    // Needs m_guardar, so it comes after the menu is filled.
    actualizarMenu();
    return barra;
}

// Call it after each change of m_guardando; the entry's text and enabled state are not updated
// otherwise.
void FeedVentanaFoto::actualizarMenu()
{
    m_guardar->setText(m_guardando ? QStringLiteral("Guardando…") : QStringLiteral("Guardar como…"));
    m_guardar->setEnabled(!m_guardando && FeedVisorFoto::esUrl(m_datos.url));
}

QSizeF FeedVentanaFoto::tamanoFoto() const
{
    return FeedVisorFoto::ajuste(m_desplazable->size(), m_datos.ar) * FeedVisorFoto::efectivo(m_zoom, m_pellizco);
}

void FeedVentanaFoto::disponer()
{
    // First, because tamanoFoto() fits the photo to the scroll area's size.
    m_desplazable->setGeometry(rect());
    const double margen = 12.16;
    const int altoBarra = m_barra->sizeHint().height();
    m_barra->setGeometry(QRectF(margen, margen, width() - 2 * margen, altoBarra).toRect());
    m_barra->raise();
    // The scroll area's own size, not the viewport's: the viewport shrinks when a scroll bar
    // appears, and the fit would then depend on the bars it causes.
    const QSize disponible = m_desplazable->size();
    m_porcentaje->setText(FeedVisorFoto::porcentaje(FeedVisorFoto::efectivo(m_zoom, m_pellizco)));
    // Without a canvas the "Sin foto" notice is resized by the scroll area, so nothing is left to
    // place.
    if (!m_lienzo)
        return;
    QWidget *contenido = m_lienzo;
    const QSizeF foto = tamanoFoto();
    // At 100 % the photo and its margins fill the view exactly: no rounding may add a scroll bar.
    const auto lado = [](double foto, int vista) {
        // At least the view, so a small photo stays centred. The tiny subtraction absorbs
        // floating-point error: 800.0000001 would otherwise round up to 801 and bring in a scroll
        // bar.
        return std::max(vista, int(std::ceil(foto + 2 * FeedVisorFoto::kMargen - 1e-6)));
    };
    const QSize tam(lado(foto.width(), disponible.width()), lado(foto.height(), disponible.height()));
    // The point under the view's centre stays there through a zoom.
    QScrollBar *h = m_desplazable->horizontalScrollBar();
    QScrollBar *v = m_desplazable->verticalScrollBar();
    const QSize antes = contenido->size();
    // The view's centre as a fraction of the content. With a view of 800 over content of 800 it is
    // 0.5; when the content grows to 1600, the new value is 0.5 * 1600 - 400 = 400, the same point
    // in the centre.
    const double fx = antes.width() > 0 ? (h->value() + disponible.width() / 2.0) / antes.width() : 0.5;
    const double fy = antes.height() > 0 ? (v->value() + disponible.height() / 2.0) / antes.height() : 0.5;
    // The resize comes before the frame and the scroll values: the frame is centred in the new
    // size, and setValue() clamps to a range that follows it.
    contenido->resize(tam);
    m_lienzo->fijarMarco(foto);
    h->setValue(qRound(fx * tam.width() - disponible.width() / 2.0));
    v->setValue(qRound(fy * tam.height() - disponible.height() / 2.0));
}

// The way every change but a pinch reaches m_zoom. The target is clamped first, so callers may
// pass any number.
void FeedVentanaFoto::fijarZoom(double zoom, bool animado)
{
    zoom = FeedVisorFoto::acotar(zoom);
    if (m_animacion) {
        // Stopping midway does not emit finished(), so the old target is not applied; the new
        // animation starts from wherever m_zoom had got to.
        m_animacion->stop();
        m_animacion->deleteLater();
        m_animacion = nullptr;
    }
    const int ms = animado ? TaMovimiento::compartido().duracion(260) : 0;
    // With no duration, or already at the target, the zoom is set and laid out at once.
    if (ms <= 0 || zoom == m_zoom) {
        m_zoom = zoom;
        disponer();
        return;
    }
    m_animacion = new QVariantAnimation(this);
    m_animacion->setStartValue(m_zoom);
    m_animacion->setEndValue(zoom);
    m_animacion->setDuration(ms);
    m_animacion->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animacion, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_zoom = v.toDouble();
        disponer();
    });
    // Writes the exact target, not the last interpolated value, so that later comparisons with 1
    // hold.
    connect(m_animacion, &QVariantAnimation::finished, this, [this, zoom] {
        m_zoom = zoom;
        disponer();
    });
    m_animacion->start();
}

void FeedVentanaFoto::alejar() { fijarZoom(FeedVisorFoto::alejar(m_zoom)); }
void FeedVentanaFoto::acercar() { fijarZoom(FeedVisorFoto::acercar(m_zoom)); }
void FeedVentanaFoto::ajustar() { fijarZoom(1); }

// `factor` is the whole pinch so far, not the latest change. m_zoom stays as it was until
// terminarPellizco(); a zero, negative or non-finite factor counts as no pinch.
void FeedVentanaFoto::pellizcar(double factor)
{
    m_pellizco = std::isfinite(factor) && factor > 0 ? factor : 1;
    disponer();
}

void FeedVentanaFoto::terminarPellizco()
{
    // The product is taken before the factor is reset, or the pinch would be lost. A zoom of 1.5
    // pinched by 1.2 settles at 1.8, limits permitting.
    m_zoom = FeedVisorFoto::efectivo(m_zoom, m_pellizco);
    m_pellizco = 1;
    disponer();
}

bool FeedVentanaFoto::event(QEvent *evento)
{
    if (evento->type() == QEvent::NativeGesture) {
        auto *g = static_cast<QNativeGestureEvent *>(evento);
        g->accept();
        switch (g->gestureType()) {
        case Qt::BeginNativeGesture:
            m_pellizco = 1;
            return true;
        // The changes compound: two events of 0.1 take the factor from 1 to 1.1 and then to 1.21.
        case Qt::ZoomNativeGesture:
            // Each event carries the change since the last one.
            pellizcar(m_pellizco * (1 + g->value()));
            return true;
        case Qt::EndNativeGesture:
            terminarPellizco();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(evento);
}

bool FeedVentanaFoto::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::Wheel) {
        auto *w = static_cast<QWheelEvent *>(evento);
        if (w->modifiers() & Qt::ControlModifier) {
            // One wheel notch is 120 units, so a delta of 240 makes two steps. They are added up
            // in `z` and applied with a single fijarZoom(), since separate calls would each
            // restart the animation.
            const int pasos = w->angleDelta().y() / 120;
            double z = m_zoom;
            for (int i = 0; i < std::abs(pasos); ++i)
                z = pasos > 0 ? FeedVisorFoto::acercar(z) : FeedVisorFoto::alejar(z);
            if (pasos != 0)
                fijarZoom(z);
            // Consumed even when no step results, so Ctrl+wheel never scrolls the photo.
            return true;
        }
    } else if (evento->type() == QEvent::NativeGesture) {
        // Pinches over the canvas or the viewport are handled by the window's own event().
        return event(evento);
    }
    return QWidget::eventFilter(objeto, evento);
}

void FeedVentanaFoto::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // The zoom is relative to the fitted size, so after a resize the photo is refitted and keeps
    // its percentage.
    disponer();
}

// Both values are read when a download is created, so set them before guardarComo(). A limit of
// zero or less leaves the downloader's own.
void FeedVentanaFoto::fijarRed(QNetworkAccessManager *red, int msMaximos)
{
    m_red = red;
    m_msMaximos = msMaximos;
}

void FeedVentanaFoto::guardarComo()
{
    if (!FeedVisorFoto::esUrl(m_datos.url) || m_guardando)
        return;
    // Stays true across the download, the dialog and the write, so a second save cannot start. A
    // failed download, a cancelled dialog and the end of the write each clear it.
    m_guardando = true;
    actualizarMenu();
    auto *descarga = new FeedDescargaFoto(QUrl(m_datos.url), m_red, this);
    if (m_msMaximos > 0)
        descarga->fijarMsMaximos(m_msMaximos);
    m_descarga = descarga;
    connect(descarga, &FeedDescargaFoto::fallida, this, [this, descarga](const QString &mensaje) {
        descarga->deleteLater();
        m_guardando = false;
        actualizarMenu();
        mostrarError(mensaje);
    });
    connect(descarga, &FeedDescargaFoto::lista, this, [this, descarga](const QByteArray &bytes) {
        descarga->deleteLater();
        const QString nombre = FeedVisorFoto::nombreSugerido(m_datos.url, m_datos.autor);
        auto *dlg = new QFileDialog(this, QStringLiteral("Guardar como"), nombre);
        dlg->setObjectName(QStringLiteral("guardarFoto"));
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
        TaCarpetaDialogo::preparar(dlg, TaClaseArchivo::imagenes);
        dlg->selectFile(nombre);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        m_dialogo = dlg;
        // Only a file the user chose is written; a cancelled dialog drops the bytes.
        connect(dlg, &QFileDialog::fileSelected, this, [this, bytes](const QString &ruta) {
            if (!ruta.isEmpty())
                escribir(ruta, bytes);
        });
        // Accepting the dialog does not clear the flag; the write is still to come and escribir()
        // clears it.
        connect(dlg, &QDialog::rejected, this, [this] {
            m_guardando = false;
            actualizarMenu();
        });
        // A closed dialog is no longer the save under way, whenever it is deleted.
        connect(dlg, &QDialog::finished, this, [this, dlg] {
            if (m_dialogo == dlg)
                m_dialogo = nullptr;
        });
        // open() returns at once, so what follows the choice lives in the connections above.
        dlg->open();
    });
    // Started last, so that no signal can be emitted before its handler is connected.
    descarga->empezar();
}

// Writes off the interface thread. The task holds its own path and bytes; the watcher belongs to
// the window, so if the window goes first the result is simply not reported.
void FeedVentanaFoto::escribir(const QString &ruta, const QByteArray &bytes)
{
    auto *vigia = new QFutureWatcher<std::optional<QString>>(this);
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia, ruta] {
        vigia->deleteLater();
        m_guardando = false;
        actualizarMenu();
        // The result is an error text, and an empty optional means the copy was written.
        if (const std::optional<QString> error = vigia->result())
            mostrarError(QStringLiteral("No se pudo guardar: ") + *error);
        else
            emit copiaGuardada(ruta);
    });
    // The future is set after connecting, so a write that finishes quickly is still noticed.
    vigia->setFuture(QtConcurrent::run(hilosFondo(), [ruta, bytes] { return TaArchivoCompartido::guardarEn(ruta, bytes); }));
}

void FeedVentanaFoto::mostrarError(const QString &mensaje)
{
    // A new error replaces the box of the previous one instead of stacking on it.
    if (m_aviso)
        m_aviso->close();
    auto *caja = new QMessageBox(QMessageBox::Warning, QStringLiteral("No se pudo guardar la foto"), QString(),
                                 QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("errorGuardarFoto"));
    caja->setText(QStringLiteral("No se pudo guardar la foto"));
    caja->setInformativeText(mensaje);
    // The message can carry text from outside, so it is shown literally instead of being read as
    // rich text.
    caja->setTextFormat(Qt::PlainText);
    caja->addButton(QStringLiteral("Entendido"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    m_aviso = caja;
    caja->open();
}
