/*
 * Stacks symbol, texts and optional button in one column, with an equal stretch at each end that
 * keeps the group vertically centred whatever the height.
 */
#include "theme/listas/TaErrorPanel.h"

#include "theme/controles/TaBotonProminente.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaSimbolo.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

TaErrorPanel::TaErrorPanel(const QString &mensaje, const QString &titulo, std::function<void()> onReintentar,
                           QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(titulo);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(24, 24, 24, 24);
    columna->setSpacing(8);
    columna->addStretch(1);
    auto *simbolo = new TaSimbolo(QStringLiteral("exclamationmark.triangle.fill"), 36, TaColor::naranja(), this);
    columna->addWidget(simbolo, 0, Qt::AlignHCenter);
    columna->addSpacing(4);
    auto *t = new QLabel(titulo, this);
    t->setTextFormat(Qt::PlainText);
    t->setAlignment(Qt::AlignHCenter);
    // The labels are added without a layout alignment, so they span the column and wrap at its
    // full width; the text is centred inside them instead.
    t->setWordWrap(true);
    taEstilo(t, TaEstilo::titulo3);
    columna->addWidget(t);
    m_mensaje = new QLabel(mensaje, this);
    m_mensaje->setTextFormat(Qt::PlainText);
    m_mensaje->setAlignment(Qt::AlignHCenter);
    m_mensaje->setWordWrap(true);
    m_mensaje->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    taEstilo(m_mensaje, TaEstilo::cuerpo, TaColor::etiqueta2());
    columna->addWidget(m_mensaje);
    // The extra gap belongs to the button and is added only with it. Without a handler
    // botonReintentar() returns null, so callers must check it.
    if (onReintentar) {
        columna->addSpacing(8);
        m_reintentar = new TaBotonProminente(QStringLiteral("Reintentar"), this);
        connect(m_reintentar, &QAbstractButton::clicked, this, [onReintentar] { onReintentar(); });
        columna->addWidget(m_reintentar, 0, Qt::AlignHCenter);
    }
    columna->addStretch(1);
}

QColor TaErrorPanel::colorBoton() const
{
    // Asked of the button's class and not of m_reintentar, so it answers even when the panel has
    // no button.
    return TaBotonProminente::relleno();
}
