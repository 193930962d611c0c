#pragma once
// The chart of the work climate over recent days: one point per day with answers (the day's
// climate in percent, 0 to 100) on a time axis, the line and its fading area through them, the
// period's average as a dashed rule labelled "Promedio 64%", and under the pointer the nearest
// day with a rule, a larger dot and a bubble "3 mar  72%  · 15 respuestas". It draws only what
// it is given (FeedPulsoStore::tendencia and promedioPeriodo). GUI thread only.
#include "feed/FeedPulsoStore.h"
#include "theme/color/TaGrafico.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// --- what the chart shows, from its points alone ---------------------------------------------

// The day of a point: its key read back as midnight of that day (none for a key that names no day).
std::optional<QDateTime> feedDiaTendencia(const FeedPuntoTendencia &p);
// Green from 70, orange from 45, red below.
TaColor feedColorPctTendencia(int pct);
// The point nearest to `dia` (the first when two are as near), -1 with no day or no points.
int feedIndiceTendencia(const QList<FeedPuntoTendencia> &puntos, const std::optional<QDateTime> &dia);
// "3 mar": the day number and the short month, in the locale's own order.
QString feedFechaTendencia(const QDateTime &dia);
// The bubble's texts: the date, "72%" and "· 15 respuestas" ("· 1 respuesta").
struct FeedBurbujaTendencia {
    QString fecha, pct, respuestas;
    friend bool operator==(const FeedBurbujaTendencia &, const FeedBurbujaTendencia &) = default;
};
FeedBurbujaTendencia feedBurbujaTendencia(const FeedPuntoTendencia &p);
// A point read aloud: its label is the date, its value "72 por ciento, 15 respuestas".
QString feedVozPuntoTendencia(const FeedPuntoTendencia &p);
// "Promedio 64%".
QString feedTextoPromedioTendencia(int promedio);
// The days the time axis marks: about five, a whole number of days apart, from the first day.
QList<QDate> feedMarcasTendencia(const QDate &desde, const QDate &hasta);

// --- the view --------------------------------------------------------------------------------

class FeedGraficaTendencia : public TaGrafico {
    Q_OBJECT
public:
    explicit FeedGraficaTendencia(QWidget *parent = nullptr);
    // A list equal to the one shown changes nothing.
    void setDatos(const QList<FeedPuntoTendencia> &puntos, std::optional<int> promedio);
    const QList<FeedPuntoTendencia> &datos() const { return m_datos; }
    std::optional<int> promedio() const { return m_promedio; }
    // The plot area (under the bubble's room, over the date labels, right of the value labels).
    QRectF trazado() const;
    // The x of a moment on the plot, and back.
    double xDe(const QDateTime &dia) const;
    QDateTime diaEn(double x) const;
    // The bubble of the selected day as drawn (empty with none).
    QRectF cajaBurbuja() const;
    int indiceEn(const QPointF &pos) const override;
    QRectF zonaDe(int i) const override;
    QSize sizeHint() const override { return {320, 180}; }
    QSize minimumSizeHint() const override { return {160, 180}; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void pintar(QPainter &p) override;

private:
    QPointF posicion(int i) const;
    std::pair<QDateTime, QDateTime> dominio() const;

    QList<FeedPuntoTendencia> m_datos;
    QList<QDateTime> m_dias;   // m_datos' days (an unreadable key: none, not drawn)
    std::optional<int> m_promedio;
};
