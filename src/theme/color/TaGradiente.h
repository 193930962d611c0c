#pragma once
// Gradients carrying the current company's colour (kept by TaMarcaEmpresa),
// each colour a light/dark pair deepened until light text on it reaches a set
// contrast. Without a company colour they fall back to fixed blues. Read them
// while painting and repaint on `taSeguirTema`. GUI thread only.
#include "theme/color/TaColor.h"

#include <QLinearGradient>
#include <QList>

#include <functional>

class QPainter;
class QPainterPath;

// One stop of a gradient: a colour pair at a position in 0...1.
struct TaParada {
    TaColor color;
    double posicion = 0;
    friend bool operator==(const TaParada &, const TaParada &) = default;
};

class TaGradiente {
public:
    // The key of one ramp: the company colour, the contrast to reach, the
    // share of white in the text (`tinta`, 1 is white), the white veil over
    // the base (`velo`, 0 is none) and how far each entry is mixed towards black.
    struct LlaveRampa {
        qint64 argb = 0;
        double piso = 0;
        double tinta = 0;
        double velo = 0;
        QList<double> pasos;
        friend bool operator==(const LlaveRampa &, const LlaveRampa &) = default;
    };

    // One pair per element of `pasos`, in order: the light base is the colour
    // deepened by `taProfundizaMarca`, the dark base the same after raising its
    // lightness to 0.55; a step p > 0 multiplies both bases by (1 - p).
    // Memoised; the memo is emptied whole when a miss finds 65 or more entries.
    static QList<TaColor> rampaTenida(qint64 argb, double piso, double tinta, double velo,
                                      const QList<double> &pasos);

    // Headers and cards: three stops.
    static QList<TaParada> paradasCard();
    // Story rings and brand buttons: five stops.
    static QList<TaParada> paradasMarca();
    // A faint wash of two colours, from the top leading corner to the bottom
    // trailing one.
    static QList<TaParada> marcaSutil();

    // The stops resolved for the appearance in force, between two points.
    static QLinearGradient lineal(const QList<TaParada> &paradas, const QPointF &desde, const QPointF &hasta);

    // Fills `r`, rounded by `radio`, with `paradas` from its top leading to its bottom trailing
    // corner, then whatever `encima` lays over that shape (a veil; `capa` names it in the key),
    // from a picture kept in TaFormaGuardada's memo of large pictures. A band repainted in part,
    // under a label of it that updates, then gives the pixels of the whole band: Qt steps a
    // gradient along each span from where the span starts, so filled again from another left edge
    // it comes out a level apart. Drawn directly where no picture can be kept.
    using Capa = std::function<void(QPainter &, const QPainterPath &forma, const QRectF &r)>;
    static void rellenar(QPainter &p, const QRectF &r, double radio, const QList<TaParada> &paradas, char capa = 0,
                         const Capa &encima = {});

    static int entradasMemoRampa();
    static void vaciarMemoRampa(); // for tests
};

size_t qHash(const TaGradiente::LlaveRampa &llave, size_t semilla = 0);
