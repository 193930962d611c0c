#pragma once
// Small builders shared by the space, goal, automatic-list and habit details: a styled text, a
// row of widgets, a plain chip, a section header, the empty card, the header band's title block
// and a menu action. GUI thread only.
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaPastilla.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class QAction;
class QHBoxLayout;
class QLabel;
class QObject;
class QVBoxLayout;
class QWidget;
class TaCabeceraSeccion;
class TaPastilla;

namespace piezas {

// A plain text (never rich) in a style of the scale, in `color` or the style's own. Both lay out
// at most kTopeTextoDetalle characters of the text (cut with "…"), a word too long for the
// panel is clipped rather than widening it (cederAnchoDesbordado), and a wrapped one keeps its
// height per width (EtiquetaMedida: the header's name is asked at the same widths many times).
QLabel *texto(const QString &t, TaEstilo estilo, std::optional<TaColor> color = std::nullopt, QWidget *padre = nullptr);
// A text at a size of its own (the header titles: 17 bold, the counts: 15 semibold).
QLabel *textoDe(const QString &t, double puntos, int peso, double espaciado, const TaColor &color, QWidget *padre = nullptr);
// The widgets side by side (nulls skipped), `espacio` apart, vertically centred; `estirar`
// puts a stretch after the last.
QWidget *enFila(std::initializer_list<QWidget *> ws, double espacio, bool estirar = false);
QWidget *enColumna(std::initializer_list<QWidget *> ws, double espacio);
// A plain chip (no action, not solid), of at most 30 characters.
inline constexpr int kTopeChip = 30;
TaPastilla *chip(const QString &t, std::optional<QString> icono, const TaColor &color);
// The section header of a stack of cards, 2 points in from both sides.
QWidget *encabezado(const QString &titulo, const QString &icono, const TaColor &color, std::optional<int> conteo,
                    std::optional<QString> accionTexto = std::nullopt, std::function<void()> accion = {});
// The kit's empty state on a card of radius 16 with its hairline.
QWidget *tarjetaVacia(const QString &t, const QString &icono);
// The header band of a detail in the record's colour, its content stretched to the full width.
QWidget *banda(QWidget *contenido, const TaColor &color, const QString &nombre);
// A menu action; the constructor's actions are deleted by whoever shows them.
QAction *accion(const QString &t, const QString &icono, bool destructiva, std::function<void()> hacer);
// A square tile of `lado` points with a record's initials in white, bold at `puntos` (letter
// spacing `espaciado`), on its colour deepened for white text, rounded by `radio`; it repaints when
// the appearance changes (a group's 28-point tile, a space's 48-point badge).
QWidget *teselaIniciales(const QString &iniciales, const TaColor &color, int lado, double radio, double puntos,
                         double espaciado = 0);

} // namespace piezas
