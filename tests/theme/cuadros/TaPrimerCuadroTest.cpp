// A page added behind the one a stack shows: the stack lowers it, and lowering marks its place to be
// painted again though it is hidden; added with apilarDetras, the page shown is not painted again.
#include "theme/cuadros/TaPrimerCuadro.h"

#include "support/EsperaEventos.h"
#include "support/PinturasDe.h"

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTest>

#include <functional>

TEST(ApilarDetras, LaPaginaAnadidaDetrasNoRepintaLaMostrada)
{
    struct Caso {
        const char *nombre;
        std::function<void(QStackedWidget *, QWidget *)> anadir;
        bool repinta;
    };
    const Caso casos[] = {
        {"addWidget", [](QStackedWidget *p, QWidget *w) { p->addWidget(w); }, true},
        {"apilarDetras", [](QStackedWidget *p, QWidget *w) { apilarDetras(p, w); }, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QStackedWidget pila;
        auto *mostrada = new QWidget;
        PinturasDe pinturas(mostrada);
        pila.addWidget(mostrada);
        pila.resize(400, 300);
        pila.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pila));
        girar(100);
        pinturas.empezar();
        auto *nueva = new QWidget(&pila);   // made in the stack, as a pane made ahead is
        c.anadir(&pila, nueva);
        girar(100);
        EXPECT_EQ(!pinturas.cuando().isEmpty(), c.repinta);
        EXPECT_EQ(pila.currentWidget(), mostrada);
        EXPECT_EQ(pila.indexOf(nueva), 1);
        EXPECT_FALSE(nueva->isVisible());
    }
}
