#include "app/ventana/TaPilaColumna.h"


TaPilaColumna::TaPilaColumna(QWidget *parent) : QStackedWidget(parent)
{
    // The column asks its splitter again for the page that comes in front.
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize TaPilaColumna::sizeHint() const
{
    const QWidget *w = currentWidget();
    return w ? w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize()) : QStackedWidget::sizeHint();
}

QSize TaPilaColumna::minimumSizeHint() const
{
    const QWidget *w = currentWidget();
    if (!w)
        return QStackedWidget::minimumSizeHint();
    // As a layout reads a widget's least size: the one set on it, else the one it asks for.
    const QSize pide = w->minimumSizeHint().expandedTo({0, 0});
    return {w->minimumWidth() > 0 ? w->minimumWidth() : pide.width(), w->minimumHeight() > 0 ? w->minimumHeight() : pide.height()};
}
