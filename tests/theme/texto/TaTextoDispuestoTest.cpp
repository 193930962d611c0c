// Texts laid out from shaped pieces: lines where QTextLayout puts them, the same glyphs where it
// draws them, the texts it alone can lay out handed to it, and pieces shaped once.
#include "theme/texto/TaMotorFormato.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"
#include "theme/texto/TaTextoDispuesto.h"

#include "EntornoTema.h"
#include "support/CapturaPng.h"
#include "support/ImagenesDePrueba.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QTextLine>

#include <cmath>
#include <functional>

namespace {

// What QTextLayout makes of the same text (line feeds as line separators, as it wants them).
std::unique_ptr<QTextLayout> conQt(const QString &texto, const QFont &fuente, double ancho,
                                   const QList<QTextLayout::FormatRange> &formatos = {})
{
    QString t = texto;
    t.replace(u'\n', QChar::LineSeparator);
    auto l = std::make_unique<QTextLayout>(t, fuente);
    QTextOption op;
    op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l->setTextOption(op);
    l->setFormats(formatos);
    l->setCacheEnabled(true);
    l->beginLayout();
    double y = 0;
    for (QTextLine linea = l->createLine(); linea.isValid(); linea = l->createLine()) {
        linea.setLineWidth(ancho);
        linea.setPosition(QPointF(0, y));
        y += linea.height();
    }
    l->endLayout();
    return l;
}

// Compares the lines; returns an empty string when they agree, else what differs.
std::string diferencias(const TaTextoDispuesto &d, const QTextLayout &q)
{
    std::string r;
    if (d.lineas().size() != q.lineCount())
        return "lines: " + std::to_string(d.lineas().size()) + " vs " + std::to_string(q.lineCount());
    for (int i = 0; i < q.lineCount(); ++i) {
        const TaTextoDispuesto::Linea &a = d.lineas()[i];
        const QTextLine b = q.lineAt(i);
        if (a.inicio != b.textStart() || a.largo != b.textLength())
            r += "line " + std::to_string(i) + " range " + std::to_string(a.inicio) + "+" + std::to_string(a.largo) +
                 " vs " + std::to_string(b.textStart()) + "+" + std::to_string(b.textLength()) + "; ";
        if (a.y != b.y() || a.alto != b.height() || std::abs(a.ascenso - b.ascent()) > 1e-9)
            r += "line " + std::to_string(i) + " y/height/ascent; ";
        // Pieces are shaped apart (a kerning pair across a space may move), and QTextLayout adds to
        // a line the reach of its last glyph as the font of the script around it has it: a symbol
        // from a fallback font may reach a pixel or two further there.
        if (std::abs(a.ancho - b.naturalTextWidth()) > 2.5)
            r += "line " + std::to_string(i) + " width " + std::to_string(a.ancho) + " vs " +
                 std::to_string(b.naturalTextWidth()) + "; ";
    }
    return r;
}

// Sentences of made-up words drawn from a fixed list, with marks, numbers, links and emoji.
QString frase(QRandomGenerator &azar)
{
    static const QStringList palabras = {
        "hola", "equipo", "mañana", "revisamos", "el", "presupuesto", "a", "las", "diez", "reunión",
        "cliente", "propuesta", "¿vale?", "sí", "entregamos", "informe", "trimestral", "ya", "está",
        "listo", "ok", "superlativamente", "coordinación", "f", "fff",
        "jjj", "WAVE", "AV", "To", "1.250,00", "10:30", "(nota)", "—", "\"citas\"", "x-y-z", "a/b",
        "★", "→", "✓", "♥", "∞", "⌘", "«así»", "¡ojo!", "ñandú", "€20", "naïve", "Ångström"};
    static const QStringList emoji = {"👍", "🚀", "😂", "🎉", "❤️", "👀", "🔥", "✅", "👨‍👩‍👧"};
    QString t;
    const int n = 1 + int(azar.bounded(24));
    for (int i = 0; i < n; ++i) {
        QString w = palabras[azar.bounded(int(palabras.size()))];
        switch (azar.bounded(16)) {
        case 0:
            w = "**" + w + "**";
            break;
        case 1:
            w = "_" + w + "_";
            break;
        case 2:
            w = "https://tandelo.app/" + w;
            break;
        case 3:
            w += emoji[azar.bounded(int(emoji.size()))];
            break;
        case 4:
            w = emoji[azar.bounded(int(emoji.size()))];
            break;
        case 5:
            w = "~" + w + "~";
            break;
        default:
            break;
        }
        t += w;
        if (i + 1 < n)
            t += azar.bounded(12) == 0   ? QStringLiteral("\n")
                 : azar.bounded(10) == 0 ? QStringLiteral("  ")
                                         : QStringLiteral(" ");
    }
    return t;
}

// What `pintar` draws in black on white, in a picture of `tamano`.
QImage pintado(QSize tamano, const std::function<void(QPainter &)> &pintar)
{
    QImage img(tamano, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(Qt::black);
        pintar(p);
    }
    return img;
}

struct Rico {
    QString texto;
    QList<QTextLayout::FormatRange> formatos;
};

Rico rico(const QString &marcado)
{
    TaMotorFormato::TaEstiloFormato estilo;
    estilo.acento = TaColor(QColor(0x2B, 0xAE, 0x66));
    const TaMotorFormato::TaTextoRico r = TaMotorFormato::rico(marcado, estilo);
    return {r.texto, r.formatos(false)};
}

} // namespace

