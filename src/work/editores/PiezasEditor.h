#pragma once
// Small pieces the work editors share: keeping the focused control across a rebuild (by object
// name), keeping Return inside a field (so it does not run the sheet's action), a rounded box
// behind an editor, a control at its natural width and the round check of a subtask row. GUI
// thread only.
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <functional>
#include <memory>

class GrupoTrabajo;
class QComboBox;
class TaTextoDispuesto;

// The object name of the focused widget inside `raiz` (empty when none or unnamed).
QString nombreDelFoco(QWidget *raiz);
// Gives the focus to the widget of that name inside `raiz`, when there is one.
void devolverFoco(QWidget *raiz, const QString &nombre);
// Return and Enter stay in `campo`: the sheet's action does not run; `alIntro` runs instead
// (none: the field handles the key as usual, a new line in a text editor).
void retenerIntro(QWidget *campo, std::function<void()> alIntro = {});
// `w` sized to its content horizontally.
QWidget *natural(QWidget *w);
// A combo box whose closed box and open list are wide enough for their texts: the list at least
// as wide as its items as it draws them (with an icon and the check's room, a list as wide as the
// closed box cut "Medio día" to "Med…día"), the box a few pixels over its size hint (which fits a
// text to the pixel, and the style's label clipped the last letter of "🍽️  Comida y Bebidas").
void comboSinCortes(QComboBox *combo);
// A group of an editor's form: its title, symbol and colour, the kit's footnote under it when
// there is one, hairlines between its rows from the symbols' column on (42.24), named `nombre`.
GrupoTrabajo *grupoEditor(const QString &titulo, const QString &icono, const TaColor &color, std::optional<QString> pie,
                          const QString &nombre);

// A rounded box of `fondo` with a hairline border holding `contenido`, inset 6.08 × 3.04.
class FondoRedondeado : public QWidget {
    Q_OBJECT
public:
    FondoRedondeado(const TaColor &fondo, int radio, QWidget *contenido, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    TaColor m_fondo;
    int m_radio;
};

// A static text in a text style, wrapped to the width it gets, laid out from the shared shaped
// pieces of TaTextoDispuesto (a hint seen at every opening is shaped once) and kept for the last
// widths asked: what a word-wrapped QLabel gives, without shaping its text again at each width
// the nested layouts try.
class TextoEditor : public QWidget {
    Q_OBJECT
public:
    TextoEditor(const QString &texto, TaEstilo estilo, std::optional<TaColor> color = std::nullopt, QWidget *parent = nullptr);
    ~TextoEditor() override;
    const QString &texto() const { return m_texto; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void changeEvent(QEvent *evento) override;

private:
    std::shared_ptr<const TaTextoDispuesto> dispuesto(int ancho) const;
    QString m_texto;
    TaEstilo m_estilo;
    std::optional<TaColor> m_color;
    mutable QList<std::pair<int, std::shared_ptr<const TaTextoDispuesto>>> m_hechos;   // by the width given
};

// The vertical scroll bar of an editor's body: the style's parts and behaviour, drawn as a thin
// capsule on the canvas (and the two step arrows), in opaque fills only: a style's gradient
// groove as tall as the sheet is filled on Qt's raster thread pool, which opening a sheet
// waited for.
class BarraDesplazamientoEditor : public QScrollBar {
    Q_OBJECT
public:
    explicit BarraDesplazamientoEditor(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;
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

// One option of a segmented choice: a checkable button whose chosen state reads in both
// appearances (the accent's tint and the accent on its text; the style's checked button was all
// but the same grey as the others in the dark one).
class BotonSegmento : public QPushButton {
    Q_OBJECT
public:
    explicit BotonSegmento(const QString &texto, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evento) override;
};

// A row of exclusive segments (checkable buttons named `nombre` + "." + value), the current value
// checked; `alElegir` gets the value of a pressed segment that was not the current one.
QWidget *segmentosEditor(const QList<std::pair<QString, QString>> &opciones, const QString &actual, const QString &nombre,
                         std::function<void(const QString &)> alElegir, bool habilitado = true);
