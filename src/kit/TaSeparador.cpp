/*
 * Paints one-pixel lines in the theme's colour, either as a standalone widget or as the handles a
 * splitter creates through `createHandle()`; each line registers with `taSeguirTema` to follow the
 * theme.
 */
#include "kit/TaSeparador.h"

#include "theme/color/TaColor.h"

#include <QPainter>

namespace {

class AsaColumna : public QSplitterHandle {
public:
    AsaColumna(Qt::Orientation o, QSplitter *padre) : QSplitterHandle(o, padre) { taSeguirTema(this); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The canvas goes first so that a translucent separator colour blends with it and not with
        // earlier contents.
        p.fillRect(rect(), TaColor::lienzo().actual());
        p.fillRect(rect(), TaColor::separador().actual());
    }
};

} // namespace

TaSeparador::TaSeparador(Qt::Orientation orientacion, QWidget *parent) : QWidget(parent)
{
    if (orientacion == Qt::Horizontal)
        setFixedHeight(1);
    else
        setFixedWidth(1);
    taSeguirTema(this);
}

void TaSeparador::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), TaColor::separador().actual());
}

TaSplitterColumnas::TaSplitterColumnas(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setHandleWidth(1);
    setChildrenCollapsible(false);
}

QSplitterHandle *TaSplitterColumnas::createHandle() { return new AsaColumna(orientation(), this); }
