#include "work/detalle/TextoDetalle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

TextoDetalle::TextoDetalle(const QString &texto, const QFont &fuente, const TaColor &color, bool tachado, QWidget *parent)
    : QWidget(parent), m_texto(texto), m_fuente(fuente), m_color(color)
{
    m_fuente.setStrikeOut(tachado);
    m_linea = int(std::ceil(QFontMetricsF(m_fuente).lineSpacing()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(texto);
    taSeguirTema(this);
}

TextoDetalle::~TextoDetalle() = default;

void TextoDetalle::disponer(int ancho) const
{
    ancho = std::max(ancho, 20);
    if (m_capa && m_anchoCapa == ancho)
        return;
    if (!m_capa) {
        // Line feeds break lines as the Unicode line separator does.
        QString t = m_texto;
        t.replace(QLatin1Char('\n'), QChar::LineSeparator);
        m_capa = std::make_unique<QTextLayout>(t, m_fuente);
        QTextOption o;
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_capa->setTextOption(o);
        m_capa->setCacheEnabled(true);
    }
    m_capa->beginLayout();
    double y = 0;
    for (QTextLine l = m_capa->createLine(); l.isValid(); l = m_capa->createLine()) {
        l.setLineWidth(ancho);
        l.setPosition(QPointF(0, y));
        y += l.height();
    }
    m_capa->endLayout();
    m_anchoCapa = ancho;
    m_altos.insert(ancho, std::max(m_linea, int(std::ceil(y))));
}

int TextoDetalle::heightForWidth(int ancho) const
{
    ancho = std::max(ancho, 20);
    const auto it = m_altos.constFind(ancho);
    if (it != m_altos.cend())
        return *it;
    disponer(ancho);
    return m_altos.value(ancho);
}

QSize TextoDetalle::sizeHint() const
{
    const int ancho = width() > 20 ? width() : 300;
    return {ancho, heightForWidth(ancho)};
}

void TextoDetalle::paintEvent(QPaintEvent *)
{
    disponer(width());
    QPainter p(this);
    p.setPen(m_color.actual());
    m_capa->draw(&p, QPointF(0, 0));
}
