// The settings palette's helpers: avatar colours, initials, web addresses, background presets and
// the bounds of their memo tables.
#include "settings/piezas/AjustesAyudas.h"
#include "theme/color/TaIconos.h"

#include <gtest/gtest.h>

namespace {

// Two initials at most, taken from the first two words and put in upper case: "María José Pérez"
// gives "MJ", with the third word ignored. Blanks around the name do not count, an accent survives
// (é becomes É), and a name with no words gives "?".
TEST(AjustesAyudas, InicialesDeUnNombre)
{
    const QList<std::pair<QString, QString>> casos{
        {QStringLiteral("María José Pérez"), QStringLiteral("MJ")},
        {QStringLiteral("  ana  "), QStringLiteral("A")},
        {QString(), QStringLiteral("?")},
        {QStringLiteral(" \n\t"), QStringLiteral("?")},
        {QStringLiteral("élida ruiz"), QStringLiteral("ÉR")},
    };
    for (const auto &[nombre, esperado] : casos)
        EXPECT_EQ(ajustesIniciales(nombre), esperado) << nombre.toStdString();
}

TEST(AjustesAyudas, ColorDeAvatarEstableYTablaAcotada)
{
    // The empty uid is a valid key with a fixed colour of its own, so a member without an id still
    // gets a stable disc.
    EXPECT_EQ(ajustesColorUidArgb(QString()), QColor::fromRgba(0xFFE0533D));   // hash 0
    EXPECT_EQ(ajustesColorUid(QStringLiteral("u1")), ajustesColorUid(QStringLiteral("u1")));
    // 300 different keys are more than the 256 entries the table may hold, so the bound below is
    // really reached.
    for (int i = 0; i < 300; ++i)
        ajustesColorUid(QStringLiteral("x%1").arg(i));
    EXPECT_LE(ajustesEntradasColorUid(), 256);
    // The lower bound rules out a table that stays within its limit by keeping nothing.
    EXPECT_GE(ajustesEntradasColorUid(), 1);
    for (int i = 0; i < 300; ++i)
        ajustesIniciales(QStringLiteral("Nombre %1").arg(i));
    EXPECT_LE(ajustesEntradasIniciales(), 256);
}

// The scheme is matched without regard to case and outer blanks are ignored, but a host is
// required. An address carrying a user name before the host is refused even over https.
TEST(AjustesAyudas, DireccionesWeb)
{
    const QList<std::pair<const char *, bool>> casos{
        {"https://x.test/a.jpg", true}, {"HTTP://x.test", true},  {"  https://x.test  ", true},
        {"ftp://x.test/a", false},      {"https://", false},      {"x.test/a.jpg", false},
        {"   ", false},                 {"javascript:alert(1)", false},
        {"file:///dev/zero", false},    {"https://ana@x.test/a.jpg", false},
    };
    for (const auto &[t, ok] : casos)
        EXPECT_EQ(ajustesEsUrlWeb(QString::fromUtf8(t)), ok) << t;
}

// A stored key is resolved together with whether the company has a brand. A renamed key maps to
// its successor ("crema" to "durazno"), and "empresa_profundo" falls back to "tandelo" when there
// is no brand. Having a brand only changes the default for a missing key: "clasico" still gives
// "tandelo" with one.
TEST(AjustesAyudas, FondosYClavesViejas)
{
    struct Caso {
        std::optional<QString> clave;
        bool conMarca;
        const char *esperado;
    };
    const QList<Caso> casos{
        {QStringLiteral("crema"), false, "durazno"},
        {QStringLiteral("empresa_profundo"), true, "empresa"},
        {QStringLiteral("empresa_profundo"), false, "tandelo"},
        {std::nullopt, true, "empresa"},
        {std::nullopt, false, "tandelo"},
        {QStringLiteral("menta"), false, "menta"},
        {QStringLiteral("desconocida"), false, "tandelo"},
        {QStringLiteral("clasico"), true, "tandelo"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ajustesFondoPor(c.clave, c.conMarca).id.toStdString(), c.esperado) << c.clave.value_or(QString()).toStdString();
    EXPECT_EQ(ajustesFondos(false).size(), 7);
    // With a brand the company's own background leads the list, so code that takes the first entry
    // gets a different preset in each case.
    EXPECT_EQ(ajustesFondos(true).first().nombre, QStringLiteral("Mi empresa"));
    EXPECT_EQ(ajustesFondoPor(QStringLiteral("grafito"), false).tinte, std::optional<quint32>(0xFF23232Au));
}

} // namespace

// Every symbol the settings panes draw has a glyph (an unknown name paints the fallback "?").
TEST(AjustesAyudas, LosSimbolosDeLosPanelesTienenGlifo)
{
    // This list is kept by hand. A symbol newly used by a pane has to be added here, or its
    // missing glyph goes unnoticed by this test.
    const char *simbolos[] = {
        "bubble.left.and.bubble.right", "at", "star", "bubble.left", "camera", "bell", "checkmark.circle", "checkmark.square",
        "doc.text", "calendar", "speaker.wave.3", "archivebox", "checkmark.seal", "person.badge.plus",
        "person.crop.circle.badge.checkmark", "speaker.wave.2", "exclamationmark.triangle.fill", "bell.slash",
        "envelope.fill", "building.2.fill", "person.badge.plus.fill", "hand.raised.fill", "person.crop.circle.fill",
        "checkmark", "chevron.right", "checkmark.circle.fill", "xmark.circle.fill", "photo.on.rectangle", "photo.fill",
        "trash.fill", "sun.max.fill", "moon.fill", "circle.lefthalf.filled", "paintpalette.fill",
        "person.crop.circle.badge.questionmark", "person.2.badge.gearshape", "checkmark.shield.fill", "eye.slash.fill",
        "hand.raised.slash.fill", "shield.lefthalf.filled", "person.fill", "flag.fill", "person.2.fill", "number",
        "envelope.badge.fill", "person.text.rectangle.fill", "lock.rotation", "phone.fill",
        "rectangle.portrait.and.arrow.right", "person.crop.circle", "trash", "bubble.left.and.bubble.right.fill",
        "doc.text.fill", "lock.shield.fill", "number.circle.fill", "laptopcomputer", "server.rack", "doc.on.doc",
        "magnifyingglass", "photo.badge.exclamationmark", "face.smiling.inverse", "timer", "plus", "chevron.down",
    };
    for (const char *s : simbolos)
        EXPECT_TRUE(TaIconos::conoce(QString::fromLatin1(s))) << s;
}
