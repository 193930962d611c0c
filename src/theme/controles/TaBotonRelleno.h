#pragma once
// A flat button that shows its shape only while pressed, as a light wash of
// the label colour, and takes clicks anywhere inside that shape (transparent
// parts included) and nowhere outside it. The wash fades in 0.18 s, at once
// when motion is reduced. Chips, the send button, reaction rows and file rows
// use it. GUI thread only.
#include <QAbstractButton>
#include <QPainterPath>

#include <functional>

class TaValorAnimado;

class TaBotonRelleno : public QAbstractButton {
    Q_OBJECT
public:
    using Forma = std::function<QPainterPath(const QRectF &)>;

    // `fuerza`: the wash's opacity while pressed (0.14 with a capsule, 0.12 with a circle).
    TaBotonRelleno(Forma forma, double fuerza, QWidget *parent = nullptr);

    // The label: any widget, laid out filling the button; it takes no input of its own.
    void setContenido(QWidget *contenido);
    QWidget *contenido() const { return m_contenido; }

    double fuerza() const { return m_fuerza; }
    double lavado() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool hitButton(const QPoint &pos) const override;

private:
    Forma m_forma;
    double m_fuerza;
    QWidget *m_contenido = nullptr;
    TaValorAnimado *m_pulsado;
};
