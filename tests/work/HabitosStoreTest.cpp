// The habits store's check listeners (one per listed habit, gone with the habit and with the
// store), taps, the period keys, and the work model's habits of the day, habits already met,
// groups and search; a released or stopped model listens no more.
#include "work/HabitosTrabajo.h"
#include "work/TrabajoModelo.h"

#include "model/Documentos.h"
#include "support/ClienteDePrueba.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"
#include "work/FechasTrabajo.h"

#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

const QDateTime kJueves(QDate(2026, 3, 5), QTime(10, 0));   // week of Monday 2026-03-02

struct HabitosConServicio : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};

    void SetUp() override
    {
        base.setUser("ana", "ana");
        ASSERT_TRUE(esperarQue([&] { return base.online(); }));
    }
    // Before a listener starts.
    void poner(const std::string &ruta, Value datos)
    {
        servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(datos)));
    }
    // While listeners run: a write of this client, seen by them.
    void escribir(const std::string &ruta, Value datos) { (void)base.document(ruta).set(std::move(datos)); }
    std::optional<Value> leer(const std::string &ruta)
    {
        const auto r = resultado(base.document(ruta).get());
        if (!r.ok() || !r->exists())
            return std::nullopt;
        return r->data();
    }
    static Value habito(const char *nombre, const char *periodo, const char *grupo, std::int64_t cantidad)
    {
        return mapa({{"activo", true}, {"nombre", nombre}, {"periodo", periodo}, {"grupo", grupo}, {"cantidad", cantidad}});
    }
    static Value cuenta(std::int64_t n) { return mapa({{"n", n}}); }
};

QStringList ids(const QList<Habito> &l)
{
    QStringList r;
    for (const Habito &h : l)
        r.append(h.id);
    return r;
}

QStringList momentos(const QList<TrabajoModelo::HabitosMomento> &l)
{
    QStringList r;
    for (const auto &g : l)
        r.append(g.momento + QLatin1Char(':') + ids(g.items).join(QLatin1Char(',')));
    return r;
}

} // namespace

TEST(Habitos, ClaveDelPeriodo)
{
    const auto dia = [](int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime(12, 0)); };
    struct Caso {
        const char *periodo;
        QDateTime fecha;
        const char *clave;
    } casos[] = {
        {"semana", dia(2024, 6, 9), "w2024-06-03"},   // Sunday
        {"semana", dia(2024, 6, 8), "w2024-06-03"},   // Saturday
        {"semana", dia(2024, 6, 3), "w2024-06-03"},   // the Monday itself
        {"semana", dia(2025, 1, 1), "w2024-12-30"},   // across the year
        {"mes", dia(2024, 6, 30), "m2024-06"},
        {"mes", dia(2024, 2, 29), "m2024-02"},
        {"dia", dia(2024, 6, 30), "2024-06-30"},
        {"anual", dia(2024, 6, 30), "2024-06-30"},   // any other period: the day
    };
    for (const Caso &c : casos)
        EXPECT_EQ(clavePeriodoHabito(c.periodo, c.fecha), QString::fromLatin1(c.clave)) << c.periodo << " " << c.clave;
    Habito equipo;
    equipo.esEmpresa = true;
    EXPECT_EQ(claveCheckHabito(equipo, "ana", dia(2024, 6, 30)), QStringLiteral("ana_2024-06-30"));
    equipo.esEmpresa = false;
    EXPECT_EQ(claveCheckHabito(equipo, "ana", dia(2024, 6, 30)), QStringLiteral("2024-06-30"));
}

