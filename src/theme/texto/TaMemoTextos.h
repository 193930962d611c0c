#pragma once
// Laid-out texts shared by the painted rows of every list (bubbles, post cards, chips): a text laid
// out once for a font, width and line limit is reused while it is among the most recently used.
// Laid-out texts are never changed after layout, so sharing them is safe. GUI thread only.
#include "theme/texto/TaTextoDispuesto.h"

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <cstddef>
#include <memory>

namespace TaMemoTextos {

// A laid-out text and the room it takes.
struct Texto {
    std::shared_ptr<const TaTextoDispuesto> layout;
    QSizeF tamano;
};

// `texto` in `fuente`, wrapped to `ancho`, at most `maxLineas` lines (0: no limit; the last kept line
// is elided); `formatos`: rich runs over the text. The most recently laid-out texts (a few screens
// of rows) are kept and shared: a row laid out again reuses them.
Texto disponer(const QString &texto, const QFont &fuente, double ancho, int maxLineas = 0,
               const QList<QTextLayout::FormatRange> &formatos = {});
// While one lives, `disponer` uses the texts it keeps but keeps no new ones: rows measured ahead
// of showing (TaDisenador::medida) would otherwise fill the memo with a whole conversation's texts.
class SinGuardarTextos {
public:
    SinGuardarTextos();
    ~SinGuardarTextos();
    SinGuardarTextos(const SinGuardarTextos &) = delete;
    SinGuardarTextos &operator=(const SinGuardarTextos &) = delete;
};
// The laid-out texts and labels kept (tests).
std::size_t textosGuardados();
// Forgets the laid-out texts `disponer` keeps (no conversation on screen; benchmarks of layouts
// from scratch; the shapes of words are TaTextoDispuesto's).
void olvidarTextos();
// Forgets the laid-out texts and labels nothing but the memo holds (a conversation left: what its
// scroll laid out); those a kept row still uses stay, shared as before.
void soltarSinUso();
// A short label in the interface font, laid out once and shared (bounded memo).
Texto etiqueta(const QString &texto, double puntos, QFont::Weight peso, double ancho, int maxLineas = 1,
               bool italica = false);

} // namespace TaMemoTextos
