#include "chat/TagTipoChat.h"

#include "theme/TaApariencia.h"
#include "theme/TaIconos.h"
#include "theme/TaPintura.h"

#include <QFontMetricsF>
#include <QPainter>

TaColor colorTipo(TipoChat t)
{
    switch (t) {
    case TipoChat::directo: return taDinamico(0xFF0091FF, 0xFF0088FF);
    case TipoChat::grupo: return taDinamico(0xFF30D158, 0xFF34C759);
    case TipoChat::canal: return taDinamico(0xFFFF9230, 0xFFFF8D28);
    case TipoChat::espacio: return taDinamico(0xFFDB34F2, 0xFFCB30E0);
    case TipoChat::nota: return taDinamico(0xFF2DD4BF, 0xFF14B8A6);
    }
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
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

void TagTipoChat::ponerChat(const Chat &c)
{
    m_tipo = c.tipo();
    switch (m_tipo) {
    case TipoChat::directo: m_etiqueta = QStringLiteral("Directo"); m_simbolo = QStringLiteral("person.fill"); break;
    case TipoChat::grupo: m_etiqueta = QStringLiteral("Grupo"); m_simbolo = QStringLiteral("person.2.fill"); break;
    case TipoChat::canal: m_etiqueta = QStringLiteral("Canal"); m_simbolo = QStringLiteral("megaphone.fill"); break;
    case TipoChat::espacio:
        m_etiqueta = QStringLiteral("Espacio");
        m_simbolo = QStringLiteral("square.grid.2x2.fill");
        break;
    case TipoChat::nota:
        m_etiqueta = notaTipoInfo(c.notaTipo).label;
        m_simbolo = notaTipoInfo(c.notaTipo).simbolo;
        break;
    }
    setAccessibleName(m_etiqueta);
    updateGeometry();
    update();
}

QSize TagTipoChat::sizeHint() const
{
    const QFontMetricsF fm(fuenteTag());
    // Padded 8 left and right, 3 above and below; the symbol and the text 4 apart.
    return QSizeF(8 + kLado + 4 + fm.horizontalAdvance(m_etiqueta) + 8, 3 + std::max(kLado, fm.height()) + 3)
        .toSize()
        .expandedTo(QSize(1, 1));
}

void TagTipoChat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TaColor color = colorTipo(m_tipo);
    p.fillPath(TaPintura::capsula(QRectF(rect())), TaColor::tinte(color).actual());
    const QColor tinta = TaColor::textoBadge(color).actual();
    const QRectF simbolo(8, (height() - kLado) / 2, kLado, kLado);
    TaIconos::icono(m_simbolo, tinta, int(kLado)).paint(&p, simbolo.toRect());
    p.setFont(fuenteTag());
    p.setPen(tinta);
    p.drawText(QRectF(simbolo.right() + 4, 0, width() - simbolo.right() - 4, height()), Qt::AlignLeft | Qt::AlignVCenter,
               m_etiqueta);
}
