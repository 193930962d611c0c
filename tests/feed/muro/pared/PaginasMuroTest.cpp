// The wall's window in pages, against a real service: each page is a listener of its own, so a
// page deep in the wall brings its own posts and not the window again, while the window still
// reads as one list newest first: the seams between pages keep the order (posts at the same
// time by their id) with every post once, and what changes in any page reaches it.
#include "feed/FeedStore.h"

#include "EntornoMuro.h"

#include <gtest/gtest.h>

#include <algorithm>

using db::Value;

namespace {

struct PaginasMuro : EntornoMuro {
    std::unique_ptr<FeedStore> deBeto;

    void SetUp() override
    {
        EntornoMuro::SetUp();
        deBeto = std::make_unique<FeedStore>(*dbBeto);
    }
    void empezar()
    {
        deBeto->start(QStringLiteral("e1"), beto);
        ASSERT_TRUE(esperarQue([&] { return !deBeto->cargando() && !deBeto->posts().isEmpty(); }));
    }
    // `n` posts p100…, post i at `tiempo(i)` seconds.
    template <class Tiempo>
    void poner(int n, Tiempo tiempo)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(e.escribir(post("p" + std::to_string(100 + i)),
                                   Value::map({{"ts", Value(db::Timestamp{tiempo(i), 0})},
                                               {"autorUid", Value(ana.toStdString())},
                                               {"contenido", Value("post " + std::to_string(i))}})));
    }
    bool cargarPagina(qsizetype posts)
    {
        deBeto->cargarMas();
        return esperarQue([&] { return !deBeto->cargandoMas() && deBeto->posts().size() == posts; });
    }
    QStringList ids() const
    {
        QStringList r;
        for (const FeedPostPtr &p : deBeto->posts())
            r.append(p->id);
        return r;
    }
    // What one listener over the whole wall shows: time descending, then the id descending.
    static QStringList enOrden(QList<std::pair<qint64, QString>> posts)
    {
        std::sort(posts.begin(), posts.end(), [](const auto &a, const auto &b) { return a > b; });
        QStringList r;
        for (const auto &p : posts)
            r.append(p.second);
        return r;
    }
};

} // namespace

// A deeper page costs the same at any depth: the answers it sets off hold the new page or the
// page before it closed at its last post (25 documents each), not the whole window again.
TEST_F(PaginasMuro, UnaPaginaHondaTraeSusPostsYNoLaVentana)
{
    poner(130, [](int i) { return 1000 + i; });
    empezar();
    const struct {
        qsizetype posts;
        bool hayMas;
    } pasos[] = {{50, true}, {75, true}, {100, true}, {125, true}, {130, false}};
    for (const auto &paso : pasos) {
        SCOPED_TRACE(paso.posts);
        ASSERT_TRUE(cargarPagina(paso.posts));
        EXPECT_LE(deBeto->mayorRespuesta(), FeedStore::kPagina);
        EXPECT_EQ(deBeto->hayMas(), paso.hayMas);
        EXPECT_EQ(deBeto->posts().first()->id, QStringLiteral("p229"));
        EXPECT_EQ(deBeto->posts().last()->id, QStringLiteral("p%1").arg(229 - paso.posts + 1));
    }
    EXPECT_EQ(deBeto->paginas(), 6);
    EXPECT_EQ(ids().removeDuplicates(), 0);
}

// Posts ten at a time on the same second, so every seam falls among equal times: the pages
// together are the order one listener gives, each post once.
TEST_F(PaginasMuro, LasCosturasEntreIgualesTiemposGuardanElOrden)
{
    const auto tiempo = [](int i) { return qint64(1000 + i / 10); };
    poner(90, tiempo);
    QList<std::pair<qint64, QString>> todos;
    for (int i = 0; i < 90; ++i)
        todos.append({tiempo(i), QStringLiteral("p%1").arg(100 + i)});
    empezar();
    for (qsizetype n : {50, 75, 90})
        ASSERT_TRUE(cargarPagina(n));
    EXPECT_EQ(ids(), enOrden(todos));
}

