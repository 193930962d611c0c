/*
 * Turns a post's raw text into what the wall shows: rich text with formats or with mentions only,
 * or plain text without Markdown structure for titles. The helpers work line by line on headings,
 * bullets and rules, and TaMotorFormato does the inline formats. FeedTextoCache sits on top: a
 * request's key is looked up in a memo shared by the whole process, and on a miss the text is
 * built and stored, pushing out the oldest entry when full. The memo has no lock, so its callers
 * must not run at the same time.
 */
#include "feed/FeedTexto.h"

#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "model/chats/FuncionesComunes.h"

#include <QHash>
#include <QQueue>
#include <QRegularExpression>

namespace {

bool horizontal(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString sinBordesHorizontales(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && horizontal(s[a]))
        ++a;
    while (b > a && horizontal(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

// A cheap test for a character that could begin a heading, bullet or rule, or for a line break.
// Text with none is returned untouched by taSinEstructuraMarkdown, outer spaces included.
bool conEstructura(const QString &t)
{
    for (const QChar c : t)
        switch (c.unicode()) {
        case '#': case '-': case '*': case '+': case '_': case '\n': case '\r':
            return true;
        default:
            break;
        }
    return false;
}

TaMotorFormato::TaEstiloFormato estiloBase(const QFont &base, const TaColor &color, const QSet<QString> &menciones)
{
    TaMotorFormato::TaEstiloFormato e;
    e.base = base;
    e.color = color;
    e.acento = TaColor::marca();
    // An empty set accepts every name as a mention. Otherwise the name is folded and trimmed
    // before the lookup, so the set must hold names already folded.
    e.esMencion = [menciones](const QString &nombre) {
        return menciones.isEmpty() || menciones.contains(taPlegar(nombre).trimmed());
    };
    return e;
}

} // namespace

// Spaces between the marks don't count: "- - -" is a rule, while "--" is too short and "-*-" mixes
// marks.
bool taEsReglaMarkdown(const QString &linea)
{
    QString r;
    for (const QChar c : linea)
        if (!c.isSpace())
            r.append(c);
    if (r.size() < 3)
        return false;
    const QChar p = r[0];
    if (p != QLatin1Char('-') && p != QLatin1Char('*') && p != QLatin1Char('_'))
        return false;
    return std::all_of(r.begin(), r.end(), [&](QChar c) { return c == p; });
}

QString taSinEstructuraMarkdown(const QString &texto)
{
    if (!conEstructura(texto))
        return texto;
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList fuera;
    for (QString linea : t.split(QLatin1Char('\n'))) {
        linea = sinBordesHorizontales(linea);
        // Tested before the bullets, or "* * *" would come out as a bullet followed by "* *".
        if (taEsReglaMarkdown(linea))
            continue;
        if (linea.startsWith(QLatin1Char('#'))) {
            qsizetype n = 0;
            while (n < linea.size() && linea[n] == QLatin1Char('#'))
                ++n;
            // One to six marks and then a space make a heading: "## Hola" becomes "Hola", while
            // "#tema" and a line with seven marks stay as they are.
            if (n <= 6 && n < linea.size() && linea[n] == QLatin1Char(' '))
                linea = sinBordesHorizontales(linea.mid(n));
        }
        if (linea.startsWith(QLatin1String("- ")) || linea.startsWith(QLatin1String("* ")) || linea.startsWith(QLatin1String("+ ")))
            linea = QStringLiteral("• ") + linea.mid(2);
        fuera.append(linea);
    }
    return fuera.join(QLatin1Char('\n'));
}

// The order matters: structure goes first, while line starts still exist, then inline formats,
// then tags. Blanks are collapsed last because a removed tag leaves a space: "a <b>c" passes
// through "a  c" and ends as "a c".
QString taTituloLimpio(const QString &texto)
{
    QString t = taSinEstructuraMarkdown(texto);
    static const QRegularExpression disparo(QStringLiteral("[*_~`\\[]"));
    if (t.contains(disparo)) {
        TaMotorFormato::TaEstiloFormato e;
        e.esMencion = [](const QString &) { return true; };
        t = TaMotorFormato::textoDeRico(t, e);
    }
    if (t.contains(QLatin1Char('<'))) {
        static const QRegularExpression etiqueta(QStringLiteral("<[^>]+>"));
        t.replace(etiqueta, QStringLiteral(" "));
    }
    static const QRegularExpression blancos(QStringLiteral("  |\\t|[\\x{000A}-\\x{000D}\\x{0085}\\x{2028}\\x{2029}]"));
    if (t.contains(blancos)) {
        static const QRegularExpression cualquiera(QStringLiteral("\\s+"));
        t = t.split(cualquiera, Qt::SkipEmptyParts).join(QLatin1Char(' '));
    }
    return sinBordesHorizontales(t);
}

TaMotorFormato::TaTextoRico feedTextoFormato(const QString &texto, const QFont &base, const TaColor &color,
                                             const QSet<QString> &menciones)
{
    TaMotorFormato::TaEstiloFormato e = estiloBase(base, color, menciones);
    e.soloMenciones = false;
    e.titulos = true;
    return TaMotorFormato::rico(texto, e);
}

TaMotorFormato::TaTextoRico feedTextoMenciones(const QString &texto, const QFont &base, const TaColor &color,
                                               const QSet<QString> &menciones)
{
    TaMotorFormato::TaEstiloFormato e = estiloBase(base, color, menciones);
    e.soloMenciones = true;
    e.titulos = false;
    return TaMotorFormato::rico(texto, e);
}

// The font, colour and mention set aren't in the key, so `estilo` and `version` must change
// whenever they do; otherwise the memo returns text built with the old ones.
QString FeedTextoPedido::llave() const
{
    return estilo + QLatin1Char('|') + QString::number(version) + QLatin1Char('|') +
           (soloMenciones ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('|') +
           (sinEstructura ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('|') + autor + QLatin1Char('|') + texto;
}

namespace FeedTextoCache {
namespace {

// The queue holds the map's keys in order of insertion, so both must change together.
struct Memo {
    QHash<QString, TaMotorFormato::TaTextoRico> mapa;
    QQueue<QString> cola;
    int construidos = 0;
};

Memo &memo()
{
    static Memo *m = new Memo;   // lives until the process ends
    return *m;
}

TaMotorFormato::TaTextoRico construir(const FeedTextoPedido &p)
{
    const QString cuerpo = p.sinEstructura ? taSinEstructuraMarkdown(p.texto) : p.texto;
    TaMotorFormato::TaTextoRico r = p.soloMenciones ? feedTextoMenciones(cuerpo, p.base, p.color, p.menciones)
                                                    : feedTextoFormato(cuerpo, p.base, p.color, p.menciones);
    if (p.autor.isEmpty())
        return r;
    // The author's name in bold before the text, in the text's colour.
    const QString prefijo = p.autor + QLatin1Char(' ');
    QFont negrita = p.base;
    negrita.setBold(true);
    TaMotorFormato::TaRunFormato run;
    run.inicio = 0;
    run.largo = int(prefijo.size());
    run.fuente = negrita;
    run.tinta = TaMotorFormato::TaTintaRun::Color;
    // The existing runs move right by the prefix before the bold one is added, or it would be
    // shifted too. With "Ana " in front, a run that began at 0 begins at 4.
    for (TaMotorFormato::TaRunFormato &x : r.runs)
        x.inicio += run.largo;
    r.runs.prepend(run);
    r.texto.prepend(prefijo);
    r.color = p.color;
    return r;
}

} // namespace

TaMotorFormato::TaTextoRico texto(const FeedTextoPedido &pedido)
{
    Memo &m = memo();
    const QString clave = pedido.llave();
    if (const auto it = m.mapa.constFind(clave); it != m.mapa.cend())
        return *it;
    // The oldest built entry leaves, not the least used: a hit doesn't move its key in the queue.
    if (m.cola.size() >= kTope)
        m.mapa.remove(m.cola.dequeue());
    ++m.construidos;
    m.cola.enqueue(clave);
    return *m.mapa.insert(clave, construir(pedido));
}

// The count of built texts is kept; only the entries go.
void vaciar()
{
    Memo &m = memo();
    m.mapa = {};
    m.cola = {};
}

int tamano()
{
    return int(memo().mapa.size());
}

int construidos()
{
    return memo().construidos;
}

} // namespace FeedTextoCache

bool feedAbrirFuera(const QUrl &url)
{
    return TaAvisoAperturaBloqueada::abrirEnlace(url);
}
