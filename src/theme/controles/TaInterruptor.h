#pragma once
// An on/off switch: a capsule track (green when on, the fill grey when off)
// with a white knob, 38 × 22 px; checkable button, so `toggled` reports the
// user's flips and `setChecked` sets it from outside. Dimmed when disabled.
// GUI thread only.
#include <QAbstractButton>

class TaInterruptor : public QAbstractButton {
    Q_OBJECT
public:
    explicit TaInterruptor(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {38, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evento) override;
};
