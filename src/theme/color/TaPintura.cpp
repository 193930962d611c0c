#include "theme/color/TaPintura.h"

#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaPinturaCopiada.h"
#include "theme/texto/TaFuentesRetenidas.h"
#include "theme/color/TaIconos.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QCache>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cmath>

namespace TaPintura {

namespace {

QFont hacerFuente(double puntos, int peso, double)
{
    QFont f;
    f.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")});
    // Design points are device-independent pixels: 0.75 pt each at 96 dpi.
    f.setPointSizeF(puntos * 0.75);
    f.setWeight(QFont::Weight(peso));
    return f;
}

QFont hacerFuenteEspaciada(double puntos, int peso, double espaciado)
{
    QFont f = hacerFuente(puntos, peso, 0);
    f.setLetterSpacing(QFont::AbsoluteSpacing, espaciado);
    return f;
}

} // namespace

// Held with their engines (TaFuentesRetenidas): the paints ask for the same few at every paint.
QFont fuente(double puntos, QFont::Weight peso)
{
    return TaFuentesRetenidas::fuente(hacerFuente, puntos, peso, 0);
}

QFont fuente(double puntos, QFont::Weight peso, double espaciado)
{
    return TaFuentesRetenidas::fuente(hacerFuenteEspaciada, puntos, peso, espaciado);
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

namespace {

// What a short text's picture is made of. Compared as values: a key spelt as a string took
// QFont::key() and the numbers' texts on every paint of every short text, a tenth of a mood
// card's repaint.
struct ClaveTextoCorto {
    QString texto;
    QFont fuente;
    QRgb color = 0;
    double dpr = 1;
    bool operator==(const ClaveTextoCorto &o) const
    {
        return color == o.color && dpr == o.dpr && texto == o.texto && fuente == o.fuente;
    }
};
size_t qHash(const ClaveTextoCorto &c, size_t semilla = 0)
{
    return qHashMulti(semilla, c.texto, c.fuente, c.color, c.dpr);
}

// GUI thread only, as every painter of the views is.
QCache<ClaveTextoCorto, QPixmap> &memoTextosCortos()
{
    static QCache<ClaveTextoCorto, QPixmap> memo(512);
    return memo;
}

} // namespace

void olvidarMemos()
{
    memoTextosCortos().clear();
    TaIconos::olvidar();
    TaFormaGuardada::olvidar();
    TaTextoDispuesto::olvidarPiezas();
}

void pintarAparte(QWidget &w)
{
    if (w.size().isEmpty())
        return;
    const qreal dpr = w.devicePixelRatioF();
    QImage lienzo(w.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    lienzo.setDevicePixelRatio(dpr);
    lienzo.fill(Qt::transparent);
    const TaPinturaCopiada::SinGuardar sinGuardar;
    w.render(&lienzo);
}

int textosCortosGuardados()
{
    return memoTextosCortos().count();
}

QPixmap imagenTextoCorto(const QString &texto, const QFont &fuente, const QColor &color, double dpr)
{
    QCache<ClaveTextoCorto, QPixmap> &memo = memoTextosCortos();
    ClaveTextoCorto clave{texto, fuente, color.rgba(), dpr};
    if (const QPixmap *hecha = memo.object(clave))
        return *hecha;
    const QFontMetricsF fm(fuente);
    const QSizeF lado(std::max(1.0, std::ceil(fm.horizontalAdvance(texto))), std::max(1.0, std::ceil(fm.height())));
    auto *nueva = new QPixmap((lado * dpr).toSize());
    nueva->setDevicePixelRatio(dpr);
    nueva->fill(Qt::transparent);
    QPainter q(nueva);
    q.setFont(fuente);
    q.setPen(color);
    q.drawText(QRectF(QPointF(0, 0), lado), Qt::AlignLeft | Qt::AlignTop, texto);
    q.end();
    const QPixmap r = *nueva;
    memo.insert(std::move(clave), nueva);
    return r;
}

namespace {

// A short text's picture placed in `r` as textoCorto places it.
void ponerTextoCorto(QPainter &p, const QRectF &r, Qt::Alignment alineacion, const QPixmap &imagen, double dpr)
{
    const QSizeF s = imagen.deviceIndependentSize();
    double x = r.left(), y = r.top();
    if (alineacion & Qt::AlignHCenter)
        x = r.left() + (r.width() - s.width()) / 2;
    else if (alineacion & Qt::AlignRight)
        x = r.right() - s.width();
    if (alineacion & Qt::AlignVCenter)
        y = r.top() + (r.height() - s.height()) / 2;
    else if (alineacion & Qt::AlignBottom)
        y = r.bottom() - s.height();
    // On whole device pixels, as text is placed.
    p.drawPixmap(QPointF(std::round(x * dpr) / dpr, std::round(y * dpr) / dpr), imagen);
}

} // namespace

void textoCorto(QPainter &p, const QRectF &r, Qt::Alignment alineacion, const QString &texto, const QFont &fuente)
{
    if (texto.isEmpty())
        return;
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    ponerTextoCorto(p, r, alineacion, imagenTextoCorto(texto, fuente, p.pen().color(), dpr), dpr);
}

void textoCorto(QPainter &p, const QRectF &r, Qt::Alignment alineacion, const QString &texto, const QFont &fuente,
                TextoCortoGuardado &guardado)
{
    if (texto.isEmpty())
        return;
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QColor color = p.pen().color();
    if (guardado.imagen.isNull() || guardado.color != color.rgba() || guardado.dpr != dpr || guardado.texto != texto ||
        guardado.fuente != fuente)
        guardado = TextoCortoGuardado{texto, fuente, color.rgba(), dpr, imagenTextoCorto(texto, fuente, color, dpr)};
    ponerTextoCorto(p, r, alineacion, guardado.imagen, dpr);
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
