// The mood pulse: the day's result as the service keeps it, read into the store's figures; the
// trend; answers of one member reaching the other's store live, with the team list.
#include "feed/FechasFeed.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPulsoStore.h"

#include "EntornoMuro.h"
#include "support/RelojFalso.h"

#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

#include <cmath>

using db::Value;

namespace {

// A store on a database with no service behind it, for what it computes from documents.
struct PulsoSuelto : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedPulsoStore store{base};
};

} // namespace

TEST_F(PulsoSuelto, Agregados)
{
    struct Caso {
        const char *nombre;
        std::optional<Value> doc;
        qint64 respuestas;
        std::optional<int> promedio;
        int felicidad;
    } casos[] = {
        {"sin documento", std::nullopt, 0, std::nullopt, 0},
        {"6.5", Value::map({{"n", Value(3)}, {"promedio", Value(6.5)}}), 3, 7, 65},
        {"7.35", Value::map({{"n", Value(3)}, {"promedio", Value(7.35)}}), 3, 7, 74},
        {"9.95", Value::map({{"n", Value(3)}, {"promedio", Value(9.95)}}), 3, 10, 99},
        {"0.25", Value::map({{"n", Value(1)}, {"promedio", Value(0.25)}}), 1, 1, 3},
        {"n 0", Value::map({{"n", Value(0)}, {"promedio", Value(8.0)}}), 0, std::nullopt, 0},
        {"n negativo", Value::map({{"n", Value(-4)}, {"promedio", Value(8.0)}}), 0, std::nullopt, 0},
        // Numbers that are no numbers read as missing before any conversion.
        {"promedio NaN", Value::map({{"n", Value(2)}, {"promedio", Value(std::nan(""))}}), 2, 1, 0},
        {"n infinito", Value::map({{"n", Value(INFINITY)}, {"promedio", Value(5.0)}}), 0, std::nullopt, 0},
        {"promedio enorme", Value::map({{"n", Value(2)}, {"promedio", Value(1e300)}}), 2, 10, 2147483647},
    };
    for (const Caso &c : casos) {
        const qint64 v = store.version();
        store.aplicarAgregado(c.doc ? &*c.doc : nullptr);
        EXPECT_EQ(store.respuestas(), c.respuestas) << c.nombre;
        EXPECT_EQ(store.promedio(), c.promedio) << c.nombre;
        EXPECT_EQ(store.felicidadHoy(), c.felicidad) << c.nombre;
        EXPECT_EQ(store.version(), v + 1) << c.nombre;
    }
    const Value doce = Value::map({{"n", Value(1)}, {"distribucion", Value(db::Array{Value(1), Value(2), Value("x"), Value(4), Value(5), Value(6),
                                                                                      Value(7), Value(8), Value(9), Value(10), Value(11), Value(12)})}});
    store.aplicarAgregado(&doce);
    EXPECT_EQ(store.distribucion(), (std::array<qint64, 10>{1, 2, 0, 4, 5, 6, 7, 8, 9, 10}));
    const Value tres = Value::map({{"distribucion", Value(db::Array{Value(3), Value(2), Value(1)})}});
    store.aplicarAgregado(&tres);
    EXPECT_EQ(store.distribucion(), (std::array<qint64, 10>{3, 2, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PulsoSuelto, Tendencia)
{
    std::vector<std::pair<QString, Value>> dias;
    for (int i = 1; i <= 30; ++i)
        dias.emplace_back(QString::asprintf("2026-03-%02d", i), Value::map({{"n", Value(1)}, {"promedio", Value(7.0)}}));
    dias.emplace_back(QStringLiteral("2026-03-31"), Value::map({{"n", Value(0)}, {"promedio", Value(1.0)}}));
    store.recalcularTendencia(dias);
    // Every day of the window that had answers, oldest first; the day without any is left out.
    ASSERT_EQ(store.tendencia().size(), 30);
    EXPECT_EQ(store.tendencia().first().fecha, QStringLiteral("2026-03-01"));
    EXPECT_EQ(store.tendencia().last().fecha, QStringLiteral("2026-03-30"));
    EXPECT_EQ(store.promedioPeriodo(), 70);
    store.recalcularTendencia({{QStringLiteral("a"), Value::map({{"n", Value(2)}, {"promedio", Value(7.0)}})},
                               {QStringLiteral("b"), Value::map({{"n", Value(2)}, {"promedio", Value(7.5)}})},
                               {QStringLiteral("c"), Value::map({{"promedio", Value(9.0)}})}});
    EXPECT_EQ(store.tendencia().size(), 2);
    EXPECT_EQ(store.promedioPeriodo(), 73);
    store.recalcularTendencia({});
    EXPECT_TRUE(store.tendencia().isEmpty());
    EXPECT_FALSE(store.promedioPeriodo().has_value());
}

TEST(FeedPulso, EscalasYRespuestas)
{
    struct Caso {
        qint64 valor, escala;
        int esperado;
    } casos[] = {{7, 10, 7}, {2, 3, 7}, {1, 3, 3}, {3, 3, 10}, {0, 10, 1}, {15, 10, 10}, {5, 0, 1}};
    for (const Caso &c : casos)
        EXPECT_EQ(feedV10(c.valor, c.escala), c.esperado) << c.valor << "/" << c.escala;
    EXPECT_EQ(FeedAnimo::mapear(QStringLiteral("x"), Value::map({{"valor", Value(2)}})).v10, 7);
    const FeedAnimo a = FeedAnimo::mapear(QStringLiteral("x"), Value::map({{"nombre", Value("SIN NOMBRE")}}));
    EXPECT_EQ(a.nombre, QStringLiteral("Sin nombre"));
    EXPECT_TRUE(a.nombreReal.isEmpty());
}

namespace {

struct Pulso : EntornoMuro {
    // The service's own day: it takes an answer only for its today (muro::escribeAnimo).
    RelojFalso reloj{QDateTime::currentDateTime()};
    std::unique_ptr<FeedPulsoStore> deAna, deBeto;
    std::unique_ptr<FeedMiembrosStore> directorio;

    void SetUp() override
    {
        EntornoMuro::SetUp();
        deAna = std::make_unique<FeedPulsoStore>(*dbAna, reloj);
        deBeto = std::make_unique<FeedPulsoStore>(*dbBeto, reloj);
        directorio = std::make_unique<FeedMiembrosStore>(*dbAna, reloj);
        directorio->start(QStringLiteral("e1"));
        deAna->verDetalle(true);
        deAna->start(QStringLiteral("e1"), ana);
        deBeto->start(QStringLiteral("e1"), beto);
        ASSERT_TRUE(esperarQue([&] { return !deAna->cargando() && !deBeto->cargando() && !deAna->cargandoEquipo(); }));
    }
};

} // namespace

TEST_F(Pulso, UnaRespuestaDeBetoLlegaAlPulsoDeAna)
{
    EXPECT_FALSE(deAna->promedio().has_value());
    deBeto->registrar(8, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return deAna->respuestas() == 1; }));
    EXPECT_EQ(deAna->promedio(), 8);
    EXPECT_EQ(deAna->felicidadHoy(), 80);
    ASSERT_TRUE(esperarQue([&] { return deBeto->mio() == 8; }));
    EXPECT_FALSE(deAna->mio().has_value());

    deAna->registrar(3, QStringLiteral("Ana"));
    ASSERT_TRUE(esperarQue([&] { return deBeto->respuestas() == 2 && deAna->animos().size() == 2; }));
    EXPECT_EQ(deBeto->promedio(), 6);   // 5.5 rounds away from zero
    EXPECT_EQ(deBeto->distribucion(), (std::array<qint64, 10>{0, 0, 1, 0, 0, 0, 0, 1, 0, 0}));
    ASSERT_TRUE(esperarQue([&] { return deAna->cargandoHistorico() == false && deAna->tendencia().size() == 1; }));
    EXPECT_EQ(deAna->tendencia().first().fecha, feedClaveDia(reloj.ahora()));

    // The team list with the directory's names: by mood, then by name.
    ASSERT_TRUE(esperarQue([&] { return directorio->miembro(beto) != nullptr; }));
    const QList<FeedAnimo> &porAnimo = deAna->equipoOrdenado(*directorio, FeedOrdenEquipo::animo);
    ASSERT_EQ(porAnimo.size(), 2);
    EXPECT_EQ(porAnimo[0].nombre, QStringLiteral("Beto Gil"));
    EXPECT_EQ(porAnimo[1].nombre, QStringLiteral("Ana Ruiz"));
    const QList<FeedAnimo> &porNombre = deAna->equipoOrdenado(*directorio, FeedOrdenEquipo::nombre);
    EXPECT_EQ(porNombre[0].nombre, QStringLiteral("Ana Ruiz"));
    // Memoised: the same list object until a version moves.
    EXPECT_EQ(&deAna->equipoOrdenado(*directorio, FeedOrdenEquipo::nombre), &porNombre);

    // An answer changed: the result follows, one answer each.
    deBeto->registrar(10, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return deAna->promedio() == 7 && deAna->respuestas() == 2; }));
    deAna->verDetalle(false);
    EXPECT_TRUE(deAna->animos().isEmpty());
}

