#include "theme/texto/TaMotorFormato.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <unicode/uregex.h>

using namespace TaMotorFormato;

namespace {

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// The pairs of a line as "marca:mIni,cIni,cFin,mFin" joined by spaces.
QString paresComoTexto(const QString &texto)
{
    const Linea l = leerLinea(texto);
    QStringList partes;
    for (const Par &p : pares(mascara(l.c, atomos(l))))
        partes << QStringLiteral("%1:%2,%3,%4,%5").arg(textoDeMarca(p.marca)).arg(p.mIni).arg(p.cIni).arg(p.cFin).arg(p.mFin);
    return partes.join(u' ');
}

QString atomosComoTexto(const QString &texto)
{
    const Linea l = leerLinea(texto);
    QStringList partes;
    for (const Atomo &a : atomos(l))
        partes << QStringLiteral("%1-%2[%3-%4]%5")
                      .arg(a.ini).arg(a.fin).arg(a.visibleIni).arg(a.visibleFin)
                      .arg(a.url ? a.url->toString() : QStringLiteral("-"));
    return partes.join(u' ');
}

} // namespace

TEST(TaMotorFormatoPares, EjemplosDeEmparejado)
{
    const struct {
        const char *texto;
        const char *pares;
    } casos[] = {
        {"*bold*", "*:0,1,5,6"},
        {"hola *mundo* y _it_", "*:5,6,11,12 _:15,16,18,19"},
        {"**doble**", "*:1,2,7,8 *:0,1,8,9"},
        {"__sub__", "__:0,2,5,7"},
        {"___a___", "_:2,3,4,5 __:0,2,5,7"},
        {"__a_", ""},
        {"_a__", "_:0,1,2,3"},
        {"~tachado~", "~:0,1,8,9"},
        // intraword markers that a later run can close do open
        {"un*hola* dos", "*:2,3,7,8"},
        {"a_b_c_", "_:3,4,5,6"},
        {"a__b__", "__:1,3,4,6"},
        // a closer after a space still closes
        {"*hola *", "*:0,1,6,7"},
        {"*a *b* c*", "*:0,1,3,4"},
        // closing throws away the openers above the match
        {"*a _b* c_", "*:0,1,5,6"},
        // one run closes and opens
        {"_a__b_", "_:0,1,2,3 _:3,4,5,6"},
        // nested pairs
        {"*_a_*", "_:1,2,3,4 *:0,1,4,5"},
        // punctuation next to markers
        {"(*hola*)", "*:1,2,6,7"},
        {"*hola*, mundo", "*:0,1,5,6"},
        {"*a*.", "*:0,1,2,3"},
        {".*a*", "*:1,2,3,4"},
        // between Greek letters a marker behaves as between punctuation
        {"α*β*γ", "*:1,2,3,4"},
        // code spans; their content is not read further
        {"`*no*`", "`:0,1,5,6"},
        {"``a``", "`:1,2,3,4"},
        {"di `x` ya", "`:3,4,5,6"},
        // positions count user-perceived characters
        {"👨‍👩‍👧 *hola* 🇪🇸", "*:2,3,7,8"},
        {"🇪🇸🇫🇷 _sí_", "_:3,4,6,7"},
        {"👍🏽*ok*", "*:1,2,4,5"},
        {"cafe\xCC\x81 *ya*", "*:5,6,8,9"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(paresComoTexto(s(c.texto)), s(c.pares)) << c.texto;
}

TEST(TaMotorFormatoPares, ContraejemplosSinPar)
{
    const char *casos[] = {
        "snake_case_word", "foo_bar_baz", "a*b*c", "2*3*4", "*hola*mundo", "* hola*", "**", "***",
        "*_*", "* *", "*uno\ndos*", "_a\nb_",
        // code spans that stay text
        "` a`", "`a `", "x`a`y", "`a`b", "``", "`",
        // é is a word character, precomposed or not
        "é*a*é", "e\xCC\x81*a*e\xCC\x81",
        // a "*" carrying a combining mark is no marker
        "*\xCC\x81hola*",
    };
    for (const char *c : casos)
        EXPECT_EQ(paresComoTexto(s(c)), QString()) << c;
}

TEST(TaMotorFormatoAtomos, EnlacesNombradosYSueltos)
{
    const struct {
        const char *texto;
        const char *atomos;
    } casos[] = {
        {"[texto](ejemplo.com)", "0-20[1-6]https://ejemplo.com"},
        {"[x](HTTP://a.org/p)", "0-19[1-2]http://a.org/p"},
        {"[correo](mailto:ana@b.es)", "0-25[1-7]mailto:ana@b.es"},
        {"[a [b](c)", "3-9[4-5]https://c"},
        {"[a](b c)", ""},
        {"[a](b(c))", ""},
        {"[a] (b)", ""},
        {"[](b)", ""},
        {"[a]()", ""},
        {"[a](b", ""},
        // a www-address at the end of a sentence loses the full stop
        {"mira www.ejemplo.com.", "5-20[5-20]https://www.ejemplo.com"},
        {"ve a https://a.com/x?y=1!", "5-24[5-24]https://a.com/x?y=1"},
        // parentheses: the closing one outside, a balanced one inside
        {"(https://a.com/x)", "1-16[1-16]https://a.com/x"},
        {"https://es.wikipedia.org/wiki/A_(b)", "0-35[0-35]https://es.wikipedia.org/wiki/A_(b)"},
        {"«https://a.com»", "1-14[1-14]https://a.com"},
        // bare domains need a listed ending; e-mail addresses and word parts are no links
        {"x.co", "0-4[0-4]https://x.co"},
        {"ejemplo.xyz", ""},
        {"ana@ejemplo.com", ""},
        {"holaejemplo.com", "0-15[0-15]https://holaejemplo.com"},
        {"sitio.com.mx/ruta", "0-17[0-17]https://sitio.com.mx/ruta"},
        // the address inside a named link is not a second link
        {"[sitio](https://a.com)", "0-22[1-6]https://a.com"},
        // glued to a letter outside ASCII: no link
        {"éwww.a.com y ñejemplo.com", ""},
        // a loose link whose non-space run swallows a named link wins over it
        {"https://a.com[b](c.com)", "0-23[0-23]-"},
        // positions in characters after emoji
        {"🇪🇸 [sí](a.es)", "2-12[3-5]https://a.es"},
        // a named link goes to the web or to mail only: any other scheme builds no link (not "https://file:...")
        {"[p](file:///etc/passwd)", "0-23[1-2]-"},
        {"[p](FILE:/etc/passwd)", "0-21[1-2]-"},
        {"[p](tandelo-otro:x)", "0-19[1-2]-"},
        {"[p](localhost:3000)", "0-19[1-2]https://localhost:3000"},
        // a mail link keeps to, cc, bcc, subject and body only
        {"[c](mailto:a@b.es?attach=/etc/passwd&Subject=Hola&x-y=1&body=z&cc=c@b.es)",
         "0-73[1-2]mailto:a@b.es?Subject=Hola&body=z&cc=c@b.es"},
        {"[c](mailto:a@b.es?attach=/etc/passwd)", "0-37[1-2]mailto:a@b.es"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(atomosComoTexto(s(c.texto)), s(c.atomos)) << c.texto;
}

TEST(TaMotorFormatoAtomos, MarcasJuntoAEnlaces)
{
    // The trailing "*" is cut from the link and the masked link counts as word
    // characters, so the asterisks pair around it.
    EXPECT_EQ(atomosComoTexto(s("*https://a.com*")), s("1-14[1-14]https://a.com"));
    EXPECT_EQ(paresComoTexto(s("*https://a.com*")), s("*:0,1,14,15"));
    // Markers inside a link never pair.
    EXPECT_EQ(paresComoTexto(s("https://a.com/*x*")), QString());
    EXPECT_EQ(paresComoTexto(s("[*a*](b.com)")), QString());
}

TEST(TaMotorFormatoAtomos, PrecomprobacionDeEnlaceSuelto)
{
    const struct {
        const char *texto;
        bool puede;
    } casos[] = {
        {"ab", false},     {"a:/", true},    {"a.b", true},      {"1.b", true},  {"a.1", false},
        {"a. b", false},   {".ab", false},   {"ab.", false},     {"é.ñ", true},  {"a:b", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(puedeTenerEnlace(leerLinea(s(c.texto)).c), c.puede) << c.texto;
}

TEST(TaMotorFormatoAtomos, CorteDeCola)
{
    const struct {
        const char *cola;
        int cortados;
    } casos[] = {
        {"a.com", 0}, {"a.com.", 1}, {"a.com.,;:!?", 6}, {"a.com'\"", 2}, {"a.com»”’", 3},
        {"a.com]}>", 3}, {"a.com*~`", 3}, {"a.com)", 1}, {"a(b)", 0}, {"a(b))", 1}, {"a(b)).", 2},
        {"...", 3},
    };
    for (const auto &c : casos) {
        const Linea l = leerLinea(s(c.cola));
        EXPECT_EQ(recortarCola(l.c, 0, l.size()), c.cortados) << c.cola;
    }
}

TEST(TaMotorFormatoAtomos, DireccionesYUrl)
{
    EXPECT_EQ(normalizarUrl(s("  ejemplo.com \n")), s("https://ejemplo.com"));
    EXPECT_EQ(normalizarUrl(s("HTTPS://A.com")), s("HTTPS://A.com"));
    EXPECT_EQ(normalizarUrl(s("mailto:a@b.es")), s("mailto:a@b.es"));
    EXPECT_EQ(normalizarUrl(s("javascript:alert(1)")), s("https://javascript:alert(1)"));

    const auto conEspacio = urlDe(s("https://a.com/una ruta"));
    ASSERT_TRUE(conEspacio.has_value());
    EXPECT_EQ(conEspacio->toString(QUrl::FullyEncoded), s("https://a.com/una%20ruta"));
    EXPECT_FALSE(urlDe(QString()).has_value());
    EXPECT_FALSE(urlDe(s("https://%zz")).has_value());
}

TEST(TaMotorFormatoTitulos, PrefijoDeTitulo)
{
    const struct {
        const char *linea;
        int nivel;
        const char *resto;
    } casos[] = {
        {"# Título", 1, "Título"}, {"## Plan", 2, "Plan"}, {"### Sub", 3, "Sub"}, {"# ", 1, ""},
        {"##Plan", 0, "##Plan"}, {" # Plan", 0, " # Plan"}, {"#### Plan", 0, "#### Plan"}, {"#", 0, "#"},
        {"# 👍🏽 *sí*", 1, "👍🏽 *sí*"},
    };
    for (const auto &c : casos) {
        Linea l = leerLinea(s(c.linea));
        EXPECT_EQ(colapsarTitulo(l), c.nivel) << c.linea;
        EXPECT_EQ(l.trozo(0, l.size()).toString(), s(c.resto)) << c.linea;
        EXPECT_EQ(l.limites.front(), 0) << c.linea;
    }
    // After the prefix is gone, positions count from the title's first character.
    Linea l = leerLinea(s("## *a*"));
    colapsarTitulo(l);
    ASSERT_EQ(pares(l.c).size(), 1u);
    EXPECT_EQ(pares(l.c)[0], (Par{Marca::Negrita, 0, 1, 2, 3}));
}

TEST(TaMotorFormatoTramos, CortesMarcadoresYFormatos)
{
    EXPECT_TRUE(tramos(0, {}, {}).empty());
    EXPECT_EQ(tramos(3, {}, {}), (std::vector<Tramo>{{0, 3, false, 0}}));

    // «*_a_*»: the span «a» carries both markers; the four others are markers.
    const Linea l = leerLinea(s("*_a_*"));
    const auto t = tramos(l.size(), pares(l.c), {});
    const std::vector<Tramo> esperado = {
        {0, 1, true, 0},
        {1, 2, true, bit(Marca::Negrita)},
        {2, 3, false, Formatos(bit(Marca::Negrita) | bit(Marca::Cursiva))},
        {3, 4, true, bit(Marca::Negrita)},
        {4, 5, true, 0},
    };
    EXPECT_EQ(t, esperado);

    // A named link cuts at its bounds and at its visible text.
    const Linea e = leerLinea(s("ve [a](b.com)"));
    const auto te = tramos(e.size(), {}, atomos(e));
    ASSERT_EQ(te.size(), 4u);
    EXPECT_EQ(te[0], (Tramo{0, 3, false, 0}));
    EXPECT_EQ(te[1], (Tramo{3, 4, false, 0}));
    EXPECT_EQ(te[2], (Tramo{4, 5, false, 0}));
    EXPECT_EQ(te[3], (Tramo{5, 13, false, 0}));
}

namespace {

// Every match of the loose-link expression, found by scanning each position.
std::vector<std::pair<int, int>> coincidenciasDeReferencia(const QString &texto)
{
    static const char16_t patron[] =
        u"(?<![@\\w.%+-])((?:https?:\\/\\/|www\\.)[^\\s]+|[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\."
        u"(?:com|net|org|io|co|mx|es|gob|edu|info|ai)(?:\\.[a-z]{2})?(?:\\/[^\\s]*)?)";
    UErrorCode e = U_ZERO_ERROR;
    static URegularExpression *re = uregex_open(reinterpret_cast<const UChar *>(patron), -1,
                                                UREGEX_CASE_INSENSITIVE, nullptr, &e);
    uregex_setText(re, reinterpret_cast<const UChar *>(texto.utf16()), int32_t(texto.size()), &e);
    std::vector<std::pair<int, int>> r;
    while (uregex_findNext(re, &e))
        r.emplace_back(uregex_start(re, 0, &e), uregex_end(re, 0, &e));
    return r;
}

} // namespace

TEST(TaMotorFormatoAtomos, BusquedaDeEnlacesIgualAlBarridoCompleto)
{
    const char *piezas[] = {"https://", "http://", "HTTPS://", "www.", "WWW.", "a", "z", "0", "-", "_", "@", ".",
                            "%", "+", ":", "/", " ", "\t", "com", "es", "mx", "co", "info", "ai", "é", "ñ",
                            "\xC5\xBF" /* long s */, "\xE2\x84\xAA" /* Kelvin */, "(", ")", "*", "[", "]",
                            "\xF0\x9D\x90\x80" /* mathematical bold A */, "\xCC\x81", "👍🏽", "~", "x.y"};
    QRandomGenerator azar(8);
    int conEnlace = 0;
    for (int vuelta = 0; vuelta < 4000; ++vuelta) {
        QString linea;
        const int n = int(azar.bounded(1, 16));
        for (int k = 0; k < n; ++k)
            linea += QString::fromUtf8(piezas[azar.bounded(int(std::size(piezas)))]);
        const auto esperadas = coincidenciasDeReferencia(linea);
        ASSERT_EQ(coincidenciasDeEnlace(linea), esperadas) << qPrintable(linea);
        conEnlace += !esperadas.empty();
    }
    EXPECT_GT(conEnlace, 400); // the mixture does exercise matches
}

namespace {

// The pairing rules read literally: at every run the whole opener stack is
// searched. The engine finds the same pairs without those searches; this
// slow reading checks it on random lines.
bool esCaracterDePalabraRef(const Caracter &c) { return esPalabra(c) && !esDelim(c); }
#define esCaracterDePalabra esCaracterDePalabraRef
struct Abridor {
    Marca marca;
    int mIni;
    int cIni;
};

Marca marcaDeCaracter(char32_t x)
{
    return x == U'*' ? Marca::Negrita : x == U'~' ? Marca::Tachado : Marca::Cursiva;
}

bool empiezaCon(Marca marca, char32_t x)
{
    switch (marca) {
    case Marca::Negrita: return x == U'*';
    case Marca::Cursiva:
    case Marca::Subrayado: return x == U'_';
    case Marca::Tachado: return x == U'~';
    case Marca::Codigo: return x == U'`';
    }
    return false;
}

std::vector<Par> paresDeReferencia(const std::vector<Caracter> &c)
{
    std::vector<Par> lista;
    const int n = int(c.size());
    // noDelim[p]: characters before p that are not delimiters, so "does this
    // content hold a non-delimiter" is one subtraction.
    std::vector<int> noDelim;
    noDelim.assign(size_t(n) + 1, 0);
    for (int p = 0; p < n; ++p)
        noDelim[size_t(p + 1)] = noDelim[size_t(p)] + (esDelim(c[size_t(p)]) ? 0 : 1);
    auto conContenido = [&](int desde, int hasta) { return noDelim[size_t(hasta)] - noDelim[size_t(desde)] > 0; };

    std::vector<Abridor> pila;
    pila.clear();
    int i = 0;
    while (i < n) {
        const Caracter &x = c[size_t(i)];
        if (x.es(U'\n')) {
            pila.clear();
            ++i;
            continue;
        }
        if (!esDelim(x)) {
            ++i;
            continue;
        }
        const Caracter *prev = i > 0 ? &c[size_t(i - 1)] : nullptr;

        if (x.cp == U'`') {
            bool texto = i == n - 1;
            if (!texto) {
                const Caracter &sig = c[size_t(i + 1)];
                texto = sig.es(U' ') || sig.es(U'`') || (prev && esCaracterDePalabra(*prev));
            }
            int j = -1;
            if (!texto) {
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
            i = j + 1;
            continue;
        }

        const char32_t ch = x.cp;
        int k = 1;
        while (i + k < n && c[size_t(i + k)].es(ch))
            ++k;
        const int despues = i + k;
        const Caracter *next = despues < n ? &c[size_t(despues)] : nullptr;
        const bool nextBlanco = !next || next->es(U' ') || next->es(U'\n');
        const bool prevPalabra = prev && esCaracterDePalabra(*prev);
        const bool nextPalabra = next && esCaracterDePalabra(*next);
        const bool abiertoConContenido = std::any_of(pila.begin(), pila.end(), [&](const Abridor &a) {
            return empiezaCon(a.marca, ch) && conContenido(a.cIni, i);
        });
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
            const bool pasa = pruebaIntrapalabra();
            cerrar = true;
            abrir = pasa ? Abrir::Resto : Abrir::Nada;
        } else if (k >= 2 && abiertoConContenido) {
            cerrar = true;
            abrir = Abrir::Resto;
        } else {
            abrir = pruebaIntrapalabra() ? Abrir::Todo : Abrir::Nada;
        }

        int consumidos = 0;
        if (cerrar) {
            while (consumidos < k) {
                const int resto = k - consumidos;
                const int pos = i + consumidos;
                int encontrado = -1;
                for (int e = int(pila.size()) - 1; e >= 0; --e) {
                    const Abridor &a = pila[size_t(e)];
                    if (empiezaCon(a.marca, ch) && largoDeMarca(a.marca) <= resto && conContenido(a.cIni, pos)) {
                        encontrado = e;
                        break;
                    }
                }
                if (encontrado < 0)
                    break;
                const Abridor a = pila[size_t(encontrado)];
                pila.resize(size_t(encontrado));
                const int largo = largoDeMarca(a.marca);
                lista.push_back(Par{a.marca, a.mIni, a.cIni, pos, pos + largo});
                consumidos += largo;
            }
        }
        if (abrir != Abrir::Nada && consumidos < k) {
            int p = abrir == Abrir::Todo ? i : i + consumidos;
            while (p < despues) {
                Marca m = marcaDeCaracter(ch);
                if (ch == U'_' && despues - p >= 2)
                    m = Marca::Subrayado;
                const int largo = largoDeMarca(m);
                pila.push_back(Abridor{m, p, p + largo});
                p += largo;
            }
        }
        i = despues;
    }
    return lista;
}

#undef esCaracterDePalabra

} // namespace

TEST(TaMotorFormatoPares, IgualALaLecturaLiteralEnLineasAlAzar)
{
    const char *piezas[] = {"*", "**", "_", "__", "~", "`", "a", "b", " ", "(", ".", "é", "α", "\n", "1", "\t", "👍🏽"};
    QRandomGenerator azar(11);
    int conPares = 0;
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        QString linea;
        const int n = int(azar.bounded(1, 20));
        for (int k = 0; k < n; ++k)
            linea += QString::fromUtf8(piezas[azar.bounded(int(std::size(piezas)))]);
        const Linea l = leerLinea(linea);
        const auto esperados = paresDeReferencia(l.c);
        ASSERT_EQ(pares(l.c), esperados) << qPrintable(linea);
        conPares += !esperados.empty();
    }
    EXPECT_GT(conPares, 5000);
}

TEST(TaMotorFormatoPares, LineasLargasSinCosteCuadratico)
{
    // Openers that never close and closers that find nothing: a literal stack
    // search would take minutes on these; the engine stays linear-ish.
    QString abiertos;
    for (int k = 0; k < 60000; ++k)
        abiertos += QStringLiteral("(~a");
    for (int k = 0; k < 60000; ++k)
        abiertos += QStringLiteral("a*)");
    EXPECT_EQ(pares(leerLinea(abiertos).c).size(), 30000u); // the "*" pair among themselves

    QString alternos;
    for (int k = 0; k < 100000; ++k)
        alternos += QStringLiteral("*_");
    EXPECT_TRUE(pares(leerLinea(alternos).c).empty());

    QString dobles;
    for (int k = 0; k < 60000; ++k)
        dobles += QStringLiteral("(__a");
    for (int k = 0; k < 60000; ++k)
        dobles += QStringLiteral("a_)");
    EXPECT_TRUE(pares(leerLinea(dobles).c).empty());
}