TEST(TextoDispuesto, LineasComoQTextLayout)
{
    struct Caso {
        const char *nombre;
        const char *texto;
        double ancho;
    };
    const Caso casos[] = {
        {"vacio", "", 200},
        {"una", "Hola equipo", 400},
        {"envuelve", "uno dos tres cuatro cinco seis siete ocho nueve diez once doce", 90},
        {"espaciosAlFinal", "hola   ", 400},
        {"espaciosAlEnvolver", "uno    dos    tres    cuatro", 70},
        {"espaciosAlPrincipio", "   hola mundo", 400},
        {"saltos", "Una línea\nOtra línea\n\nY tras una vacía", 400},
        {"saltoAlFinal", "Termina en salto\n", 400},
        {"separador", "uno\u2028dos", 400},
        {"emoji", "Vale 👍🚀 nos vemos allí 🎉 y 👨‍👩‍👧 también ❤️", 120},
        {"soloEmoji", "🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉", 100},
        {"emojiNuevos", "Listo 🩵🫨 y 🛜 🪭🫏🪼🫸🫷 de nuevo 🩷🪮", 90},
        {"guiones", "bien-hecho a/b/c x-y-z uno-dos-tres-cuatro", 60},
        {"simbolos", "Hecho ✓ → siguiente ★ paso ♥ ∞ ⌘ «así» €20 naïve", 90},
        {"justo", "aaaa bbbb cccc dddd", 0},
    };
    const QFont fuente = TaPintura::fuente(13);
    for (const Caso &c : casos) {
        const QString t = QString::fromUtf8(c.texto);
        double ancho = c.ancho;
        if (ancho == 0) // exactly the width of "aaaa bbbb": the edge itself
            ancho = conQt(QStringLiteral("aaaa bbbb"), fuente, 1000)->lineAt(0).naturalTextWidth();
        const auto d = TaTextoDispuesto::disponer(t, fuente, ancho);
        EXPECT_FALSE(d->porQt()) << c.nombre;
        EXPECT_EQ(diferencias(*d, *conQt(t, fuente, ancho)), "") << c.nombre;
    }
}

// Made-up messages with every format, at many widths: not one line breaks elsewhere, and the
// glyphs land where QTextLayout draws them.
TEST(TextoDispuesto, FrasesConFormatoComoQTextLayout)
{
    QRandomGenerator azar(5);
    const QFont fuente = TaPintura::fuente(13);
    int rapidas = 0, comparadas = 0;
    for (int i = 0; i < 600; ++i) {
        const Rico r = rico(frase(azar));
        const double ancho = 60 + azar.bounded(400);
        const auto d = TaTextoDispuesto::disponer(r.texto, fuente, ancho, 0, r.formatos);
        const auto q = conQt(r.texto, fuente, ancho, r.formatos);
        rapidas += !d->porQt();
        ASSERT_EQ(diferencias(*d, *q), "") << r.texto.toStdString() << " at " << ancho;
        if (i % 10)
            continue;
        // The same pixels, but for symbols from fallback fonts, which QTextLayout draws a fraction
        // of a pixel higher or lower (a misplaced word would change hundreds).
        const QSize s(int(ancho) + 20, int(d->tamano().height()) + 10);
        const QImage a = pintado(s, [&](QPainter &p) { d->pintar(p, QPointF(4, 4)); });
        const QImage b = pintado(s, [&](QPainter &p) { q->draw(&p, QPointF(4, 4)); });
        EXPECT_LE(pixelesDistintos(a, b, 40), 60) << r.texto.toStdString();
        ++comparadas;
    }
    // Long texts: their unknown words are shaped in several lines of one layout.
    for (int i = 0; i < 20; ++i) {
        TaTextoDispuesto::olvidarPiezas();
        QString largo = i % 2 ? QStringLiteral("👍 ¿Sí? ") : QString();
        for (int k = 0; k < 6; ++k)
            largo += frase(azar) + u' ';
        const Rico r = rico(largo.trimmed()); // as messages are sent
        const double ancho = 120 + azar.bounded(300);
        const auto d = TaTextoDispuesto::disponer(r.texto, fuente, ancho, 0, r.formatos);
        if (!d->porQt())
            ++rapidas;
        ASSERT_EQ(diferencias(*d, *conQt(r.texto, fuente, ancho, r.formatos)), "") << r.texto.toStdString();
    }
    // Words wider than the narrow widths go to QTextLayout; most texts do not.
    EXPECT_GT(rapidas, 490);
    EXPECT_EQ(comparadas, 60);
}

