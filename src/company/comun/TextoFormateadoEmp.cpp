/*
 * Turns marked-up text into one rendered block per line, or into plain text. Both paths cut the
 * text with the same splitter and take off each line's marker with the same classifier, so their
 * lines correspond one to one. On the rendered path a detector then searches the characters the
 * inline engine gave, and what it finds is written back as changes to the runs, not to the text,
 * so offsets measured once stay valid.
 */
#include "company/comun/TextoFormateadoEmp.h"

#include "company/directorio/DirectorioEstadoEmp.h"
#include "media/visor/TaFiltroURL.h"
#include "theme/color/TaColor.h"

#include <QRegularExpression>

#include <algorithm>

using TaMotorFormato::TaRunFormato;
using TaMotorFormato::TaTextoRico;

namespace {

bool esSalto(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Each break character ends a line and belongs to none, so n of them give n + 1 lines, some
// perhaps empty. The piece after the last break is appended outside the loop, which is why an
// empty text still gives one empty line.
QStringList cortarLineas(const QString &texto)
{
    QStringList r;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (esSalto(texto.at(i))) {
            r.append(texto.mid(inicio, i - inicio));
            inicio = i + 1;
        }
    r.append(texto.mid(inicio));
    return r;
}

// Splits the runs so that one starts at `pos` (a UTF-16 offset inside the text).
void partir(TaTextoRico &rico, int pos)
{
    for (qsizetype i = 0; i < rico.runs.size(); ++i) {
        TaRunFormato &r = rico.runs[i];
        // A position on a run's edge, or outside the runs, needs no cut and changes nothing. A run
        // from 0 to 10 cut at 4 becomes 0 to 4 and 4 to 10, both with the same format.
        if (pos > r.inicio && pos < r.inicio + r.largo) {
            TaRunFormato cola = r;
            cola.inicio = pos;
            cola.largo = r.inicio + r.largo - pos;
            // Shortened before the insert, which can move the list's items and leave `r` dangling.
            r.largo = pos - r.inicio;
            rico.runs.insert(i + 1, cola);
            return;
        }
    }
}

// The one link covering [ini, fin) over its whole length, if any.
std::optional<QUrl> enlaceUnico(const TaTextoRico &rico, int ini, int fin)
{
    std::optional<QUrl> visto;
    // How far the link reaches without a gap, which relies on the runs being in text order. For
    // [10, 20), runs 5 to 15 and 15 to 25 with the same link take it to 15 and then 25, so that
    // link is returned.
    int cubierto = ini;
    for (const TaRunFormato &r : rico.runs) {
        const int a = r.inicio, b = r.inicio + r.largo;
        if (b <= ini || a >= fin || r.largo == 0)
            continue;
        if (r.enlace.isEmpty() || a > cubierto)
            return std::nullopt;
        if (visto && *visto != r.enlace)
            return std::nullopt;
        visto = r.enlace;
        cubierto = b;
    }
    return cubierto >= fin ? visto : std::nullopt;
}

void ponerEnlace(TaTextoRico &rico, int ini, int fin, const QUrl &url)
{
    // With both edges cut first no run straddles them; an uncut one would fail the test below and
    // stay unlinked.
    partir(rico, ini);
    partir(rico, fin);
    for (TaRunFormato &r : rico.runs)
        if (r.inicio >= ini && r.inicio + r.largo <= fin) {
            r.enlace = url;
            r.tinta = TaMotorFormato::TaTintaRun::Acento;
            r.subrayado = true;
            r.dudoso = false;
        }
}

// The range [ini, fin) in UTF-16 offsets of the searched text, and the address to open, which can
// differ from the characters there.
struct Hallazgo {
    int ini = 0;
    int fin = 0;
    QString direccion;
};

// What the system's detector would find: web and e-mail addresses and phone numbers, leftmost
// first, none overlapping an earlier one.
std::vector<Hallazgo> detectar(const QString &texto)
{
    static const QRegularExpression correo(
        QStringLiteral(R"((?<![\w.+-])[\w.+-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*\.[A-Za-z]{2,}(?![\w-]))"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression web(
        QStringLiteral(R"((?<![\w@.])(?:(?:https?://)[^\s<>"]+|www\.[^\s<>"]+|[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.(?:com|org|net|io|dev|app|info|biz|co|mx|es|ar|cl|pe|uy|edu|gob|gov)(?:/[^\s<>"]*)?)(?![\w@]))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression telefono(QStringLiteral(R"((?<![\w+])\+?\(?\d[\d ().-]{5,}\d(?!\w))"));
    static const QRegularExpression fecha(QStringLiteral(R"(^\d{1,4}[-./]\d{1,2}[-./]\d{1,4}$)"));

    std::vector<Hallazgo> todos;
    for (auto it = correo.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        todos.push_back({int(m.capturedStart()), int(m.capturedEnd()), TextosDirectorio::enlaceCorreo(m.captured())});
    }
    for (auto it = web.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        QString t = m.captured();
        // Trailing punctuation belongs to the sentence, not to the address.
        int fin = int(m.capturedEnd());
        while (!t.isEmpty() && QStringLiteral(".,;:!?)]}'").contains(t.back())) {
            t.chop(1);
            --fin;
        }
        if (t.isEmpty())
            continue;
        const QString bajo = t.toLower();
        const QString dir = bajo.startsWith(u"http://") || bajo.startsWith(u"https://") || bajo.startsWith(u"mailto:")
                                ? t
                                : QStringLiteral("https://") + t;
        todos.push_back({int(m.capturedStart()), fin, dir});
    }
    for (auto it = telefono.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const QString t = m.captured();
        QString numero;
        int digitos = 0;
        for (const QChar c : t)
            if (c.isDigit() || c == u'+') {
                numero.append(c);
                digitos += c.isDigit() ? 1 : 0;
            }
        // The pattern only sets a minimum length with separators included, so the digits are
        // counted here: "+34 600 123 456" has 11 and passes as "+34600123456". A date such as
        // "2024-01-15" has 8 and would pass too without the `fecha` test.
        if (digitos < 7 || digitos > 15 || fecha.match(t).hasMatch())
            continue;
        todos.push_back({int(m.capturedStart()), int(m.capturedEnd()), TextosDirectorio::enlaceTelefono(numero)});
    }
    // The finds arrive grouped by kind, and the overlap pass needs them by start. On an equal
    // start the stable sort keeps e-mail before web before phone.
    std::stable_sort(todos.begin(), todos.end(), [](const Hallazgo &a, const Hallazgo &b) { return a.ini < b.ini; });
    std::vector<Hallazgo> r;
    int hasta = 0;
    for (Hallazgo &h : todos)
        if (h.ini >= hasta && h.fin > h.ini) {
            hasta = h.fin;
            r.push_back(std::move(h));
        }
    return r;
}

} // namespace

// Titles are tested on the whole line but list markers on what follows the indent, so "  # x" is
// an ordinary line while "  - x" is a bullet of level 1.
std::pair<BloqueFormato, QString> clasificarLineaEmp(const QString &linea)
{
    using T = BloqueFormato::Tipo;
    if (linea.startsWith(u"### "))
        return {{T::subtitulo, 0, {}}, linea.mid(4)};
    if (linea.startsWith(u"## "))
        return {{T::encabezado, 0, {}}, linea.mid(3)};
    if (linea.startsWith(u"# "))
        return {{T::titulo, 0, {}}, linea.mid(2)};
    qsizetype espacios = 0;
    while (espacios < linea.size() && linea.at(espacios) == u' ')
        ++espacios;
    // Integer division ignores an odd space: three spaces still give level 1.
    const int nivel = int(espacios / 2);
    const QString resto = linea.mid(espacios);
    if (resto.startsWith(u"• ") || resto.startsWith(u"- "))
        return {{T::vineta, nivel, QStringLiteral("•")}, resto.mid(2)};
    // For "  12. Pan" the level is 1, the mark "12." and the content "Pan", since the match
    // includes the space after the point. Four digits, as in "2024. ", do not match.
    static const QRegularExpression numero(QStringLiteral(R"(^(\d{1,3})\. )"));
    if (const auto m = numero.match(resto); m.hasMatch())
        return {{T::vineta, nivel, m.captured(1) + u'.'}, resto.mid(m.capturedLength())};
    return {{T::cuerpo, 0, {}}, linea};
}

QList<LineaFormateada> lineasFormateadasEmp(const QString &texto)
{
    TaMotorFormato::TaEstiloFormato estilo;
    estilo.acento = TaColor::marca();
    QList<LineaFormateada> r;
    const QStringList lineas = cortarLineas(texto);
    r.reserve(lineas.size());
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        auto [bloque, contenido] = clasificarLineaEmp(lineas.at(i));
        LineaFormateada l;
        l.id = int(i);
        l.bloque = std::move(bloque);
        l.texto = TaMotorFormato::rico(contenido, estilo);
        // Has to follow the rendering, because the detector's offsets count the rendered
        // characters, without the inline markers.
        enlazarSueltosEmp(l.texto);
        r.append(std::move(l));
    }
    return r;
}

