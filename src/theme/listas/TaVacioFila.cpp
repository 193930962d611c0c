/*
 * Builds the whole row once, in the constructor: the symbol if one is given, then the text, with a
 * stretch taking the leftover width on the right.
 */
#include "theme/listas/TaVacioFila.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaSimbolo.h"

#include <QHBoxLayout>
#include <QLabel>

TaVacioFila::TaVacioFila(const QString &texto, std::optional<QString> icono, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(texto);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(9, 9, 9, 9);
    fila->setSpacing(6);
    if (icono)
        fila->addWidget(new TaSimbolo(*icono, 12, TaColor::etiqueta3(), this), 0, Qt::AlignVCenter);
    auto *etiqueta = new QLabel(texto, this);
    // Markup in the text is shown as typed, not rendered.
    etiqueta->setTextFormat(Qt::PlainText);
    taEstilo(etiqueta, TaEstilo::subencabezado, TaColor::etiqueta2());
    fila->addWidget(etiqueta, 0, Qt::AlignVCenter);
    fila->addStretch(1);
}
