#include "theme/texto/TaMotorFormato.h"

#include "support/CapturaPng.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextCharFormat>
#include <QWidget>

#include <vector>

using namespace TaMotorFormato;

namespace {

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

// Each run as its text and its look: b bold, i italic, u underline, s strike,
// c text colour, a accent, L link, F own font.
QString runsComoTexto(const TaTextoRico &r)
{
    QStringList partes;
    for (const TaRunFormato &run : r.runs) {
        QString marcas;
        if (run.fuente) marcas += u'F';
        if (run.fuerte) marcas += u'b';
        if (run.enfatizado) marcas += u'i';
        if (run.subrayado) marcas += u'u';
        if (run.tachado) marcas += u's';
        if (run.tinta == TaTintaRun::Color) marcas += u'c';
        if (run.tinta == TaTintaRun::Acento) marcas += u'a';
        if (!run.enlace.isEmpty()) marcas += u'L';
        partes << r.texto.mid(run.inicio, run.largo) + u'|' + marcas;
    }
    return partes.join(u" / ");
}

TaEstiloFormato sinBase(bool titulos = true)
{
    TaEstiloFormato e;
    e.acento = TaColor(QColor(0x4E9BF0), QColor(0x1F7AE0));
    e.titulos = titulos;
    return e;
}

TaEstiloFormato conBase()
{
    TaEstiloFormato e = sinBase();
    QFont base;
    base.setFamily(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(10);
    e.base = base;
    e.color = TaColor(QColor(0x222222));
    return e;
}

bool esAna(const QString &nombre) { return nombre == u"ana"; }

class Grabadora : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertas;
public slots:
    void abrir(const QUrl &url) { abiertas.append(url); }
};

} // namespace

