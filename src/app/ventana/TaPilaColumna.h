#pragma once
// A column of the window's splitter that shows one page of several (the areas' lists, the areas'
// details): as small and as large as the page in front asks, not as the largest page kept behind
// it (a plain QStackedWidget takes the largest minimum of all its pages, so a module left in one
// area kept another area's page wider than the window). GUI thread only.
#include <QStackedWidget>

class TaPilaColumna : public QStackedWidget {
    Q_OBJECT
public:
    explicit TaPilaColumna(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
