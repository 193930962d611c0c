// The feed area as the main window takes it: its columns, and its model started and stopped by
// the window against a real service.
#include "app/TaAreaFeed.h"

#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/FeedContenido.h"
#include "feed/muro/FeedDetalle.h"
#include "feed/muro/ListaMuro.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QLabel>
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
