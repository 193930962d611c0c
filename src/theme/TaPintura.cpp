#include "theme/TaPintura.h"

#include "theme/TaIconos.h"

#include <QPainter>

namespace TaPintura {

QFont fuente(double puntos, QFont::Weight peso)
{
    QFont f;
    f.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")});
    // Design points are device-independent pixels: 0.75 pt each at 96 dpi.
    f.setPointSizeF(puntos * 0.75);
    f.setWeight(peso);
    return f;
}

QFont fuente(double puntos, QFont::Weight peso, double espaciado)
{
    QFont f = fuente(puntos, peso);
    f.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
    return f;
}

QPainterPath capsula(const QRectF &r)
{
    QPainterPath p;
    const double radio = qMin(r.width(), r.height()) / 2.0;
    p.addRoundedRect(r, radio, radio);
    return p;
}

QPainterPath redondeado(const QRectF &r, double radio)
{
    QPainterPath p;
    if (radio <= 0)
        p.addRect(r);
    else
        p.addRoundedRect(r, radio, radio);
    return p;
}

QLinearGradient gradiente(const QColor &color, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    float h, s, l, a;
    color.getHslF(&h, &s, &l, &a);
    QColor arriba = QColor::fromHslF(h < 0 ? 0 : h, s, qMin(1.0f, l + 0.06f), a);
    g.setColorAt(0, arriba);
    g.setColorAt(1, color);
    return g;
}

double ladoSimbolo(double puntos)
{
    // The icon font fills its em box; a symbol set at n points reads about
    // as large as capitals of n points with a little more weight.
    return puntos * 1.2;
}

void simbolo(QPainter &p, const QRectF &r, const QString &nombre, double puntos, const QColor &color)
{
    p.save();
    p.setPen(color);
    p.setFont(TaIconos::fuente(ladoSimbolo(puntos), true));
    p.drawText(r, Qt::AlignCenter, TaIconos::glifo(nombre));
    p.restore();
}

QColor conOpacidad(QColor color, double opacidad)
{
    color.setAlphaF(float(color.alphaF() * opacidad));
    return color;
}

} // namespace TaPintura