TEST_F(HabitosConServicio, UnaEscuchaDeChecksPorHabitoListado)
{
    poner("empresas/e1/habitos/h1", habito("Agua", "dia", "", 2));
    poner("empresas/e1/habitos/h1/checks/ana_2026-03-05", cuenta(2));
    poner("empresas/e1/habitos/h1/checks/2026-03-05", cuenta(1));   // without the user: not mine
    poner("usuarios/ana/habitos/p1", habito("Leer", "dia", "", 1));
    poner("usuarios/ana/habitos/p1/checks/2026-03-05", cuenta(1));
    poner("usuarios/ana/habitos/p1/checks/2026-03-04", mapa({{"n", "tres"}}));   // not an integer: 0
    const std::size_t antes = base.listenerCount();

    RelojFalso reloj(kJueves);   // the checks heard are those around its day
    HabitosStore s(base, reloj);
    s.start("e1", "ana");
    ASSERT_TRUE(esperarQue([&] { return s.checks().size() == 2; }));
    EXPECT_FALSE(s.cargando());
    EXPECT_EQ(s.escuchasDeChecks(), 2);
    EXPECT_EQ(base.listenerCount(), antes + 4);   // two lists, two habits
    const Habito agua = s.empresa().value(0), libro = s.personales().value(0);
    EXPECT_EQ(s.n(agua, kJueves), 2);
    EXPECT_EQ(s.n(libro, kJueves), 1);
    EXPECT_EQ(s.checks().value("p1").value("2026-03-04", -1), 0);
    EXPECT_EQ(s.cumplidosUltimos(agua, 7, kJueves), 1);

    // Taps: up to the count, then back to 0; merged with the day, and the user for a team habit.
    s.marcar(libro, kJueves);   // 1 of 1: back to 0
    ASSERT_TRUE(esperarQue([&] { return s.n(libro, kJueves) == 0; }));
    s.marcar(libro, kJueves);
    ASSERT_TRUE(esperarQue([&] { return s.n(libro, kJueves) == 1; }));
    const std::optional<Value> check = leer("empresas/e1/usuarios/ana/habitos/p1/checks/2026-03-05");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->get("fecha")->stringValue(), "2026-03-05");
    EXPECT_TRUE(check->get("ts")->isTimestamp());
    EXPECT_EQ(check->get("uid"), nullptr);
    s.marcar(agua, kJueves.addDays(1));   // a new day of the team habit: 1, under ana_
    ASSERT_TRUE(esperarQue([&] { return s.n(agua, kJueves.addDays(1)) == 1; }));
    EXPECT_EQ(leer("empresas/e1/habitos/h1/checks/ana_2026-03-06")->get("uid")->stringValue(), "ana");

    // A habit that stops being listed loses its listener and its counts.
    const qint64 r = s.revision();
    escribir("empresas/e1/habitos/h1", mapa({{"activo", false}, {"nombre", "Agua"}}));
    ASSERT_TRUE(esperarQue([&] { return s.empresa().isEmpty(); }));
    EXPECT_GT(s.revision(), r);
    EXPECT_EQ(s.escuchasDeChecks(), 1);
    EXPECT_FALSE(s.checks().contains("h1"));
    EXPECT_EQ(base.listenerCount(), antes + 3);

    s.stop();
    EXPECT_EQ(s.escuchasDeChecks(), 0);
    EXPECT_TRUE(s.checks().isEmpty());
    EXPECT_EQ(base.listenerCount(), antes);
}

TEST_F(HabitosConServicio, SinUsuarioSoloLosDelEquipo)
{
    poner("empresas/e1/habitos/h1", habito("Agua", "dia", "", 1));
    poner("usuarios/ana/habitos/p1", habito("Leer", "dia", "", 1));
    RelojFalso reloj(kJueves);   // the checks heard are those around its day
    HabitosStore s(base, reloj);
    s.start("e1", "");
    ASSERT_TRUE(esperarQue([&] { return !s.cargando() && s.checks().size() == 1; }));
    EXPECT_TRUE(s.personales().isEmpty());
    Habito propio;
    propio.id = "p1";
    EXPECT_EQ(s.ruta(propio), std::nullopt);
    s.marcar(propio, kJueves);   // no document: nothing written
    EXPECT_EQ(base.pendingWriteCount(), 0u);
}

