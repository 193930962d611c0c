/*
 * Shows one attachment as a row and turns clicks, double clicks, drags and menu choices into
 * opening, sharing, copying or removing it. The open button, the menu and the row itself all end
 * in abrir, which picks the link opener or the file opener by the attachment's type. The openers
 * and the drag runner are function-local statics handed out by reference, so replacing one changes
 * it for every row. In the click mode a press is remembered in m_pulsada, and then either a drag
 * consumes it or the release turns it into an opening.
 */
#include "company/comun/vistas/FilaAdjuntoEmp.h"

#include "company/comun/vistas/MiniaturaAdjuntoEmp.h"
#include "kit/TaMenuCompartir.h"
#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "media/visor/TaFiltroURL.h"
#include "media/visor/TaVisorArchivos.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
bool esEnlace(const AdjuntoEmp &a) { return a.tipo == QLatin1String("enlace"); }
} // namespace

std::function<void(const QString &, const QString &)> &FilaAdjuntoEmp::abridorArchivo()
{
    static std::function<void(const QString &, const QString &)> f = [](const QString &url, const QString &nombre) {
        TaVisorArchivos::abrir(url, nombre);
    };
    return f;
}

std::function<void(const QString &)> &FilaAdjuntoEmp::abridorEnlace()
{
    static std::function<void(const QString &)> f = [](const QString &url) {
        const QString t = url.trimmed();
        // Strict parsing refuses a malformed address instead of repairing it: "acta final", with
        // its space, is not valid and nothing opens.
        const QUrl u(t, QUrl::StrictMode);
        if (t.isEmpty() || !u.isValid())
            return;   // not a link at all: nothing to open
        TaAvisoAperturaBloqueada::abrirEnlace(u);
    };
    return f;
}

// Evidence is a bare address with no type stored beside it, so the URL filter decides which opener
// gets it, and the file opener receives an empty name.
void FilaAdjuntoEmp::abrirEvidencia(const QString &url)
{
    if (TaFiltroURL::archivo(url))
        abridorArchivo()(url, QString());
    else
        abridorEnlace()(url);
}

// Whether `onQuitar` is set decides removal for the whole life of the row: without it there is no
// remove button, m_quitar stays null and the menu has no "Quitar".
FilaAdjuntoEmp::FilaAdjuntoEmp(const AdjuntoEmp &adjunto, std::function<void()> onQuitar, QWidget *parent)
    : QWidget(parent), m_adjunto(adjunto), m_onQuitar(std::move(onQuitar))
{
    setObjectName(QStringLiteral("empFilaAdjunto"));
    auto *h = new QHBoxLayout(this);
    m_fila = h;
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(9);
    m_icono = new QLabel(this);
    m_icono->setFixedWidth(20);
    m_icono->setAlignment(Qt::AlignCenter);
    m_icono->setFont(TaIconos::fuente(15, true));
    m_icono->setText(TaIconos::glifo(adjunto.icono()));
    h->addWidget(m_icono);

    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    m_nombre = new QLabel(this);
    taEstilo(m_nombre, TaEstilo::llamada);
    m_nombre->setTextFormat(Qt::PlainText);
    // With an ignored horizontal hint a long name cannot widen the row; the label takes the width
    // left over and elidir cuts the text to it.
    m_nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_nombre->setMinimumWidth(40);
    textos->addWidget(m_nombre);
    const QString sub = adjunto.subtitulo();
    if (!sub.isEmpty()) {
        m_subtitulo = new QLabel(sub, this);
        taEstilo(m_subtitulo, TaEstilo::nota);
        textos->addWidget(m_subtitulo);
    }
    h->addLayout(textos, 1);

    const bool enlace = esEnlace(adjunto);
    m_abrir = new QToolButton(this);
    m_abrir->setObjectName(QStringLiteral("abrir"));
    m_abrir->setAutoRaise(true);
    m_abrir->setCursor(Qt::PointingHandCursor);
    m_abrir->setToolTip(enlace ? QStringLiteral("Abrir el enlace") : QStringLiteral("Ver el adjunto sin salir de Tandelo"));
    m_abrir->setAccessibleName(QStringLiteral("Abrir ") + adjunto.nombre);
    connect(m_abrir, &QToolButton::clicked, this, &FilaAdjuntoEmp::abrir);
    h->addWidget(m_abrir);
    if (m_onQuitar) {
        m_quitar = new QToolButton(this);
        m_quitar->setObjectName(QStringLiteral("quitar"));
        m_quitar->setAutoRaise(true);
        m_quitar->setCursor(Qt::PointingHandCursor);
        m_quitar->setToolTip(QStringLiteral("Quitar el adjunto"));
        m_quitar->setAccessibleName(QStringLiteral("Quitar ") + adjunto.nombre);
        connect(m_quitar, &QToolButton::clicked, this, &FilaAdjuntoEmp::quitar);
        h->addWidget(m_quitar);
    }
    // Must come after the buttons are made, since it uses m_abrir unchecked. The connection below
    // runs it again on each appearance change, because the icons are drawn with the colours of the
    // moment.
    pintarIconos();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &FilaAdjuntoEmp::pintarIconos);
    elidir();
}

