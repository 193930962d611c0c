#pragma once
// One symbol of the icon map drawn at a design size in a palette colour,
// resolved when painted; it can pulse (fade out and in) while asked to,
// unless motion is reduced. GUI thread only.
#include "theme/color/TaColor.h"

#include <QWidget>

class QVariantAnimation;

class TaSimbolo : public QWidget {
    Q_OBJECT
public:
    TaSimbolo(const QString &nombre, double puntos, const TaColor &color, QWidget *parent = nullptr);

    QString nombre() const { return m_nombre; }
    TaColor color() const { return m_color; }
    void setColor(const TaColor &color);
    void setNombre(const QString &nombre);

    void setLatiendo(bool latiendo);
    bool latiendo() const { return m_latiendo; }
    bool animando() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void ajustarPulso();

    QString m_nombre;
    double m_puntos;
    TaColor m_color;
    bool m_latiendo = false;
    double m_opacidad = 1;
    QVariantAnimation *m_pulso = nullptr;
};
