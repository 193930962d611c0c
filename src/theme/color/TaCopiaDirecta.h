#pragma once
// Kept pictures written straight into the picture a painter paints, pixel for pixel as the
// painter's own calls would write them.
//
// A bubble's shape is a dozen small copies (four corners, the edges' stretched rows and columns, a
// plain middle), and QPainter::drawImage or fillRect spends some thousands of instructions on each
// before the first pixel (state, clip, spans), more than their few hundred pixels cost. They
// are written here instead, within the region the paint covers: a copy at whole device
// pixels as drawImage's source over blends it (an opaque pixel replaces, a clear one leaves, any
// other is the source plus the destination times the source's missing alpha, rounded as Qt rounds
// it), a source row or column repeated as an unsmoothed stretch repeats it, an opaque colour as a
// plain fill. Where a painter is not one this covers (another device or engine, a clip of its own,
// another composition or opacity, a transform other than a translation by whole device pixels, a
// picture of another format) it is not `valida` and the caller paints through it.
//
// Nothing is kept here; the counts are for tests and benchmarks.
#include <QPoint>
#include <QRect>
#include <QVarLengthArray>
#include <QtGlobal>
#include <QRgb>

class QImage;
class QPainter;

class TaCopiaDirecta {
public:
    // Writes for what `p` paints next, as long as its state stays as it is now.
    explicit TaCopiaDirecta(QPainter &p);

    bool valida() const { return m_imagen != nullptr; }

    // p.drawImage(en, img, desde), `img` premultiplied ARGB32, in the painter's coordinates.
    void copiar(QPoint en, const QImage &img, const QRect &desde);
    // p.drawImage(destino, img, desde) unsmoothed, where each side of `desde` is that of `destino`
    // or a single pixel (repeated along it); false (nothing written) for any other stretch.
    bool estirar(const QRect &destino, const QImage &img, const QRect &desde);
    // p.fillRect(destino, QColor::fromRgba(opaco)), an opaque colour.
    void llenar(const QRect &destino, QRgb opaco);
    // Pixels the caller covers next with an opaque colour whatever lies under them: what is
    // written after this leaves them as they are (the same pixels once that fill is down).
    void excluir(const QRect &tapado) { m_tapado = tapado.translated(m_desplazamiento); }

    // Copies and fills written here since the start (tests: the painting went this way).
    static qint64 escritas();

    // The picture `p` writes into: its device, or, for a widget painted through its window's
    // backing store, the store's picture (the engine's device, where the painter's transform maps
    // to; only within a paint of it, which tells the engine its region). Null when it is neither.
    static QImage *imagenDe(QPainter &p);
    // `p` paints plainly: source over, fully opaque, with no clip of its own, through an upright
    // scale alike on both axes (a kept picture then goes in as its pixels).
    static bool llano(const QPainter &p);

private:
    // `destino` in device pixels, cut to where the paint may write; calls `hacer(cortado)` for each.
    template <class Hacer> void enLienzo(const QRect &destino, Hacer hacer);

    QImage *m_imagen = nullptr;
    QPoint m_desplazamiento;
    QVarLengthArray<QRect, 8> m_lienzo; // device pixels the paint covers
    QRect m_tapado;                     // device pixels left out (excluir)
};
