/*
 * Builds the row once in the constructor, then answers the layout's size questions from kept
 * values where it can. The three size methods first ask vigente(), which compares a key of the
 * parts' present state with the stored one and empties the kept sizes on a mismatch. event() only
 * resets that key, so the next size question does the emptying. The key and sizes are mutable
 * because const queries fill them.
 */
#include "theme/listas/TaErrorFila.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaSimbolo.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TaErrorFila::TaErrorFila(const QString &mensaje, const QString &titulo, std::function<void()> onReintentar,
                         QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(titulo);
    setAccessibleDescription(mensaje);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(9, 9, 9, 9);
    fila->setSpacing(6);
    fila->addWidget(new TaSimbolo(QStringLiteral("exclamationmark.triangle.fill"), 12, TaColor::naranja(), this), 0,
                    Qt::AlignTop);

    auto *textos = new QVBoxLayout;
    textos->setSpacing(3);
    auto *t = new QLabel(titulo, this);
    t->setTextFormat(Qt::PlainText);
    taEstilo(t, TaEstilo::subencabezado);
    textos->addWidget(t);
    m_mensaje = new QLabel(mensaje, this);
    m_mensaje->setTextFormat(Qt::PlainText);
    m_mensaje->setWordWrap(true);
    m_mensaje->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    taEstilo(m_mensaje, TaEstilo::nota, TaColor::etiqueta2());
    textos->addWidget(m_mensaje);
    fila->addLayout(textos, 1);

    // An empty handler builds no button, so m_reintentar stays null and the click never calls an
    // empty std::function, which would throw.
    if (onReintentar) {
        m_reintentar = new QPushButton(QStringLiteral("Reintentar"), this);
        m_reintentar->setFont(TaPintura::fuente(11));
        m_reintentar->setAutoDefault(false);
        connect(m_reintentar, &QPushButton::clicked, this, [onReintentar] { onReintentar(); });
        fila->addWidget(m_reintentar, 0, Qt::AlignTop);
    }
    m_partes = {t, m_mensaje};
    if (m_reintentar)
        m_partes << m_reintentar;
}

int TaErrorFila::heightForWidth(int ancho) const
{
    if (!vigente())
        return QWidget::heightForWidth(ancho);
    if (const auto it = m_altos.find(ancho); it != m_altos.end())
        return it->second;
    // The 17th distinct width empties the whole map, then is stored as its only entry.
    if (m_altos.size() >= 16)
        m_altos.clear();
    return m_altos[ancho] = QWidget::heightForWidth(ancho);
}

QSize TaErrorFila::sizeHint() const
{
    if (!vigente())
        return QWidget::sizeHint();
    if (!m_sugerido)
        m_sugerido = QWidget::sizeHint();
    return *m_sugerido;
}

QSize TaErrorFila::minimumSizeHint() const
{
    if (!vigente())
        return QWidget::minimumSizeHint();
    if (!m_minimo)
        m_minimo = QWidget::minimumSizeHint();
    return *m_minimo;
}

bool TaErrorFila::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        // A default key has `medida` false while vigente() builds one with true, so the two can
        // never match.
        m_clave = {};
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool TaErrorFila::vigente() const
{
    // Until the style has polished the row its fonts may still change, so callers measure afresh.
    if (!testAttribute(Qt::WA_WState_Polished))
        return false;
    Clave clave{true, font(), style(), {}};
    clave.partes.reserve(m_partes.size());
    for (const QWidget *w : m_partes) {
        const auto *l = qobject_cast<const QLabel *>(w);
        // The cast holds because m_partes contains only labels and the button. isVisibleTo ignores
        // whether the row itself is shown, so hiding its page does not change the key.
        clave.partes.append({l ? l->text() : static_cast<const QPushButton *>(w)->text(), w->font(), w->isVisibleTo(this)});
    }
    if (clave != m_clave) {
        m_clave = std::move(clave);
        m_altos.clear();
        m_sugerido.reset();
        m_minimo.reset();
    }
    return true;
}