TEST_F(HabitosConServicio, HabitosDelDiaYYaCumplidos)
{
    poner("usuarios/ana/habitos/s", habito("Correr", "semana", "manana", 2));
    poner("usuarios/ana/habitos/s/checks/w2026-03-02", cuenta(1));
    poner("usuarios/ana/habitos/d", habito("Agua", "dia", "tarde", 1));
    poner("usuarios/ana/habitos/d/checks/2026-03-05", cuenta(1));   // met today: stays in the day
    poner("usuarios/ana/habitos/x", habito("Raro", "dia", "madrugada", 1));
    poner("empresas/e1/habitos/m", habito("Mes", "mes", "", 1));
    poner("empresas/e1/habitos/m/checks/ana_m2026-03", cuenta(1));
    poner("empresas/e1/habitos/n", habito("Noche", "semana", "noche", 1));
    poner("empresas/e1/habitos/n/checks/ana_w2026-03-02", cuenta(1));

    RelojFalso reloj(kJueves);
    TrabajoModelo m(base, reloj);
    m.iniciar("e1", "ana", "Ana");
    ASSERT_TRUE(esperarQue([&] { return m.habitos().checks().size() == 5; }));

    EXPECT_EQ(momentos(m.habitosDelDia()), (QStringList{"manana:s", "tarde:d", ":x"}));
    EXPECT_EQ(ids(m.habitosYaCumplidos()), (QStringList{"n", "m"}));   // noche before no moment
    (void)m.habitosDelDia();
    EXPECT_EQ(m.calculosHabitosDelDia(), 1);

    // The second run of the week: the weekly habit leaves the day and is met.
    const int calculos = m.calculosHabitosDelDia();
    // (The personal habits were copied into the company by the store's first start.)
    escribir("empresas/e1/usuarios/ana/habitos/s/checks/w2026-03-02", cuenta(2));
    ASSERT_TRUE(esperarQue([&] { return m.habitos().n(m.habitos().personales().value(1), kJueves) == 2; }));
    EXPECT_EQ(momentos(m.habitosDelDia()), (QStringList{"tarde:d", ":x"}));
    EXPECT_EQ(ids(m.habitosYaCumplidos()), (QStringList{"s", "n", "m"}));
    EXPECT_EQ(m.calculosHabitosDelDia(), calculos + 1);

    // Next Monday, nothing changed in the store: computed for the new day, weekly habits back.
    reloj.fijarAhora(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
    EXPECT_EQ(momentos(m.habitosDelDia()), (QStringList{"manana:s", "tarde:d", "noche:n", ":x"}));
    EXPECT_EQ(ids(m.habitosYaCumplidos()), (QStringList{"m"}));
    EXPECT_EQ(m.calculosHabitosDelDia(), calculos + 2);

    // Tab subtitle, search, groups and the selected habit.
    m.setPestana(PestanaTrabajo::habitos);
    EXPECT_EQ(m.subtituloNativo(), QStringLiteral("5 hábitos"));
    const QList<Habito> todos = m.habitos().personales() + m.habitos().empresa();
    m.setBusqueda("  \t");
    EXPECT_EQ(ids(m.habitosFiltrados(todos)), ids(todos));
    m.setBusqueda(" AGUA ");
    EXPECT_EQ(ids(m.habitosFiltrados(todos)), (QStringList{"d"}));
    m.setBusqueda("");
    const QList<GrupoHabitos> p = m.gruposPorFrecuencia(m.habitos().personales(), "p");
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].id, QStringLiteral("p-dia"));
    EXPECT_EQ(ids(p[0].items), (QStringList{"d", "x"}));
    EXPECT_EQ(p[1].id, QStringLiteral("p-semana"));
    // Memoised on the revision and the search: the same key gives the groups already made.
    EXPECT_EQ(m.gruposPorFrecuencia({}, "p").size(), 2);
    EXPECT_TRUE(m.gruposPorFrecuencia({}, "z").isEmpty());   // other prefixes: never kept
    m.setHabitoSel(QStringLiteral("n"));
    ASSERT_TRUE(m.habitoActual());
    EXPECT_EQ(m.habitoActual()->nombre, QStringLiteral("Noche"));
    m.iniciar("e2", "ana", "Ana");
    EXPECT_FALSE(m.habitoSel());
    EXPECT_FALSE(m.habitoActual());
}

