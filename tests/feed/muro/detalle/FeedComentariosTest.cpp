// Comments of a post between two members: live, a page of 30 at a time, sent with the post's
// count in one batch, edited, reacted to and deleted as the rules allow; the mention and
// reaction helpers.
#include "feed/FeedComentariosStore.h"
#include "feed/FeedMiembrosStore.h"

#include "EntornoMuro.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

struct Comentarios : EntornoMuro {
    std::unique_ptr<FeedComentariosStore> deAna, deBeto;

    void SetUp() override
    {
        EntornoMuro::SetUp();
        ASSERT_TRUE(e.escribir(post("p"), Value::map({{"autorUid", Value(ana.toStdString())}, {"comentarios", Value(0)}})));
        deAna = std::make_unique<FeedComentariosStore>(*dbAna);
        deBeto = std::make_unique<FeedComentariosStore>(*dbBeto);
        deAna->start(QStringLiteral("e1"), QStringLiteral("p"));
        deBeto->start(QStringLiteral("e1"), QStringLiteral("p"));
        ASSERT_TRUE(esperarQue([&] { return !deAna->cargando() && !deBeto->cargando(); }));
    }
    qint64 cuenta() { return campo(post("p"), "comentarios").integerValue(); }
};

} // namespace

TEST_F(Comentarios, UnComentarioDeBetoLlegaAAnaYSubeLaCuenta)
{
    deBeto->enviar(QStringLiteral("  Hola @ana \n"), beto, QStringLiteral("Beto Gil"), {ana});
    ASSERT_TRUE(esperarQue([&] { return deAna->comentarios().size() == 1 && deAna->comentarios()[0]->ts.has_value(); }));
    const FeedComentarioPtr c = deAna->comentarios()[0];
    EXPECT_EQ(c->texto, QStringLiteral("Hola @ana"));
    EXPECT_EQ(c->autorUid, beto);
    EXPECT_EQ(cuenta(), 1);
    EXPECT_FALSE(deAna->hayAnteriores());

    // Ana reacts; Beto sees it. Beto edits his text.
    deAna->reaccionar(*c, QStringLiteral("🔥"), ana);
    ASSERT_TRUE(esperarQue([&] { return deBeto->comentarios().size() == 1 && deBeto->comentarios()[0]->likes.value(ana) == QStringLiteral("🔥"); }));
    deBeto->editar(*deBeto->comentarios()[0], QStringLiteral("Editado"));
    ASSERT_TRUE(esperarQue([&] { return deAna->comentarios()[0]->editado; }));
    EXPECT_EQ(deAna->comentarios()[0]->texto, QStringLiteral("Editado"));

    // Ana may not edit Beto's text; Beto may not delete... his own, yes.
    deAna->editar(*deAna->comentarios()[0], QStringLiteral("No"));
    ASSERT_TRUE(esperarQue([&] { return deAna->errorAccion().has_value(); }));
    EXPECT_EQ(*deAna->errorAccion(), FeedComentariosStore::kFalloEditar);
    deBeto->eliminar(*deBeto->comentarios()[0]);
    ASSERT_TRUE(esperarQue([&] { return deAna->comentarios().isEmpty(); }));
    EXPECT_EQ(cuenta(), 0);
}

// The comment and the count went as two writes: a refused comment still moved the count.
TEST_F(Comentarios, UnComentarioRechazadoNoMueveLaCuenta)
{
    // In someone else's name: the rules refuse the comment, and with it the count.
    deBeto->enviar(QStringLiteral("suplantado"), ana, QStringLiteral("Ana"), {});
    girar(400);
    EXPECT_EQ(cuenta(), 0);
    EXPECT_TRUE(deAna->comentarios().isEmpty());
}

TEST_F(Comentarios, BorrarUnComentarioAjenoSeRechazaYDejaLaCuenta)
{
    deAna->enviar(QStringLiteral("de Ana"), ana, QStringLiteral("Ana"), {});
    ASSERT_TRUE(esperarQue([&] { return deBeto->comentarios().size() == 1; }));
    ASSERT_EQ(cuenta(), 1);
    deBeto->eliminar(*deBeto->comentarios()[0]);
    ASSERT_TRUE(esperarQue([&] { return deBeto->errorAccion().has_value(); }));
    EXPECT_EQ(*deBeto->errorAccion(), FeedComentariosStore::kFalloEliminar);
    EXPECT_EQ(cuenta(), 1);
    ASSERT_TRUE(esperarQue([&] { return deBeto->comentarios().size() == 1; }));
}

