#pragma once
// The inline markup of the texts users write (messages, posts, comments, tasks,
// company texts) and its rendering.
//
// Stored texts carry "*" bold, "_" italic, "__" underline, "~" strikethrough,
// the backtick for code, "[text](address)" named links, bare web addresses and
// "# ", "## ", "### " titles at the start of a line. The reader below works one
// line at a time on its user-perceived characters; positions and ranges count
// those characters and are half-open. `rico` turns a text into styled runs that
// a QTextLayout draws directly; `plano` gives the text without markup.
//
// The reader, `plano` and `textoDeRico` are pure and thread-safe (each thread
// builds its own link expression and character iterator); `rico` also builds
// fonts, so it needs the QGuiApplication; `formatos()` reads the appearance on
// the GUI thread.
#include "theme/color/TaColor.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTextLayout>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace TaMotorFormato {

// ---- Characters of a line -------------------------------------------------

// One user-perceived character, as the reader needs it: its first scalar and
// whether the character is that scalar alone (so "*" followed by a combining
// mark is not the marker "*").
struct Caracter {
    char32_t cp = 0;
    bool solo = true;
    bool es(char32_t c) const { return solo && cp == c; }
    friend bool operator==(const Caracter &, const Caracter &) = default;
};

// A line of text cut into characters. `limites` holds, for every character, the
// offset where it starts in `texto` and then the offset where the last one ends,
// so a range of characters maps to a slice of the original string.
struct Linea {
    QString propio;     // keeps the text alive when the line was read from a string
    QStringView texto;
    std::vector<int> limites{0};
    std::vector<Caracter> c;

    int size() const { return int(c.size()); }
    QStringView trozo(int ini, int fin) const
    {
        return texto.mid(limites[size_t(ini)], limites[size_t(fin)] - limites[size_t(ini)]);
    }
};

// Cuts `texto` into characters; `linea.texto` views it, so the caller keeps
// the string alive (hot paths reuse one Linea).
void leerLinea(QStringView texto, Linea &linea);
// The same over a string the line shares (safe with temporaries).
Linea leerLinea(const QString &texto);

// ---- Reader -----------------------------------------------------------------

enum class Marca : std::uint8_t { Negrita, Cursiva, Subrayado, Tachado, Codigo };

// The marker as typed: "*", "_", "__", "~" or the backtick.
QString textoDeMarca(Marca marca);
int largoDeMarca(Marca marca);
std::optional<Marca> marcaDeTexto(QStringView texto);

// A set of markers (bit i for Marca i).
using Formatos = std::uint8_t;
constexpr Formatos bit(Marca m) { return Formatos(1u << unsigned(m)); }
constexpr bool tiene(Formatos f, Marca m) { return (f & bit(m)) != 0; }

// A link found in a line: [ini, fin) in the line, `visible` the part shown to
// the reader, `url` the target (absent when none could be built).
struct Atomo {
    int ini = 0;
    int fin = 0;
    int visibleIni = 0;
    int visibleFin = 0;
    std::optional<QUrl> url;
    // The host the link really goes to, shown after it, when what it shows could mislead: a named
    // link whose text looks like an address elsewhere, or a host mixing scripts (then in its
    // punycode form). Empty otherwise.
    QString hostReal;
    friend bool operator==(const Atomo &, const Atomo &) = default;
};

// A pair of matching markers: the opening marker is [mIni, cIni), the content
// [cIni, cFin) (never empty), the closing marker [cFin, mFin).
struct Par {
    Marca marca = Marca::Negrita;
    int mIni = 0;
    int cIni = 0;
    int cFin = 0;
    int mFin = 0;
    friend bool operator==(const Par &, const Par &) = default;
};

// A span of a line: marker characters (not shown) or text with the markers of
// every pair whose content holds it.
struct Tramo {
    int ini = 0;
    int fin = 0;
    bool esMarcador = false;
    Formatos formatos = 0;
    friend bool operator==(const Tramo &, const Tramo &) = default;
};

inline bool esDelim(const Caracter &c)
{
    return c.solo && (c.cp == U'*' || c.cp == U'_' || c.cp == U'~' || c.cp == U'`');
}
// Latin letters and digits (and "_"), judged by the first scalar.
bool esPalabra(const Caracter &c);
// Any of "*", "_", "~", backtick, "[" (a text without them has no marker and
// no named link).
bool esDisparador(char16_t u);