TEST(TaMotorFormatoRico, RunsSinFuenteBase)
{
    const struct {
        const char *texto;
        const char *runs;
    } casos[] = {
        {"hola", "hola|"},
        {"*a*", "a|b"},
        {"_a_", "a|i"},
        {"*_a_*", "a|bi"},
        {"__a__", "a|u"},
        {"~a~", "a|s"},
        {"ya *sí* no", "ya | / sí|b /  no|"},
        {"`x`", "x|F"},
        {"**", "**|"},
        {"a\n\nb", "a\n\nb|"},
        {"[texto](ejemplo.com) fin", "texto|uaL /  fin|"},
        {"ve www.a.com.", "ve | / www.a.com|uaL / .|"},
        {"`https://a.com`", "https://a.com|F"},
        {"`[a](b.com)`", "[a](b.com)|F"},
        {"*https://a.com*", "https://a.com|buaL"},
        // a target that builds no URL shows its text without link attributes
        {"[texto](%zz)", "texto|"},
        // other schemes are taken as web addresses, so script links never form
        {"[x](javascript:alert%281%29)", "x|"},
        {"[x](javascript:alert(1))", "[x](javascript:alert(1))|"},
        // nor a file link, never read as a web address ("https://file///etc/passwd")
        {"[p](file:///etc/passwd)", "p|"},
        {"👨‍👩‍👧 *sí* 🇪🇸", "👨‍👩‍👧 | / sí|b /  🇪🇸|"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(runsComoTexto(rico(s(c.texto), sinBase())), s(c.runs)) << c.texto;
}

TEST(TaMotorFormatoRico, FuentesConBase)
{
    const TaEstiloFormato e = conBase();
    QFont negrita = *e.base;
    negrita.setWeight(QFont::Bold);
    QFont cursiva = *e.base;
    cursiva.setItalic(true);

    const TaTextoRico plano = rico(s("hola"), e);
    ASSERT_EQ(plano.runs.size(), 1);
    EXPECT_EQ(plano.runs[0].fuente, e.base);
    EXPECT_EQ(plano.runs[0].tinta, TaTintaRun::Color);

    const TaTextoRico b = rico(s("*a* _c_"), e);
    ASSERT_EQ(b.texto, s("a c"));
    ASSERT_EQ(b.runs.size(), 3);
    EXPECT_EQ(b.runs[0].fuente, negrita);
    EXPECT_EQ(b.runs[2].fuente, cursiva);
    EXPECT_FALSE(b.runs[0].fuerte); // with a base font the weight lives in the font

    const TaTextoRico codigo = rico(s("`x`"), e);
    ASSERT_EQ(codigo.runs.size(), 1);
    EXPECT_EQ(codigo.runs[0].fuente, fuenteCodigo(true));
    EXPECT_NE(fuenteCodigo(true).pointSizeF(), fuenteCodigo(false).pointSizeF());

    // A code span keeps the code font in a title line with a base font, but
    // takes the title font without one.
    EXPECT_EQ(rico(s("# `x`"), e).runs[0].fuente, fuenteCodigo(true));
    EXPECT_EQ(rico(s("# `x`"), sinBase()).runs[0].fuente, fuenteTitulo(1));
}

TEST(TaMotorFormatoRico, Titulos)
{
    const struct {
        const char *texto;
        int nivel;
        QFont::Weight peso;
    } casos[] = {
        {"# Título", 1, QFont::Bold},
        {"## Título", 2, QFont::DemiBold},
        {"### Título", 3, QFont::Bold},
    };
    for (const auto &c : casos) {
        const TaTextoRico r = rico(s(c.texto), sinBase());
        EXPECT_EQ(r.texto, s("Título")) << c.texto;
        ASSERT_EQ(r.runs.size(), 1) << c.texto;
        ASSERT_TRUE(r.runs[0].fuente.has_value()) << c.texto;
        EXPECT_EQ(r.runs[0].fuente->weight(), c.peso) << c.texto;
        EXPECT_EQ(r.runs[0].fuente, fuenteTitulo(c.nivel)) << c.texto;
    }
    EXPECT_GT(fuenteTitulo(1)->pointSizeF(), fuenteTitulo(2)->pointSizeF());
    EXPECT_GT(fuenteTitulo(2)->pointSizeF(), fuenteTitulo(3)->pointSizeF());
    EXPECT_FALSE(fuenteTitulo(0).has_value());
    EXPECT_FALSE(fuenteTitulo(4).has_value());

    const TaTextoRico sinTitulos = rico(s("# Título"), sinBase(false));
    EXPECT_EQ(sinTitulos.texto, s("# Título"));
    EXPECT_FALSE(sinTitulos.runs[0].fuente.has_value());
}

TEST(TaMotorFormatoRico, Menciones)
{
    TaEstiloFormato e = sinBase();
    e.esMencion = esAna;
    const struct {
        const char *texto;
        const char *runs;
    } casos[] = {
        {"hola @ana.", "hola | / @ana|ba / .|"},
        {"hola @luis", "hola @luis|"},
        {"correo@ana", "correo@ana|"},
        {"@", "@|"},
        {"@ana", "@ana|ba"},
        {"\t@ana", "\t| / @ana|ba"},
        {"\u00A0@ana_1", "\u00A0@ana_1|"},
        {"*@ana*", "@ana|ba"},
        {"`@ana`", "@ana|F"},
        {"[@ana](a.com)", "@ana|uaL"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(runsComoTexto(rico(s(c.texto), e)), s(c.runs)) << c.texto;

    // With a base font a mention is semibold; inside bold it stays bold.
    TaEstiloFormato b = conBase();
    b.esMencion = esAna;
    const TaTextoRico m = rico(s("hola @ana"), b);
    ASSERT_EQ(m.runs.size(), 2);
    EXPECT_EQ(m.runs[1].fuente->weight(), QFont::DemiBold);
    EXPECT_EQ(m.runs[1].tinta, TaTintaRun::Acento);
    EXPECT_EQ(rico(s("*@ana*"), b).runs[0].fuente->weight(), QFont::Bold);

    // Without a mention test "@" is plain text.
    EXPECT_EQ(runsComoTexto(rico(s("hola @ana"), sinBase())), s("hola @ana|"));
}

TEST(TaMotorFormatoRico, SoloMenciones)
{
    TaEstiloFormato e = sinBase(false);
    e.soloMenciones = true;
    e.esMencion = esAna;
    EXPECT_EQ(runsComoTexto(rico(s("*a* @ana"), e)), s("*a* | / @ana|ba"));
    EXPECT_EQ(runsComoTexto(rico(s("_[x](a.com)_"), e)), s("_| / x|uaL / _|"));
}

TEST(TaMotorFormatoRico, FormatosParaDibujar)
{
    TaEstiloFormato e = sinBase();
    e.color = TaColor(QColor(0xEEEEEE), QColor(0x222222));
    const TaTextoRico r = rico(s("ve [aquí](a.com) *ya*"), e);
    ASSERT_EQ(r.texto, s("ve aquí ya"));

    auto formatoEn = [&](int pos, bool oscuro) {
        for (const auto &f : r.formatos(oscuro))
            if (pos >= f.start && pos < f.start + f.length)
                return f.format;
        return QTextCharFormat();
    };
    EXPECT_EQ(formatoEn(0, false).foreground().color(), QColor(0x222222));
    EXPECT_TRUE(formatoEn(3, false).isAnchor());
    EXPECT_EQ(formatoEn(3, false).anchorHref(), s("https://a.com"));
    EXPECT_TRUE(formatoEn(3, false).fontUnderline());
    EXPECT_EQ(formatoEn(8, false).fontWeight(), QFont::Bold);
    EXPECT_EQ(r.enlaceEn(4), QUrl(s("https://a.com")));
    EXPECT_FALSE(r.enlaceEn(0).has_value());

    // Colours are resolved when painting: one rendering serves both appearances.
    EXPECT_EQ(formatoEn(3, false).foreground().color(), QColor(0x1F7AE0));
    EXPECT_EQ(formatoEn(3, true).foreground().color(), QColor(0x4E9BF0));
    EXPECT_EQ(formatoEn(0, true).foreground().color(), QColor(0xEEEEEE));

    // Without a text colour, plain runs carry no format at all.
    const TaTextoRico sinColor = rico(s("a *b*"), sinBase());
    ASSERT_EQ(sinColor.formatos(false).size(), 1);
    EXPECT_EQ(sinColor.formatos(false)[0].start, 2);
}

TEST(TaMotorFormatoRico, CadaTextoLlevaSusPropiosFormatos)
{
    // Texts one after another whose runs differ only in their font's size, weight or slant, or in
    // a colour by the least step, more styles than a few: each gets its own look, however often
    // the same styles came before.
    struct Estilo {
        QFont fuente;
        QColor color;
    };
    std::vector<Estilo> estilos;
    for (int i = 0; i < 12; ++i) {
        QFont f;
        f.setFamilies({QStringLiteral("Inter")});
        f.setPixelSize(13 + i % 3);
        f.setWeight(i % 2 ? QFont::DemiBold : QFont::Normal);
        f.setItalic(i % 5 == 0);
        QColor c = QColor::fromRgba64(QRgba64::fromRgba64(0x1000 + (i / 2), 0x8000, 0x4000, 0xFFFF));
        estilos.push_back({f, c});
    }
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (const Estilo &e : estilos) {
            TaEstiloFormato est;
            est.base = e.fuente;
            est.color = TaColor(e.color, e.color);
            const TaTextoRico r = rico(s("uno **dos** tres"), est);
            const auto f = r.formatos(false);
            ASSERT_EQ(f.size(), 3);
            EXPECT_EQ(f[0].format.font().pixelSize(), e.fuente.pixelSize());
            EXPECT_EQ(f[0].format.font().weight(), e.fuente.weight());
            EXPECT_EQ(f[0].format.font().italic(), e.fuente.italic());
            EXPECT_EQ(f[1].format.font().weight(), QFont::Bold);
            EXPECT_EQ(f[2].format.font().italic(), e.fuente.italic());
            for (const auto &x : f)
                EXPECT_EQ(x.format.foreground().color().rgba64(), e.color.rgba64());
            EXPECT_EQ(f[1].start, 4);
            EXPECT_EQ(f[1].length, 3);
        }
}

TEST(TaMotorFormatoRico, SoloLosCaracteresCoincidenConRico)
{
    TaEstiloFormato e = sinBase();
    e.esMencion = esAna;
    const char *casos[] = {"hola", "*a* _b_ ~c~ __d__", "# Título\n## *Sub*", "[x](a.com) y www.b.com.",
                           "`*no*` @ana", "a\n\nb", "**", "👨‍👩‍👧 *sí* 🇪🇸", ""};
    for (bool titulos : {false, true})
        for (bool soloMenciones : {false, true}) {
            e.titulos = titulos;
            e.soloMenciones = soloMenciones;
            for (const char *c : casos)
                EXPECT_EQ(textoDeRico(s(c), e), rico(s(c), e).texto) << c << titulos << soloMenciones;
        }
}

TEST(TaMotorFormatoPlano, TextoSinMarcas)
{
    const struct {
        const char *texto;
        const char *plano;
    } casos[] = {
        {"*hola* mundo", "hola mundo"},
        {"# Título", "Título"},
        {"## a\n### b", "a\nb"},
        {"ve [texto](ejemplo.com)", "ve texto"},
        {"`*x*`", "*x*"},
        {"**", "**"},
        {"# ", "# "},
        {"# \n# ", "\n"},
        {"#  \n# \t", " \n\t"}, // a line feed is left: not empty
        {"hola www.a.com", "hola www.a.com"},
        {"snake_case y *dos*", "snake_case y dos"},
        {"*a*\n\n_b_", "a\n\nb"},
        {"@ana *sí* 👍🏽", "@ana sí 👍🏽"},
        {"https://a.com/_x_", "https://a.com/_x_"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(plano(s(c.texto)), s(c.plano)) << c.texto;

    // A text that cannot hold markup comes back as the same string.
    const QString sinNada = s("hola, ¿qué tal? https://a.com");
    EXPECT_TRUE(plano(sinNada).isSharedWith(sinNada));
}

TEST(TaMotorFormatoEnlaces, SoloWebYCorreo)
{
    const struct {
        const char *url;
        bool abre;
    } casos[] = {
        {"https://a.com/x", true},   {"http://a.com", true},      {"HTTPS://A.COM", true},
        {"mailto:ana@b.es", true},   {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
        {"ftp://a.com", false},      {"tandelo://chat/1", false},  {"https://", false},
        {"https://yo:clave@a.com", false}, {"data:text/html,x", false}, {"mailto:", false},
    };
    // Every scheme goes to a recorder instead of the desktop, so the test sees
    // what would have been opened.
    const char *esquemas[] = {"http", "https", "mailto", "javascript", "file", "ftp", "tandelo", "data"};
    Grabadora grabadora;
    for (const char *esquema : esquemas)
        QDesktopServices::setUrlHandler(QString::fromLatin1(esquema), &grabadora, "abrir");
    for (const auto &c : casos) {
        const QUrl url(s(c.url));
        grabadora.abiertas.clear();
        EXPECT_EQ(enlaceAbrible(url), c.abre) << c.url;
        EXPECT_EQ(abrirEnlace(url), c.abre) << c.url;
        EXPECT_EQ(grabadora.abiertas.size(), c.abre ? 1 : 0) << c.url;
    }
    for (const char *esquema : esquemas)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(esquema));
}

#include "TaMotorFormatoRicoTest.moc"

// A link whose text could mislead shows the host it really goes to after it, and is marked so that
// opening it asks first: a named link whose text reads as an address elsewhere, or a host that
// mixes scripts (a look-alike), shown in its punycode form.
TEST(TaMotorFormatoEnlaces, LoQueMuestraUnEnlaceEsAdondeVa)
{
    const struct {
        const char *texto;
        const char *mostrado;
        bool dudoso;
    } casos[] = {
        {"[https://acme.test/nominas](http://malo.example/x)", "https://acme.test/nominas (malo.example)", true},
        {"[acme.test](http://malo.example)", "acme.test (malo.example)", true},
        {"[acme.test](https://acme.test/a)", "acme.test", false},
        {"[www.acme.test/x](https://ACME.test)", "www.acme.test/x", false},
        {"[las nóminas](http://malo.example)", "las nóminas", false},
        {"[Nóminas](http://malo.example)", "Nóminas", false},
        {"https://\u0430pple.com/x", "https://\u0430pple.com/x (xn--pple-43d.com)", true},
        {"[apple.com](https://\u0430pple.com)", "apple.com (xn--pple-43d.com)", true},
        {"https://пример.рф", "https://пример.рф", false},
        {"https://acme.test", "https://acme.test", false},
    };
    for (const auto &c : casos) {
        const TaTextoRico r = rico(s(c.texto), sinBase());
        EXPECT_EQ(r.texto, s(c.mostrado)) << c.texto;
        bool dudoso = false, enlace = false;
        for (const TaRunFormato &run : r.runs) {
            enlace = enlace || !run.enlace.isEmpty();
            dudoso = dudoso || run.dudoso;
            // The host shown after the link is plain text, not part of it.
            if (run.dudoso) {
                EXPECT_FALSE(r.texto.mid(run.inicio, run.largo).contains(u'('));
            }
        }
        EXPECT_TRUE(enlace) << c.texto;
        EXPECT_EQ(dudoso, c.dudoso) << c.texto;
    }
}
