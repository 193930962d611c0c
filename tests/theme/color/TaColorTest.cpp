/*
 * Checks colours that hold a dark and a light half, the colour arithmetic under them, and the inks
 * and accents derived from a company colour. Most tests name the appearance they resolve for, so
 * they don't depend on the running mode; those that do change the shared appearance or brand first
 * take a guard that puts the old value back. The memos of derived colours also outlive a test, so
 * tests that count entries empty them first. Expected colours are compared as ARGB hex text, which
 * makes a failure readable.
 */
#include "theme/color/TaColor.h"

#include "theme/color/TaMarcaEmpresa.h"
#include "theme/color/TaApariencia.h"

#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QSignalSpy>
#include <cmath>
#include <QVariant>
#include <QWidget>

namespace {
// Padding keeps leading zeros: 0x0F000000 would otherwise print as F000000 and no longer line up
// as AARRGGBB.
QString hex(quint32 v) { return QString::number(v, 16).toUpper().rightJustified(8, QLatin1Char('0')); }
quint32 argbDe(const TaColor &c, bool oscuro) { return taArgb(c.resolver(oscuro)); }

// Restores the appearance mode a test changed.
struct ModoGuardado {
    // Read when the guard is built, so the guard has to be declared before the test's first
    // setModo; the destructor then restores the mode on an early return too.
    TaApariencia::Modo antes = TaApariencia::compartida().modo();
    ~ModoGuardado() { TaApariencia::compartida().setModo(antes); }
};
struct MarcaGuardada {
    // Kept as an optional so that having no company colour is also a state that can be restored.
    std::optional<quint32> antes = TaMarcaEmpresa::compartida().colorMarca();
    ~MarcaGuardada() { TaMarcaEmpresa::compartida().setColorMarca(antes); }
};
} // namespace

TEST(TaColor, PaletaExacta)
{
    // The dark value comes before the light one, the same order taDinamico takes; swapping them
    // would still compile.
    const struct { const char *nombre; TaColor color; quint32 oscuro, claro; } casos[] = {
        {"naranja", TaColor::naranja(), 0xFFFF9230, 0xFFFF8D28},
        {"morado", TaColor::morado(), 0xFFDB34F2, 0xFFCB30E0},
        {"verde", TaColor::verde(), 0xFF30D158, 0xFF34C759},
        {"azul", TaColor::azul(), 0xFF0091FF, 0xFF0088FF},
        {"cian", TaColor::cian(), 0xFF2DD4BF, 0xFF14B8A6},
        {"amarillo", TaColor::amarillo(), 0xFFFFD600, 0xFFFFCC00},
        {"rojo", TaColor::rojo(), 0xFFFF4245, 0xFFFF383C},
        {"indigo", TaColor::indigo(), 0xFF7B79F0, 0xFF5457E6},
        {"rosa", TaColor::rosa(), 0xFFFF6096, 0xFFF23C7A},
        {"gris", TaColor::gris(), 0xFF98989D, 0xFF8E8E93},
        {"etiqueta2", TaColor::etiqueta2(), 0xFF9C9CA2, 0xFF6C6C70},
        {"etiqueta3", TaColor::etiqueta3(), 0xFF78787C, 0xFF86868A},
        {"relleno", TaColor::relleno(), 0x14FFFFFF, 0x14000000},
        {"superficie", TaColor::superficie(), 0xFF2C2C2E, 0xFFFFFFFF},
        {"superficie2", TaColor::superficie2(), 0xFF333335, 0xFFF2F2F7},
        {"superficieFlotante", TaColor::superficieFlotante(), 0xFF1E1E1E, 0xFFFFFFFF},
        {"sombra", TaColor::sombra(), 0x40000000, 0x14000000},
        {"sombraBurbuja", TaColor::sombraBurbuja(), 0x33000000, 0x0F000000},
        {"verdeBadge", TaColor::verdeBadge(), 0xFF128140, 0xFF0E7E39},
        {"celeste", TaColor::celeste(), 0xFF6FD3FF, 0xFF53BDEB},
        {"fondoChat", TaColor::fondoChat(), 0xFF0E1626, 0xFFEAF1FB},
        {"marcaPorDefecto", TaColor::marcaPorDefecto(), 0xFF4E9BF0, 0xFF1F7AE0},
        {"marcaSolidaPorDefecto", TaColor::marcaSolidaPorDefecto(), 0xFF0A68D6, 0xFF0057D9},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(hex(argbDe(c.color, true)), hex(c.oscuro)) << c.nombre;
        EXPECT_EQ(hex(argbDe(c.color, false)), hex(c.claro)) << c.nombre;
    }
}

