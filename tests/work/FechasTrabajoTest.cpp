// The work area's day key, due labels, initials, state colours, catalogues and names.
#include "work/FechasTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

namespace {

// Pins the texts and keys that the work area derives from instants, names, states and seconds,
// mostly by running tables of inputs through free functions and comparing with literal Spanish
// results. What depends on a zone receives a calendar from calEn, which takes the system's and
// swaps its zone; what depends on today receives a RelojFalso set to 5 March 2026. The locale test
// changes Qt's default locale, which the whole process shares, so it has to put the old one back
// before it ends.
TaCalendarioTrabajo::Cal calEn(const char *zona)
{
    TaCalendarioTrabajo::Cal c = TaCalendarioTrabajo::delSistema();
    c.zona = QTimeZone(zona);
    return c;
}

} // namespace

TEST(FechasTrabajo, ClaveDiaSegunLaZonaDelCalendario)
{
    // 02:00 UTC on the 5th is still 20:00 on the 4th in Mexico City, so one instant must give two
    // keys.
    const QDateTime instante(QDate(2026, 3, 5), QTime(2, 0), Qt::UTC);
    EXPECT_EQ(claveDia(instante, calEn("UTC")), QStringLiteral("2026-03-05"));
    EXPECT_EQ(claveDia(instante, calEn("America/Mexico_City")), QStringLiteral("2026-03-04"));
    // The year is padded to four digits, which keeps the order of the keys as text equal to the
    // order of the dates.
    EXPECT_EQ(claveDia(QDateTime(QDate(987, 1, 9), QTime(12, 0), Qt::UTC), calEn("UTC")), QStringLiteral("0987-01-09"));
}

// The kept days give the keys claveDia gives, at the edges of days and across the changes of
// the clock (a 23- and a 25-hour day), in the order a list hands its instants over, and convert
// once per day met.
TEST(FechasTrabajo, ClavesDiaComoClaveDia)
{
    for (const char *zona : {"Europe/Madrid", "America/Mexico_City", "UTC", "Pacific/Kiritimati"}) {
        const TaCalendarioTrabajo::Cal cal = calEn(zona);
        const QTimeZone z(zona);
        QList<QDateTime> instantes;
        // Around Madrid's changes of 2026 (29 March, 25 October) and ordinary days, each day's
        // first and last millisecond, noon, and back and forth between days.
        for (const QDate d : {QDate(2026, 3, 28), QDate(2026, 3, 29), QDate(2026, 3, 30), QDate(2026, 10, 24),
                              QDate(2026, 10, 25), QDate(2026, 10, 26), QDate(2026, 3, 29)}) {
            const QDateTime inicio = d.startOfDay(z);
            // On 29 March 02:30 does not exist in Madrid and on 25 October it happens twice. Both
            // functions get the same QDateTime, so the comparison holds whichever instant Qt
            // settles on.
            instantes << inicio << inicio.addMSecs(-1) << QDateTime(d, QTime(12, 0), z) << d.endOfDay(z)
                      << d.endOfDay(z).addMSecs(1) << QDateTime(d, QTime(2, 30), z) << QDateTime(d, QTime(3, 30), z);
        }
        // An invalid instant between valid ones: it must neither match a kept day nor spoil the
        // answer for the next.
        instantes << QDateTime() << QDateTime(QDate(2026, 3, 29), QTime(12, 0), z);
        ClavesDia claves(cal);
        for (const QDateTime &t : instantes)
            EXPECT_EQ(claves.clave(t), claveDia(t, cal)) << zona << " " << qPrintable(t.toString(Qt::ISODateWithMs));
        // Seven days of seven instants plus these two make 51, so at least one key has to come
        // from a kept day.
        EXPECT_LT(claves.conversiones(), instantes.size()) << zona;
    }
}

