// The task store: its three slots, the merge, the generations, and the task window against a
// real embedded service.
#include "work/TareasStore.h"

#include "model/Documentos.h"
#include "support/EsperaEventos.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace doc;

namespace {

TareaPtr tarea(const QString &id, std::optional<qint64> creada, const QString &titulo = QStringLiteral("t"))
{
    Tarea t;
    t.id = id;
    t.titulo = titulo;
    if (creada)
        t.ts = fecha(*creada);
    return std::make_shared<const Tarea>(std::move(t));
}

TareasStore::Entrega datos(std::initializer_list<TareaPtr> tareas)
{
    TareasStore::Entrega e;
    e.conDatos = true;
    for (const TareaPtr &t : tareas)
        e.cambios.emplace_back(t->id, t);
    return e;
}

TareasStore::Entrega quitar(const QString &id)
{
    TareasStore::Entrega e;
    e.conDatos = true;
    e.cambios.emplace_back(id, nullptr);
    return e;
}

TareasStore::Entrega fallo(const QString &texto)
{
    TareasStore::Entrega e;
    e.error = texto;
    return e;
}

QStringList ids(const TareasStore &s)
{
    QStringList r;
    for (const TareaPtr &t : s.tareas())
        r.append(t->id);
    return r;
}

// Ana signed in on the test service as a member of e1 (the store reads and writes as her); empty
// when that failed.
QString anaEnE1(EntornoServicio &e)
{
    const QString yo = e.entrar("ana@ejemplo.com");
    if (yo.isEmpty() || !e.escribir("empresas/e1/usuarios/" + yo.toStdString(), mapa({{"nombre", "Ana"}})))
        return {};
    return yo;
}

} // namespace

TEST(TareasStore, NadaSePublicaHastaQueLosTresTramosRespondan)
{
    EntornoServicio e;
    RelojFalso reloj(QDateTime::fromMSecsSinceEpoch(kT0, Qt::UTC));
    TareasStore s(*e.db, reloj);
    EXPECT_TRUE(s.cargando());
    s.start(QStringLiteral("e1"));
    const quint64 g = s.generacion();
    const qint64 r0 = s.revision();
    s.aplicar(0, g, datos({tarea("a", kT0)}));
    s.aplicar(1, g, datos({}));
    EXPECT_TRUE(s.tareas().isEmpty());
    EXPECT_TRUE(s.cargando());
    EXPECT_EQ(s.revision(), r0);
    s.aplicar(2, g, datos({tarea("b", kT0 + 1)}));
    EXPECT_FALSE(s.cargando());
    EXPECT_EQ(ids(s), (QStringList{"b", "a"}));
    EXPECT_EQ(s.revision(), r0 + 1);
}

TEST(TareasStore, LaCopiaDelTramoPosteriorGanaYCadaTareaEstaUnaVez)
{
    EntornoServicio e;
    TareasStore s(*e.db);
    s.start(QStringLiteral("e1"));
    const quint64 g = s.generacion();
    s.aplicar(0, g, datos({tarea("a", kT0, "abierta"), tarea("c", kT0, "solo abierta")}));
    s.aplicar(1, g, datos({tarea("a", kT0, "vence en ventana")}));
    s.aplicar(2, g, datos({}));
    ASSERT_EQ(ids(s), (QStringList{"a", "c"}));
    EXPECT_EQ(s.tareas()[0]->titulo, QStringLiteral("vence en ventana"));

    // The later slot lets it go: the earlier slot's copy comes back.
    s.aplicar(1, g, quitar("a"));
    ASSERT_EQ(ids(s), (QStringList{"a", "c"}));
    EXPECT_EQ(s.tarea("a")->titulo, QStringLiteral("abierta"));
    // Gone from every slot: gone from the list.
    s.aplicar(0, g, quitar("a"));
    EXPECT_EQ(ids(s), (QStringList{"c"}));
    EXPECT_EQ(s.tarea("a"), nullptr);
}

