// The window's columns as stacks of the areas' pages: a column asks its splitter for the page in
// front, so a wide page kept behind (a module left in another area) neither widens the column
// past the window nor cuts the page in front; the wide page, brought to the front, asks again.
#include "app/ventana/TaPilaColumna.h"
#include "kit/TaSeparador.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

namespace {

// A page that asks for `ancho` points at least.
QWidget *pagina(int ancho, QWidget *padre)
{
    auto *w = new QWidget(padre);
    w->setMinimumWidth(ancho);
    return w;
}

} // namespace

TEST(TaPilaColumna, PideLoDeLaPaginaDelante)
{
    QWidget ventana;
    ventana.setMinimumSize(620, 400);   // as the app's window holds its least size
    auto *h = new QHBoxLayout(&ventana);
    h->setContentsMargins(0, 0, 0, 0);
    auto *split = new TaSplitterColumnas(&ventana);
    h->addWidget(split);
    auto *barra = pagina(200, split);
    barra->setMaximumWidth(200);
    auto *pila = new TaPilaColumna(split);
    split->addWidget(barra);
    split->addWidget(pila);
    QWidget *ancha = pagina(640, pila);
    QWidget *estrecha = pagina(300, pila);
    pila->addWidget(ancha);
    pila->addWidget(estrecha);
    // The wide page first, then the narrow one in front.
    pila->setCurrentWidget(ancha);
    pila->setCurrentWidget(estrecha);
    ventana.resize(620, 400);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    QApplication::processEvents();

    EXPECT_EQ(pila->minimumSizeHint().width(), 300);
    EXPECT_EQ(ventana.width(), 620);
    EXPECT_EQ(pila->geometry().right(), split->width() - 1) << "the column ends at the window's edge";
    EXPECT_EQ(estrecha->width(), pila->width());
    EXPECT_GE(estrecha->width(), 300);

    // Brought to the front, the wide page asks for its own width.
    pila->setCurrentWidget(ancha);
    QApplication::processEvents();
    EXPECT_EQ(pila->minimumSizeHint().width(), 640);
    // No page: what a stack asks for.
    TaPilaColumna vacia;
    EXPECT_EQ(vacia.minimumSizeHint(), QStackedWidget().minimumSizeHint());
}
