#pragma once
// The screen the root view shows while a new account is being created and
// landed (the gate's `altaEnCurso`): the logo, a spinner and one line, on the
// canvas colour. No controls and no time limit. GUI thread only.
#include <QWidget>

class QBoxLayout;
class QVBoxLayout;

class PuertaPreparando : public QWidget {
    Q_OBJECT
public:
    explicit PuertaPreparando(QWidget *parent = nullptr);

    static constexpr int kAnchoColumna = 440;

    // The frame both gate screens share: a column centred in the whole
    // widget (at most kAnchoColumna wide), 9.12 px between items, 40 px on
    // every side, on the canvas colour. Returns the column; its widgets go
    // in columna->parentWidget().
    static QVBoxLayout *marco(QWidget *pantalla);
    // The logo (64 px), a spinner and `texto` in the 11 px style, added to `columna`.
    static void agregarPreparando(QWidget *padre, QBoxLayout *columna, const QString &texto);
};
