#pragma once
// The kit's small painted pieces: the content-unavailable view of a column (a large symbol, a
// title and an optional description on the canvas) and the icon tile (a white symbol on a
// rounded square of a colour darkened for contrast 3). GUI thread only.
#include "theme/color/TaColor.h"

#include <QWidget>

class NoDisponibleTrabajo : public QWidget {
    Q_OBJECT
public:
    NoDisponibleTrabajo(const QString &titulo, const QString &simbolo, const QString &descripcion,
                        QWidget *parent = nullptr);
    QString titulo() const { return m_titulo; }
    QString simbolo() const { return m_simbolo; }
    QString descripcion() const { return m_descripcion; }
    // Shows other texts (repaints only when they differ).
    void fijar(const QString &titulo, const QString &simbolo, const QString &descripcion);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_titulo;
    QString m_simbolo;
    QString m_descripcion;
};

class IconoTrabajo : public QWidget {
    Q_OBJECT
public:
    IconoTrabajo(const QString &sistema, const TaColor &color, double lado, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    void setColor(const TaColor &color);
    // Another symbol and colour (repainted only when one differs).
    void setSimbolo(const QString &sistema, const TaColor &color);
    // The tile drawn at the top left of `r`.
    static void pintar(QPainter &p, const QPointF &origen, const QString &sistema, const TaColor &color, double lado);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_sistema;
    TaColor m_color;
    double m_lado;
};
