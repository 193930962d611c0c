#include "theme/TaTextoDispuesto.h"

#include "theme/TaGlifos.h"

#include "theme/TaGrafemas.h"
#include "theme/TaMotorFormato.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include <unicode/uchar.h>

// A piece as shaped once: its glyphs from its own origin on the baseline, and its measures.
struct TaTextoDispuesto::Pieza {
    // Glyphs of one font (the font's number in the memo), from the piece's origin on the baseline.
    struct Run {
        int fuente = -1;
        QList<quint32> glifos;
        QList<QPointF> posiciones;
    };
    QString texto;
    QFont fuente;
    QList<Run> runs;
    double avance = 0; // trailing spaces included
    double tinta = 0;  // up to the end of its last character that is not a space (0: spaces only)
    double sobra = 0;  // how far that character's glyph reaches past `tinta` (its negative right bearing)
    double ascenso = 0;
    double descenso = 0;
    bool espacios = true; // spaces only
    bool latina = false;  // shaped after a Latin letter (see formarPiezas)
};

namespace {

using Pieza = TaTextoDispuesto::Pieza;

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

// A piece to shape; `latina`: after a Latin letter of its text, or starting with one.
struct Tramo {
    QString texto;
    bool latina = false;
};

// Shapes `tramos` in `fuente` as QTextLayout shapes them in their texts. HarfBuzz runs every
// lookup of the font over a run, so one long run costs much less than many short ones: they go
// in lines of up to kPorLinea, a space between two where the first does not end with one.
// QTextLayout gives symbols and emoji the script of the letters before them, and a character's
// fallback font depends on it: a line of pieces after a Latin letter starts with an "a" (left out
// of the pieces); pieces before any (at the start of their texts) go first, after nothing.
QList<Pieza> formarPiezas(const QFont &fuente, QList<Tramo> tramos)
{
    constexpr int kPorLinea = 32;
    std::stable_partition(tramos.begin(), tramos.end(), [](const Tramo &t) { return !t.latina; });
    QString t;
    QList<std::pair<int, int>> donde; // line, offset in the text
    int lineas = 0, enLinea = 0;
    for (qsizetype k = 0; k < tramos.size(); ++k) {
        const Tramo &tr = tramos[k];
        const bool nueva = k == 0 || enLinea == kPorLinea || tr.latina != tramos[k - 1].latina;
        if (nueva) {
            if (k > 0)
                t += QChar::LineSeparator;
            ++lineas;
            enLinea = 0;
            if (tr.latina)
                t += QStringLiteral("a ");
        } else if (!esEspacio(t.back())) {
            t += u' ';
        }
        donde << std::pair{lineas - 1, int(t.size())};
        t += tr.texto;
        ++enLinea;
    }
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
    for (qsizetype k = 0; k < tramos.size(); ++k) {
        const QTextLine linea = l.lineAt(donde[k].first);
        const int inicio = donde[k].second;
        const int largo = int(tramos[k].texto.size());
        Pieza p;
        p.texto = tramos[k].texto;
        p.fuente = fuente;
        p.latina = tramos[k].latina;
        const double x0 = linea.cursorToX(inicio);
        p.avance = linea.cursorToX(inicio + largo) - x0;
        int fin = largo;
        while (fin > 0 && esEspacio(p.texto[fin - 1]))
            --fin;
        p.espacios = fin == 0;
        p.tinta = p.espacios ? 0 : fin == largo ? p.avance : linea.cursorToX(inicio + fin) - x0;
        // A line is as tall as the tallest of the fonts its glyphs come from, the font's own always.
        p.ascenso = metricas.ascent();
        p.descenso = metricas.descent();
        const QPointF origen(x0, linea.y() + linea.ascent());
        for (const QGlyphRun &run : l.glyphRuns(inicio, largo)) {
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
                p.sobra = std::max(0.0, -metricas.rightBearing(ultimo));
        }
        r << p;
    }
    return r;
}

// The memo of shaped pieces, shared by every text: two generations; a piece found in the old one
// moves to the young one.
class MemoPiezas {
public:
    // The piece `texto` in font number `fuente`, if kept (looked up without copying the text).
    std::shared_ptr<const Pieza> buscar(QStringView texto, int fuente)
    {
        const Vista k{texto, fuente};
        if (const auto it = m_nueva.find(k); it != m_nueva.end())
            return it->second;
        if (const auto it = m_vieja.find(k); it != m_vieja.end()) {
            const std::shared_ptr<const Pieza> p = it->second;
            poner(Clave{texto.toString(), fuente}, p);
            return p;
        }
        return nullptr;
    }
    std::shared_ptr<const Pieza> guardar(Pieza pieza, int fuente)
    {
        if (const auto it = m_nueva.find(Vista{pieza.texto, fuente}); it != m_nueva.end())
            return it->second;
        ++m_formadas;
        Clave k{pieza.texto, fuente};
        auto p = std::make_shared<const Pieza>(std::move(pieza));
        poner(std::move(k), p);
        return p;
    }

