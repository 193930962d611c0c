#pragma once
// Texts laid out in lines from pieces shaped once.
//
// A message list lays out thousands of short texts made of the same few thousand words, and
// shaping is most of what a QTextLayout costs: HarfBuzz, and for a colour emoji the font engine
// decoding the glyph's picture each time it measures it. Here a text is cut where a line may break
// and where its format changes; each piece is shaped once per font and kept in a memo shared by
// every text, and lines are filled with whole pieces, breaking where QTextLayout would with
// WrapAtWordBoundaryOrAnywhere. Painting draws the pieces' glyphs merged into one glyph run per
// font and colour.
//
// Line feeds, like the Unicode line separator, end a line. Texts this cannot lay out as QTextLayout
// would are laid out by QTextLayout itself, behind the same interface: scripts other than Latin (a
// character's fallback font depends on the script around it; colour emoji newer than Qt's character
// tables count as the older ones), right-to-left and embedding
// characters, tabs, soft hyphens, objects, paragraph separators, other control characters,
// overlapping formats and a word wider than a line but no longer than kPalabraParaQt (it breaks inside
// the word). Longer words, which QTextLayout breaks in more than linear time, break here at their
// characters. A text longer than its line limit keeps its lines up to the last, whose words (or a
// long word's characters) are kept while "…" still fits after them, laid out the same way.
//
// Laid-out texts are never changed, so they may be shared. GUI thread only.
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;

class TaTextoDispuesto {
public:
    struct Linea {
        int inicio = 0; // UTF-16 offset of its first character
        int largo = 0;  // its characters, trailing spaces and the line break included
        double y = 0;
        double alto = 0;
        double ascenso = 0; // from `y` down to the baseline
        double ancho = 0;   // natural width (the trailing spaces of a wrapped line left out)
        double x = 0;       // its left, from the text's (where its alignment puts it)
    };

    // How lines stand: aligned in the width (left, right or centred, as QTextLayout aligns them:
    // by their advance, trailing spaces left out) and this far apart.
    struct Forma {
        Qt::Alignment alineacion = Qt::AlignLeft;
        double entreLineas = 0;
    };

    // `texto` in `fuente`, wrapped to `ancho`, with `formatos` over it; at most `maxLineas` lines
    // (0: no limit), the last one kept elided with "…".
    static std::shared_ptr<const TaTextoDispuesto> disponer(const QString &texto, const QFont &fuente, double ancho,
                                                            int maxLineas = 0,
                                                            const QList<QTextLayout::FormatRange> &formatos = {});
    // Lines as `forma` has them stand.
    static std::shared_ptr<const TaTextoDispuesto> disponer(const QString &texto, const QFont &fuente, double ancho,
                                                            int maxLineas,
                                                            const QList<QTextLayout::FormatRange> &formatos,
                                                            const Forma &forma);

    const QString &texto() const { return m_texto; }
    const QList<Linea> &lineas() const { return m_lineas; }
    // The x of the caret before UTF-16 offset `pos` of line `linea` (its end included).
    double xEn(int linea, int pos) const;
    // The lines' natural rectangles, united.
    QRectF rectanguloNatural() const;
    // The room the text takes: its widest line and its last line's foot, rounded up.
    QSizeF tamano() const;
    // Draws the text with its top left at `origen`; runs without a colour of their own take the pen's.
    void pintar(QPainter &p, QPointF origen) const;
    // Its glyphs alone, all in the pen's colour (a shadow under it). With `tapadaArriba`, the caller
    // paints the text next that many points higher with an opaque pen (see TaGlifos::dibujar).
    void pintarGlifos(QPainter &p, QPointF origen, double tapadaArriba = 0) const;
    // Laid out by QTextLayout (see above).
    bool porQt() const { return m_qt != nullptr; }

    // Pieces shaped so far (each miss of the memo), and forgetting them all.
    static int piezasFormadas();
    static void olvidarPiezas();

    // A piece as shaped once (the memo's entries).
    struct Pieza;

    // Words up to this many UTF-16 units that are wider than the line are broken by QTextLayout;
    // longer ones here, cut into runs of up to kTrozo units and those at their characters.
    static constexpr int kPalabraParaQt = 256;
    static constexpr int kTrozo = 32;

private:
    struct Tinta {
        QGlyphRun run; // positions from the text's top left
        QColor color;  // invalid: the pen's
    };
    // A line under or through text.
    struct Raya {
        QRectF caja;
        QColor color; // invalid: the pen's
    };

    // A text laid out (`enLineas`) in more than `maxLineas` lines, elided on its last kept one.
    static std::shared_ptr<const TaTextoDispuesto> elidida(const QString &texto, const QFont &fuente, double ancho,
                                                           int maxLineas, const TaTextoDispuesto &enLineas,
                                                           const QList<QTextLayout::FormatRange> &formatos,
                                                           const Forma &forma);
    static std::shared_ptr<const TaTextoDispuesto> porQtLayout(const QString &texto, const QFont &fuente, double ancho,
                                                               int maxLineas,
                                                               const QList<QTextLayout::FormatRange> &formatos,
                                                               const Forma &forma);

    // A piece placed on a line: [inicio, inicio + largo) of the text at `x`.
    struct Colocada {
        int inicio = 0;
        int largo = 0;
        double x = 0;
        std::shared_ptr<const Pieza> pieza;
        int estilo = 0;
    };

    // The x of the caret before `pos` on line `linea`, from the line's left.
    double xEnColocadas(int linea, int pos) const;

    QString m_texto;
    QList<Linea> m_lineas;
    QList<QList<Colocada>> m_colocadas; // per line
    QList<Tinta> m_tintas;
    QList<Raya> m_rayas;
    std::shared_ptr<QTextLayout> m_qt;
};
