/*
 * Draws the chat kind's capsule, both as a widget and for painters that have none. `ponerChat`
 * stores kind, label and symbol; `sizeHint` and `paintEvent` then go through the static `medida`
 * and `pintar`. Those two repeat the same paddings, so a change to one must be made in the other.
 */
#include "chat/TagTipoChat.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QFontMetricsF>
#include <QPainter>

#include <tuple>

TaColor colorTipo(TipoChat t)
{
    switch (t) {
    case TipoChat::directo: return TaColor::azul();
    case TipoChat::grupo: return TaColor::verde();
    case TipoChat::canal: return TaColor::naranja();
    case TipoChat::espacio: return TaColor::morado();
    case TipoChat::nota: return TaColor::cian();
    }
    // There is no `default` above, so a compiler can warn of a kind without a colour; a value
    // outside the enumerators ends up grey.
    return TaColor::gris();
}

namespace {
constexpr double kLado = 10;   // the symbol
QFont fuenteTag() { return TaPintura::fuente(10, QFont::Bold); }
} // namespace

TagTipoChat::TagTipoChat(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tagTipoChat"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Colours are resolved with `actual()` while painting, so a repaint is enough to follow a
    // change of appearance.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

std::pair<QString, QString> TagTipoChat::etiquetaYSimbolo(const Chat &c)
{
    switch (c.tipo()) {
    case TipoChat::directo: return {QStringLiteral("Directo"), QStringLiteral("person.fill")};
    case TipoChat::grupo: return {QStringLiteral("Grupo"), QStringLiteral("person.2.fill")};
    case TipoChat::canal: return {QStringLiteral("Canal"), QStringLiteral("megaphone.fill")};
    case TipoChat::espacio: return {QStringLiteral("Espacio"), QStringLiteral("square.grid.2x2.fill")};
    // A note's label and symbol depend on its `notaTipo`, while `colorTipo` gives every note the
    // same colour.
    case TipoChat::nota: return {notaTipoInfo(c.notaTipo).label, notaTipoInfo(c.notaTipo).simbolo};
    }
    return {};
}

void TagTipoChat::ponerChat(const Chat &c)
{
    m_tipo = c.tipo();
    std::tie(m_etiqueta, m_simbolo) = etiquetaYSimbolo(c);
    setAccessibleName(m_etiqueta);
    // With a fixed size policy the layout holds the widget at its hint, so a label of another
    // width needs the hint read again.
    updateGeometry();
    update();
}

QSize TagTipoChat::medida(const QString &etiqueta)
{
    // A label 40 wide in a font 12 high gives 8 + 10 + 4 + 40 + 8 = 70 by 3 + 12 + 3 = 18.
    const QFontMetricsF fm(fuenteTag());
    // Padded 8 left and right, 3 above and below; the symbol and the text 4 apart.
    return QSizeF(8 + kLado + 4 + fm.horizontalAdvance(etiqueta) + 8, 3 + std::max(kLado, fm.height()) + 3)
        .toSize()
        .expandedTo(QSize(1, 1));
}

QSize TagTipoChat::sizeHint() const { return medida(m_etiqueta); }

void TagTipoChat::pintar(QPainter &p, const QRectF &zona, TipoChat tipo, const QString &etiqueta, const QString &simbolo)
{
    // The painter may belong to a delegate that goes on drawing, so its font, pen and hints are
    // put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const TaColor color = colorTipo(tipo);
    p.fillPath(TaPintura::capsula(zona), TaColor::tinte(color).actual());
    const QColor tinta = TaColor::textoBadge(color).actual();
    const QRectF sim(zona.left() + 8, zona.top() + (zona.height() - kLado) / 2, kLado, kLado);
    TaIconos::icono(simbolo, tinta, int(kLado)).paint(&p, sim.toRect());
    p.setFont(fuenteTag());
    p.setPen(tinta);
    // In a 70 by 18 zone at the origin the symbol spans x 8 to 18 and the text starts at 22 with
    // 48 of width, the right padding included.
    p.drawText(QRectF(sim.right() + 4, zona.top(), zona.right() - sim.right() - 4, zona.height()),
               Qt::AlignLeft | Qt::AlignVCenter, etiqueta);
    p.restore();
}

void TagTipoChat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintar(p, QRectF(rect()), m_tipo, m_etiqueta, m_simbolo);
}
