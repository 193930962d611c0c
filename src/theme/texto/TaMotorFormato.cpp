// The reader of the inline markup: characters, marker pairs and the spans of a
// line. Links live in TaMotorFormatoEnlaces.cpp, rendering in
// TaMotorFormatoRico.cpp.
#include "theme/texto/TaMotorFormato.h"

#include "theme/texto/TaGrafemas.h"

#include <algorithm>
#include <array>

namespace TaMotorFormato {

namespace {

// A word character for the pairing rules: a Latin letter or digit, not a marker.
bool esCaracterDePalabra(const Caracter &c) { return esPalabra(c) && !esDelim(c); }

} // namespace

// ---- Characters --------------------------------------------------------------

void leerLinea(QStringView texto, Linea &linea)
{
    linea.texto = texto;
    // The subtraction below relies on at least one boundary being present, since an empty vector
    // would make n wrap around.
    TaGrafemas::calcular(texto, linea.limites);
    const size_t n = linea.limites.size() - 1;
    linea.c.resize(n);
    const char16_t *s = texto.utf16();
    for (size_t i = 0; i < n; ++i) {
        const int a = linea.limites[i];
        const int largo = linea.limites[i + 1] - a;
        char32_t cp = s[a];
        int unidades = 1;
        // Two surrogates are joined when both halves lie in the same character; a lone half keeps
        // its raw code unit as the scalar.
        if (QChar::isHighSurrogate(s[a]) && largo >= 2 && QChar::isLowSurrogate(s[a + 1])) {
            cp = QChar::surrogateToUcs4(s[a], s[a + 1]);
            unidades = 2;
        }
        // "*" followed by a combining accent is 2 units long against unidades 1, so solo is false
        // and es(U'*') refuses it.
        linea.c[i] = Caracter{cp, largo == unidades};
    }
}

Linea leerLinea(const QString &texto)
{
    Linea linea;
    linea.propio = texto;
    // The view points at the character data that propio shares, not at the QString object, so it
    // stays valid when the returned Linea is moved.
    leerLinea(QStringView(linea.propio), linea);
    return linea;
}

// ---- Markers -----------------------------------------------------------------

QString textoDeMarca(Marca marca)
{
    switch (marca) {
    case Marca::Negrita: return QStringLiteral("*");
    case Marca::Cursiva: return QStringLiteral("_");
    case Marca::Subrayado: return QStringLiteral("__");
    case Marca::Tachado: return QStringLiteral("~");
    case Marca::Codigo: return QStringLiteral("`");
    }
    return {};
}

// `pares` uses this length both to split a run into markers and to check that a closing marker
// still fits in what is left of the run.
int largoDeMarca(Marca marca) { return marca == Marca::Subrayado ? 2 : 1; }

std::optional<Marca> marcaDeTexto(QStringView texto)
{
    if (texto == u"*") return Marca::Negrita;
    if (texto == u"_") return Marca::Cursiva;
    if (texto == u"__") return Marca::Subrayado;
    if (texto == u"~") return Marca::Tachado;
    if (texto == u"`") return Marca::Codigo;
    return std::nullopt;
}

bool esPalabra(const Caracter &c)
{
    const char32_t u = c.cp;
    if ((u >= U'0' && u <= U'9') || (u >= U'A' && u <= U'Z') || (u >= U'a' && u <= U'z') || u == U'_')
        return true;
    // The two excluded values are the multiplication and division signs, which sit among the
    // accented Latin letters. Letters of other scripts fall outside the range, so the pairing
    // rules treat them like punctuation.
    return u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7;
}

bool esDisparador(char16_t u)
{
    return u == u'*' || u == u'_' || u == u'~' || u == u'`' || u == u'[';
}

// ---- Masking -------------------------------------------------------------

std::vector<Caracter> mascara(const std::vector<Caracter> &c, const std::vector<Atomo> &atomos)
{
    // Link characters become a plain "a", so a "_" inside an address is no delimiter and the text
    // next to a link sees a word character. The length does not change, so positions found in the
    // copy hold for the line itself.
    std::vector<Caracter> copia = c;
    for (const Atomo &a : atomos)
        for (int k = a.ini; k < a.fin && k < int(copia.size()); ++k)
            copia[size_t(k)] = Caracter{U'a', true};
    return copia;
}

// ---- Pairing ---------------------------------------------------------------

namespace {

// An opening marker waiting on the stack for its closer: it starts at mIni and its content begins
// at cIni.
struct Abridor {
    Marca marca;
    int mIni;
    int cIni;
};

// Whatever is not "*" or "~" counts as italic, so callers must pass one of the three stacked
// markers. `pares` turns it into underline when two "_" are available, and handles backticks
// before getting here.
Marca marcaDeCaracter(char32_t x)
{
    return x == U'*' ? Marca::Negrita : x == U'~' ? Marca::Tachado : Marca::Cursiva;
}

} // namespace

// One pass from left to right. Backticks are matched by looking ahead, the other markers through a
// stack of openers. Pairs are listed as they close, so an inner pair comes before the one around
// it. Markers that find no partner appear in no pair and remain text.
std::vector<Par> pares(const std::vector<Caracter> &c)
{
    std::vector<Par> lista;
    const int n = int(c.size());
    // noDelim[p]: characters before p that are not delimiters, so "does this
    // content hold a non-delimiter" is one subtraction.
    thread_local std::vector<int> noDelim;
    noDelim.assign(size_t(n) + 1, 0);
    for (int p = 0; p < n; ++p)
        noDelim[size_t(p + 1)] = noDelim[size_t(p)] + (esDelim(c[size_t(p)]) ? 0 : 1);

    // The opener stack, plus, per marker, the stack indices of its entries from
    // the bottom up. Entries are pushed at growing positions, so along each
    // chain cIni grows and "the content holds a non-delimiter" holds for a
    // prefix of it: the topmost such entry is found by binary search and no
    // run ever walks the whole stack.
    thread_local std::vector<Abridor> pila;
    // Four chains suffice for five markers because code never goes on the stack; the chain index
    // is the Marca value.
    thread_local std::array<std::vector<int>, 4> cadenas;
    pila.clear();
    for (auto &cadena : cadenas)
        cadena.clear();
    // Cuts the stack back to `desde` entries and drops the chain indices that pointed above it.
    // Each chain grows upwards, so popping from its end is enough. Both must shrink together, or a
    // chain would index past the stack.
    auto vaciarDesde = [&](size_t desde) {
        pila.resize(desde);
        for (auto &cadena : cadenas)
            while (!cadena.empty() && size_t(cadena.back()) >= desde)
                cadena.pop_back();
    };
    // The topmost entry of a chain whose content [cIni, pos) holds a non-delimiter.
    auto conContenidoEn = [&](const std::vector<int> &cadena, int pos) {
        // In "*a*" the opener has cIni 1 and the closer is at 2: noDelim goes from 0 to 1, so
        // there is content. In "*_*" both counts are 0 and the opener is passed over.
        const int antes = noDelim[size_t(pos)];
        const auto it = std::partition_point(cadena.begin(), cadena.end(), [&](int e) {
            return noDelim[size_t(pila[size_t(e)].cIni)] < antes;
        });
        return it == cadena.begin() ? -1 : *(it - 1);
    };
    auto cadenasDe = [](char32_t ch) -> std::pair<int, int> { // chain indices; -1 for none
        if (ch == U'*') return {int(Marca::Negrita), -1};
        if (ch == U'~') return {int(Marca::Tachado), -1};
        return {int(Marca::Cursiva), int(Marca::Subrayado)};
    };

    int i = 0;
    while (i < n) {
        const Caracter &x = c[size_t(i)];
        // A line feed abandons the openers still waiting, so no pair crosses it.
        if (x.es(U'\n')) {
            vaciarDesde(0);
            ++i;
            continue;
        }
        if (!esDelim(x)) {
            ++i;
            continue;
        }
        const Caracter *prev = i > 0 ? &c[size_t(i - 1)] : nullptr;

        if (x.cp == U'`') {
            // A backtick cannot open code at the end, before a space or another backtick, or right
            // after a word character.
            bool texto = i == n - 1;
            if (!texto) {
                const Caracter &sig = c[size_t(i + 1)];
                texto = sig.es(U' ') || sig.es(U'`') || (prev && esCaracterDePalabra(*prev));
            }
            int j = -1;
            if (!texto) {
                // Just the first backtick ahead is tried as closer. In "`a `b`" the one at 3
                // follows a space, so the backtick at 0 stays text; the scan then reaches 3, which
                // opens and closes at 5.
                for (int k = i + 1; k < n && !c[size_t(k)].es(U'\n'); ++k)
                    if (c[size_t(k)].es(U'`')) {
                        j = k;
                        break;
                    }
                texto = j < 0 || c[size_t(j - 1)].es(U' ')
                     || (j + 1 < n && esCaracterDePalabra(c[size_t(j + 1)]));
            }
            if (texto) {
                ++i;
                continue;
            }
            lista.push_back(Par{Marca::Codigo, i, i + 1, j, j + 1});
            // Jumping past the closer keeps markers inside code from being read. Openers already
            // on the stack survive, so bold can still close after a piece of code.
            i = j + 1;
            continue;
        }

        const char32_t ch = x.cp;
        // Equal markers in a row are judged as one run of length k, by the characters just before
        // and just after it.
        int k = 1;
        while (i + k < n && c[size_t(i + k)].es(ch))
            ++k;
        const int despues = i + k;
        const Caracter *next = despues < n ? &c[size_t(despues)] : nullptr;
        const bool nextBlanco = !next || next->es(U' ') || next->es(U'\n');
        const bool prevPalabra = prev && esCaracterDePalabra(*prev);
        const bool nextPalabra = next && esCaracterDePalabra(*next);
        const auto [cadena1, cadena2] = cadenasDe(ch);
        // Some entry of this character has content exactly when its lowest one does.
        auto bajaConContenido = [&](int cadena) {
            return cadena >= 0 && !cadenas[size_t(cadena)].empty()
                && noDelim[size_t(pila[size_t(cadenas[size_t(cadena)].front())].cIni)] < noDelim[size_t(i)];
        };
        const bool abiertoConContenido = bajaConContenido(cadena1) || bajaConContenido(cadena2);
        // Looks ahead for the next run of the same character on the line and accepts if no word
        // character follows that run. In "a*b*" the first "*" may open; in "snake_case_name" the
        // second "_" is followed by "n", so the first stays text. An opener that already has
        // content rules out opening here.
        auto pruebaIntrapalabra = [&] {
            if (abiertoConContenido)
                return false;
            for (int p = despues; p < n; ++p) {
                if (c[size_t(p)].es(U'\n'))
                    return false;
                if (c[size_t(p)].es(ch)) {
                    int q = p;
                    while (q < n && c[size_t(q)].es(ch))
                        ++q;
                    return q == n || !esCaracterDePalabra(c[size_t(q)]);
                }
            }
            return false;
        };

        enum class Abrir { Nada, Todo, Resto };
        bool cerrar = false;
        Abrir abrir = Abrir::Nada;
        if (!prev && nextBlanco) {
            // a lone run at the start of a line stays text
        } else if (nextBlanco) {
            cerrar = true;
        } else if (!prev) {
            abrir = Abrir::Todo;
        } else if (!prevPalabra && !nextPalabra) {
            cerrar = true;
            abrir = Abrir::Resto;
        } else if (!prevPalabra) { // next is a word character
            // After a space and before a word, an opener with content takes precedence over
            // opening anew: "*a *b" closes at 3, with "a " as the content.
            if (prev->es(U' ') && abiertoConContenido) {
                cerrar = true;
            } else if (prev->es(U' ')) {
                abrir = Abrir::Todo;
            } else if (prev->es(U'_') && k >= 2 && abiertoConContenido) {
                cerrar = true;
                abrir = Abrir::Resto;
            } else {
                abrir = Abrir::Todo;
            }
        } else if (!nextPalabra) { // word before, punctuation after
            // The run closes what it can. With nothing to close it may still open, as in "a*(b)*",
            // where the lookahead finds the final "*" and the pair becomes 1, 2, 5, 6.
            const bool pasa = pruebaIntrapalabra();
            cerrar = true;
            abrir = pasa ? Abrir::Resto : Abrir::Nada;
        } else if (k >= 2 && abiertoConContenido) {
            // Between two word characters a double run may close but a single one may not:
            // "__a__b" underlines "a", while in "*a*b*" the middle "*" stays text and the last one
            // closes.
            cerrar = true;
            abrir = Abrir::Resto;
        } else {
            abrir = pruebaIntrapalabra() ? Abrir::Todo : Abrir::Nada;
        }

        int consumidos = 0;
        if (cerrar) {
            // Each round closes the topmost opener whose marker fits in the rest of the run.
            // "___a___" opens underline at 0 and italic at 2; the closing run at 4 first ends the
            // italic with one character, then the underline with the two left.
            while (consumidos < k) {
                const int resto = k - consumidos;
                const int pos = i + consumidos;
                int encontrado = -1;
                for (int cadena : {cadena1, cadena2})
                    if (cadena >= 0 && largoDeMarca(Marca(cadena)) <= resto)
                        encontrado = std::max(encontrado, conContenidoEn(cadenas[size_t(cadena)], pos));
                if (encontrado < 0)
                    break;
                // Copied before the cut below removes it from the stack. Unmatched openers above
                // it go too, which keeps the pairs properly nested.
                const Abridor a = pila[size_t(encontrado)];
                vaciarDesde(size_t(encontrado));
                const int largo = largoDeMarca(a.marca);
                lista.push_back(Par{a.marca, a.mIni, a.cIni, pos, pos + largo});
                consumidos += largo;
            }
        }
        if (abrir != Abrir::Nada && consumidos < k) {
            int p = abrir == Abrir::Todo ? i : i + consumidos;
            while (p < despues) {
                Marca m = marcaDeCaracter(ch);
                // Underscores are taken two at a time while possible, so an odd run ends in a
                // single italic marker.
                if (ch == U'_' && despues - p >= 2)
                    m = Marca::Subrayado;
                const int largo = largoDeMarca(m);
                // The stack size before the push is the index the new opener will get, so this
                // line has to come first.
                cadenas[size_t(m)].push_back(int(pila.size()));
                pila.push_back(Abridor{m, p, p + largo});
                p += largo;
            }
        }
        // What neither closed nor opened stays text, and the run is not looked at again.
        i = despues;
    }
    return lista;
}

// ---- Spans -----------------------------------------------------------------

std::vector<Tramo> tramos(int n, const std::vector<Par> &pares, const std::vector<Atomo> &atomos)
{
    if (n < 1)
        return {};
    // Without pairs or links the whole line is one plain span, which spares the sorting below.
    if (pares.empty() && atomos.empty())
        return {Tramo{0, n, false, 0}};
    thread_local std::vector<int> cortes;
    cortes.clear();
    cortes.push_back(0);
    cortes.push_back(n);
    for (const Par &p : pares)
        cortes.insert(cortes.end(), {p.mIni, p.cIni, p.cFin, p.mFin});
    // Links only add cut points, so that a span never straddles a link's edge or the edge of its
    // visible part; esMarcador stays false for their brackets and address unless a pair's marker
    // covers them.
    for (const Atomo &a : atomos)
        cortes.insert(cortes.end(), {a.ini, a.fin, a.visibleIni, a.visibleFin});
    std::sort(cortes.begin(), cortes.end());
    cortes.erase(std::unique(cortes.begin(), cortes.end()), cortes.end());

    // Every pair bound is a cut point, so a span lies wholly inside or outside
    // each pair: coverage counts taken at the span's start decide it.
    const size_t m = cortes.size();
    thread_local std::vector<int> marcadores;
    thread_local std::vector<std::array<int, 5>> contenido;
    // Both tables hold differences: +1 where a range starts and -1 where it ends, so a running sum
    // tells how many ranges cover a span. For "*a*" the marker sums are 1, 0, 1 and the bold sums
    // 0, 1, 0, giving marker, bold text, marker.
    marcadores.assign(m + 1, 0);
    contenido.assign(m + 1, std::array<int, 5>{});
    // Finds an exact match, because the bounds looked up here were all put among the cuts.
    auto indice = [&](int punto) {
        return size_t(std::lower_bound(cortes.begin(), cortes.end(), punto) - cortes.begin());
    };
    for (const Par &p : pares) {
        ++marcadores[indice(p.mIni)];
        --marcadores[indice(p.cIni)];
        ++marcadores[indice(p.cFin)];
        --marcadores[indice(p.mFin)];
        ++contenido[indice(p.cIni)][size_t(p.marca)];
        --contenido[indice(p.cFin)][size_t(p.marca)];
    }
    std::vector<Tramo> lista;
    lista.reserve(m - 1);
    int enMarcador = 0;
    std::array<int, 5> activos{};
    for (size_t k = 0; k + 1 < m; ++k) {
        enMarcador += marcadores[k];
        Formatos f = 0;
        for (size_t t = 0; t < 5; ++t) {
            // Counts rather than flags, since "**a**" gives two nested bold pairs and the first to
            // end must not switch bold off.
            activos[t] += contenido[k][t];
            if (activos[t] > 0)
                f |= Formatos(1u << t);
        }
        const int a = cortes[k];
        const int b = cortes[k + 1];
        // Spans outside the line are skipped after their differences are added, so the sums remain
        // right for later spans. As 0 and n are cuts, no span is partly outside.
        if (a < 0 || b > n)
            continue;
        lista.push_back(Tramo{a, b, enMarcador > 0, f});
    }
    return lista;
}

int colapsarTitulo(Linea &linea)
{
    for (int nivel = 3; nivel >= 1; --nivel) {
        // Needs room for the "#" signs and the space; "# " alone qualifies and leaves an empty
        // line.
        if (linea.size() < nivel + 1)
            continue;
        bool coincide = linea.c[size_t(nivel)].es(U' ');
        for (int k = 0; k < nivel && coincide; ++k)
            coincide = linea.c[size_t(k)].es(U'#');
        if (!coincide)
            continue;
        // For "## Hola" the level is 2 and corte is 3: three characters and three boundaries go,
        // and the remaining 3 to 7 shift to 0 to 4. Positions computed before this call no longer
        // fit the line, so links and pairs must be read after it.
        const int corte = linea.limites[size_t(nivel + 1)];
        linea.texto = linea.texto.mid(corte);
        linea.c.erase(linea.c.begin(), linea.c.begin() + nivel + 1);
        linea.limites.erase(linea.limites.begin(), linea.limites.begin() + nivel + 1);
        for (int &l : linea.limites)
            l -= corte;
        return nivel;
    }
    return 0;
}

} // namespace TaMotorFormato