    // Fonts by number: a handful are ever used (sizes and weights of the theme).
    int idDe(const QFont &f)
    {
        if (m_ultima >= 0 && m_fuentes[m_ultima] == f)
            return m_ultima;
        for (qsizetype i = 0; i < m_fuentes.size(); ++i)
            if (m_fuentes[i] == f)
                return m_ultima = int(i);
        m_fuentes << f;
        return m_ultima = int(m_fuentes.size() - 1);
    }
    const QFont &fuente(int id) const { return m_fuentes[id]; }

    // Glyph fonts (fallbacks included) by number, so runs are merged by comparing numbers.
    int idDe(const QRawFont &f)
    {
        for (qsizetype i = 0; i < m_crudas.size(); ++i)
            if (m_crudas[i] == f)
                return int(i);
        m_crudas << f;
        return int(m_crudas.size() - 1);
    }
    const QRawFont &cruda(int id) const { return m_crudas[id]; }

    int formadas() const { return m_formadas; }
    void olvidar()
    {
        m_nueva.clear();
        m_vieja.clear();
    }

private:
    static constexpr std::size_t kPorGeneracion = 8192;
    struct Clave {
        QString texto;
        int fuente;
    };
    struct Vista {
        QStringView texto;
        int fuente;
    };
    // QString and QStringView of the same characters hash alike.
    struct Hash {
        using is_transparent = void;
        size_t operator()(const Clave &c) const { return qHashMulti(0, c.texto, c.fuente); }
        size_t operator()(const Vista &v) const { return qHashMulti(0, v.texto, v.fuente); }
    };
    struct Igual {
        using is_transparent = void;
        static Vista vista(const Clave &c) { return {c.texto, c.fuente}; }
        static Vista vista(const Vista &v) { return v; }
        template <typename A, typename B> bool operator()(const A &a, const B &b) const
        {
            const Vista x = vista(a), y = vista(b);
            return x.fuente == y.fuente && x.texto == y.texto;
        }
    };
    using Mapa = std::unordered_map<Clave, std::shared_ptr<const Pieza>, Hash, Igual>;

    void poner(Clave k, std::shared_ptr<const Pieza> p)
    {
        if (m_nueva.size() >= kPorGeneracion) {
            m_vieja = std::move(m_nueva);
            m_nueva = {};
        }
        m_nueva.insert_or_assign(std::move(k), std::move(p));
    }

