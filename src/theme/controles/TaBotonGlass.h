#pragma once
// A floating "glass" button: a translucent panel in one of three shapes,
// brighter under the pointer, whose ink is the company accent unless given
// one; given a fill colour, the panel is covered by it (90 %, whole under the
// pointer, 40 % when disabled), with a 12 % wash of the label colour while pressed (faded in 0.18 s,
// at once when motion is reduced). It serves the floating round buttons
// (scroll to the newest message, floating actions, canvas controls, action
// and save bars). GUI thread only.
#include "theme/color/TaColor.h"

#include <QAbstractButton>
#include <QMargins>
#include <QPainterPath>

#include <optional>

class TaValorAnimado;

struct TaGlassForma {
    enum class Tipo { redondeada, capsula, circulo };
    Tipo tipo = Tipo::capsula;
    double radio = 0; // only for `redondeada`

    static TaGlassForma redondeada(double radio) { return {Tipo::redondeada, radio}; }
    static TaGlassForma capsula() { return {Tipo::capsula, 0}; }
    static TaGlassForma circulo() { return {Tipo::circulo, 0}; }

    QPainterPath camino(const QRectF &r) const;
    // The label's padding: 12 × 8 rounded, 16 × 6 capsule, none for the circle.
    QMargins relleno() const;

    friend bool operator==(const TaGlassForma &a, const TaGlassForma &b)
    {
        return a.tipo == b.tipo && (a.tipo != Tipo::redondeada || a.radio == b.radio);
    }
};

class TaBotonGlass : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kLadoMinimo = 28;

    TaBotonGlass(const TaGlassForma &forma, std::optional<TaColor> tinta = std::nullopt,
                 std::optional<TaColor> tinte = std::nullopt, QWidget *parent = nullptr);

    // The label: a symbol, a text, or both (symbol first).
    void setSimbolo(const QString &simbolo);
    QString simbolo() const { return m_simbolo; }

    const TaGlassForma &forma() const { return m_forma; }
    // The ink as drawn now: `tinta`, or the company accent.
    QColor tinta() const;
    // The pressed wash's opacity now (0.12 when fully pressed).
    double lavado() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool hitButton(const QPoint &pos) const override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;

private:
    TaGlassForma m_forma;
    std::optional<TaColor> m_tinta;
    std::optional<TaColor> m_tinte;
    QString m_simbolo;
    bool m_encima = false;
    TaValorAnimado *m_pulsado;
};

// The name the design gives this look.
using TaGlassBotonStyle = TaBotonGlass;