TEST(TextoDispuesto, LoQueSoloQtSabeDisponer)
{
    struct Caso {
        const char *nombre;
        const char *texto;
        double ancho;
        int maxLineas;
    };
    const Caso casos[] = {
        {"arabe", "مرحبا بالجميع، الاجتماع غدا", 400, 0},
        {"hebreoEnMedio", "Hola שלום adiós", 400, 0},
        {"tabulador", "uno\tdos", 400, 0},
        {"griego", "Reunión con Λάμπρος", 400, 0},
        {"cirilico", "Reunión con Дмитрий", 400, 0},
        {"chino", "你好世界 ok 👍", 400, 0},
        {"parrafos", "uno\u2029dos", 400, 0},
        {"guionBlando", "super\u00ADcalifragilístico", 400, 0},
        {"palabraLarga", "Supercalifragilisticoespialidosoyademasmuchomaslargo sin espacios", 120, 0},
        {"recortadaYArabe", "مرحبا بالجميع، الاجتماع غدا مرحبا بالجميع، الاجتماع غدا", 80, 2},
    };
    const QFont fuente = TaPintura::fuente(13);
    for (const Caso &c : casos) {
        const QString t = QString::fromUtf8(c.texto);
        const auto d = TaTextoDispuesto::disponer(t, fuente, c.ancho, c.maxLineas);
        EXPECT_TRUE(d->porQt()) << c.nombre;
        if (c.maxLineas > 0) {
            EXPECT_EQ(d->lineas().size(), c.maxLineas) << c.nombre;
            EXPECT_TRUE(d->texto().endsWith(QChar(0x2026))) << c.nombre;
        } else {
            EXPECT_EQ(diferencias(*d, *conQt(t, fuente, c.ancho)), "") << c.nombre;
        }
        // Its lines answer like the others.
        const TaTextoDispuesto::Linea &l = d->lineas().back();
        EXPECT_GT(d->tamano().height(), 0) << c.nombre;
        EXPECT_GE(d->xEn(int(d->lineas().size()) - 1, l.inicio + l.largo), 0) << c.nombre;
    }
    // Within its limit a text stays as it is.
    const auto corta = TaTextoDispuesto::disponer(QStringLiteral("uno dos"), fuente, 400, 2);
    EXPECT_FALSE(corta->porQt());
    EXPECT_EQ(corta->texto(), QStringLiteral("uno dos"));
}

TEST(TextoDispuesto, CadaPiezaSeFormaUnaVez)
{
    TaTextoDispuesto::olvidarPiezas();
    const QFont fuente = TaPintura::fuente(13);
    const int antes = TaTextoDispuesto::piezasFormadas();
    // "hola " twice in one text: shaped once; "hola" at the end is another piece.
    TaTextoDispuesto::disponer(QStringLiteral("hola hola mundo hola"), fuente, 400);
    EXPECT_EQ(TaTextoDispuesto::piezasFormadas() - antes, 3);
    // Known pieces in another text, another width: nothing shaped.
    TaTextoDispuesto::disponer(QStringLiteral("mundo hola hola"), fuente, 60);
    EXPECT_EQ(TaTextoDispuesto::piezasFormadas() - antes, 3);
    // Another font is another piece.
    TaTextoDispuesto::disponer(QStringLiteral("hola"), TaPintura::fuente(13, QFont::Bold), 400);
    EXPECT_EQ(TaTextoDispuesto::piezasFormadas() - antes, 4);
    TaTextoDispuesto::olvidarPiezas();
    TaTextoDispuesto::disponer(QStringLiteral("hola"), fuente, 400);
    EXPECT_EQ(TaTextoDispuesto::piezasFormadas() - antes, 5);
}

