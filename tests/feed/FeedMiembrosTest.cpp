// The feed's directory: member documents mapped, sorted and indexed; the names that may be
// mentioned; today's celebrations and the employee of the month, live between two members; the
// feed's date keys.
#include "feed/FechasFeed.h"
#include "feed/FeedMiembrosStore.h"

#include "EntornoMuro.h"
#include "support/RelojFalso.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

// The default document id is a recognisable "doc", so a case can tell whether the member's id came
// from the document or from the uid field.
std::optional<FeedMiembro> mapear(std::initializer_list<std::pair<std::string, Value>> campos, const char *id = "doc")
{
    return FeedMiembro::mapear(QString::fromUtf8(id), Value::map(campos));
}

} // namespace

TEST(FeedMiembro, Mapeo)
{
    // The rows fix how odd fields are read. Placeholder names count as none whatever their case,
    // and the visible name falls back to the handle, then to "Sin nombre". A uid of text wins even
    // when empty, while one of another type gives way to the document's id. Only a boolean false
    // in activo drops the member; the text "no" does not.
    struct Caso {
        const char *nombre;
        std::optional<FeedMiembro> m;
        std::function<bool(const std::optional<FeedMiembro> &)> ok;
    } casos[] = {
        {"nombre relleno con handle", mapear({{"nombre", Value("Sin Nombre")}, {"handle", Value("  @@ana ")}}),
         [](auto &m) { return m->nombreReal.isEmpty() && m->handle == "ana" && m->nombre == "@ana" && m->primerFold.isEmpty(); }},
        {"CUENTA sin handle", mapear({{"nombre", Value("CUENTA")}}), [](auto &m) { return m->nombre == "Sin nombre"; }},
        {"uid distinto del documento", mapear({{"uid", Value("u9")}}), [](auto &m) { return m->id == "u9"; }},
        {"uid vacío", mapear({{"uid", Value("")}}), [](auto &m) { return m->id.isEmpty(); }},
        {"uid de otro tipo", mapear({{"uid", Value(3)}}), [](auto &m) { return m->id == "doc"; }},
        {"inactivo", mapear({{"activo", Value(false)}}), [](auto &m) { return !m.has_value(); }},
        {"activo de texto", mapear({{"activo", Value("no")}}), [](auto &m) { return m.has_value(); }},
        {"sin rol", mapear({}), [](auto &m) { return m->rol == "member"; }},
        {"espacios de más", mapear({{"nombre", Value("  María   José Pérez ")}}),
         [](auto &m) {
             // The folded forms lose case and accents, and primerFold keeps just the first word,
             // the one used for mentions.
             return m->nombreReal == QStringLiteral("María José Pérez") && m->primerFold == "maria" &&
                    m->nombreFold == "maria jose perez";
         }},
    };
    for (const Caso &c : casos)
        EXPECT_TRUE(c.ok(c.m)) << c.nombre;
}

TEST(FechasFeed, Claves)
{
    // Late in the evening on purpose: where local time runs behind UTC, a key taken from the UTC
    // date would already say the 8th.
    const QDateTime t(QDate(2025, 3, 7), QTime(23, 30));
    EXPECT_EQ(feedClaveDia(t), QStringLiteral("2025-03-07"));
    EXPECT_EQ(feedMMDD(t), QStringLiteral("03-07"));
    EXPECT_EQ(feedMesClave(t), QStringLiteral("2025-03"));
    // The year is padded to four digits, so every key has the same shape.
    EXPECT_EQ(feedClaveDia(QDateTime(QDate(987, 1, 2), QTime(9, 0))), QStringLiteral("0987-01-02"));
    // Spanish writes its months in lower case, so the capital here has to be added by the
    // function.
    EXPECT_EQ(feedMesActual(t, QLocale(QLocale::Spanish)), QStringLiteral("Marzo"));
    EXPECT_EQ(feedMesActual(t, QLocale(QLocale::English)), QStringLiteral("March"));
    // Exactly three numeric parts are needed and empty ones are skipped, so "2025--03-07" and
    // "2025-3-7" pass; two parts, four parts, a letter or month 13 give no date.
    struct Caso {
        const char *texto;
        std::optional<QDate> dia;
    } casos[] = {{"2025-03-07", QDate(2025, 3, 7)}, {"2025-3-7", QDate(2025, 3, 7)}, {"2025--03-07", QDate(2025, 3, 7)},
                 {"2025-03", std::nullopt},          {"2025-03-07-01", std::nullopt}, {"2025-03-0x", std::nullopt},
                 {"", std::nullopt},                 {"2025-13-01", std::nullopt}};
    for (const Caso &c : casos) {
        const std::optional<QDateTime> f = feedFechaISO(QString::fromUtf8(c.texto));
        EXPECT_EQ(f.has_value(), c.dia.has_value()) << c.texto;
        // A row that disagrees has already been reported above; this keeps the test from reading a
        // date that is not there.
        if (f && c.dia) {
            EXPECT_EQ(f->date(), *c.dia) << c.texto;
            EXPECT_EQ(f->time(), QTime(0, 0)) << c.texto;
            // Every accepted spelling returns to the same padded key.
            EXPECT_EQ(feedClaveDia(*f), QStringLiteral("2025-03-07"));
        }
    }
}

