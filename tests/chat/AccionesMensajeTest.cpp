// The confirmation before deleting a message, shared by the conversation and the thread view:
// which answers it offers, which one is the default, and what each answer deletes.
#include "chat/conversacion/AccionesMensaje.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

namespace {

QAbstractButton *boton(QMessageBox *caja, const QString &texto)
{
    for (QAbstractButton *b : caja->buttons())
        if (b->text() == texto)
            return b;
    return nullptr;
}

} // namespace

TEST(AccionesMensaje, PreguntarBorradoRespuestas)
{
    struct Caso {
        const char *nombre;
        bool propio;
        const char *respuesta;   // the button clicked; null: Escape
        std::optional<bool> borrado;   // paraTodos, none when nothing is deleted
    };
    const Caso casos[] = {
        {"propio, para todos", true, "Borrar para todos", true},
        {"propio, para mí", true, "Borrar para mí", false},
        {"ajeno, para mí", false, "Borrar para mí", false},
        {"propio, cancelar", true, "Cancelar", std::nullopt},
        {"ajeno, Escape", false, nullptr, std::nullopt},
    };
    for (const Caso &c : casos) {
        QWidget ventana;
        ventana.show();
        int llamadas = 0;
        std::optional<bool> borrado;
        accionesMensaje::preguntarBorrado(&ventana, QStringLiteral("borrarPrueba"), QStringLiteral("Borrar mensaje"), c.propio,
                                          [&](bool paraTodos) {
                                              ++llamadas;
                                              borrado = paraTodos;
                                          });
        QPointer<QMessageBox> caja = ventana.findChild<QMessageBox *>(QStringLiteral("borrarPrueba"));
        ASSERT_TRUE(caja) << c.nombre;
        EXPECT_EQ(caja->windowTitle(), QStringLiteral("Borrar mensaje")) << c.nombre;
        EXPECT_EQ(caja->text(), QStringLiteral("Esta acción no se puede deshacer.")) << c.nombre;
        EXPECT_EQ(caja->windowModality(), Qt::WindowModal) << c.nombre;
        EXPECT_EQ(boton(caja, QStringLiteral("Borrar para todos")) != nullptr, c.propio) << c.nombre;
        ASSERT_TRUE(boton(caja, QStringLiteral("Borrar para mí"))) << c.nombre;
        // Return deletes nothing: the default answer is "Cancelar".
        ASSERT_TRUE(caja->defaultButton()) << c.nombre;
        EXPECT_EQ(caja->defaultButton()->text(), QStringLiteral("Cancelar")) << c.nombre;
        if (c.respuesta)
            boton(caja, QString::fromUtf8(c.respuesta))->click();
        else
            QTest::keyClick(caja, Qt::Key_Escape);
        QTRY_VERIFY(!caja);   // closed and deleted
        EXPECT_EQ(llamadas, c.borrado ? 1 : 0) << c.nombre;
        EXPECT_EQ(borrado, c.borrado) << c.nombre;
    }
}