// Four pages shown: a post edited in the first closed page, one deleted from another, a reaction
// in the last, and a new post on top all reach the window in place; the window keeps its size
// (the newest `limite` posts), and the post pushed out of sight shows again with the next page.
TEST_F(PaginasMuro, LoQueCambiaEnCualquierPaginaLlegaASuSitio)
{
    poner(110, [](int i) { return 1000 + i; });
    empezar();
    for (qsizetype n : {50, 75, 100})
        ASSERT_TRUE(cargarPagina(n));
    ASSERT_EQ(deBeto->paginas(), 4);

    ASSERT_TRUE(e.escribir(post("p190"), Value::map({{"ts", Value(db::Timestamp{1090, 0})},
                                                      {"autorUid", Value(ana.toStdString())},
                                                      {"contenido", Value("editado")}})));
    ASSERT_TRUE(resultado(dbAna->document(post("p150")).deleteDocument()).ok());
    ASSERT_TRUE(e.escribir(post("p115"), Value::map({{"ts", Value(db::Timestamp{1015, 0})},
                                                      {"autorUid", Value(ana.toStdString())},
                                                      {"contenido", Value("post 15")},
                                                      {"likes", Value::map({{ana.toStdString(), Value("🔥")}})}})));
    ASSERT_TRUE(e.escribir(post("nuevo"), Value::map({{"ts", Value(db::Timestamp{5000, 0})},
                                                       {"autorUid", Value(ana.toStdString())},
                                                       {"contenido", Value("arriba")}})));
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr editado = deBeto->porId(QStringLiteral("p190"));
        const FeedPostPtr reaccion = deBeto->porId(QStringLiteral("p115"));
        return deBeto->porId(QStringLiteral("nuevo")) && !deBeto->porId(QStringLiteral("p150")) && editado &&
               editado->contenido == QStringLiteral("editado") && reaccion && !reaccion->likes.isEmpty();
    }));
    QList<std::pair<qint64, QString>> quedan{{5000, QStringLiteral("nuevo")}};
    for (int i = 0; i < 110; ++i)
        if (i != 50)
            quedan.append({1000 + i, QStringLiteral("p%1").arg(100 + i)});
    const QStringList todos = enOrden(quedan);
    EXPECT_EQ(ids(), todos.mid(0, 100));
    EXPECT_EQ(deBeto->porId(QStringLiteral("p115"))->likes.value(ana), QStringLiteral("🔥"));
    EXPECT_TRUE(deBeto->hayMas());

    ASSERT_TRUE(cargarPagina(110));
    EXPECT_EQ(ids(), todos);
    EXPECT_FALSE(deBeto->hayMas());
}

// Stopped and started again (the area shown again), the window listens to the pages it had and
// shows the same posts, newest first; a post deleted meanwhile is gone from its page and nothing
// of the next page slips in before the pages after it.
TEST_F(PaginasMuro, EmpezarOtraVezEscuchaLasMismasPaginas)
{
    poner(80, [](int i) { return 1000 + i; });
    empezar();
    for (qsizetype n : {50, 75})
        ASSERT_TRUE(cargarPagina(n));
    const QStringList antes = ids();
    deBeto->stop();
    ASSERT_TRUE(resultado(dbAna->document(post("p170")).deleteDocument()).ok());
    deBeto->start(QStringLiteral("e1"), beto);
    ASSERT_TRUE(esperarQue([&] { return !deBeto->cargando() && !deBeto->porId(QStringLiteral("p170")); }));
    girar(100);
    EXPECT_EQ(deBeto->paginas(), 3);
    QStringList esperados = antes;
    esperados.removeOne(QStringLiteral("p170"));
    EXPECT_EQ(ids(), esperados);
    EXPECT_TRUE(deBeto->hayMas());
    ASSERT_TRUE(cargarPagina(79));
    EXPECT_EQ(ids().mid(74), (QStringList{"p104", "p103", "p102", "p101", "p100"}));
}