// A colour emoji is a piece of its own whatever follows it (the font engine decodes its picture each
// time it is shaped), and lays out as QTextLayout lays it out in its text.
TEST(TextoDispuesto, UnEmojiSeFormaUnaVezSigaLoQueLeSiga)
{
    TaTextoDispuesto::olvidarPiezas();
    const QFont fuente = TaPintura::fuente(13);
    // What may follow an emoji, learnt after another one.
    TaTextoDispuesto::disponer(QStringLiteral("Sí 🚀! 🚀? 🚀, 🚀."), fuente, 400);
    const int antes = TaTextoDispuesto::piezasFormadas();
    TaTextoDispuesto::disponer(QStringLiteral("Sí 👍! 👍? 👍, 👍."), fuente, 400);
    EXPECT_EQ(TaTextoDispuesto::piezasFormadas() - antes, 1);
    // Joined, toned and flagged ones stay whole; text glued before one stays with it.
    const char *const casos[] = {"Vale 👍. Sí 🚀! ¿Y tú 🎉? 👍👍, listo.", "Familia 👨‍👩‍👧, mano 👋🏽 y bandera 🇪🇸!",
                                 "hola👍. adiós🚀👀!", "Fin 🎉"};
    for (const char *c : casos)
        for (const double ancho : {70.0, 120.0, 400.0}) {
            const QString t = QString::fromUtf8(c);
            const auto d = TaTextoDispuesto::disponer(t, fuente, ancho);
            EXPECT_FALSE(d->porQt()) << c;
            EXPECT_EQ(diferencias(*d, *conQt(t, fuente, ancho)), "") << c << " at " << ancho;
        }
}

// Texts of Latin letters, digits, spaces, line feeds, the middle dot and . , : ; ! ? where a space, a
// line feed, another of them or the end follows are cut without Qt's break finder: it finds no break
// in them but where spaces end and after line feeds (all texts of four of these characters, and
// longer ones at random), and they lay out as QTextLayout lays them out.
TEST(TextoDispuesto, SoloPartenLosEspaciosEnTextosSencillos)
{
    const QString letras = QString::fromUtf8("aZá1 .,:;!?\nñ9·");
    const auto signo = [](QChar c) { return QStringLiteral(".,:;!?").contains(c); };
    const auto sencillo = [&](const QString &t) {
        for (qsizetype i = 0; i < t.size(); ++i)
            if (signo(t[i]) && i + 1 < t.size() && t[i + 1] != u' ' && t[i + 1] != u'\n' && !signo(t[i + 1]))
                return false;
        return true;
    };
    int probados = 0;
    const auto probar = [&](const QString &t) {
        if (!sencillo(t))
            return;
        ++probados;
        QString separado = t;
        separado.replace(u'\n', QChar::LineSeparator);
        QTextBoundaryFinder f(QTextBoundaryFinder::Line, separado);
        for (qsizetype p = f.toNextBoundary(); p != -1; p = f.toNextBoundary())
            if (p > 0 && p < t.size()) {
                ASSERT_TRUE((t[p - 1] == u' ' && t[p] != u' ') || t[p - 1] == u'\n')
                    << t.toStdString() << " breaks at " << p;
            }
    };
    for (QChar a : letras)
        for (QChar b : letras)
            for (QChar c : letras)
                for (QChar d : letras)
                    probar(QString(a) + b + c + d);
    QRandomGenerator azar(8);
    for (int i = 0; i < 100000; ++i) {
        QString t;
        for (int k = 0, n = 1 + int(azar.bounded(24)); k < n; ++k)
            t += letras[azar.bounded(int(letras.size()))];
        probar(t);
    }
    EXPECT_GT(probados, 30000);
    const QFont fuente = TaPintura::fuente(13);
    const char *const casos[] = {"Buenos días, equipo: hoy abrimos a las siete. ¿Vamos?",
                                 "Hola, ¡qué tal! Nos vemos a las 9 en punto.\nHasta luego... Sí!?",
                                 "Equipo Norte · hace 5 min", "uno  dos   tres.\n\ncuatro; cinco: seis!"};
    for (const char *c : casos)
        for (const double ancho : {60.0, 90.0, 130.0, 400.0}) {
            const QString t = QString::fromUtf8(c);
            const auto d = TaTextoDispuesto::disponer(t, fuente, ancho);
            EXPECT_EQ(diferencias(*d, *conQt(t, fuente, ancho)), "") << c << " at " << ancho;
        }
}

// Where a link's characters are: the caret's x on its lines, inside pieces too.
TEST(TextoDispuesto, XDelCursorComoQTextLayout)
{
    const Rico r = rico(QStringLiteral("Mirad **la** propuesta: https://tandelo.app/propuesta y decidme, por favor"));
    const QFont fuente = TaPintura::fuente(13);
    const auto d = TaTextoDispuesto::disponer(r.texto, fuente, 150, 0, r.formatos);
    const auto q = conQt(r.texto, fuente, 150, r.formatos);
    ASSERT_FALSE(d->porQt());
    ASSERT_EQ(diferencias(*d, *q), "");
    for (int i = 0; i < q->lineCount(); ++i) {
        const QTextLine l = q->lineAt(i);
        for (int pos = l.textStart(); pos <= l.textStart() + l.textLength(); ++pos)
            EXPECT_NEAR(d->xEn(i, pos), l.cursorToX(pos), 0.5) << "line " << i << " pos " << pos;
    }
}