TEST(TaColor, ResuelveSegunLaAparienciaAlPintar)
{
    ModoGuardado guardado;
    const TaColor verde = TaColor::verde(); // built once, kept by a view
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    EXPECT_EQ(hex(taArgb(verde.actual())), "FF30D158");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    // The same object gives the other green without being rebuilt: the mode is read when actual()
    // is called, not when the colour is made.
    EXPECT_EQ(hex(taArgb(verde.actual())), "FF34C759");
}

TEST(TaColor, LienzoSigueLaVentanaEnOscuro)
{
    ModoGuardado guardado;
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    EXPECT_EQ(hex(argbDe(TaColor::lienzo(), false)), "FFF2F2F7");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    // The dark canvas has no fixed number to compare with; it must equal whatever the application
    // palette gives for the window.
    EXPECT_EQ(TaColor::lienzo().actual(), QApplication::palette().color(QPalette::Window));
    // Asking for the light half while the application is dark must still give the fixed light
    // value, not the palette's.
    EXPECT_EQ(hex(argbDe(TaColor::lienzo(), false)), "FFF2F2F7");
}

TEST(TaColor, DesdeArgb)
{
    const QColor rojoMedio = TaColor::deArgb(0x80FF0000).resolver(false);
    EXPECT_EQ(rojoMedio.red(), 255);
    EXPECT_EQ(rojoMedio.green(), 0);
    EXPECT_EQ(rojoMedio.alpha(), 128);
    // Only the low 32 bits count; the colour is the same in both appearances.
    const TaColor ancho = TaColor::deArgb(0x12'FF00FF00LL);
    // 0x12'FF00FF00 loses its 0x12 and leaves FF00FF00, an opaque green.
    EXPECT_EQ(hex(argbDe(ancho, true)), "FF00FF00");
    EXPECT_EQ(hex(argbDe(ancho, false)), "FF00FF00");
}

TEST(TaColor, Componentes)
{
    const TaComponentes negro{0, 0, 0, 1};
    EXPECT_EQ(taComponentes(TaColor(), true), negro); // no colour at all
    const TaComponentes c = taComponentes(TaColor::deArgb(0x80FF0000), false);
    EXPECT_DOUBLE_EQ(c.r, 1.0);
    EXPECT_DOUBLE_EQ(c.g, 0.0);
    // Alpha is the byte over 255, so 0x80 gives 128/255 = 0.50196 and not 0.5.
    EXPECT_NEAR(c.a, 128 / 255.0, 1e-6);
}

TEST(TaColor, RgbAHsl)
{
    // Columns are r, g, b and the expected h, s, l, with hue in degrees. Last row: max 0.6 and min
    // 0.2 give l = 0.4, s = 0.4 / 0.8 = 0.5, and with blue the largest h = 60 * (4 + (0.2 - 0.4) /
    // 0.4) = 210.
    const struct { double r, g, b, h, s, l; } casos[] = {
        {1, 0, 0, 0, 1, 0.5},
        {0, 1, 0, 120, 1, 0.5},
        {0, 0, 1, 240, 1, 0.5},
        {1, 0, 1, 300, 1, 0.5},     // red ties with blue: counts as red, hue from the negative remainder
        {1, 1, 0, 60, 1, 0.5},      // red ties with green: counts as red
        {0.5, 0.5, 0.5, 0, 0, 0.5}, // greys have no hue or saturation
        {0, 0, 0, 0, 0, 0},
        {1, 1, 1, 0, 0, 1},
        {0.2, 0.4, 0.6, 210, 0.5, 0.4},
    };
    for (const auto &c : casos) {
        const TaHsl hsl = taRgbAHsl(c.r, c.g, c.b);
        EXPECT_NEAR(hsl.h, c.h, 1e-9) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(hsl.s, c.s, 1e-9) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(hsl.l, c.l, 1e-9) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(TaColor, HslARgb)
{
    // The way back from the previous table. Row 330: 330 / 60 = 5.5 lies in the last sector, where
    // red is full, green is zero and blue is 1 - |1.5 - 1| = 0.5.
    const struct { double h, s, l, r, g, b; } casos[] = {
        {120, 1, 0.5, 0, 1, 0},
        {0, 1, 0.5, 1, 0, 0},
        {240, 1, 0.5, 0, 0, 1},
        {330, 1, 0.5, 1, 0, 0.5},
        {210, 0.5, 0.4, 0.2, 0.4, 0.6},
        {0, 0, 0.3, 0.3, 0.3, 0.3},
        {200, 0, 0.3, 0.3, 0.3, 0.3}, // no saturation: grey whatever the hue
        {359, 0, 0.8, 0.8, 0.8, 0.8},
    };
    for (const auto &c : casos) {
        const TaComponentes v = taHslARgb(c.h, c.s, c.l);
        EXPECT_NEAR(v.r, c.r, 1e-9) << c.h << "," << c.s << "," << c.l;
        EXPECT_NEAR(v.g, c.g, 1e-9) << c.h << "," << c.s << "," << c.l;
        EXPECT_NEAR(v.b, c.b, 1e-9) << c.h << "," << c.s << "," << c.l;
    }
}

TEST(TaColor, LuminanciaYContraste)
{
    EXPECT_DOUBLE_EQ(taLuminancia(1, 1, 1), 1.0);
    EXPECT_DOUBLE_EQ(taLuminancia(0, 0, 0), 0.0);
    // (1 + 0.05) / (0 + 0.05) = 21, the largest ratio there is. The next line swaps the arguments:
    // the lighter one goes on top whichever comes first.
    EXPECT_DOUBLE_EQ(taContraste(1, 0), 21.0);
    EXPECT_DOUBLE_EQ(taContraste(0, 1), 21.0);
    // The WCAG 2 threshold 0.03928: 0.04 is on the curved side of it.
    EXPECT_DOUBLE_EQ(taLuminancia(0.03928, 0, 0), 0.2126 * 0.03928 / 12.92);
    // On the linear side 0.04 would be divided by 12.92; here it has to go through the power
    // instead. 0.2126 is the weight of red.
    EXPECT_DOUBLE_EQ(taLuminancia(0.04, 0, 0), 0.2126 * std::pow((0.04 + 0.055) / 1.055, 2.4));
    EXPECT_NEAR(taLuminancia(0, 1, 0), 0.7152, 1e-12);
}

TEST(TaColor, Tinte)
{
    const TaColor t = TaColor::tinte(TaColor::verde());
    const QColor o = t.resolver(true), c = t.resolver(false);
    // The OR fills in the alpha byte, so this compares only red, green and blue; the opacity is
    // checked on its own below.
    EXPECT_EQ(hex(taArgb(o) | 0xFF000000u), "FF30D158"); // keeps the two greens of the pair
    EXPECT_EQ(hex(taArgb(c) | 0xFF000000u), "FF34C759");
    // The dark tint is denser than the light one, 0.24 against 0.16. The tolerance is there
    // because QColor stores alpha in 16-bit steps and cannot hold 0.24 exactly.
    EXPECT_NEAR(o.alphaF(), 0.24, 1e-4);
    EXPECT_NEAR(c.alphaF(), 0.16, 1e-4);
    // The colour's own alpha does not count.
    EXPECT_NEAR(TaColor::tinte(TaColor::deArgb(0x10FF0000)).resolver(true).alphaF(), 0.24, 1e-4);
}

TEST(TaColor, IgualdadYHash)
{
    // Equality goes by the pair of values, not by which function built the colour.
    EXPECT_EQ(TaColor::rojo(), taDinamico(0xFFFF4245, 0xFFFF383C));
    EXPECT_NE(TaColor::rojo(), TaColor::naranja());
    // Equal colours must hash alike, or a QHash keyed by colour would miss an entry it holds.
    EXPECT_EQ(qHash(TaColor::rojo()), qHash(taDinamico(0xFFFF4245, 0xFFFF383C)));
}

// --- company colour ------------------------------------------------------------

TEST(TaColorMarca, ColorEmpresaArgb)
{
    // Numbers are cut, not rounded: 255.9 gives 255, where 256 would give FF000100. Alpha is
    // forced to FF whatever came in. Zero as a number or as eight digits means no colour, yet six
    // zeros are a valid black. "+12345" has the six characters asked for and parses as 0x12345.
    const struct { const char *nombre; QVariant valor; std::optional<quint32> esperado; } casos[] = {
        {"0", QVariant(0), std::nullopt},
        {"255", QVariant(255), 0xFF0000FF},
        {"255.9 double", QVariant(255.9), 0xFF0000FF},
        {"alpha forced", QVariant(qint64(0x12345678)), 0xFF345678},
        {"NaN", QVariant(std::nan("")), std::nullopt},
        {"espacios y #", QVariant(QStringLiteral(" #1a2b3c\n")), 0xFF1A2B3C},
        {"#000000", QVariant(QStringLiteral("#000000")), 0xFF000000},
        {"8 digits", QVariant(QStringLiteral("80FF0000")), 0xFFFF0000},
        {"00000000", QVariant(QStringLiteral("00000000")), std::nullopt},
        {"#FFF", QVariant(QStringLiteral("#FFF")), std::nullopt},
        {"not hex", QVariant(QStringLiteral("#12345G")), std::nullopt},
        {"two #", QVariant(QStringLiteral("##123456")), std::nullopt},
        {"signed", QVariant(QStringLiteral("+12345")), 0xFF012345},
        {"sign only", QVariant(QStringLiteral("+")), std::nullopt},
        {"list", QVariant(QVariantList{1, 2}), std::nullopt},
        {"bool", QVariant(true), std::nullopt},
        {"none", QVariant(), std::nullopt},
    };
    for (const auto &c : casos) {
        const auto v = taColorEmpresaArgb(c.valor);
        EXPECT_EQ(v.has_value(), c.esperado.has_value()) << c.nombre;
        // EXPECT does not stop the test, so both optionals are checked again before being
        // dereferenced.
        if (v && c.esperado) {
            EXPECT_EQ(hex(*v), hex(*c.esperado)) << c.nombre;
        }
    }
}

TEST(TaColorMarca, AcentoLegible)
{
    // The blue 1F7AE0 moves a different way in each appearance. In light its channels keep 0.88 of
    // their value: 31, 122, 224 become 27, 107, 197. In dark they go 22 % of the way to 255: 80,
    // 151, 231. White is darkened only for light, and a colour that already passes keeps its RGB.
    const struct { quint32 entrada; bool oscuro; quint32 esperado; } casos[] = {
        {0xFF1F7AE0, false, 0xFF1B6BC5},
        {0xFF1F7AE0, true, 0xFF5097E7},
        {0xFFFFFFFF, false, 0xFF6E6E6E},
        {0xFFFFFFFF, true, 0xFFFFFFFF},
        {0xFF2E5BFF, false, 0xFF2E5BFF},
        {0x802E5BFF, false, 0xFF2E5BFF}, // passes as it is: made opaque
    };
    for (const auto &c : casos)
        EXPECT_EQ(hex(taAcentoLegibleArgb(c.entrada, c.oscuro)), hex(c.esperado))
            << hex(c.entrada).toStdString() << (c.oscuro ? " oscuro" : " claro");
}

TEST(TaColorMarca, SubeLuzParaOscuro)
{
    // Lightness is raised to the minimum: black becomes 0.55 * 255 = 140.25, byte 8C. That grey
    // reads back as 140 / 255 = 0.549, just under the minimum, and must still come out as the same
    // bytes, so applying the function twice does not drift.
    const struct { quint32 entrada; double minimo; quint32 esperado; } casos[] = {
        {0xFF1F7AE0, 0.55, 0xFF3587E3},
        {0xFF000000, 0.55, 0xFF8C8C8C},
        {0x80000000, 0.55, 0x808C8C8C}, // alpha kept
        {0x7FFFFFFF, 0.55, 0x7FFFFFFF}, // already light: unchanged, alpha included
        {0xFF8C8C8C, 0.55, 0xFF8C8C8C},
    };
    for (const auto &c : casos)
        EXPECT_EQ(hex(taSubeLuzParaOscuro(c.entrada, c.minimo)), hex(c.esperado)) << hex(c.entrada).toStdString();
}

// Darkening goes in 4 % steps, 24 at most: 24 * 4 = 96 %, which leaves white at 255 * 0.04 = 10.2,
// byte 0A.
TEST(TaColorMarca, ProfundizaMarca)
{
    // An unreachable target: darkened by 96 % untested.
    EXPECT_EQ(hex(taProfundizaMarca(0xFFFFFFFF, 0.75, 0.2, 30)), "FF0A0A0A");
    // White reaches the target at the first 4 % step that passes, and not before.
    const quint32 gris = taProfundizaMarca(0xFFFFFFFF, 0.75, 0.2, 4.6);
    EXPECT_EQ(qRed(gris), qBlue(gris));
    EXPECT_TRUE(taMarcaLegible(gris, 0.75, 0.2, 4.6));
    // Works out from the result how many steps were taken; round() absorbs the loss of going
    // through a byte. A channel of 112 would give 0.561 / 0.04 = 14.02, so 14 steps.
    const double paso = std::round((1 - qRed(gris) / 255.0) / 0.04);
    const int anterior = taByte(1 - 0.04 * (paso - 1));
    // Multiplying by 0x010101 copies the byte into the three channels, so 0x7A becomes 7A7A7A. If
    // this lighter grey passed too, the search would have gone one step too far.
    EXPECT_FALSE(taMarcaLegible(0xFF000000u | anterior * 0x010101u, 0.75, 0.2, 4.6)) << anterior;
    // Black passes at once.
    EXPECT_EQ(hex(taProfundizaMarca(0x00000000, 0.75, 0.2, 4.6)), "FF000000");
    EXPECT_TRUE(taMarcaLegible(0xFF000000, 0.75, 0.2, 4.6));
    // Two equal luminances have ratio 1, so failing a target of 1.01 means that white gives
    // practically no contrast here.
    EXPECT_FALSE(taMarcaLegible(0xFFFFFFFF, 0.75, 0, 1.01));
    // The veil condition only counts with a veil.
    EXPECT_TRUE(taMarcaLegible(0xFF1F7AE0, 0.9, 0, 3.0));
    // Same colour, same target as the line before; only the veil changed, from 0 to 0.9, and that
    // alone makes it fail.
    EXPECT_FALSE(taMarcaLegible(0xFF1F7AE0, 0.9, 0.9, 3.0));
}

TEST(TaColorMarca, MarcaSolida)
{
    const TaColor s = TaColor::marcaSolida(0xFF1F7AE0);
    // 0.68 of each channel of the company colour, eight 4 % steps: 31, 122, 224 become 21, 83,
    // 152.
    EXPECT_EQ(hex(argbDe(s, false)), "FF155398");
    // The dark half matches 0.64 of 3587E3, the lifted form of the same blue in SubeLuzParaOscuro:
    // 53, 135, 227 become 34, 86, 145.
    EXPECT_EQ(hex(argbDe(s, true)), "FF225691");
    EXPECT_EQ(TaColor::marcaSolida(std::nullopt), TaColor::marcaSolidaPorDefecto());
}

TEST(TaColorMarca, MemoSeVaciaEnteraAl65)
{
    // The memo is shared by the whole process, so the counts below only hold when starting from
    // empty.
    TaColor::vaciarMemos();
    for (quint32 i = 1; i <= 65; ++i)
        TaColor::acentoDeEmpresa(0xFF000000u | i);
    EXPECT_EQ(TaColor::entradasMemoMarca(), 65); // the 65th sits beside the 64 before it
    TaColor::acentoDeEmpresa(0xFF000001u);       // a hit changes nothing
    EXPECT_EQ(TaColor::entradasMemoMarca(), 65);
    // The 66th distinct colour finds more than 64 entries: the whole memo is dropped and only the
    // new one stays.
    TaColor::acentoDeEmpresa(0xFF000000u | 66);
    EXPECT_EQ(TaColor::entradasMemoMarca(), 1);

    for (quint32 i = 1; i <= 66; ++i)
        TaColor::marcaSolida(0xFF000000u | i);
    // This memo is counted apart from the accents' but has the same bound: 65 entries fit and the
    // 66th is left alone.
    EXPECT_EQ(TaColor::entradasMemoMarcaSolida(), 1);
    // Same value with bits above 32: the same entry.
    TaColor::marcaSolida(0x1'FF000042LL);
    // The low 32 bits are FF000042, and 0x42 is 66, the one entry left by the loop; a key that
    // kept the high bits would make this 2.
    EXPECT_EQ(TaColor::entradasMemoMarcaSolida(), 1);
}

TEST(TaColorMarca, MarcaSigueLaPuerta)
{
    MarcaGuardada guardada;
    auto &puerta = TaMarcaEmpresa::compartida();
    // Connected before the first change so that none is missed.
    QSignalSpy cambios(&puerta, &TaMarcaEmpresa::colorMarcaCambio);
    puerta.setColorMarca(std::nullopt);
    EXPECT_EQ(TaColor::marca(), TaColor::marcaPorDefecto());

    TaColor::vaciarMemos();
    puerta.setColorMarca(0xFF1F7AE0u);
    const TaColor m = TaColor::marca();
    EXPECT_EQ(m, TaColor::acentoDeEmpresa(0xFF1F7AE0));
    EXPECT_EQ(TaColor::entradasMemoMarca(), 1); // one entry serves both
    EXPECT_EQ(hex(argbDe(m, false)), "FF1B6BC5");
    EXPECT_EQ(hex(argbDe(m, true)), "FF5097E7");
    // Only a lower bound: clearing the colour above may or may not have been a change, depending
    // on what was set before the test.
    EXPECT_GE(cambios.count(), 1);
    const int n = int(cambios.count());
    puerta.setColorMarca(0xFF1F7AE0u);
    // Setting the value it already has must not emit, or whatever listens would repaint for
    // nothing.
    EXPECT_EQ(cambios.count(), n);
}

TEST(TaColorMarca, SeguirTemaRepinta)
{
    MarcaGuardada guardada;
    QWidget w;
    int pintadas = 0;
    struct Filtro : QObject {
        int *n;
        explicit Filtro(int *n) : n(n) {}
        // Counts the repaint requests that reach the widget; returning false lets the widget
        // handle them as usual.
        bool eventFilter(QObject *, QEvent *e) override { if (e->type() == QEvent::UpdateRequest) ++*n; return false; }
    } filtro(&pintadas);
    w.installEventFilter(&filtro);
    w.show();
    QCoreApplication::processEvents();
    // Showing the widget causes requests of its own. They are delivered by processEvents first and
    // then discarded, so what is counted later comes from the colour change.
    pintadas = 0;
    taSeguirTema(&w);
    TaMarcaEmpresa::compartida().setColorMarca(0xFF123456u);
    // update() only posts the request, so nothing would be counted before the event loop runs.
    QCoreApplication::processEvents();
    EXPECT_GE(pintadas, 1);
}

TEST(TaColorMarca, TextoBadge)
{
    const TaColor ink = TaColor::textoBadge(TaColor::deArgb(0xFFFF0000));
    const TaComponentes claro = taComponentes(ink, false), oscuro = taComponentes(ink, true);
    // In light the red keeps 0.7 of its value; in dark it goes 0.54 of the way to white, which
    // leaves red at 1 and lifts green and blue from 0 to 0.54.
    EXPECT_NEAR(claro.r, 0.7, 1e-4);
    EXPECT_NEAR(claro.g, 0.0, 1e-4);
    EXPECT_NEAR(claro.b, 0.0, 1e-4);
    EXPECT_NEAR(oscuro.r, 1.0, 1e-4);
    EXPECT_NEAR(oscuro.g, 0.54, 1e-4);
    EXPECT_NEAR(oscuro.b, 0.54, 1e-4);
    EXPECT_DOUBLE_EQ(claro.a, 1.0);
    // Already legible on its tint: the colour itself, at full opacity.
    const TaColor legible = TaColor::textoBadge(taDinamico(0xFFFFFFFF, 0x80000000));
    EXPECT_EQ(hex(argbDe(legible, true)), "FFFFFFFF");
    EXPECT_EQ(hex(argbDe(legible, false)), "FF000000");
}

TEST(TaColorMarca, TextoBadgeDeCadaColorEnCadaApariencia)
{
    // Asked again, in any order and past the memo's size, each badge gets its own ink; two badges
    // alike in one appearance and not in the other differ only there.
    std::vector<TaColor> badges, tintas;
    // 37 and 53 share no factor with 360, so the 150 hues in each half are all different and no
    // badge repeats another.
    for (int i = 0; i < 150; ++i) {
        badges.push_back(TaColor(QColor::fromHsv((i * 37) % 360, 200, 120 + i % 100),
                                 QColor::fromHsv((i * 53) % 360, 160 + i % 90, 200)));
        tintas.push_back(TaColor::textoBadge(badges.back()));
    }
    // Backwards, so the first ones asked for are those stored last, and the earliest come after
    // many others.
    for (int i = int(badges.size()) - 1; i >= 0; --i)
        EXPECT_EQ(TaColor::textoBadge(badges[std::size_t(i)]), tintas[std::size_t(i)]) << i;
    const TaColor a(QColor(0xFF, 0, 0), QColor(0x20, 0x60, 0xC0)), b(QColor(0, 0x80, 0xFF), QColor(0x20, 0x60, 0xC0));
    const TaColor ta = TaColor::textoBadge(a), tb = TaColor::textoBadge(b);
    // a and b share their light half, so the light ink must not depend on the dark one; a memo
    // that mixed the halves up would fail here or on the next line.
    EXPECT_EQ(ta.resolver(false), tb.resolver(false));
    EXPECT_NE(ta.resolver(true), tb.resolver(true));
    EXPECT_EQ(TaColor::textoBadge(TaColor::deArgb(0xFFFF0000)).resolver(false), QColor::fromRgbF(0.7f, 0, 0));
}

TEST(TaColorMarca, TintaSobreSuperficie)
{
    // Yellow on white cannot reach 4.5 unchanged: it darkens in the light
    // appearance, and stays itself on the dark card.
    const TaColor t = TaColor::tintaSobreSuperficie(TaColor::deArgb(0xFFFFCC00), 4.5);
    const TaComponentes c = taComponentes(t, false);
    // 1.0 is the luminance of white, the light surface.
    EXPECT_GE(taContraste(taLuminancia(c.r, c.g, c.b), 1.0), 4.5);
    // ...and is the first step that passes: one step back (0.03 lighter) fails.
    const TaHsl hsl = taRgbAHsl(c.r, c.g, c.b);
    // Only lightness is moved back, since the search keeps hue and saturation; this rebuilds the
    // candidate tried just before.
    const TaComponentes atras = taHslARgb(hsl.h, hsl.s, hsl.l + 0.03);
    EXPECT_LT(taContraste(taLuminancia(atras.r, atras.g, atras.b), 1.0), 4.5);
    EXPECT_EQ(hex(argbDe(t, true)), "FFFFCC00");
    // An impossible target ends at the 24th move untested (lightness 0.5 - 0.72, clamped).
    const TaComponentes fin = taComponentes(TaColor::tintaSobreSuperficie(TaColor::deArgb(0xFFFF0000), 30), false);
    EXPECT_EQ(fin, (TaComponentes{0, 0, 0, 1}));
}
