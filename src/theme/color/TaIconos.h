#pragma once
// The icon map: the symbol names views ask for (e.g. "doc.text.fill") drawn as
// glyphs of the Material Icons font. A name with no mapping draws a visible
// fallback glyph and logs once at debug level, so a missing entry shows up in
// a screenshot instead of as a blank. GUI thread only.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QAbstractButton;

namespace TaIconos {

// The font family the glyphs come from ("Material Icons"); loaded on first use.
QString familia();

// A font of the icon family at `puntos` points (pixel size when `enPixeles`).
QFont fuente(qreal tamano, bool enPixeles = false);

// The glyph for a symbol name; the fallback glyph when the name has no mapping.
QString glifo(const QString &simbolo);

// Whether the map knows `simbolo`.
bool conoce(const QString &simbolo);

// The glyph shown for names with no mapping.
QString glifoRespaldo();

// The symbol painted in `color` into a square icon of `lado` pixels.
QIcon icono(const QString &simbolo, const QColor &color, int lado = 16);
// Gives `boton` the icon unless it holds that one already: a button given an icon paints again,
// and views that set their buttons' icons on every refresh would repaint them for nothing.
void poner(QAbstractButton *boton, const QIcon &icono);
// The icons drawn so far are let go (widgets keep the ones they hold); the next ask draws again.
void olvidar();
int iconosGuardados();   // tests

// One icon held by the widget that paints it, kept across `olvidar` (another area letting go of
// its memos): asked of the memo again only when its symbol, colour (so the appearance), side or
// the screen's pixel ratio change. One per icon a widget paints; its pixmaps go with the widget.
class Retenido {
public:
    const QIcon &de(const QString &simbolo, const QColor &color, int lado = 16);

private:
    QString m_simbolo;
    QRgba64 m_color{};
    int m_lado = 0;
    qreal m_escala = 0;
    QIcon m_icono;
};

} // namespace TaIconos
