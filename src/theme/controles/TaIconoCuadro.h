#pragma once
// A symbol centred in a rounded square, tinted (the colour's soft tint with
// a legible ink) or solid (a deepened gradient under white). Decoration:
// hidden from assistive tools. GUI thread only.
#include "theme/color/TaColor.h"

#include <QWidget>

enum class TaIconoCuadroTono { tinte, solido };

class TaIconoCuadro : public QWidget {
    Q_OBJECT
public:
    TaIconoCuadro(const QString &sistema, const TaColor &color, double lado, TaIconoCuadroTono tono,
                  QWidget *parent = nullptr);

    QString sistema() const { return m_sistema; }
    const TaColor &color() const { return m_color; }
    void setColor(const TaColor &color);
    double lado() const { return m_lado; }
    double radio() const { return m_lado * 0.225; }
    double puntosSimbolo() const { return m_lado * 0.5; }

    // The same square for painting code (delegates), at the top left of `r`.
    static void pintar(QPainter &p, const QRectF &r, const QString &sistema, const TaColor &color,
                       TaIconoCuadroTono tono);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_sistema;
    TaColor m_color;
    double m_lado;
    TaIconoCuadroTono m_tono;
};
