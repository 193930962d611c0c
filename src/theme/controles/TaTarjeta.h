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
//
// The border line is stroked twice a paint (by the card under its children and by the layer over
// them). Each of the two keeps the pixels its stroke met and left in the window's picture, within
// the few rectangles the line touches (found once per size, radius, colour and ratio from the line
// stroked on a clear picture), and where the same place shows the very pixels it met again, it
// writes those it left instead of stroking: what the stroke gives, pixel for pixel. Anything else
// (other pixels under the line, another stretch of it in the paint's region, a paint elsewhere than
// into the window's picture) strokes it.
#include "theme/color/TaColor.h"

#include <QImage>
#include <QList>
#include <QMargins>
#include <QPainterPath>
#include <QRegion>
#include <QVarLengthArray>
#include <QWidget>
#include <optional>
#include <utility>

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
    // Border lines written from what the same stroke left over the same pixels (tests, benchmarks).
    static qint64 lineasCopiadas();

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
    // Where the border line's stroke writes, and what it met and left there at each of its two
    // paints (the card's, under the children; the layer's, over them).
    struct Linea {
        QSize tamano;               // the card's size, radius, shadow room, colour and ratio
        qreal radio = -1;
        QMargins margen;
        QRgba64 color{};
        qreal ratio = 0;
        QVarLengthArray<QRect, 9> cajas;   // device pixels from the card's top left
        struct Paso {
            QPoint origen;                     // the card's top left in the picture, device pixels
            QRegion zona;                      // the pixels it could change there (picture's pixels)
            QImage::Format formato = QImage::Format_Invalid;
            QList<std::pair<QRect, QImage>> antes, despues;   // each rectangle of the zone
        } pasos[2];
    };
    enum class Trazo { bajoHijos = 0, sobreHijos = 1 };
    void ajustarMargenes();
    // Strokes the border with `pintor` (painting `donde`, the card or its layer), or writes what
    // the same stroke left over the same pixels.
    void pintarLinea(QPainter &pintor, const QWidget &donde, Trazo trazo);
    void prepararLinea(qreal ratio);
    void prepararDebajo(qreal ratio);
    void leerDebajo(QPainter &pintor);
    bool pintarDebajo(QPainter &pintor, const QWidget &capa);

    TaOpcionesTarjeta m_opciones;
    QWidget *m_esquinas = nullptr;   // the layer above the children; created with the first child
    bool m_creandoEsquinas = false;
    Debajo m_debajo;
    Linea m_linea;
};