TEST_F(Comentarios, TreintaPorPaginaYOtroPostVaciaLaLista)
{
    for (int i = 0; i < 31; ++i)
        ASSERT_TRUE(e.escribir(post("p") + "/comentarios/c" + std::to_string(100 + i),
                               Value::map({{"texto", Value("t")}, {"ts", Value(db::Timestamp{1000 + i, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return deAna->comentarios().size() == 30; }));
    EXPECT_TRUE(deAna->hayAnteriores());
    EXPECT_EQ(deAna->comentarios().first()->id, QStringLiteral("c101"));   // the latest 30, oldest first
    deAna->verAnteriores();
    ASSERT_TRUE(esperarQue([&] { return deAna->comentarios().size() == 31; }));
    EXPECT_FALSE(deAna->hayAnteriores());
    EXPECT_EQ(deAna->comentarios().first()->id, QStringLiteral("c100"));

    ASSERT_TRUE(e.escribir(post("q"), Value::map({{"autorUid", Value(ana.toStdString())}})));
    deAna->start(QStringLiteral("e1"), QStringLiteral("q"));
    EXPECT_TRUE(deAna->comentarios().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return !deAna->cargando(); }));
    EXPECT_TRUE(deAna->comentarios().isEmpty());
}

TEST(FeedComentario, MapeoYAyudas)
{
    const FeedComentario c = feedMapearComentario(QStringLiteral("c"), Value::map({{"autor", Value("CUENTA")},
                                                                                   {"likes", Value::map({{"a", Value(3)}})},
                                                                                   {"color", Value(std::nan(""))}}));
    EXPECT_EQ(c.autor, QStringLiteral("Sin nombre"));
    EXPECT_EQ(c.iniciales, QStringLiteral("?"));
    EXPECT_EQ(c.likes.value(QStringLiteral("a")), QStringLiteral("❤️"));
    EXPECT_EQ(c.color, 0);

    EXPECT_EQ(feedEtiquetaMencion(QStringLiteral("  María José ")), QStringLiteral("María"));
    EXPECT_EQ(feedTokensMencion(QStringLiteral("hola @Ána, y @beto@carla fin@x")),
              (QSet<QString>{"ana,", "beto", "carla", "x"}));

    std::optional<FeedMiembro> a = FeedMiembro::mapear(QStringLiteral("u2"), Value::map({{"nombre", Value("Ana Ruiz")}}));
    std::optional<FeedMiembro> b = FeedMiembro::mapear(QStringLiteral("u1"), Value::map({{"nombre", Value("Ana Gil")}}));
    std::optional<FeedMiembro> d = FeedMiembro::mapear(QStringLiteral("u3"), Value::map({{"nombre", Value("Dora")}}));
    const QList<FeedMiembro> dir = {*a, *b, *d};
    struct Caso {
        const char *texto;
        QSet<QString> elegidos;
        QStringList esperado;
    } casos[] = {
        {"hola @ana", {}, {"u2", "u1"}},
        {"hola @ana", {"u1"}, {"u1"}},
        {"hola @ana, qué tal", {"u1"}, {}},
        {"sin menciones", {"u1"}, {}},
        {"@dora y @ana", {"u2"}, {"u2", "u3"}},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(feedMencionesDe(QString::fromUtf8(k.texto), dir, k.elegidos), k.esperado) << k.texto;

    EXPECT_EQ(feedResumenReacciones({}), QString());
    EXPECT_EQ(feedResumenReacciones({{"a", "👍"}}), QStringLiteral("👍  1 reacción"));
    // By uid, whatever order the entries came in: the summary does not reshuffle.
    const QMap<QString, QString> seis{{"f", "🎉"}, {"a", "👍"}, {"c", "🔥"}, {"b", "❤️"}, {"e", "👀"}, {"d", "👍"}};
    EXPECT_EQ(feedResumenReacciones(seis), QStringLiteral("👍❤️🔥👀  6 reacciones"));
}

// Commenting in a loop: after the service's burst a comment is refused for its pace, and the
// comment field's notice says so in the service's sentence; the count moved only for those
// stored.
TEST_F(Comentarios, ComentarSinFinLoDiceElAviso)
{
    for (int i = 0; i < 50; ++i)
        deBeto->enviar(QStringLiteral("Otra vez %1").arg(i), beto, QStringLiteral("Beto Gil"), {});
    ASSERT_TRUE(esperarQue([&] { return deBeto->errorAccion().has_value(); }, 10000));
    EXPECT_EQ(*deBeto->errorAccion(), FeedComentariosStore::kComentariosSeguidos);
    EXPECT_EQ(FeedComentariosStore::kComentariosSeguidos,
              QStringLiteral("Has comentado demasiadas veces seguidas. Espera un minuto y vuelve a intentarlo."));
    ASSERT_TRUE(esperarQue([&] { return dbBeto->pendingWriteCount() == 0; }, 10000));
    girar(100);
    const auto guardados = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                                       db::Query(db::Path::parse("empresas/e1/muro/p/comentarios").value()));
    ASSERT_TRUE(guardados.ok());
    EXPECT_LT(guardados->size(), 50u);
    EXPECT_GE(guardados->size(), 40u);
    EXPECT_EQ(cuenta(), qint64(guardados->size()));
    EXPECT_FALSE(deAna->errorAccion());
}

TEST_F(Comentarios, PedirOtraPaginaAntesDeLaRespuestaNoPideDeMas)
{
    // Exactly 30: the button shows once; asking twice before the answer asks for one page more,
    // not two, and the list keeps its 30 with no button.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(e.escribir(post("p") + "/comentarios/c" + std::to_string(100 + i),
                               Value::map({{"texto", Value("t")}, {"ts", Value(db::Timestamp{1000 + i, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return deAna->comentarios().size() == 30 && deAna->hayAnteriores(); }));
    deAna->verAnteriores();
    EXPECT_FALSE(deAna->hayAnteriores());   // hidden while the page is on its way
    deAna->verAnteriores();
    EXPECT_EQ(deAna->limite(), 60);
    girar(300);
    EXPECT_EQ(deAna->limite(), 60);
    EXPECT_EQ(deAna->comentarios().size(), 30);
    EXPECT_FALSE(deAna->hayAnteriores());
}