TEST_F(HabitosConServicio, UnModeloDetenidoOLiberadoNoEscucha)
{
    poner("empresas/e1/habitos/h1", habito("Agua", "dia", "", 1));
    poner("usuarios/ana/habitos/p1", habito("Leer", "dia", "", 1));
    const std::size_t antes = base.listenerCount();
    {
        TrabajoModelo m(base);
        m.iniciar("e1", "ana", "Ana");
        ASSERT_TRUE(esperarQue([&] { return m.habitos().escuchasDeChecks() == 2; }));
        EXPECT_GT(base.listenerCount(), antes + 2);
        m.detener();
        EXPECT_EQ(base.listenerCount(), antes);
        m.iniciar("e1", "ana", "Ana");
        ASSERT_TRUE(esperarQue([&] { return m.habitos().escuchasDeChecks() == 2; }));
    }
    EXPECT_EQ(base.listenerCount(), antes);
    girar(100);   // late deliveries find nobody
}

TEST_F(HabitosConServicio, ListasYChecksQueFallan)
{
    poner("empresas/e1/habitos/h1", habito("Agua", "dia", "", 1));
    poner("empresas/e1/usuarios/ana/habitos/p1", habito("Leer", "dia", "", 1));
    poner("empresas/e1/usuarios/ana/habitos/p1/checks/2026-03-05", cuenta(1));
    poner("empresas/e1/usuarios/ana/habitos/p2", habito("Nadar", "dia", "", 1));
    poner("empresas/e1/usuarios/ana/habitos/p2/checks/2026-03-05", cuenta(1));
    // The company's list and the checks of one habit are refused.
    servidor.fijarRegla([](const std::string &, const db::Path &p, bool) -> std::optional<db::Error> {
        const std::string r = p.toString();
        if (r.find("empresas/e1/habitos") != std::string::npos || r.find("p1/checks") != std::string::npos)
            return db::Error(db::Code::PermissionDenied, "Sin permiso para los hábitos.");
        return std::nullopt;
    });
    RelojFalso reloj(kJueves);   // the checks heard are those around its day
    HabitosStore s(base, reloj);
    s.start("e1", "ana");
    ASSERT_TRUE(esperarQue([&] { return s.errorMsg().has_value() && s.checks().size() == 2; }));
    EXPECT_EQ(*s.errorMsg(), QStringLiteral("Sin permiso para los hábitos."));
    EXPECT_FALSE(s.cargando());
    EXPECT_TRUE(s.empresa().isEmpty());
    EXPECT_EQ(ids(s.personales()), (QStringList{"p1", "p2"}));
    EXPECT_TRUE(s.checks().value("p1").isEmpty());   // a failed check listener: no counts
    EXPECT_EQ(s.checks().value("p2").value("2026-03-05"), 1);
    // A new start clears the error; a good answer keeps it away.
    servidor.fijarRegla({});
    s.start("e1", "ana");
    EXPECT_FALSE(s.errorMsg());
    ASSERT_TRUE(esperarQue([&] { return s.empresa().size() == 1 && s.n(s.personales().value(0), kJueves) == 1; }));
    EXPECT_FALSE(s.errorMsg());
}

