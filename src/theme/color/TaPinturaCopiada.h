#pragma once
// A widget's own paint kept with the pixels under it, copied back when the same widget, in the same
// state, paints over the same pixels again (a detail shown again for a task seen before paints its
// labels and chips over the same band). Kept only when the widget is painted whole into an image
// (the window's backing store) at whole device pixels, with nothing that changes how pixels blend:
// the pixels under its rectangle before the paint (their one colour, when they have one) and the
// box of those the paint changed as it left them, keyed by what the
// caller says the paint depends on, the place's size, scale and format, and the hash of the pixels
// under it (and its place, for a paint that does not move with it: Sitio); a copy is made only over
// the very pixels the kept one was painted on, so it gives the pixels the paint would. Its children
// paint after it, as ever. Bounded by bytes, the least recently used going first. GUI thread only.
#include <QByteArray>
#include <QtGlobal>

#include <functional>

class QPaintEvent;
class QPainter;
class QRect;
class QWidget;

namespace TaPinturaCopiada {

enum class Resultado { copiada, pintada };

// Where a kept picture may be copied: wherever the same pixels are under it (a paint of glyphs and
// plain fills at whole pixels, which moves with its place), or only at the device pixel it was
// painted at (Qt's raster engine rounds a gradient's colours, an avatar's, by where they fall).
enum class Sitio { cualquiera, mismo };

// Paints `w` with `pintar` (its own paint) or copies the kept picture of the same `clave` over the
// same pixels. `clave` must tell apart every paint of `w` that differs in anything but its place.
Resultado pintar(QWidget &w, const QPaintEvent *e, QByteArray clave, const std::function<void()> &pintar,
                 Sitio sitio = Sitio::cualquiera);

// The same for a paint `pintar` makes with `p`, a painter already painting (a style painting a
// control for its widget), within `rect` (the painter's coordinates): kept when that rectangle is
// painted whole, as above. `tipo` names the kind of paint, so that one kind's keys never meet
// another's. These go in a memo of their own (a scroll bar in each of its last states): a list
// scrolled paints its bar in a new state at every step and would push the widgets' paints out.
Resultado pintar(QPainter &p, const QRect &rect, const char *tipo, QByteArray clave, const std::function<void()> &pintar,
                 Sitio sitio = Sitio::cualquiera);

// While one lives, paints are made as ever and nothing is kept of them: a widget painted off screen
// (TaPintura::pintarAparte) paints over other pixels than the window holds under it, so what it
// kept would never be copied there, and would push out what is.
class SinGuardar {
public:
    SinGuardar();
    ~SinGuardar();
    SinGuardar(const SinGuardar &) = delete;
    SinGuardar &operator=(const SinGuardar &) = delete;
};

// Kept pictures copied back since the start (tests: the paint went this way).
qint64 copiadas();

// The bytes the kept pictures hold (tests).
qsizetype bytesGuardados();

// Forgets every kept picture (tests; benchmarks of a first paint).
void olvidar();

} // namespace TaPinturaCopiada
