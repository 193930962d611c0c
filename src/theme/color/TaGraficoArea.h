#pragma once
// An area of the chart kit (TaGrafico.h): the points evenly spaced left to
// right (date bins from `taAgruparPorFecha`, in order), joined by a line over
// a fill that fades downwards, each point a dot. The pointer anywhere over
// the plot selects the nearest point: a dashed vertical rule runs through it,
// its dot grows and a bubble shows its label and value. The value axis, its
// grid, the labels under the plot and the dashed rules are those of the bars.
#include "theme/color/TaGrafico.h"

class TaGraficoArea : public TaGrafico {
    Q_OBJECT
public:
    explicit TaGraficoArea(QWidget *parent = nullptr);

    // Dots on every point (on by default; the selected one is always drawn).
    void setPuntosVisibles(bool visibles);

    int indiceEn(const QPointF &pos) const override;
    // A small square around point `i`'s dot.
    QRectF zonaDe(int i) const override;
    QSize sizeHint() const override { return {320, 160}; }

protected:
    void pintar(QPainter &p) override;

private:
    QList<QPointF> posiciones() const;

    bool m_puntosVisibles = true;
};
