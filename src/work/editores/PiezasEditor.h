#pragma once
// Small pieces the work editors share: keeping the focused control across a rebuild (by object
// name), keeping Return inside a field (so it does not run the sheet's action), a rounded box
// behind an editor, a control at its natural width, the round check of a subtask row and the
// trim of spaces and tabs. GUI thread only.
#include "theme/TaColor.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

// The object name of the focused widget inside `raiz` (empty when none or unnamed).
QString nombreDelFoco(QWidget *raiz);
// Gives the focus to the widget of that name inside `raiz`, when there is one.
void devolverFoco(QWidget *raiz, const QString &nombre);
// Return and Enter stay in `campo`: the sheet's action does not run; `alIntro` runs instead
// (none: the field handles the key as usual, a new line in a text editor).
void retenerIntro(QWidget *campo, std::function<void()> alIntro = {});
// `w` sized to its content horizontally.
QWidget *natural(QWidget *w);
// Spaces and tabs trimmed from both ends (line breaks stay).
QString recortarEspacios(const QString &s);

// A rounded box of `fondo` with a hairline border holding `contenido`, inset 6.08 × 3.04.
class FondoRedondeado : public QWidget {
    Q_OBJECT
public:
    FondoRedondeado(const TaColor &fondo, double radio, QWidget *contenido, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    TaColor m_fondo;
    double m_radio;
};

// The 18-point round check of a subtask: the accent (deepened for white, contrast 3) with a white
// check when done, a grey ring otherwise.
class CheckSubtarea : public QAbstractButton {
    Q_OBJECT
public:
    CheckSubtarea(bool hecha, const TaColor &acento, QWidget *parent = nullptr);
    void setHecha(bool hecha);
    bool hecha() const { return m_hecha; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    bool m_hecha;
    TaColor m_acento;
};

// A row of exclusive segments (checkable buttons named `nombre` + "." + value), the current value
// checked; `alElegir` gets the value of a pressed segment that was not the current one.
QWidget *segmentosEditor(const QList<std::pair<QString, QString>> &opciones, const QString &actual, const QString &nombre,
                         std::function<void(const QString &)> alElegir, bool habilitado = true);
