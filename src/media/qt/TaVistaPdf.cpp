/*
 * Maps viewport points to links by recomputing where the base view draws its pages, adding the
 * scroll offset and turning the result into a fraction of the page under it. A press remembers the
 * link it hit as a pointer into the stored list, and a release follows it only if the same link is
 * found again. The computed rectangles hold only while the page mode and zoom mode set in the
 * constructor stay as they are.
 */
#include "media/qt/TaVistaPdf.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QScreen>
#include <QScrollBar>

TaVistaPdf::TaVistaPdf(AbrirEnlace abrirEnlace, QWidget *parent)
    : QPdfView(parent)
    , m_abrirEnlace(abrirEnlace)
{
    setPageMode(QPdfView::PageMode::MultiPage);
    setZoomMode(QPdfView::ZoomMode::FitToWidth);
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // on plain hovering.
    viewport()->setMouseTracking(true);
}

TaVistaPdf::~TaVistaPdf() = default;

void TaVistaPdf::fijarEnlaces(QList<QList<TaEnlacePdf>> enlaces)
{
    m_enlaces = std::move(enlaces);
    // The pressed link pointed into the list just replaced, so a release after this must not use
    // it.
    m_enlacePulsado = nullptr;
}

QList<QRect> TaVistaPdf::disposicion() const
{
    // The page view's own layout for pages one under another fit to the width: each page at
    // the screen's resolution scaled to the viewport's width less the margins, centred, the
    // pages `pageSpacing` apart below the top margin.
    QList<QRect> paginas;
    const QPdfDocument *doc = document();
    if (!doc || doc->status() != QPdfDocument::Status::Ready)
        return paginas;
    const QScreen *pantalla = QGuiApplication::primaryScreen();
    // Page sizes come in points of 1/72 inch: at 96 dpi one point is 1.33 pixels.
    const qreal resolucion = pantalla ? pantalla->logicalDotsPerInch() / 72.0 : 96.0 / 72.0;
    const QMargins margenes = documentMargins();
    const int anchoVista = viewport()->width();
    int anchoTotal = 0;
    for (int i = 0; i < doc->pageCount(); ++i) {
        QSize medida = QSizeF(doc->pagePointSize(i) * resolucion).toSize();
        // A page without width would divide by zero. Example: a page 800 pixels wide in a 1012
        // pixel viewport with side margins of 6 gets factor 1000 / 800 = 1.25.
        if (medida.width() > 0) {
            const qreal factor = qreal(anchoVista - margenes.left() - margenes.right()) / qreal(medida.width());
            medida *= factor;
        }
        anchoTotal = std::max(anchoTotal, medida.width());
        paginas << QRect(QPoint(), medida);
    }
    anchoTotal += margenes.left() + margenes.right();
    int y = margenes.top();
    for (QRect &r : paginas) {
        r.moveTopLeft(QPoint((std::max(anchoTotal, anchoVista) - r.width()) / 2, y));
        y += r.height() + pageSpacing();
    }
    return paginas;
}

QRectF TaVistaPdf::rectPagina(int pagina) const
{
    const QList<QRect> paginas = disposicion();
    if (pagina < 0 || pagina >= paginas.size())
        return {};
    return QRectF(paginas[pagina].translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value()));
}

const TaEnlacePdf *TaVistaPdf::enlaceEn(const QPointF &punto, int *pagina) const
{
    if (m_enlaces.isEmpty())
        return nullptr;
    const QList<QRect> paginas = disposicion();
    const QPointF enDocumento = punto + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Pages beyond the end of the link list simply have no links.
    for (int i = 0; i < paginas.size() && i < m_enlaces.size(); ++i) {
        const QRectF r(paginas[i]);
        if (!r.contains(enDocumento) || r.width() <= 0 || r.height() <= 0)
            continue;
        // Fractions keep the hit test independent of zoom: x = 256 on a page starting at 6 and
        // 1000 wide gives 0.25.
        const QPointF fraccion((enDocumento.x() - r.left()) / r.width(), (enDocumento.y() - r.top()) / r.height());
        // Set for any page hit, even when no link lies there; left untouched when no page is.
        if (pagina)
            *pagina = i;
        return TaEnlacesPdf::enlaceEn(m_enlaces[i], fraccion);
    }
    return nullptr;
}

void TaVistaPdf::irAPagina(int pagina)
{
    const QList<QRect> paginas = disposicion();
    if (pagina < 0 || pagina >= paginas.size())
        return;
    // The top margin stays visible, so page 0 gives 0. The scroll bar clamps the value, so a last
    // short page may stop lower.
    verticalScrollBar()->setValue(paginas[pagina].top() - documentMargins().top());
    emit saltoAPagina(pagina);
}

void TaVistaPdf::activar(const TaEnlacePdf &enlace)
{
    if (enlace.tipo == TaEnlacePdf::Tipo::Pagina) {
        irAPagina(enlace.pagina);
        return;
    }
    const QUrl url = enlace.url;
    const bool salio = m_abrirEnlace && m_abrirEnlace(url, window());
    emit enlaceWeb(url, salio);
}

void TaVistaPdf::mousePressEvent(QMouseEvent *evento)
{
    m_enlacePulsado = nullptr;
    if (evento->button() == Qt::LeftButton) {
        m_pulsado = evento->position();
        m_enlacePulsado = enlaceEn(m_pulsado, &m_paginaPulsada);
    }
    QPdfView::mousePressEvent(evento);
}

void TaVistaPdf::mouseReleaseEvent(QMouseEvent *evento)
{
    // A click, not a drag: pressed and released on the same link.
    const TaEnlacePdf *pulsado = std::exchange(m_enlacePulsado, nullptr);
    // Six pixels counted as |dx| + |dy|: a move of 3 and 3 still counts as a click, 4 and 3 does
    // not.
    if (pulsado && evento->button() == Qt::LeftButton
        && (evento->position() - m_pulsado).manhattanLength() <= 6) {
        int pagina = -1;
        // Compares addresses, so two links with the same target remain distinct.
        if (enlaceEn(evento->position(), &pagina) == pulsado && pagina == m_paginaPulsada) {
            const TaEnlacePdf copia = *pulsado; // activar may scroll; the link list stays
            activar(copia);
            evento->accept();
            return;
        }
    }
    QPdfView::mouseReleaseEvent(evento);
}

void TaVistaPdf::mouseMoveEvent(QMouseEvent *evento)
{
    if (enlaceEn(evento->position()))
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    QPdfView::mouseMoveEvent(evento);
}
