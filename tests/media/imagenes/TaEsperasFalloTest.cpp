#include "media/imagenes/TaEsperasFallo.h"

#include <gtest/gtest.h>

namespace {

// Each failure of the same key, one right when the last wait ends: the waits double from the
// first up to the longest, and the key waits exactly that long.
TEST(EsperasFallo, CadaFalloDoblaLaEsperaHastaElTope)
{
    TaEsperasFallo esperas(3000, 600'000);
    const qint64 esperadas[] = {3000, 6000, 12'000, 24'000, 48'000, 96'000, 192'000, 384'000, 600'000, 600'000};
    qint64 ahora = 1000;
    for (const qint64 e : esperadas) {
        ASSERT_FALSE(esperas.vigente(QStringLiteral("a"), ahora)) << e;
        EXPECT_EQ(esperas.apuntar(QStringLiteral("a"), ahora), e);
        EXPECT_EQ(esperas.finMs(QStringLiteral("a")), ahora + e);
        EXPECT_EQ(esperas.restanteMs(QStringLiteral("a"), ahora), e);
        EXPECT_TRUE(esperas.vigente(QStringLiteral("a"), ahora + e - 1)) << e;
        EXPECT_EQ(esperas.restanteMs(QStringLiteral("a"), ahora + e - 1), 1) << e;
        ahora += e;
    }
    // Another key has its own schedule.
    EXPECT_FALSE(esperas.vigente(QStringLiteral("b"), ahora));
    EXPECT_EQ(esperas.finMs(QStringLiteral("b")), -1);
    EXPECT_EQ(esperas.apuntar(QStringLiteral("b"), ahora), 3000);
}

TEST(EsperasFallo, ElExitoYElSilencioOlvidan)
{
    const struct {
        const char *caso;
        qint64 silencioMs; // after the second wait ends
        bool olvidar;
        qint64 tercera;
    } casos[] = {
        {"seguido", 0, false, 12'000},
        {"casi un tope callado", 59'999, false, 12'000},
        {"un tope callado", 60'000, false, 3000},
        {"olvidado tras un exito", 0, true, 3000},
    };
    for (const auto &c : casos) {
        TaEsperasFallo esperas(3000, 60'000);
        qint64 ahora = 0;
        ahora += esperas.apuntar(QStringLiteral("x"), ahora);
        ahora += esperas.apuntar(QStringLiteral("x"), ahora);
        if (c.olvidar) {
            esperas.olvidar(QStringLiteral("x"));
            EXPECT_FALSE(esperas.vigente(QStringLiteral("x"), 0)) << c.caso;
        }
        EXPECT_EQ(esperas.apuntar(QStringLiteral("x"), ahora + c.silencioMs), c.tercera) << c.caso;
    }
}

TEST(EsperasFallo, LaTablaSePodaDeLasCalladas)
{
    TaEsperasFallo esperas(1000, 10'000);
    for (int i = 0; i < TaEsperasFallo::kPodarDesde; ++i)
        esperas.apuntar(QString::number(i), 0);
    // One still waiting when the table passes its size.
    esperas.apuntar(QStringLiteral("reciente"), 9000);
    ASSERT_EQ(esperas.entradas(), TaEsperasFallo::kPodarDesde + 1);
    // The old ones have been quiet for a whole longest wait (1 s + 10 s): dropped; the recent
    // one stays with its count.
    esperas.apuntar(QStringLiteral("nueva"), 11'000);
    EXPECT_EQ(esperas.entradas(), 2);
    EXPECT_EQ(esperas.apuntar(QStringLiteral("reciente"), 11'000), 2000);
    // Below the size nothing is dropped, however old.
    TaEsperasFallo pocas(1000, 10'000);
    pocas.apuntar(QStringLiteral("vieja"), 0);
    pocas.apuntar(QStringLiteral("nueva"), 1'000'000);
    EXPECT_EQ(pocas.entradas(), 2);
}

} // namespace
