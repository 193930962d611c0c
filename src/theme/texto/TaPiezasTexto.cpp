// The pieces of TaTextoDispuesto: a text cut where a line may break and where its format changes,
// and each piece shaped once per font, as QTextLayout shapes it in its text, into the memo every
// text shares.
#include "theme/texto/TaPiezasTexto.h"

#include "theme/texto/TaGrafemas.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLine>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include <unicode/uchar.h>

namespace TaPiezasTexto {

namespace {


bool esSalto(QChar c)
{
    return c == u'\n' || c == QChar::LineSeparator;
}

// Whether only QTextLayout lays `texto` out as it should: text in scripts other than Latin, text
// that runs right to left (or may, through an embedding), tabs, soft hyphens, objects, paragraph
// separators and control characters other than line feeds.
// `primeraLatina`: where the first Latin letter is (the text's length if none).
bool soloPorQt(const QString &texto, int &primeraLatina)
{
    primeraLatina = int(texto.size());
    const char16_t *const datos = reinterpret_cast<const char16_t *>(texto.constData());
    for (qsizetype i = 0, n = texto.size(); i < n; ++i) {
        const char16_t u = datos[i];
        if (u < 0x80) {
            if (u < 0x20 && u != u'\n')
                return true;
            if (primeraLatina > i && ((u | 0x20) >= u'a' && (u | 0x20) <= u'z'))
                primeraLatina = int(i);
            continue;
        }
        char32_t cp = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(datos[i + 1]))
            cp = QChar::surrogateToUcs4(u, datos[++i]);
        if (cp == 0xAD || cp == 0xFFFC || cp == 0x85 || cp == QChar::ParagraphSeparator)
            return true;
        // QTextLayout picks a character's fallback font by the script of the text around it; pieces
        // shaped apart keep that only where all of it is Latin.
        switch (QChar::script(cp)) {
        case QChar::Script_Latin:
            if (primeraLatina > i)
                primeraLatina = int(cp > 0xFFFF ? i - 1 : i);
            break;
        case QChar::Script_Common:
        case QChar::Script_Inherited:
            break;
        case QChar::Script_Unknown:
            // An emoji newer than Qt's character tables (🩵, 🫨, 🛜): QTextLayout takes it as it
            // takes the older ones, and lays it out alike; other unassigned characters stay with it.
            if (!u_hasBinaryProperty(UChar32(cp), UCHAR_EMOJI_PRESENTATION))
                return true;
            break;
        default:
            return true;
        }
        switch (QChar::direction(cp)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool esEspacio(QChar c)
{
    return c.isSpace();
}

// A space a line may break after (not a no-break space).
bool esEspacioQueParte(QChar c)
{
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

int numeroDeCruda(const QRawFont &f);

bool esSigno(char16_t u)
{
    return u == u'.' || u == u',' || u == u':' || u == u';' || u == u'!' || u == u'?';
}

// Whether Qt's break finder would find no break in `texto` but after line feeds and where spaces
// end (TextoDispuesto.SoloPartenLosEspaciosEnTextosSencillos asks Qt): Latin letters of ASCII and
// Latin-1, digits, spaces, line feeds, the middle dot, and . , : ; ! ? where a space, a line feed,
// another of them or the end follows ("a.b", "1.5" and "¡!" break elsewhere). Such a text needs no
// finder, a tenth of laying out a text whose words are known.
bool soloPartenLosEspacios(const QString &texto)
{
    const char16_t *const d = reinterpret_cast<const char16_t *>(texto.constData());
    for (qsizetype i = 0, n = texto.size(); i < n; ++i) {
        const char16_t u = d[i];
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ' ||
            u == u'\n' || u == 0xB7 || (u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7))
            continue;
        if (esSigno(u) && (i + 1 == n || d[i + 1] == u' ' || d[i + 1] == u'\n' || esSigno(d[i + 1])))
            continue;
        return false;
    }
    return true;
}

char32_t puntoEn(QStringView t, qsizetype i, int &largo)
{
    largo = 1;
    if (QChar::isHighSurrogate(t[i].unicode()) && i + 1 < t.size() && QChar::isLowSurrogate(t[i + 1].unicode())) {
        largo = 2;
        return QChar::surrogateToUcs4(t[i], t[i + 1]);
    }
    return t[i].unicode();
}

// Where the colour emoji that starts at `a` ends (within `b`), or `a` when none starts there. An
// emoji beyond the BMP is never in the interface font: QTextLayout shapes it in the emoji font as a
// run of its own, apart from the text around it, so it can be a piece of its own. Its modifiers,
// joiners, selectors, tags and the pictographs after a joiner stay with it (one run of that font).
int finEmoji(QStringView texto, int a, int b)
{
    int largo = 1;
    const char32_t cp = puntoEn(texto, a, largo);
    if (cp <= 0xFFFF || !u_hasBinaryProperty(UChar32(cp), UCHAR_EXTENDED_PICTOGRAPHIC))
        return a;
    int e = a + largo;
    bool trasUnion = false;
    while (e < b) {
        const char32_t c = puntoEn(texto, e, largo);
        const bool sigue = c == 0x200D || c == 0xFE0E || c == 0xFE0F || c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F) ||
                           u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_MODIFIER) ||
                           u_hasBinaryProperty(UChar32(c), UCHAR_REGIONAL_INDICATOR) ||
                           ((c > 0xFFFF || trasUnion) && u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC));
        if (!sigue)
            break;
        trasUnion = c == 0x200D;
        e += largo;
    }
    return e;
}

// Whether `texto` ends with a character drawn from the emoji font: a pictograph, or what goes
// after one (a presentation selector, a skin tone, a keycap, a tag).
bool acabaEnEmoji(QStringView texto)
{
    qsizetype i = texto.size() - 1;
    if (i > 0 && QChar::isLowSurrogate(texto[i].unicode()) && QChar::isHighSurrogate(texto[i - 1].unicode()))
        --i;
    int largo = 1;
    const char32_t c = puntoEn(texto, i, largo);
    return c == 0xFE0F || c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F) ||
           (c > 0xFFFF && u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC)) ||
           (c >= 0x80 && (u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION) ||
                          u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_MODIFIER)));
}

