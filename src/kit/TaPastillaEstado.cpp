/*
 * Draws two small status widgets, a pill and a grid cell, which hold a copy of the status and
 * report clicks through callbacks instead of changing it themselves. Mouse release, the press keys
 * and `click()` end in the same callback, and the setters refresh the accessible texts and
 * repaint. Size hints and painting measure with the same font helpers and constants, so a change
 * to one must be matched in the other. Colours are resolved while painting, and the hover flag and
 * keyboard focus pick the highlight.
 */
#include "kit/TaPastillaEstado.h"

#include "theme/controles/TaAccesible.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaPintura.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The pill: a 26-point badge, 6.08 between its items, inset 5 / 9.12 and 4 above and below.
constexpr double kBadge = 26;
constexpr double kEntre = 6.08;
constexpr double kAntes = 5;
constexpr double kDespues = 9.12;
constexpr double kVertical = 4;
constexpr double kChevron = 10;

// The cell: a 38-point bubble (44 with the focus ring), 5 above the label, two lines of 10 points.
constexpr double kBurbuja = 38;
constexpr double kAnillo = 44;
constexpr double kEntreCelda = 5;
constexpr double kAnchoCelda = 74;

// The weight depends on whether there is a status, which changes the text's width, so `sizeHint()`
// and `paintEvent()` must pass the same flag.
QFont fuenteTitulo(bool conEstado)
{
    const TaMedidaEstilo m = taMedida(TaEstilo::subencabezado);
    return TaPintura::fuente(m.tamano, conEstado ? QFont::DemiBold : QFont::Medium, m.espaciado);
}

QFont fuenteDetalle()
{
    const TaMedidaEstilo m = taMedida(TaEstilo::subencabezado);
    return TaPintura::fuente(m.tamano, QFont::Normal, m.espaciado);
}

QFont fuenteCelda(bool seleccionado)
{
    const TaMedidaEstilo m = taMedida(TaEstilo::nota);
    return TaPintura::fuente(m.tamano, seleccionado ? QFont::DemiBold : QFont::Normal, m.espaciado);
}

QColor marcaSolida()
{
    const std::optional<quint32> c = TaMarcaEmpresa::compartida().colorMarca();
    return TaColor::marcaSolida(c ? std::optional<qint64>(*c) : std::nullopt).actual();
}

