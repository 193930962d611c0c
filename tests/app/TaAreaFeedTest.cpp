// The feed area as the main window takes it: its columns, and its model started and stopped by
// the window against a real service.
#include "app/TaAreaFeed.h"

#include "chat/TaNoDisponible.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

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
    auto *contenido = qobject_cast<TaNoDisponible *>(p.contenido);
    ASSERT_TRUE(contenido);
    EXPECT_EQ(contenido->titulo(), QStringLiteral("Feed"));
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
    p.modelo->detener();
    EXPECT_FALSE(area->modelo().store().iniciado());
}
