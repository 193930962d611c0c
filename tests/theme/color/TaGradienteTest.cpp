#include "theme/color/TaGradiente.h"

#include "theme/color/TaMarcaEmpresa.h"

#include "support/ImagenesDePrueba.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {
QString hex(quint32 v) { return QString::number(v, 16).toUpper().rightJustified(8, QLatin1Char('0')); }
QString par(const TaColor &c) { return hex(taArgb(c.resolver(false))) + "/" + hex(taArgb(c.resolver(true))); }

struct MarcaGuardada {
    std::optional<quint32> antes = TaMarcaEmpresa::compartida().colorMarca();
    ~MarcaGuardada() { TaMarcaEmpresa::compartida().setColorMarca(antes); }
};
} // namespace

TEST(TaGradiente, Rampa)
{
    // With the solid brand colour's parameters the bases are that colour:
    // FF155398 light, FF225691 dark for FF1F7AE0.
    const QList<TaColor> r = TaGradiente::rampaTenida(0xFF1F7AE0, 4.6, 0.75, 0.2, {0, -0.3, 0.5, 1});
    ASSERT_EQ(r.size(), 4);
    const struct { int i; const char *esperado; } casos[] = {
        {0, "FF155398/FF225691"}, // a step of 0 is the base itself
        {1, "FF155398/FF225691"}, // and so is any step below 0
        {2, "FF0B2A4C/FF112B49"}, // halved, rounded half away from zero
        {3, "FF000000/FF000000"}, // a step of 1 is black
    };
    for (const auto &c : casos)
        EXPECT_EQ(par(r[c.i]), QString::fromLatin1(c.esperado)) << c.i;
    EXPECT_EQ(r[0], TaColor::marcaSolida(0xFF1F7AE0));
    EXPECT_TRUE(TaGradiente::rampaTenida(0xFF1F7AE0, 4.6, 0.75, 0.2, {}).isEmpty());
}

TEST(TaGradiente, LlavesYMemo)
{
    using L = TaGradiente::LlaveRampa;
    EXPECT_EQ((L{1, 3, 1, 0, {0, 0.1}}), (L{1, 3, 1, 0, {0, 0.1}}));
    EXPECT_NE((L{1, 3, 1, 0, {0, 0.1}}), (L{1, 3, 1, 0, {0, 0.2}})); // one step apart
    EXPECT_NE((L{1, 3, 1, 0, {0, 0.1}}), (L{1, 3, 1, 0, {0}}));
    EXPECT_NE((L{1, 3, 1, 0, {}}), (L{1, 3, 1, 0.1, {}}));
    EXPECT_EQ(qHash(L{1, 3, 1, 0, {0, 0.1}}), qHash(L{1, 3, 1, 0, {0, 0.1}}));

    TaGradiente::vaciarMemoRampa();
    TaGradiente::rampaTenida(0xFF336699, 3, 1, 0, {0, 0.1});
    TaGradiente::rampaTenida(0xFF336699, 3, 1, 0, {0, 0.1});
    EXPECT_EQ(TaGradiente::entradasMemoRampa(), 1);
    TaGradiente::rampaTenida(0xFF336699, 3, 1, 0, {0, 0.2});
    EXPECT_EQ(TaGradiente::entradasMemoRampa(), 2);
    for (int i = 3; i <= 65; ++i)
        TaGradiente::rampaTenida(0xFF000000 | i, 3, 1, 0, {0});
    EXPECT_EQ(TaGradiente::entradasMemoRampa(), 65);
    TaGradiente::rampaTenida(0xFF336699, 3, 1, 0, {0, 0.1}); // a hit
    EXPECT_EQ(TaGradiente::entradasMemoRampa(), 65);
    TaGradiente::rampaTenida(0xFFABCDEF, 3, 1, 0, {0}); // a miss at 65: emptied first
    EXPECT_EQ(TaGradiente::entradasMemoRampa(), 1);
}

