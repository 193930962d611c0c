#pragma once
// A donut of the chart kit (TaGrafico.h): one arc per point, in proportion
// to its value, starting at twelve o'clock clockwise, with a thin gap between
// arcs. The centre shows a title and subtitle the caller sets, or the
// selected point's value and label; the selected arc is drawn thicker and the
// rest faded. With the legend on, a list of the points (swatch, label,
// value) sits right of the ring and selects like the arcs do.
#include "theme/color/TaGrafico.h"

class TaGraficoDona : public TaGrafico {
    Q_OBJECT
public:
    explicit TaGraficoDona(QWidget *parent = nullptr);

    void setCentro(const QString &titulo, const QString &subtitulo = {});
    void setLeyenda(bool leyenda);

    // The share of point `i` in the total, 0 when the total is not positive.
    double fraccion(int i) const;

    int indiceEn(const QPointF &pos) const override;
    // The legend row of point `i` with the legend on, else the box of the ring.
    QRectF zonaDe(int i) const override;
    QSize sizeHint() const override;

protected:
    void pintar(QPainter &p) override;

private:
    QRectF anillo() const;
    QRectF filaLeyenda(int i) const;
    // The angles (degrees clockwise from twelve) where arc i begins and ends.
    QPair<double, double> arco(int i) const;

    QString m_titulo;
    QString m_subtitulo;
    bool m_leyenda = false;
};
