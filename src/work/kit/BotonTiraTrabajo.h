#pragma once
// A tinted button of a detail's strip (the task's "Subtarea", focus timer, "…"): a QToolButton whose
// look its style sheet gives (a translucent rounded fill, its text and icon), with its paint kept
// over the same pixels (TaPinturaCopiada) by everything the paint reads: the sheet, text, icon,
// state (pointer over it, pressed, focus, enabled, the window active), size, font and colours. The
// sheet's rounded fill is an antialiased shape of some hundred spans, which Qt's raster engine hands
// to its thread pool and waits for; the strip is painted again at every switch of task (the header
// above it changes), so on a busy machine each button woke the pool's threads and waited for them.
// GUI thread only.
#include <QToolButton>

class BotonTiraTrabajo : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *e) override;
};