    Mapa m_nueva, m_vieja;
    QList<QFont> m_fuentes;
    QList<QRawFont> m_crudas;
    int m_ultima = -1;
    int m_formadas = 0;
};

MemoPiezas &memo()
{
    // Never destroyed: its glyph runs hold fonts, which must not outlive the application's font data.
    static MemoPiezas *unico = new MemoPiezas;
    return *unico;
}

// What a stretch of the text is drawn with.
struct Estilo {
    QFont fuente; // for shaping: no decorations
    int id = 0;   // the font's number in the memo
    QColor color; // invalid: the pen's
    bool subrayado = false;
    bool tachado = false;
};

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

// A piece's key in the memo besides its text: its font, and whether it follows a Latin letter.
int clave(int fuente, bool latina)
{
    return fuente * 2 + (latina ? 1 : 0);
}

// A text cut into pieces where a line may break and where its style changes, line breaks left out.
struct Trozo {
    int a = 0, b = 0;
    qsizetype estilo = 0;
    bool latina = false; // at or after the text's first Latin letter
    bool ultima = false; // the last piece of a stretch between break opportunities
    bool salto = false;  // the stretch ends with a line break (after `b`)
    std::shared_ptr<const Pieza> pieza;
};
struct Troceado {
    QList<Estilo> estilos;
    QList<Trozo> trozos;
    int primeraLatina = 0; // where the text's first Latin letter is (its length if none)
};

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

    // Break opportunities as QTextLayout finds them: over the text with line separators.
    QString separado = texto;
    separado.replace(u'\n', QChar::LineSeparator);
    QTextBoundaryFinder limites(QTextBoundaryFinder::Line, separado);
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
    for (qsizetype hasta = limites.toNextBoundary(); hasta != -1 && desde < n; hasta = limites.toNextBoundary()) {
        const int fin = int(hasta);
        // A line break always ends a line, whatever the break finder says; and QTextLayout ends a
        // word at any space, so a line may also break where spaces end.
        for (int k = desde; k < fin - 1; ++k)
            if (esSalto(texto[k]) || (esEspacioQueParte(texto[k]) && !esEspacioQueParte(texto[k + 1])))
                segmento(k + 1);
        if (fin > desde)
            segmento(fin);
    }
    return r;
}

// Shapes the pieces of `t` the memo lacks, all at once (a layout per font), keeps them and fills
// them in.
void formarFaltantes(const QString &texto, Troceado &t)
{
    QHash<int, QList<Tramo>> porFuente;
    // The same piece twice in one text is shaped once; each gets what the memo kept.
    QHash<std::pair<QString, int>, std::shared_ptr<const Pieza>> formadas;
    for (const Trozo &z : std::as_const(t.trozos)) {
        if (z.pieza || z.a == z.b)
            continue;
        const int id = t.estilos[z.estilo].id;
        std::pair<QString, int> k{texto.mid(z.a, z.b - z.a), clave(id, z.latina)};
        if (formadas.contains(k))
            continue;
        porFuente[id] << Tramo{k.first, z.latina};
        formadas.insert(std::move(k), nullptr);
    }
    if (porFuente.isEmpty())
        return;
    for (auto it = porFuente.cbegin(); it != porFuente.cend(); ++it)
        for (Pieza &p : formarPiezas(memo().fuente(it.key()), it.value())) {
            std::pair<QString, int> k{p.texto, clave(it.key(), p.latina)};
            formadas[k] = memo().guardar(std::move(p), k.second);
        }
    for (Trozo &z : t.trozos)
        if (!z.pieza && z.a < z.b)
            z.pieza = formadas.value({texto.mid(z.a, z.b - z.a), clave(t.estilos[z.estilo].id, z.latina)});
}

} // namespace

int TaTextoDispuesto::piezasFormadas()
{
    return memo().formadas();
}

void TaTextoDispuesto::olvidarPiezas()
{
    memo().olvidar();
}