std::vector<Atomo> atomos(const Linea &linea);
std::optional<Atomo> enlaceNombrado(const Linea &linea, int desde);
std::vector<Atomo> enlacesSueltos(const Linea &linea);
// The loose-link expression's matches over a line, as UTF-16 ranges, leftmost first.
std::vector<std::pair<int, int>> coincidenciasDeEnlace(QStringView texto);
bool puedeTenerEnlace(const std::vector<Caracter> &c);
// How many characters to cut from the end of a loose link's slice [ini, fin).
int recortarCola(const std::vector<Caracter> &c, int ini, int fin);
QString normalizarUrl(const QString &direccion);
std::optional<QUrl> urlDe(const QString &texto);
// Whether a link's address names a scheme ("file:", "javascript:"...; a port after a host is
// not one): a named link only goes to the web or to mail, else it is no link.
bool tieneEsquema(const QString &direccion);
// Whether a host's letters come from more than one script ("аpple.com" with a Cyrillic "а").
bool hostMezclaEscrituras(const QString &host);
// The host to show after a link going to `url` whose text is `visible` (see Atomo::hostReal).
QString hostQueAvisar(const QUrl &url, QStringView visible, bool nombrado);
std::vector<Caracter> mascara(const std::vector<Caracter> &c, const std::vector<Atomo> &atomos);
std::vector<Par> pares(const std::vector<Caracter> &c);
std::vector<Tramo> tramos(int n, const std::vector<Par> &pares, const std::vector<Atomo> &atomos);
// Removes a title prefix ("### ", "## ", "# ") and gives its level, else 0.
int colapsarTitulo(Linea &linea);

// ---- Rendering --------------------------------------------------------------

// How a place shows its marked-up text. Colours are light/dark pairs resolved
// only when the text is painted, so one rendering serves both appearances.
struct TaEstiloFormato {
    std::optional<QFont> base;      // absent: the view's font, with bold/italic laid over it
    std::optional<TaColor> color;   // absent: the view's text colour
    TaColor acento;                 // links and recognised mentions
    std::function<bool(const QString &)> esMencion; // empty: mentions are not looked for
    bool soloMenciones = false;     // markers show as typed; links, titles, mentions still work
    bool titulos = false;           // "# ", "## ", "### " make titles
};

// Where a run takes its colour from when painted.
enum class TaTintaRun : std::uint8_t { Ninguna, Color, Acento };

// One run of styled text over [inicio, inicio + largo) of TaTextoRico::texto
// (UTF-16 offsets, as QTextLayout wants them).
struct TaRunFormato {
    int inicio = 0;
    int largo = 0;
    std::optional<QFont> fuente;    // replaces the view's font for the run
    bool fuerte = false;            // bold over the view's font (no `fuente`)
    bool enfatizado = false;        // italic over the view's font (no `fuente`)
    bool subrayado = false;
    bool tachado = false;
    TaTintaRun tinta = TaTintaRun::Ninguna;
    QUrl enlace;                    // empty: no link
    bool dudoso = false;            // a link whose text could mislead: opening it asks first
    bool mismoEstilo(const TaRunFormato &otro) const;
    friend bool operator==(const TaRunFormato &, const TaRunFormato &) = default;
};

// The result of `rico`: the text as shown and its runs, in order, covering it.
struct TaTextoRico {
    QString texto;
    QList<TaRunFormato> runs;
    std::optional<TaColor> color;
    TaColor acento;

    // Character formats for QTextLayout::setFormats, with the colours resolved
    // for the appearance in force (call it while painting) or the one given.
    QList<QTextLayout::FormatRange> formatos() const;
    QList<QTextLayout::FormatRange> formatos(bool oscuro) const;
    // The link under a UTF-16 offset of `texto`, if any.
    std::optional<QUrl> enlaceEn(int desplazamiento) const;

    // Lays the text out in `layout` with `fuente` as the base font, wrapped to
    // `ancho` (line feeds break lines), colours for the appearance in force;
    // returns the height used. Draw it with layout.draw(&painter, origin).
    qreal disponer(QTextLayout &layout, const QFont &fuente, qreal ancho) const;
};

// Lays `layout` out in lines `ancho` wide, one under another, wrapping at word boundaries (inside
// a word wider than a line); returns the height used. Its text breaks lines at the Unicode line
// separator only: put one where a line feed is (they have the same length).
qreal envolver(QTextLayout &layout, qreal ancho);

TaTextoRico rico(const QString &texto, const TaEstiloFormato &estilo);
// Only the characters `rico` would show (no fonts: usable without a GUI).
QString textoDeRico(const QString &texto, const TaEstiloFormato &estilo);
QString plano(const QString &texto);
std::optional<QFont> fuenteTitulo(int nivel);
// The code font: 12.16 points with a base font, else the body size.
QFont fuenteCodigo(bool conBase);

// Links in texts open only on the web or as mail: http and https with a host
// and no user name, and mailto.
bool enlaceAbrible(const QUrl &url);
// Opens an allowed link with the desktop; refuses (returns false) any other.
bool abrirEnlace(const QUrl &url);

} // namespace TaMotorFormato
