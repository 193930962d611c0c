// The mood card's line of styled runs, painted from pictures made once per run's words and emoji.
#include "feed/muro/cultura/TarjetaAnimoMuro.h"

#include "feed/muro/cultura/TextosAnimo.h"
#include "theme/color/TaPintura.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool esParteDeEmoji(QChar c) { return c.isSurrogate() || c.unicode() == 0xFE0F || c.unicode() == 0x200D; }

// The run's text cut where emoji (characters beyond the basic plane, with their joiners and
// variation selectors) begin and end.
QStringList trozos(const QString &t)
{
    QStringList r;
    qsizetype i = 0;
    while (i < t.size()) {
        const bool emoji = esParteDeEmoji(t.at(i));
        qsizetype j = i + 1;
        while (j < t.size() && esParteDeEmoji(t.at(j)) == emoji)
            ++j;
        r << t.mid(i, j - i);
        i = j;
    }
    return r;
}

QFont fuenteTramo(const QFont &base, const FeedTramoAnimo &t)
{
    QFont f = base;
    f.setPointSizeF(t.puntos * 0.75);
    f.setWeight(t.peso);
    return f;
}

} // namespace

FeedLineaTramos::FeedLineaTramos(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::RichText); }

void FeedLineaTramos::fijarTramos(const QList<FeedTramoAnimo> &tramos)
{
    if (tramos == m_tramos)
        return;
    m_tramos = tramos;
    // The label's own text is never laid out: this widget paints it.
    setText(feedHtmlTramos(tramos));
    update();
}

QList<FeedLineaTramos::Pieza> FeedLineaTramos::piezas() const
{
    QList<Pieza> r;
    const double dpr = devicePixelRatioF();
    const double fin = contentsRect().right() + 1;
    double x = contentsRect().left();
    for (const FeedTramoAnimo &t : std::as_const(m_tramos)) {
        const QFont f = fuenteTramo(font(), t);
        const QFontMetricsF fm(f);
        for (const QString &trozo : trozos(t.texto)) {
            const double ancho = TaPintura::imagenTextoCorto(trozo, f, t.color.actual(), dpr).deviceIndependentSize().width();
            if (x + ancho > fin) {
                // What does not fit ends in "…": words cut where they leave room for it, an emoji
                // given up whole.
                const QString puntos = QStringLiteral("…");
                const QString cabe = esParteDeEmoji(trozo.at(0)) ? puntos : fm.elidedText(trozo, Qt::ElideRight, fin - x);
                if (cabe.endsWith(puntos)) {
                    if (x + fm.horizontalAdvance(cabe) <= fin)
                        r.append({cabe, f, t.color, x});
                    return r;
                }
            }
            r.append({trozo, f, t.color, x});
            x += ancho;
        }
    }
    return r;
}

void FeedLineaTramos::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    double asc = 0, desc = 0;
    for (const FeedTramoAnimo &t : std::as_const(m_tramos)) {
        const QFontMetricsF fm(fuenteTramo(font(), t));
        asc = std::max(asc, fm.ascent());
        desc = std::max(desc, fm.descent());
    }
    const double base = (height() - (asc + desc)) / 2 + asc;
    const double dpr = devicePixelRatioF();
    for (const Pieza &pz : piezas()) {
        const double y = std::round((base - QFontMetricsF(pz.fuente).ascent()) * dpr) / dpr;
        p.drawPixmap(QPointF(std::round(pz.x * dpr) / dpr, y), TaPintura::imagenTextoCorto(pz.texto, pz.fuente, pz.color.actual(), dpr));
    }
}
