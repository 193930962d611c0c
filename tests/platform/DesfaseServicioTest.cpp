// How far the service's clock runs from this machine's, as measured from the time a service's
// answer tells: taken halfway through the round trip, none for a time within it (a service on
// this machine, whatever the trip's length), and nothing from a round trip too slow to say (the
// last measure then stands).
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

TEST(DesfaseServicio, SeMideAMitadDelViajeYSoloCuandoDiceAlgo)
{
    constexpr qint64 ida = 1'800'000'000'000;   // this machine's clock when the request left
    const struct {
        const char *nombre;
        qint64 servicio, vuelta;
        bool tomada;
        qint64 desfase;     // after the measure (the last one stands when not taken)
    } casos[] = {
        {"dos horas adelantado, 200 ms de viaje", ida + 100 + 7'200'000, ida + 200, true, 7'200'000},
        {"tres minutos atrasado", ida + 50 - 180'000, ida + 100, true, -180'000},
        {"en el mismo equipo, al salir", ida, ida + 400, true, 0},
        {"en el mismo equipo, al volver", ida + 400, ida + 400, true, 0},
        {"en el mismo equipo, al volver de un viaje impar", ida + 3, ida + 3, true, 0},
        {"justo pasada la vuelta", ida + 402, ida + 400, true, 202},
        {"justo antes de la ida", ida - 1, ida + 400, true, -201},
        {"un viaje de 12 s no dice nada", ida + 3'600'000, ida + 12'000, false, 555},
        {"una vuelta antes de la ida", ida + 3'600'000, ida - 1, false, 555},
        {"sin hora del servicio", 0, ida + 100, false, 555},
    };
    for (const auto &c : casos) {
        DesfaseServicioFijado antes(555);
        EXPECT_EQ(DesfaseServicio::medir(c.servicio, ida, c.vuelta), c.tomada) << c.nombre;
        EXPECT_EQ(DesfaseServicio::ms(), c.desfase) << c.nombre;
    }
    DesfaseServicioFijado adelantado(90'000);
    const QDateTime sello = QDateTime::fromMSecsSinceEpoch(ida, Qt::UTC);
    EXPECT_EQ(DesfaseServicio::aLocal(sello), sello.addSecs(-90)) << "the service's stamp on this clock";
    EXPECT_FALSE(DesfaseServicio::aLocal(QDateTime()).isValid());
}
