/*
 * Lays out the waiting screen in two steps: marco builds a centred, width-limited column on a
 * widget, and agregarPreparando fills a column with logo, spinner and text. The constructor runs
 * them in that order on itself. Both helpers work only on what they are given, so another screen
 * can call them for the same look.
 */
#include "gate/PuertaPreparando.h"

#include "gate/PuertaHoja.h"
#include "theme/controles/TaAccesible.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaLogo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QVBoxLayout *PuertaPreparando::marco(QWidget *pantalla)
{
    taLienzo(pantalla);
    pantalla->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *externa = new QVBoxLayout(pantalla);
    externa->setContentsMargins(40, 40, 40, 40);
    externa->setSpacing(0);
    externa->addStretch(1);
    // The column keeps a readable measure; texts wrap inside it and centre their lines.
    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    auto *contenedor = new QWidget(pantalla);
    contenedor->setObjectName(QStringLiteral("columna"));
    contenedor->setMaximumWidth(kAnchoColumna);
    contenedor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Stretch 100 against 1 on each side gives the column nearly all the width until it reaches
    // its maximum; the rest is then shared equally. At 1000 px wide, 920 remain inside the
    // margins, the column takes 440 and each side about 240.
    fila->addWidget(contenedor, 100);
    fila->addStretch(1);
    externa->addLayout(fila);
    externa->addStretch(1);
    auto *columna = new QVBoxLayout(contenedor);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(9); // 9.12 points
    return columna;
}

void PuertaPreparando::agregarPreparando(QWidget *padre, QBoxLayout *columna, const QString &texto)
{
    auto *logo = new TaLogo(64, padre);
    logo->setFixedSize(64, 64);
    // Hidden from assistive tools because the screen itself carries the accessible name.
    TaAccesible::ocultar(logo);
    columna->addWidget(logo, 0, Qt::AlignHCenter);
    columna->addWidget(new TaIndicadorCarga(padre), 0, Qt::AlignHCenter);
    QLabel *linea = puertaTexto(texto, TaEstilo::subencabezado, TaColor::etiqueta2(), padre);
    linea->setAlignment(Qt::AlignHCenter);
    linea->setObjectName(QStringLiteral("lineaPreparando"));
    columna->addWidget(linea);
}

PuertaPreparando::PuertaPreparando(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PuertaPreparando"));
    // One element for assistive tools.
    TaAccesible::fijarRol(this, QAccessible::StaticText);
    setAccessibleName(QString::fromUtf8("Preparando tu espacio de trabajo"));
    QVBoxLayout *columna = marco(this);
    // marco installed the column on its inner container, so parentWidget() is that container and
    // not this screen.
    agregarPreparando(columna->parentWidget(), columna, QString::fromUtf8("Preparando tu espacio de trabajo…"));
}
