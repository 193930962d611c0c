// The figures of one summary period and its report: period bounds to the second, the period
// before, what counts as done and when, scheduled, pending and overdue, the per-day series and the
// per-list lines; and the work model's memo of it.
#include "work/ResumenDatos.h"
#include "work/TrabajoModelo.h"

#include "support/ClienteDePrueba.h"
#include "support/RelojFalso.h"

#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

namespace {

// No time zone is given, so the value is local time. Leaving out the clock part yields midnight,
// the form in which the expected period bounds and series dates are written.
QDateTime d(int y, int m, int dia, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, dia), QTime(h, min, s, ms));
}

// Rows fill this aggregate by position and stop early where the defaults will do, so a new field
// belongs at the end; one put in the middle would shift the values of the longer rows.
struct T {
    const char *id;
    bool hecha = false;
    std::optional<QDateTime> completada;
    std::optional<QDateTime> vence;
    const char *estado = "Pendiente";
    const char *origen = "";
    qint64 segundos = 0;
    const char *prioridad = "Media";
    bool favorito = false;
};

// Fields of Tarea that T does not carry keep their own defaults, so a row differs from a plain
// task just in what it names.
TareaPtr tarea(const T &x)
{
    auto t = std::make_shared<Tarea>();
    t->id = QString::fromUtf8(x.id);
    t->hecha = x.hecha;
    t->completadaTs = x.completada;
    t->venceTs = x.vence;
    t->estado = QString::fromUtf8(x.estado);
    t->origen = QString::fromUtf8(x.origen);
    t->tiempoSegundos = x.segundos;
    t->prioridad = QString::fromUtf8(x.prioridad);
    t->favorito = x.favorito;
    return t;
}

// Keeps the order of the list, so comparing its result checks the order as well as the membership.
QStringList ids(const QList<TareaPtr> &l)
{
    QStringList r;
    for (const TareaPtr &t : l)
        r << t->id;
    return r;
}

// Thursday 5 March 2026, 10:00.
const QDateTime kAhora = d(2026, 3, 5, 10);

} // namespace

// A task counts as completed by its flag or by the state "Completada"; a completion time alone, as
// in "abierta" and "cancelada", is not enough. The moment is the completion time, or the due date
// when there is none, and a task with neither belongs to no period.
TEST(ResumenDatos, QueCuentaComoCompletadaYCuando)
{
    RelojFalso reloj(kAhora);
    const QList<TareaPtr> l = {
        tarea({"ultimoSegundo", true, d(2026, 3, 5, 23, 59, 59)}),
        tarea({"pasadoElSegundo", true, d(2026, 3, 5, 23, 59, 59, 500)}),
        tarea({"manana", true, d(2026, 3, 6, 0, 0, 0)}),
        tarea({"alEmpezar", true, d(2026, 3, 5, 0, 0, 0)}),
        tarea({"soloEstado", false, d(2026, 3, 5, 9), std::nullopt, "Completada"}),
        tarea({"cerradaPorVencimiento", true, std::nullopt, d(2026, 3, 5, 12)}),
        tarea({"sinFechas", true}),
        tarea({"abierta", false, d(2026, 3, 5, 9)}),
        tarea({"ayer", true, d(2026, 3, 4, 18)}),
        tarea({"cancelada", false, d(2026, 3, 5, 9), std::nullopt, "Cancelada"}),
    };
    // The day ends at 23:59:59 exactly: half a second later is already out, and midnight of the
    // 5th is in. The result follows the input order, not the clock, since "ultimoSegundo" comes
    // before "alEmpezar".
    const ResumenDatos r(l, RangoResumen::dia, d(2026, 3, 5), reloj);
    EXPECT_EQ(ids(r.completas),
              (QStringList{"ultimoSegundo", "alEmpezar", "soloEstado", "cerradaPorVencimiento"}));
    EXPECT_EQ(r.previas, 1);   // "ayer"
    EXPECT_EQ(r.diasPeriodo, 1);
    // Four completed tasks over a period of one day.
    EXPECT_DOUBLE_EQ(r.promedio, 4.0);
    ASSERT_EQ(r.serie.size(), 1);
    EXPECT_EQ(r.serie[0], (PuntoSerieResumen{d(2026, 3, 5), 4}));
    EXPECT_EQ(r.tituloPeriodo, QStringLiteral("5 de marzo"));
}

