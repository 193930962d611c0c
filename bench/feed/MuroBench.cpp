// The wall store applying one new post to a wall of 500 loaded posts, as the listener hands it;
// the wall's list shown (blocks, audience, filter, search, sort) over 500 posts.
#include "feed/FeedFiltros.h"
#include "feed/FeedStore.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "platform/db/Value.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

FeedPostPtr postDe(int i)
{
    FeedPost p;
    p.id = QStringLiteral("p%1").arg(i, 5, 10, QLatin1Char('0'));
    p.autor = QStringLiteral("Ana Ruiz");
    p.autorUid = QStringLiteral("ana");
    p.contenido = QStringLiteral("Un texto de publicación de prueba número %1").arg(i);
    p.esComunicado = i % 7 == 0;
    p.esReconocimiento = i % 11 == 0;
    p.lecturas = {QStringLiteral("beto")};
    return std::make_shared<const FeedPost>(std::move(p));
}

void BM_MuroUnPostNuevoSobre500(benchmark::State &state)
{
    int argc = 0;
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, nullptr);
    (void)app;
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedStore store(base);
    FeedStore::Entrega carga;
    carga.conDatos = true;
    carga.lista.primera = true;
    for (int i = 0; i < 500; ++i) {
        const FeedPostPtr p = postDe(1000 - i);
        carga.lista.cambios.push_back({p->id, p, -1, i});
    }
    store.aplicarMuro(carga, 525);
    int n = 2000;
    for (auto _ : state) {
        // One post arrives on top; the oldest leaves when the window is full.
        FeedStore::Entrega e;
        e.conDatos = true;
        // Mapped from its document, as the listener's change set hands it over.
        const db::Value doc = db::Value::map({{"autor", db::Value("Beto Gil")}, {"autorUid", db::Value("beto")},
                                              {"contenido", db::Value("Buenos días a todo el equipo")},
                                              {"ts", db::Value(db::Timestamp{1700000000 + n, 0})},
                                              {"likes", db::Value::map({{"ana", db::Value("🔥")}})}});
        const FeedPostPtr p = std::make_shared<const FeedPost>(feedMapearPost(QStringLiteral("n%1").arg(n++), doc));
        e.lista.cambios.push_back({p->id, p, -1, 0});
        store.aplicarMuro(std::move(e), 525);
        benchmark::DoNotOptimize(store.posts().size());
    }
    state.counters["posts"] = double(store.posts().size());
}
BENCHMARK(BM_MuroUnPostNuevoSobre500)->Unit(benchmark::kMicrosecond)->Iterations(20);

// What the wall shows when its key changed (a new delivery, another filter or search): the
// whole pass over 500 posts with a search text and the comment order.
void BM_FiltradosSobre500(benchmark::State &state)
{
    QList<FeedPostPtr> posts;
    for (int i = 0; i < 500; ++i)
        posts.append(postDe(i));
    const QList<FeedPostPtr> guardados;
    const QSet<QString> bloqueados = {QStringLiteral("malo"), QStringLiteral("otro")};
    qsizetype n = 0;
    for (auto _ : state) {
        const QList<FeedPostPtr> r = feedFiltrar({&posts, &guardados, &bloqueados, QStringLiteral("beto"),
                                                  QStringLiteral(" número 4"), FeedFiltro::todo, FeedOrden::comentadas});
        n = r.size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["mostrados"] = double(n);
}
BENCHMARK(BM_FiltradosSobre500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
