// The thread store against a real embedded service: counts from the index the service keeps
// or from a sweep, build requests, late deliveries and the sweep's list.
#include "model/chats/HilosStore.h"

#include "Conversacion.h"
#include "model/LlamadaNube.h"
#include "support/RelojFalso.h"

using namespace doc;

namespace {

struct ConStore : EmpresaConChat {
    int llamadas = 0;
    HilosStore s{*e.db, llamadaNubeDe(e, &llamadas)};
    QList<ChatCompartido> chats;
    std::string indice;

    ConStore()
    {
        HilosStore::construccionPedida().clear();
        indice = "empresas/e1/usuarios/" + yo + "/indices/hilos";
        const std::string m = "empresas/e1/chats/c1/mensajes/";
        const qint64 t = QDateTime::currentMSecsSinceEpoch();
        bool ok = e.escribir(m + "viejo", mapa({{"texto", "v"},
                                                {"ts", ts(t - 9000)},
                                                {"hilo", 2},
                                                {"hiloUltimoTs", ts(t - 5000)},
                                                {"hiloVistoN", mapa({{yo, 1}})}}));
        ok = ok && e.escribir(m + "nuevo", mapa({{"texto", "n"},
                                                 {"ts", ts(t - 8000)},
                                                 {"hilo", 1},
                                                 {"hiloUltimoTs", ts(t - 1000)},
                                                 {"hiloVistoN", mapa({{yo, 1}})}}));
        ok = ok && e.escribir(m + "sinFecha", mapa({{"texto", "s"}, {"hilo", 4}}));
        ok = ok && e.escribir(m + "borrado", mapa({{"texto", "b"}, {"hilo", 3}, {"eliminado", true}}));
        ok = ok && e.escribir(m + "plano", mapa({{"texto", "p"}}));
        if (!ok)
            ADD_FAILURE() << "no se pudieron preparar los hilos";
        chats = {Chat::mapear("c1", mapa({{"titulo", "Equipo"}}), ana)};
    }

    void arrancar() { QCoro::waitFor(s.arrancar("e1", ana, chats)); }

    bool indiceConstruido()
    {
        return esperarQue([&] { return s.indice() && s.indice()->usable(); });
    }

    QStringList ids() const
    {
        QStringList r;
        for (const HiloGlobal &h : s.hilos())
            r << h.id;
        return r;
    }
};

} // namespace

TEST(HilosStore, SinIdsNoHaceNada)
{
    ConStore f;
    const QString casos[][2] = {{"", f.ana}, {"e1", ""}};
    for (const auto &c : casos) {
        QCoro::waitFor(f.s.arrancar(c[0], c[1], f.chats));
        EXPECT_FALSE(f.s.escuchando());
        EXPECT_TRUE(f.s.chatsConocidos().isEmpty());
    }
    EXPECT_EQ(f.llamadas, 0);
}

TEST(HilosStore, SinIndiceBarrePideConstruirloYLuegoLoUsa)
{
    ConStore f;
    f.arrancar();
    // Answered without an index: the sweep's list and counts (deleted parents left out; newest
    // reply first, undated last).
    EXPECT_TRUE(f.s.decidido());
    EXPECT_EQ(f.ids(), (QStringList{"c1/nuevo", "c1/viejo", "c1/sinFecha"}));
    EXPECT_EQ(f.s.totalNoVistos(), 2);
    EXPECT_EQ(f.s.porChat(), (QMap<QString, int>{{"c1", 2}}));
    EXPECT_FALSE(f.s.cargando());

    // The build was asked for once, and the index it made arrives through the listener.
    EXPECT_EQ(f.llamadas, 1);
    ASSERT_TRUE(f.indiceConstruido());
    ASSERT_TRUE(f.s.indiceEnUso().has_value());
    EXPECT_EQ(f.s.totalNoVistos(), 2);

    // Counts follow the index: Bea answers in "nuevo".
    ASSERT_TRUE(f.e.escribir("empresas/e1/chats/c1/mensajes/nuevo",
                             mapa({{"texto", "n"}, {"hilo", 2}, {"hiloVistoN", mapa({{f.yo, 1}})}})));
    ASSERT_TRUE(esperarQue([&] { return f.s.totalNoVistos() == 3; }));

    // A thread just read drops from the count at once.
    TaHilosVistosAhora::compartida().apuntar("e1", f.ana, "c1", "sinFecha", 4);
    EXPECT_EQ(f.s.totalNoVistos(), 2);

    // Only the chats of the last list handed in count.
    f.s.conocerChats({}, "e1");
    EXPECT_EQ(f.s.totalNoVistos(), 0);
    f.s.conocerChats(f.chats, "e1");

    // The service deletes the index in use: the store sweeps again and counts from it.
    ASSERT_TRUE(f.e.servicio()
                    .confirmarAhora(service::Identidad::delServidor(),
                                    db::Batch{{db::Mutation::deleteDocument(*db::Path::parse(f.indice))}})
                    .ok());
    ASSERT_TRUE(esperarQue([&] { return !f.s.indiceEnUso() && f.s.porChat().value("c1") == 3; }));
    // Within a day no second build is asked for in this process.
    EXPECT_EQ(f.llamadas, 1);
}

