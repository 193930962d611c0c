#pragma once
// Bars of the chart kit (TaGrafico.h). Vertical: one bar per point over a
// value axis with its grid, labels under the bars (thinned out when they
// would overlap), each point's annotation over its bar and the dashed rules;
// the use for date bins (`taAgruparPorFecha`) and short category lists.
// Horizontal: one row per category, its label on the left, the bar and its
// value after it; the use for ranked categories (people, spaces). A selected
// point is drawn in full and the rest faded; vertical bars show a bubble with
// the label and value of the selected one.
#include "theme/color/TaGrafico.h"

#include <optional>

class TaGraficoBarras : public TaGrafico {
    Q_OBJECT
public:
    enum class Orientacion { vertical, horizontal };
    explicit TaGraficoBarras(Orientacion orientacion = Orientacion::vertical, QWidget *parent = nullptr);

    Orientacion orientacion() const { return m_orientacion; }
    // A vertical bar's width as a share of its column, up to `maximo` points (0.62 and 28 by
    // default).
    void setProporcionBarra(double proporcion, double maximo);
    // Vertical bars without a colour of their own filled top to bottom from the chart's colour to
    // `abajo` (none: the chart's colour alone, the default).
    void setDegradado(const std::optional<TaColor> &abajo);
    const std::optional<TaColor> &degradado() const { return m_degradado; }

    int indiceEn(const QPointF &pos) const override;
    QRectF zonaDe(int i) const override;
    QSize sizeHint() const override;

protected:
    void pintar(QPainter &p) override;

private:
    // The slot of each point (its column or row), the bar inside it.
    QList<QRectF> barras() const;
    QList<QRectF> franjas() const;
    double anchoEtiquetas() const;

    Orientacion m_orientacion;
    double m_proporcion = 0.62;
    double m_maximo = 28;
    std::optional<TaColor> m_degradado;
};
