#include "theme/texto/TaAnchoTexto.h"

#include <QFontMetricsF>
#include <QHash>

namespace {

struct Clave {
    QString texto;
    QFont fuente;
    friend bool operator==(const Clave &, const Clave &) = default;
};
size_t qHash(const Clave &c, size_t semilla = 0) { return qHashMulti(semilla, c.texto, c.fuente); }

// Bounded: 4,096 texts of at most 256 characters (longer ones, which members may write, are
// measured each time; the short labels this is for repeat).
constexpr qsizetype kGuardados = 4096;
constexpr qsizetype kLargoGuardado = 256;

} // namespace

double taAnchoTexto(const QFont &fuente, const QString &texto)
{
    if (texto.isEmpty())
        return 0;
    if (texto.size() > kLargoGuardado)
        return QFontMetricsF(fuente).horizontalAdvance(texto);
    static QHash<Clave, double> anchos;
    Clave c{texto, fuente};
    if (const auto it = anchos.constFind(c); it != anchos.cend())
        return *it;
    const double ancho = QFontMetricsF(fuente).horizontalAdvance(texto);
    if (anchos.size() >= kGuardados)
        anchos.clear();
    anchos.insert(std::move(c), ancho);
    return ancho;
}
