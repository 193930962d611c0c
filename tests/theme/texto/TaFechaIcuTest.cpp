// The ICU relative times against a fixed now, in Spanish: the count in its largest whole unit, in
// agreement with the number, and "ahora" for anything under a minute either way (a stamp a little
// ahead of this clock is the server's, not the future). Before, a row written this very second read
// "hace 0 segundos".
#include "theme/texto/TaFechaIcu.h"

#include <gtest/gtest.h>

TEST(TaFechaIcu, RelativasEnSuUnidadYAhoraBajoElMinuto)
{
    const QDateTime ahora(QDate(2026, 12, 29), QTime(12, 0), Qt::LocalTime);
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    const struct {
        qint64 segundos;   // from now to the date
        const char *numerica;
        const char *nombrada;
    } casos[] = {
        {0, "ahora", "ahora"},
        {-1, "ahora", "ahora"},
        {-59, "ahora", "ahora"},
        {20, "ahora", "ahora"},
        {59, "ahora", "ahora"},
        {-60, "hace 1 minuto", "hace 1 minuto"},
        {-300, "hace 5 minutos", "hace 5 minutos"},
        {-3600, "hace 1 hora", "hace 1 hora"},
        {7200, "dentro de 2 horas", "dentro de 2 horas"},
        {-86400, "hace 1 día", "ayer"},
        {3 * 86400, "dentro de 3 días", "dentro de 3 días"},
    };
    for (const auto &c : casos) {
        const QDateTime fecha = ahora.addSecs(c.segundos);
        EXPECT_EQ(taFechaRelativaNumerica(fecha, ahora, es), QString::fromUtf8(c.numerica)) << c.segundos;
        EXPECT_EQ(taFechaRelativaNombrada(fecha, ahora, es), QString::fromUtf8(c.nombrada)) << c.segundos;
    }
}
