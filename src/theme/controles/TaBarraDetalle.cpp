/*
 * Two factory functions that assemble ordinary Qt widgets and return raw pointers; nothing is
 * remembered between calls. Ownership runs through Qt parents: `padre` owns the bar, and the bar
 * owns its layout and both labels, so the pointers in the returned struct die with the bar. With a
 * null `padre` the caller owns the bar.
 */
#include "theme/controles/TaBarraDetalle.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEtiquetaTexto.h"
#include "theme/texto/TaEstilo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TaBarraDetalle taBarraDetalle(const QString &nombre, QWidget *padre)
{
    TaBarraDetalle b;
    b.barra = new QWidget(padre);
    b.barra->setObjectName(nombre);
    b.fila = new QHBoxLayout(b.barra);
    b.fila->setContentsMargins(16, 8, 10, 8);
    b.fila->setSpacing(4);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    // Labels that keep their sizes and their paints: the title and subtitle change with every
    // record shown and are painted again whole when the column is.
    b.titulo = new TaEtiquetaTexto(b.barra);
    b.titulo->setObjectName(QStringLiteral("tituloDetalle"));
    b.titulo->setTextFormat(Qt::PlainText);
    b.titulo->setMinimumWidth(60);
    // Ignored keeps the text's own width out of the layout, so a long title cannot widen the
    // column; the 60 px minimum still holds some room open.
    b.titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    taEstilo(b.titulo, TaEstilo::titulo3);
    b.subtitulo = new TaEtiquetaTexto(b.barra);
    b.subtitulo->setObjectName(QStringLiteral("subtituloDetalle"));
    b.subtitulo->setTextFormat(Qt::PlainText);
    b.subtitulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    taEstilo(b.subtitulo, TaEstilo::nota, TaColor::etiqueta2());
    textos->addWidget(b.titulo);
    textos->addWidget(b.subtitulo);
    // Stretch 1 gives the texts the spare width, which pushes buttons added later to the trailing
    // end.
    b.fila->addLayout(textos, 1);
    return b;
}

QToolButton *taBotonBarraDetalle(const QString &id, QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(id);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
