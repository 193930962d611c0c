#pragma once
// A one-line label for a name that may be any length (a chat's title, a job title): its whole
// text is kept (text()) and painted cut with an ellipsis when its room is short, never clipped
// inside a letter; its least width is a letter or two and the ellipsis, so the buttons beside it
// keep theirs. What shows the text whole when it is cut (a tooltip) is its owner's. GUI thread
// only.
#include <QLabel>

class TaLineaCortada : public QLabel {
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    // Its text is wider than the room it has.
    bool cortada() const;
    // What it paints: its text, cut with "…" to the room it has.
    QString textoPintado() const;

protected:
    void paintEvent(QPaintEvent *evento) override;
};
