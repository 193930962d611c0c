#include "theme/texto/TaMemoTextos.h"

#include "theme/color/TaPintura.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace TaMemoTextos {

// A row is laid out again whenever anything it shows changes (a reaction, a receipt, a voice note's
// position, the selection): its texts are the same, so the laid-out ones are reused (the words'
// shapes are kept apart, by TaTextoDispuesto, for every text). Two generations keep the most
// recently used texts; laid-out texts are never changed after layout, so sharing them is safe.
namespace {

int g_sinGuardar = 0;          // SinGuardarTextos alive (GUI thread only)
std::size_t g_textosEnMemo = 0; // texts the memo holds (both generations)

// The font itself, not its key: QFont::key() writes the whole description out as text.
struct Clave {
    QString texto;
    QFont fuente;
    int ancho, lineas;
    bool operator==(const Clave &) const = default;
};
struct Hash {
    size_t operator()(const Clave &c) const { return qHashMulti(0, c.texto, c.fuente, c.ancho, c.lineas); }
};
struct Entrada {
    QList<QTextLayout::FormatRange> formatos;
    Texto texto;
};
using Memo = std::unordered_map<Clave, Entrada, Hash>;
struct Generaciones {
    Memo nueva, vieja;
};

Generaciones &generaciones()
{
    // Never destroyed: its layouts hold fonts, which must not outlive the application's font data.
    static auto &g = *new Generaciones;
    return g;
}

Texto memoDisponer(const QString &texto, const QFont &fuente, double ancho, int maxLineas,
                   const QList<QTextLayout::FormatRange> &formatos)
{
    Memo &nueva = generaciones().nueva, &vieja = generaciones().vieja;
    constexpr std::size_t kPorGeneracion = 200;   // a few screens of rows
    const Clave k{texto, fuente, int(std::lround(ancho * 64)), maxLineas};
    if (auto it = nueva.find(k); it != nueva.end() && it->second.formatos == formatos)
        return it->second.texto;
    Texto t;
    if (auto it = vieja.find(k); it != vieja.end() && it->second.formatos == formatos)
        t = it->second.texto;
    else {
        const auto l = TaTextoDispuesto::disponer(texto, fuente, ancho, maxLineas, formatos);
        t = {l, l->tamano()};
    }
    if (g_sinGuardar > 0)
        return t;
    if (nueva.size() >= kPorGeneracion) {
        vieja.swap(nueva);
        nueva.clear();
    }
    nueva.insert_or_assign(k, Entrada{formatos, t});
    g_textosEnMemo = nueva.size() + vieja.size();
    return t;
}

} // namespace

SinGuardarTextos::SinGuardarTextos() { ++g_sinGuardar; }
SinGuardarTextos::~SinGuardarTextos() { --g_sinGuardar; }

Texto disponer(const QString &texto, const QFont &fuente, double ancho, int maxLineas,
               const QList<QTextLayout::FormatRange> &formatos)
{
    return memoDisponer(texto, fuente, ancho, maxLineas, formatos);
}

namespace {

struct ClaveEtiqueta {
    QString texto;
    int puntos, peso, ancho, lineas;
    bool italica;
    bool operator==(const ClaveEtiqueta &) const = default;
};
struct HashEtiqueta {
    size_t operator()(const ClaveEtiqueta &c) const
    {
        return qHashMulti(0, c.texto, c.puntos, c.peso, c.ancho, c.lineas, c.italica);
    }
};
using MemoEtiquetas = std::unordered_map<ClaveEtiqueta, Texto, HashEtiqueta>;

MemoEtiquetas &memoEtiquetas()
{
    // Never destroyed: its layouts hold fonts, which must not outlive the application's font data.
    static auto &memo = *new MemoEtiquetas;
    return memo;
}

} // namespace

// Short labels (times, "editado", names, reaction chips, pill texts) recur in every bubble: their
// laid-out form is shared. Laid-out texts are never changed after layout, so sharing is safe.
// Emptied whole beyond its bound.
Texto etiqueta(const QString &texto, double puntos, QFont::Weight peso, double ancho, int maxLineas, bool italica)
{
    MemoEtiquetas &memo = memoEtiquetas();
    const ClaveEtiqueta k{texto, int(std::lround(puntos * 100)), int(peso), int(std::floor(ancho)), maxLineas, italica};
    if (auto it = memo.find(k); it != memo.end())
        return it->second;
    if (memo.size() >= 1024)
        memo.clear();
    QFont f = TaPintura::fuente(puntos, peso);
    f.setItalic(italica);
    const Texto t = disponer(texto, f, std::floor(ancho), maxLineas);
    if (g_sinGuardar == 0)
        memo.emplace(k, t);
    return t;
}

std::size_t textosGuardados()
{
    return g_textosEnMemo + memoEtiquetas().size();
}

void olvidarTextos()
{
    generaciones() = {};
    g_textosEnMemo = 0;
    memoEtiquetas() = {};
}

void soltarSinUso()
{
    Generaciones &g = generaciones();
    // A label is in both memos while the texts' still has it: held by the two of them alone, it
    // is unused as well.
    std::unordered_set<const TaTextoDispuesto *> enTextos;
    for (const Memo *m : {&g.nueva, &g.vieja})
        for (const auto &e : *m)
            enTextos.insert(e.second.texto.layout.get());
    MemoEtiquetas &etiquetas = memoEtiquetas();
    std::erase_if(etiquetas, [&](const auto &e) {
        return e.second.layout.use_count() <= 1 + long(enTextos.count(e.second.layout.get()));
    });
    for (Memo *m : {&g.nueva, &g.vieja}) {
        std::erase_if(*m, [](const auto &e) { return e.second.texto.layout.use_count() == 1; });
        m->rehash(0);   // the room of what went, too
    }
    etiquetas.rehash(0);
    g_textosEnMemo = g.nueva.size() + g.vieja.size();
}

} // namespace TaMemoTextos
