#include "theme/texto/TaFuentesRetenidas.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <optional>
#include <vector>

namespace {

// What the theme's recipe makes, built here from nothing held.
QFont nueva(double puntos, QFont::Weight peso, std::optional<double> espaciado)
{
    QFont f;
    f.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")});
    f.setPointSizeF(puntos * 0.75);
    f.setWeight(peso);
    if (espaciado)
        f.setLetterSpacing(QFont::AbsoluteSpacing, *espaciado);
    return f;
}

QImage escrito(const QFont &f)
{
    QImage img(220, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(4, 0, 216, 40), Qt::AlignVCenter, QStringLiteral("Ánimo del equipo 😀 42"));
    return img;
}

struct ConFuenteDeLaAplicacion {
    explicit ConFuenteDeLaAplicacion(const QFont &f) : m_antes(QGuiApplication::font()) { QGuiApplication::setFont(f); }
    ~ConFuenteDeLaAplicacion() { QGuiApplication::setFont(m_antes); }
    QFont m_antes;
};

} // namespace

TEST(TaFuentesRetenidas, CadaFuenteEsLaDeSuRecetaYSeDaLaMismaOtraVez)
{
    TaFuentesRetenidas::vaciar();
    // Neighbours differ in one thing only: a key that dropped it would give the other's font.
    const struct { double puntos; QFont::Weight peso; std::optional<double> espaciado; } casos[] = {
        {13, QFont::Normal, {}},        {13, QFont::Medium, {}},      {13.5, QFont::Normal, {}},
        {13, QFont::Normal, 0.0},       {13, QFont::Normal, 0.12},    {13, QFont::Normal, -0.08},
        {10, QFont::Bold, 0.12},        {10, QFont::Bold, {}},        {22, QFont::Bold, -0.36},
    };
    std::vector<QFont> dadas;
    for (const auto &c : casos)
        dadas.push_back(c.espaciado ? TaPintura::fuente(c.puntos, c.peso, *c.espaciado) : TaPintura::fuente(c.puntos, c.peso));
    for (size_t i = 0; i < std::size(casos); ++i) {
        const auto &c = casos[i];
        const QFont esperada = nueva(c.puntos, c.peso, c.espaciado);
        const QFont otraVez = c.espaciado ? TaPintura::fuente(c.puntos, c.peso, *c.espaciado) : TaPintura::fuente(c.puntos, c.peso);
        EXPECT_EQ(dadas[i], esperada) << i;
        EXPECT_DOUBLE_EQ(dadas[i].pointSizeF(), c.puntos * 0.75) << i;
        EXPECT_EQ(dadas[i].weight(), c.peso) << i;
        EXPECT_DOUBLE_EQ(dadas[i].letterSpacing(), esperada.letterSpacing()) << i;
        EXPECT_NEAR(dadas[i].letterSpacing(), c.espaciado.value_or(0), 1.0 / 64) << i;
        EXPECT_EQ(dadas[i].families(), esperada.families()) << i;
        // The one held, not another made alike (it is the copy that keeps the engine).
        EXPECT_TRUE(otraVez.isCopyOf(dadas[i])) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(dadas[j].isCopyOf(dadas[i])) << i << " " << j;
        // What it writes is what a font made anew writes.
        EXPECT_EQ(escrito(dadas[i]), escrito(esperada)) << i;
    }
    EXPECT_EQ(TaFuentesRetenidas::retenidas(), int(std::size(casos)));
    // The type scale's fonts are held too.
    EXPECT_TRUE(taFuente(TaEstilo::cuerpo).isCopyOf(taFuente(TaEstilo::cuerpo)));
    EXPECT_FALSE(taFuente(TaEstilo::cuerpo).isCopyOf(taFuente(TaEstilo::encabezado)));
    // And the icon font's sizes, in pixels or points.
    const QFont icono = TaIconos::fuente(18, true);
    EXPECT_TRUE(TaIconos::fuente(18, true).isCopyOf(icono));
    EXPECT_EQ(icono.pixelSize(), 18);
    EXPECT_EQ(icono.styleStrategy(), QFont::NoFontMerging);
    EXPECT_EQ(TaIconos::fuente(18.3, true).pixelSize(), 18);
    EXPECT_EQ(TaIconos::fuente(19, true).pixelSize(), 19);
    const QFont enPuntos = TaIconos::fuente(18, false);
    EXPECT_FALSE(enPuntos.isCopyOf(icono));
    EXPECT_DOUBLE_EQ(enPuntos.pointSizeF(), 18);
    EXPECT_EQ(enPuntos.pixelSize(), -1);
}

