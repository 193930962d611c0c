#include "work/kit/EtiquetaMedida.h"

#include <QEvent>
#include <QTextDocument>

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
    if (!(textInteractionFlags() & ~Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse)))
        return;
    // QLabel puts the new text in its text control's document, then sets the document's wrapping,
    // its frame's margin and its width, and each of those steps lays the whole text out again
    // (shaped anew) before its measure lays it out twice more: seven layouts of a title for one
    // change. A document without a page size is not laid out, so the steps before the width only
    // record their values, and the width, which the setText above left for the measure below to
    // set, lays the text out once with all of them: the same layout, three times instead of seven.
    if (auto *documento = findChild<QTextDocument *>())
        documento->setPageSize(QSizeF(0, 0));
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