namespace {

// What `maxLineas` lines `ancho` wide can show, in UTF-16 units: a glyph is at least a pixel wide,
// so a line holds no more characters than it has pixels (64 at the least). 0: no bound.
qsizetype caben(double ancho, int maxLineas)
{
    if (maxLineas <= 0)
        return 0;
    return qsizetype(maxLineas) * std::max<qsizetype>(64, qsizetype(std::ceil(std::max(ancho, 0.0))));
}

// The start of `texto` up to `tope` units, never cutting a character in two; `formatos` cut with it.
QString hastaCaracter(const QString &texto, qsizetype tope, QList<QTextLayout::FormatRange> &formatos)
{
    const QStringView cerca = QStringView(texto).left(tope + 64);
    QTextBoundaryFinder grafemas(QTextBoundaryFinder::Grapheme, cerca.data(), int(cerca.size()));
    grafemas.setPosition(int(tope));
    if (!grafemas.isAtBoundary())
        grafemas.toPreviousBoundary();
    const int corte = std::max(0, int(grafemas.position()));
    QList<QTextLayout::FormatRange> dentro;
    for (QTextLayout::FormatRange f : formatos) {
        if (f.start >= corte)
            continue;
        f.length = std::min(f.length, corte - f.start);
        dentro << f;
    }
    formatos = std::move(dentro);
    return texto.left(corte);
}

} // namespace

std::shared_ptr<const TaTextoDispuesto> TaTextoDispuesto::disponer(const QString &texto, const QFont &fuente,
                                                                   double ancho, int maxLineas,
                                                                   const QList<QTextLayout::FormatRange> &formatos)
{
    return disponer(texto, fuente, ancho, maxLineas, formatos, Forma());
}

