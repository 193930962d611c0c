#pragma once
// The app's widget style: the desktop's own (Fusion where there is none), with the rings of the
// check boxes and radio buttons drawn so that they read on the dark canvas. Fusion takes a ring
// from the window colour darkened, which on the dark canvas is darker than the canvas itself:
// an unchecked radio button was a blank. In the light appearance nothing changes. A scroll bar at
// either end of its range painted again in the same state over the same pixels copies what it left
// there the last time (TaPinturaCopiada): the desktop style fills its groove with a gradient as
// tall as the bar, which Qt's raster engine hands to its thread pool in pieces and waits for (a
// chat switch painted two bars, 50 pieces, a loaded machine making the painting thread wait for
// each woken thread to get a core). A combo box narrower than its choice shows it elided ("En
// revis…"), where Qt's styles clip it mid-letter. The app sets it once at start (TandeloApp::configurar). GUI
// thread only.
#include <QProxyStyle>

class TaEstiloApp : public QProxyStyle {
public:
    TaEstiloApp();

    void drawPrimitive(PrimitiveElement elemento, const QStyleOption *opcion, QPainter *pintor,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement elemento, const QStyleOption *opcion, QPainter *pintor,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *opcion, QPainter *pintor,
                            const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icono, const QStyleOption *opcion = nullptr,
                       const QWidget *widget = nullptr) const override;

    // While on, the extension buttons' standard icons (of the menu bars and toolbars made
    // meanwhile, their buttons hidden until the bar overflows) come empty: the first image read,
    // one of Qt's PNGs, made every image format plugin load (jpeg, gif, ico, svg: their
    // libraries opened and relocated) before the main window's first frame, which shows no such
    // button. Whoever turns it on gives the buttons their icons afterwards (darIconosDeExtension).
    static void diferirIconosDeExtension(bool diferir);
    // Gives the extension buttons under `raiz` that have none the style's icon: a shown one at
    // once, a hidden one when it is first shown (before its first paint). A bar seldom overflows,
    // and the icon's read loads the image plugins: 0.4 MB of a cold start's memory for a button
    // most runs never show.
    static void darIconosDeExtension(QWidget *raiz);

    // The window colour the rings are drawn from on the dark canvas (Fusion darkens it by a
    // third for a radio button's ring and by a quarter for a check box's).
    static QColor ventanaDeAnillos();
};