// The feed shown again: today's figures stay while the listens start again, so the mood card's
// first frame is not "Cargando el ánimo del equipo…"; what changed meanwhile replaces them once the
// listens answer. Another company or another day starts from nothing.
TEST_F(Pulso, AlVolverConservaLasCifrasHastaQueLasEscuchasRespondan)
{
    deBeto->registrar(8, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return deAna->respuestas() == 1 && !deAna->cargandoHistorico(); }));

    deAna->stop();
    deBeto->registrar(10, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return deBeto->promedio() == 10; }));
    deAna->start(QStringLiteral("e1"), ana);
    EXPECT_FALSE(deAna->cargando());
    EXPECT_FALSE(deAna->cargandoHistorico());
    EXPECT_EQ(deAna->promedio(), 8);
    EXPECT_EQ(deAna->respuestas(), 1);
    EXPECT_TRUE(esperarQue([&] { return deAna->promedio() == 10; }));

    const struct {
        const char *caso;
        QString empresa;
        qint64 adelanto;
    } casos[] = {
        {"another company", QStringLiteral("e2"), 0},
        {"the next day", QStringLiteral("e1"), 24 * 3600 * 1000LL},
    };
    for (const auto &c : casos) {
        deAna->start(QStringLiteral("e1"), ana);
        ASSERT_TRUE(esperarQue([&] { return !deAna->cargando() && deAna->promedio() == 10; })) << c.caso;
        reloj.fijarAhora(reloj.ahora().addMSecs(c.adelanto));
        deAna->stop();
        deAna->start(c.empresa, ana);
        EXPECT_TRUE(deAna->cargando()) << c.caso;
        EXPECT_FALSE(deAna->promedio().has_value()) << c.caso;
        reloj.fijarAhora(reloj.ahora().addMSecs(-c.adelanto));
    }
}

