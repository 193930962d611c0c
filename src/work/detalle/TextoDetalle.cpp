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
    if (!m_capa) {
        // Line feeds break lines as the Unicode line separator does.
        QString t = m_texto;
        t.replace(QLatin1Char('\n'), QChar::LineSeparator);
        m_capa = std::make_unique<QTextLayout>(t, m_fuente);
        QTextOption o;
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_capa->setTextOption(o);
        m_capa->setCacheEnabled(true);
        // Laid out first as one line as long as it goes: a text that fits at a width is that same
        // line at every width it fits (most subtasks and comments), with no layout per width the
        // column's layouts ask about (each laid the text out, and shaped it, again). A
        // right-to-left line would sit at the end of so long a line: those are laid out per width.
        if (!t.isRightToLeft()) {
            m_capa->beginLayout();
            QTextLine l = m_capa->createLine();
            if (l.isValid()) {
                l.setLineWidth(kSinLimite);
                const bool una = !m_capa->createLine().isValid();
                m_capa->endLayout();
                if (una) {
                    m_natural = int(std::ceil(m_capa->lineAt(0).naturalTextWidth()));
                    m_altoLinea = std::max(m_linea, int(std::ceil(m_capa->lineAt(0).height())));
                    m_anchoCapa = kSinLimite;
                }
            } else {
                m_capa->endLayout();
            }
        }
    }
    if (m_natural >= 0 && ancho >= m_natural) {
        if (m_anchoCapa != kSinLimite) {   // wrapped at a narrower width meanwhile
            m_capa->beginLayout();
            QTextLine l = m_capa->createLine();
            if (l.isValid())
                l.setLineWidth(kSinLimite);
            m_capa->endLayout();
            m_anchoCapa = kSinLimite;
        }
        m_altos.insert(ancho, m_altoLinea);
        return;
    }
    if (m_anchoCapa == ancho)
        return;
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