// Being scheduled depends on the due date falling in the period, whether the task is done or not.
// The scheduled tasks then split into done, overdue and pending.
TEST(ResumenDatos, ProgramadasPendientesYVencidas)
{
    RelojFalso reloj(kAhora);   // Thursday; its week runs Monday 2 to Sunday 8 March
    const QList<TareaPtr> l = {
        tarea({"vencidaLunes", false, std::nullopt, d(2026, 3, 2, 9)}),
        tarea({"venceHoyTemprano", false, std::nullopt, d(2026, 3, 5, 0, 1)}),
        tarea({"venceDomingo", false, std::nullopt, d(2026, 3, 8, 23, 59, 59)}),
        tarea({"hechaAntes", true, d(2026, 2, 20), d(2026, 3, 3)}),
        tarea({"fuera", false, std::nullopt, d(2026, 3, 9)}),
        tarea({"sinFecha"}),
    };
    // Three anchors inside the same week must give identical figures. Sunday is the edge: it
    // closes the week begun on Monday 2 and does not open the next one.
    struct Caso {
        QDateTime ancla;
    } casos[] = {{d(2026, 3, 8)}, {d(2026, 3, 2)}, {d(2026, 3, 5)}};   // Sunday, Monday, Thursday
    for (const Caso &c : casos) {
        const ResumenDatos r(l, RangoResumen::semana, c.ancla, reloj);
        const std::string nombre = c.ancla.toString(Qt::ISODate).toStdString();
        // Sunday at 23:59:59 is still inside, while Monday 9 at midnight and the task without a
        // date are out.
        EXPECT_EQ(ids(r.programadas), (QStringList{"vencidaLunes", "venceHoyTemprano", "venceDomingo", "hechaAntes"}))
            << nombre;
        // Completed in February but due in the week: scheduled and done, not completed in the week.
        EXPECT_EQ(ids(r.progHechas), QStringList{"hechaAntes"}) << nombre;
        EXPECT_TRUE(r.completas.isEmpty()) << nombre;
        // Overdue goes by day, not by hour: with the clock at 10:00, the task due today at 00:01
        // is still pending.
        EXPECT_EQ(ids(r.vencidasL), QStringList{"vencidaLunes"}) << nombre;
        EXPECT_EQ(ids(r.pendientesL), (QStringList{"venceHoyTemprano", "venceDomingo"})) << nombre;
        // One done out of four scheduled: 1 / 4 = 0.25.
        EXPECT_DOUBLE_EQ(r.cumplimiento, 0.25) << nombre;
        EXPECT_EQ(r.diasPeriodo, 7) << nombre;
        // Asserted, not just expected, because front() and back() below must not be called on an
        // empty list.
        ASSERT_EQ(r.serie.size(), 7) << nombre;
        EXPECT_EQ(r.serie.front().fecha, d(2026, 3, 2)) << nombre;
        EXPECT_EQ(r.serie.back().fecha, d(2026, 3, 8)) << nombre;
    }
}

// The period keeps its real length in days, leap years included, but the series stops at 62
// points. From 1 January, point 62 is 3 March in 2026 (31 + 28 + 3) and 2 March in 2028 (31 + 29 +
// 2).
TEST(ResumenDatos, LargoDelPeriodoYDeLaSerie)
{
    RelojFalso reloj(kAhora);
    struct Caso {
        RangoResumen rango;
        QDateTime ancla;
        qint64 dias;
        qsizetype puntos;
        QDateTime primero, ultimo;
    } casos[] = {
        {RangoResumen::mes, d(2028, 2, 14), 29, 29, d(2028, 2, 1), d(2028, 2, 29)},
        {RangoResumen::mes, d(2026, 2, 14), 28, 28, d(2026, 2, 1), d(2026, 2, 28)},
        {RangoResumen::anio, d(2026, 7, 4), 365, 62, d(2026, 1, 1), d(2026, 3, 3)},
        {RangoResumen::anio, d(2028, 7, 4), 366, 62, d(2028, 1, 1), d(2028, 3, 2)},
    };
    for (const Caso &c : casos) {
        // With no tasks at all, the series still has a point for each charted day.
        const ResumenDatos r({}, c.rango, c.ancla, reloj);
        const std::string nombre = c.ancla.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r.diasPeriodo, c.dias) << nombre;
        ASSERT_EQ(r.serie.size(), c.puntos) << nombre;
        EXPECT_EQ(r.serie.front().fecha, c.primero) << nombre;
        EXPECT_EQ(r.serie.back().fecha, c.ultimo) << nombre;
    }
    // The month before a 31 March anchor is February: its closings count as the previous period.
    const ResumenDatos marzo({tarea({"febrero", true, d(2026, 2, 28, 20)}), tarea({"enero", true, d(2026, 1, 31)})},
                             RangoResumen::mes, d(2026, 3, 31), reloj);
    // The closing of 31 January lies two months back and stays out, which leaves one.
    EXPECT_EQ(marzo.previas, 1);
}

