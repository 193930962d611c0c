// Presence statuses, duration choices, workdays and notification keys.
#include "gate/TaEstado.h"
#include "gate/TaJornada.h"

#include "support/RelojFalso.h"

#include <gtest/gtest.h>

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

// Wrapped in an optional that always holds a value, so the result goes straight into
// fijarJornada() and the tests may dereference it without checking.
std::optional<TaJornadaEmpresa> jornada(const char *inicio, const char *fin, std::initializer_list<int> dias)
{
    return TaJornadaEmpresa{u8(inicio), u8(fin), QList<int>(dias)};
}

// Keeps the labels in their order, so a test can pin which choices are offered without also
// pinning when each one ends.
QStringList etiquetas(const QList<TaDuracion> &l)
{
    QStringList r;
    for (const auto &d : l)
        r << d.label;
    return r;
}

// The applicable workday is process-wide: each test leaves it empty.
struct JornadaLimpia {
    // Cleaning at both ends means a test starts empty whatever ran before it, and cleans up even
    // when a failed ASSERT returns early.
    JornadaLimpia() { limpiar(); }
    ~JornadaLimpia() { limpiar(); }
    static void limpiar()
    {
        // The company's workday and the person's are held separately and the person's wins, so
        // clearing just one would let the other leak into the next test.
        TaJornadaActual::fijarJornada(std::nullopt);
        TaJornadaActual::aplicar(std::nullopt);
    }
};

} // namespace

TEST(AjustesEstado, Estados)
{
    // Fatal on purpose: the lookup at index 6 below needs a list of the right length.
    ASSERT_EQ(kAjustesEstados().size(), 16);
    EXPECT_EQ(kAjustesEstados()[6], (TaEstado{"comida", u8("🍽️"), "En comida", "naranja"}));
    EXPECT_EQ(ajustesEstadoInfo(QStringLiteral("nomolestar")).label, QStringLiteral("No molestar"));
    // A missing id and an unknown one both fall back to the "disponible" status.
    for (const std::optional<QString> &id : {std::optional<QString>(), std::optional<QString>("desconocido")})
        EXPECT_EQ(ajustesEstadoInfo(id), (TaEstado{"disponible", u8("🟢"), "Disponible", "verde"}));
    // Each status must name a colour that resolves to a pair. A new status with an unlisted colour
    // fails here, and its name is printed.
    for (const TaEstado &s : kAjustesEstados())
        EXPECT_TRUE(ajustesColorEstado(s.color).has_value()) << s.color.toStdString();
    EXPECT_EQ(ajustesColorEstado("morado"), (TaParColor{0xFFCB30E0, 0xFFDB34F2}));
    EXPECT_FALSE(ajustesColorEstado("marca").has_value());   // drawn in the company's accent
}

TEST(AjustesEstado, Duraciones)
{
    JornadaLimpia limpia;
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(22, 0), Qt::LocalTime));   // a Thursday
    // Thursday is day 4, so the schedule applies. At 22:00 both its end at 23:00 and the end of
    // the day are still ahead, which gives four choices.
    TaJornadaActual::fijarJornada(jornada("09:00", "23:00", {1, 2, 3, 4, 5}));
    const QList<TaDuracion> l = ajustesDuraciones(reloj);
    EXPECT_EQ(etiquetas(l), (QStringList{"30 minutos", "1 hora", "Hasta el fin de la jornada", "Hasta el final del día"}));
    EXPECT_EQ(l[2].hasta, QDateTime(QDate(2026, 3, 5), QTime(23, 0), Qt::LocalTime));
    EXPECT_EQ(l[3].hasta, QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59), Qt::LocalTime));

    // The same minute gives the same list, even if the workday changed meanwhile.
    TaJornadaActual::fijarJornada(std::nullopt);
    // 30,000 ms later it is 22:00:30, still the same minute, so the workday entry is expected
    // although the workday has just been removed.
    reloj.avanzar(30 * 1000);
    EXPECT_EQ(ajustesDuraciones(reloj), l);
    // The next minute computes it again.
    reloj.fijarAhora(QDateTime(QDate(2026, 3, 5), QTime(22, 1), Qt::LocalTime));
    EXPECT_EQ(etiquetas(ajustesDuraciones(reloj)), (QStringList{"30 minutos", "1 hora", "Hasta el final del día"}));

    // A person's own workday wins over the company's, even one without a schedule.
    TaJornadaActual::fijarJornada(jornada("09:00", "23:00", {4}));
    // A person with no schedule is not the same as no person: the company's schedule runs until
    // 23:00 today and would offer the entry if it were consulted.
    TaJornadaActual::aplicar(TaJornadaPersona{std::nullopt, "t1", "Tarde", {}, {}});
    // Leaving the 22:01 minute matters: the list kept for it already lacks the workday entry, so
    // the check would pass without computing anything.
    reloj.fijarAhora(QDateTime(QDate(2026, 3, 5), QTime(22, 2), Qt::LocalTime));
    EXPECT_FALSE(etiquetas(ajustesDuraciones(reloj)).contains("Hasta el fin de la jornada"));
}

