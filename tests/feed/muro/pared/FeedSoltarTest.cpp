// A feed left a while lets go of what nobody sees: the wall store keeps its newest page and asks
// for as many when started again, the model lets go of its memos and the selection its posts no
// longer hold, and the database client of the parsed documents no listener holds. A short absence
// keeps everything, and a return after the release shows the kept page at once.
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"

#include "EntornoMuro.h"
#include "support/EsperaEventos.h"

#include "platform/cliente/Database.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct MuroSoltado : EntornoMuro {
    static constexpr int kPosts = 60;
    // The model's wait in these tests: well above the event loop's turns on a loaded machine, so
    // a shorter turn never meets it by chance.
    static constexpr int kEspera = 1500;

    void SetUp() override
    {
        EntornoMuro::SetUp();
        if (HasFatalFailure())
            return;
        // p100 … p159, newest last; p110 an announcement Beto has not confirmed.
        for (int i = 0; i < kPosts; ++i) {
            db::MapEntries d{{"autorUid", Value(ana.toStdString())}, {"autor", Value("Ana Ruiz")},
                             {"contenido", Value("post " + std::to_string(100 + i))},
                             {"esComunicado", Value(i == 10)},
                             {"ts", Value(db::Timestamp{1000 + i, 0})}};
            ASSERT_TRUE(e.escribir(post("p" + std::to_string(100 + i)), Value(std::move(d))));
        }
    }
    // The whole wall loaded, a page at a time.
    static bool cargarTodo(FeedStore &s)
    {
        return esperarQue([&] {
            if (!s.cargando() && !s.cargandoMas() && s.posts().size() == kPosts)
                return true;
            if (!s.cargando() && !s.cargandoMas())
                s.cargarMas();
            return false;
        });
    }
    static QString primero(const FeedStore &s) { return s.posts().isEmpty() ? QString() : s.posts().first()->id; }
    static QString ultimo(const FeedStore &s) { return s.posts().isEmpty() ? QString() : s.posts().last()->id; }
};

// Cut back in turn, stopped: whole pages (one at least) of the newest posts stay, the window
// asked for when started again follows, and what is counted from the posts is counted again.
TEST_F(MuroSoltado, RecortarDejaLasPaginasMasNuevas)
{
    FeedStore s(*dbBeto);
    s.start(QStringLiteral("e1"), beto);
    ASSERT_TRUE(cargarTodo(s));
    ASSERT_EQ(s.limite(), 75);
    ASSERT_EQ(s.noConfirmados(), 1);

    // Started, nothing goes: its listener would bring it all back.
    const qint64 v0 = s.version();
    s.recortar(25);
    EXPECT_EQ(s.posts().size(), kPosts);
    EXPECT_EQ(s.version(), v0);

    s.stop();
    const struct {
        int cuantos;
        qsizetype posts;
        int limite;
        const char *ultimo;
        int noConfirmados;
        bool cambia;
    } casos[] = {
        {75, 60, 75, "p100", 1, false},   // all of it fits
        {70, 60, 75, "p100", 1, false},   // rounded up to whole pages: the same
        {30, 50, 50, "p110", 1, true},    // two pages; the announcement still among them
        {26, 50, 50, "p110", 1, false},
        {49, 50, 50, "p110", 1, false},
        {0, 25, 25, "p135", 0, true},     // one page at least; the announcement went
        {-5, 25, 25, "p135", 0, false},
        {25, 25, 25, "p135", 0, false},
    };
    for (const auto &c : casos) {
        const qint64 v = s.version();
        s.recortar(c.cuantos);
        EXPECT_EQ(s.posts().size(), c.posts) << c.cuantos;
        EXPECT_EQ(s.limite(), c.limite) << c.cuantos;
        EXPECT_EQ(primero(s), QStringLiteral("p159")) << c.cuantos;
        EXPECT_EQ(ultimo(s), QString::fromLatin1(c.ultimo)) << c.cuantos;
        EXPECT_EQ(s.noConfirmados(), c.noConfirmados) << c.cuantos;
        EXPECT_EQ(s.cuantosPorId(), c.posts) << c.cuantos;
        EXPECT_EQ(s.version() != v, c.cambia) << c.cuantos;
    }
    EXPECT_FALSE(s.porId(QStringLiteral("p134")));
    EXPECT_TRUE(s.porId(QStringLiteral("p135")));

    // Started again: the kept page shows until the answer, which asks for one page.
    const QList<FeedPostPtr> kept = s.posts();
    s.start(QStringLiteral("e1"), beto);
    EXPECT_EQ(s.posts(), kept);
    ASSERT_TRUE(esperarQue([&] { return !s.cargando(); }));
    EXPECT_EQ(s.posts(), kept) << "the answer keeps the records that did not change";
    EXPECT_EQ(s.limite(), 25);
    EXPECT_TRUE(s.hayMas());
}

