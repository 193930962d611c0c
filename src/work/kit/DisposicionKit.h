#pragma once
// The pure arithmetic of the work kit's views: where children go and what fractions and texts
// are drawn. QtCore only, no painting; the widgets and painters of the kit call these and only
// paint what they return.
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

// The flow of a wrapping row (chips): each child at its ideal size, left to right, a new line
// when the next one would pass `ancho`; the first child of a line never moves down, however wide.
struct AcomodoFlujo {
    QList<QPointF> puntos;   // top-left corner of each child, in order
    double alto = 0;         // the last line's bottom
    double ancho = 0;        // the widest line, without its trailing gap
};
AcomodoFlujo acomodoFlujo(const QList<QSizeF> &tamanos, double ancho, double espacioH, double espacioV);
// The size the flow asks for in `ancho` (infinity: one line): 0 × 0 without children.
QSizeF tamanoFlujo(const QList<QSizeF> &tamanos, double ancho, double espacioH, double espacioV);

// A progress fraction as drawn: at most 1, at least 0; not a number counts as 1.
double fraccionDibujada(double valor);
// Its whole percentage ("46 %" for 0.456), as a number.
int porcentajeDibujado(double valor);
// The arc of a ring of `lado` drawn with `trazo`: the circle's box inset by half the stroke, and
// the sweep in degrees (clockwise from the top: negative in Qt's counter-clockwise angles).
struct ArcoAnillo {
    QPointF origen;
    double diametro = 0;
    double barrido = 0;
};
ArcoAnillo arcoAnillo(double lado, double trazo, double valor);

// Overlapping avatars: each person once, the user first, at most `maximo` of them, then the
// overflow count ("+N"). Each avatar starts `paso` after the previous (lado × 0.68: -7.68 of
// overlap at 24).
struct FilaAvatares {
    QStringList uids;
    int resto = 0;   // people not drawn; 0: no overflow circle
    double paso = 0;
    double ancho = 0;
};
FilaAvatares filaAvatares(const QStringList &uids, const QString &miUid, int maximo, double lado);
QString textoResto(int resto);   // "+3"

// The list skeleton's placeholder titles, by row.
QString tituloEsqueleto(int fila);
// The metric tile's tooltip: "Ver " and the label in lower case.
QString ayudaMetrica(const QString &etiqueta);

// People lists of the kit: each person once, the user first (when given and present).
QStringList yoPrimeroTrabajo(const QStringList &ids, const QString &miUid);

// The acceptance seal of a person's answer to a task ("pendiente", "aceptada", "rechazada",
// matched exactly): the symbol, its colour pair (ARGB, dark first) and its help text; none for
// anything else.
struct SelloAceptacion {
    QString glifo;
    quint32 oscuro = 0;
    quint32 claro = 0;
    QString ayuda;
    friend bool operator==(const SelloAceptacion &, const SelloAceptacion &) = default;
};
std::optional<SelloAceptacion> selloAceptacionTrabajo(const std::optional<QString> &estado);

// The pills of a row of people: at most `maximo` of them (the user first), then the overflow
// chip's text ("+4") and help text ("4 personas más", "1 persona más").
struct FilaPildoras {
    QStringList uids;
    int resto = 0;
    QString textoResto;
    QString ayudaResto;
};
FilaPildoras filaPildoras(const QStringList &uids, const QString &miUid, int maximo = 6);
// A pill's tooltip and accessible text: the name, then " · " / ", " and the seal's help text.
QString ayudaPildora(const QString &nombre, const std::optional<SelloAceptacion> &sello);
QString accesiblePildora(const QString &nombre, const std::optional<SelloAceptacion> &sello);

// The people picker's menu: the ids of `personas` (in order) not chosen yet, the user first.
QStringList disponiblesSelector(const QStringList &personas, const QStringList &seleccion, const QString &miUid);
// The probe the picker asks the gate with before listing: the selection and one id nobody has.
QStringList sondaSelector(const QStringList &seleccion);
