// The work kit's pure arithmetic: the flow of chips, the drawn fraction of rings and bars, the
// row of overlapping avatars, the skeleton's titles and the metric tile's tooltip.
#include "work/kit/DisposicionKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(AcomodoFlujo, Casos)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        const char *nombre;
        QList<QSizeF> tamanos;
        double ancho;
        QList<QPointF> puntos;
        QSizeF tamano;
    } casos[] = {
        {"dos lineas", {{50, 20}, {60, 20}, {70, 20}}, 130, {{0, 0}, {56, 0}, {0, 26}}, {116, 46}},
        {"sin ancho: una linea", {{50, 20}, {60, 20}, {70, 20}}, inf, {{0, 0}, {56, 0}, {122, 0}}, {192, 20}},
        {"vacio", {}, 130, {}, {0, 0}},
        // A child wider than the width sits alone and counts as the full width.
        {"ancho de mas", {{200, 20}, {40, 20}}, 130, {{0, 0}, {0, 26}}, {130, 46}},
        // Lines are top-aligned and as tall as their tallest child.
        {"alturas", {{50, 20}, {50, 28}, {50, 20}}, 110, {{0, 0}, {56, 0}, {0, 34}}, {106, 54}},
        // Exactly fitting: no wrap.
        {"justo", {{62, 20}, {62, 20}}, 130, {{0, 0}, {68, 0}}, {130, 20}},
    };
    for (const Caso &c : casos) {
        const AcomodoFlujo a = acomodoFlujo(c.tamanos, c.ancho, 6, 6);
        EXPECT_EQ(a.puntos, c.puntos) << c.nombre;
        EXPECT_EQ(tamanoFlujo(c.tamanos, c.ancho, 6, 6), c.tamano) << c.nombre;
    }
}

TEST(AcomodoFlujo, LinealEnHijos)
{
    // 200 chips of 60 in 300 points: 4 per line (60 + 6 = 66; 4 × 66 − 6 = 258), 50 lines.
    QList<QSizeF> t(200, QSizeF(60, 20));
    const AcomodoFlujo a = acomodoFlujo(t, 300, 6, 6);
    ASSERT_EQ(a.puntos.size(), 200);
    EXPECT_EQ(a.puntos[4], QPointF(0, 26));
    EXPECT_EQ(a.alto, 50 * 20 + 49 * 6);
    EXPECT_EQ(a.ancho, 258);
}

TEST(FraccionDibujada, Limites)
{
    struct Caso {
        double valor;
        double fraccion;
        int porcentaje;
    } casos[] = {
        {-0.5, 0, 0}, {0, 0, 0}, {0.456, 0.456, 46}, {1, 1, 100}, {1.7, 1, 100}, {2, 1, 100},
        {std::numeric_limits<double>::quiet_NaN(), 1, 100},
    };
    for (const Caso &c : casos) {
        EXPECT_DOUBLE_EQ(fraccionDibujada(c.valor), c.fraccion) << c.valor;
        EXPECT_EQ(porcentajeDibujado(c.valor), c.porcentaje) << c.valor;
    }
    // The arc: inset by half the stroke, clockwise from the top.
    const ArcoAnillo a = arcoAnillo(54, 6, 0.25);
    EXPECT_EQ(a.origen, QPointF(3, 3));
    EXPECT_DOUBLE_EQ(a.diametro, 48);
    EXPECT_DOUBLE_EQ(a.barrido, -90);
    EXPECT_DOUBLE_EQ(arcoAnillo(54, 6, -1).barrido, 0);
}

TEST(FilaAvatares, Casos)
{
    struct Caso {
        QStringList uids;
        QString yo;
        int maximo;
        QStringList mostrados;
        int resto;
    } casos[] = {
        {{"b", "", "a", "b", "me", "c"}, "me", 3, {"me", "b", "a"}, 1},
        {{"b", "a", "c"}, "me", 0, {}, 3},
        {{}, "me", 3, {}, 0},
        // Without a user id nobody moves to the front.
        {{"b", "me", "a"}, "", 5, {"b", "me", "a"}, 0},
    };
    for (const Caso &c : casos) {
        const FilaAvatares f = filaAvatares(c.uids, c.yo, c.maximo, 24);
        EXPECT_EQ(f.uids, c.mostrados) << c.uids.join(',').toStdString();
        EXPECT_EQ(f.resto, c.resto);
    }
    // The overlap scales with the side: 7.68 points at 24.
    const FilaAvatares f = filaAvatares({"a", "b", "c", "d"}, "", 3, 24);
    EXPECT_NEAR(24 - f.paso, 7.68, 1e-9);
    EXPECT_NEAR(f.ancho, 24 + 3 * f.paso, 1e-9);   // three avatars and the "+1"
    EXPECT_EQ(textoResto(f.resto), QStringLiteral("+1"));
    EXPECT_EQ(filaAvatares({}, "", 3, 24).ancho, 0);
}

TEST(TextosKit, EsqueletoYMetrica)
{
    EXPECT_EQ(tituloEsqueleto(0), QStringLiteral("Tarea de ejemplo del equipo"));
    EXPECT_EQ(tituloEsqueleto(1), QStringLiteral("Otro pendiente por hacer"));
    EXPECT_EQ(tituloEsqueleto(2), QStringLiteral("Tarea de ejemplo del equipo"));
    EXPECT_EQ(ayudaMetrica(QStringLiteral("Tareas VENCIDAS")), QStringLiteral("Ver tareas vencidas"));
}