// A piece to shape; `latina`: after a Latin letter of its text, or starting with one.
struct Tramo {
    QString texto;
    bool latina = false;
};

// Shapes `tramos` in font number `id` as QTextLayout shapes them in their texts. HarfBuzz runs every
// lookup of the font over a run, so one long run costs much less than many short ones: they go
// in lines of up to kPorLinea, a space between two where the first does not end with one.
// QTextLayout gives symbols and emoji the script of the letters before them, and a character's
// fallback font depends on it: a line of pieces after a Latin letter starts with one that begins
// with a Latin letter, or else with an "a " (left out of the pieces: shaping it was a sixth of a
// short line's glyphs); pieces before any (at the start of their texts) go first, after nothing.
QList<Pieza> formarPiezas(int id, QList<Tramo> tramos)
{
    const QFont &fuente = memo().fuente(id);
    constexpr int kPorLinea = 32;
    const auto empiezaLatina = [](const Tramo &t) {
        int largo = 1;
        return !t.texto.isEmpty() && QChar::script(puntoEn(t.texto, 0, largo)) == QChar::Script_Latin;
    };
    const auto latinas = std::stable_partition(tramos.begin(), tramos.end(), [](const Tramo &t) { return !t.latina; });
    std::stable_partition(latinas, tramos.end(), empiezaLatina);
    QString t;
    QList<std::pair<int, int>> donde; // line, offset in the text
    // QTextLayout reads the bearing of the glyph that ends each line: for a colour emoji, its
    // picture decoded once more. A space after it (shaped in the interface font, a run apart from
    // the emoji's, as between two pieces of a line) changes none of the pieces' glyphs.
    const auto cerrarLinea = [&] {
        if (!t.isEmpty() && !esEspacio(t.back()) && acabaEnEmoji(t))
            t += u' ';
    };
    int lineas = 0, enLinea = 0;
    for (qsizetype k = 0; k < tramos.size(); ++k) {
        const Tramo &tr = tramos[k];
        const bool nueva = k == 0 || enLinea == kPorLinea || tr.latina != tramos[k - 1].latina;
        if (nueva) {
            if (k > 0) {
                cerrarLinea();
                t += QChar::LineSeparator;
            }
            ++lineas;
            enLinea = 0;
            if (tr.latina && !empiezaLatina(tr))
                t += QStringLiteral("a ");
        } else if (!esEspacio(t.back())) {
            t += u' ';
        }
        donde << std::pair{lineas - 1, int(t.size())};
        t += tr.texto;
        ++enLinea;
    }
    cerrarLinea();
    QTextLayout l(t, fuente);
    QTextOption op;
    op.setWrapMode(QTextOption::NoWrap);
    // Texts that run right to left never come here. Left to find the direction itself, Qt reads
    // the text up to its first letter at every question below: the whole text, when it has none.
    op.setTextDirection(Qt::LeftToRight);
    l.setTextOption(op);
    l.setCacheEnabled(true); // else every question below shapes the text again
    l.beginLayout();
    for (QTextLine linea = l.createLine(); linea.isValid(); linea = l.createLine()) {
        linea.setLineWidth(std::numeric_limits<float>::max() / 4);
        linea.setPosition(QPointF(0, 0));
    }
    l.endLayout();
    const QFontMetricsF metricas(fuente);
    QList<Pieza> r;
    r.reserve(tramos.size());
    // A piece that ends with a space has the next one right after it: where it ends, the next
    // starts (asked of the line once).
    int finAnterior = -1;
    double xFinAnterior = 0;
    for (qsizetype k = 0; k < tramos.size(); ++k) {
        const QTextLine linea = l.lineAt(donde[k].first);
        const int inicio = donde[k].second;
        const int largo = int(tramos[k].texto.size());
        Pieza p;
        p.texto = tramos[k].texto;
        p.fuente = fuente;
        p.latina = tramos[k].latina;
        const double x0 = inicio == finAnterior ? xFinAnterior : linea.cursorToX(inicio);
        finAnterior = inicio + largo;
        xFinAnterior = linea.cursorToX(finAnterior);
        p.avance = xFinAnterior - x0;
        int fin = largo;
        while (fin > 0 && esEspacio(p.texto[fin - 1]))
            --fin;
        p.espacios = fin == 0;
        p.tinta = p.espacios ? 0 : fin == largo ? p.avance : linea.cursorToX(inicio + fin) - x0;
        // A line is as tall as the tallest of the fonts its glyphs come from, the font's own always.
        p.ascenso = metricas.ascent();
        p.descenso = metricas.descent();
        const QPointF origen(x0, linea.y() + linea.ascent());
        // The line's own runs (one per item and font): the layout's would ask every line and
        // merge its runs through a hash, a tenth of a new word's cost; runs of one font are merged
        // when painted anyway.
        for (const QGlyphRun &run : linea.glyphRuns(inicio, largo)) {
            const QRawFont rf = run.rawFont();
            p.ascenso = std::max(p.ascenso, rf.ascent());
            p.descenso = std::max(p.descenso, rf.descent());
            Pieza::Run propio{numeroDeCruda(rf), run.glyphIndexes(), run.positions()};
            for (QPointF &punto : propio.posiciones)
                punto -= origen;
            p.runs << std::move(propio);
        }
        // How far its last character's glyph reaches past its advance, read as QTextLayout reads
        // it when it fills a line (the font's bearing; none for characters beyond the BMP).
        if (!p.espacios) {
            const QChar ultimo = p.texto[fin - 1];
            if (!ultimo.isSurrogate())
                p.sobra = memo().sobraDe(id, ultimo, metricas);
        }
        r << p;
    }
    return r;
}

