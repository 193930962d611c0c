#pragma once
// A text label whose measures are shared by every label of the process: QLabel shapes its whole
// text again for each size it works out (five times for a wrapping one: the hint, the one-line
// height and the widest word, each trying up to three widths), and a new label starts with
// nothing measured. A detail opened builds some 130 widgets whose labels say mostly what the last
// one's said ("Estado", "Prioridad", a group's note, a person's name), and their shaping was half
// of the opening's instructions. The sizes (sizeHint, minimumSizeHint, heightForWidth) are kept by
// everything QLabel computes them from: the text, its format and whether it is selectable, the
// polished font and the screen's resolution, the alignment and wrapping, the margins, the indent,
// the frame, the least and greatest sizes and the direction. On a miss they are QLabel's own for
// this label. A label with a picture, a movie or a buddy, or rich text, is QLabel's alone; so is a
// selectable one, unless it lays its text out itself when resized (see disponeAlRedimensionar).
//
// Painted, QLabel shapes its text again every time (a detail shown again repaints its labels
// whole). A label painted whole into an image (the window's backing store) keeps what it drew:
// the pixels under its rectangle before and after QLabel's paint, keyed by everything that
// paint depends on (text, font, colours, settings, size, selection and focus). Painted again
// over the same pixels, it copies the after picture back, the very pixels QLabel drew; over
// other pixels, or when anything in the key differs, QLabel paints (docs/theme.md). GUI thread
// only.
#include <QLabel>

class TaEtiquetaTexto : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int ancho) const override;

    // The sizes QLabel worked out since the start (the others came from the kept ones): for tests.
    static qint64 medidasHechas();
    // Forgets every kept size (tests; a change of fonts the keys would not see).
    static void olvidarMedidas();
    // Paints drawn by QLabel since the start, and those copied from a kept picture (tests).
    static qint64 pinturasHechas();
    static qint64 pinturasCopiadas();
    // Forgets the kept pictures (tests; benchmarks of a first paint).
    static void olvidarPinturas();

protected:
    void paintEvent(QPaintEvent *e) override;
    // QLabel lays a selectable text (its text control's document) out as it measures it; a measure
    // taken from the kept ones leaves that to the first paint, which then asks for another paint.
    // A subclass that lays the text out when it is resized, before the frame that shows it, says
    // so here, and its sizes are shared too.
    virtual bool disponeAlRedimensionar() const { return false; }
};
