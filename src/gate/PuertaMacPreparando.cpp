/*
 * Builds the waiting screen on the widget it is given: marco paints and sizes the page and returns
 * its inner column, which agregarPreparando then fills with a logo, a loading indicator and one
 * line of text. The constructor runs both on the widget itself.
 */
#include "gate/PuertaMacPreparando.h"

#include "gate/PuertaHoja.h"
#include "theme/TaAccesible.h"
#include "theme/TaCargandoFila.h"
#include "theme/TaLienzo.h"
#include "theme/TaLogo.h"

#include <QLabel>
#include <QVBoxLayout>

QVBoxLayout *PuertaMacPreparando::marco(QWidget *pantalla)
{
    taLienzo(pantalla);
    pantalla->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *externa = new QVBoxLayout(pantalla);
    externa->setContentsMargins(40, 40, 40, 40);
    externa->setSpacing(0);
    // This stretch and its twin below share the spare height equally, which keeps the column in
    // the middle.
    externa->addStretch(1);
    auto *columna = new QVBoxLayout;
    columna->setSpacing(9); // 9.12 points
    externa->addLayout(columna);
    externa->addStretch(1);
    return columna;
}

void PuertaMacPreparando::agregarPreparando(QWidget *padre, QBoxLayout *columna, const QString &texto)
{
    auto *logo = new TaLogo(64, padre);
    // The picture says nothing the text does not, and the constructor presents the whole screen as
    // one piece of static text.
    TaAccesible::ocultar(logo);
    columna->addWidget(logo, 0, Qt::AlignHCenter);
    columna->addWidget(new TaIndicadorCarga(padre), 0, Qt::AlignHCenter);
    QLabel *linea = puertaTexto(texto, TaEstilo::subencabezado, TaColor::etiqueta2(), padre);
    linea->setAlignment(Qt::AlignHCenter);
    linea->setObjectName(QStringLiteral("lineaPreparando"));
    columna->addWidget(linea);
}

PuertaMacPreparando::PuertaMacPreparando(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PuertaMacPreparando"));
    // One element for assistive tools.
    TaAccesible::fijarRol(this, QAccessible::StaticText);
    setAccessibleName(QString::fromUtf8("Preparando tu espacio de trabajo"));
    agregarPreparando(this, marco(this), QString::fromUtf8("Preparando tu espacio de trabajo…"));
}