std::shared_ptr<const TaTextoDispuesto> TaTextoDispuesto::disponer(const QString &texto, const QFont &fuente,
                                                                   double ancho, int maxLineas,
                                                                   const QList<QTextLayout::FormatRange> &formatos,
                                                                   const Forma &forma)
{
    // A text kept to a few lines never lays out what those lines cannot show: a card's four lines of
    // somebody's 64 Ki word cost what four lines of words do (the elision of the last line goes
    // through QTextLayout, which takes the whole text it is given).
    if (const qsizetype tope = caben(ancho, maxLineas); tope > 0 && texto.size() > tope) {
        QList<QTextLayout::FormatRange> cortados = formatos;
        const QString corto = hastaCaracter(texto, tope, cortados);
        return disponer(corto, fuente, ancho, maxLineas, cortados, forma);
    }
    std::optional<Troceado> troceado = trocear(texto, fuente, formatos);
    if (!troceado)
        return porQtLayout(texto, fuente, ancho, maxLineas, formatos, forma);
    formarFaltantes(texto, *troceado);
    const QList<Estilo> &estilos = troceado->estilos;
    const QList<Trozo> &trozos = troceado->trozos;

    auto r = std::make_shared<TaTextoDispuesto>();
    r->m_texto = texto;
    const QFontMetricsF metricas(fuente);

    // The pieces of the current line, and where it stands.
    QList<Colocada> linea;
    double x = 0;     // the line so far, trailing spaces included
    double tinta = 0; // the line so far up to its last character that is not a space
    double sobra = 0; // how far that character's glyph reaches past `tinta`
    double asc = 0, desc = 0;
    int inicioLinea = 0;
    const auto cerrar = [&](int fin, bool envuelta) {
        Linea l;
        l.inicio = inicioLinea;
        l.largo = fin - inicioLinea;
        l.y = r->m_lineas.isEmpty() ? 0 : r->m_lineas.back().y + r->m_lineas.back().alto + forma.entreLineas;
        if (linea.isEmpty()) {
            asc = metricas.ascent();
            desc = metricas.descent();
        }
        l.ascenso = asc;
        l.alto = std::ceil(asc + desc);
        // As QTextLayout measures it: up to where its last glyph reaches; trailing spaces count on
        // a line that ends the text or at a line break.
        l.ancho = !envuelta && x > tinta ? x : tinta + sobra;
        // Aligned by its advance in 64ths of a pixel, as Qt does: a wrapped line's without the
        // trailing spaces, the others' with them.
        if (forma.alineacion & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double libre = ancho - (!envuelta && x > tinta ? x : tinta);
            l.x = std::trunc((forma.alineacion & Qt::AlignRight ? libre : libre / 2) * 64) / 64;
        }
        r->m_lineas << l;
        r->m_colocadas << linea;
        linea.clear();
        x = tinta = sobra = asc = desc = 0;
        inicioLinea = fin;
    };

    // A piece of a word wider than the line, placed where the line so far lets it (a piece that
    // does not fit goes on a new line, alone if it does not fit there either).
    const auto colocar = [&](const Trozo &z) {
        const Pieza &p = *z.pieza;
        if (!linea.isEmpty() && !p.espacios && x + p.tinta + p.sobra > ancho)
            cerrar(z.a, true);
        linea << Colocada{z.a, z.b - z.a, x, z.pieza, int(z.estilo)};
        if (!p.espacios) {
            tinta = x + p.tinta;
            sobra = p.sobra;
        }
        x += p.avance;
        asc = std::max(asc, p.ascenso);
        desc = std::max(desc, p.descenso);
    };
    // Places a run of a word wider than the line (words that long come in runs of up to kTrozo
    // units, see trocear), filling lines as QTextLayout would: a run that does not fit the line is
    // cut at its characters (grapheme clusters, where QTextLayout breaks inside a word), each shaped
    // once and kept in the memo like any piece. Linear in the word's length. Kerning and ligatures
    // across the cuts are lost, so a line may break a character away from where Qt would.
    std::vector<int> grafemas;
    const auto partir = [&](const Colocada &c) {
        const Pieza &p = *c.pieza;
        const Trozo entera{c.inicio, c.inicio + c.largo, c.estilo, false, false, false, c.pieza};
        if (p.espacios || x + p.tinta + p.sobra <= ancho) {
            colocar(entera);
            return;
        }
        TaGrafemas::calcular(QStringView(texto).mid(c.inicio, c.largo), grafemas);
        Troceado t;
        t.estilos = estilos;
        for (std::size_t k = 0; k + 1 < grafemas.size(); ++k) {
            const int a = c.inicio + grafemas[k], b = c.inicio + grafemas[k + 1];
            const bool latina = a >= troceado->primeraLatina;
            t.trozos << Trozo{a,
                              b,
                              c.estilo,
                              latina,
                              false,
                              false,
                              memo().buscar(QStringView(texto).mid(a, b - a), clave(estilos[c.estilo].id, latina))};
        }
        formarFaltantes(texto, t);
        for (const Trozo &letra : std::as_const(t.trozos))
            colocar(letra);
    };

    // Lines filled with whole stretches between break opportunities.
    QList<Colocada> segmento;
    double sx = 0, stinta = 0, ssobra = 0, sasc = 0, sdesc = 0;
    int desde = 0;
    for (const Trozo &t : std::as_const(trozos)) {
        if (t.pieza) {
            const Pieza &p = *t.pieza;
            segmento << Colocada{t.a, t.b - t.a, sx, t.pieza, int(t.estilo)};
            if (!p.espacios) {
                stinta = sx + p.tinta;
                ssobra = p.sobra;
            }
            sasc = std::max(sasc, p.ascenso);
            sdesc = std::max(sdesc, p.descenso);
            sx += p.avance;
        }
        if (!t.ultima)
            continue;
        if (!linea.isEmpty() && x + stinta + ssobra > ancho)
            cerrar(desde, true);
        if (linea.isEmpty() && stinta + ssobra > ancho) {
            // A word wider than the line breaks inside. Qt's own breaking costs more than linear
            // time in the word's length (half a second for 64 Ki letters), so it only gets words
            // as long as a real one may be; longer ones break here.
            if (t.b - desde <= kPalabraParaQt)
                return porQtLayout(texto, fuente, ancho, maxLineas, formatos, forma);
            for (const Colocada &c : std::as_const(segmento))
                partir(c);
        } else {
            for (Colocada c : std::as_const(segmento)) {
                if (!c.pieza->espacios) {
                    tinta = x + c.x + c.pieza->tinta;
                    sobra = c.pieza->sobra;
                }
                c.x += x;
                linea << c;
            }
            x += sx;
            asc = std::max(asc, sasc);
            desc = std::max(desc, sdesc);
        }
        const int fin = t.salto ? t.b + 1 : t.b;
        if (t.salto)
            cerrar(fin, false);
        desde = fin;
        segmento.clear();
        sx = stinta = ssobra = sasc = sdesc = 0;
    }
    // The last line, even when empty (an empty text, or one that ends with a line break).
    cerrar(int(texto.size()), false);

    if (maxLineas > 0 && r->m_lineas.size() > maxLineas)
        return elidida(texto, fuente, ancho, maxLineas, *r, formatos, forma);

    // One glyph run per font and colour. Lines under and through text are drawn as Qt draws them
    // (its offset and thickness for the font), one per stretch of adjacent pieces of one style.
    struct Acumulada {
        int fuente; // the glyph font's number in the memo
        QColor color;
        QList<quint32> glifos;
        QList<QPointF> posiciones;
    };
    qsizetype glifosTotales = 0;
    for (const QList<Colocada> &cs : std::as_const(r->m_colocadas))
        for (const Colocada &c : cs)
            for (const Pieza::Run &run : c.pieza->runs)
                glifosTotales += run.glifos.size();
    QList<Acumulada> acumuladas;
    const auto mismoColor = [](const QColor &a, const QColor &b) {
        return a.isValid() == b.isValid() && (!a.isValid() || a.rgba() == b.rgba());
    };
    for (qsizetype li = 0; li < r->m_lineas.size(); ++li) {
        const Linea &l = r->m_lineas[li];
        const double base = l.y + l.ascenso;
        int estiloAnterior = -1;
        for (Colocada c : std::as_const(r->m_colocadas[li])) {
            c.x += l.x;
            const Estilo &e = estilos[c.estilo];
            const QPointF desplazar(c.x, base);
            for (const Pieza::Run &run : c.pieza->runs) {
                qsizetype destino = -1;
                for (qsizetype k = 0; k < acumuladas.size() && destino < 0; ++k)
                    if (acumuladas[k].fuente == run.fuente && mismoColor(acumuladas[k].color, e.color))
                        destino = k;
                if (destino < 0) {
                    acumuladas << Acumulada{run.fuente, e.color, {}, {}};
                    acumuladas.back().glifos.reserve(glifosTotales);
                    acumuladas.back().posiciones.reserve(glifosTotales);
                    destino = acumuladas.size() - 1;
                }
                Acumulada &d = acumuladas[destino];
                d.glifos += run.glifos;
                for (const QPointF &p : run.posiciones)
                    d.posiciones.append(p + desplazar);
            }
            if (e.subrayado || e.tachado) {
                const double x1 = c.x + c.pieza->avance;
                if (c.estilo == estiloAnterior && !r->m_rayas.isEmpty()) {
                    // The same style on: the lines go on.
                    for (qsizetype k = r->m_rayas.size() - (e.subrayado && e.tachado ? 2 : 1); k < r->m_rayas.size();
                         ++k)
                        r->m_rayas[k].caja.setRight(std::floor(x1));
                } else {
                    const QFontMetricsF fm(e.fuente);
                    const double grosor = std::max(1.0, fm.lineWidth());
                    const double x0 = std::floor(c.x);
                    if (e.subrayado) {
                        double desvio = std::ceil(fm.underlinePos()) + 0.5;
                        if (fm.underlinePos() <= fm.descent())
                            desvio = std::min(desvio, fm.descent() - 0.5);
                        r->m_rayas << Raya{QRectF(x0, base + desvio - grosor / 2, std::floor(x1) - x0, grosor),
                                           e.color};
                    }
                    if (e.tachado) {
                        const double y = base - fm.ascent() / 3;
                        r->m_rayas << Raya{QRectF(x0, y - grosor / 2, std::floor(x1) - x0, grosor), e.color};
                    }
                }
            }
            estiloAnterior = c.estilo;
        }
    }
    r->m_tintas.reserve(acumuladas.size());
    for (const Acumulada &a : std::as_const(acumuladas)) {
        Tinta t;
        t.run.setRawFont(memo().cruda(a.fuente));
        t.run.setGlyphIndexes(a.glifos);
        t.run.setPositions(a.posiciones);
        t.color = a.color;
        r->m_tintas << t;
    }
    return r;
}