TEST(FechasFeed, Antiguedad)
{
    // A fixed present, so the lengths of service below do not depend on the day the test runs.
    const QDateTime ahora(QDate(2026, 3, 5), QTime(10, 0));
    EXPECT_EQ(feedAntiguedad(std::nullopt, ahora), QString());
    // A joining date still to come is treated like an unknown one: no text at all.
    EXPECT_EQ(feedAntiguedad(ahora.addDays(3), ahora), QString());
    EXPECT_EQ(feedAntiguedad(ahora.addDays(-20), ahora), QStringLiteral("Recién ingresó"));
    EXPECT_EQ(feedAntiguedad(ahora.addMonths(-11), ahora), QStringLiteral("11 meses"));
    // Twelve months turn into a year, in the singular and with no mention of zero months.
    EXPECT_EQ(feedAntiguedad(ahora.addMonths(-12), ahora), QStringLiteral("1 año en la empresa"));
    // 27 months are 2 x 12 + 3, hence two years and three months.
    EXPECT_EQ(feedAntiguedad(ahora.addMonths(-27), ahora), QStringLiteral("2 años y 3 meses en la empresa"));
}

namespace {

// Ana's and Beto's stores read one directory under a clock stopped on 5 March 2026, which settles
// what counts as today and as this month. The clock is declared before the stores, which take it
// when built, so it is also destroyed after them.
struct Directorio : EntornoMuro {
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    std::unique_ptr<FeedMiembrosStore> deAna, deBeto;

    void SetUp() override
    {
        EntornoMuro::SetUp();
        // Her name starts in lower case to test the order of the list; both her birthday and the
        // day she joined, a year earlier, fall on the clock's date.
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                               Value::map({{"nombre", Value("ana Ruiz")}, {"rol", Value("admin")}, {"cumple", Value("03-05")},
                                           {"ingreso", Value(db::Timestamp::fromMillis(QDateTime(QDate(2025, 3, 5), QTime(9, 0)).toMSecsSinceEpoch()))}})));
        // Inactive but with a birthday today, so he would show up in the list or the celebrations
        // if the activo filter were missed.
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/zz", Value::map({{"nombre", Value("Álvaro")}, {"activo", Value(false)}, {"cumple", Value("03-05")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/yy", Value::map({{"nombre", Value("Carla")},
            {"ingreso", Value(db::Timestamp::fromMillis(QDateTime(QDate(2026, 3, 5), QTime(8, 0)).toMSecsSinceEpoch()))},
            {"empleadoDelMes", Value("2026-02")}})));
        // Built here and not as plain members, so that the documents above are in place before
        // either store starts.
        deAna = std::make_unique<FeedMiembrosStore>(*dbAna, reloj);
        deBeto = std::make_unique<FeedMiembrosStore>(*dbBeto, reloj);
        deAna->start(QStringLiteral("e1"));
        deBeto->start(QStringLiteral("e1"));
        // A version above zero tells that the store has received its first members; the tests read
        // them without further waiting.
        ASSERT_TRUE(esperarQue([&] { return deAna->version() > 0 && deBeto->version() > 0; }));
    }
    // Names in the list's own order, so one comparison checks both who is there and how they are
    // sorted.
    static QStringList nombres(const QList<FeedMiembro> &l)
    {
        QStringList r;
        for (const FeedMiembro &m : l)
            r.append(m.nombre);
        return r;
    }
};

} // namespace

