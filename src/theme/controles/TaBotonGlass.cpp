/*
 * Paints a button whose shape, not its rectangle, decides the panel, the click area and the focus
 * ring: all three come from TaGlassForma::camino. Press and release drive one animated value
 * between 0 and 1; its change signal repaints the button and paintEvent turns it into the wash.
 * sizeHint and paintEvent measure the label by the same rule (symbol, 6 px gap, text), so they
 * must change together.
 */
#include "theme/controles/TaBotonGlass.h"

#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QPainter>

namespace {

constexpr double kLavadoGlass = 0.12;
constexpr double kPuntosSimbolo = 15;

QFont fuenteTexto()
{
    return taFuente(TaEstilo::cuerpo);
}

} // namespace

// The circle is the largest that fits `r`, centred: in 40 × 28 it is 28 across, and the room left
// at the sides belongs to neither the panel nor the click area.
QPainterPath TaGlassForma::camino(const QRectF &r) const
{
    switch (tipo) {
    case Tipo::redondeada:
        return TaPintura::redondeado(r, radio);
    case Tipo::capsula:
        return TaPintura::capsula(r);
    case Tipo::circulo: {
        QPainterPath p;
        const double lado = qMin(r.width(), r.height());
        QRectF c(0, 0, lado, lado);
        c.moveCenter(r.center());
        p.addEllipse(c);
        return p;
    }
    }
    // Reached only if `tipo` holds a value outside the enum; the empty path draws nothing and
    // contains no point.
    return {};
}

QMargins TaGlassForma::relleno() const
{
    switch (tipo) {
    case Tipo::redondeada:
        return {12, 8, 12, 8};
    case Tipo::capsula:
        return {16, 6, 16, 6};
    case Tipo::circulo:
        break;
    }
    return {};
}

// --- TaBotonGlass --------------------------------------------------------------

TaBotonGlass::TaBotonGlass(const TaGlassForma &forma, std::optional<TaColor> tinta, std::optional<TaColor> tinte,
                           QWidget *parent)
    : QAbstractButton(parent)
    , m_forma(forma)
    , m_tinta(std::move(tinta))
    , m_tinte(std::move(tinte))
    , m_pulsado(new TaValorAnimado(0, this))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFont(fuenteTexto());
    // QAbstractButton also emits released when the pointer is dragged off the shape while held,
    // and pressed when it comes back, so the wash follows the pointer and not just the click.
    connect(this, &QAbstractButton::pressed, this, [this] { m_pulsado->ir(1, TaMovimiento::kPulsadoMs); });
    connect(this, &QAbstractButton::released, this, [this] { m_pulsado->ir(0, TaMovimiento::kPulsadoMs); });
    connect(m_pulsado, &TaValorAnimado::cambio, this, qOverload<>(&QWidget::update));
    taSeguirTema(this);
}

void TaBotonGlass::setSimbolo(const QString &simbolo)
{
    m_simbolo = simbolo;
    // Only fills a gap for assistive tools: a text or a name already set wins over the symbol's
    // name.
    if (accessibleName().isEmpty() && text().isEmpty())
        setAccessibleName(simbolo);
    updateGeometry();
    update();
}

QColor TaBotonGlass::tinta() const
{
    return (m_tinta ? *m_tinta : TaColor::marca()).actual();
}

double TaBotonGlass::lavado() const
{
    // Half way through the fade this is 0.12 × 0.5 = 0.06.
    return kLavadoGlass * m_pulsado->valor();
}