TEST(TareasStore, OrdenMasNuevaPrimeroLuegoPorIdYSinFechaAlFinal)
{
    EntornoServicio e;
    TareasStore s(*e.db);
    s.start(QStringLiteral("e1"));
    const quint64 g = s.generacion();
    s.aplicar(0, g, datos({tarea("z", std::nullopt), tarea("b", kT0), tarea("a", kT0), tarea("m", std::nullopt),
                           tarea("n", kT0 + 1000)}));
    s.aplicar(1, g, datos({}));
    s.aplicar(2, g, datos({}));
    EXPECT_EQ(ids(s), (QStringList{"n", "a", "b", "m", "z"}));
    // A change of creation time moves only that task.
    s.aplicar(0, g, datos({tarea("z", kT0 + 5000)}));
    EXPECT_EQ(ids(s), (QStringList{"z", "n", "a", "b", "m"}));
    s.aplicar(2, g, datos({tarea("b", kT0 - 1)}));
    EXPECT_EQ(ids(s), (QStringList{"z", "n", "a", "b", "m"}));
}

TEST(TareasStore, RevisionSoloConCambiosYSiempreConStop)
{
    EntornoServicio e;
    TareasStore s(*e.db);
    s.start(QStringLiteral("e1"));
    const quint64 g = s.generacion();
    s.aplicar(0, g, datos({tarea("a", kT0)}));
    s.aplicar(1, g, datos({}));
    s.aplicar(2, g, datos({}));
    const qint64 r = s.revision();
    // The same record again (a new copy, equal fields): nothing published.
    s.aplicar(0, g, datos({tarea("a", kT0)}));
    EXPECT_EQ(s.revision(), r);
    s.aplicar(0, g, datos({tarea("a", kT0, "otro título")}));
    EXPECT_EQ(s.revision(), r + 1);
    EXPECT_EQ(s.tareas()[0]->titulo, QStringLiteral("otro título"));
    s.stop();
    EXPECT_EQ(s.revision(), r + 2);
    EXPECT_TRUE(s.tareas().isEmpty());
    EXPECT_FALSE(s.cargando());   // a stop keeps it as it was
    s.stop();
    EXPECT_EQ(s.revision(), r + 3);
}

TEST(TareasStore, UnErrorNoBorraElTramoYLaSiguienteEntregaLoLimpia)
{
    EntornoServicio e;
    TareasStore s(*e.db);
    s.start(QStringLiteral("e1"));
    const quint64 g = s.generacion();
    s.aplicar(0, g, fallo(QStringLiteral("sin permiso")));
    s.aplicar(1, g, datos({tarea("b", kT0)}));
    EXPECT_FALSE(s.errorMsg().has_value());
    s.aplicar(2, g, fallo(QStringLiteral("caído")));
    EXPECT_FALSE(s.cargando());
    EXPECT_EQ(s.errorMsg(), QStringLiteral("caído"));
    EXPECT_EQ(ids(s), (QStringList{"b"}));
    // An error after data keeps the slot's tasks.
    s.aplicar(1, g, fallo(QStringLiteral("otra vez")));
    EXPECT_EQ(ids(s), (QStringList{"b"}));
    s.aplicar(0, g, datos({tarea("a", kT0 - 1)}));
    EXPECT_FALSE(s.errorMsg().has_value());
    EXPECT_EQ(ids(s), (QStringList{"b", "a"}));
}

TEST(TareasStore, UnaEntregaDeOtraGeneracionNoCambiaNada)
{
    EntornoServicio e;
    TareasStore s(*e.db);
    s.start(QStringLiteral("e1"));
    const quint64 vieja = s.generacion();
    s.start(QStringLiteral("e2"));
    const quint64 g = s.generacion();
    EXPECT_NE(vieja, g);
    for (int i = 0; i < 3; ++i)
        s.aplicar(i, vieja, datos({tarea("de-e1", kT0)}));
    EXPECT_TRUE(s.cargando());
    for (int i = 0; i < 3; ++i)
        s.aplicar(i, g, datos({}));
    EXPECT_TRUE(s.tareas().isEmpty());
    s.aplicar(0, vieja, datos({tarea("de-e1", kT0)}));
    EXPECT_TRUE(s.tareas().isEmpty());
}

