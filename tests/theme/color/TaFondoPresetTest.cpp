/*
 * Checks the tables of chat background presets and the lookup that turns a stored id into one of
 * them. The lookup takes only the id and reads the company colour from the shared brand object, so
 * its test sets that colour before each call and a guard restores it at the end.
 */
#include "theme/color/TaFondoPreset.h"

#include "theme/color/TaMarcaEmpresa.h"

#include <gtest/gtest.h>

namespace {
// Must be built before the first setColorMarca, because it remembers the colour found at that
// moment.
struct MarcaGuardada {
    std::optional<quint32> antes = TaMarcaEmpresa::compartida().colorMarca();
    ~MarcaGuardada() { TaMarcaEmpresa::compartida().setColorMarca(antes); }
};
} // namespace

TEST(TaFondoPreset, Tablas)
{
    // A tint of 0 in this table stands for no tint and is turned into nullopt when compared.
    const struct { const char *id; const char *nombre; quint32 tinte; } casa[] = {
        {"tandelo", "Tandelo", 0}, {"cielo", "Cielo", 0xFF2CC8FF}, {"menta", "Menta", 0xFF19C89B},
        {"lavanda", "Lavanda", 0xFF8E2DE2}, {"atardecer", "Atardecer", 0xFFFF5E62},
        {"durazno", "Durazno", 0xFFFF9500}, {"grafito", "Grafito", 0xFF23232A},
    };
    // ASSERT rather than EXPECT: the loop indexes seven entries and must not run on a shorter
    // list.
    ASSERT_EQ(taFondosCasa().size(), 7);
    for (int i = 0; i < 7; ++i) {
        const TaFondoPreset &p = taFondosCasa()[i];
        EXPECT_EQ(p.id, QLatin1String(casa[i].id)) << i;
        EXPECT_EQ(p.nombre, QLatin1String(casa[i].nombre)) << i;
        EXPECT_EQ(p.tinte, casa[i].tinte ? std::optional<quint32>(casa[i].tinte) : std::nullopt) << i;
        EXPECT_FALSE(p.grad || p.solido || p.esEmpresa) << i;
    }
    ASSERT_EQ(taFondosConEmpresa().size(), 8);
    const TaFondoPreset &empresa = taFondosConEmpresa().first();
    EXPECT_EQ(empresa.id, QStringLiteral("empresa"));
    EXPECT_EQ(empresa.nombre, QStringLiteral("Mi empresa"));
    EXPECT_TRUE(empresa.esEmpresa);
    EXPECT_FALSE(empresa.tinte || empresa.grad || empresa.solido);
    // Past the company entry the list must be the house one, in the same order.
    EXPECT_EQ(taFondosConEmpresa().mid(1), taFondosCasa());
}

TEST(TaFondoPreset, FondoPor)
{
    MarcaGuardada guardada;
    // Missing, empty or unknown ids fall back to the company preset when there is a company
    // colour, and to tandelo otherwise. An id that is recognised wins over the brand: crema gives
    // durazno even with one. The company ids need the colour, and case matters: Menta is unknown.
    const struct { const char *caso; std::optional<QString> id; bool conMarca; const char *esperado; } casos[] = {
        {"sin id", std::nullopt, false, "tandelo"},
        {"desconocido con marca", QStringLiteral("neon"), true, "empresa"},
        {"desconocido sin marca", QStringLiteral("neon"), false, "tandelo"},
        {"sin id con marca", std::nullopt, true, "empresa"},
        {"vacio", QString(), false, "tandelo"},
        {"propio", QStringLiteral("menta"), false, "menta"},
        {"clasico", QStringLiteral("clasico"), false, "tandelo"},
        {"crema", QStringLiteral("crema"), true, "durazno"},
        {"empresa con marca", QStringLiteral("empresa"), true, "empresa"},
        {"empresa sin marca", QStringLiteral("empresa"), false, "tandelo"},
        {"empresa_color con marca", QStringLiteral("empresa_color"), true, "empresa"},
        {"empresa_profundo sin marca", QStringLiteral("empresa_profundo"), false, "tandelo"},
        {"mayusculas no", QStringLiteral("Menta"), false, "tandelo"},
    };
    for (const auto &c : casos) {
        TaMarcaEmpresa::compartida().setColorMarca(c.conMarca ? std::optional<quint32>(0xFF336699u) : std::nullopt);
        EXPECT_EQ(taFondoPor(c.id).id, QLatin1String(c.esperado)) << c.caso;
    }
}
