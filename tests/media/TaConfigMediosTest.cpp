// The remote media configuration: its parsing field by field and the capped read from a real
// embedded service.
#include "media/TaConfigMedios.h"
#include "support/ClienteDePrueba.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

TEST(TaConfigMedios, NumerosDeVideo)
{
    const struct {
        const char *caso;
        QVariant valor;
        TaVideoLocal::Numeros esperado;
        QStringList invalidos;
    } casos[] = {
        {"nada", QVariant(), {}, {}},
        {"no es un mapa", QVariant(QStringLiteral("x")), {}, {"video"}},
        {"todo bien",
         QVariantMap{{"ladoMax", 1920}, {"fpsMax", 60}, {"bitrate", 4'000'000}, {"holgura", 1.5}, {"audioBitrate", 96'000}},
         {1920, 60, 4'000'000, 1.5, 96'000},
         {}},
        {"fuera de rango y tipos malos",
         QVariantMap{{"ladoMax", 4000}, {"fpsMax", 29.5}, {"bitrate", true}, {"holgura", 1.25}, {"audioBitrate", "96000"}},
         {},
         {"ladoMax", "fpsMax", "bitrate", "audioBitrate"}},
    };
    for (const auto &c : casos) {
        QStringList invalidos;
        EXPECT_EQ(TaVideoLocal::numerosDesde(c.valor, &invalidos), c.esperado) << c.caso;
        EXPECT_EQ(invalidos, c.invalidos) << c.caso;
    }
    const TaConfigMediosLeida l = TaConfigMediosLeida::desde(QVariantMap{{"version", 3.7}, {"diario", QVariantMap{{"activo", false}}}});
    EXPECT_EQ(l.version, 3);
    EXPECT_FALSE(l.diario.activo);
    EXPECT_TRUE(l.invalidosDiario.contains("retomarHoras"));   // missing: default, reported
}

TEST(TaConfigMedios, LecturaConTope)
{
    EntornoServicio e;
    ASSERT_FALSE(e.entrar("ana@ejemplo.com").isEmpty());
    {
        // No document: every default, a successful read kept for later callers.
        TaConfigMedios c;
        c.fijarBase(e.db);
        const auto l = esperarTarea(c.lectura(15000));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->video, TaVideoLocal::Numeros{});
        EXPECT_TRUE(c.leida());
    }
    ASSERT_TRUE(e.escribir("config/medios",
                           db::Value::map({{"version", std::int64_t(2)},
                                           {"video", db::Value::map({{"ladoMax", std::int64_t(960)}})},
                                           {"diario", db::Value::map({{"activo", true}, {"latidoMin", std::int64_t(5)}})}})));
    TaConfigMedios c;
    c.fijarBase(e.db);
    const auto l = esperarTarea(c.lectura(15000));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->version, 2);
    EXPECT_EQ(l->video.ladoMax, 960);
    EXPECT_EQ(l->diario.latidoMin, 5);
    // Without a connection: none at once, and no new try for 60 seconds.
    TaConfigMedios sin;
    const QDateTime t0 = QDateTime::currentDateTimeUtc();
    EXPECT_FALSE(esperarTarea(sin.lectura(5000, t0)));
    sin.fijarBase(e.db);
    EXPECT_FALSE(esperarTarea(sin.lectura(5000, t0.addSecs(30))));
    EXPECT_TRUE(esperarTarea(sin.lectura(5000, t0.addSecs(61))));
}