std::shared_ptr<const TaTextoDispuesto> TaTextoDispuesto::elidida(const QString &texto, const QFont &fuente, double ancho,
                                                                  int maxLineas, const TaTextoDispuesto &enLineas,
                                                                  const QList<QTextLayout::FormatRange> &formatos,
                                                                  const Forma &forma)
{
    // The last kept line keeps its pieces (words, or the characters of a word wider than a line)
    // that leave room for the ellipsis after them, and the ellipsis; what follows is dropped. The
    // whole is laid out again by pieces, its formats up to the cut: QTextLayout laid the whole text
    // out twice, and its elision shaped its rest once more, a millisecond for a poll option of 300
    // letters.
    const double puntos = QFontMetricsF(fuente).horizontalAdvance(QString(QChar(0x2026)));
    const int ultima = maxLineas - 1;
    int corte = enLineas.m_lineas[ultima].inicio;
    for (const Colocada &c : enLineas.m_colocadas[ultima]) {
        if (c.pieza->espacios)
            continue;
        if (c.x + c.pieza->tinta + puntos > ancho)
            break;
        corte = c.inicio + c.largo;
    }
    while (corte > enLineas.m_lineas[ultima].inicio && texto.at(corte - 1).isSpace())
        --corte;
    QList<QTextLayout::FormatRange> dentro;
    for (QTextLayout::FormatRange f : formatos) {
        if (f.start >= corte)
            continue;
        f.length = std::min(f.length, corte - f.start);
        dentro << f;
    }
    auto r = disponer(texto.left(corte) + QChar(0x2026), fuente, ancho, 0, dentro, forma);
    if (r->m_lineas.size() <= maxLineas)
        return r;
    return porQtLayout(texto, fuente, ancho, maxLineas, formatos, forma);
}

