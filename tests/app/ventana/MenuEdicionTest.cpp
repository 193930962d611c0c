// The Edit menu as the app sets itself up (its style, Qt's Spanish translation and the names of
// the modifier keys): every shortcut reads whole, in the menus' words.
#include "app/ventana/TaComandosApp.h"
#include "app/TandeloApp.h"
#include "app/ventana/VentanaPrincipal.h"
#include "support/CapturaPng.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// The columns between the rightmost ink of a row and the menu's right edge (its border excluded).
int aireDerecho(const QImage &imagen, const QRect &fila)
{
    const QColor fondo = imagen.pixelColor(fila.right() - 3, fila.top() + 1);
    for (int x = fila.right() - 3; x > fila.left(); --x)
        for (int y = fila.top() + 1; y < fila.bottom(); ++y)
            if (imagen.pixelColor(x, y) != fondo)
                return fila.right() - 3 - x;
    return fila.width();
}

} // namespace

TEST(MenuEdicion, CadaAtajoSeLeeEntero)
{
    TandeloApp::configurar(*qApp);
    VentanaPrincipal v;
    v.resize(VentanaPrincipal::kTamanoMinimo);
    v.show();
    QMenu *edicion = nullptr;
    for (QAction *a : v.menuBar()->actions())
        if (a->text() == QStringLiteral("Edición"))
            edicion = a->menu();
    ASSERT_NE(edicion, nullptr);
    edicion->popup(v.mapToGlobal(QPoint(40, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edicion));
    const struct {
        const char *id;
        const char *teclas;
    } casos[] = {
        {"deshacer", "Ctrl+Z"}, {"rehacer", "Ctrl+Mayús+Z"}, {"cortar", "Ctrl+X"},
        {"seleccionarTodo", "Ctrl+A"}, {"buscar", "Ctrl+F"},
    };
    const QImage imagen = edicion->grab().toImage();
    for (const auto &c : casos) {
        QAction *a = v.comandos()->accion(QString::fromLatin1(c.id));
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(a->shortcut().toString(QKeySequence::NativeText).toStdString(), c.teclas) << c.id;
        EXPECT_TRUE(a->toolTip().endsWith(QStringLiteral("(%1)").arg(QString::fromUtf8(c.teclas)))) << c.id;
        // The text ends with air before the edge, not against it.
        const QRect fila = edicion->actionGeometry(a);
        EXPECT_GE(aireDerecho(imagen, fila), 8) << c.id;
    }
    capturarPng(edicion, QStringLiteral("app_menu_edicion"));
    edicion->hide();
}
