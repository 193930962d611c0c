#pragma once
// The card of one agenda event: the calendar tile, the title (two lines at most), when it is
// with the space and type chips, the user's own answer chip, the answer summary with its
// organiser and, for an invited user who did not create it and while it is ahead, "Asistiré"
// and "No podré". The layout is pure (a function of the data and the width, used by painting and
// by the clicks alike); the row writes nothing: its buttons are hit areas the list hands back.
// GUI thread only.
#include "work/TiendasTrabajo.h"

#include <QRectF>
#include <QStringList>

class QPainter;

struct DatosFilaEvento {
    EventoAgenda evento;
    QString nombreEspacio;   // empty: no space chip
    QString creador;         // the organiser's name; empty: no organiser part
    QString miUid;
    bool pasado = false;
};

struct ChipFilaEvento {
    QRectF rect;
    QString texto;
    std::optional<QString> icono;
    bool solida = false;
    enum class Color { marca, gris, morado, verde, rojo } color = Color::marca;
};

struct DisposicionFilaEvento {
    double ancho = 0;
    double alto = 0;   // the card's height
    QRectF icono;
    QStringList titulo;   // one or two lines, the second elided
    QRectF rectTitulo;
    QString cuando;
    QRectF rectCuando;
    QList<ChipFilaEvento> chips;   // space and type chips after the when text, then the answer chip
    QString resumen;               // the counts and the organiser, elided to its room
    QRectF rectResumen;
    bool conBotones = false;
    QRectF botonSi, botonNo;
    QString textoSi;   // "Asistiré" or "Asistiré ✓"
    bool siHabilitado = false, noHabilitado = false;
};

inline constexpr double kRellenoFilaEvento = 9.12;
// The layout of the card at width `ancho`, from its top-left corner (0, 0).
DisposicionFilaEvento disponerFilaEvento(const DatosFilaEvento &d, double ancho);
// The card's height at `ancho` (the layout's `alto`) without laying its texts out: only whether
// the title takes one line or two is measured, on as much of it as that needs. A list answers it
// for the rows it does not show.
double altoFilaEvento(const DatosFilaEvento &d, double ancho);
// Which answer a point on the card (card coordinates) presses: "si", "no", or empty; a disabled
// button presses nothing.
QString respuestaEnFilaEvento(const DisposicionFilaEvento &l, const QPointF &punto);
// Paints the card at `origen`; `encima` is the answer whose button the pointer is over.
void pintarFilaEvento(QPainter &p, const QPointF &origen, const DisposicionFilaEvento &l, const DatosFilaEvento &d,
                      const QString &encima);
// The outline of the card a notice opened, over the card painted at `origen`.
void pintarResalteFilaEvento(QPainter &p, const QPointF &origen, const DisposicionFilaEvento &l);