// Underlined and struck-out runs draw their lines where QTextLayout does, in their colours.
TEST(TextoDispuesto, RayasYColores)
{
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        const Rico r = rico(QStringLiteral("Ver https://tandelo.app/a y ~tachado~ con __subrayado__ aquí"));
        const QFont fuente = TaPintura::fuente(13);
        const auto d = TaTextoDispuesto::disponer(r.texto, fuente, 180, 0, r.formatos);
        const auto q = conQt(r.texto, fuente, 180, r.formatos);
        ASSERT_FALSE(d->porQt());
        const QSize s(200, int(d->tamano().height()) + 10);
        const QImage a = pintado(s, [&](QPainter &p) {
            d->pintar(p, QPointF(4, 4));
            // The pen is as it was.
            EXPECT_EQ(p.pen().color(), QColor(Qt::black));
        });
        const QImage b = pintado(s, [&](QPainter &p) { q->draw(&p, QPointF(4, 4)); });
        EXPECT_LE(diferenciaMaxima(a, b), 40);
        if (!oscuro)
            a.save(carpetaCapturas() + QStringLiteral("/texto-dispuesto-rayas.png"));
    }
}


// A word longer than any real one and wider than the line (what a hostile member may send: 64 Ki
// letters, a link as long) breaks here, not in QTextLayout, whose breaking inside a word grows
// faster than the word: every line full to the width, the whole text covered, and shaping in
// proportion to its runs, not its letters. Up to a few thousand letters, where QTextLayout can
// still be asked, it breaks where Qt does.
TEST(TextoDispuesto, PalabraInterminableSeParteAqui)
{
    const QFont fuente = TaPintura::fuente(13);
    const QFontMetricsF metricas(fuente);
    QString mezcla;
    for (int i = 0; mezcla.size() < 64 * 1024; ++i)
        mezcla += QChar(u'a' + (i * 7 + i / 26) % 26);
    struct Caso {
        const char *nombre;
        Rico texto;
        int formadasMax; // pieces the layout may shape
    };
    const Caso casos[] = {
        {"letras", {QString(64 * 1024, u'a'), {}}, 4},
        {"mezcla", {mezcla, {}}, 64 * 1024 / TaTextoDispuesto::kTrozo + 26 + 4},
        {"enlace", rico(QStringLiteral("Mira https://acme.test/") + QString(64 * 1024, u'x') + QStringLiteral(" y ya")),
         12},
    };
    for (const Caso &c : casos) {
        TaTextoDispuesto::olvidarPiezas();
        const int antes = TaTextoDispuesto::piezasFormadas();
        const double ancho = 300;
        const auto d = TaTextoDispuesto::disponer(c.texto.texto, fuente, ancho, 0, c.texto.formatos);
        ASSERT_FALSE(d->porQt()) << c.nombre;
        EXPECT_LE(TaTextoDispuesto::piezasFormadas() - antes, c.formadasMax) << c.nombre;
        const QList<TaTextoDispuesto::Linea> &ls = d->lineas();
        // About as many lines as the letters' widths ask for.
        const double total = metricas.horizontalAdvance(c.texto.texto);
        EXPECT_GE(ls.size(), int(total / ancho)) << c.nombre;
        EXPECT_LE(ls.size(), int(total / ancho * 1.1) + 3) << c.nombre;
        int fin = 0;
        for (qsizetype i = 0; i < ls.size(); ++i) {
            EXPECT_EQ(ls[i].inicio, fin) << c.nombre << " line " << i;
            fin = ls[i].inicio + ls[i].largo;
            EXPECT_LE(ls[i].ancho, ancho) << c.nombre << " line " << i;
            // Full: the next letter would not have fitted (the link's first line ends at "Mira ").
            if (i > 0 && i + 2 < ls.size()) {
                EXPECT_GT(ls[i].ancho + metricas.horizontalAdvance(c.texto.texto[fin]), ancho - 1)
                    << c.nombre << " line " << i;
            }
        }
        EXPECT_EQ(fin, c.texto.texto.size()) << c.nombre;
        // It paints within its lines.
        EXPECT_LE(d->tamano().width(), ancho) << c.nombre;
    }
    // Words long enough to be broken here and short enough to ask QTextLayout: of letters without
    // kerning between them, the same lines and pixels; of mixed letters (kerning lost where runs
    // and lines are cut) as many lines, give or take one.
    struct Comparada {
        QString palabra;
        bool igual;
    };
    for (const Comparada &c : {Comparada{QString(2000, u'a'), true}, Comparada{QString(300, u'w'), true},
                               Comparada{mezcla.left(2000), false}}) {
        const QString t = QStringLiteral("Mira ") + c.palabra + QStringLiteral(" y ya");
        const auto d = TaTextoDispuesto::disponer(t, fuente, 250);
        ASSERT_FALSE(d->porQt());
        const auto q = conQt(t, fuente, 250);
        const std::string nombre = c.palabra.left(10).toStdString();
        if (!c.igual) {
            EXPECT_NEAR(d->lineas().size(), q->lineCount(), 1) << nombre;
            continue;
        }
        EXPECT_EQ(diferencias(*d, *q), "") << nombre;
        const QSize s(270, int(d->tamano().height()) + 10);
        const QImage a = pintado(s, [&](QPainter &p) { d->pintar(p, QPointF(4, 4)); });
        const QImage b = pintado(s, [&](QPainter &p) { q->draw(&p, QPointF(4, 4)); });
        EXPECT_LE(pixelesDistintos(a, b, 40), 60) << nombre;
    }
}

