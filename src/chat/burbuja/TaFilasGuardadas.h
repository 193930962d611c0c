#pragma once
// Message rows of the last conversations as a list standing still showed them: for each row, the
// pixels that lay under it before it was painted and the pixels it left there, with where in the
// picture it was painted (a window's backing store, an image) and through which transform. A row
// painted again at the same place, with the same layout object (the layout cache hands out a new
// one whenever the row, its state, the width or the context changes: appearance and company
// colour included), the same selection, transform and render hints, over the same pixels, gets
// the pixels it left written back instead of its glyphs and shapes drawn again. Painting a row is
// a function of all of those, so the pixels are the same as painting it. A revisit of one of the
// last chats opens at its end, where it was left, and shows its rows that way.
//
// Bounded: at most kFilas rows and kBytes bytes in all (both copies counted), the least recently
// used go first; a conversation let go takes its rows with it, and a row whose layout is gone is
// never matched (and goes at the next keep). GUI thread only.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

struct TaDisenoBurbuja;

class TaFilasGuardadas {
public:
    // A few screens of bubbles (the columns they draw on) with the pixels under them: the last two
    // or three conversations' visible rows.
    static constexpr std::size_t kFilas = 96;
    static constexpr qsizetype kBytes = 6 * 1024 * 1024;

    // Where a row is about to be painted: the row in device pixels and the part of it the paint
    // writes (inside the picture and the region the paint covers; a row half above the list's top,
    // the part shown), which is what is kept. Valid only when `p` writes into a raster picture of a
    // format copied here (premultiplied ARGB32 or RGB32) with nothing it would treat otherwise (no
    // clip of its own, source over, full opacity, a transform without rotation that maps `rect`
    // onto whole device pixels), and that part is one rectangle, not empty.
    struct Lugar {
        QImage *imagen = nullptr;
        QRect fila, enDispositivo;
        QTransform transformacion;
        QPainter::RenderHints pistas;
        bool valido() const { return imagen != nullptr; }
    };
    static Lugar lugar(QPainter &p, const QRectF &rect);

    // Writes the row kept for `diseno` at `l` when the pixels there are the ones it was painted
    // over; true when it did (the row is then the most recently used).
    bool poner(const Lugar &l, const TaDisenoBurbuja *diseno, bool seleccionado);
    // The pixels at `l` now: taken before painting the row, for `guardar` after it.
    static QImage debajo(const Lugar &l);
    // Keeps the row just painted at `l` over `antes`, newest first, within the bounds.
    void guardar(const Lugar &l, const QString &conversacion, const std::shared_ptr<const TaDisenoBurbuja> &diseno,
                 bool seleccionado, QImage antes);

    // Lets go of one conversation's rows, of the rows whose layouts are gone, or of all.
    void soltar(const QString &conversacion);
    void soltarSinDiseno();
    void vaciar() { m_filas.clear(); }

    std::size_t filas() const { return m_filas.size(); }
    qsizetype bytes() const;
    // Rows written back so far, in every list (tests and benchmarks).
    static quint64 puestas();

private:
    struct Fila {
        std::weak_ptr<const TaDisenoBurbuja> diseno;
        const TaDisenoBurbuja *clave = nullptr;
        QString conversacion;
        bool seleccionado = false;
        QRect fila, enDispositivo;
        QTransform transformacion;
        QPainter::RenderHints pistas;
        QImage antes, despues;
        qsizetype bytes() const { return antes.sizeInBytes() + despues.sizeInBytes(); }
    };
    std::vector<Fila> m_filas; // newest first
};