void enlazarSueltosEmp(TaTextoRico &rico)
{
    if (rico.texto.isEmpty())
        return;
    // Links are set on existing runs only, so a text without runs first gets one over its whole
    // length.
    if (rico.runs.isEmpty()) {
        TaRunFormato todo;
        todo.largo = int(rico.texto.size());
        rico.runs.append(todo);
    }
    const std::vector<Hallazgo> hallados = detectar(rico.texto);
    for (auto it = hallados.rbegin(); it != hallados.rend(); ++it) {
        // A find wholly under one link keeps it; one partly linked, or under two different links,
        // is linked anew as a whole.
        const std::optional<QUrl> ya = enlaceUnico(rico, it->ini, it->fin);
        if (ya)
            continue;
        // Strict parsing makes a malformed address invalid instead of repairing it, and the find
        // then stays as it was.
        const QUrl url(it->direccion, QUrl::StrictMode);
        if (!url.isValid())
            continue;
        if (!TaFiltroURL::enlaceWeb(url) && !TaFiltroURL::esquemasDelSistema().contains(url.scheme().toLower()))
            continue;
        ponerEnlace(rico, it->ini, it->fin, url);
    }
}

QString sinMarcadoresEmp(const QString &texto)
{
    // The characters the rendering shows, without building its fonts.
    TaMotorFormato::TaEstiloFormato estilo;
    QStringList r;
    // Line markers go too, list marks included: "# A" and "- b" give "A" and "b".
    for (const QString &linea : cortarLineas(texto))
        r.append(TaMotorFormato::textoDeRico(clasificarLineaEmp(linea).second, estilo));
    return r.join(u'\n');
}