// A text kept to a few lines (a shared post's card: four) lays out only what those lines can show,
// however long the text somebody sent: a 64 Ki word, words, a link or lines, cut at a character,
// still filling its lines and elided at the last; a text within the bound is laid out whole.
TEST(TextoDispuesto, UnTextoDePocasLineasSoloDisponeLoQueCabe)
{
    const QFont fuente = TaPintura::fuente(11);
    const double ancho = 244;
    const int lineas = 4;
    QString palabras;
    while (palabras.size() < 64 * 1024)
        palabras += QStringLiteral("hola mundo ");
    QString renglones;
    while (renglones.size() < 64 * 1024)
        renglones += QStringLiteral("uno\n");
    QString banderas;   // two-unit characters, so a cut in the middle of one would show
    while (banderas.size() < 64 * 1024)
        banderas += QStringLiteral("\U0001F600");
    QString mezcla;   // letters that do not repeat in runs, so each run of the word is shaped anew
    for (int i = 0; mezcla.size() < 64 * 1024; ++i)
        mezcla += QChar(u'a' + (i * 7 + i / 26) % 26);
    struct Caso {
        const char *nombre;
        QString texto;
    };
    const Caso casos[] = {
        {"palabra", QString(64 * 1024, u'a')},
        {"mezcla", mezcla},
        {"palabras", palabras},
        {"renglones", renglones},
        {"emoji", banderas},
        {"enlace", QStringLiteral("https://acme.test/") + QString(64 * 1024, u'x')},
    };
    for (const Caso &c : casos) {
        TaTextoDispuesto::olvidarPiezas();
        const int antes = TaTextoDispuesto::piezasFormadas();
        const auto d = TaTextoDispuesto::disponer(c.texto, fuente, ancho, lineas);
        // Shaped: what the lines can show, in runs, not the whole text.
        EXPECT_LE(TaTextoDispuesto::piezasFormadas() - antes, lineas * int(ancho) / TaTextoDispuesto::kTrozo + 40)
            << c.nombre;
        // What shows: the text's start in full lines, the last one elided, never half a character.
        const QString mostrado = d->texto();
        EXPECT_LE(mostrado.size(), lineas * qsizetype(ancho)) << c.nombre;
        ASSERT_EQ(d->lineas().size(), lineas) << c.nombre;
        EXPECT_TRUE(c.texto.startsWith(mostrado.left(d->lineas().back().inicio))) << c.nombre;
        EXPECT_TRUE(mostrado.endsWith(QChar(0x2026))) << c.nombre;
        EXPECT_FALSE(mostrado.chopped(1).back().isHighSurrogate()) << c.nombre;
        EXPECT_LE(d->tamano().width(), ancho) << c.nombre;
    }
    // Within the bound nothing is cut.
    const QString corto = palabras.left(40);
    EXPECT_EQ(TaTextoDispuesto::disponer(corto, fuente, ancho, lineas)->texto(), corto);
    EXPECT_EQ(TaTextoDispuesto::disponer(palabras, fuente, ancho, 0)->texto(), palabras);
}

