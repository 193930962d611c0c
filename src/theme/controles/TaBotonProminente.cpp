/*
 * Paints a filled button whose colour is looked up again at each paint, and swaps the label for a
 * child spinner while work is in progress. The size depends on the text and the symbol alone, so
 * switching to the spinner and back does not move the layout around it. resizeEvent keeps the
 * spinner centred, hidden or not, so it is in place when it appears.
 */
#include "theme/controles/TaBotonProminente.h"

#include "theme/color/TaMarcaEmpresa.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaPintura.h"

#include <QPainter>

#include <cmath>

TaBotonProminente::TaBotonProminente(const QString &texto, QWidget *parent)
    : QAbstractButton(parent), m_indicador(new TaIndicadorCarga(this))
{
    setText(texto);
    setAccessibleName(texto);
    setFont(TaPintura::fuente(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_indicador->setColor(TaColor(QColor(Qt::white)));
    m_indicador->hide();
    taSeguirTema(this);
}

// Changes only what is drawn: the button still takes clicks while working unless the caller also
// disables it.
void TaBotonProminente::setTrabajando(bool trabajando)
{
    if (m_trabajando == trabajando)
        return;
    m_trabajando = trabajando;
    m_indicador->setVisible(trabajando);
    update();
}

QColor TaBotonProminente::relleno()
{
    return TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual();
}

namespace {

// The symbol's square and the room after it, in the label's points.
constexpr double kLadoSimbolo = 14;
constexpr double kTrasSimbolo = 5;

} // namespace

void TaBotonProminente::setSimbolo(const QString &simbolo)
{
    if (m_simbolo == simbolo)
        return;
    m_simbolo = simbolo;
    updateGeometry();
    update();
}

QSize TaBotonProminente::sizeHint() const
{
    const QFontMetricsF fm(font());
    const double simbolo = m_simbolo.isEmpty() ? 0 : kLadoSimbolo + kTrasSimbolo;
    // A 70.3 wide label with a symbol gives 70.3 + 19 = 89.3, rounded up to 90, plus 28 of side
    // room: 118. A font 16 high gives 28, one 20 high gives 32.
    return {int(std::ceil(fm.horizontalAdvance(text()) + simbolo)) + 28, qMax(kAlto, int(std::ceil(fm.height())) + 12)};
}

QSize TaBotonProminente::minimumSizeHint() const
{
    // Lets a layout squeeze a long label down to 80 px; a button that asks for less than that
    // keeps its own width.
    return {qMin(sizeHint().width(), 80), sizeHint().height()};
}

void TaBotonProminente::resizeEvent(QResizeEvent *evento)
{
    QAbstractButton::resizeEvent(evento);
    const QSize s = m_indicador->sizeHint();
    m_indicador->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

void TaBotonProminente::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Busy is not unavailable: the fill stays full under the spinner.
    if (!isEnabled() && !m_trabajando)
        p.setOpacity(0.45);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fondo = relleno();
    // A factor of 115 divides the brightness by 1.15. The focus ring is taken from the same
    // variable, so it darkens along with the fill.
    if (isDown())
        fondo = fondo.darker(115);
    p.fillPath(TaPintura::redondeado(r, 7), fondo);
    if (hasFocus()) {
        p.setPen(QPen(TaPintura::conOpacidad(fondo, 0.5), 2));
        p.drawPath(TaPintura::redondeado(r.adjusted(-0.5, -0.5, 0.5, 0.5), 8));
    }
    if (m_trabajando)
        return; // the label keeps its room but is not drawn
    p.setPen(Qt::white);
    p.setFont(font());
    if (m_simbolo.isEmpty()) {
        p.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // The symbol and the label centred together.
    const double ancho = QFontMetricsF(font()).horizontalAdvance(text());
    // In a 120 px button with a label 61 wide, the block is 14 + 5 + 61 = 80, so the symbol starts
    // at 20 and the label at 39.
    const double x = (width() - (kLadoSimbolo + kTrasSimbolo + ancho)) / 2;
    TaPintura::simbolo(p, QRectF(x, 0, kLadoSimbolo, height()), m_simbolo, 12, Qt::white);
    // Font and pen are set again after the symbol helper has used the painter, so the label does
    // not depend on the state it leaves. The extra pixel of width below guards against a cut last
    // glyph.
    p.setFont(font());
    p.setPen(Qt::white);
    p.drawText(QRectF(x + kLadoSimbolo + kTrasSimbolo, 0, ancho + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