// Works once per row: a second call, or an attachment that takes no thumbnail, changes nothing, so
// the cache and pipeline of the first successful call stay in use.
void FilaAdjuntoEmp::mostrarMiniatura(TaCacheImagenes *cache, TaTuberiaImagen *tuberia)
{
    if (m_miniatura || !MiniaturaAdjuntoEmp::conMiniatura(m_adjunto))
        return;
    m_miniatura = new MiniaturaAdjuntoEmp(m_adjunto, this, cache, tuberia);
    m_fila->replaceWidget(m_icono, m_miniatura);
    // Out of the layout, the symbol is still a child of the row and would go on showing. It is
    // hidden rather than deleted because pintarIconos keeps using it.
    m_icono->hide();
}

void FilaAdjuntoEmp::pintarIconos()
{
    QPalette pal = m_icono->palette();
    pal.setColor(QPalette::WindowText, TaColor::marca().actual());
    m_icono->setPalette(pal);
    const QColor texto = TaColor::etiqueta().actual();
    m_abrir->setIcon(TaIconos::icono(esEnlace(m_adjunto) ? QStringLiteral("arrow.up.right.square") : QStringLiteral("eye"),
                                     texto, 16));
    if (m_quitar)
        m_quitar->setIcon(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual(), 16));
}

QString FilaAdjuntoEmp::nombreMostrado() const
{
    return m_nombre->text();
}

// Cuts from the full name in m_adjunto, not from the label's text, so a row that grows again gets
// its letters back. The width counts as at least 40, and the tooltip gives the full name only when
// something was cut.
void FilaAdjuntoEmp::elidir()
{
    const int ancho = std::max(m_nombre->width(), 40);
    m_nombre->setText(m_nombre->fontMetrics().elidedText(m_adjunto.nombre, Qt::ElideRight, ancho));
    m_nombre->setToolTip(m_nombre->text() == m_adjunto.nombre ? QString() : m_adjunto.nombre);
}

void FilaAdjuntoEmp::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    elidir();
}

// Built anew at each call, so it reflects the current share settings and colours. The row owns it,
// and the pointer returned by an earlier call is dead after the next one.
QMenu *FilaAdjuntoEmp::menu()
{
    delete m_menu;
    m_menu = new QMenu(this);
    const QColor c = TaColor::etiqueta().actual();
    agregarCompartir(m_menu);
    m_menu->addAction(TaIconos::icono(esEnlace(m_adjunto) ? QStringLiteral("arrow.up.right.square") : QStringLiteral("eye"), c),
                      QStringLiteral("Abrir"), this, &FilaAdjuntoEmp::abrir);
    m_menu->addAction(TaIconos::icono(QStringLiteral("link"), c), QStringLiteral("Copiar enlace"), this, &FilaAdjuntoEmp::copiar);
    if (m_onQuitar) {
        m_menu->addSeparator();
        m_menu->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()), QStringLiteral("Quitar"), this,
                          &FilaAdjuntoEmp::quitar);
    }
    return m_menu;
}

// Adds at most one share entry. The stored file is tried first; if that is off or the address is
// not shareable as a file, the plain address is offered instead, provided m_conCompartir is set
// and it parses. With neither, the menu gets no entry.
void FilaAdjuntoEmp::agregarCompartir(QMenu *menu)
{
    const QString url = m_adjunto.url.trimmed();
    TaCompartible que;
    if (m_compartirArchivo) {
        que.asunto = m_adjunto.nombre;
        que.remota = url;
        que.correo = false;
        // Emptied so that the test below sees no file and falls back to the address.
        if (url.isEmpty() || !TaMenuCompartir::compartible(que))
            que = {};
    }
    if (que.remota.isEmpty()) {
        if (!m_conCompartir || url.isEmpty() || !QUrl(url, QUrl::StrictMode).isValid())
            return;
        que = TaCompartible{m_adjunto.nombre, url};
    }
    auto *compartir = new TaMenuCompartir([que] { return que; }, this, menu);
    compartir->setTitle(QStringLiteral("Compartir"));
    compartir->setIcon(TaIconos::icono(QStringLiteral("square.and.arrow.up"), TaColor::etiqueta().actual()));
    menu->addMenu(compartir);
}

void FilaAdjuntoEmp::contextMenuEvent(QContextMenuEvent *evento)
{
    menu()->popup(evento->globalPos());
}

// Each opener is checked before the call because a replacement may be an empty function, and
// calling one throws.
void FilaAdjuntoEmp::abrir()
{
    if (esEnlace(m_adjunto)) {
        if (abridorEnlace())
            abridorEnlace()(m_adjunto.url);
    } else if (abridorArchivo()) {
        abridorArchivo()(m_adjunto.url, m_adjunto.nombre);
    }
}