TEST(TareasStore, ReintentarRepiteLaUltimaEmpresaYAntesDeEmpezarNoHaceNada)
{
    EntornoServicio e;
    TareasStore s(*e.db);
    s.reintentar();
    EXPECT_FALSE(s.iniciado());
    EXPECT_EQ(s.generacion(), 0u);
    s.start(QStringLiteral("e1"));
    s.stop();
    EXPECT_FALSE(s.iniciado());
    s.reintentar();
    EXPECT_TRUE(s.iniciado());
    EXPECT_EQ(s.ultimaEmpresa(), QStringLiteral("e1"));
}

TEST(TareasStore, VentanaDeTareasContraElServicio)
{
    EntornoServicio e;
    const QString yo = anaEnE1(e);
    ASSERT_FALSE(yo.isEmpty());
    RelojFalso reloj(QDateTime::fromMSecsSinceEpoch(kT0, Qt::UTC));
    const qint64 dia = 24LL * 3600 * 1000;
    const qint64 haceDiezAnios = kT0 - 3650 * dia;
    struct Doc {
        const char *id;
        Value datos;
        bool listada;
    } docs[] = {
        {"abierta-vieja", mapa({{"hecha", false}, {"ts", ts(haceDiezAnios)}}), true},
        {"cerrada-hace-mucho", mapa({{"hecha", true}, {"completadaTs", ts(haceDiezAnios)}, {"venceTs", ts(haceDiezAnios)}}), false},
        {"cerrada-ayer", mapa({{"hecha", true}, {"completadaTs", ts(kT0 - dia)}}), true},
        {"sin-hecha-vence-pronto", mapa({{"venceTs", ts(kT0 + dia)}}), true},
        {"sin-hecha-sin-fechas", mapa({{"titulo", "x"}}), false},
        {"abierta-vence-pronto", mapa({{"hecha", false}, {"venceTs", ts(kT0 + dia)}, {"ts", ts(kT0)}}), true},
    };
    QStringList esperadas;
    for (const Doc &d : docs) {
        ASSERT_TRUE(e.escribir(std::string("empresas/e1/tareas/") + d.id, d.datos));
        if (d.listada)
            esperadas.append(QString::fromLatin1(d.id));
    }
    TareasStore s(*e.db, reloj);
    s.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return !s.cargando(); }));
    QStringList vistas = ids(s);
    EXPECT_FALSE(s.errorMsg().has_value()) << s.errorMsg().value_or(QString()).toStdString();
    vistas.sort();
    esperadas.sort();
    EXPECT_EQ(vistas, esperadas);
    EXPECT_EQ(ids(s).first(), QStringLiteral("abierta-vence-pronto"));

    // A write comes back through the listeners, changing only that task.
    const qint64 r = s.revision();
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/abierta-vieja", mapa({{"hecha", false}, {"titulo", "renombrada"}})));
    ASSERT_TRUE(esperarQue([&] { return s.tarea("abierta-vieja") && s.tarea("abierta-vieja")->titulo == "renombrada"; }));
    EXPECT_EQ(s.revision(), r + 1);
}

