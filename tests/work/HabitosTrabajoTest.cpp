// Habits: the last-days rule, the editor's copy, the groups by frequency and the order of the
// habits done today.
#include "work/FechasTrabajo.h"
#include "work/HabitosTrabajo.h"

#include <gtest/gtest.h>

namespace {

// Fields without a parameter, such as esEmpresa and recordatorioHora, keep the defaults of Habito;
// a test that needs them sets them on the returned copy.
Habito habito(const char *id, const char *nombre, const char *periodo = "dia", const char *grupo = "", qint64 cantidad = 1)
{
    Habito h;
    h.id = id;
    h.nombre = nombre;
    h.periodo = periodo;
    h.grupo = grupo;
    h.cantidad = cantidad;
    return h;
}

// Keeps the list's order, so comparing its result checks the sorting as well as which habits are
// present.
QStringList ids(const QList<Habito> &l)
{
    QStringList r;
    for (const Habito &h : l)
        r.append(h.id);
    return r;
}

} // namespace

TEST(Habitos, CumplidosEnLosUltimosDias)
{
    const QDateTime hoy(QDate(2026, 3, 5), QTime(18, 0));
    // Key of the day k days before hoy, without any user prefix.
    const auto clave = [&](int k) { return claveDia(hoy.addDays(-k)); };
    Habito h = habito("h", "Leer", "dia", "", 2);
    // With cantidad 2 and a window of 7 days, today (2) and two days ago (5) count; three days ago
    // (1) falls short and eight days ago (9) is outside the window, hence 2.
    const ChecksHabito checks{{clave(0), 2}, {clave(2), 5}, {clave(3), 1}, {clave(8), 9}};
    EXPECT_EQ(cumplidosUltimos(h, checks, "yo", 7, hoy), 2);
    EXPECT_EQ(cumplidosUltimos(h, checks, "yo", 0, hoy), 0);
    // A team habit reads the checks under the user's prefix only.
    h.esEmpresa = true;
    EXPECT_EQ(cumplidosUltimos(h, checks, "yo", 7, hoy), 0);
    EXPECT_EQ(cumplidosUltimos(h, {{"yo_" + clave(1), 2}}, "yo", 7, hoy), 1);
}

TEST(Habitos, CopiaDelEditor)
{
    const QDateTime ahora(QDate(2026, 3, 5), QTime(18, 0));
    // The copy holds cantidad within 1 to 50, so 0 becomes 1 and 80 becomes 50. An empty hora
    // means no reminder, while a malformed one ("0730", "7:30:10", "a:b") keeps the reminder on
    // and falls back to 9:00.
    struct Caso {
        qint64 cantidad;
        QString hora;
        qint64 cantidadEsperada;
        QTime horaEsperada;
        bool conRecordatorio;
    } casos[] = {
        {0, "7:30", 1, QTime(7, 30), true},  {80, "", 50, QTime(9, 0), false},  {3, "0730", 3, QTime(9, 0), true},
        {3, "7:30:10", 3, QTime(9, 0), true}, {3, "a:b", 3, QTime(9, 0), true},
    };
    for (const Caso &c : casos) {
        Habito h = habito("h", "Correr");
        h.cantidad = c.cantidad;
        h.recordatorioHora = c.hora;
        const BorradorHabito b = BorradorHabito::desde(h, ahora);
        EXPECT_EQ(b.cantidad, c.cantidadEsperada) << c.hora.toStdString();
        EXPECT_EQ(b.hora.toLocalTime().time(), c.horaEsperada) << c.hora.toStdString();
        EXPECT_EQ(b.conRecordatorio, c.conRecordatorio) << c.hora.toStdString();
    }
    const BorradorHabito vacio = BorradorHabito::nuevo(ahora);
    EXPECT_EQ(vacio.categoria, QStringLiteral("Aptitud"));
    EXPECT_EQ(vacio.hora.toLocalTime().time(), QTime(9, 0));
}

TEST(Habitos, GruposYOrden)
{
    // The list is out of order on purpose and has no monthly habit, so three groups come out: a
    // period without habits gets none.
    const QList<Habito> l = {habito("n", "Nadar", "dia", "noche"), habito("s", "Sumar", "semana"),
                             habito("a", "Agua", "dia", "manana"), habito("x", "Raro", "dia", "madrugada"),
                             habito("o", "Otra", "anual"), habito("v", "vacío", "dia", "")};
    const QList<GrupoHabitos> g = gruposPorFrecuencia(l, "p");
    ASSERT_EQ(g.size(), 3);
    EXPECT_EQ(g[0].id, QStringLiteral("p-dia"));
    EXPECT_TRUE(g[0].esPrimero);
    // Moment of the day decides before the name: manana, noche, no moment, then the unknown
    // "madrugada". That is why "vacío" precedes "Raro".
    EXPECT_EQ(ids(g[0].items), (QStringList{"a", "n", "v", "x"}));
    EXPECT_EQ(g[1].titulo, QStringLiteral("SEMANALMENTE"));
    EXPECT_FALSE(g[1].esPrimero);
    // "anual" is not a known period, so its habit lands in the last group instead of being
    // dropped.
    EXPECT_EQ(g[2].id, QStringLiteral("p-otros"));
    EXPECT_EQ(g[2].titulo, QStringLiteral("OTRA FRECUENCIA"));

    QList<Habito> hechos = {habito("1", "zeta", "dia", "noche"), habito("2", "beta", "dia", "tarde"),
                            habito("3", "Alfa", "dia", "tarde"), habito("4", "x", "dia", "madrugada"), habito("5", "y", "dia", "")};
    // Sorts in place: the two of tarde go by name (Alfa, beta), then noche, then the empty moment,
    // and the unknown one last, although "x" sorts before "y".
    ordenarHabitosCumplidos(hechos);
    EXPECT_EQ(ids(hechos), (QStringList{"3", "2", "1", "5", "4"}));
}