TEST(TaFuentesRetenidas, OtraFuenteDeLaAplicacionHaceLasSuyasDeNuevo)
{
    TaFuentesRetenidas::vaciar();
    const QFont antes = TaPintura::fuente(12, QFont::Normal);
    const QFont estiloAntes = taFuente(TaEstilo::nota);
    QFont app = QGuiApplication::font();
    app.setHintingPreference(app.hintingPreference() == QFont::PreferNoHinting ? QFont::PreferFullHinting
                                                                                : QFont::PreferNoHinting);
    app.setStyleStrategy(QFont::PreferAntialias);
    {
        const ConFuenteDeLaAplicacion con(app);
        const QFont despues = TaPintura::fuente(12, QFont::Normal);
        EXPECT_FALSE(despues.isCopyOf(antes));
        // A font made anew takes what the application's font now says.
        EXPECT_EQ(despues.hintingPreference(), app.hintingPreference());
        EXPECT_EQ(despues.styleStrategy(), app.styleStrategy());
        EXPECT_EQ(despues, nueva(12, QFont::Normal, {}));
        EXPECT_FALSE(taFuente(TaEstilo::nota).isCopyOf(estiloAntes));
    }
    // Back to the first application font: made again for it, as a new one would be.
    const QFont vuelta = TaPintura::fuente(12, QFont::Normal);
    EXPECT_EQ(vuelta.hintingPreference(), antes.hintingPreference());
    EXPECT_EQ(vuelta, nueva(12, QFont::Normal, {}));
}

TEST(TaFuentesRetenidas, NoGuardaMasQueSuTope)
{
    TaFuentesRetenidas::vaciar();
    const int n = TaFuentesRetenidas::kMaxFuentes + 7;
    for (int i = 0; i < n; ++i) {
        const double puntos = 8 + i * 0.25;
        const QFont f = TaPintura::fuente(puntos, QFont::Normal);
        EXPECT_DOUBLE_EQ(f.pointSizeF(), puntos * 0.75) << i;
        EXPECT_LE(TaFuentesRetenidas::retenidas(), TaFuentesRetenidas::kMaxFuentes) << i;
        EXPECT_TRUE(TaPintura::fuente(puntos, QFont::Normal).isCopyOf(f)) << i;
    }
    EXPECT_GT(TaFuentesRetenidas::retenidas(), 0);
}

// A style's font at another weight, size or pixel size is the font the paints derived from the
// style's at each paint (the same description, the same pixels), and the one held: a paint after
// a spell elsewhere finds its engine (a font derived at each paint holds none, and Qt's cache lets
// go of it a while after).
TEST(TaFuentesRetenidas, LasVariantesDeUnEstiloSonLasDerivadasYSeGuardan)
{
    TaFuentesRetenidas::vaciar();
    const auto derivada = [](TaEstilo e, QFont::Weight peso, double escala, int pixeles) {
        QFont f = taFuente(e);
        if (escala != 1)
            f.setPointSizeF(f.pointSizeF() * escala);
        f.setWeight(peso);
        if (pixeles)
            f.setPixelSize(pixeles);
        return f;
    };
    const struct {
        const char *caso;
        TaEstilo estilo;
        QFont::Weight peso;
        double escala;
        int pixeles;
    } casos[] = {
        {"leyenda en negrita", TaEstilo::leyenda1, QFont::Bold, 1, 0},
        {"leyenda seminegrita", TaEstilo::leyenda1, QFont::DemiBold, 1, 0},
        {"la cifra de la insignia", TaEstilo::leyenda1, QFont::Bold, 0.9, 0},
        {"las iniciales de un espacio", TaEstilo::leyenda1, QFont::Bold, 0.8, 0},
        {"las iniciales de una cara", TaEstilo::leyenda1, QFont::Bold, 1, 8},
        {"una llamada en negrita", TaEstilo::llamada, QFont::Bold, 1, 0},
        {"un botón", TaEstilo::subencabezado, QFont::DemiBold, 1, 0},
    };
    std::vector<QFont> dadas;
    for (const auto &c : casos) {
        const QFont f = c.pixeles ? taFuentePixeles(c.estilo, c.peso, c.pixeles) : taFuente(c.estilo, c.peso, c.escala);
        const QFont esperada = derivada(c.estilo, c.peso, c.escala, c.pixeles);
        EXPECT_EQ(f, esperada) << c.caso;
        EXPECT_EQ(f.pixelSize(), esperada.pixelSize()) << c.caso;
        EXPECT_DOUBLE_EQ(f.pointSizeF(), esperada.pointSizeF()) << c.caso;
        EXPECT_DOUBLE_EQ(f.letterSpacing(), esperada.letterSpacing()) << c.caso;
        EXPECT_EQ(escrito(f), escrito(esperada)) << c.caso;
        const QFont otraVez = c.pixeles ? taFuentePixeles(c.estilo, c.peso, c.pixeles) : taFuente(c.estilo, c.peso, c.escala);
        EXPECT_TRUE(otraVez.isCopyOf(f)) << c.caso << ": not the one held";
        for (const QFont &antes : dadas)
            EXPECT_FALSE(antes.isCopyOf(f)) << c.caso << ": another variant's font";
        dadas.push_back(f);
    }
    // At the style's own weight and size it is the style's font; at another, not.
    const QFont::Weight propio = taMedida(TaEstilo::leyenda1).peso;
    EXPECT_TRUE(taFuente(TaEstilo::leyenda1, propio).isCopyOf(taFuente(TaEstilo::leyenda1)));
    EXPECT_FALSE(taFuente(TaEstilo::leyenda1, propio == QFont::Light ? QFont::Black : QFont::Light).isCopyOf(taFuente(TaEstilo::leyenda1)));
}