// The model releases after its wait, not before, never while started, and each start calls off
// a release that was due.
TEST_F(MuroSoltado, ElFeedDejadoUnRatoSueltaLoQueNadieVe)
{
    FeedModelo modelo(*dbBeto);
    modelo.fijarEsperaSoltar(kEspera);
    QSignalSpy soltados(&modelo, &FeedModelo::soltado);
    FeedStore &s = modelo.store();
    modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(cargarTodo(s));
    ASSERT_EQ(modelo.filtrados().size(), kPosts);
    modelo.ponerSelId(QStringLiteral("p101"));
    ASSERT_TRUE(modelo.seleccionado());
    const std::size_t docsVivos = dbBeto->documentsInMemory();
    ASSERT_GE(docsVivos, std::size_t(kPosts));

    // Started, a release asked for does nothing.
    modelo.soltar();
    EXPECT_EQ(s.posts().size(), kPosts);
    EXPECT_EQ(soltados.count(), 0);

    // A short absence: back before the wait, everything stays, then and after it.
    modelo.detener();
    girar(120);
    modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
    girar(kEspera + 300);
    EXPECT_EQ(soltados.count(), 0);
    EXPECT_EQ(s.posts().size(), kPosts);
    EXPECT_EQ(modelo.selId(), QStringLiteral("p101"));

    // A long one: the wall keeps its newest page, the selection it no longer holds goes, and the
    // client holds no parsed document once no listener does.
    FeedTextoPedido pedido;
    pedido.texto = QStringLiteral("Un texto del muro");
    FeedTextoCache::texto(pedido);
    ASSERT_GT(FeedTextoCache::tamano(), 0);
    modelo.detener();
    girar(100);
    EXPECT_EQ(soltados.count(), 0);
    EXPECT_EQ(s.posts().size(), kPosts);
    EXPECT_GE(dbBeto->documentsInMemory(), docsVivos) << "stopped, the client still has them parsed";
    ASSERT_TRUE(esperarQue([&] { return soltados.count() == 1; }, kEspera + 5000));
    EXPECT_EQ(s.posts().size(), FeedModelo::kPostsTrasSoltar);
    EXPECT_EQ(s.limite(), FeedModelo::kPostsTrasSoltar);
    EXPECT_EQ(modelo.filtrados().size(), FeedModelo::kPostsTrasSoltar);
    EXPECT_FALSE(modelo.selId());
    EXPECT_EQ(dbBeto->documentsInMemory(), 0u);
    EXPECT_EQ(FeedTextoCache::tamano(), 0);
    girar(400);
    EXPECT_EQ(soltados.count(), 1) << "once per absence";

    // Back: the kept page at once, in the same turn, then the service's answer for one page.
    const QList<FeedPostPtr> kept = s.posts();
    modelo.iniciar(QStringLiteral("e1"), beto, QStringLiteral("Beto Gil"));
    EXPECT_EQ(modelo.filtrados(), kept);
    ASSERT_TRUE(esperarQue([&] { return !s.cargando(); }));
    EXPECT_EQ(s.posts(), kept);
    EXPECT_LE(dbBeto->documentsInMemory(), docsVivos - std::size_t(kPosts - FeedModelo::kPostsTrasSoltar))
        << "the posts past the page are not parsed again";
    girar(kEspera + 300);
    EXPECT_EQ(soltados.count(), 1) << "started, nothing is released";
}

} // namespace