TEST(HilosStore, ConIndiceRecienteNoBarreNiPide)
{
    ConStore f;
    ASSERT_TRUE(
        f.e.escribir(f.indice, mapa({{"v", 1},
                                     {"construido", ts(QDateTime::currentMSecsSinceEpoch() - 60'000)},
                                     {"hilos", mapa({{"c1", mapa({{"x", mapa({{"n", 5}, {"visto", 1}})}})}})}})));
    f.arrancar();
    EXPECT_TRUE(f.s.hilos().isEmpty());
    ASSERT_TRUE(f.s.indiceEnUso().has_value());
    EXPECT_EQ(f.s.totalNoVistos(), 1);
    girar(100);
    EXPECT_EQ(f.llamadas, 0);

    // Starting again with the same ids keeps the watch and returns at once.
    const quint64 gen = f.s.generacion();
    f.arrancar();
    EXPECT_EQ(f.s.generacion(), gen);
}

TEST(HilosStore, IndiceViejoODesbordadoPideConstruir)
{
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    const struct {
        const char *nombre;
        Value indice;
        bool enUso;
    } casos[] = {
        {"de hace dos días", mapa({{"v", 1}, {"construido", ts(ahora - 2 * 86'400'000LL)}, {"hilos", vacio()}}), true},
        {"sin fecha", mapa({{"v", 1}, {"hilos", vacio()}}), true},
        {"desbordado", mapa({{"v", 1}, {"desbordado", true}, {"construido", ts(ahora)}}), false},
        {"otra versión", mapa({{"v", 2}, {"construido", ts(ahora)}}), false},
    };
    for (const auto &c : casos) {
        ConStore f;
        ASSERT_TRUE(f.e.escribir(f.indice, c.indice)) << c.nombre;
        f.arrancar();
        EXPECT_TRUE(f.s.indice().has_value()) << c.nombre;
        EXPECT_EQ(f.s.indiceEnUso().has_value(), c.enUso) << c.nombre;
        EXPECT_EQ(f.s.hilos().isEmpty(), c.enUso) << c.nombre; // swept only without an index in use
        EXPECT_TRUE(esperarQue([&] { return f.llamadas == 1; })) << c.nombre;
        // The build replaces it with a fresh, usable one.
        EXPECT_TRUE(esperarQue([&] {
            return f.s.indiceEnUso() && f.s.indice()->construido &&
                   f.s.indice()->construido->toMSecsSinceEpoch() >= ahora - 1000;
        })) << c.nombre;
    }
}

TEST(HilosStore, LoQueLlegaTardeNoCambiaNada)
{
    ConStore f;
    f.arrancar();
    const quint64 vieja = f.s.generacion();
    ASSERT_TRUE(f.indiceConstruido());

    // Another company: the watch restarts; a delivery of the old one is dropped.
    QCoro::waitFor(f.s.cargar("e2", f.ana, {}));
    EXPECT_NE(f.s.generacion(), vieja);
    TaIndiceHilos tarde{1, false, QDateTime::currentDateTimeUtc(), {{"c1", "m", 9, 0}}};
    f.s.recibir(TaEmisionIndiceHilos{tarde, false, false}, vieja);
    EXPECT_NE(f.s.indice(), std::optional<TaIndiceHilos>(tarde));
}

TEST(HilosStore, ElBarridoTomaDoscientosPorChat)
{
    ConStore f;
    db::Batch b;
    for (int i = 0; i < 250; ++i)
        b.mutations.push_back(db::Mutation::set(*db::Path::parse("empresas/e1/chats/c9/mensajes/m" + std::to_string(i)),
                                                mapa({{"texto", "x"}, {"hilo", 1}})));
    b.mutations.push_back(db::Mutation::set(*db::Path::parse("empresas/e1/chats/c9"),
                                            mapa({{"titulo", "Grande"}, {"miembros", lista({db::Value(f.yo)})}})));
    ASSERT_TRUE(f.e.servicio().confirmarAhora(service::Identidad::delServidor(), b).ok());
    QCoro::waitFor(f.s.cargar("e1", f.ana, {Chat::mapear("c9", mapa({{"titulo", "Grande"}}), f.ana)}));
    EXPECT_EQ(f.s.hilos().size(), HilosStore::kPadresPorChat);
    EXPECT_EQ(f.s.hilos().front().chatTitulo, QStringLiteral("Grande"));
}

TEST(HilosStore, SinRespuestaEnCuatroSegundosBarreIgual)
{
    ConStore f;
    RelojFalso reloj(QDateTime::currentDateTime());
    HilosStore s(*f.e.db, llamadaNubeDe(f.e), reloj);
    // The task runs up to its wait for the index's first answer; nothing has been delivered yet.
    QCoro::Task<void> t = s.arrancar("e1", f.ana, f.chats);
    EXPECT_FALSE(s.decidido());
    reloj.avanzar(HilosStore::kEsperaDecisionMs - 1);
    EXPECT_FALSE(s.cargando());
    // At 4 s the waiter goes on without a decision and sweeps.
    reloj.avanzar(1);
    EXPECT_FALSE(s.decidido());
    EXPECT_TRUE(s.cargando());
    QCoro::waitFor(std::move(t));
    EXPECT_EQ(s.hilos().size(), 3);
}

TEST(HilosStore, AlDestruirloLosQueEsperanTerminanSinTocarlo)
{
    ConStore f;
    RelojFalso reloj(QDateTime::currentDateTime());
    auto s = std::make_unique<HilosStore>(*f.e.db, llamadaNubeDe(f.e), reloj);
    QCoro::Task<void> t = s->arrancar("e1", f.ana, f.chats);
    EXPECT_FALSE(t.isReady());
    s.reset();
    EXPECT_TRUE(t.isReady());
    reloj.avanzar(HilosStore::kEsperaDecisionMs); // the timer went with the store
    girar(100);
}