// The same store against the real service and its rules: Ana reads and taps her own habits and
// the company's, under her own check keys.
TEST(HabitosConReglas, AnaCuentaSusHabitosYLosDelEquipo)
{
    EntornoServicio e;
    const QString ana = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(ana.isEmpty());
    const std::string yo = ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + yo, mapa({{"nombre", "Ana"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/habitos/h1", mapa({{"activo", true}, {"nombre", "Agua"}, {"cantidad", std::int64_t(3)}})));
    ASSERT_TRUE(e.escribir("usuarios/" + yo + "/habitos/p1", mapa({{"activo", true}, {"nombre", "Leer"}})));
    HabitosStore s(*e.db);
    s.start("e1", ana);
    ASSERT_TRUE(esperarQue([&] { return s.checks().size() == 2; }));
    EXPECT_FALSE(s.errorMsg());
    const Habito agua = s.empresa().value(0), libro = s.personales().value(0);
    const QDateTime hoy = QDateTime::currentDateTime();
    s.marcar(agua, hoy);
    s.marcar(libro, hoy);
    ASSERT_TRUE(esperarQue([&] { return s.n(agua, hoy) == 1 && s.n(libro, hoy) == 1; }));
    s.marcar(agua, hoy);
    ASSERT_TRUE(esperarQue([&] { return s.n(agua, hoy) == 2; }));
    // Every tap accepted by the rules: a refused one would be rolled back.
    ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
    girar(50);
    EXPECT_EQ(s.n(agua, hoy), 2);
    EXPECT_EQ(s.n(libro, hoy), 1);
    EXPECT_TRUE(e.leer("empresas/e1/habitos/h1/checks/" + yo + "_" + claveDia(hoy).toStdString()));
}

// Streaks and counts: a team habit's streak of 30 days (cantidad 2, a day short before them), a
// personal one met for the whole year (365 at most), one not met today, a weekly one (no streak,
// its week's count); asked for 200 rows as a panel's build does, then for the next day. The day
// of `dia` is converted to the calendar's zone once per `dia` asked, not for every row and
// every day of every streak (365 conversions per row, each reading the system's zone).
TEST_F(HabitosConServicio, LasRachasConviertenElDiaUnaVez)
{
    RelojFalso reloj(kJueves);   // the checks heard are those around its day
    HabitosStore s(base, reloj);
    s.start("e1", "ana");
    const QDate hoy = kJueves.date();
    const auto clave = [](QDate d) { return clavePeriodoHabito(QStringLiteral("dia"), QDateTime(d, QTime(12, 0))); };
    Habito equipo, propio, corto, semanal;
    equipo.id = "equipo", equipo.esEmpresa = true, equipo.cantidad = 2;
    propio.id = "propio";
    corto.id = "corto";
    semanal.id = "semanal", semanal.periodo = "semana";
    ChecksHabito cEquipo, cPropio, cCorto, cSemanal;
    for (int i = 0; i < 30; ++i)
        cEquipo.insert("ana_" + clave(hoy.addDays(-i)), i == 29 ? 3 : 2);
    cEquipo.insert("ana_" + clave(hoy.addDays(-30)), 1);
    cEquipo.insert(clave(hoy.addDays(-31)), 2);   // another key: not ana's
    for (int i = 0; i < 400; ++i)
        cPropio.insert(clave(hoy.addDays(-i)), 1);
    cCorto.insert(clave(hoy.addDays(-1)), 1);
    cSemanal.insert(clavePeriodoHabito(QStringLiteral("semana"), kJueves), 4);
    s.ponerChecks("equipo", cEquipo);
    s.ponerChecks("propio", cPropio);
    s.ponerChecks("corto", cCorto);
    s.ponerChecks("semanal", cSemanal);
    const int antes = s.conversionesDeDia();
    for (int fila = 0; fila < 200; ++fila) {
        EXPECT_EQ(s.racha(equipo, kJueves), 30);
        EXPECT_EQ(s.n(equipo, kJueves), 2);
        EXPECT_EQ(s.racha(propio, kJueves), 365);
        EXPECT_EQ(s.racha(corto, kJueves), 0);
        EXPECT_EQ(s.n(corto, kJueves), 0);
        EXPECT_EQ(s.racha(semanal, kJueves), 0);
        EXPECT_EQ(s.n(semanal, kJueves), 4);
    }
    EXPECT_EQ(s.conversionesDeDia() - antes, 1);
    // The next day: today's checks are yesterday's, the short habit's streak starts.
    const QDateTime viernes = kJueves.addDays(1);
    EXPECT_EQ(s.racha(equipo, viernes), 0);
    EXPECT_EQ(s.racha(corto, viernes.addDays(-1)), 0);
    EXPECT_EQ(s.racha(corto, kJueves.addDays(-1)), 1);
    EXPECT_EQ(s.n(semanal, viernes), 4);
    EXPECT_EQ(s.conversionesDeDia() - antes, 5);   // one for each day asked after another
}
