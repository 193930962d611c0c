// The feed area as the main window takes it: its columns, and its model started and stopped by
// the window against a real service.
#include "app/areas/TaAreaFeed.h"

#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/FeedDetalle.h"
#include "feed/muro/pared/ListaMuro.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWidget>

TEST(TaAreaFeed, ColumnasYModeloEnMarcha)
{
    EntornoServicio e;
    const QString uid = e.entrar("ana@ejemplo.test");
    ASSERT_FALSE(uid.isEmpty());
    ASSERT_TRUE(e.escribir("empresas/e1", db::Value::map({{"nombre", db::Value("Norte")}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + uid.toStdString(), db::Value::map({{"nombre", db::Value("Ana Ruiz")}})));

    QWidget ventana;
    EXPECT_FALSE(TaAreaFeed::fabricar(Seccion::trabajo, &ventana, *e.db, &e.plataforma->storage(), e.auth).modelo);
    const MainSplit::PantallaArea p = TaAreaFeed::fabricar(Seccion::feed, &ventana, *e.db, &e.plataforma->storage(), e.auth);
    ASSERT_TRUE(p.contenido && p.detalle && p.modelo);
    // The wall screen and the feed's detail column.
    auto *contenido = qobject_cast<FeedContenido *>(p.contenido);
    ASSERT_TRUE(contenido);
    EXPECT_EQ(contenido->findChild<QLabel *>(QStringLiteral("tituloFeed"))->text(), QStringLiteral("Feed"));
    EXPECT_TRUE(qobject_cast<FeedDetalle *>(p.detalle));
    auto *area = ventana.findChild<TaAreaFeed *>(QStringLiteral("areaFeed"));
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->modelo().store().fabricaSubida) << "photos go through the window's uploads";

    // The window starts it when the feed shows: a post written meanwhile arrives.
    p.modelo->iniciar(QStringLiteral("e1"), uid, QStringLiteral("Ana Ruiz"));
    EXPECT_TRUE(area->modelo().store().iniciado());
    ASSERT_TRUE(e.escribir("empresas/e1/muro/p1", db::Value::map({{"autorUid", db::Value(uid.toStdString())},
                                                                  {"contenido", db::Value("Hola")},
                                                                  {"ts", db::Value(db::Timestamp{1700000000, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return area->modelo().store().posts().size() == 1; }));
    EXPECT_EQ(area->modelo().subtitulo(), QStringLiteral("1 publicación"));
    ASSERT_TRUE(esperarQue([&] { return contenido->filas()->filaDe(QStringLiteral("p1")) >= 0; }));
    EXPECT_EQ(contenido->subtitulo()->text(), QStringLiteral("1 publicación"));
    // A shared post's card in a chat opens it here: the wall with the post in the detail column.
    area->modelo().ponerSeccion(FeedSeccion::cultura);
    p.modelo->abrirPublicacion(QStringLiteral("p1"));
    EXPECT_EQ(area->modelo().seccion(), FeedSeccion::muro);
    EXPECT_EQ(area->modelo().selId(), QStringLiteral("p1"));
    auto *detalle = qobject_cast<FeedDetalle *>(p.detalle);
    ASSERT_TRUE(detalle->tarjeta()->post());
    EXPECT_EQ(detalle->tarjeta()->post()->id, QStringLiteral("p1"));
    p.modelo->detener();
    EXPECT_FALSE(area->modelo().store().iniciado());
}

namespace {

struct AreaFeedAdelantada {
    EntornoServicio e;
    QString uid;
    QWidget ventana;
    TaAreaFeed *area = nullptr;
    bool vigente = true;
    int hechas = 0;   // times the window's part (pantallaDe) ran

    AreaFeedAdelantada()
    {
        uid = e.entrar("ana@ejemplo.test");
        e.escribir("empresas/e1", db::Value::map({{"nombre", db::Value("Norte")}}));
        e.escribir("empresas/e1/usuarios/" + uid.toStdString(), db::Value::map({{"nombre", db::Value("Ana Ruiz")}}));
        const MainSplit::PantallaArea p = TaAreaFeed::adelantar(Seccion::feed, &ventana, *e.db, &e.plataforma->storage(), e.auth);
        area = static_cast<TaAreaFeed *>(p.area);
        area->preparar(QStringLiteral("e1"), uid, QStringLiteral("Ana Ruiz"));
    }
    // What the window hands over once the chat list has painted.
    TaArea::Adelanto adelanto()
    {
        TaArea::Adelanto a;
        a.vigente = [this] { return vigente; };
        a.hacer = [this] {
            area->pantalla();
            ++hechas;
        };
        a.tamano = [] { return QSize(320, 700); };
        return a;
    }
    int muros() const { return int(ventana.findChildren<FeedContenido *>().size()); }
    int detalles() const { return int(ventana.findChildren<FeedDetalle *>().size()); }
};

} // namespace

// Made ahead, the wall's column is made in the call and the detail column, with the two put in the
// window and laid out, in a later turn of the event loop: made together they were one turn of
// 30-40 ms after signing in, which held the chat list's first scroll.
TEST(TaAreaFeed, AdelantadaHaceSusColumnasEnDosTurnos)
{
    AreaFeedAdelantada f;
    ASSERT_FALSE(f.uid.isEmpty());
    f.area->adelantarPantallas(f.adelanto());
    EXPECT_EQ(f.muros(), 1);
    EXPECT_EQ(f.detalles(), 0) << "both columns made in one turn";
    EXPECT_EQ(f.hechas, 0);
    ASSERT_TRUE(esperarQue([&] { return f.hechas == 1; }));
    EXPECT_EQ(f.muros(), 1);
    EXPECT_EQ(f.detalles(), 1);
    const MainSplit::PantallaArea p = f.area->pantalla();
    EXPECT_TRUE(qobject_cast<FeedContenido *>(p.contenido));
    EXPECT_TRUE(qobject_cast<FeedDetalle *>(p.detalle));
    EXPECT_EQ(p.contenido->size(), QSize(320, 700)) << "laid out at the size it shows at";
    // Asked again with the columns there: nothing more is made.
    f.area->adelantarPantallas(f.adelanto());
    EXPECT_EQ(f.hechas, 2);
    EXPECT_EQ(f.muros(), 1);
    EXPECT_EQ(f.detalles(), 1);
}

// Between the two turns: a show takes the wall made and makes the detail column; no longer
// wanted (another company), the wall made goes; the area gone, it goes with it.
TEST(TaAreaFeed, AdelantadaEntreLosDosTurnos)
{
    {
        AreaFeedAdelantada f;
        f.area->adelantarPantallas(f.adelanto());
        auto *hecho = f.ventana.findChild<FeedContenido *>();
        ASSERT_TRUE(hecho);
        f.vigente = false;   // the feed shown: the window makes its columns
        const MainSplit::PantallaArea p = f.area->pantalla();
        EXPECT_EQ(p.contenido, hecho);
        EXPECT_TRUE(qobject_cast<FeedDetalle *>(p.detalle));
        QTest::qWait(50);
        EXPECT_EQ(f.muros(), 1);
        EXPECT_EQ(f.area->pantalla().contenido, hecho);
        EXPECT_EQ(f.hechas, 0);
    }
    {
        AreaFeedAdelantada f;
        f.area->adelantarPantallas(f.adelanto());
        ASSERT_EQ(f.muros(), 1);
        f.vigente = false;
        ASSERT_TRUE(esperarQue([&] { return f.muros() == 0; }));
        EXPECT_EQ(f.detalles(), 0);
        EXPECT_EQ(f.hechas, 0);
        EXPECT_FALSE(f.area->conPantallas());
    }
    {
        AreaFeedAdelantada f;
        f.area->adelantarPantallas(f.adelanto());
        ASSERT_EQ(f.muros(), 1);
        delete f.area;
        EXPECT_EQ(f.muros(), 0);
        QTest::qWait(50);
        EXPECT_EQ(f.detalles(), 0);
    }
}
