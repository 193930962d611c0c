/*
 * Builds an error row: a warning symbol, a column with title and message, and a retry button when
 * there is a callback to run. Title and message also serve as the row's accessible name and
 * description.
 */
#include "theme/TaErrorFila.h"

#include "theme/TaEstilo.h"
#include "theme/TaPintura.h"
#include "theme/TaSimbolo.h"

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
    // Shown literally, so a message containing "<b>" is not read as markup.
    m_mensaje->setTextFormat(Qt::PlainText);
    m_mensaje->setWordWrap(true);
    m_mensaje->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    taEstilo(m_mensaje, TaEstilo::nota, TaColor::etiqueta2());
    textos->addWidget(m_mensaje);
    fila->addLayout(textos, 1);

    // An empty function means no button is created.
    if (onReintentar) {
        m_reintentar = new QPushButton(QStringLiteral("Reintentar"), this);
        m_reintentar->setFont(TaPintura::fuente(11));
        // Otherwise, inside a dialog, Enter could trigger the retry.
        m_reintentar->setAutoDefault(false);
        // The connection holds its own copy of the callback, which outlives the constructor's
        // argument.
        connect(m_reintentar, &QPushButton::clicked, this, [onReintentar] { onReintentar(); });
        fila->addWidget(m_reintentar, 0, Qt::AlignTop);
    }
}