// The per-list rows count completed tasks. Blanks around the list name are trimmed, and an empty
// or blank name goes to "General". The open task "e" adds neither its count nor its 9999 seconds.
TEST(ResumenDatos, PorListaImportantesYFavoritas)
{
    RelojFalso reloj(kAhora);
    const QList<TareaPtr> l = {
        tarea({"a", true, d(2026, 3, 3), std::nullopt, "Pendiente", "Ventas", 3600 + 120, "Alta"}),
        tarea({"b", true, d(2026, 3, 4), std::nullopt, "Pendiente", " Ventas\t", 59, "Media", true}),
        tarea({"c", true, d(2026, 3, 4), std::nullopt, "Pendiente", "  ", 30}),
        tarea({"d", true, d(2026, 3, 4), std::nullopt, "Pendiente", "", 0, "Alta", true}),
        tarea({"e", false, std::nullopt, std::nullopt, "Pendiente", "Ventas", 9999}),
        tarea({"f", true, d(2026, 3, 8, 23), std::nullopt, "Pendiente", "Ventas"}),
    };
    const ResumenDatos r(l, RangoResumen::semana, d(2026, 3, 5), reloj);
    // Ventas adds 3720 + 59 + 0 = 3779 seconds, cut to 62 whole minutes; General has 30 seconds,
    // which makes 0. The list with more completed tasks goes first.
    EXPECT_EQ(r.porOrigen, (QList<FilaPorOrigen>{{"Ventas", 3, 62}, {"General", 2, 0}}));
    // Both lists draw on the completed tasks: "a" and "d" have high priority, "b" and "d" are
    // marked as favourites.
    EXPECT_EQ(ids(r.importantesL), (QStringList{"a", "d"}));
    EXPECT_EQ(ids(r.favoritasL), (QStringList{"b", "d"}));
    EXPECT_EQ(r.serie[1].n, 1);   // Tuesday 3
    EXPECT_EQ(r.serie[2].n, 3);   // Wednesday 4
    // No task here has a due date, so compliance reads 0 % of 0 instead of dividing by zero. The
    // average is 5 / 7, shown as 0,7 with a decimal comma. The 62 minutes become "1 h 2 min", and
    // a list with 0 minutes shows no time.
    EXPECT_EQ(r.texto(), QStringLiteral("Resumen de Trabajo · 2 mar – 8 mar\n"
                                        "\n"
                                        "Cumplimiento: 0 % (0 de 0 programadas)\n"
                                        "Completadas: 5 · periodo anterior: 0\n"
                                        "Promedio por día: 0,7\n"
                                        "Pendientes: 0 · Vencidas: 0\n"
                                        "\n"
                                        "Por lista / meta:\n"
                                        "  · Ventas: 3 (1 h 2 min)\n"
                                        "  · General: 2"));
}

// The first report has one pending, one done and one overdue task, all due in March; the second
// has nothing completed.
TEST(ResumenDatos, InformeSinCompletadas)
{
    RelojFalso reloj(kAhora);
    const ResumenDatos r({tarea({"x", false, std::nullopt, d(2026, 3, 5, 18)}),
                          tarea({"y", true, d(2026, 3, 5, 8), d(2026, 3, 5, 9)}),
                          tarea({"z", false, std::nullopt, d(2026, 3, 4, 18)})},
                         RangoResumen::mes, d(2026, 3, 5), reloj);
    const QStringList lineas = r.texto().split(QLatin1Char('\n'));
    ASSERT_EQ(lineas.size(), 9);
    // 1 / 3 is shown as a whole percentage.
    EXPECT_EQ(lineas[2], QStringLiteral("Cumplimiento: 33 % (1 de 3 programadas)"));
    EXPECT_EQ(lineas[5], QStringLiteral("Pendientes: 1 · Vencidas: 1"));
    const ResumenDatos vacio({tarea({"x"})}, RangoResumen::dia, d(2026, 3, 5), reloj);
    // With nothing completed, the per-list block goes away together with the blank line before it:
    // title, blank line and four lines of figures remain.
    EXPECT_EQ(vacio.texto().split(QLatin1Char('\n')).size(), 6);
    EXPECT_EQ(vacio.texto().split(QLatin1Char('\n'))[4], QStringLiteral("Promedio por día: 0,0"));
}

// The memo's key includes the range and the anchor. Setting them computes nothing; the work is
// done when resumenDatos() is next asked, and the counter shows how often that happened.
TEST(ResumenDatos, ElModeloLoCalculaUnaVezPorClave)
{
    db::ServidorMemoria servidor;
    // The server is declared before the database and the model after it, so destruction in reverse
    // order takes down each user before what it was built on.
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    RelojFalso reloj(kAhora);
    TrabajoModelo m(base, reloj);
    m.setResumenRango(RangoResumen::semana);
    m.setResumenAncla(d(2026, 3, 5));
    // Points at the result the model returned by reference, so it is read before the key changes;
    // after that the test asks the model again.
    const ResumenDatos *primero = &m.resumenDatos();
    EXPECT_EQ(primero->tituloPeriodo, QStringLiteral("2 mar – 8 mar"));
    m.resumenDatos();
    EXPECT_EQ(m.calculosResumen(), 1);
    m.setResumenRango(RangoResumen::mes);
    EXPECT_EQ(m.resumenDatos().tituloPeriodo, QStringLiteral("Marzo de 2026"));
    EXPECT_EQ(m.calculosResumen(), 2);
    // One month back from March changes the anchor alone, and that too is a new key.
    m.moverResumen(-1);
    EXPECT_EQ(m.resumenDatos().tituloPeriodo, QStringLiteral("Febrero de 2026"));
    EXPECT_EQ(m.calculosResumen(), 3);
}