// The window starts 730 days back from today's start, a day later each day; its queries ask from
// the first day of that month, so a start the next day is answered by the client's cache at once
// (the same queries, resumed) and not whole by the service. What they bring from before the
// window's own start stays out of the list: each day's list is that day's window.
TEST(TareasStore, LasConsultasDeLaVentanaSonLasMismasTodoElMes)
{
    EntornoServicio e;
    const QString yo = anaEnE1(e);
    ASSERT_FALSE(yo.isEmpty());
    const qint64 dia = 24LL * 3600 * 1000;
    // kT0 is 2026-03-05: the window starts on 2024-03-05 that day, on 2024-03-06 the next, and its
    // queries ask from 2024-03-01 on both.
    const qint64 t0303 = QDateTime(QDate(2024, 3, 3), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 t0305 = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    struct Doc {
        const char *id;
        Value datos;
        bool hoy, manana;   // listed on kT0's day, and on the next
    } docs[] = {
        {"cerrada-antes-de-la-ventana", mapa({{"hecha", true}, {"completadaTs", ts(t0303)}}), false, false},
        {"vencio-antes-de-la-ventana", mapa({{"hecha", true}, {"venceTs", ts(t0303)}}), false, false},
        {"cerrada-el-primer-dia", mapa({{"hecha", true}, {"completadaTs", ts(t0305)}}), true, false},
        {"vence-el-primer-dia", mapa({{"hecha", true}, {"venceTs", ts(t0305)}}), true, false},
        {"cerrada-ayer", mapa({{"hecha", true}, {"completadaTs", ts(kT0 - dia)}}), true, true},
        {"abierta", mapa({{"hecha", false}, {"venceTs", ts(t0303)}}), true, true},
    };
    for (const Doc &d : docs)
        ASSERT_TRUE(e.escribir(std::string("empresas/e1/tareas/") + d.id, d.datos));
    const auto listadas = [&](bool manana) {
        QStringList l;
        for (const Doc &d : docs)
            if (manana ? d.manana : d.hoy)
                l.append(QString::fromLatin1(d.id));
        l.sort();
        return l;
    };
    const auto vistas = [](const TareasStore &s) {
        QStringList l = ids(s);
        l.sort();
        return l;
    };
    {
        RelojFalso reloj(QDateTime::fromMSecsSinceEpoch(kT0, Qt::UTC));
        TareasStore s(*e.db, reloj);
        s.start(QStringLiteral("e1"));
        ASSERT_TRUE(esperarQue([&] { return !s.cargando(); }));
        EXPECT_EQ(vistas(s), listadas(false));
        QTest::qWait(50);
    }
    RelojFalso reloj(QDateTime::fromMSecsSinceEpoch(kT0 + dia, Qt::UTC));
    TareasStore s(*e.db, reloj);
    s.start(QStringLiteral("e1"));
    s.entregarPendientes();
    s.aplicarPendientes();
    ASSERT_FALSE(s.cargando());   // the cache answered the three queries within the start
    EXPECT_EQ(vistas(s), listadas(true));

    // A task moved into the window, and one moved out of it, follow.
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/cerrada-antes-de-la-ventana",
                           mapa({{"hecha", true}, {"completadaTs", ts(kT0 - 2 * dia)}})));
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/cerrada-ayer", mapa({{"hecha", true}, {"completadaTs", ts(t0303)}})));
    ASSERT_TRUE(esperarQue([&] { return s.tarea("cerrada-antes-de-la-ventana") && !s.tarea("cerrada-ayer"); }));
    EXPECT_EQ(vistas(s), (QStringList{"abierta", "cerrada-antes-de-la-ventana"}));
}

// The tasks of a list name the same people and kinds: their records share those texts (the
// creator, the responsible people, the priority), one for all of them. A task changed comes with
// its change, the others as they were.
TEST(TareasStore, LosRegistrosCompartenLosTextosQueRepiten)
{
    EntornoServicio e;
    const QString yo = anaEnE1(e);
    ASSERT_FALSE(yo.isEmpty());
    RelojFalso reloj(QDateTime::fromMSecsSinceEpoch(kT0, Qt::UTC));
    const std::string bea = "uid-bea-0123456789abcdef";
    const auto tarea = [&](const char *titulo, const char *prioridad) {
        return mapa({{"hecha", false}, {"titulo", titulo}, {"prioridad", prioridad}, {"creadorUid", bea},
                     {"responsables", lista({bea})}, {"tipoTarea", "reunion-semanal"}});
    };
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/a", tarea("Uno", "Alta")));
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/b", tarea("Dos", "Alta")));
    TareasStore s(*e.db, reloj);
    s.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return !s.cargando() && s.tareas().size() == 2; }));
    const TareaPtr a = s.tarea("a"), b = s.tarea("b");
    ASSERT_EQ(a->responsables, QStringList{QString::fromStdString(bea)});
    EXPECT_EQ(a->creadorUid.constData(), b->creadorUid.constData());
    EXPECT_EQ(a->responsables[0].constData(), b->responsables[0].constData());
    EXPECT_EQ(a->creadorUid.constData(), a->responsables[0].constData());
    EXPECT_EQ(a->prioridad.constData(), b->prioridad.constData());
    EXPECT_EQ(a->tipoTarea.constData(), b->tipoTarea.constData());

    ASSERT_TRUE(e.escribir("empresas/e1/tareas/b", tarea("Dos", "Baja")));
    ASSERT_TRUE(esperarQue([&] { return s.tarea("b")->prioridad == QStringLiteral("Baja"); }));
    EXPECT_EQ(s.tarea("a"), a);   // the same record: not read again
    EXPECT_EQ(s.tarea("a")->prioridad, QStringLiteral("Alta"));
    EXPECT_EQ(s.tarea("b")->creadorUid.constData(), a->creadorUid.constData());
}

