#pragma once
// The type scale: thirteen text styles of Inter at fixed sizes, with their
// weight, letter spacing and colour. Sizes are the design's points, which are
// device-independent pixels; the fonts carry them as point sizes (× 0.75) so
// that they also follow the desktop's font DPI. GUI thread only.
#include "theme/color/TaColor.h"

#include <QFont>
#include <optional>

class QLabel;
class QPainter;
class QWidget;

enum class TaEstilo {
    tituloGrande,
    titulo1,
    titulo2,
    titulo3,
    encabezado,
    cuerpo,
    llamada,
    subencabezado,
    nota,
    leyenda1,
    leyenda2,
    sobreColor,
    seccion,
};

// One row of the scale.
struct TaMedidaEstilo {
    int tamano;          // points of the design (device-independent pixels)
    QFont::Weight peso;
    double espaciado;    // letter spacing in points
};

TaMedidaEstilo taMedida(TaEstilo estilo);
// The family of every style.
QString taFamiliaInterfaz();
// The font of a style: Inter at its size and weight, with its letter spacing.
QFont taFuente(TaEstilo estilo);
// The style's font at another weight, its size times `escala`, or (taFuentePixeles) at that many
// pixels: held with its engine as taFuente's is. A font derived at each paint has no engine of its
// own, and Qt's cache lets go of the one it used a while after the area was last painted.
QFont taFuente(TaEstilo estilo, QFont::Weight peso, double escala = 1);
QFont taFuentePixeles(TaEstilo estilo, QFont::Weight peso, int pixeles);
// The colour of a style: the primary label, `etiqueta2`, `etiqueta3` or white.
TaColor taColorDe(TaEstilo estilo);

// Applies a style to a widget: font, letter spacing and text colour (`color`,
// or the style's own). The colour is re-resolved when the appearance changes.
void taEstilo(QWidget *widget, TaEstilo estilo, std::optional<TaColor> color = std::nullopt);
// The same for painting code (delegates): sets the painter's font and pen.
void taEstilo(QPainter &pintor, TaEstilo estilo, std::optional<TaColor> color = std::nullopt);
// A label of `texto` in a style (taEstilo), read as plain text: what members write is never
// taken for markup. It wraps only when the caller asks it to.
QLabel *taEtiqueta(const QString &texto, TaEstilo estilo, std::optional<TaColor> color = std::nullopt,
                   QWidget *padre = nullptr);
// `etiqueta` selectable as `flags` say from the pointer's first coming over it (at once when it is
// there): a label given the text control selection needs paints itself a second time once the
// control has laid its text out, a frame after the one that first shows it, with the same pixels.
void taSeleccionableAlAsomar(QLabel *etiqueta, Qt::TextInteractionFlags flags);
// A red note (errors, warnings), wrapping, hidden while empty: set it with taPonerNota.
QLabel *taNotaRoja(QWidget *parent);
void taPonerNota(QLabel *nota, const std::optional<QString> &texto);