TEST_F(Directorio, ActivosOrdenadosIndiceYMenciones)
{
    // Sorting ignores case: by character code "ana Ruiz" would come last. Álvaro is missing
    // because he is inactive.
    EXPECT_EQ(nombres(deBeto->miembros()), (QStringList{"ana Ruiz", "Beto Gil", "Carla"}));
    EXPECT_EQ(deBeto->nombre(ana), QStringLiteral("ana Ruiz"));
    // His document exists, but an inactive member is looked up as if he were unknown.
    EXPECT_EQ(deBeto->nombre(QStringLiteral("zz")), QStringLiteral("Sin nombre"));
    EXPECT_EQ(deBeto->nombresMencionables(), (QSet<QString>{"todos", "ana", "beto", "carla"}));
    // For a uid outside the directory the name supplied with it is used once trimmed, unless it is
    // a placeholder or looks like an e-mail address.
    EXPECT_EQ(deBeto->nombreVisible(QStringLiteral("nadie"), QStringLiteral("  Dora  ")), QStringLiteral("Dora"));
    EXPECT_EQ(deBeto->nombreVisible(QStringLiteral("nadie"), QStringLiteral("cuenta")), QStringLiteral("Sin nombre"));
    EXPECT_EQ(deBeto->nombreVisible(QStringLiteral("nadie"), QStringLiteral("a@b.com")), QStringLiteral("Sin nombre"));

    // A photo changes: a new version, the same mentions.
    const qint64 v = deBeto->version(), mv = deBeto->mencionesVersion();
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/yy", Value::map({{"nombre", Value("Carla")}, {"fotoUrl", Value("https://f")}})));
    ASSERT_TRUE(esperarQue([&] { return deBeto->foto(QStringLiteral("yy")) == QStringLiteral("https://f"); }));
    EXPECT_GT(deBeto->version(), v);
    // The mentions have a version of their own, so whoever depends only on them need not redo work
    // when a photo changes.
    EXPECT_EQ(deBeto->mencionesVersion(), mv);
    // A new first name: both go up.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/xx", Value::map({{"nombre", Value("Dora Paz")}})));
    ASSERT_TRUE(esperarQue([&] { return deBeto->nombresMencionables().contains(QStringLiteral("dora")); }));
    // Exactly one step up: a single new first name must not be announced twice.
    EXPECT_EQ(deBeto->mencionesVersion(), mv + 1);
    // Deactivated: gone from the list and the index.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/xx", Value::map({{"nombre", Value("Dora Paz")}, {"activo", Value(false)}})));
    ASSERT_TRUE(esperarQue([&] { return deBeto->miembro(QStringLiteral("xx")) == nullptr; }));
    EXPECT_FALSE(deBeto->nombresMencionables().contains(QStringLiteral("dora")));
}

TEST_F(Directorio, CelebracionesDeHoy)
{
    // Ana: birthday today and one year since she joined; Carla joined today (no anniversary);
    // the inactive member is never celebrated.
    const QList<FeedCelebracion> esperado = {
        {QStringLiteral("cumple-") + ana + QStringLiteral("-2026-03-05"), ana, QStringLiteral("ana Ruiz"), QStringLiteral("Cumple años 🎂"), QStringLiteral("cumple")},
        {QStringLiteral("aniv-") + ana + QStringLiteral("-2026"), ana, QStringLiteral("ana Ruiz"), QStringLiteral("1 año en la empresa 🏆"), QStringLiteral("aniversario")},
    };
    // The order counts too, birthday before anniversary. The keys differ in their dates: the
    // birthday's carries the whole day, the anniversary's just the year.
    EXPECT_EQ(deBeto->celebracionesHoy(), esperado);
    EXPECT_FALSE(deBeto->empleadoDelMes().has_value());   // Carla holds last month's
}

TEST_F(Directorio, ElEmpleadoDelMesNombradoPorAnaLlegaABeto)
{
    // Takes no month: the store works it out from its clock, here 2026-03, and both stores share
    // that clock.
    deAna->nombrarEmpleadoDelMes(beto, QStringLiteral("Por su ayuda"));
    ASSERT_TRUE(esperarQue([&] { return deBeto->empleadoDelMes().has_value(); }));
    EXPECT_EQ(deBeto->empleadoDelMes()->id, beto);
    EXPECT_EQ(deBeto->empleadoDelMes()->razonEmpleado, QStringLiteral("Por su ayuda"));
    // Naming another clears the month's earlier holder; last month's mark stays.
    deAna->nombrarEmpleadoDelMes(ana, QStringLiteral("Otra"));
    // The new mark and the cleared one belong to two member documents, so each is awaited
    // separately and their order of arrival does not matter.
    ASSERT_TRUE(esperarQue([&] { return deBeto->empleadoDelMes() && deBeto->empleadoDelMes()->id == ana; }));
    ASSERT_TRUE(esperarQue([&] { return deBeto->miembro(beto)->empleadoDelMes.isEmpty(); }));
    // Takes no uid either: it clears whoever holds the current month, and Carla's mark for 2026-02
    // must survive it.
    deAna->quitarEmpleadoDelMes();
    ASSERT_TRUE(esperarQue([&] { return !deBeto->empleadoDelMes().has_value(); }));
    EXPECT_EQ(deBeto->miembro(QStringLiteral("yy"))->empleadoDelMes, QStringLiteral("2026-02"));
    // Beto holds no right to name anybody: his naming is refused and changes nothing.
    deBeto->nombrarEmpleadoDelMes(beto, QStringLiteral("yo"));
    // Nothing is expected to happen, so there is no condition to wait for, just a fixed time in
    // which a wrong change could arrive. It is looked for in Ana's store because it would have to
    // reach the other member to count.
    girar(300);
    EXPECT_FALSE(deAna->empleadoDelMes().has_value());
}
