#include "work/kit/EtiquetaMedida.h"

#include <QEvent>

EtiquetaMedida::Medida EtiquetaMedida::medida() const
{
    return {text(), wordWrap(), contentsMargins(), indent(), margin()};
}

int EtiquetaMedida::heightForWidth(int ancho) const
{
    ++m_preguntas;
    Medida m = medida();
    if (!(m == m_medida)) {
        m_medida = std::move(m);
        m_altos.clear();
    }
    if (const auto a = m_altos.constFind(ancho); a != m_altos.cend())
        return *a;
    ++m_medidas;
    const int alto = TaEtiquetaTexto::heightForWidth(ancho);
    if (m_altos.size() >= kAnchosGuardados)
        m_altos.clear();
    m_altos.insert(ancho, alto);
    return alto;
}

void EtiquetaMedida::changeEvent(QEvent *e)
{
    // Another font or style measures anew.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        m_altos.clear();
    TaEtiquetaTexto::changeEvent(e);
}

void EtiquetaMedida::ponerTexto(const QString &texto)
{
    if (texto == text())
        return;
    setText(texto);
    if (textInteractionFlags() & ~Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse))
        (void)QLabel::heightForWidth(width());
}

void EtiquetaMedida::resizeEvent(QResizeEvent *e)
{
    TaEtiquetaTexto::resizeEvent(e);
    // A selectable label's text (its text control's document) is marked by QLabel to be laid out
    // at the next paint, and that layout asks for another paint: a measure lays it out now, at
    // the new size, and the repaint it asks for joins the frame about to show it. A plain label
    // has nothing to lay out here.
    if (textInteractionFlags() & ~Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse))
        (void)QLabel::heightForWidth(width());
}

EtiquetaSeleccionable::EtiquetaSeleccionable(const QString &texto, QWidget *parent) : EtiquetaMedida(texto, parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}
