/*
 * Applies and reports text formatting in a plain string that carries its own markers: inline marks
 * around words, and title or list prefixes at the start of lines. Selections arrive and leave as
 * UTF-16 offsets, but the work in between is done in the characters TaGrafemas counts; `tramo`
 * converts on the way in and `escribirSeleccion` on the way out. Inline marks go through the pairs
 * of each touched line, while lists and titles share `reescribirRenglones`. The editing functions
 * change text and selection in place and give back a TaCaret, which `taAplicarCaret` later puts in
 * the field if its text is still the same.
 */
#include "theme/texto/TaFormato.h"

#include "theme/texto/TaGrafemas.h"
#include "theme/texto/TaMotorFormato.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <map>
#include <vector>

using TaMotorFormato::Caracter;
using TaMotorFormato::Linea;
using TaMotorFormato::Marca;
using TaMotorFormato::Par;

namespace {

// Lines of a text, in characters: where each starts and how long it is.
struct Renglones {
    QStringList textos;
    std::vector<int> inicios;
    std::vector<int> largos;

    // Splitting gives at least one line, even for an empty text. The 1 added to each length is the
    // line feed: "ab\ncd" has starts 0 and 3, and `fin(0)` is 2, the position of the line feed
    // itself.
    explicit Renglones(const QString &texto)
    {
        textos = texto.split(u'\n');
        int inicio = 0;
        for (const QString &t : textos) {
            const int largo = TaGrafemas(t).cantidad();
            inicios.push_back(inicio);
            largos.push_back(largo);
            inicio += largo + 1;
        }
    }
    int cuantos() const { return int(textos.size()); }
    int fin(int i) const { return inicios[size_t(i)] + largos[size_t(i)]; }
};

int largoEnCaracteres(const QString &s) { return TaGrafemas(s).cantidad(); }

// The title prefix with its space, or an empty string. It counts only at column 0, so an indented
// "# " is ordinary text, and so are four or more hashes.
QString prefijoTitulo(const QString &linea)
{
    for (const char16_t *p : {u"### ", u"## ", u"# "})
        if (linea.startsWith(QStringView(p)))
            return QString::fromUtf16(p);
    return {};
}

// Indentation is spaces only: a tab stays in the second part, where it keeps `prefijoDe` from
// finding a list prefix.
std::pair<QString, QString> partirSangria(const QString &linea)
{
    qsizetype k = 0;
    while (k < linea.size() && linea[k] == u' ')
        ++k;
    return {linea.left(k), linea.mid(k)};
}

// The list prefix at the start of a line whose indentation is already cut off, with its final
// space; empty when there is none.
QString prefijoDe(const QString &resto)
{
    if (resto.startsWith(u"\u2022 "))
        return QStringLiteral("\u2022 ");
    if (resto.startsWith(u"- "))
        return QStringLiteral("- ");
    // One to three digits: "12. " is a prefix, "1234. " is not. With Unicode properties \d also
    // takes digits of other scripts; `numeroDe` reads only 0 to 9, so such a prefix is recognised
    // but is not treated as numbered.
    static const QRegularExpression numero(QStringLiteral("^\\d{1,3}\\. "),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const auto m = numero.match(resto);
    return m.hasMatch() ? m.captured(0) : QString();
}

// The number of a numbered list prefix ("12. " gives 12); none for bullets.
std::optional<int> numeroDe(const QString &prefijo)
{
    if (!prefijo.endsWith(u". "))
        return std::nullopt;
    const QString cifras = prefijo.chopped(2);
    if (cifras.isEmpty())
        return std::nullopt;
    for (QChar ch : cifras)
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    return cifras.toInt();
}

bool esNumerado(const QString &prefijo) { return numeroDe(prefijo).has_value(); }

// How many characters at the start of a line belong to its structure: a title prefix, or else the
// indentation plus any list prefix. "## Pan" gives 3, "  12. pan" gives 2 + 4 = 6, and a merely
// indented "  pan" gives 2.
int zonaDePrefijo(const QString &linea)
{
    const QString titulo = prefijoTitulo(linea);
    if (!titulo.isEmpty())
        return int(titulo.size());
    const auto [sangria, resto] = partirSangria(linea);
    return int(sangria.size()) + largoEnCaracteres(prefijoDe(resto));
}

bool esEspacioDeCorte(const Caracter &c) { return c.es(U' ') || c.es(U'\n') || c.es(U'\t'); }

// The pairs of the lines that [lo, hi] touches, each line read alone, with
// offsets in the whole text. Markers never pair across a line feed, so lines
// outside the range cannot change what happens inside it.
struct ParesPorRenglon {
    std::vector<int> inicios;                // start of each line read
    std::vector<std::vector<Par>> pares;     // its pairs, in the order found

    // `inicios` grows line by line, which the binary search relies on. A start that was not read
    // gives a shared empty list, so the caller can keep the reference either way.
    const std::vector<Par> &delRenglon(int inicio) const
    {
        static const std::vector<Par> ninguno;
        const auto it = std::lower_bound(inicios.begin(), inicios.end(), inicio);
        return it != inicios.end() && *it == inicio ? pares[size_t(it - inicios.begin())] : ninguno;
    }
};

ParesPorRenglon paresDelTexto(const Linea &todo, int lo, int hi)
{
    ParesPorRenglon r;
    const int n = todo.size();
    int inicio = 0;
    // `inicio` may equal `n`: that is the empty line after a final line feed, or the only line of
    // an empty text.
    while (inicio <= n && inicio <= hi) {
        int fin = inicio;
        while (fin < n && !todo.c[size_t(fin)].es(U'\n'))
            ++fin;
        if (fin >= lo) {
            Linea linea;
            TaMotorFormato::leerLinea(todo.trozo(inicio, fin), linea);
            std::vector<Par> propios = TaMotorFormato::pares(TaMotorFormato::mascara(linea.c, TaMotorFormato::atomos(linea)));
            // The engine counts from the start of the line it was given; adding `inicio` makes the
            // offsets comparable with the selection's.
            for (Par &p : propios) {
                p.mIni += inicio;
                p.cIni += inicio;
                p.cFin += inicio;
                p.mFin += inicio;
            }
            r.inicios.push_back(inicio);
            r.pares.push_back(std::move(propios));
        }
        inicio = fin + 1;
    }
    return r;
}

// An inline span and the pairs of its line.
struct TramoInline {
    int s;
    int e;
    const std::vector<Par> *pares;
};

// The inline spans of [lo, hi): per line, without the line's prefix zone,
// without surrounding blanks, and snapped out of marker characters.
std::vector<TramoInline> tramosInline(const Linea &todo, int lo, int hi, const ParesPorRenglon &porRenglon)
{
    std::vector<TramoInline> lista;
    if (lo >= hi)
        return lista;
    const int n = todo.size();
    int s0 = lo;
    for (;;) {
        int e0 = s0;
        while (e0 < hi && !todo.c[size_t(e0)].es(U'\n'))
            ++e0;
        // The selection may begin mid-line, so the real start and end of the line are looked for:
        // its prefix and its pairs are known only from there.
        int inicioLinea = s0;
        while (inicioLinea > 0 && !todo.c[size_t(inicioLinea - 1)].es(U'\n'))
            --inicioLinea;
        int finLinea = s0;
        while (finLinea < n && !todo.c[size_t(finLinea)].es(U'\n'))
            ++finLinea;
        const std::vector<Par> &pares = porRenglon.delRenglon(inicioLinea);
        const int z = zonaDePrefijo(todo.trozo(inicioLinea, finLinea).toString());
        // A selection lying wholly inside the prefix leaves `s` at or past `e`, and the line then
        // yields no span.
        int s = std::max(inicioLinea + z, s0);
        int e = e0;
        while (s < e && esEspacioDeCorte(todo.c[size_t(s)]))
            ++s;
        while (e > s && esEspacioDeCorte(todo.c[size_t(e - 1)]))
            --e;
        // Repeated because one move can bring an end into another pair's marker. With "*_a_*"
        // selected whole, the outer pair takes [0, 5) to [1, 4) and the inner one to [2, 3); if
        // the inner pair is looked at first, it applies only on the second round. `s` only grows
        // and `e` only shrinks, so the loop ends.
        bool movido = true;
        while (s < e && movido) {
            movido = false;
            for (const Par &p : pares) {
                const int s1 = s;
                const int e1 = e;
                if (p.mIni <= s && s < p.cIni && e >= p.cIni) {
                    s = p.cIni;
                    if (p.cFin < e && e <= p.mFin)
                        e = p.cFin;
                } else if (p.cFin < e && e <= p.mFin && p.cFin >= s) {
                    e = p.cFin;
                }
                movido = movido || s != s1 || e != e1;
            }
        }
        if (s < e)
            lista.push_back(TramoInline{s, e, &pares});
        if (e0 >= hi)
            break;
        s0 = e0 + 1;
    }
    return lista;
}

// The innermost pair of `marca` that encloses [s, e): greatest cIni, the later
// one on a tie.
const Par *parQueEncierra(const std::vector<Par> &pares, Marca marca, int s, int e)
{
    const Par *mejor = nullptr;
    for (const Par &p : pares)
        if (p.marca == marca && p.cIni <= s && e <= p.cFin && (!mejor || p.cIni >= mejor->cIni))
            mejor = &p;
    return mejor;
}

// The first and last line touched by [lo, hi]. A position at the end of a line belongs to that
// line, not to the next.
std::optional<std::pair<int, int>> renglonesDe(const Renglones &r, const Linea &todo, int lo, int hi)
{
    // A selection that ends just after a line feed does not take in the line below: in "ab\ncd",
    // [0, 3) is cut to [0, 2) and touches the first line only.
    if (lo < hi && todo.c[size_t(hi - 1)].es(U'\n'))
        --hi;
    int primero = -1;
    for (int i = 0; i < r.cuantos(); ++i)
        if (r.fin(i) >= lo) {
            primero = i;
            break;
        }
    if (primero < 0)
        return std::nullopt;
    int parada = r.cuantos() - 1;
    for (int i = 0; i < r.cuantos(); ++i)
        if (r.fin(i) >= hi) {
            parada = i;
            break;
        }
    return std::pair{primero, std::max(parada, primero)};
}

// The lines an operation acts on. A single line counts even when blank, so that a list can be
// started on it; among several, blank ones are left out, and if all are blank the first stands for
// them. The result is never empty for a <= b, and callers take its front without checking.
std::vector<int> renglonesConTexto(const QStringList &lineas, int a, int b)
{
    if (a == b)
        return {a};
    std::vector<int> lista;
    for (int i = a; i <= b; ++i) {
        const QString &l = lineas[i];
        const bool soloBlancos = std::all_of(l.begin(), l.end(), [](QChar ch) { return ch == u' ' || ch == u'\t'; });
        if (!soloBlancos)
            lista.push_back(i);
    }
    if (lista.empty())
        lista.push_back(a);
    return lista;
}

std::optional<QString> listaComun(const QStringList &lineas, const std::vector<int> &indices)
{
    if (indices.empty())
        return std::nullopt;
    QString primero;
    for (size_t k = 0; k < indices.size(); ++k) {
        const QString p = prefijoDe(partirSangria(lineas[indices[k]]).second);
        if (p.isEmpty())
            return std::nullopt;
        if (k == 0) {
            primero = p;
            continue;
        }
        const bool mismoTipo = esNumerado(primero) ? esNumerado(p) : (!esNumerado(p) && p == primero);
        if (!mismoTipo)
            return std::nullopt;
    }
    return primero;
}

// Takes character positions in the final text, so `texto` must already be the rewritten one. Ends
// out of range are clamped and reversed ones put in order; a selection that was absent becomes
// set.
void escribirSeleccion(const QString &texto, std::optional<TaSeleccion> &seleccion, int a, int b)
{
    const TaGrafemas g(texto);
    a = std::clamp(a, 0, g.cantidad());
    b = std::clamp(b, 0, g.cantidad());
    seleccion = TaSeleccion{g.aUtf16(std::min(a, b)), g.aUtf16(std::max(a, b))};
}

// The lines shared by the list and paragraph operations, rewritten by `cambiar`.
template <typename Cambio>
std::optional<TaCaret> reescribirRenglones(QString &texto, std::optional<TaSeleccion> &seleccion, Cambio cambiar)
{
    // `cambiar` gets all the lines and the indices to rewrite. It must keep the number of lines,
    // since `mover` pairs old and new lines by index.
    const auto [lo, hi] = TaFormato::tramo(texto, seleccion);
    const Linea todo = TaMotorFormato::leerLinea(texto);
    const Renglones r(texto);
    const auto limites = renglonesDe(r, todo, lo, hi);
    if (!limites || limites->first >= r.cuantos() || limites->second >= r.cuantos())
        return std::nullopt;
    const auto [primero, ultimo] = *limites;
    QStringList lineas = r.textos;
    cambiar(lineas, renglonesConTexto(lineas, primero, ultimo));
    const QString nuevo = lineas.join(u'\n');

    // Both ends are moved while `texto` still holds the old text. With a bare caret it goes to the
    // end of its line, ready to go on writing.
    int a = 0;
    int b = 0;
    if (lo < hi) {
        a = TaFormato::mover(lo, texto, nuevo);
        b = TaFormato::mover(hi, texto, nuevo);
    } else {
        a = b = Renglones(nuevo).fin(primero);
    }
    texto = nuevo;
    escribirSeleccion(texto, seleccion, a, b);
    return TaCaret{texto, a, b};
}

} // namespace

namespace TaFormato {

// Each style's prefix and its visible name. The prefixes are those `prefijoTitulo` recognises,
// with the empty one for body text, so what `estiloActivo` returns can be looked up here.
const QList<Estilo> &estilos()
{
    static const QList<Estilo> lista = {
        {QStringLiteral("# "), QStringLiteral("Título")},
        {QStringLiteral("## "), QStringLiteral("Encabezado")},
        {QStringLiteral("### "), QStringLiteral("Subtítulo")},
        {QString(), QStringLiteral("Cuerpo")},
    };
    return lista;
}

// The selection as ordered character positions. Without one, or when an end has no character
// position in this text, it is a caret at the end of the text.
std::pair<int, int> tramo(const QString &texto, const std::optional<TaSeleccion> &seleccion)
{
    const TaGrafemas g(texto);
    const int n = g.cantidad();
    if (!seleccion)
        return {n, n};
    const auto lo = g.deUtf16(std::min(seleccion->inicio, seleccion->fin));
    const auto hi = g.deUtf16(std::max(seleccion->inicio, seleccion->fin));
    if (!lo || !hi)
        return {n, n};
    return {std::min(*lo, n), std::min(std::max(*hi, *lo), n)};
}

// Where a character position of `viejo` lands in `nuevo` when only line prefixes changed. The
// distance from the end of the prefix is kept: from "# Hola" to "Hola", column 4 becomes 0 + (4 -
// 2) = 2. A position inside the old prefix goes to the end of the new one. When the line counts
// differ there is no pairing, and the position is only clamped.
int mover(int pos, const QString &viejo, const QString &nuevo)
{
    const Renglones v(viejo);
    const Renglones w(nuevo);
    if (v.cuantos() != w.cuantos())
        return std::clamp(pos, 0, largoEnCaracteres(nuevo));
    int i = v.cuantos() - 1;
    for (int k = 0; k < v.cuantos(); ++k)
        if (pos <= v.fin(k)) {
            i = k;
            break;
        }
    const int col = std::clamp(pos - v.inicios[size_t(i)], 0, v.largos[size_t(i)]);
    int nueva = col;
    if (v.textos[i] != w.textos[i]) {
        const int zo = zonaDePrefijo(v.textos[i]);
        const int zn = zonaDePrefijo(w.textos[i]);
        nueva = col >= zo ? zn + (col - zo) : zn;
    }
    return w.inicios[size_t(i)] + std::clamp(nueva, 0, w.largos[size_t(i)]);
}

// Toggles an inline mark. The mark goes away only if every span already has it; otherwise the
// spans lacking it receive it and the rest stay as they are.
TaCaret envolver(QString &texto, std::optional<TaSeleccion> &seleccion, const QString &marca)
{
    const auto [lo, hi] = tramo(texto, seleccion);
    const Linea todo = TaMotorFormato::leerLinea(texto);
    const int n = todo.size();
    const int m = largoEnCaracteres(marca);
    auto utf16 = [&](int pos) { return todo.limites[size_t(pos)]; };

    if (lo == hi) {
        int pos = 0;
        // A caret between two equal marks, as the branch below leaves it, removes both, so asking
        // twice restores the text. Otherwise an empty pair is inserted with the caret in the
        // middle.
        if (lo >= m && lo + m <= n && todo.trozo(lo - m, lo) == marca && todo.trozo(lo, lo + m) == marca) {
            QString nuevo = texto.left(utf16(lo - m));
            nuevo += texto.mid(utf16(lo + m));
            texto = nuevo;
            pos = lo - m;
        } else {
            texto.insert(utf16(lo), marca + marca);
            pos = lo + m;
        }
        escribirSeleccion(texto, seleccion, pos, pos);
        return TaCaret{texto, pos, pos};
    }

    const ParesPorRenglon pares = paresDelTexto(todo, lo, hi);
    const auto spans = tramosInline(todo, lo, hi, pares);
    // Only blanks, prefixes or markers were selected: there is nothing to wrap, and the text stays
    // as it was.
    if (spans.empty()) {
        escribirSeleccion(texto, seleccion, lo, hi);
        return TaCaret{texto, lo, hi};
    }
    const std::optional<Marca> cual = TaMotorFormato::marcaDeTexto(marca);
    std::vector<const Par *> encierran;
    bool todos = true;
    for (const TramoInline &t : spans) {
        // A mark the engine does not know encloses nothing, so it can only be added.
        const Par *p = cual ? parQueEncierra(*t.pares, *cual, t.s, t.e) : nullptr;
        encierran.push_back(p);
        todos = todos && p;
    }

    // Edits are gathered in old positions and applied from the end, so every
    // old UTF-16 offset stays valid; new positions follow the running shift.
    struct Edicion {
        int pos;       // old character position
        int quitar;    // characters removed from pos
        QString poner; // inserted at pos
    };
    std::vector<Edicion> ediciones;
    std::vector<std::pair<int, int>> nuevos;
    // Shift in characters that the edits of earlier spans cause in later ones. For "*a*\nb"
    // selected whole with "*", the first span is kept at [1, 2) with no shift and the second moves
    // from [4, 5) to [5, 6), so the text becomes "*a*\n*b*" and the selection [1, 6).
    int d = 0;
    for (size_t k = 0; k < spans.size(); ++k) {
        const int s = spans[k].s;
        const int e = spans[k].e;
        if (todos) {
            const Par &p = *encierran[k];
            const int abre = p.cIni - p.mIni;
            const int cierra = p.mFin - p.cFin;
            ediciones.push_back({p.cFin, cierra, {}});
            ediciones.push_back({p.mIni, abre, {}});
            // Only the opening marker lies before the span, so the span moves back by `abre`; the
            // closing one affects just the spans that follow. The whole pair goes even when only
            // part of its content was selected.
            nuevos.emplace_back(s + d - abre, e + d - abre);
            d -= abre + cierra;
        } else if (encierran[k]) {
            nuevos.emplace_back(s + d, e + d);
        } else {
            ediciones.push_back({e, 0, marca});
            ediciones.push_back({s, 0, marca});
            nuevos.emplace_back(s + d + m, e + d + m);
            d += 2 * m;
        }
    }
    std::stable_sort(ediciones.begin(), ediciones.end(),
                     [](const Edicion &x, const Edicion &y) { return x.pos > y.pos; });
    QString nuevo = texto;
    for (const Edicion &ed : ediciones) {
        const int desde = utf16(ed.pos);
        if (ed.quitar > 0)
            nuevo.remove(desde, utf16(ed.pos + ed.quitar) - desde);
        if (!ed.poner.isEmpty())
            nuevo.insert(desde, ed.poner);
    }
    texto = nuevo;
    const int a = nuevos.front().first;
    const int b = nuevos.back().second;
    escribirSeleccion(texto, seleccion, a, b);
    return TaCaret{texto, a, b};
}

// Turns the target lines into a list of the asked kind, or takes the prefixes off if they are all
// in one already. Of a numbered `prefijo` only the kind matters: the numbers are worked out here.
std::optional<TaCaret> alternarLista(QString &texto, std::optional<TaSeleccion> &seleccion, const QString &prefijo)
{
    return reescribirRenglones(texto, seleccion, [&](QStringList &lineas, const std::vector<int> &objetivo) {
        const auto comun = listaComun(lineas, objetivo);
        const bool numerado = esNumerado(prefijo);
        const bool quitar = comun && (esNumerado(*comun) ? numerado : (!numerado && *comun == prefijo));
        std::map<QString, int> contadores;
        // Numbering goes on from the line just above: after "3. pan", the next line at the same
        // indentation becomes "4. ".
        if (!quitar && numerado && objetivo.front() > 0) {
            const auto [sangria, resto] = partirSangria(lineas[objetivo.front() - 1]);
            if (const auto n = numeroDe(prefijoDe(resto)))
                contadores[sangria] = *n + 1;
        }
        for (int i : objetivo) {
            const auto [sangria, resto] = partirSangria(lineas[i]);
            // Any old list prefix is dropped first, so changing kind replaces it: "- pan" becomes
            // "1. pan".
            const QString sinPrefijo = resto.mid(prefijoDe(resto).size());
            QString marca;
            if (!quitar) {
                if (numerado) {
                    // One counter per indentation, starting at 1 unless seeded above: "a", "  b",
                    // "c" become "1. a", "  1. b", "2. c". Blank lines between them are not
                    // targets and use up no number.
                    auto [it, nuevo] = contadores.try_emplace(sangria, 1);
                    marca = QString::number(it->second) + QStringLiteral(". ");
                    ++it->second;
                } else {
                    marca = prefijo;
                }
            }
            lineas[i] = sangria + marca + sinPrefijo;
        }
    });
}

// Sets the title prefix rather than toggling it: "## Pan" with "# " becomes "# Pan", and an empty
// `prefijo` leaves body text.
std::optional<TaCaret> estiloParrafo(QString &texto, std::optional<TaSeleccion> &seleccion, const QString &prefijo)
{
    return reescribirRenglones(texto, seleccion, [&](QStringList &lineas, const std::vector<int> &objetivo) {
        for (int i : objetivo)
            lineas[i] = prefijo + lineas[i].mid(prefijoTitulo(lineas[i]).size());
    });
}

// With a selection, the marks that enclose every one of its spans, the same test by which
// `envolver` decides to remove. With a caret, the marks opened before it on its line and not yet
// closed.
QSet<QString> marcasActivas(const QString &texto, const std::optional<TaSeleccion> &seleccion)
{
    const auto [lo, hi] = tramo(texto, seleccion);
    const Linea todo = TaMotorFormato::leerLinea(texto);
    QSet<QString> activas;
    if (lo < hi) {
        const ParesPorRenglon pares = paresDelTexto(todo, lo, hi);
        const auto spans = tramosInline(todo, lo, hi, pares);
        if (spans.empty())
            return activas;
        for (Marca m : {Marca::Negrita, Marca::Cursiva, Marca::Subrayado, Marca::Tachado}) {
            const bool todas = std::all_of(spans.begin(), spans.end(), [&](const TramoInline &t) {
                return parQueEncierra(*t.pares, m, t.s, t.e) != nullptr;
            });
            if (todas)
                activas.insert(TaMotorFormato::textoDeMarca(m));
        }
        return activas;
    }
    int inicio = lo;
    while (inicio > 0 && !todo.c[size_t(inicio - 1)].es(U'\n'))
        --inicio;
    auto alternar = [&](const QString &m) {
        if (!activas.remove(m))
            activas.insert(m);
    };
    // Markers are counted rather than paired, so one still without its closing counts: "*hola"
    // with the caret at the end has "*" active. "__" is tried before "_", and only when both
    // characters lie before the caret.
    for (int k = inicio; k < lo; ++k) {
        const Caracter &c = todo.c[size_t(k)];
        if (c.es(U'_') && k + 1 < lo && todo.c[size_t(k + 1)].es(U'_')) {
            alternar(QStringLiteral("__"));
            ++k;
        } else if (c.es(U'*')) {
            alternar(QStringLiteral("*"));
        } else if (c.es(U'_')) {
            alternar(QStringLiteral("_"));
        } else if (c.es(U'~')) {
            alternar(QStringLiteral("~"));
        }
    }
    return activas;
}

// The first line with text decides for a selection over several. Empty means body text.
QString estiloActivo(const QString &texto, const std::optional<TaSeleccion> &seleccion)
{
    const auto [lo, hi] = tramo(texto, seleccion);
    const Linea todo = TaMotorFormato::leerLinea(texto);
    const Renglones r(texto);
    const auto limites = renglonesDe(r, todo, lo, hi);
    if (!limites)
        return {};
    const std::vector<int> objetivo = renglonesConTexto(r.textos, limites->first, limites->second);
    return prefijoTitulo(r.textos[objetivo.front()]);
}

} // namespace TaFormato

// Puts the caret back on the event loop's next turn, once the caller has had time to hand the new
// text to the field. Nothing runs if `contexto` is destroyed before then.
void taAplicarCaret(const std::optional<TaCaret> &caret, QObject *contexto, std::function<QString()> leerTexto,
                    std::function<void(TaSeleccion)> escribirSeleccion)
{
    if (!caret || !contexto)
        return;
    QTimer::singleShot(0, contexto, [caret = *caret, leer = std::move(leerTexto), escribir = std::move(escribirSeleccion)] {
        const QString actual = leer();
        if (actual != caret.texto)
            return; // the field moved on: a late caret must not jump the cursor
        const TaGrafemas g(actual);
        const int lo = std::clamp(caret.lo, 0, g.cantidad());
        const int hi = std::clamp(caret.hi, 0, g.cantidad());
        escribir(TaSeleccion{g.aUtf16(std::min(lo, hi)), g.aUtf16(std::max(lo, hi))});
    });
}

void taAplicarCaret(const std::optional<TaCaret> &caret, QPlainTextEdit *campo)
{
    // The callbacks hold a guarded pointer, which turns null if the field is destroyed, instead of
    // the raw one.
    const QPointer<QPlainTextEdit> guardia(campo);
    taAplicarCaret(
        caret, campo, [guardia] { return guardia ? guardia->toPlainText() : QString(); },
        [guardia](TaSeleccion sel) {
            if (!guardia)
                return;
            // QTextCursor counts positions in UTF-16 units, as TaSeleccion does. The anchor is set
            // at the start and the cursor end at `fin`; equal offsets give a plain caret.
            QTextCursor cursor = guardia->textCursor();
            cursor.setPosition(sel.inicio);
            cursor.setPosition(sel.fin, QTextCursor::KeepAnchor);
            guardia->setTextCursor(cursor);
        });
}
