/*
 * Paints a checkable button as a switch. QAbstractButton keeps the checked state and handles the
 * input, and paintEvent derives the colours and the knob's place from that state on each paint.
 */
#include "theme/controles/TaInterruptor.h"

#include "theme/controles/TaAccesible.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaPintura.h"

#include <QPainter>

TaInterruptor::TaInterruptor(QWidget *parent) : QAbstractButton(parent)
{
    TaAccesible::fijarRol(this, QAccessible::CheckBox);
    setCheckable(true);
    setChecked(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    taSeguirTema(this);
}

void TaInterruptor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    const QRectF pista = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor fondo =
        isChecked() ? TaColor::verde().actual() : TaPintura::conOpacidad(TaColor::gris().actual(), 0.45);
    p.fillPath(TaPintura::capsula(pista), fondo);
    if (hasFocus()) {
        p.setPen(QPen(TaPintura::conOpacidad(TaColor::marca().actual(), 0.5), 2));
        p.drawPath(TaPintura::capsula(pista.adjusted(-0.5, -0.5, 0.5, 0.5)));
    }
    // At 38 × 22 the track is 36 × 20 from (1, 1), so the knob is 16 px wide and its left edge
    // sits at 3 when off and at 19 when on.
    const double lado = pista.height() - 4;
    const double x = isChecked() ? pista.right() - 2 - lado : pista.left() + 2;
    const QRectF perilla(x, pista.top() + 2, lado, lado);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The shadow goes first, half a pixel lower, so the knob covers all but its bottom edge.
    p.drawEllipse(perilla.translated(0, 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(perilla);
}