bool esPulsar(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

TaColor ajustesTonoEstado(const TaEstado &estado)
{
    if (const std::optional<TaParColor> par = ajustesColorEstado(estado.color))
        return TaColor(QColor::fromRgba(par->oscuro), QColor::fromRgba(par->claro));
    return TaColor::marca();
}

// --- the pill -------------------------------------------------------------------------------

TaPastillaEstado::TaPastillaEstado(std::optional<TaEstado> estado, std::optional<QDateTime> hasta,
                                             std::function<void()> accion, QWidget *parent)
    : QWidget(parent)
    , m_estado(std::move(estado))
    , m_hasta(std::move(hasta))
    , m_accion(std::move(accion))
{
    TaAccesible::fijarRol(this, QAccessible::Button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    aplicarTextos();
    taSeguirTema(this);
}

void TaPastillaEstado::fijar(std::optional<TaEstado> estado, std::optional<QDateTime> hasta)
{
    m_estado = std::move(estado);
    m_hasta = std::move(hasta);
    aplicarTextos();
    // The size policy is fixed to the hint, so a longer label or a new end time needs the layout
    // to ask for it again; `update()` alone would repaint at the old width.
    updateGeometry();
    update();
}

QString TaPastillaEstado::titulo() const
{
    return m_estado ? m_estado->label : QStringLiteral("Definir estado");
}

QString TaPastillaEstado::detalle() const
{
    return m_estado && m_hasta ? ajustesTextoHasta(*m_hasta) : QString();
}

void TaPastillaEstado::aplicarTextos()
{
    setToolTip(m_estado ? QStringLiteral("Cambiar tu estado") : QStringLiteral("Definir tu estado"));
    // The end time is joined to the name so that a screen reader gets what the pill shows, for
    // example "Ocupado · hasta 10:00".
    const QString d = detalle();
    setAccessibleName(d.isEmpty() ? titulo() : titulo() + QLatin1Char(' ') + d);
}

QSize TaPastillaEstado::sizeHint() const
{
    // Adds up the same pieces `paintEvent()` lays out from left to right. The title starts at 5 +
    // 26 + 6.08 = 37.08, and the height is 26 + 2 × 4 = 34. Both sizes are rounded up so that a
    // fraction does not cut the last pixel.
    double ancho = kAntes + kBadge + kEntre + QFontMetricsF(fuenteTitulo(bool(m_estado))).horizontalAdvance(titulo());
    if (const QString d = detalle(); !d.isEmpty())
        ancho += QFontMetricsF(fuenteDetalle()).horizontalAdvance(QLatin1Char(' ') + d);
    ancho += kEntre + TaPintura::ladoSimbolo(kChevron) + kDespues;
    return {int(std::ceil(ancho)), int(std::ceil(kBadge + 2 * kVertical))};
}

void TaPastillaEstado::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the one-pixel hover outline inside the widget instead of
    // cutting half of it at the edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(TaPintura::capsula(r), TaColor::superficie().actual());

    const QRectF badge(kAntes, (height() - kBadge) / 2, kBadge, kBadge);
    const QColor tenue = TaColor::etiqueta3().actual();
    if (m_estado) {
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::tinte(ajustesTonoEstado(*m_estado)).actual());
        p.drawEllipse(badge);
        p.setFont(TaPintura::fuente(15));
        p.setPen(TaColor::etiqueta().actual());
        p.drawText(badge, Qt::AlignCenter, m_estado->emoji);
    } else {
        QPen trazo(tenue, 1.2);
        // Dash lengths count in pen widths, so 3 / 1.2 = 2.5 widths of 1.2 give dashes and gaps of
        // 3 units.
        trazo.setDashPattern({3 / 1.2, 3 / 1.2});
        p.setPen(trazo);
        p.setBrush(Qt::NoBrush);
        // Pulled in by half the 1.2 pen, which keeps the dashed ring within the 26-point badge.
        p.drawEllipse(badge.adjusted(0.6, 0.6, -0.6, -0.6));
        TaPintura::simbolo(p, badge, QStringLiteral("plus"), 11, tenue);
    }

    double x = badge.right() + kEntre;
    const QFont ft = fuenteTitulo(bool(m_estado));
    p.setFont(ft);
    p.setPen(m_estado ? TaColor::etiqueta().actual() : TaColor::etiqueta2().actual());
    const double anchoTitulo = QFontMetricsF(ft).horizontalAdvance(titulo());
    // The extra unit absorbs rounding so that the last glyph is not clipped; `x` advances by the
    // measured width without it, to match what `sizeHint()` counted.
    p.drawText(QRectF(x, 0, anchoTitulo + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, titulo());
    x += anchoTitulo;
    if (const QString d = detalle(); !d.isEmpty()) {
        const QString t = QLatin1Char(' ') + d;
        p.setFont(fuenteDetalle());
        p.setPen(TaColor::etiqueta2().actual());
        const double a = QFontMetricsF(fuenteDetalle()).horizontalAdvance(t);
        p.drawText(QRectF(x, 0, a + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, t);
        x += a;
    }
    const double lado = TaPintura::ladoSimbolo(kChevron);
    TaPintura::simbolo(p, QRectF(x + kEntre, (height() - lado) / 2, lado, lado), QStringLiteral("chevron.down"),
                       kChevron, tenue);

    // Focus wins over hover, so a single outline is drawn. The 2-wide pen is inset by 1 to stay
    // inside the widget.
    if (hasFocus()) {
        p.setPen(QPen(marcaSolida(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(TaPintura::capsula(QRectF(rect()).adjusted(1, 1, -1, -1)));
    } else if (m_hover) {
        p.setPen(QPen(TaPintura::conOpacidad(Qt::white, 0.55), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(TaPintura::capsula(r));
    }
}

void TaPastillaEstado::click()
{
    if (m_accion)
        m_accion();
}

void TaPastillaEstado::enterEvent(QEnterEvent *evento)
{
    m_hover = true;
    update();
    QWidget::enterEvent(evento);
}

void TaPastillaEstado::leaveEvent(QEvent *evento)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(evento);
}

void TaPastillaEstado::mouseReleaseEvent(QMouseEvent *evento)
{
    // A press dragged out and released outside the widget does nothing, which lets the user back
    // out.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        click();
}

void TaPastillaEstado::keyPressEvent(QKeyEvent *evento)
{
    if (esPulsar(evento))
        click();
    else
        QWidget::keyPressEvent(evento);
}

void TaPastillaEstado::focusInEvent(QFocusEvent *evento)
{
    update();
    QWidget::focusInEvent(evento);
}

void TaPastillaEstado::focusOutEvent(QFocusEvent *evento)
{
    update();
    QWidget::focusOutEvent(evento);
}

// --- the cell --------------------------------------------------------------------------------

TaCeldaEstado::TaCeldaEstado(TaEstado estado, bool seleccionado, std::function<void()> onTap,
                                       std::function<void(std::optional<QDateTime>)> onAplicar, QWidget *parent,
                                       const Reloj &reloj)
    : QWidget(parent)
    , m_estado(std::move(estado))
    , m_seleccionado(seleccionado)
    , m_onTap(std::move(onTap))
    , m_onAplicar(std::move(onAplicar))
    , m_reloj(reloj)
{
    TaAccesible::fijarRol(this, QAccessible::Button);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setToolTip(m_estado.label);
    setAccessibleName(m_estado.label);
    setAccessibleDescription(m_seleccionado ? QStringLiteral("Seleccionado") : QString());
    taSeguirTema(this);
}

// Only changes the look: the callback is not run, so the owner can call this from within `onTap`
// without a loop. The size hint does not depend on the selection, so no new layout is needed.
void TaCeldaEstado::setSeleccionado(bool seleccionado)
{
    if (m_seleccionado == seleccionado)
        return;
    m_seleccionado = seleccionado;
    setAccessibleDescription(m_seleccionado ? QStringLiteral("Seleccionado") : QString());
    update();
}

void TaCeldaEstado::llenarMenu(QMenu &menu) const
{
    if (m_onAplicar) {
        // The actions carry copies of the callbacks and do not read the cell when they fire. Their
        // connections use the menu as context, so they end with it.
        const auto aplicar = m_onAplicar;
        // The cell holds the clock by reference and the actions hold its address, so the clock has
        // to outlive both. The time is read when the entry is chosen: a menu opened at 9:58 and
        // used at 10:00 applies the status until 11:00.
        const Reloj *reloj = &m_reloj;
        QAction *hora = menu.addAction(QStringLiteral("Aplicar ") + m_estado.label + QStringLiteral(" por 1 hora"));
        QObject::connect(hora, &QAction::triggered, &menu,
                         [aplicar, reloj] { aplicar(reloj->ahora().addSecs(3600)); });
        QAction *dia =
            menu.addAction(QStringLiteral("Aplicar ") + m_estado.label + QStringLiteral(" hasta el final del día"));
        QObject::connect(dia, &QAction::triggered, &menu, [aplicar, reloj] { aplicar(ajustesFinDelDia(*reloj)); });
        // Added inside the branch so that a menu without quick entries does not begin with a
        // divider.
        menu.addSeparator();
    }
    const auto tap = m_onTap;
    QAction *elegir = menu.addAction(QStringLiteral("Elegir duración…"));
    QObject::connect(elegir, &QAction::triggered, &menu, [tap] {
        if (tap)
            tap();
    });
}

QSize TaCeldaEstado::minimumSizeHint() const
{
    // Measured in the selected, heavier font in either state, so selecting a cell does not move
    // its neighbours. With a line spacing of 13 the height is 44 + 5 + 2 × 13 = 75.
    const QFontMetricsF fm(fuenteCelda(true));
    return {int(kAnchoCelda), int(std::ceil(kAnillo + kEntreCelda + 2 * fm.lineSpacing()))};
}

QSize TaCeldaEstado::sizeHint() const
{
    return minimumSizeHint();
}

void TaCeldaEstado::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TaColor tono = ajustesTonoEstado(m_estado);
    // The bubble shares its centre with the 44-point focus ring, 22 from the top, so it starts at
    // 22 - 19 = 3 and the ring has room around it.
    const QPointF centro(width() / 2.0, kAnillo / 2);
    const QRectF burbuja(centro.x() - kBurbuja / 2, centro.y() - kBurbuja / 2, kBurbuja, kBurbuja);
    p.setPen(Qt::NoPen);
    // Selection outranks hover: the opacity is 1 when selected, else 0.8 under the pointer, else
    // 0.55.
    p.setBrush(TaPintura::conOpacidad(TaColor::tinte(tono).actual(), m_seleccionado ? 1 : m_hover ? 0.8 : 0.55));
    p.drawEllipse(burbuja);
    p.setBrush(Qt::NoBrush);
    if (m_seleccionado) {
        p.setPen(QPen(tono.actual(), 2));
        p.drawEllipse(burbuja.adjusted(1, 1, -1, -1));
    }
    if (hasFocus()) {
        p.setPen(QPen(TaColor::marca().actual(), 2));
        p.drawEllipse(QRectF(centro.x() - kAnillo / 2, 0, kAnillo, kAnillo).adjusted(1, 1, -1, -1));
    }
    p.setFont(TaPintura::fuente(18));
    p.setPen(TaColor::etiqueta().actual());
    p.drawText(burbuja, Qt::AlignCenter, m_estado.emoji);

    const QFont f = fuenteCelda(m_seleccionado);
    p.setFont(f);
    p.setPen(m_seleccionado ? TaColor::textoBadge(tono).actual() : TaColor::etiqueta2().actual());
    const double lineas = 2 * QFontMetricsF(f).lineSpacing();
    // The box holds two lines; a label that wraps into a third is clipped at its lower edge.
    const QRectF texto(0, kAnillo + kEntreCelda, width(), lineas);
    p.drawText(texto, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_estado.label);
}

void TaCeldaEstado::click()
{
    if (m_onTap)
        m_onTap();
}

void TaCeldaEstado::enterEvent(QEnterEvent *evento)
{
    m_hover = true;
    update();
    QWidget::enterEvent(evento);
}

void TaCeldaEstado::leaveEvent(QEvent *evento)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(evento);
}

void TaCeldaEstado::mouseReleaseEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        click();
}

void TaCeldaEstado::keyPressEvent(QKeyEvent *evento)
{
    if (esPulsar(evento))
        click();
    else
        QWidget::keyPressEvent(evento);
}

void TaCeldaEstado::contextMenuEvent(QContextMenuEvent *evento)
{
    QMenu menu(this);
    llenarMenu(menu);
    menu.exec(evento->globalPos());
}

void TaCeldaEstado::focusInEvent(QFocusEvent *evento)
{
    update();
    QWidget::focusInEvent(evento);
}

void TaCeldaEstado::focusOutEvent(QFocusEvent *evento)
{
    update();
    QWidget::focusOutEvent(evento);
}