std::shared_ptr<const TaTextoDispuesto> TaTextoDispuesto::porQtLayout(const QString &texto, const QFont &fuente,
                                                                      double ancho, int maxLineas,
                                                                      const QList<QTextLayout::FormatRange> &formatos,
                                                                      const Forma &forma)
{
    // QTextLayout breaks lines at the Unicode line separator only; it has the line feed's length,
    // so the formats' offsets still hold.
    const bool alineada = forma.alineacion & (Qt::AlignRight | Qt::AlignHCenter);
    auto hacer = [&](QString t, bool conFormatos) {
        t.replace(u'\n', QChar::LineSeparator);
        auto l = std::make_shared<QTextLayout>(t, fuente);
        if (conFormatos)
            l->setFormats(formatos);
        l->setCacheEnabled(true);
        if (!alineada && forma.entreLineas == 0) {
            TaMotorFormato::envolver(*l, ancho);
            return l;
        }
        QTextOption opcion;
        opcion.setAlignment(forma.alineacion & Qt::AlignRight ? Qt::AlignRight
                            : forma.alineacion & Qt::AlignHCenter ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft);
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        l->setTextOption(opcion);
        double y = 0;
        l->beginLayout();
        for (QTextLine q = l->createLine(); q.isValid(); q = l->createLine()) {
            q.setLineWidth(ancho);
            q.setPosition(QPointF(0, y));
            y += q.height() + forma.entreLineas;
        }
        l->endLayout();
        return l;
    };
    std::shared_ptr<QTextLayout> l = hacer(texto, true);
    QString mostrado = texto;
    if (maxLineas > 0 && l->lineCount() > maxLineas) {
        // The offset, not the line: the line belongs to the layout replaced below.
        const int inicio = l->lineAt(maxLineas - 1).textStart();
        const QString resto = texto.mid(inicio).simplified();
        const QFontMetricsF metricas(fuente);
        mostrado = texto.left(inicio) + metricas.elidedText(resto, Qt::ElideRight, ancho);
        l = hacer(mostrado, false);
        // An ellipsis never fits a wider line, so the count only shrinks; guard anyway.
        for (double parte = 0.8; l->lineCount() > maxLineas && parte > 0.05; parte -= 0.2) {
            mostrado = texto.left(inicio) + metricas.elidedText(resto, Qt::ElideRight, ancho * parte);
            l = hacer(mostrado, false);
        }
    }
    auto r = std::make_shared<TaTextoDispuesto>();
    r->m_texto = mostrado;
    r->m_qt = l;
    for (int i = 0; i < l->lineCount(); ++i) {
        const QTextLine q = l->lineAt(i);
        r->m_lineas << Linea{q.textStart(), q.textLength(), q.y(), q.height(), q.ascent(), q.naturalTextWidth(),
                             alineada ? q.naturalTextRect().x() : 0.0};
    }
    return r;
}

