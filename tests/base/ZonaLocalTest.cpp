// Local time through the kept zone: the same wall clock as the C library's, the zone read once
// however many dates are converted, and read again when asked (the system's zone changed).
#include "platform/base/ZonaLocal.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {
// Sets TZ for the test's length, and puts it back.
struct ConZona {
    QByteArray antes = qgetenv("TZ");
    bool habia = qEnvironmentVariableIsSet("TZ");
    explicit ConZona(const char *zona)
    {
        qputenv("TZ", zona);
        tzset();
        ZonaLocal::refrescar();
    }
    ~ConZona()
    {
        if (habia)
            qputenv("TZ", antes);
        else
            qunsetenv("TZ");
        tzset();
        ZonaLocal::refrescar();
    }
};
} // namespace

TEST(ZonaLocal, IgualQueLaBibliotecaDeC)
{
    for (const char *zona : {"Europe/Madrid", "America/Mexico_City", "Asia/Kolkata", "UTC"}) {
        ConZona z(zona);
        // Around both daylight-saving changes of 2026 and a leap day.
        for (const qint64 s : {1774746000LL, 1774746000LL - 1, 1792886400LL, 1792886400LL + 3599, 1709164800LL, 0LL,
                               -86400LL * 400 - 1, 1774746000LL + 1, 1792886400LL - 1}) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
            const QDateTime a = taLocal(t), b = t.toLocalTime();
            EXPECT_EQ(a.date(), b.date()) << zona << ' ' << s;
            EXPECT_EQ(a.time(), b.time()) << zona << ' ' << s;
            EXPECT_EQ(a, t) << zona << ' ' << s;   // the same instant
            EXPECT_EQ(taDiaLocal(t), b.date()) << zona << ' ' << s;
        }
    }
    EXPECT_FALSE(taLocal(QDateTime()).isValid());
}

TEST(ZonaLocal, SeLeeUnaVezYOtraAlCambiar)
{
    ConZona z("Europe/Madrid");
    const int lecturas = ZonaLocal::lecturas();
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1780000000, Qt::UTC);
    for (int i = 0; i < 1000; ++i)
        taLocal(t.addSecs(i * 3600));
    EXPECT_EQ(ZonaLocal::lecturas(), lecturas);
    EXPECT_EQ(taLocal(t).time().hour(), t.toLocalTime().time().hour());
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    ZonaLocal::refrescar();
    EXPECT_EQ(ZonaLocal::lecturas(), lecturas + 1);
    EXPECT_EQ(taLocal(t).time().hour(), t.toLocalTime().time().hour());
    EXPECT_EQ(ZonaLocal::zona().id(), QByteArray("Asia/Tokyo"));
}

// The local day through the kept offsets, hour by hour over a year (both daylight-saving changes
// and midnights on either side of them), is the C library's; the zone is read once for it all.
TEST(ZonaLocal, DiaLocalPorTramosIgualQueLaBibliotecaDeC)
{
    for (const char *zona : {"Europe/Madrid", "America/Santiago", "Australia/Lord_Howe"}) {
        ConZona z(zona);
        const int lecturas = ZonaLocal::lecturas();
        const QTimeZone otra("Asia/Kolkata");
        for (qint64 s = 1767225600LL; s < 1767225600LL + 366 * 86400LL; s += 1800) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
            const QDate dia = t.toLocalTime().date();
            ASSERT_EQ(taDiaLocal(t), dia) << zona << ' ' << s;
            // The same instant held as local time (the clock's and the work calendar's dates), in
            // another zone and at a fixed offset.
            const QDateTime local = t.toLocalTime();
            ASSERT_EQ(taDiaLocal(local), dia) << zona << " local " << s;
            ASSERT_EQ(taLocal(local).time(), local.time()) << zona << " local " << s;
            ASSERT_EQ(taDiaLocal(t.toTimeZone(otra)), dia) << zona << " Kolkata " << s;
            ASSERT_EQ(taDiaLocal(t.toOffsetFromUtc(-7 * 3600)), dia) << zona << " -07:00 " << s;
        }
        EXPECT_EQ(ZonaLocal::lecturas(), lecturas) << zona;
    }
}

// The zone is asked only for what the kept stretches do not hold: a zone without changes (UTC, a
// fixed offset) once for any date at all; a zone with daylight saving once per stretch between
// two changes, also when a list's dates come in no order (two years of them fall in turn in five
// stretches), and not again on a second pass. The days are the C library's throughout.
TEST(ZonaLocal, LosTramosGuardadosBastanEnCualquierOrden)
{
    constexpr qint64 kInicio = 1767225600LL;   // 2026-01-01T00:00:00Z
    constexpr qint64 kDosAnios = 2 * 365 * 86400LL;
    constexpr qint64 kPaso = (37 * 7 * 24 + 5) * 3600LL;   // 37 weeks and 5 h
    QList<QDateTime> desordenadas;
    for (qint64 i = 0, s = 0; i < 500; ++i, s = (s + kPaso) % kDosAnios)
        desordenadas.append(QDateTime::fromSecsSinceEpoch(kInicio + s, Qt::UTC));
    struct Caso {
        const char *zona;
        int busquedas;   // for the dates in no order
    } casos[] = {{"UTC", 1}, {"Etc/UTC", 1}, {"<+03>-3", 1}, {"Etc/GMT+5", 1}, {"Europe/Madrid", 5}, {"America/Santiago", 5}};
    for (const Caso &c : casos) {
        ConZona z(c.zona);
        const int antes = ZonaLocal::busquedas();
        for (int vuelta = 0; vuelta < 2; ++vuelta)
            for (const QDateTime &t : desordenadas)
                ASSERT_EQ(taDiaLocal(t), t.toLocalTime().date()) << c.zona << ' ' << t.toSecsSinceEpoch();
        EXPECT_EQ(ZonaLocal::busquedas() - antes, c.busquedas) << c.zona;
        if (c.busquedas == 1) {
            // Without changes, one stretch holds every date, a century back and ahead.
            for (qint64 s = kInicio - 100 * 365 * 86400LL; s < kInicio + 100 * 365 * 86400LL; s += 86400LL * 97 + 3607)
                ASSERT_EQ(taDiaLocal(QDateTime::fromSecsSinceEpoch(s, Qt::UTC)),
                          QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toLocalTime().date())
                    << c.zona << ' ' << s;
            EXPECT_EQ(ZonaLocal::busquedas() - antes, 1) << c.zona;
        }
    }
}
