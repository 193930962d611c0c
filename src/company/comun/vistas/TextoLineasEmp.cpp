/*
 * Wraps a text to a width and paints it with a limit on the number of lines. lineas() does the
 * layout, and both heightForWidth() and paintEvent() call it, so the height reported and the lines
 * drawn agree for the same width. No layout is kept between calls, so a setter only has to ask for
 * new geometry, a repaint or both.
 */
#include "company/comun/vistas/TextoLineasEmp.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

TextoLineasEmp::TextoLineasEmp(const QString &texto, int maxLineas, TaEstilo estilo, const TaColor &color, QWidget *parent)
    : QWidget(parent), m_texto(texto), m_max(std::max(1, maxLineas)), m_fuente(taFuente(estilo)), m_color(color)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setAccessibleName(texto);
    taSeguirTema(this);
}

void TextoLineasEmp::setTexto(const QString &texto)
{
    if (texto == m_texto)
        return;
    m_texto = texto;
    setAccessibleName(texto);
    updateGeometry();
    update();
}

void TextoLineasEmp::setFuente(const QFont &fuente)
{
    m_fuente = fuente;
    updateGeometry();
    update();
}

void TextoLineasEmp::setColor(const TaColor &color)
{
    m_color = color;
    update();
}

QStringList TextoLineasEmp::lineas(int ancho) const
{
    QStringList r;
    if (m_texto.isEmpty() || ancho <= 0)
        return r;
    // Line feeds of the text are spaces here: the notice's lines come from wrapping alone.
    QString plano = m_texto;
    for (QChar &c : plano)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    QTextLayout capa(plano, m_fuente);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(opcion);
    capa.beginLayout();
    const QFontMetrics fm(m_fuente);
    for (int i = 0; i < m_max; ++i) {
        QTextLine l = capa.createLine();
        if (!l.isValid())
            break;
        // The width decides where the line ends, so it is set before textLength() is read.
        l.setLineWidth(ancho);
        const bool ultima = i == m_max - 1;
        // On the last permitted line all the remaining text is elided, not just this line's part.
        // With a limit of 2 and text for 3 lines, the second line carries the ellipsis.
        if (ultima && l.textStart() + l.textLength() < plano.size()) {
            r.append(fm.elidedText(plano.mid(l.textStart()), Qt::ElideRight, ancho));
            break;
        }
        r.append(plano.mid(l.textStart(), l.textLength()).trimmed());
    }
    capa.endLayout();
    return r;
}

int TextoLineasEmp::heightForWidth(int ancho) const
{
    return int(lineas(ancho).size()) * QFontMetrics(m_fuente).lineSpacing();
}

QSize TextoLineasEmp::sizeHint() const
{
    // A widget narrower than 200 is measured as if it were 200 wide, so its hint does not ask for
    // a tall column.
    const int ancho = std::max(width(), 200);
    return {QFontMetrics(m_fuente).horizontalAdvance(m_texto.left(80)), heightForWidth(ancho)};
}

QSize TextoLineasEmp::minimumSizeHint() const
{
    return {40, QFontMetrics(m_fuente).lineSpacing()};
}

void TextoLineasEmp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(m_fuente);
    p.setPen(m_color.actual());
    const QFontMetrics fm(m_fuente);
    // drawText() at a point takes the baseline, hence the start one ascent down.
    int y = fm.ascent();
    for (const QString &l : lineas(width())) {
        p.drawText(QPointF(0, y), l);
        y += fm.lineSpacing();
    }
}