TEST(TaJornada, FinDeHoy)
{
    const QDateTime jueves(QDate(2026, 3, 5), QTime(16, 0), Qt::LocalTime);
    const struct {
        const char *nombre;
        std::optional<TaJornadaEmpresa> j;
        bool hay;
    } casos[] = {
        {"hoy a las 17", jornada("08:00", "17:00", {4}), true},
        {"ya terminó", jornada("08:00", "15:30", {4}), false},
        {"hoy no se trabaja", jornada("08:00", "17:00", {1, 2}), false},
        {"hora imposible", jornada("08:00", "25:00", {4}), false},
        {"sin minutos", jornada("08:00", "17", {4}), false},
        {"partes vacías", jornada("08:00", ":17::30:", {4}), true},
    };
    // Only the presence of an end is compared. At 16:00 on day 4, 17:00 is ahead and 15:30 has
    // passed; days 1 and 2 leave Thursday out. Hour 25 and a time without minutes give no end,
    // while ":17::30:" still counts because its empty parts are skipped.
    for (const auto &c : casos)
        EXPECT_EQ(c.j->finHoy(jueves).has_value(), c.hay) << c.nombre;
}

TEST(TaJornada, TextoDias)
{
    // Three or more consecutive days read as a range and two are joined with "y". {5, 3, 4, 3} is
    // sorted and loses its duplicate, giving 3 to 5. Days 0 and 8 are dropped, and an empty set
    // reads as every day.
    const struct {
        std::initializer_list<int> dias;
        const char *texto;
    } casos[] = {
        {{1, 2, 3, 4, 5}, "lun a vie"}, {{6, 7}, "sáb y dom"},     {{1, 3, 5}, "lun, mié y vie"},
        {{3}, "mié"},                   {{1, 2, 3, 4, 5, 6, 7}, "todos los días"}, {{}, "todos los días"},
        {{0, 8}, "todos los días"},     {{5, 3, 4, 3}, "mié a vie"}, {{1, 2}, "lun y mar"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(jornada("", "17:00", c.dias)->textoDias(), u8(c.texto)) << c.texto;
}

TEST(TaJornada, LeerEscribirYResumen)
{
    using db::Value;
    EXPECT_FALSE(TaJornadaEmpresa::desde(nullptr).has_value());
    // The end time is required: a start and a day do not make a workday without it.
    const Value sinFin = Value::map({{"inicio", "08:00"}, {"dias", Value(db::Array{Value(std::int64_t(1))})}});
    EXPECT_FALSE(TaJornadaEmpresa::desde(&sinFin).has_value());
    // Days may arrive as doubles or integers; the text "x" is skipped without rejecting the rest.
    // The absent start becomes an empty string.
    const Value conNumeros =
        Value::map({{"fin", "17:00"}, {"dias", Value(db::Array{Value(1.0), Value(std::int64_t(2)), Value("x")})}});
    EXPECT_EQ(TaJornadaEmpresa::desde(&conNumeros), jornada("", "17:00", {1, 2}));
    const TaJornadaEmpresa j = *jornada("08:00", "17:00", {1, 2, 3, 4, 5});
    // Writing and reading back must give an equal workday, so a field added to one side has to be
    // added to the other.
    const Value mapa = j.aMapa();
    EXPECT_EQ(TaJornadaEmpresa::desde(&mapa), j);

    const Value ficha = Value::map(
        {{"jornada", Value::map({{"inicio", "08:00"}, {"fin", "17:00"}, {"dias", j.aMapa().get("dias") ? *j.aMapa().get("dias") : Value()},
                                 {"turnoNombre", " \tMañana "}, {"sucursal", 3}})}});
    const std::optional<TaJornadaPersona> p = TaJornadaPersona::deFicha(ficha);
    ASSERT_TRUE(p.has_value());
    // The spaces and the tab around the shift name are trimmed. The numeric "sucursal" reads as
    // empty, not as "3".
    EXPECT_EQ(p->turnoNombre, u8("Mañana"));
    EXPECT_EQ(p->sucursal, QString());
    EXPECT_EQ(p->resumen().value_or(""), u8("Mañana · 08:00 a 17:00 · lun a vie"));
    EXPECT_FALSE(TaJornadaPersona::deFicha(Value::map({{"jornada", "no"}})).has_value());

    // Without a start the summary says only until when; without a schedule the shift name is
    // enough. With neither there is no summary at all, rather than an empty one.
    EXPECT_EQ((TaJornadaPersona{jornada("", "17:00", {1}), {}, {}, {}, {}}).resumen().value_or(""),
              u8("hasta las 17:00 · lun"));
    EXPECT_EQ((TaJornadaPersona{std::nullopt, {}, "Noche", {}, {}}).resumen().value_or(""), u8("Noche"));
    EXPECT_FALSE(TaJornadaPersona{}.resumen().has_value());
}

TEST(AjustesEstado, PreferenciasDeAvisos)
{
    QStringList ids;
    for (const TaPref &p : kAjustesPrefsTodas())
        ids << p.id;
    // The comparison covers order as well as content, so moving a preference fails just like
    // renaming it.
    EXPECT_EQ(ids, (QStringList{"mensajes", "menciones", "reconocimientos", "comentarios", "historias", "recordatorios",
                                "tareas", "tareas_completadas", "solicitudes", "eventos", "comunicados", "acuerdos",
                                "decisiones", "puestos", "ingresos", "sonido"}));
    EXPECT_EQ(kAjustesPrefsEmpresa()[0].titulo, QStringLiteral("Compromisos"));
}
