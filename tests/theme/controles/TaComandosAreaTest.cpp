/*
 * Checks how a window's commands find the area that should answer them. An area is attached to a
 * widget and carries titles and callable actions; enFoco picks one area for a given window, and
 * the ejecutar functions run that area's action. The tests build small widget trees, move the
 * focus or hide and show the widgets, and then look at which area was picked and which actions
 * ran. No command may fail when there is no area or no action for it.
 */
#include "theme/controles/TaComandosArea.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QWidget>

TEST(TaComandosArea, ObjetoNuevoNoHaceNada)
{
    QWidget pantalla;
    TaComandosArea c(&pantalla);
    EXPECT_EQ(c.tituloNuevo, QStringLiteral("Nuevo"));
    EXPECT_EQ(c.tituloEliminar, QStringLiteral("Eliminar"));
    EXPECT_FALSE(c.tituloNuevoAlterno.has_value());
    // An empty eliminar means the area offers no delete. The three actions called below start out
    // callable, so they need no such test before a direct call.
    EXPECT_FALSE(bool(c.eliminar));
    c.nuevo(); // harmless
    c.buscar();
    c.nuevoAlterno();
}

TEST(TaComandosArea, ElAreaConElFocoRecibeLosComandos)
{
    QWidget ventana;
    auto *fila = new QHBoxLayout(&ventana);
    auto *chats = new QWidget;
    auto *ajustes = new QWidget;
    fila->addWidget(chats);
    fila->addWidget(ajustes);
    auto *campoChats = new QLineEdit(chats);
    auto *campoAjustes = new QLineEdit(ajustes);

    // All the actions write to one list, so the comparison at the end also catches a command run
    // twice, out of order or in the wrong area.
    QStringList llamadas;
    auto *cChats = new TaComandosArea(chats);
    cChats->nuevo = [&] { llamadas << QStringLiteral("chat nuevo"); };
    cChats->eliminar = [&] { llamadas << QStringLiteral("chat eliminar"); };
    auto *cAjustes = new TaComandosArea(ajustes);
    cAjustes->tituloNuevo = QStringLiteral("Unirse a un espacio…");
    cAjustes->nuevo = [&] { llamadas << QStringLiteral("unirse"); };
    cAjustes->buscar = [&] { llamadas << QStringLiteral("buscar ajustes"); };
    ventana.show();

    // The focus goes to a field inside ajustes, not to ajustes itself, so the lookup has to get
    // from a focused child to the area of the widget around it.
    campoAjustes->setFocus();
    EXPECT_EQ(TaComandosArea::enFoco(&ventana), cAjustes);
    TaComandosArea::ejecutarNuevo(&ventana);
    TaComandosArea::ejecutarBuscar(&ventana);
    TaComandosArea::ejecutarEliminar(&ventana); // settings offer no delete

    campoChats->setFocus();
    EXPECT_EQ(TaComandosArea::enFoco(&ventana), cChats);
    TaComandosArea::ejecutarNuevo(&ventana);
    TaComandosArea::ejecutarEliminar(&ventana);

    // The action is read when the command runs.
    cChats->nuevo = [&] { llamadas << QStringLiteral("chat nuevo 2"); };
    TaComandosArea::ejecutarNuevo(&ventana);

    // The first two entries come from ajustes and the other three from chats. The delete sent
    // while ajustes had the focus must leave no entry, and must not fall through to the delete
    // that chats offers.
    EXPECT_EQ(llamadas, (QStringList{QStringLiteral("unirse"), QStringLiteral("buscar ajustes"),
                                     QStringLiteral("chat nuevo"), QStringLiteral("chat eliminar"),
                                     QStringLiteral("chat nuevo 2")}));
    // Same titles and actions, still different values.
    EXPECT_NE(static_cast<TaComandosArea *>(cChats), cAjustes);
}

TEST(TaComandosArea, SinAreaEnFrenteNoHaceNada)
{
    QWidget ventana;
    auto *campo = new QLineEdit(&ventana);
    ventana.show();
    campo->setFocus();
    // The focused field has no area on it or around it, so the result is null and the three
    // commands below must accept that.
    EXPECT_EQ(TaComandosArea::enFoco(&ventana), nullptr);
    TaComandosArea::ejecutarNuevo(&ventana);
    TaComandosArea::ejecutarBuscar(&ventana);
    TaComandosArea::ejecutarEliminar(&ventana);

    // An area published by a hidden screen is not in front either.
    auto *oculta = new QWidget(&ventana);
    bool llamado = false;
    (new TaComandosArea(oculta))->nuevo = [&] { llamado = true; };
    oculta->hide();
    TaComandosArea::ejecutarNuevo(&ventana);
    EXPECT_FALSE(llamado);
    // The focus is still on campo, outside oculta, so coming into view is enough for the area to
    // receive the command.
    oculta->show();
    TaComandosArea::ejecutarNuevo(&ventana);
    EXPECT_TRUE(llamado);
}

// With the focus on no screen, the first screen in view in the window's tree, whatever the order
// the screens were made in; never one of another window's, nor one gone.
TEST(TaComandosArea, SinFocoVaLaPrimeraPantallaALaVista)
{
    QWidget ventana, otra;
    auto *fila = new QHBoxLayout(&ventana);
    auto *primera = new QWidget;
    auto *segunda = new QWidget;
    fila->addWidget(primera);
    fila->addWidget(segunda);
    auto *deLaSegunda = new TaComandosArea(segunda);   // made first
    auto *deLaPrimera = new TaComandosArea(primera);
    auto *deOtra = new TaComandosArea(&otra);
    ventana.show();
    otra.show();
    EXPECT_EQ(TaComandosArea::enFoco(&ventana), deLaPrimera);
    EXPECT_EQ(TaComandosArea::enFoco(&otra), deOtra);
    // Hiding the first screen passes the turn to the next one in the tree. Deleting that area
    // while its screen still shows must give null, not a dangling pointer.
    primera->hide();
    EXPECT_EQ(TaComandosArea::enFoco(&ventana), deLaSegunda);
    delete deLaSegunda;
    EXPECT_EQ(TaComandosArea::enFoco(&ventana), nullptr);
    // Hiding did not unregister this area, so it is found again once its screen shows.
    primera->show();
    EXPECT_EQ(TaComandosArea::enFoco(&ventana), deLaPrimera);
}
