// The day figures of the work area: the per-day counts of the user's own tasks, the month grid's
// cells, the day strip's window kept for the day, and the task type catalogue.
#include "work/ProductividadTrabajo.h"
#include "work/TiendasTrabajo.h"

#include <gtest/gtest.h>

namespace {

// Starts from the system calendar but pins the first weekday to Monday, because the number of gap
// cells before day 1 depends on it and the system's own value changes with the locale.
TaCalendarioTrabajo::Cal calLunes()
{
    TaCalendarioTrabajo::Cal c = TaCalendarioTrabajo::delSistema();
    c.primerDia = Qt::Monday;
    return c;
}

// Builds a local time from whole hours. Ten in the morning is the default for cases where the hour
// does not matter; tests that care about the time of day pass it.
QDateTime dia(int a, int m, int d, int h = 10)
{
    return QDateTime(QDate(a, m, d), QTime(h, 0));
}

// The baseline is a pending task that Ana created and is responsible for, with no due date. f runs
// last, so it can overwrite any of these defaults, and each case states just what makes it
// different. It is called at once, which is why the callers' lambdas may capture by reference.
TareaPtr tarea(const QString &id, std::function<void(Tarea &)> f)
{
    auto t = std::make_shared<Tarea>();
    t->id = id;
    t->titulo = id;
    t->estado = QStringLiteral("Pendiente");
    t->responsables = {QStringLiteral("ana")};
    t->creadorUid = QStringLiteral("ana");
    f(*t);
    return t;
}

} // namespace

TEST(ProductividadTrabajo, ConteosPorDiaDeLasTareasPropias)
{
    const QDateTime d1 = dia(2026, 3, 10), d2 = dia(2026, 3, 11);
    const QList<TareaPtr> tareas = {
        tarea("abierta", [&](Tarea &t) { t.venceTs = d1; }),
        tarea("hecha", [&](Tarea &t) { t.venceTs = d1; t.hecha = true; }),
        tarea("completadaSinHecha", [&](Tarea &t) { t.venceTs = d1; t.estado = QStringLiteral("Completada"); }),
        tarea("cancelada", [&](Tarea &t) { t.venceTs = d1; t.estado = QStringLiteral("Cancelada"); }),
        tarea("canceladaHecha", [&](Tarea &t) { t.venceTs = d2; t.estado = QStringLiteral("Cancelada"); t.hecha = true; }),
        tarea("sinFecha", [](Tarea &) {}),
        // Assigned to Ana by Beto and not answered yet: nowhere.
        tarea("porAceptar", [&](Tarea &t) {
            t.venceTs = d2;
            t.creadorUid = QStringLiteral("beto");
            t.asignadorUid = QStringLiteral("beto");
            t.aceptacion.insert(QStringLiteral("ana"), QStringLiteral("pendiente"));
        }),
        // Ana handed it to Beto: "Delegadas", not hers.
        tarea("delegada", [&](Tarea &t) {
            t.venceTs = d2;
            t.responsables = {QStringLiteral("beto")};
            t.asignadorUid = QStringLiteral("ana");
            t.asignadoUid = QStringLiteral("beto");
        }),
        // Followed only.
        tarea("seguida", [&](Tarea &t) {
            t.venceTs = d2;
            t.responsables = {QStringLiteral("beto")};
            t.creadorUid = QStringLiteral("beto");
            t.observadores = {QStringLiteral("ana")};
        }),
    };
    const QHash<QString, ConteoDiaProductividad> propias = conteosPorDiaProductividad(tareas, QStringLiteral("ana"), VistaTareas::paraTi);
    // The size counts days, not tasks. "sinFecha" has no due date and so adds no key, which leaves
    // the 10th and the 11th.
    EXPECT_EQ(propias.size(), 2);
    // The pair is open, then done: "abierta" gives the 1, while "hecha" and "completadaSinHecha"
    // give the 2, so either the flag or the state is enough. "cancelada" counts in neither.
    EXPECT_EQ(propias.value(QStringLiteral("2026-03-10")), (ConteoDiaProductividad{1, 2}));
    // "canceladaHecha" is the one counted here: the done flag outweighs the cancelled state. The
    // other three tasks due that day belong to other views or to none.
    EXPECT_EQ(propias.value(QStringLiteral("2026-03-11")), (ConteoDiaProductividad{0, 1}));
    EXPECT_EQ(conteosPorDiaProductividad(tareas, QStringLiteral("ana"), VistaTareas::asignadas),
              (QHash<QString, ConteoDiaProductividad>{{QStringLiteral("2026-03-11"), {1, 0}}}));
    // One day has entries here, the 11th, from the task Ana merely observes.
    EXPECT_EQ(conteosPorDiaProductividad(tareas, QStringLiteral("ana"), VistaTareas::observando).size(), 1);
    // Without a user there is no "own" task, so the result is empty even though the list has dated
    // tasks.
    EXPECT_TRUE(conteosPorDiaProductividad(tareas, QString(), VistaTareas::paraTi).isEmpty());
}

