// The conversation's list under the keyboard, as a reader walks a long chat: the arrows and the
// page keys scroll from where the list stands (never back to its first row), Home goes up to the
// start and End back to the last message.
#include "ConversacionPrueba.h"

#include "support/CapturaPng.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QTest>

TEST_F(EntornoVista, LasTeclasDesplazanLaConversacionDesdeDondeEsta)
{
    sembrar(150);
    ChatDetailView &v = *sa.vista;
    v.resize(560, 620);
    v.show();
    v.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    QScrollBar *barra = v.lista()->verticalScrollBar();
    // The rows are measured in turns after the open (the range grows as they are): the keys are
    // tried once the list stands still at its end, as a reader's would be.
    int rango = -1;
    QElapsedTimer quieta;
    quieta.start();
    ASSERT_TRUE(esperarQue([&] {
        if (barra->maximum() != rango) {
            rango = barra->maximum();
            quieta.restart();
        }
        return rango > 0 && barra->value() == rango && quieta.elapsed() > 400;
    }));
    v.lista()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), v.lista());
    const int pagina = v.lista()->viewport()->height();
    auto tecla = [&](Qt::Key k) {
        QTest::keyClick(v.lista(), k);
        QCoreApplication::processEvents();
    };

    // Up: a little way up from the end, not the conversation's first row.
    const int fin = barra->maximum();
    tecla(Qt::Key_Up);
    EXPECT_LT(barra->value(), fin);
    EXPECT_GT(barra->value(), fin - pagina);
    // Page Up: about a screen further up; Page Down: back down as far.
    const int antes = barra->value();
    tecla(Qt::Key_PageUp);
    EXPECT_LE(barra->value(), antes - pagina / 2);
    EXPECT_GT(barra->value(), antes - pagina * 3 / 2);
    const int arriba = barra->value();
    tecla(Qt::Key_PageDown);
    EXPECT_GE(barra->value(), arriba + pagina / 2);
    // Down: a little way down, from there.
    const int medio = barra->value();
    tecla(Qt::Key_Down);
    EXPECT_GT(barra->value(), medio);
    EXPECT_LT(barra->value(), medio + pagina);
    // End: the last message; Home: the top of what is loaded (the older page then comes).
    tecla(Qt::Key_Home);
    EXPECT_LT(barra->value(), pagina);
    tecla(Qt::Key_End);
    ASSERT_TRUE(esperarQue([&] { return barra->value() == barra->maximum(); }));
    EXPECT_EQ(QApplication::focusWidget(), v.lista());
    capturarPng(&v, "conversacion_teclas_fin");
}