TEST(TaGradiente, SinEmpresaAzulesFijos)
{
    MarcaGuardada guardada;
    TaMarcaEmpresa::compartida().setColorMarca(std::nullopt);
    auto fijo = [](const QList<TaParada> &p) {
        QStringList s;
        for (const TaParada &x : p) {
            EXPECT_EQ(x.color.resolver(false), x.color.resolver(true)); // same in both appearances
            s << hex(taArgb(x.color.resolver(false))) + "@" + QString::number(x.posicion);
        }
        return s.join(' ');
    };
    EXPECT_EQ(fijo(TaGradiente::paradasCard()), "FF2CC8FF@0 FF0A84FF@0.52 FF0040DD@1");
    EXPECT_EQ(fijo(TaGradiente::paradasMarca()),
              "FF2CC8FF@0 FF119DFF@0.25 FF0079FF@0.55 FF0053E5@0.8 FF0038C9@1");
    EXPECT_EQ(fijo(TaGradiente::marcaSutil()), "1F1F7AE0@0 1A61C2EA@1");
}

TEST(TaGradiente, ConEmpresaSiguenLaRampa)
{
    MarcaGuardada guardada;
    TaMarcaEmpresa::compartida().setColorMarca(0xFF1F7AE0u);

    const QList<TaParada> card = TaGradiente::paradasCard();
    const QList<TaColor> rampaCard = TaGradiente::rampaTenida(0xFF1F7AE0, 4.6, 0.85, 0.22, {0, 0.12, 0.26});
    ASSERT_EQ(card.size(), 3);
    const double posCard[] = {0, 0.52, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(card[i].color, rampaCard[i]) << i;
        EXPECT_DOUBLE_EQ(card[i].posicion, posCard[i]) << i;
    }
    const QList<TaParada> marca = TaGradiente::paradasMarca();
    const QList<TaColor> rampaMarca = TaGradiente::rampaTenida(0xFF1F7AE0, 3, 1, 0, {0, 0.1, 0.22, 0.34, 0.44});
    ASSERT_EQ(marca.size(), 5);
    const double posMarca[] = {0, 0.25, 0.55, 0.8, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(marca[i].color, rampaMarca[i]) << i;
        EXPECT_DOUBLE_EQ(marca[i].posicion, posMarca[i]) << i;
    }
    // Darker at every step, in both appearances.
    for (int i = 1; i < 5; ++i) {
        EXPECT_LT(taLuminancia(taArgb(rampaMarca[i].resolver(false))), taLuminancia(taArgb(rampaMarca[i - 1].resolver(false))));
        EXPECT_LT(taLuminancia(taArgb(rampaMarca[i].resolver(true))), taLuminancia(taArgb(rampaMarca[i - 1].resolver(true))));
    }

    const QList<TaParada> sutil = TaGradiente::marcaSutil();
    ASSERT_EQ(sutil.size(), 2);
    EXPECT_EQ(par(sutil[0].color), "1F1F7AE0/1F3587E3"); // light as stored, dark lifted to 0.55
    const quint32 alto = taSubeLuzParaOscuro(0xFF1F7AE0, 0.72);
    EXPECT_EQ(par(sutil[1].color), hex((alto & 0xFFFFFF) | 0x1A000000) + "/" + hex((alto & 0xFFFFFF) | 0x1A000000));

    // Removing the colour switches every gradient back at once.
    TaMarcaEmpresa::compartida().setColorMarca(std::nullopt);
    EXPECT_EQ(taArgb(TaGradiente::paradasCard()[0].color.resolver(false)), 0xFF2CC8FFu);
}

TEST(TaGradiente, Lineal)
{
    const QLinearGradient g = TaGradiente::lineal({{TaColor::rojo(), 0}, {TaColor::azul(), 1}}, {0, 0}, {10, 10});
    ASSERT_EQ(g.stops().size(), 2);
    EXPECT_EQ(g.stops()[0].second, TaColor::rojo().actual());
    EXPECT_EQ(g.finalStop(), QPointF(10, 10));
}

namespace {
// A page with a band, then the band repainted under one label of it, as the window repaints a
// widget that updates over it: the page's colour, then the band, clipped to the label.
struct Banda {
    static constexpr QRgb kPagina = 0xFFF2F2F7;
    QRectF banda{20.5, 12, 640, 150};
    QRect etiqueta{123, 47, 301, 37};

