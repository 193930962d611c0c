#pragma once
// A card: content padded, on a rounded background (`TaColor::superficie`
// unless another is given), optionally outlined with the separator colour and
// lifted by a soft shadow 2 px below it. `TaTarjeta` is the widget; painting
// code (delegates) draws the same card with `TaTarjeta::pintar`. GUI thread only.
//
// The widget clips its child widgets to its rounded shape: once it has a child, a
// layer of its own stays above the children and paints the four corners outside
// the rounded rectangle again as they look without children (what lies behind
// the card, then the card's own background and shadow), antialiased at the
// screen's pixel ratio, and draws the border line over the content. The layer
// takes no input. What lies under the corners is read from the window's own
// picture (its backing store) as the card paints there, before its children and
// its border: the pixels its paint region covers, kept by the card for its size,
// radius and pixel ratio. The layer draws those when every pixel it repaints was
// read so; anywhere else (a grab, a render, a corner never painted by the card)
// it renders the widgets from the window down under the corners instead.
#include "theme/TaColor.h"

#include <QImage>
#include <QMargins>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <optional>

struct TaOpcionesTarjeta {
    qreal radio = 12;
    std::optional<qreal> relleno;     // inner padding; none is 0
    std::optional<TaColor> fondo;     // none is `TaColor::superficie`
    bool borde = false;               // 0.5 px separator line inside the edge
    bool elevada = false;             // shadow: `TaColor::sombra`, blur 4, 2 px down
};

class TaTarjeta : public QWidget {
    Q_OBJECT
public:
    explicit TaTarjeta(const TaOpcionesTarjeta &opciones, QWidget *parent = nullptr);

    const TaOpcionesTarjeta &opciones() const { return m_opciones; }
    void setOpciones(const TaOpcionesTarjeta &opciones);

    // The card's own rectangle inside the widget: the widget less the room its
    // shadow needs (widgets cannot paint outside themselves).
    QRectF rectTarjeta() const;

    // Paints the card's background, border and shadow for the card rectangle
    // `rect` (the shadow falls outside it).
    static void pintar(QPainter &pintor, const QRectF &rect, const TaOpcionesTarjeta &opciones);
    // The room around the card rectangle that the shadow paints into.
    static QMargins margenSombra(const TaOpcionesTarjeta &opciones);

    // The corners of the card rectangle outside its rounded shape (widget coordinates).
    QPainterPath esquinas() const;

    // Paints of the corners' layer drawn from the pixels read under the card, and those that
    // rendered the widgets under it (tests, benchmarks).
    static qint64 esquinasLeidas();
    static qint64 esquinasRenderizadas();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void childEvent(QChildEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    class Capa;
    // What lies under the four corner squares (the card's background and shadow over what is
    // behind it), in the window picture's device pixels.
    struct Debajo {
        QSize tamano;           // the card's size, radius and ratio it was read for
        qreal radio = -1;
        qreal ratio = 0;
        int lado = 0;           // a corner's width in device pixels; 0: not read at whole pixels
        QRect cuadros[4];       // the corners' rectangles, device pixels from the card's top left
        QImage pixeles[4];      // what was read there
        QImage mascaras[4];     // how much of each pixel lies outside the rounded shape
        QRegion leido;          // the pixels read since the card's size, radius or ratio changed
    };
    void ajustarMargenes();
    void prepararDebajo(qreal ratio);
    void leerDebajo(QPainter &pintor);
    bool pintarDebajo(QPainter &pintor, const QWidget &capa);

    TaOpcionesTarjeta m_opciones;
    QWidget *m_esquinas = nullptr;   // the layer above the children; created with the first child
    bool m_creandoEsquinas = false;
    Debajo m_debajo;
};