// Shown again with nothing new, the store starts with the figures it kept and the listens' first
// answers are those figures: neither the start nor they tell the screens anything (each was a
// refresh of every screen of the feed, and a repaint of the mood card with the same pixels), and
// the version stays, so what is worked out from it stays; an answer that changes something still
// tells them.
TEST_F(Pulso, AlVolverSinNadaNuevoNoAvisa)
{
    deBeto->registrar(8, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return deAna->respuestas() == 1 && !deAna->cargandoHistorico(); }));
    deAna->verDetalle(false);   // the wall's card: no team list
    girar(100);
    const qint64 version = deAna->version();
    deAna->stop();
    int avisos = 0;
    QObject::connect(deAna.get(), &FeedPulsoStore::cambio, [&] { ++avisos; });
    deAna->start(QStringLiteral("e1"), ana);
    const int alEmpezar = avisos;
    EXPECT_EQ(alEmpezar, 0) << "started again with what it kept, it told the screens";
    EXPECT_EQ(deAna->version(), version);
    girar(300);
    EXPECT_EQ(avisos, alEmpezar) << "an answer equal to what was kept told the screens";
    EXPECT_EQ(deAna->version(), version);
    EXPECT_EQ(deAna->promedio(), 8);

    deBeto->registrar(3, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return deAna->promedio() == 3; }));
    EXPECT_GT(avisos, alEmpezar);
    EXPECT_GT(deAna->version(), version);
}

// The trend asks for the last 45 days up to today: a result stored for a day ahead, for 2099 or
// for no day at all (written before the service took only today's answers) is left out, as are
// the days before the window.
TEST_F(Pulso, LaTendenciaTerminaHoy)
{
    const QDateTime ahora = reloj.ahora();
    const auto dia = [&](int dias) { return feedClaveDia(ahora.addDays(dias)).toStdString(); };
    for (const std::string &id : {dia(-60), dia(-44), dia(-1), dia(0), dia(1), dia(30), std::string("2099-01-01"),
                                  std::string("zz-no-es-un-dia")})
        ASSERT_TRUE(e.escribir("empresas/e1/pulsoDia/" + id,
                               Value::map({{"fecha", Value(id)}, {"n", Value(1)}, {"promedio", Value(7.0)}})));
    deAna->start(QStringLiteral("e1"), ana);
    ASSERT_TRUE(esperarQue([&] { return !deAna->cargandoHistorico() && deAna->tendencia().size() >= 3; }));
    QStringList dias;
    for (const FeedPuntoTendencia &p : deAna->tendencia())
        dias.append(p.fecha);
    EXPECT_EQ(dias, (QStringList{QString::fromStdString(dia(-44)), QString::fromStdString(dia(-1)),
                                 QString::fromStdString(dia(0))}));
}
