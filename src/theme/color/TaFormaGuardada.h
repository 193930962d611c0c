#pragma once
// Shapes and texts drawn once and kept as pictures.
//
// The rows and cards of a long list draw the same antialiased card, ring, capsule, avatar and
// label over and over, and filling and stroking curves and blending glyphs is most of what a first
// paint costs. A kept picture is drawn once in device pixels, at the place's offset within its
// device pixel, keyed by what the drawing depends on and that offset, and afterwards copied to a
// whole device pixel, so a copy gives the pixels a direct drawing would (a list scrolled by whole
// pixels keeps every offset). A painter that rotates or scales
// unevenly draws directly.
//
// - `taPintarGuardada` / `TaFormaGuardada::pintar`: fills, strokes and pictures, kept on a
//   transparent picture (they blend associatively, so the copy is exact).
// - `TaFormaGuardada::pintarSobreLiso`: glyphs, which blend onto an opaque pixel in linear light
//   and onto a translucent one plainly, so they are kept with the opaque pixels under their box
//   (the pixels' hash is part of the key) and copied back where the same pixels show again. Only
//   into an image (`destino`).
// - `TaFormaGuardada::rellenarRedondeado`: an opaque rounded fill as four kept corners and three
//   plain fills.
//
// Qt's raster engine hands every antialiased fill, and a translucent picture's blend, taller than a
// few dozen pixel rows to its thread pool and waits for it; a tall translucent picture is kept in
// bands of kBanda rows and plain fills go at whole pixels, so none of these does.
//
// Two memos: shapes (many, small) and large pictures (few: gradients, scaled photos, a card's
// frame); past its number of entries or bytes a memo drops its less recently used half. GUI
// thread only.
#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QVarLengthArray>

#include <functional>
#include <memory>
#include <optional>

class QImage;
class QPainter;

namespace TaFormaGuardada {
inline constexpr qsizetype kBytesMaximos = 16 * 1024 * 1024;   // the shapes' memo
inline constexpr qsizetype kBytesGrandes = 16 * 1024 * 1024;   // the large pictures' memo
inline constexpr int kBanda = 64;
// The pictures kept of one anchor (one laid-out text) at places whose pixels differ.
inline constexpr qsizetype kPiezasPorAncla = 8;

// Pictures drawn so far (each miss of a memo), copies made from kept pictures, and forgetting them
// all (the appearance changed; benchmarks).
int dibujadas();
std::size_t copiadas();
void olvidar();

// The bytes a kept picture depends on: every colour, pen, radius, text and picture key. Built on
// the stack; `bytes()` reads them in place (the memos copy a key only when they keep it).
class Clave {
public:
    template <class T> Clave &operator<<(const T &v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_b.append(reinterpret_cast<const char *>(&v), qsizetype(sizeof v));
        return *this;
    }
    Clave &operator<<(const QString &s);
    Clave &operator<<(const QColor &c) { return *this << c.rgba64(); }
    QByteArray bytes() const { return QByteArray::fromRawData(m_b.constData(), m_b.size()); }

private:
    QVarLengthArray<char, 192> m_b;
};

enum class Memo { formas, grandes };

// Where a painter draws into an image at a plain scale and offset (device pixel = point × s + d),
// with nothing that changes how pixels blend (no clip, opacity or other composition): the case in
// which kept pictures give exactly the pixels of drawing directly, texts included.
struct Destino {
    const QImage *imagen = nullptr;
    double s = 1, dx = 0, dy = 0;
    QRectF mapa(const QRectF &r) const { return QRectF(r.x() * s + dx, r.y() * s + dy, r.width() * s, r.height() * s); }
};
std::optional<Destino> destino(QPainter &p);

using Dibujo = std::function<void(QPainter &, const QRectF &)>;

// Paints what `dibujar` draws in `r` (handed `r`, in the painter's coordinates) from a transparent
// kept picture; `margen` points around `r` are kept too (a stroke's outer half). False, drawing
// nothing, when the painter rotates or scales unevenly or the picture would be over 2048 × 1024
// pixels.
bool pintar(QPainter &p, const QRectF &r, const Clave &clave, const Dibujo &dibujar, double margen = 0,
            Memo memo = Memo::formas);

// Paints a text or symbol that `dibujar` draws in `r` from a picture kept with the pixels under it
// (see above). `siempre`: kept at once; otherwise from the second time its key (without the
// pixels) comes, so a text shown once costs no more than drawing it. `ancla` is kept alive with the
// picture (what the key points at, such as a laid-out text); of one anchor the kPiezasPorAncla
// pictures most recently used are kept. False, drawing nothing, when it was not kept (draw it
// directly then).
bool pintarSobreLiso(QPainter &p, const Destino &dv, const QRectF &r, double margen, const Clave &clave, bool siempre,
                     std::shared_ptr<const void> ancla, const Dibujo &dibujar);

// An opaque rounded rectangle put on whole device pixels. False, drawing nothing, for a
// translucent colour or a rectangle too small for its corners.
bool rellenarRedondeado(QPainter &p, const Destino &dv, const QRectF &r, double radio, const QColor &color);

// The picture kept under `clave` in `memo`, made by `hacer` the first time.
const QImage &guardada(const Clave &clave, const std::function<QImage()> &hacer, Memo memo = Memo::grandes);

// Copies `img` (device pixels) with its top left at device pixel `en`, and fills the device-pixel
// rectangle `r`, whatever the painter's transform (its pen and brush kept).
void copiar(QPainter &p, QPoint en, const QImage &img);
void rellenarPixeles(QPainter &p, const QRect &r, const QColor &c);
} // namespace TaFormaGuardada

// `TaFormaGuardada::pintar` keyed by `clave` (which must tell apart every drawing that differs in
// anything but its place), drawing directly when it cannot keep the picture.
void taPintarGuardada(QPainter &p, const QRectF &r, quint64 clave, const TaFormaGuardada::Dibujo &dibujar);