Estilo estiloDe(const QFont &base, const QTextCharFormat *formato)
{
    Estilo e;
    e.fuente = formato ? formato->font().resolve(base) : base;
    e.subrayado = e.fuente.underline();
    e.tachado = e.fuente.strikeOut();
    e.fuente.setUnderline(false);
    e.fuente.setStrikeOut(false);
    e.fuente.setOverline(false);
    if (formato && formato->hasProperty(QTextFormat::ForegroundBrush))
        e.color = formato->foreground().color();
    e.id = memo().idDe(e.fuente);
    // The memo's copy: a font made afresh looks its engines up again, the kept one has them.
    e.fuente = memo().fuente(e.id);
    return e;
}

int numeroDeCruda(const QRawFont &f)
{
    return memo().idDe(f);
}

} // namespace

MemoPiezas &memo()
{
    // Never destroyed: its glyph runs hold fonts, which must not outlive the application's font data.
    static MemoPiezas *unico = new MemoPiezas;
    return *unico;
}

// Cuts `texto`, finding the pieces the memo has; none when only QTextLayout can lay it out.
std::optional<Troceado> trocear(const QString &texto, const QFont &fuente,
                                const QList<QTextLayout::FormatRange> &formatos)
{
    int primeraLatina = 0;
    if (soloPorQt(texto, primeraLatina))
        return std::nullopt;

    // The stretches of one style: [cortes[i], cortes[i + 1]) drawn with estilos[i].
    Troceado r;
    r.primeraLatina = primeraLatina;
    const int n = int(texto.size());
    QList<int> cortes{0};
    {
        QList<QTextLayout::FormatRange> fs = formatos;
        std::sort(fs.begin(), fs.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
        int en = 0;
        for (const QTextLayout::FormatRange &f : std::as_const(fs)) {
            const int a = std::clamp(f.start, 0, n), b = std::clamp(f.start + f.length, 0, n);
            if (a >= b)
                continue;
            if (a < en) // formats laid over one another: QTextLayout merges them
                return std::nullopt;
            if (a > en) {
                r.estilos << estiloDe(fuente, nullptr);
                cortes << a;
            }
            r.estilos << estiloDe(fuente, &f.format);
            cortes << b;
            en = b;
        }
        if (en < n || r.estilos.isEmpty()) {
            r.estilos << estiloDe(fuente, nullptr);
            cortes << n;
        }
    }

    int desde = 0;
    qsizetype estilo = 0;
    std::vector<int> grafemas;
    const auto segmento = [&](int fin) {
        const bool salto = esSalto(texto[fin - 1]);
        const int finTexto = salto ? fin - 1 : fin;
        const qsizetype antes = r.trozos.size();
        // A word longer than any that fits a line is cut into runs of up to kTrozo units at its
        // characters' boundaries (one character longer than that is a run of its own): shaped
        // whole, it would only be cut again (see partir in disponer).
        const bool larga = finTexto - desde > TaTextoDispuesto::kPalabraParaQt;
        if (larga)
            TaGrafemas::calcular(QStringView(texto).mid(desde, finTexto - desde), grafemas);
        std::size_t g = 0;
        for (int a = desde; a < finTexto;) {
            while (cortes[estilo + 1] <= a)
                ++estilo;
            int b = std::min(finTexto, cortes[estilo + 1]);
            // A colour emoji at the start of a piece is a piece of its own, whatever follows it
            // ("👍 ", "👍.", "👍!" are one emoji shaped once: the font engine decodes its picture
            // each time it measures it). Cut only after it: text glued before an emoji stays whole.
            if (const int e = finEmoji(texto, a, b); e > a && e < b)
                b = e;
            if (larga) {
                while (desde + grafemas[g] <= a)
                    ++g;
                std::size_t h = g;
                while (h + 1 < grafemas.size() && desde + grafemas[h + 1] <= std::min(b, a + TaTextoDispuesto::kTrozo))
                    ++h;
                b = std::min(b, desde + grafemas[h]);
            }
            const bool latina = a >= primeraLatina;
            r.trozos << Trozo{a,
                              b,
                              estilo,
                              latina,
                              false,
                              false,
                              memo().buscar(QStringView(texto).mid(a, b - a), clave(r.estilos[estilo].id, latina))};
            a = b;
        }
        if (r.trozos.size() == antes) // a line break alone
            r.trozos << Trozo{finTexto, finTexto, estilo, false, false, false, nullptr};
        r.trozos.back().ultima = true;
        r.trozos.back().salto = salto;
        desde = fin;
    };
    const auto hasta = [&](int fin) {
        // A line break always ends a line, whatever the break finder says; and QTextLayout ends a
        // word at any space, so a line may also break where spaces end.
        for (int k = desde; k < fin - 1; ++k)
            if (esSalto(texto[k]) || (esEspacioQueParte(texto[k]) && !esEspacioQueParte(texto[k + 1])))
                segmento(k + 1);
        if (fin > desde)
            segmento(fin);
    };
    if (soloPartenLosEspacios(texto)) {
        hasta(n);
        return r;
    }
    // Break opportunities as QTextLayout finds them: over the text with line separators.
    QString separado = texto;
    separado.replace(u'\n', QChar::LineSeparator);
    QTextBoundaryFinder limites(QTextBoundaryFinder::Line, separado);
    for (qsizetype b = limites.toNextBoundary(); b != -1 && desde < n; b = limites.toNextBoundary())
        hasta(int(b));
    return r;
}

// Shapes the pieces of `t` the memo lacks, all at once (a layout per font), keeps them and fills
// them in. The same piece twice in one text is shaped once, and each gets what the memo kept; the
// pieces lacking are found in order, not through a hash (no copy of their texts but the one the
// memo keeps, a fifth of a short text's cost beyond its shaping).
void formarFaltantes(const QString &texto, Troceado &t)
{
    struct Falta {
        int clave;
        QStringView texto;
        qsizetype trozo;
    };
    std::vector<Falta> faltan;
    // A piece the same as the lacking one before it (a run of one emoji) takes its piece after.
    std::vector<std::pair<qsizetype, qsizetype>> iguales;
    for (qsizetype i = 0; i < t.trozos.size(); ++i) {
        const Trozo &z = t.trozos[i];
        if (z.pieza || z.a == z.b)
            continue;
        const Falta f{clave(t.estilos[z.estilo].id, z.latina), QStringView(texto).mid(z.a, z.b - z.a), i};
        if (!faltan.empty() && faltan.back().clave == f.clave && faltan.back().texto == f.texto)
            iguales.emplace_back(i, faltan.back().trozo);
        else
            faltan.push_back(f);
    }
    if (faltan.empty())
        return;
    const auto antes = [](const Falta &x, const Falta &y) {
        if (x.clave != y.clave)
            return x.clave < y.clave;
        if (const int c = x.texto.compare(y.texto); c != 0)
            return c < 0;
        return x.trozo < y.trozo;
    };
    std::sort(faltan.begin(), faltan.end(), antes);
    // The first of each piece, by font in the order of the text (as the layouts shape them).
    std::vector<const Falta *> primeras;
    for (std::size_t k = 0; k < faltan.size(); ++k)
        if (k == 0 || faltan[k].clave != faltan[k - 1].clave || faltan[k].texto != faltan[k - 1].texto)
            primeras.push_back(&faltan[k]);
    std::stable_sort(primeras.begin(), primeras.end(), [](const Falta *x, const Falta *y) {
        const int fx = fuenteDeClave(x->clave), fy = fuenteDeClave(y->clave);
        return fx != fy ? fx < fy : x->trozo < y->trozo;
    });
    for (std::size_t g = 0; g < primeras.size();) {
        const int id = fuenteDeClave(primeras[g]->clave);
        QList<Tramo> tramos;
        for (; g < primeras.size() && fuenteDeClave(primeras[g]->clave) == id; ++g)
            tramos << Tramo{primeras[g]->texto.toString(), latinaDeClave(primeras[g]->clave)};
        for (Pieza &p : formarPiezas(id, std::move(tramos))) {
            const QString suyo = p.texto;
            const Falta busca{clave(id, p.latina), suyo, 0};
            const std::shared_ptr<const Pieza> guardada = memo().guardar(std::move(p), busca.clave);
            for (auto it = std::lower_bound(faltan.begin(), faltan.end(), busca, antes);
                 it != faltan.end() && it->clave == busca.clave && it->texto == busca.texto; ++it)
                t.trozos[it->trozo].pieza = guardada;
        }
    }
    for (const auto &[i, de] : iguales)
        t.trozos[i].pieza = t.trozos[de].pieza;
}

} // namespace TaPiezasTexto

int TaTextoDispuesto::piezasFormadas()
{
    return TaPiezasTexto::memo().formadas();
}

void TaTextoDispuesto::olvidarPiezas()
{
    TaPiezasTexto::memo().olvidar();
}