TEST(ProductividadTrabajo, RejillaDelMes)
{
    const TaCalendarioTrabajo::Cal cal = calLunes();
    struct Caso {
        QDateTime mes;
        // Blank cells before day 1 in a Monday-first week: 0 for a Monday start, 1 for a Tuesday,
        // 6 for a Sunday.
        int huecos;
        int dias;
    } casos[] = {
        {dia(2026, 6, 15), 0, 30},    // June 2026 starts on a Monday
        {dia(2026, 3, 31), 6, 31},    // March 2026 starts on a Sunday
        {dia(2028, 2, 1), 1, 29},     // a leap February starting on a Tuesday
    };
    for (const Caso &c : casos) {
        // Any day selects its month: the cases pass the 15th, the 31st and the 1st.
        const QList<CeldaMesProductividad> r = rejillaMesProductividad(c.mes, dia(2026, 3, 12), cal);
        // Gaps plus days is the whole grid, with no padding after the last day: March 2026 gives 6
        // + 31 = 37. It has to be an ASSERT because the loop below indexes r up to the gap count.
        ASSERT_EQ(r.size(), c.huecos + c.dias) << c.mes.toString().toStdString();
        for (int i = 0; i < c.huecos; ++i) {
            EXPECT_EQ(r[i].id, QStringLiteral("hueco-%1").arg(i));
            EXPECT_FALSE(r[i].fecha);
            EXPECT_TRUE(r[i].numero.isEmpty());
        }
        EXPECT_EQ(r.last().numero, QString::number(c.dias));
    }
    // Only today's cell is today.
    const QList<CeldaMesProductividad> marzo = rejillaMesProductividad(dia(2026, 3, 1), dia(2026, 3, 12, 18), cal);
    // Counting matters, since the id check inside the loop would also pass if no cell were marked.
    // The month is given at 10:00 on the 1st and today at 18:00 on the 12th, so the match is by
    // calendar day.
    int hoy = 0;
    for (const CeldaMesProductividad &c : marzo)
        if (c.esHoy) {
            ++hoy;
            EXPECT_EQ(c.id, QStringLiteral("2026-03-12"));
        }
    EXPECT_EQ(hoy, 1);
}