// A text past its line limit (a poll option in two lines, a card in four) is laid out by pieces,
// elided too: its lines up to the last as they were, the last one's words (or a long word's
// characters) while "…" still fits after them, lines where QTextLayout puts them for that text,
// its formats up to the cut. QTextLayout laid the whole text out twice for it (200 options of
// 300 letters, 72 ms of a colleague's GUI thread).
TEST(TextoDispuesto, UnTextoRecortadoSeDisponePorPiezas)
{
    struct Caso {
        const char *nombre;
        QString texto;
        double ancho;
        int maxLineas;
        QString mostrado;   // empty: only the rules below
        bool porPiezas = true;
    };
    const Caso casos[] = {
        {"palabras", QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez"), 80, 2, {}},
        {"unaLinea", QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez"), 80, 1, {}},
        {"conSalto", QStringLiteral("uno\ndos\ntres\ncuatro"), 300, 2, QStringLiteral("uno\ndos…")},
        {"opcion", QStringLiteral("12 ") + QString(296, u'a'), 200, 2, {}},
        {"emoji", QStringLiteral("🎉🚀👍😂🔥✅👀❤️").repeated(10), 100, 2, {}},
        {"espacios", QStringLiteral("uno        dos        tres        cuatro        cinco"), 60, 2, {}},
        // What it shows is one word wider than a line and short: QTextLayout breaks that (three
        // lines' worth of it, not the 600 letters).
        {"palabraLarga", QString(600, u'w'), 120, 3, {}, false},
    };
    const QFont fuente = TaPintura::fuente(12);
    for (const Caso &c : casos) {
        const auto d = TaTextoDispuesto::disponer(c.texto, fuente, c.ancho, c.maxLineas);
        EXPECT_EQ(d->porQt(), !c.porPiezas) << c.nombre;
        ASSERT_EQ(d->lineas().size(), c.maxLineas) << c.nombre;
        const QString mostrado = d->texto();
        ASSERT_TRUE(mostrado.endsWith(QChar(0x2026))) << c.nombre;
        if (!c.mostrado.isEmpty()) {
            EXPECT_EQ(mostrado, c.mostrado) << c.nombre;
        }
        // The start of the text, never half a character, nothing after the ellipsis.
        EXPECT_TRUE(c.texto.startsWith(mostrado.chopped(1))) << c.nombre;
        EXPECT_FALSE(mostrado.chopped(1).endsWith(u' ')) << c.nombre;
        EXPECT_LT(mostrado.size(), c.texto.size()) << c.nombre;
        // The lines before the last are the ones the whole text has.
        const auto entera = TaTextoDispuesto::disponer(c.texto, fuente, c.ancho);
        for (int i = 0; i + 1 < c.maxLineas; ++i) {
            EXPECT_EQ(d->lineas()[i].inicio, entera->lineas()[i].inicio) << c.nombre;
            EXPECT_EQ(d->lineas()[i].largo, entera->lineas()[i].largo) << c.nombre;
        }
        // The last one fills what it can: no further word fits before the ellipsis.
        EXPECT_LE(d->tamano().width(), std::ceil(c.ancho)) << c.nombre;
        EXPECT_EQ(diferencias(*d, *conQt(mostrado, fuente, c.ancho)), "") << c.nombre;
    }
    // The formats up to the cut go with it: the bold word stays bold.
    const Rico r = rico(QStringLiteral("**uno** dos tres cuatro cinco seis siete ocho nueve diez once doce"));
    const auto d = TaTextoDispuesto::disponer(r.texto, fuente, 80, 2, r.formatos);
    EXPECT_FALSE(d->porQt());
    const QSize s(100, int(d->tamano().height()) + 10);
    const QImage con = pintado(s, [&](QPainter &p) { d->pintar(p, QPointF(4, 4)); });
    const QImage sin = pintado(s, [&](QPainter &p) {
        TaTextoDispuesto::disponer(r.texto, fuente, 80, 2)->pintar(p, QPointF(4, 4));
    });
    EXPECT_GT(pixelesDistintos(con, sin, 40), 10);
}

TEST(TextoDispuesto, UnTextoQueSoloQtDisponeSeCortaEnSusLineas)
{
    // Arabic without spaces goes to QTextLayout; cut to 8 lines, its ellipsis may still leave a
    // ninth, and the shorter retries read the cut's offset, never a line of a layout replaced
    // (a feed caption of another member's 65,536 letters crashed there).
    QFont fuente = taFuente(TaEstilo::subencabezado);
    for (int n : {1500, 4000}) {
        const QString texto = QString(80, u'W') + QStringLiteral(": ") + QString(n, QChar(0x0645));
        QTextLayout::FormatRange negrita;
        negrita.start = 0;
        negrita.length = 82;
        negrita.format.setFontWeight(QFont::Bold);
        const auto d = TaTextoDispuesto::disponer(texto, fuente, 644, 8, {negrita});
        EXPECT_TRUE(d->porQt());
        EXPECT_LE(d->lineas().size(), 8) << n;
        EXPECT_LT(d->texto().size(), texto.size()) << n;
    }
}

TEST(TextoDispuesto, LineasAlineadasYSeparadasComoQTextLayout)
{
    // A poster's text: centred or to the right, lines two points apart. Lines break, stand and
    // start where QTextLayout puts them with the same option (a line's advance may differ by the
    // kerning of pieces shaped apart, so its start by half of that when centred), whether laid
    // out here or by QTextLayout itself; the caret and the natural rectangle follow.
    const char *const textos[] = {"¡Abrimos el lunes 12!", "uno dos tres cuatro cinco seis siete ocho nueve diez once",
                                  "Termina en espacios   ", "Una línea\nOtra más larga que la primera\n\nY tras una vacía",
                                  "Reunión con Λάμπρος mañana a las diez", "uno\tdos tres cuatro"};
    const QFont fuente = TaPintura::fuente(28, QFont::Bold);
    for (const Qt::Alignment al : {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft})
        for (const double entre : {0.0, 2.0})
            for (const char *c : textos) {
                const QString t = QString::fromUtf8(c);
                SCOPED_TRACE(testing::Message() << c << " al " << int(al) << " entre " << entre);
                TaTextoDispuesto::Forma forma;
                forma.alineacion = al;
                forma.entreLineas = entre;
                const double ancho = 260;
                const auto d = TaTextoDispuesto::disponer(t, fuente, ancho, 0, {}, forma);
                QString separado = t;
                separado.replace(u'\n', QChar::LineSeparator);
                QTextLayout q(separado, fuente);
                QTextOption op(al);
                op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                q.setTextOption(op);
                q.beginLayout();
                double y = 0;
                for (QTextLine l = q.createLine(); l.isValid(); l = q.createLine()) {
                    l.setLineWidth(ancho);
                    l.setPosition(QPointF(0, y));
                    y += l.height() + entre;
                }
                q.endLayout();
                ASSERT_EQ(d->lineas().size(), q.lineCount());
                QRectF natural;
                for (int i = 0; i < q.lineCount(); ++i) {
                    const TaTextoDispuesto::Linea &a = d->lineas()[i];
                    const QTextLine b = q.lineAt(i);
                    EXPECT_EQ(a.inicio, b.textStart()) << i;
                    EXPECT_NEAR(a.y, b.y(), 1e-9) << i;
                    EXPECT_NEAR(a.x, b.naturalTextRect().x(), 1.5) << i;
                    EXPECT_NEAR(d->xEn(i, a.inicio), b.cursorToX(b.textStart()), 1.5) << i;
                    natural = natural.united(b.naturalTextRect());
                }
                EXPECT_NEAR(d->rectanguloNatural().left(), natural.left(), 1.5);
                EXPECT_NEAR(d->rectanguloNatural().right(), natural.right(), 3);
            }
}

TEST(TextoDispuesto, LosGlifosSolosEnElColorDeLaPluma)
{
    // A shadow: every glyph in the pen's colour, whatever colour the formats give its runs,
    // where the text itself draws them.
    const QFont fuente = TaPintura::fuente(20, QFont::Bold);
    for (const char *c : {"Hola Ana, mira esto", "مرحبا بالجميع"}) {
        const QString t = QString::fromUtf8(c);
        QTextCharFormat verde;
        verde.setForeground(QColor(0x2B, 0xAE, 0x66));
        QTextCharFormat negra;
        negra.setFontWeight(QFont::Black);
        negra.setForeground(QColor(0x11, 0x11, 0x11));
        const QList<QTextLayout::FormatRange> formatos{{0, 4, verde}, {5, 3, negra}};
        TaTextoDispuesto::Forma forma;
        forma.alineacion = Qt::AlignHCenter;
        const auto d = TaTextoDispuesto::disponer(t, fuente, 300, 0, formatos, forma);
        const QImage texto = pintado(QSize(320, 60), [&](QPainter &p) { d->pintar(p, QPointF(10, 10)); });
        const QImage glifos = pintado(QSize(320, 60), [&](QPainter &p) {
            p.setPen(QColor(0xC0, 0x20, 0x20));
            d->pintarGlifos(p, QPointF(10, 10));
        });
        int tocados = 0;
        for (int y = 0; y < texto.height(); ++y)
            for (int x = 0; x < texto.width(); ++x) {
                const QRgb a = texto.pixel(x, y), b = glifos.pixel(x, y);
                EXPECT_EQ(a == qRgb(255, 255, 255), b == qRgb(255, 255, 255)) << c << " " << x << "," << y;
                if (b != qRgb(255, 255, 255)) {
                    ++tocados;
                    // Red over white only: never the accent's green or the text's black.
                    EXPECT_GE(qRed(b), qGreen(b)) << c << " " << x << "," << y;
                    EXPECT_EQ(qGreen(b), qBlue(b)) << c << " " << x << "," << y;
                }
            }
        EXPECT_GT(tocados, 100) << c;
    }
}
