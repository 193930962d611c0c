/*
 * Checks how the app decides whether to reduce motion, and the curves its animations use. The
 * desktop's wish is read from KDE and GTK settings files under a given folder; the user's own
 * choice, kept in QSettings, overrides it until it is cleared. The shared object turns the result
 * into durations, Qt's interface effects and a change signal.
 */
#include "theme/controles/TaMovimiento.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// Returns void because ASSERT_TRUE needs that, so a failed open ends only this helper and the test
// goes on. The file is flushed and closed on return, before anything reads it.
void escribir(const QString &ruta, const QByteArray &texto)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}
} // namespace

TEST(TaMovimiento, EscritorioDesdeSusArchivos)
{
    // A null text means the file is not written. The expected value is true for animations off,
    // false for on and nullopt when the desktop says nothing. KDE's factor comes first, then GTK
    // 4, then GTK 3: a factor of 0.5 is not zero, so "kde lento" gives false although its GTK file
    // turns animations off.
    const struct { const char *nombre; const char *kde; const char *gtk3; const char *gtk4; std::optional<bool> esperado; } casos[] = {
        {"nada", nullptr, nullptr, nullptr, std::nullopt},
        {"kde instantaneo", "[KDE]\nAnimationDurationFactor=0\n", nullptr, nullptr, true},
        {"kde lento", "[KDE]\nAnimationDurationFactor=0.5\n", "[Settings]\ngtk-enable-animations=false\n", nullptr, false},
        {"kde sin factor: gtk decide", "[General]\nfoo=1\n", "[Settings]\ngtk-enable-animations=false\n", nullptr, true},
        {"gtk3 activas", nullptr, "[Settings]\ngtk-enable-animations=true\n", nullptr, false},
        {"gtk3 cero", nullptr, "[Settings]\ngtk-enable-animations=0\n", nullptr, true},
        {"gtk4 antes que gtk3", nullptr, "[Settings]\ngtk-enable-animations=true\n", "[Settings]\ngtk-enable-animations=false\n", true},
        {"gtk sin la clave", nullptr, "[Settings]\ngtk-theme-name=Adwaita\n", nullptr, std::nullopt},
        {"valor ilegible", nullptr, "[Settings]\ngtk-enable-animations=quizas\n", nullptr, std::nullopt},
    };
    for (const auto &c : casos) {
        // A new folder for each case, so files from one row cannot decide the next.
        QTemporaryDir dir;
        if (c.kde)
            escribir(dir.filePath("kdeglobals"), c.kde);
        if (c.gtk3)
            escribir(dir.filePath("gtk-3.0/settings.ini"), c.gtk3);
        if (c.gtk4)
            escribir(dir.filePath("gtk-4.0/settings.ini"), c.gtk4);
        EXPECT_EQ(TaMovimiento::escritorioSinAnimaciones(dir.path()), c.esperado) << c.nombre;
    }
    EXPECT_EQ(TaMovimiento::escritorioSinAnimaciones(QString()), std::nullopt);
}

TEST(TaMovimiento, EleccionDelUsuarioManda)
{
    auto &m = TaMovimiento::compartido();
    // The object is shared by the whole process, so the earlier choice is put back at the end.
    const auto antes = m.eleccion();
    QSignalSpy cambios(&m, &TaMovimiento::cambio);

    m.setEleccion(true);
    EXPECT_TRUE(m.reducido());
    EXPECT_EQ(m.duracion(TaMovimiento::kPulsadoMs), 0);
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_General));
    EXPECT_EQ(QSettings().value(TaMovimiento::kClave).toBool(), true);

    m.setEleccion(false);
    EXPECT_FALSE(m.reducido());
    EXPECT_EQ(m.duracion(TaMovimiento::kResaltadoMs), 260);
    EXPECT_TRUE(QApplication::isEffectEnabled(Qt::UI_General));
    EXPECT_EQ(QSettings().value(TaMovimiento::kClave).toBool(), false);
    // Starting with no stored choice, a desktop that already reduces motion makes the first call
    // change nothing, leaving one signal; otherwise both calls signal.
    EXPECT_EQ(cambios.count(), m.escritorioReduce() ? 1 : 2);

    // Back to the desktop's say: the key is gone.
    m.setEleccion(std::nullopt);
    EXPECT_FALSE(QSettings().contains(TaMovimiento::kClave));
    EXPECT_EQ(m.reducido(), m.escritorioReduce());
    m.setEleccion(antes);
}

TEST(TaMovimiento, Curvas)
{
    const QEasingCurve salida = TaMovimiento::curvaSalida();
    EXPECT_DOUBLE_EQ(salida.valueForProgress(0), 0);
    EXPECT_NEAR(salida.valueForProgress(1), 1, 1e-9);
    EXPECT_GT(salida.valueForProgress(0.5), 0.5); // ease-out: ahead at half time

    const QEasingCurve resorte = TaMovimiento::curvaResorte();
    EXPECT_DOUBLE_EQ(resorte.valueForProgress(0), 0);
    EXPECT_DOUBLE_EQ(resorte.valueForProgress(1), 1);
    double maximo = 0;
    // Samples 101 points from 0.00 to 1.00. Dividing by 100.0 matters: integer division would give
    // 0 for every i below 100.
    for (int i = 0; i <= 100; ++i)
        maximo = std::max(maximo, resorte.valueForProgress(i / 100.0));
    EXPECT_GT(maximo, 1.0);   // a damping under 1 overshoots a little
    EXPECT_LT(maximo, 1.02);
    // Being this close just before the end means the final step to exactly 1 makes no visible
    // jump.
    EXPECT_NEAR(resorte.valueForProgress(0.99), 1, 0.002); // settled by the end
    EXPECT_GT(TaMovimiento::duracionResorteMs(), 400);
    EXPECT_LT(TaMovimiento::duracionResorteMs(), 600);
}