void FilaAdjuntoEmp::quitar()
{
    if (!m_onQuitar)
        return;
    const std::function<void()> q = m_onQuitar;   // the row may go with it
    // Nothing may touch the row after this call.
    q();
}

void FilaAdjuntoEmp::copiar()
{
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(m_adjunto.url);
}

// The default runner hands the data to a QDrag, which owns it from then on, uses a picture of the
// row as the drag's image and blocks in exec until the drop or its cancelling.
std::function<void(FilaAdjuntoEmp &, QMimeData *)> &FilaAdjuntoEmp::arrastrar()
{
    static std::function<void(FilaAdjuntoEmp &, QMimeData *)> f = [](FilaAdjuntoEmp &fila, QMimeData *datos) {
        auto *drag = new QDrag(&fila);
        drag->setMimeData(datos);
        drag->setPixmap(fila.grab());
        drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    };
    return f;
}

void FilaAdjuntoEmp::setPulsacion(Pulsacion p)
{
    m_pulsacion = p;
    if (p == Pulsacion::clic) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
        // Leaving the click mode with the pointer still over the row would otherwise keep the
        // highlight painted.
        m_resaltada = false;
    }
    update();
}

QMimeData *FilaAdjuntoEmp::datosArrastre() const
{
    const QString t = m_adjunto.url.trimmed();
    const QUrl u(t, QUrl::StrictMode);
    // A relative address such as "docs/plano.pdf" parses as valid but has no scheme, so it gives
    // null and the row is not dragged.
    if (t.isEmpty() || !u.isValid() || u.scheme().isEmpty())
        return nullptr;
    auto *d = new QMimeData;
    d->setUrls({u});
    d->setText(t);
    return d;
}

void FilaAdjuntoEmp::mousePressEvent(QMouseEvent *evento)
{
    if (m_pulsacion == Pulsacion::clic && evento->button() == Qt::LeftButton) {
        m_pulsada = evento->position().toPoint();
        // Accepting the press makes this row receive the moves and the release that follow.
        evento->accept();
        return;
    }
    QWidget::mousePressEvent(evento);
}

void FilaAdjuntoEmp::mouseMoveEvent(QMouseEvent *evento)
{
    if (!m_pulsada || !(evento->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(evento);
        return;
    }
    // Small movements of the hand still count as a click: with a drag distance of 10, a move of 6
    // across and 3 down (9) waits, while 6 and 4 (10) starts the drag.
    if ((evento->position().toPoint() - *m_pulsada).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pulsada.reset();   // a drag, not a click
    // The runner takes ownership of the data; when there is no runner it is deleted here, and
    // deleting null does nothing.
    if (QMimeData *d = datosArrastre(); d && arrastrar())
        arrastrar()(*this, d);
    else
        delete d;
}

void FilaAdjuntoEmp::mouseReleaseEvent(QMouseEvent *evento)
{
    if (m_pulsacion != Pulsacion::clic || evento->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(evento);
        return;
    }
    // The press must have begun on this row without becoming a drag, and the release must fall
    // inside it, so sliding off before letting go cancels the opening.
    const bool clic = m_pulsada && rect().contains(evento->position().toPoint());
    m_pulsada.reset();
    evento->accept();
    if (clic)
        abrir();
}

// Qt sends press, release, double click, release. In the click mode the first release has already
// opened the attachment, and since m_pulsada is not set here the second release opens nothing. In
// the double-click mode this event is what opens it.
void FilaAdjuntoEmp::mouseDoubleClickEvent(QMouseEvent *evento)
{
    if (m_pulsacion == Pulsacion::dobleClic && evento->button() == Qt::LeftButton) {
        evento->accept();
        abrir();
        return;
    }
    if (m_pulsacion == Pulsacion::clic) {
        evento->accept();   // the second press of a double click is no second opening
        return;
    }
    QWidget::mouseDoubleClickEvent(evento);
}

void FilaAdjuntoEmp::enterEvent(QEnterEvent *evento)
{
    QWidget::enterEvent(evento);
    if (m_pulsacion == Pulsacion::clic) {
        m_resaltada = true;
        update();
    }
}

void FilaAdjuntoEmp::leaveEvent(QEvent *evento)
{
    QWidget::leaveEvent(evento);
    m_resaltada = false;
    update();
}

void FilaAdjuntoEmp::paintEvent(QPaintEvent *evento)
{
    QWidget::paintEvent(evento);
    if (!m_resaltada)
        return;
    // The row under the pointer: a light fill behind it, corners of 10.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Qt paints a parent before its children, so the fill ends up behind the symbol, the texts and
    // the buttons.
    p.setBrush(TaColor::relleno().actual());
    p.drawPath(TaPintura::redondeado(QRectF(rect()), 10));
}