TEST(ProductividadTrabajo, VentanaDeLaTiraSeGuardaPorDia)
{
    const TaCalendarioTrabajo::Cal cal = calLunes();
    // The window is state shared through static calls, so whatever an earlier caller left is
    // dropped first. The build counter is then read as a baseline and compared by difference,
    // never as an absolute number.
    VentanaTira::olvidar();
    const int antes = VentanaTira::construcciones();
    const QList<DiaTira> &v = VentanaTira::dias(90, dia(2026, 3, 12, 9), cal);
    // A range of 90 means 90 days on either side plus today: 90 + 1 + 90 = 181, with today at
    // index 90.
    ASSERT_EQ(v.size(), 181);
    EXPECT_TRUE(v[90].esHoy);
    EXPECT_EQ(v[90].clave, QStringLiteral("2026-03-12"));
    EXPECT_EQ(v.first().clave, QStringLiteral("2025-12-12"));
    EXPECT_EQ(v.last().clave, QStringLiteral("2026-06-10"));
    // Month labels on the first day of a month only, not on the window's first day.
    for (const DiaTira &d : v)
        EXPECT_EQ(d.mes.has_value(), d.numero == QLatin1String("1")) << d.clave.toStdString();
    EXPECT_FALSE(v.first().mes);
    // The same day, another time or range: the same window, not built again.
    EXPECT_EQ(VentanaTira::dias(3, dia(2026, 3, 12, 23), cal).size(), 181);
    EXPECT_EQ(VentanaTira::construcciones(), antes + 1);
    // After midnight: built again around the new day.
    const QList<DiaTira> &manana = VentanaTira::dias(0, dia(2026, 3, 13, 0), cal);
    // A range of 0 is today alone. Getting one day rather than 181 shows that the rebuild used the
    // new range as well as the new date.
    ASSERT_EQ(manana.size(), 1);
    EXPECT_EQ(manana.first().clave, QStringLiteral("2026-03-13"));
    EXPECT_EQ(VentanaTira::construcciones(), antes + 2);
    // Leaves no window behind for tests that run later in the same process.
    VentanaTira::olvidar();
}

TEST(CatalogoTiposTarea, NombreIconoYColor)
{
    // "reunion" collides with a built-in id, "horno" has padded texts that must come out trimmed,
    // and "raro" has an empty name, no icon and an unknown colour.
    const QHash<QString, TipoTareaEmpresa> propios = {
        {QStringLiteral("reunion"), {QStringLiteral("reunion"), QStringLiteral("Junta"), QStringLiteral("star"), QStringLiteral("rojo")}},
        {QStringLiteral("horno"), {QStringLiteral("horno"), QStringLiteral("  Horneado "), QStringLiteral(" flame.fill "), QStringLiteral(" naranja ")}},
        {QStringLiteral("raro"), {QStringLiteral("raro"), QStringLiteral(""), QString(), QStringLiteral("fucsia")}},
    };
    // Missing data falls back field by field: the name becomes the id with a capital ("raro" gives
    // "Raro") and the icon becomes "tag". An empty id reads "General" but still gets "tag", unlike
    // the real "general" type. An empty clave means no colour.
    struct Caso {
        const char *id;
        const char *nombre;
        const char *icono;
        const char *clave;
    } casos[] = {
        {"general", "General", "checkmark.circle", ""},
        {"reunion", "Reunión", "person.2.fill", "azul"},   // built-ins win
        {"capacitacion", "Capacitación", "graduationcap.fill", "marca"},
        {"horno", "Horneado", "flame.fill", "naranja"},
        {"raro", "Raro", "tag", ""},                       // a colour outside the keys: none
        {"desconocido", "Desconocido", "tag", ""},
        {"", "General", "tag", ""},
    };
    for (const Caso &c : casos) {
        const QString id = QString::fromUtf8(c.id);
        EXPECT_EQ(nombreTipoTarea(id, propios), QString::fromUtf8(c.nombre)) << c.id;
        EXPECT_EQ(iconoTipoTarea(id, propios), QString::fromUtf8(c.icono)) << c.id;
        EXPECT_EQ(claveColorTipoTarea(id, propios), QString::fromUtf8(c.clave)) << c.id;
    }
    EXPECT_EQ(tiposTarea().size(), 16);
    // The fingerprint joins the resolved name, icon and colour key, so it is made of the trimmed
    // values and not the stored ones.
    EXPECT_EQ(huellaTipoTrabajo(QStringLiteral("horno"), propios), QStringLiteral("Horneado|flame.fill|naranja"));
}