TEST(FechasTrabajo, EtiquetaDeVencimiento)
{
    // The clock is handed UTC while the due dates are local, so the label has to bring both to
    // local days before it compares them.
    const QDateTime ahora = QDateTime(QDate(2026, 3, 5), QTime(10, 0)).toUTC();
    RelojFalso reloj(ahora);
    const auto dia = [&](int d, QTime h) { return QDateTime(QDate(2026, 3, 5).addDays(d), h); };
    struct Caso {
        QDateTime vence;
        QString esperada;
    } casos[] = {
        {dia(0, QTime(23, 59)), "Hoy"},
        {dia(0, QTime(0, 0)), "Hoy"},
        {dia(1, QTime(0, 1)), "Mañana"},
        {dia(-1, QTime(23, 0)), "Ayer"},
        {dia(6, QTime(9, 0)), "En 6 días"},
        {dia(-3, QTime(9, 0)), "Hace 3 días"},
        {dia(7, QTime(9, 0)), fechaCortaUI(dia(7, QTime(9, 0)))},
    };
    // Calendar days count, not hours: 23:00 the day before is 11 hours back and reads "Ayer",
    // 00:01 the day after is 14 hours ahead and reads "Mañana". Six days ahead is still counted;
    // seven turns into a short date.
    for (const Caso &c : casos)
        EXPECT_EQ(etiquetaVenceUI(c.vence, reloj), c.esperada) << c.vence.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(fechaCortaUI(dia(7, QTime(9, 0))), QStringLiteral("12 mar"));
}

TEST(FechasTrabajo, Iniciales)
{
    struct Caso {
        QString nombre;
        QString esperadas;
    } casos[] = {
        {"", "?"},
        {"@", "?"},
        {"   ", "?"},
        {"@ana", "A"},
        {"ana maría lópez", "AM"},
        {"\t ana \t  maría  ", "AM"},
        {"élan", "É"},
    };
    // The first two words count, split at spaces or tabs, after a leading "@" is dropped; with
    // nothing left the answer is "?".
    for (const Caso &c : casos)
        EXPECT_EQ(inicialesDeNombre(c.nombre), c.esperadas) << c.nombre.toStdString();
}

TEST(FechasTrabajo, CabeceraDeSemana)
{
    const QStringList domingo = cabeceraSemanaTrabajo(Qt::Sunday);
    const QStringList lunes = cabeceraSemanaTrabajo(Qt::Monday);
    ASSERT_EQ(domingo.size(), 7);
    EXPECT_EQ(lunes.first(), domingo[1]);
    EXPECT_EQ(lunes.last(), domingo.first());
}

TEST(FechasTrabajo, ColorDeEstado)
{
    struct Caso {
        QString estado;
        QString color;
    } casos[] = {
        {"Completada", "verde"},  {"Aprobada", "menta"}, {"En progreso", "azul"}, {"Esperando información", "turquesa"},
        {"En revisión", "morado"}, {"Bloqueada", "rojo"}, {"Cancelada", "gris"},  {"Pendiente", "naranja"},
        {"", "naranja"},          {"completada", "naranja"},
    };
    // The match is exact and case-sensitive: "completada" gets the same orange as an empty state.
    for (const Caso &c : casos)
        EXPECT_EQ(colorEstadoTarea(c.estado).nombre, c.color) << c.estado.toStdString();
}

TEST(FechasTrabajo, CatalogoYNombres)
{
    const QStringList cat{"Alta", "Media"};
    EXPECT_EQ(catalogoCon(cat, "   "), cat);
    // The value is trimmed before it is looked up, so " Media\t" adds no duplicate; a new one goes
    // at the end, trimmed.
    EXPECT_EQ(catalogoCon(cat, " Media\t"), cat);
    EXPECT_EQ(catalogoCon(cat, " Urgente "), (QStringList{"Alta", "Media", "Urgente"}));

    QHash<QString, Persona> dir;
    Persona ana;
    ana.nombre = "Ana";
    dir.insert("ana", ana);
    Persona sinNombre;
    // "usuario" counts as having no name, so the copy kept with the task comes next, then
    // "@handle", then the fallback.
    sinNombre.nombre = "usuario";
    sinNombre.handle = "beto";
    dir.insert("beto", sinNombre);
    struct Caso {
        QString uid;
        std::optional<QString> copia;
        QString esperado;
    } casos[] = {
        {"ana", "Otra", "Ana"},
        {"beto", std::nullopt, "@beto"},
        {"beto", "Beto G", "Beto G"},
        {"", "Copia", "Copia"},
        {"", std::nullopt, "Alguien"},
        {"nadie", std::nullopt, "Alguien"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(nombreDeUid(c.uid, dir, c.copia, "Alguien"), c.esperado) << c.uid.toStdString();
}

TEST(FechasTrabajo, TextosDeFechas)
{
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));   // a Thursday
    const struct {
        int dias;
        const char *titulo;
    } titulos[] = {{0, "Hoy"}, {1, "Mañana"}, {-1, "Ayer"}, {2, "Sábado"}, {-3, "Lunes"}};
    for (const auto &t : titulos)
        EXPECT_EQ(tituloDia(QDateTime(QDate(2026, 3, 5).addDays(t.dias), QTime(23, 0)), reloj), QString::fromUtf8(t.titulo)) << t.dias;
    const QDateTime marzo(QDate(2026, 3, 2), QTime(0, 0));
    EXPECT_EQ(mesCortoUI(marzo), QStringLiteral("mar"));
    EXPECT_EQ(anioUI(marzo), QStringLiteral("2026"));
    // The end is exclusive: 2 March plus 7 days is the 9th, and the range closes on the 8th. The
    // month is written twice only when the ends fall in different ones.
    EXPECT_EQ(rangoDiaMesUI(marzo, marzo.addDays(7)), QStringLiteral("2–8 mar"));
    EXPECT_EQ(rangoDiaMesUI(marzo.addDays(-2), marzo.addDays(5)), QStringLiteral("28 feb – 6 mar"));
    EXPECT_EQ(horaDe(QDateTime(QDate(2026, 3, 2), QTime(9, 5))), QStringLiteral("09:05"));
    EXPECT_EQ(horaDe(marzo), QStringLiteral("00:00"));
}