QSize TaBotonGlass::sizeHint() const
{
    const QFontMetricsF fm(font());
    double ancho = 0, alto = 0;
    if (!m_simbolo.isEmpty()) {
        ancho += TaPintura::ladoSimbolo(kPuntosSimbolo);
        alto = TaPintura::ladoSimbolo(kPuntosSimbolo);
    }
    if (!text().isEmpty()) {
        if (ancho > 0)
            ancho += 6;
        ancho += fm.horizontalAdvance(text());
        alto = qMax(alto, fm.height());
    }
    const QMargins m = m_forma.relleno();
    QSize s(int(std::ceil(ancho)) + m.left() + m.right(), int(std::ceil(alto)) + m.top() + m.bottom());
    // The floor comes first and the squaring after it: a circle whose label needs 34 × 18 becomes
    // 34 × 28, then 34 × 34.
    s = s.expandedTo(QSize(kLadoMinimo, kLadoMinimo));
    if (m_forma.tipo == TaGlassForma::Tipo::circulo)
        s = QSize(qMax(s.width(), s.height()), qMax(s.width(), s.height()));
    return s;
}

bool TaBotonGlass::hitButton(const QPoint &pos) const
{
    // Without this the whole rectangle would take clicks, including the corners outside the curve.
    return m_forma.camino(rect()).contains(pos);
}

void TaBotonGlass::enterEvent(QEnterEvent *evento)
{
    QAbstractButton::enterEvent(evento);
    m_encima = true;
    update();
}

void TaBotonGlass::leaveEvent(QEvent *evento)
{
    QAbstractButton::leaveEvent(evento);
    m_encima = false;
    update();
}

void TaBotonGlass::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool oscuro = TaApariencia::compartida().oscuro();
    // Half a pixel in on each side, so the 1 px rim runs through pixel centres and is not clipped
    // at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath forma = m_forma.camino(r);

    // Glass: a translucent panel with a faint rim; brighter under the pointer.
    QColor vidrio = oscuro ? QColor(58, 58, 62) : QColor(255, 255, 255);
    vidrio.setAlphaF(m_encima ? 0.86f : 0.74f);
    p.fillPath(forma, vidrio);
    // A fill colour covers the glass, so a light ink on it reads (a save bar's white "Guardar
    // cambios" on the brand colour); it fades with the button when disabled.
    if (m_tinte)
        p.fillPath(forma, TaPintura::conOpacidad(m_tinte->actual(), !isEnabled() ? 0.4 : m_encima ? 1.0 : 0.9));
    p.setPen(QPen(oscuro ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 26), 1));
    p.drawPath(forma);
    // Comes after both fills, so a press shows on a button with a fill colour too.
    if (lavado() > 0)
        p.fillPath(forma, TaPintura::conOpacidad(TaColor::etiqueta().actual(), lavado()));
    if (hasFocus()) {
        p.setPen(QPen(TaPintura::conOpacidad(tinta(), 0.6), 2));
        // One pixel in keeps the 2 px ring wholly inside the widget, beyond which painting is
        // clipped.
        p.drawPath(m_forma.camino(QRectF(rect()).adjusted(1, 1, -1, -1)));
    }

    // The label, centred.
    const QColor ink = isEnabled() ? tinta() : TaPintura::conOpacidad(tinta(), 0.4);
    const QFontMetricsF fm(font());
    const double lado = TaPintura::ladoSimbolo(kPuntosSimbolo);
    double ancho = 0;
    if (!m_simbolo.isEmpty())
        ancho += lado;
    if (!text().isEmpty())
        ancho += (ancho > 0 ? 6 : 0) + fm.horizontalAdvance(text());
    // Symbol, gap and text are centred as one block. With the centre at 50, a 20 px symbol and 40
    // px of text make 66, so the symbol starts at 17 and the text at 17 + 20 + 6 = 43.
    double x = r.center().x() - ancho / 2;
    if (!m_simbolo.isEmpty()) {
        TaPintura::simbolo(p, QRectF(x, r.center().y() - lado / 2, lado, lado), m_simbolo, kPuntosSimbolo, ink);
        x += lado + 6;
    }
    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(ink);
        // The box runs on to the right edge instead of ending at the measured width, so rounding
        // cannot cut the last glyph.
        p.drawText(QRectF(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}