    QImage pagina() const
    {
        QImage img(700, 180, QImage::Format_ARGB32_Premultiplied);
        img.fill(kPagina);
        return img;
    }
    template <class Pintar> QImage entera(const Pintar &pintar) const
    {
        QImage img = pagina();
        QPainter p(&img);
        pintar(p);
        return img;
    }
    template <class Pintar> QImage repintada(const Pintar &pintar) const
    {
        QImage img = entera(pintar);
        QPainter p(&img);
        p.setClipRect(etiqueta);
        p.fillRect(etiqueta, QColor::fromRgba(kPagina));
        pintar(p);
        return img;
    }
};

int distintos(const QImage &a, const QImage &b) { return pixelesDistintos(a, b, 0); }
} // namespace

TEST(TaGradiente, UnaBandaRepintadaEnParteEsLaBandaEntera)
{
    MarcaGuardada marca;
    const Banda b;
    const auto directa = [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(b.banda, 16, 16);
        p.fillPath(forma, TaGradiente::lineal(TaGradiente::paradasCard(), b.banda.topLeft(), b.banda.bottomRight()));
    };
    // Filled again from the label's left edge, the gradient comes out a level apart: what this
    // fill is for.
    ASSERT_GT(distintos(b.entera(directa), b.repintada(directa)), 0);

    const auto guardada = [&](QPainter &p) { TaGradiente::rellenar(p, b.banda, 16, TaGradiente::paradasCard()); };
    const auto velada = [&](QPainter &p) {
        TaGradiente::rellenar(p, b.banda, 16, TaGradiente::paradasCard(), 'v',
                              [](QPainter &q, const QPainterPath &forma, const QRectF &en) {
                                  QLinearGradient velo(en.topLeft(), en.topRight());
                                  velo.setColorAt(0, QColor(0, 0, 0, 90));
                                  velo.setColorAt(1, QColor(0, 0, 0, 0));
                                  q.fillPath(forma, velo);
                              });
    };
    const QImage entera = b.entera(guardada);
    EXPECT_EQ(distintos(entera, b.repintada(guardada)), 0);
    // The whole band is the gradient filled directly, but for a level here and there.
    EXPECT_LT(distintos(entera, b.entera(directa)), entera.width() * entera.height() / 4);
    EXPECT_EQ(entera.pixel(10, 90), Banda::kPagina);    // outside the band
    EXPECT_EQ(entera.pixel(21, 13), Banda::kPagina);    // outside its rounded corner

    const QImage conVelo = b.entera(velada);
    EXPECT_EQ(distintos(conVelo, b.repintada(velada)), 0);
    EXPECT_GT(distintos(conVelo, entera), 10000); // the veil is its own picture, not the plain band's
    EXPECT_LT(qGray(conVelo.pixel(40, 90)), qGray(entera.pixel(40, 90)));

    // The company's colour changes the band at once: not the picture kept for the fixed blues.
    TaMarcaEmpresa::compartida().setColorMarca(0xFFE0561F);
    const QImage otra = b.entera(guardada);
    EXPECT_GT(distintos(otra, entera), 10000);
    EXPECT_LT(distintos(otra, b.entera(directa)), otra.width() * otra.height() / 4);
    EXPECT_EQ(distintos(otra, b.repintada(guardada)), 0);
}

TEST(TaGradiente, Animo)
{
    const struct { int valor; TaColor esperado; const char *nombre; } casos[] = {
        {-4, TaColor::rojo(), "rojo"}, {0, TaColor::rojo(), "rojo"}, {2, TaColor::rojo(), "rojo"},
        {3, TaColor::naranja(), "naranja"}, {4, TaColor::naranja(), "naranja"},
        {5, TaColor::gris(), "gris"}, {6, TaColor::verde(), "verde"}, {7, TaColor::cian(), "cian"},
        {8, TaColor::verde(), "verde"}, {9, TaColor::cian(), "cian"}, {10, TaColor::verde(), "verde"},
        {42, TaColor::verde(), "verde"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaColor::animo(c.valor), c.esperado) << c.valor << " " << c.nombre;
    EXPECT_EQ(par(TaColor::animo(7)), "FF14B8A6/FF2DD4BF");
}