// An open task due in the window is in two of the store's three queries. Answered from the
// client's cache (the queries listened to before, as when the work area is shown again or after a
// restart), the version both deliver is read into a record once; any new version (from the
// service or written here) is read again, so the record always follows its document.
TEST(TareasStore, UnaVersionEnDosConsultasSeLeeUnaVez)
{
    EntornoServicio e;
    const QString yo = anaEnE1(e);
    ASSERT_FALSE(yo.isEmpty());
    RelojFalso reloj(QDateTime::fromMSecsSinceEpoch(kT0, Qt::UTC));
    const qint64 dia = 24LL * 3600 * 1000;
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/en-dos", mapa({{"hecha", false}, {"titulo", "a"}, {"venceTs", ts(kT0 + dia)}})));
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/en-una", mapa({{"hecha", false}, {"titulo", "b"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/cerrada", mapa({{"hecha", true}, {"titulo", "c"}, {"completadaTs", ts(kT0 - dia)}})));
    {
        TareasStore antes(*e.db, reloj);   // fills the client's cache with the three queries
        antes.start(QStringLiteral("e1"));
        ASSERT_TRUE(esperarQue([&] { return !antes.cargando() && antes.tareas().size() == 3; }));
        QTest::qWait(50);
    }
    TareasStore s(*e.db, reloj);
    s.start(QStringLiteral("e1"));
    s.entregarPendientes();
    s.aplicarPendientes();
    ASSERT_FALSE(s.cargando());   // the cache answered within the start
    ASSERT_EQ(s.tareas().size(), 3);
    EXPECT_EQ(s.mapeos(), 3);
    EXPECT_EQ(s.tarea("en-dos")->titulo, QStringLiteral("a"));

    // A new version from the service: read again and shown.
    int mapeos = s.mapeos();
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/en-dos", mapa({{"hecha", false}, {"titulo", "a2"}, {"venceTs", ts(kT0 + dia)}})));
    ASSERT_TRUE(esperarQue([&] { return s.tarea("en-dos") && s.tarea("en-dos")->titulo == "a2"; }));
    EXPECT_GT(s.mapeos(), mapeos);

    // One written here (shown pending, then acknowledged): the record follows it too.
    mapeos = s.mapeos();
    s.cambiarTitulo(*s.tarea("en-dos"), QStringLiteral("a3"), yo, QStringLiteral("Ana"));
    ASSERT_TRUE(esperarQue([&] { return s.tarea("en-dos") && s.tarea("en-dos")->titulo == "a3"; }));
    QTest::qWait(100);
    EXPECT_GT(s.mapeos(), mapeos);
    EXPECT_EQ(s.tarea("en-dos")->titulo, QStringLiteral("a3"));
    EXPECT_EQ(s.tarea("en-una")->titulo, QStringLiteral("b"));
}