double TaTextoDispuesto::xEn(int linea, int pos) const
{
    if (linea < 0 || linea >= m_lineas.size())
        return 0;
    if (m_qt)
        return m_qt->lineAt(linea).cursorToX(pos);
    return m_lineas[linea].x + xEnColocadas(linea, pos);
}

double TaTextoDispuesto::xEnColocadas(int linea, int pos) const
{
    const QList<Colocada> &cs = m_colocadas[linea];
    for (const Colocada &c : cs) {
        if (pos == c.inicio)
            return c.x;
        if (pos > c.inicio && pos < c.inicio + c.largo) {
            // Inside a piece (rare: links and formats start and end pieces): shaped again.
            QTextLayout l(c.pieza->texto, c.pieza->fuente);
            l.beginLayout();
            QTextLine q = l.createLine();
            q.setLineWidth(std::numeric_limits<float>::max() / 4);
            l.endLayout();
            return c.x + q.cursorToX(pos - c.inicio);
        }
    }
    if (cs.isEmpty() || pos < cs.front().inicio)
        return cs.isEmpty() ? 0 : cs.front().x;
    return cs.back().x + cs.back().pieza->avance;
}

QRectF TaTextoDispuesto::rectanguloNatural() const
{
    QRectF r;
    for (const Linea &l : m_lineas)
        r = r.united(QRectF(l.x, l.y, std::max(l.ancho, 1e-3), l.alto));
    return r;
}

QSizeF TaTextoDispuesto::tamano() const
{
    double w = 0, h = 0;
    for (const Linea &l : m_lineas) {
        w = std::max(w, l.x + l.ancho);
        h = l.y + l.alto;
    }
    return QSizeF(std::ceil(w), std::ceil(h));
}

void TaTextoDispuesto::pintarGlifos(QPainter &p, QPointF origen, double tapadaArriba) const
{
    // A run QTextLayout draws, or one of a colour of its own that is not opaque, covers nothing.
    if (m_qt) {
        for (const QGlyphRun &run : m_qt->glyphRuns())
            TaGlifos::dibujar(p, origen, run);
        return;
    }
    for (const Tinta &t : m_tintas)
        TaGlifos::dibujar(p, origen, t.run, !t.color.isValid() || t.color.alpha() == 255 ? tapadaArriba : 0);
}

void TaTextoDispuesto::pintar(QPainter &p, QPointF origen) const
{
    if (m_qt) {
        m_qt->draw(&p, origen);
        return;
    }
    const QPen pluma = p.pen();
    bool cambiada = false;
    for (const Tinta &t : m_tintas) {
        if (t.color.isValid()) {
            p.setPen(t.color);
            cambiada = true;
        } else if (cambiada) {
            p.setPen(pluma);
            cambiada = false;
        }
        TaGlifos::dibujar(p, origen, t.run);
    }
    for (const Raya &r : m_rayas)
        p.fillRect(r.caja.translated(origen), r.color.isValid() ? r.color : pluma.color());
    if (cambiada)
        p.setPen(pluma);
}