// A member writes 120 posts with a time inside the first page's stretch (the service takes the
// time a client writes): no page's listener holds more than its bound, the full page is split at
// its last post held, and the wall read to its end is every post once in order, none left out
// between two pages.
TEST_F(PaginasMuro, UnaPaginaLlenaSeParteSinDejarHuecos)
{
    poner(60, [](int i) { return 1000 + 10 * i; });
    empezar();
    ASSERT_TRUE(cargarPagina(50));
    QList<std::pair<qint64, QString>> todos;
    for (int i = 0; i < 60; ++i)
        todos.append({1000 + 10 * i, QStringLiteral("p%1").arg(100 + i)});
    for (int i = 0; i < 120; ++i) {
        const QString id = QStringLiteral("h%1").arg(100 + i);
        const qint64 t = 1395 - i % 4;   // between p140 and p139, a few on each second
        ASSERT_TRUE(e.escribir(post(id.toStdString()), Value::map({{"ts", Value(db::Timestamp{t, 0})},
                                                                   {"autorUid", Value(beto.toStdString())},
                                                                   {"contenido", Value("otra")}})));
        todos.append({t, id});
    }
    const QStringList enSuOrden = enOrden(todos);
    ASSERT_TRUE(esperarQue([&] { return ids() == enSuOrden.mid(0, 50); }));
    for (qsizetype n : {75, 100, 125, 150, 175})
        ASSERT_TRUE(cargarPagina(n));
    ASSERT_TRUE(cargarPagina(180));
    EXPECT_EQ(ids(), enSuOrden);
    EXPECT_FALSE(deBeto->hayMas());
    EXPECT_LE(deBeto->mayorRespuesta(), FeedStore::kTopePagina);
}

// New posts on top push a few out of the window: the next load-more shows those few and a page
// from the service after them, so the window grows by a whole page, not by the few alone.
TEST_F(PaginasMuro, PocosFueraDeLaVentanaYLaPaginaSiguienteLlenanLaCarga)
{
    poner(120, [](int i) { return 1000 + i; });
    empezar();
    ASSERT_TRUE(cargarPagina(50));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(e.escribir(post("n" + std::to_string(100 + i)), Value::map({{"ts", Value(db::Timestamp{5000 + i, 0})},
                                                                              {"autorUid", Value(ana.toStdString())},
                                                                              {"contenido", Value("nuevo")}})));
    ASSERT_TRUE(esperarQue([&] { return deBeto->porId(QStringLiteral("n109")) != nullptr; }));
    ASSERT_EQ(deBeto->posts().size(), 50);
    ASSERT_TRUE(cargarPagina(75));
    QStringList esperados;
    for (int i = 109; i >= 100; --i)
        esperados.append(QStringLiteral("n%1").arg(i));
    for (int i = 219; esperados.size() < 75; --i)
        esperados.append(QStringLiteral("p%1").arg(i));
    EXPECT_EQ(ids(), esperados);
    EXPECT_TRUE(deBeto->hayMas());
}

// Past its share of listeners the window joins closed pages two by one: the wall read deep keeps
// a bounded number of listeners, the same posts in order, and what changes in a joined page
// still reaches it.
TEST_F(PaginasMuro, PasadoSuCupoLasPaginasCerradasSeJuntan)
{
    poner(200, [](int i) { return 1000 + i; });
    deBeto->fijarPaginasEscuchadas(4);
    empezar();
    for (qsizetype n = 50; n <= 200; n += 25) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(cargarPagina(n));
        EXPECT_LE(deBeto->paginas(), 5);
    }
    QStringList todos;
    for (int i = 199; i >= 0; --i)
        todos.append(QStringLiteral("p%1").arg(100 + i));
    EXPECT_EQ(ids(), todos);

    ASSERT_TRUE(e.escribir(post("p290"), Value::map({{"ts", Value(db::Timestamp{1190, 0})},
                                                      {"autorUid", Value(ana.toStdString())},
                                                      {"contenido", Value("editado")}})));
    ASSERT_TRUE(resultado(dbAna->document(post("p250")).deleteDocument()).ok());
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = deBeto->porId(QStringLiteral("p290"));
        return p && p->contenido == QStringLiteral("editado") && !deBeto->porId(QStringLiteral("p250"));
    }));
    todos.removeOne(QStringLiteral("p250"));
    EXPECT_EQ(ids(), todos);
}