namespace {

// Stopped keeping its records (the work area's release of a model never shown), the store started
// again for the same company reads none of the documents the client still holds as they were, and
// reads again those it changed or let go of; past the bounds, for another company, or stopped
// plainly, it keeps none.
struct ConservarRegistros {
    const char *caso;
    db::Database::Conservar limite;
    bool plano;          // stop() instead of soltarConservando
    bool otraEmpresa;    // started for e2 in between
    bool soltarCliente;  // the client lets go of every document meanwhile (then the records are pruned)
    bool cambiada;       // the service changes a task meanwhile
    int conservadas;     // records kept after the stop
    int leidasAlVolver;  // documents read into records once started again and answered
};

class TareasStoreConservar : public ::testing::TestWithParam<ConservarRegistros> {};

TEST_P(TareasStoreConservar, SoloLeeLoQueNoGuardoComoEstaba)
{
    const ConservarRegistros &c = GetParam();
    EntornoServicio e;
    const QString yo = anaEnE1(e);
    ASSERT_FALSE(yo.isEmpty());
    RelojFalso reloj(QDateTime::fromMSecsSinceEpoch(kT0, Qt::UTC));
    for (const char *id : {"a", "b", "c"})
        ASSERT_TRUE(e.escribir(std::string("empresas/e1/tareas/") + id, mapa({{"hecha", false}, {"titulo", id}})));
    TareasStore s(*e.db, reloj);
    s.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return !s.cargando() && s.tareas().size() == 3; }));
    QTest::qWait(50);
    const TareaPtr b = s.tarea(QStringLiteral("b"));

    if (c.plano)
        s.stop();
    else
        s.soltarConservando(c.limite);
    EXPECT_TRUE(s.tareas().isEmpty());
    if (c.soltarCliente) {
        e.db->soltarDocumentosSinEscucha();
        s.podarConservadas();
    }
    EXPECT_EQ(s.conservadas(), c.conservadas);
    if (c.otraEmpresa) {
        s.start(QStringLiteral("e2"));
        EXPECT_EQ(s.conservadas(), 0) << "another company's start keeps none";
        s.stop();
    }
    if (c.cambiada) {
        ASSERT_TRUE(e.escribir("empresas/e1/tareas/a", mapa({{"hecha", false}, {"titulo", "a2"}})));
    }

    const int antes = s.mapeos();
    s.start(QStringLiteral("e1"));
    s.entregarPendientes();
    s.aplicarPendientes();
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr a = s.tarea(QStringLiteral("a"));
        return !s.cargando() && s.tareas().size() == 3 && a && a->titulo == (c.cambiada ? "a2" : "a");
    }));
    QTest::qWait(100);
    EXPECT_EQ(s.mapeos() - antes, c.leidasAlVolver);
    EXPECT_EQ(s.tarea(QStringLiteral("b")) == b, c.leidasAlVolver == 0 || (c.cambiada && c.leidasAlVolver == 1))
        << "the record kept is the one given again";
    EXPECT_EQ(s.tarea(QStringLiteral("b"))->titulo, QStringLiteral("b"));
}

constexpr db::Database::Conservar kHolgado{100, std::size_t(1) << 20};

INSTANTIATE_TEST_SUITE_P(
    Casos, TareasStoreConservar,
    ::testing::Values(ConservarRegistros{"dentroDelLimite", kHolgado, false, false, false, false, 3, 0},
                      ConservarRegistros{"unaCambiada", kHolgado, false, false, false, true, 3, 1},
                      ConservarRegistros{"masDocumentosQueElLimite", {2, std::size_t(1) << 20}, false, false, false, false, 0, 3},
                      ConservarRegistros{"masBytesQueElLimite", {100, 16}, false, false, false, false, 0, 3},
                      ConservarRegistros{"paradaSinConservar", kHolgado, true, false, false, false, 0, 3},
                      ConservarRegistros{"otraEmpresaEntreMedias", kHolgado, false, true, false, false, 3, 3},
                      ConservarRegistros{"elClienteLosSolto", kHolgado, false, false, true, false, 0, 3}),
    [](const ::testing::TestParamInfo<ConservarRegistros> &i) { return std::string(i.param.caso); });

} // namespace
