/*
 * Builds a centred message from a symbol, a title and a description, or a spinner in their place.
 * Both forms go through the private constructor, which sets up the canvas, but only the message
 * form creates the symbol and the labels. In the spinner those pointers stay null, so the text
 * readers return empty strings and `fijar` changes nothing.
 */
#include "kit/TaNoDisponible.h"

#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaEtiquetaTexto.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaSimbolo.h"

#include <QLabel>
#include <QVBoxLayout>

TaNoDisponible::TaNoDisponible(QWidget *parent) : QWidget(parent)
{
    taLienzo(this);
    setMinimumSize(0, 0);
}

TaNoDisponible::TaNoDisponible(const QString &titulo, const QString &simbolo, const QString &descripcion,
                               QWidget *parent)
    : TaNoDisponible(parent)
{
    setObjectName(QStringLiteral("noDisponible"));
    auto *c = new QVBoxLayout(this);
    c->setContentsMargins(24, 24, 24, 24);
    c->setSpacing(8);
    // Equal stretches here and after the last label keep the group in the vertical middle.
    c->addStretch(1);
    m_simbolo = new TaSimbolo(simbolo, 40, TaColor::etiqueta3(), this);
    c->addWidget(m_simbolo, 0, Qt::AlignHCenter);
    c->addSpacing(4);
    m_titulo = new TaEtiquetaTexto(titulo, this);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    // Plain text keeps a title such as "A <b> C" literal instead of reading it as markup.
    m_titulo->setTextFormat(Qt::PlainText);
    m_titulo->setAlignment(Qt::AlignCenter);
    m_titulo->setWordWrap(true);
    taEstilo(m_titulo, TaEstilo::titulo3);
    c->addWidget(m_titulo);
    m_descripcion = new TaEtiquetaTexto(descripcion, this);
    m_descripcion->setObjectName(QStringLiteral("descripcion"));
    m_descripcion->setTextFormat(Qt::PlainText);
    m_descripcion->setAlignment(Qt::AlignCenter);
    m_descripcion->setWordWrap(true);
    taEstilo(m_descripcion, TaEstilo::llamada, TaColor::etiqueta2());
    c->addWidget(m_descripcion);
    c->addStretch(1);
    setAccessibleName(titulo);
}

TaNoDisponible *TaNoDisponible::espera(QWidget *parent)
{
    auto *v = new TaNoDisponible(parent);
    v->setObjectName(QStringLiteral("espera"));
    v->m_espera = true;
    auto *c = new QVBoxLayout(v);
    c->addStretch(1);
    c->addWidget(new TaIndicadorCarga(v), 0, Qt::AlignHCenter);
    c->addStretch(1);
    return v;
}

QString TaNoDisponible::titulo() const { return m_titulo ? m_titulo->text() : QString(); }
QString TaNoDisponible::descripcion() const { return m_descripcion ? m_descripcion->text() : QString(); }

void TaNoDisponible::fijar(const QString &titulo, const QString &descripcion)
{
    // Both labels are created together, so testing the title also covers the description.
    if (!m_titulo)
        return;
    m_titulo->setText(titulo);
    m_descripcion->setText(descripcion);
    // The accessible name was copied from the title at construction, so it has to be set again or
    // a screen reader would keep announcing the old one.
    setAccessibleName(titulo);
}

void TaNoDisponible::fijar(const QString &titulo, const QString &descripcion, const QString &simbolo)
{
    fijar(titulo, descripcion);
    if (m_simbolo)
        m_simbolo->setNombre(simbolo);
}

QString TaNoDisponible::simbolo() const { return m_simbolo ? m_simbolo->nombre() : QString(); }
