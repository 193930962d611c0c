/*
 * Marks a path as read and checks that earlier items are hidden, later ones and other paths are
 * not, and that showing it again undoes this.
 */
#include "permissions/TaNumeroRojo.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

TEST(TaNumeroRojo, OcultaHastaMostrar)
{
    TaNumeroRojo rojo;
    QSignalSpy cambios(&rojo, &TaNumeroRojo::cambio);
    const QString ruta = QStringLiteral("empresas/e1/chats/c1");
    const QDateTime antes = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QDateTime despues = QDateTime::currentDateTimeUtc().addSecs(3600);

    rojo.mostrar(ruta);   // nothing hidden: no change
    EXPECT_EQ(cambios.count(), 0);
    rojo.leido(ruta);
    EXPECT_TRUE(rojo.oculto(ruta, antes));
    EXPECT_FALSE(rojo.oculto(ruta, despues));   // a newer item counts again
    EXPECT_FALSE(rojo.oculto("empresas/e1/chats/c2", antes));
    rojo.mostrar(ruta);
    EXPECT_FALSE(rojo.oculto(ruta, antes));
    // One change from leido() and one from the mostrar() that undid it.
    EXPECT_EQ(cambios.count(), 2);
    rojo.leido(QString());
    // The earlier path was shown again, so zero means the empty path was not recorded.
    EXPECT_EQ(rojo.ocultos(), 0);
}
