// Rendering of marked-up text: styled runs (`rico`) and plain text (`plano`).
#include "theme/texto/TaMotorFormato.h"

#include "media/visor/TaFiltroURL.h"

#include "platform/base/Registro.h"
#include "theme/color/TaApariencia.h"
#include "theme/texto/TaEstilo.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextCharFormat>

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <vector>

namespace TaMotorFormato {

namespace {

// Sizes in the design are logical pixels; Qt point sizes are 1/72 inch at
// 96 dpi, so one design point is three quarters of a Qt point.
qreal puntosQt(qreal puntosDiseno) { return puntosDiseno * 0.75; }

// The system font of the design: the interface family at the app's size.
QFont fuenteSistema()
{
    QFont f = QGuiApplication::font();
    // The emoji family comes second, so it is used only for characters the interface family lacks.
    // Every other attribute stays the application font's until a caller sets it.
    f.setFamilies({taFamiliaInterfaz(), QStringLiteral("Noto Color Emoji")});
    return f;
}

bool esBlanco(const Caracter &c) { return u_isUWhiteSpace(UChar32(c.cp)); }
bool esDeNombre(const Caracter &c)
{
    // Any numeric type counts, fractions and Roman numerals included, not just decimal digits. In
    // "@ana-b" the hyphen ends the name, which is "ana".
    return u_hasBinaryProperty(UChar32(c.cp), UCHAR_ALPHABETIC)
        || u_getIntPropertyValue(UChar32(c.cp), UCHAR_NUMERIC_TYPE) != U_NT_NONE || c.es(U'_');
}

// Quick look over the UTF-16 units for anything that could need the full
// reading. It may say yes for a text the full reading leaves as it is (that
// only costs time), never no for one it would change.
struct Vistazo {
    // All flags start false and mirar only ever raises them, so their order in the text doesn't
    // matter.
    bool disparador = false;
    bool almohadilla = false;
    bool arroba = false;
    bool corchete = false;
    bool enlace = false;
};

char32_t escalarEn(QStringView s, qsizetype p)
{
    // Reads forward only: a position on the second half of a surrogate pair, or on a lone
    // surrogate, yields that unit as it is.
    char32_t cp = s[p].unicode();
    if (QChar::isHighSurrogate(char16_t(cp)) && p + 1 < s.size() && s[p + 1].isLowSurrogate())
        cp = QChar::surrogateToUcs4(s[p], s[p + 1]);
    return cp;
}

bool unidadLetra(QStringView s, qsizetype p)
{
    return u_hasBinaryProperty(UChar32(escalarEn(s, p)), UCHAR_ALPHABETIC);
}

bool unidadLetraONumero(QStringView s, qsizetype p)
{
    const UChar32 cp = UChar32(escalarEn(s, p));
    return u_hasBinaryProperty(cp, UCHAR_ALPHABETIC) || u_getIntPropertyValue(cp, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Whether the character before position p might start with a letter or a
// number: anything that is not a lone ASCII unit could (marks, surrogates,
// prepended signs), so only a plain ASCII neighbour can say no.
bool anteriorPuedeSerLetra(QStringView s, qsizetype p)
{
    // Needs p >= 1, which mirar checks before calling. In "a.b" the neighbour of the dot is a
    // letter, so the answer is yes; in "/.b" it is no.
    const char16_t u = s[p - 1].unicode();
    if (u >= 0x80 || (p >= 2 && s[p - 2].unicode() >= 0x80))
        return true;
    return unidadLetraONumero(s, p - 1);
}

Vistazo mirar(QStringView s)
{
    Vistazo v;
    const qsizetype n = s.size();
    const char16_t *d = s.utf16();
    for (qsizetype p = 0; p < n; ++p) {
        const char16_t u = d[p];
        // Letters, digits and everything above "~" match none of the cases below, so most text
        // leaves the loop body here without reaching the switch.
        if (u > u'~' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            continue;
        switch (u) {
        case u'*': case u'_': case u'~': case u'`':
            v.disparador = true;
            break;
        // A bracket raises its own flag besides the general one, because it calls for the full
        // reading even in a style that ignores the other markers.
        case u'[':
            v.disparador = true;
            v.corchete = true;
            break;
        // A "#" counts wherever it stands, not just at the start of a line; colapsarTitulo decides
        // later.
        case u'#': v.almohadilla = true; break;
        case u'@': v.arroba = true; break;
        case u':':
            // Needs something before the colon and a slash after it: "x:/" qualifies, "nota: algo"
            // doesn't.
            if (p >= 1 && p + 1 < n && d[p + 1] == u'/')
                v.enlace = true;
            break;
        case u'.':
            // The unit after the dot must begin a letter, so "a.b" raises the flag while "1.5" and
            // "fin. Otra" don't. The cheap bounds tests go first because both helpers index the
            // string unchecked.
            if (p >= 1 && p + 1 < n && unidadLetra(s, p + 1) && anteriorPuedeSerLetra(s, p))
                v.enlace = true;
            break;
        default: break;
        }
    }
    return v;
}

// Builds the output text and its runs, joining neighbours that look the same.
class Constructor {
public:
    // `soloTexto`: only the characters are wanted; no runs, no fonts.
    Constructor(const TaEstiloFormato &estilo, bool soloTexto) : m_estilo(estilo), m_soloTexto(soloTexto) {}

    // The whole text as one plain span, sharing the caller's string.
    void todo(const QString &texto)
    {
        m_texto = texto;
        if (texto.isEmpty() || m_soloTexto)
            return;
        // A copy of the memoised look, so setting the length here leaves the memo's entry as it
        // was.
        TaRunFormato run = estiloDe(0, 0, false);
        run.largo = int(texto.size());
        m_runs.append(std::move(run));
    }

    void anadir(QStringView s, Formatos f, int nivel, const std::optional<QUrl> &url, bool mencion,
                bool dudoso = false)
    {
        // Empty spans leave no run, which lets conMenciones pass the slice before or after a
        // mention without checking it.
        if (s.isEmpty())
            return;
        // Returns before estiloDe, so no font is ever built when only the characters are wanted.
        if (m_soloTexto) {
            m_texto.append(s);
            return;
        }
        TaRunFormato run = estiloDe(f, nivel, mencion);
        // The start is the output's length so far, so it has to be read before the text is
        // appended below. It counts in the output, not in the source line, whose markers are gone.
        run.inicio = int(m_texto.size());
        run.largo = int(s.size());
        if (url) {
            // Applied after estiloDe, so the accent replaces the text colour. These changes touch
            // this copy alone and never reach the memo.
            run.enlace = *url;
            run.tinta = TaTintaRun::Acento;
            run.subrayado = true;
            run.dudoso = dudoso;
        }
        m_texto.append(s);
        // Runs are appended end to end, so stretching the last one is enough to join: "ab" then
        // "cd" in one look turn the run {0, 2} into {0, 4}.
        if (!m_runs.isEmpty() && m_runs.last().mismoEstilo(run))
            m_runs.last().largo += run.largo;
        else
            m_runs.append(std::move(run));
    }

    // A span outside links and code: "@name" tokens become their own runs.
    void conMenciones(const Linea &linea, int ini, int fin, Formatos f, int nivel)
    {
        // With no predicate, or no "@" in the span, there is nothing to split and the span goes
        // out whole.
        if (m_soloTexto || !m_estilo.esMencion || !linea.trozo(ini, fin).contains(u'@')) {
            anadir(linea.trozo(ini, fin), f, nivel, std::nullopt, false);
            return;
        }
        int pendiente = ini;
        int k = ini;
        while (k < fin) {
            // An "@" counts at the start of the span or after white space, so the one in "a@b"
            // stays plain text. The start counts whatever precedes it in the line, so a mention
            // right after a marker is found.
            const bool candidato = linea.c[size_t(k)].es(U'@') && (k == ini || esBlanco(linea.c[size_t(k - 1)]));
            if (!candidato) {
                ++k;
                continue;
            }
            int e = k + 1;
            while (e < fin && esDeNombre(linea.c[size_t(e)]))
                ++e;
            // An "@" with no name after it isn't flushed; it stays in the pending stretch and goes
            // out with the text around it.
            if (e == k + 1) {
                ++k;
                continue;
            }
            // In "hola @ana!" k is 5 and e is 9: "hola " goes out first, then "@ana", and "!"
            // stays pending for the call after the loop.
            anadir(linea.trozo(pendiente, k), f, nivel, std::nullopt, false);
            // The predicate gets the name without its "@", while the run below keeps the sign. A
            // refused name goes out as ordinary text, and anadir joins it to its neighbours.
            const bool mencion = m_estilo.esMencion(linea.trozo(k + 1, e).toString());
            anadir(linea.trozo(k, e), f, nivel, std::nullopt, mencion);
            pendiente = e;
            k = e;
        }
        anadir(linea.trozo(pendiente, fin), f, nivel, std::nullopt, false);
    }

    TaTextoRico terminar()
    {
        // Moves the text and runs out, so this must be the last call on the builder. The colours
        // travel unresolved, for formatos to resolve for the light or dark theme.
        TaTextoRico r;
        r.texto = std::move(m_texto);
        r.runs = std::move(m_runs);
        r.color = m_estilo.color;
        r.acento = m_estilo.acento;
        return r;
    }

private:
    // The look of a span from its markers, the line's title level and whether
    // it is a mention; fonts are built once per combination.
    const TaRunFormato &estiloDe(Formatos f, int nivel, bool mencion)
    {
        // Bits 0 to 4 hold the markers, 5 and 6 the title level, 7 the mention: markers 3 at level
        // 2 in a mention give 3 + 64 + 128 = 195. A sixth marker would not fit in this key.
        const auto clave = std::uint8_t((f & 0x1F) | (std::clamp(nivel, 0, 3) << 5) | (int(mencion) << 7));
        for (const auto &[k, run] : m_memo)
            if (k == clave)
                return run;
        TaRunFormato run;
        const bool negrita = tiene(f, Marca::Negrita);
        const bool cursiva = tiene(f, Marca::Cursiva);
        const bool codigo = tiene(f, Marca::Codigo);
        const bool titulo = nivel >= 1 && nivel <= 3;
        // With a base font each run carries a complete font, with weight and slant set in it.
        // Without one, only titles and code carry a font, and bold and italic travel as flags that
        // formatos applies. Code goes before title here; in the other branch the title's font
        // wins.
        if (m_estilo.base) {
            QFont fuente = codigo ? fuenteCodigo(true) : titulo ? *fuenteTitulo(nivel) : *m_estilo.base;
            // Bold wins over the lighter weight of a mention, so a mention inside bold text
            // doesn't look thinner than its surroundings.
            if (negrita)
                fuente.setWeight(QFont::Bold);
            else if (mencion)
                fuente.setWeight(QFont::DemiBold);
            if (cursiva)
                fuente.setItalic(true);
            run.fuente = fuente;
        } else {
            if (titulo)
                run.fuente = fuenteTitulo(nivel);
            else if (codigo)
                run.fuente = fuenteCodigo(false);
            run.fuerte = negrita || mencion;
            run.enfatizado = cursiva;
        }
        if (m_estilo.color)
            run.tinta = TaTintaRun::Color;
        run.subrayado = tiene(f, Marca::Subrayado);
        run.tachado = tiene(f, Marca::Tachado);
        // Comes after the text colour is set, so a mention keeps the accent even in a style with
        // its own colour.
        if (mencion)
            run.tinta = TaTintaRun::Acento;
        m_memo.emplace_back(clave, std::move(run));
        // The reference points into a vector that the next new look may reallocate, so callers
        // copy it at once.
        return m_memo.back().second;
    }

    // Held by reference: the style must outlive the builder.
    const TaEstiloFormato &m_estilo;
    const bool m_soloTexto;
    QString m_texto;
    QList<TaRunFormato> m_runs;
    std::vector<std::pair<std::uint8_t, TaRunFormato>> m_memo; // a handful of looks per text
};

// The atom that covers span [ini, fin), walking forward with the spans.
const Atomo *atomoQueCubre(const std::vector<Atomo> &atomos, size_t &desde, int ini, int fin)
{
    // `desde` is kept between calls, so spans and atoms must both come in ascending order. With
    // atoms [0, 4) and [10, 20), the span [10, 14) skips the first and finds the second, and [14,
    // 20) finds it again because the cursor stays on it.
    while (desde < atomos.size() && atomos[desde].fin < fin)
        ++desde;
    // The span must lie wholly inside the atom; a partial overlap gives null.
    if (desde < atomos.size() && atomos[desde].ini <= ini && atomos[desde].fin >= fin)
        return &atomos[desde];
    return nullptr;
}

bool soloEspacioHorizontal(QStringView s)
{
    // An empty text passes too, which plano relies on. A line feed is neither a tab nor a space
    // separator, so it fails.
    for (QChar ch : s)
        if (ch != u'\t' && ch.category() != QChar::Separator_Space)
            return false;
    return true;
}

} // namespace

// ---- Fonts -----------------------------------------------------------------

std::optional<QFont> fuenteTitulo(int nivel)
{
    qreal tamano = 0;
    QFont::Weight peso = QFont::Bold;
    switch (nivel) {
    case 1: tamano = 17; break;
    case 2: tamano = 15; peso = QFont::DemiBold; break;
    case 3: tamano = 13; break;
    // Levels outside 1 to 3 have no title font, so a caller must check the result or know the
    // level is in range, as estiloDe does.
    default: return std::nullopt;
    }
    QFont f = fuenteSistema();
    // Level 1 gives 17 * 0.75 = 12.75 Qt points, level 2 gives 11.25 and level 3 gives 9.75.
    f.setPointSizeF(puntosQt(tamano));
    f.setWeight(peso);
    return f;
}

QFont fuenteCodigo(bool conBase)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Beside a base font the size is 12.16 * 0.75 = 9.12 Qt points; otherwise it follows the body
    // text of the design.
    f.setPointSizeF(puntosQt(conBase ? 12.16 : taMedida(TaEstilo::cuerpo).tamano));
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    return f;
}

// ---- Runs ------------------------------------------------------------------

bool TaRunFormato::mismoEstilo(const TaRunFormato &otro) const
{
    // Start and length are left out on purpose: anadir joins neighbours and FormatosRecientes
    // finds earlier formats by look alone. A new field that changes the look must be added here,
    // or runs that differ would be merged.
    return fuerte == otro.fuerte && enfatizado == otro.enfatizado && subrayado == otro.subrayado
        && tachado == otro.tachado && tinta == otro.tinta && fuente == otro.fuente && enlace == otro.enlace
        && dudoso == otro.dudoso;
}

QList<QTextLayout::FormatRange> TaTextoRico::formatos() const
{
    return formatos(TaApariencia::compartida().oscuro());
}

namespace {

// The character formats of the last few run styles (a font, markers and a colour): most texts
// share two or three, and a format with a font is a score of properties to set.
class FormatosRecientes {
public:
    const QTextCharFormat *buscar(const TaRunFormato &run, quint64 color) const
    {
        // `lleno` keeps an unused entry from matching a default run with colour 0. The pointer
        // returned is good until poner overwrites that entry.
        for (const Entrada &e : m_entradas)
            if (e.lleno && e.color == color && e.run.mismoEstilo(run))
                return &e.formato;
        return nullptr;
    }
    void poner(const TaRunFormato &run, quint64 color, const QTextCharFormat &formato)
    {
        // The entries form a ring: the ninth style stored replaces the first.
        Entrada &e = m_entradas[m_siguiente];
        m_siguiente = (m_siguiente + 1) % m_entradas.size();
        e = {true, run, color, formato};
        e.run.inicio = e.run.largo = 0;
    }

private:
    struct Entrada {
        bool lleno = false;
        TaRunFormato run;
        quint64 color = 0;
        QTextCharFormat formato;
    };
    std::array<Entrada, 8> m_entradas;
    std::size_t m_siguiente = 0;
};

} // namespace

QList<QTextLayout::FormatRange> TaTextoRico::formatos(bool oscuro) const
{
    QList<QTextLayout::FormatRange> lista;
    lista.reserve(runs.size());
    const QColor colorTexto = color ? color->resolver(oscuro) : QColor();
    const QColor colorAcento = acento.resolver(oscuro);
    // One memo per thread, kept between calls, so no lock is needed.
    thread_local FormatosRecientes recientes;
    for (const TaRunFormato &run : runs) {
        const QColor tinta = run.tinta == TaTintaRun::Color ? colorTexto
                             : run.tinta == TaTintaRun::Acento ? colorAcento
                                                              : QColor();
        // The resolved colour is part of the key, so a run formatted for the light theme isn't
        // reused for the dark one when the colours differ. The key doesn't tell colour models
        // apart, so only plain RGB colours are stored.
        const quint64 clave = tinta.isValid() ? quint64(tinta.rgba64()) : 0;
        // Links carry their address: made each time.
        const bool guardable = run.enlace.isEmpty() && (!tinta.isValid() || tinta.spec() == QColor::Rgb);
        if (guardable)
            if (const QTextCharFormat *hecho = recientes.buscar(run, clave)) {
                // A stored format may be empty; the run then gets no range, but the hit still
                // saves building it.
                if (!hecho->isEmpty())
                    lista.append(QTextLayout::FormatRange{run.inicio, run.largo, *hecho});
                continue;
            }
        QTextCharFormat f;
        // Sets every font property, so it has to come before the flags below, which would
        // otherwise be overwritten by the font's own weight, slant and lines.
        if (run.fuente)
            f.setFont(*run.fuente, QTextCharFormat::FontPropertiesAll);
        if (run.fuerte)
            f.setFontWeight(QFont::Bold);
        if (run.enfatizado)
            f.setFontItalic(true);
        if (run.subrayado)
            f.setFontUnderline(true);
        if (run.tachado)
            f.setFontStrikeOut(true);
        // An invalid colour leaves the foreground unset, and the text is drawn with the painter's
        // pen.
        if (run.tinta == TaTintaRun::Color && colorTexto.isValid())
            f.setForeground(colorTexto);
        else if (run.tinta == TaTintaRun::Acento && colorAcento.isValid())
            f.setForeground(colorAcento);
        if (!run.enlace.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(run.enlace.toString(QUrl::FullyEncoded));
        }
        // Stored before the test for emptiness, so that plain runs are found next time as well.
        if (guardable)
            recientes.poner(run, clave, f);
        if (f.isEmpty())
            continue;
        lista.append(QTextLayout::FormatRange{run.inicio, run.largo, f});
    }
    return lista;
}

std::optional<QUrl> TaTextoRico::enlaceEn(int desplazamiento) const
{
    // The end is exclusive: a run at 5 of length 4 covers 5 to 8, and 9 belongs to the next. Runs
    // don't overlap, so the first that covers the offset settles the answer, link or not.
    for (const TaRunFormato &run : runs)
        if (desplazamiento >= run.inicio && desplazamiento < run.inicio + run.largo)
            return run.enlace.isEmpty() ? std::nullopt : std::optional<QUrl>(run.enlace);
    return std::nullopt;
}

qreal TaTextoRico::disponer(QTextLayout &layout, const QFont &fuente, qreal ancho) const
{
    // QTextLayout breaks lines only at the Unicode line separator; it has the
    // same length as the line feed, so the runs' offsets still hold.
    QString paraDisponer = texto;
    paraDisponer.replace(u'\n', QChar::LineSeparator);
    layout.setText(paraDisponer);
    layout.setFont(fuente);
    // The colours are resolved for the theme in force now, so a layout must be given its formats
    // again after the theme changes.
    layout.setFormats(formatos());
    return envolver(layout, ancho);
}

qreal envolver(QTextLayout &layout, qreal ancho)
{
    QTextOption opcion = layout.textOption();
    // Only the wrap mode changes; the caller's other options stay. A word wider than the line is
    // cut anywhere instead of running past the edge.
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcion);
    layout.beginLayout();
    qreal alto = 0;
    for (QTextLine linea = layout.createLine(); linea.isValid(); linea = layout.createLine()) {
        // The width comes first because it decides which text the line takes, and so its height.
        // Three lines of height 18 land at 0, 18 and 36, and the total is 54.
        linea.setLineWidth(ancho);
        linea.setPosition(QPointF(0, alto));
        alto += linea.height();
    }
    layout.endLayout();
    return alto;
}

// ---- rico / plano ----------------------------------------------------------

namespace {

// Calls porLinea(linea, primera) on every line of texto, the empty one after a
// trailing newline included, so callers put back one separator between lines.
template <typename PorLinea>
void recorrerLineas(const QString &texto, PorLinea porLinea)
{
    qsizetype inicio = 0;
    bool primera = true;
    // The test is <= so that the last empty line is visited: for "a\n" the first pass takes "a"
    // and moves to 2, equal to the size, and the second gives an empty line. An empty text gives
    // one empty line.
    while (inicio <= texto.size()) {
        qsizetype fin = texto.indexOf(u'\n', inicio);
        if (fin < 0)
            fin = texto.size();
        porLinea(QStringView(texto).mid(inicio, fin - inicio), primera);
        primera = false;
        inicio = fin + 1;
    }
}

// Delimiter pairs of a line, leaving the characters of links and mentions out.
std::vector<Par> paresFueraDeAtomos(const Linea &linea, const std::vector<Atomo> &ats)
{
    return ats.empty() ? pares(linea.c) : pares(mascara(linea.c, ats));
}

TaTextoRico construir(const QString &texto, const TaEstiloFormato &estilo, bool soloTexto)
{
    Constructor salida(estilo, soloTexto);
    const Vistazo v = mirar(texto);
    // Markers, "#" and "@" count only where the style reads them; brackets and possible links
    // always count. With titles off, "nota #3" goes out whole as a single run.
    const bool completo = (!estilo.soloMenciones && v.disparador) || (estilo.titulos && v.almohadilla)
                       || (estilo.esMencion && v.arroba) || v.corchete || v.enlace;
    if (!completo) {
        salida.todo(texto);
        return salida.terminar();
    }

    // One line object, filled again by leerLinea on each pass.
    Linea linea;
    recorrerLineas(texto, [&](QStringView vista, bool primera) {
        if (!primera)
            salida.anadir(u"\n", 0, 0, std::nullopt, false);

        leerLinea(vista, linea);
        // Size and atoms are taken after this call, so their positions refer to the line as it
        // leaves it.
        const int nivel = estilo.titulos ? colapsarTitulo(linea) : 0;
        const int n = linea.size();
        if (n > 0) {
            const std::vector<Atomo> ats = atomos(linea);
            const std::vector<Par> prs = estilo.soloMenciones ? std::vector<Par>{} : paresFueraDeAtomos(linea, ats);
            // Starts again with each line, since atom positions count from the start of their own
            // line.
            size_t cursor = 0;
            for (const Tramo &t : tramos(n, prs, ats)) {
                if (t.esMarcador)
                    continue;
                // Code is tested before atoms, so a link written inside code stays literal text
                // with no address.
                if (tiene(t.formatos, Marca::Codigo)) {
                    salida.anadir(linea.trozo(t.ini, t.fin), t.formatos, nivel, std::nullopt, false);
                } else if (const Atomo *a = atomoQueCubre(ats, cursor, t.ini, t.fin)) {
                    // Parts of an atom outside its visible range are dropped. The real host is
                    // appended once, when the span that closes the visible part goes by, without
                    // markers or address, so it isn't part of the link.
                    const bool dudoso = a->url && !a->hostReal.isEmpty();
                    if (t.ini >= a->visibleIni && t.fin <= a->visibleFin)
                        salida.anadir(linea.trozo(t.ini, t.fin), t.formatos, nivel, a->url, false, dudoso);
                    // Where a link could mislead, the host it really goes to follows it.
                    if (dudoso && t.fin == a->visibleFin)
                        salida.anadir(QString(QStringLiteral(" (") + a->hostReal + u')'), 0, nivel, std::nullopt,
                                      false);
                } else {
                    salida.conMenciones(linea, t.ini, t.fin, t.formatos, nivel);
                }
            }
        }
    });
    return salida.terminar();
}

} // namespace

TaTextoRico rico(const QString &texto, const TaEstiloFormato &estilo)
{
    return construir(texto, estilo, false);
}

QString textoDeRico(const QString &texto, const TaEstiloFormato &estilo)
{
    // The same reading as rico, so the characters and offsets match those of its text for the same
    // style.
    return construir(texto, estilo, true).texto;
}

QString plano(const QString &texto)
{
    const Vistazo v = mirar(texto);
    // A link without brackets needs no change in plain text, so only markers and "#" lead to the
    // full reading.
    if (!v.disparador && !v.almohadilla)
        return texto;

    QString resultado;
    resultado.reserve(texto.size());
    Linea linea;
    recorrerLineas(texto, [&](QStringView vista, bool primera) {
        if (!primera)
            resultado.append(u'\n');

        leerLinea(vista, linea);
        // The level is ignored; the call is made for what it does to the line.
        colapsarTitulo(linea);
        const int n = linea.size();
        if (n > 0) {
            const std::vector<Atomo> ats = atomos(linea);
            const std::vector<Par> prs = paresFueraDeAtomos(linea, ats);
            size_t cursor = 0;
            for (const Tramo &t : tramos(n, prs, ats)) {
                if (t.esMarcador)
                    continue;
                bool mostrar = tiene(t.formatos, Marca::Codigo);
                if (!mostrar) {
                    const Atomo *a = atomoQueCubre(ats, cursor, t.ini, t.fin);
                    // Shows text outside any atom and the visible part of each atom, as construir
                    // does, but adds no real host.
                    mostrar = !a || (t.ini >= a->visibleIni && t.fin <= a->visibleFin);
                }
                if (mostrar)
                    resultado.append(linea.trozo(t.ini, t.fin));
            }
        }
    });
    // When nothing but tabs and spaces is left, or nothing at all, the original is returned, so a
    // text made only of markers doesn't come out blank.
    if (soloEspacioHorizontal(resultado))
        return texto;
    return resultado;
}

// ---- Opening links ---------------------------------------------------------

bool enlaceAbrible(const QUrl &url)
{
    // Only listed schemes pass. Web links need a host and no user part; mail links need a
    // recipient in the path. Any other scheme is refused.
    if (!url.isValid())
        return false;
    const QString esquema = url.scheme().toLower();
    if (esquema == u"http" || esquema == u"https")
        return !url.host().isEmpty() && url.userInfo().isEmpty();
    if (esquema == u"mailto")
        return !url.path().isEmpty();
    return false;
}

bool abrirEnlace(const QUrl &url)
{
    if (!enlaceAbrible(url)) {
        // Logs the scheme alone, so the address itself stays out of the log.
        qCInfo(lcTheme) << "enlace no abierto: solo se abren enlaces web y de correo; esquema" << url.scheme();
        return false;
    }
    // The check above sees the address as given, and what is opened is the result of correoLimpio.
    // False can thus mean a refused link or one the desktop failed to open.
    return QDesktopServices::openUrl(TaFiltroURL::correoLimpio(url));
}

} // namespace TaMotorFormato
