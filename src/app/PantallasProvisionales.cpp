/*
 * Builds two plain full-window screens: one shown while the workspace is being prepared, the other
 * when the user has none. Neither holds any logic: the second shows the reason it is given, and
 * its buttons only call the two functions passed to its constructor.
 */
#include "app/PantallasProvisionales.h"

#include "app/PiezasPantalla.h"
#include "theme/TaCargandoFila.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaLienzo.h"
#include "theme/TaLogo.h"

#include <QLabel>
#include <QVBoxLayout>

PantallaPreparandoProvisional::PantallaPreparandoProvisional(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PantallaPreparando"));
    taLienzo(this);
    auto *c = new QVBoxLayout(this);
    c->addStretch(1);
    c->addWidget(new TaLogo(72, this), 0, Qt::AlignHCenter);
    c->addSpacing(8);
    c->addWidget(new TaCargandoFila(QStringLiteral("Preparando tu espacio…"), this), 0, Qt::AlignHCenter);
    c->addStretch(1);
}

// Both functions are copied into the button handlers, so whatever they refer to must live as long
// as the screen.
PantallaSinEspacioProvisional::PantallaSinEspacioProvisional(const QString &motivo, std::function<void()> reintentar,
                                                             std::function<void()> cerrarSesion, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PantallaSinEspacio"));
    taLienzo(this);
    auto *c = new QVBoxLayout(this);
    c->setSpacing(12);
    c->addStretch(1);
    c->addWidget(new TaLogo(64, this), 0, Qt::AlignHCenter);
    auto *titulo = new QLabel(QStringLiteral("Aún no tienes un espacio"), this);
    taEstilo(titulo, TaEstilo::titulo2);
    c->addWidget(titulo, 0, Qt::AlignHCenter);
    auto *texto = new QLabel(motivo, this);
    texto->setObjectName(QStringLiteral("motivo"));
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignCenter);
    // The wrapped reason needs a set width: centred in the column, the label would otherwise take
    // the width of its own size hint.
    texto->setFixedWidth(320);
    taEstilo(texto, TaEstilo::llamada, TaColor::etiqueta2());
    c->addWidget(texto, 0, Qt::AlignHCenter);
    auto *otra = new TaBotonPrincipal(QStringLiteral("Reintentar"), this);
    otra->setObjectName(QStringLiteral("reintentar"));
    otra->setFixedWidth(280);
    // An empty std::function throws when called, so a screen made without this action has a button
    // that does nothing; the sign-out button below follows the same rule.
    connect(otra, &QPushButton::clicked, this, [reintentar] { if (reintentar) reintentar(); });
    c->addWidget(otra, 0, Qt::AlignHCenter);
    auto *salir = taBotonEnlace(QStringLiteral("Cerrar sesión"), this);
    salir->setObjectName(QStringLiteral("cerrarSesion"));
    connect(salir, &QPushButton::clicked, this, [cerrarSesion] { if (cerrarSesion) cerrarSesion(); });
    c->addWidget(salir, 0, Qt::AlignHCenter);
    c->addStretch(1);
}
