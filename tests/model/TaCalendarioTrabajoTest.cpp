// The work calendar: nine o'clock and the start of a day in the calendar's own time zone,
// and the shared copy following the system's time zone and locale.
#include "model/TaCalendarioTrabajo.h"

#include "platform/base/ZonaLocal.h"
#include "support/IdiomaDePrueba.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

TaCalendarioTrabajo::Cal en(const char *zona)
{
    TaCalendarioTrabajo::Cal c;
    c.zona = QTimeZone(QByteArray(zona));
    return c;
}

// Sets TZ for the life of the object and puts the previous value back; the process reads its
// zone again, as it does when the system's zone file changes (ZonaLocal's watcher).
struct ZonaDelSistema {
    QByteArray antes = qgetenv("TZ");
    bool habia = qEnvironmentVariableIsSet("TZ");
    explicit ZonaDelSistema(const char *zona)
    {
        qputenv("TZ", zona);
        ZonaLocal::refrescar();
    }
    ~ZonaDelSistema()
    {
        if (habia)
            qputenv("TZ", antes);
        else
            qunsetenv("TZ");
        ZonaLocal::refrescar();
    }
};

} // namespace

TEST(TaCalendarioTrabajo, NueveYComienzoDelDiaEnLaZonaDelCalendario)
{
    const struct {
        const char *caso;
        const char *zona;
        const char *dia;
        const char *nueve;
        const char *comienzo;
    } casos[] = {
        {"Santiago, aún el día anterior", "America/Santiago", "2026-01-10T02:00:00Z", "2026-01-09T12:00:00Z",
         "2026-01-09T03:00:00Z"},
        {"Tokio, ya el día siguiente", "Asia/Tokyo", "2026-01-10T02:00:00Z", "2026-01-10T00:00:00Z",
         "2026-01-09T15:00:00Z"},
        {"Madrid, día del cambio de hora", "Europe/Madrid", "2026-03-29T12:00:00Z", "2026-03-29T07:00:00Z",
         "2026-03-28T23:00:00Z"},
        {"Santiago, el día empieza a la 1:00", "America/Santiago", "2026-09-06T12:00:00Z", "2026-09-06T12:00:00Z",
         "2026-09-06T04:00:00Z"},
    };
    for (const auto &c : casos) {
        const TaCalendarioTrabajo::Cal cal = en(c.zona);
        ASSERT_TRUE(cal.zona.isValid()) << c.zona;
        EXPECT_EQ(TaCalendarioTrabajo::aLas9(utc(c.dia), cal).toUTC(), utc(c.nueve)) << c.caso;
        EXPECT_EQ(TaCalendarioTrabajo::aLas9(utc(c.dia), cal).time(), QTime(9, 0)) << c.caso;
        EXPECT_EQ(TaCalendarioTrabajo::inicioDelDia(utc(c.dia), cal).toUTC(), utc(c.comienzo)) << c.caso;
    }
    EXPECT_FALSE(TaCalendarioTrabajo::aLas9(QDateTime(), en("Asia/Tokyo")).isValid());
}

// The shared copy follows a change of the system time zone at the next look, and the
// helpers without a calendar compute with it; between changes a copy reads nothing of the system.
TEST(TaCalendarioTrabajo, LaCopiaSigueLaZonaDelSistema)
{
    TaCalendarioTrabajo &compartido = TaCalendarioTrabajo::compartido();
    const QDateTime dia = utc("2026-01-10T02:00:00Z");
    const struct {
        const char *zona;
        const char *nueve;
    } casos[] = {
        {"Asia/Tokyo", "2026-01-10T00:00:00Z"},
        {"America/Santiago", "2026-01-09T12:00:00Z"},
        {"Asia/Tokyo", "2026-01-10T00:00:00Z"},
    };
    for (const auto &c : casos) {
        ZonaDelSistema zona(c.zona);
        EXPECT_EQ(compartido.copia().zona.id(), QByteArray(c.zona));
        EXPECT_EQ(TaCalendarioTrabajo::aLas9(dia).toUTC(), utc(c.nueve)) << c.zona;
        const int lecturas = ZonaLocal::lecturas();
        for (int i = 0; i < 100; ++i)
            (void)compartido.copia();
        EXPECT_EQ(ZonaLocal::lecturas(), lecturas) << c.zona;
    }
}

// A change of locale reaches the application as QEvent::LocaleChange: the copy is rebuilt.
TEST(TaCalendarioTrabajo, SeReconstruyeAlCambiarElLocale)
{
    TaCalendarioTrabajo &compartido = TaCalendarioTrabajo::compartido();
    QEvent cambio(QEvent::LocaleChange);
    {
        ConIdioma idioma(QLocale(QLocale::Spanish, QLocale::Spain));
        compartido.reconstruir();
        (void)compartido.copia();   // starts watching the application
        QCoreApplication::processEvents();
        ASSERT_EQ(compartido.copia().primerDia, Qt::Monday);

        idioma.fijar(QLocale(QLocale::English, QLocale::UnitedStates));
        QCoreApplication::sendEvent(QCoreApplication::instance(), &cambio);
        const TaCalendarioTrabajo::Cal cal = compartido.copia();
        EXPECT_EQ(cal.primerDia, Qt::Sunday);
        EXPECT_EQ(cal.locale, QLocale(QLocale::English, QLocale::UnitedStates));
    }
    QCoreApplication::sendEvent(QCoreApplication::instance(), &cambio);
}
