#pragma once
// A widget's own paint kept with the pixels under it, copied back when the same widget, in the same
// state, paints over the same pixels again (a detail shown again for a task seen before paints its
// labels and chips over the same band). Kept only when the widget is painted whole into an image
// (the window's backing store) at whole device pixels, with nothing that changes how pixels blend:
// the pixels under its rectangle before the paint and the same pixels after it, keyed by what the
// caller says the paint depends on, the place's size, scale and format, and the hash of the pixels
// under it (and its place, for a paint that does not move with it: Sitio); a copy is made only over
// the very pixels the kept one was painted on, so it gives the pixels the paint would. Its children
// paint after it, as ever. One memo, bounded by bytes, the least recently used going first. GUI
// thread only.
#include <QByteArray>

#include <functional>

class QPaintEvent;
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

// Forgets every kept picture (tests; benchmarks of a first paint).
void olvidar();

} // namespace TaPinturaCopiada