// The work locale is built once and kept; a change of the default locale builds it again, in
// Spanish with the new region, and the date texts follow it at once.
TEST(FechasTrabajo, ElLocaleDeTrabajoSeGuardaYSigueAlDelSistema)
{
    const QLocale antes;
    const QDateTime marzo(QDate(2026, 3, 2), QTime(9, 0));
    (void)localeTrabajo();
    // Read after a first call has built the locale, so the hundred texts below can add nothing to
    // it.
    const int construcciones = construccionesLocaleTrabajo();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(fechaCortaUI(marzo), QStringLiteral("2 mar"));
    EXPECT_EQ(construccionesLocaleTrabajo(), construcciones);

    const struct {
        QLocale sistema;
        QLocale trabajo;
    } casos[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Spanish, QLocale::UnitedStates)},
        {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Spanish, QLocale::Germany)},
        {QLocale(QLocale::Spanish, QLocale::Mexico), QLocale(QLocale::Spanish, QLocale::Mexico)},
    };
    int esperadas = construcciones;
    for (const auto &c : casos) {
        QLocale::setDefault(c.sistema);
        EXPECT_EQ(localeTrabajo(), c.trabajo) << c.sistema.name().toStdString();
        EXPECT_EQ(localeTrabajo(), c.trabajo) << c.sistema.name().toStdString();
        // One build for two calls: the first notices the new default, the second reuses the
        // result. A default already in Spanish is rebuilt too.
        EXPECT_EQ(construccionesLocaleTrabajo(), ++esperadas) << c.sistema.name().toStdString();
        EXPECT_EQ(mesAnioUI(marzo), QStringLiteral("Marzo de 2026")) << c.sistema.name().toStdString();
    }
    QLocale::setDefault(antes);
    // This equality presumes a Spanish default at the start, since the work locale takes just the
    // region from it.
    EXPECT_EQ(localeTrabajo(), antes);
}

// Accumulated focus time in hours and minutes only: no seconds unit, zero units hidden.
TEST(FechasTrabajo, TiempoAcumuladoEnHorasYMinutos)
{
    const struct {
        qint64 segundos;
        const char *texto;
    } casos[] = {{-5, "0 min"}, {0, "0 min"}, {29, "0 min"}, {30, "0 min"}, {59, "1 min"}, {90, "2 min"},
                 {150, "2 min"}, {2700, "45 min"}, {3599, "1 h"}, {3600, "1 h"}, {3720, "1 h 2 min"}, {7230, "2 h"},
                 {7290, "2 h 2 min"}};
    // Rounds to the nearest minute with halves going to the even one: 30 s gives 0, while 90 s and
    // 150 s both give 2. Hours are split off afterwards, so 3599 s becomes 60 minutes and reads "1
    // h". Negative time counts as zero.
    for (const auto &c : casos)
        EXPECT_EQ(tiempoAcumuladoUI(c.segundos), QString::fromUtf8(c.texto)) << c.segundos;
}
