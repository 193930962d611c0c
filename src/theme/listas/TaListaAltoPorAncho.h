#pragma once
// A list view whose rows' heights follow its width (a title or a caption that takes a line more
// at a narrower width). QListView lays its rows out again when its height changes, not its width,
// and not at all while the scroll bar its own layout brings narrows it: a row laid out at the old
// width left the next one where the shorter card had ended, the taller card covering its top.
// This one lays them out again on every change of width. GUI thread only.
#include <QListView>
#include <QResizeEvent>

class TaListaAltoPorAncho : public QListView {
public:
    using QListView::QListView;

protected:
    void resizeEvent(QResizeEvent *evento) override
    {
        QListView::resizeEvent(evento);
        // A narrower list is at least as tall, so the scroll bar stays and this settles at once.
        if (evento->oldSize().width() >= 0 && evento->size().width() != evento->oldSize().width())
            scheduleDelayedItemsLayout();
    }
};
