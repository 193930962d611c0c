// The work screen's tabs other than the tasks are made the first time they are shown: a screen
// made for the tasks has none of their panels, and one made later sits in the stack and in the
// focus chain where the tabs' order puts it, and looks as a panel made with the screen.
#include "work/pantalla/PanelesTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"

#include "PantallaTrabajo.h"

#include <QSet>
#include <QStackedWidget>

#include <algorithm>

namespace {

// Where a widget of the screen stands in the order Tab should follow: the search field, the five
// panels in the tabs' order, the floating buttons (-1: elsewhere, the header's and tabs' buttons).
int lugarEnElOrden(TrabajoContenido *p, QWidget *w)
{
    // Read from the widgets' kinds and names: asking the screen for a panel would make it.
    for (QWidget *x = w; x && x != p; x = x->parentWidget()) {
        if (x == p->busqueda())
            return 0;
        if (qobject_cast<PanelTareasTrabajo *>(x))
            return 1;
        if (qobject_cast<PanelListaTrabajo *>(x))
            return x->objectName() == u"panelEspacios" ? 2 : x->objectName() == u"panelMetas" ? 3 : 4;
        if (qobject_cast<PanelResumenTrabajo *>(x))
            return 5;
        if (x == p->flotantes())
            return 6;
    }
    return -1;
}

int panelesHechos(TrabajoContenido *p)
{
    return int(p->findChildren<PanelListaTrabajo *>().size() + p->findChildren<PanelResumenTrabajo *>().size());
}

// The screen's widgets that take focus, from the search field on, in the window's focus chain.
QList<int> ordenDeFoco(TrabajoContenido *p)
{
    QList<int> r;
    QWidget *inicio = p->busqueda();
    for (QWidget *w = inicio->nextInFocusChain(); w && w != inicio; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus && p->isAncestorOf(w))
            if (const int l = lugarEnElOrden(p, w); l >= 0)
                r.append(l);
    return r;
}

} // namespace

TEST_F(Pantalla, LasOtrasPestanasSeHacenAlMostrarseEnSuSitio)
{
    ASSERT_TRUE(esperarQue([&] { return pantalla->lista()->isVisible(); }));
    // Made for the tasks: none of the other panels.
    EXPECT_TRUE(pantalla->findChildren<PanelListaTrabajo *>().isEmpty());
    EXPECT_TRUE(pantalla->findChildren<PanelResumenTrabajo *>().isEmpty());
    const QRect sitio = pantalla->panelTareas()->geometry();

    // Another screen of the same model with every panel asked for before it shows, as they were
    // all made with the screen: each tab shown in both looks the same.
    QWidget otraVentana;
    auto *h = new QHBoxLayout(&otraVentana);
    h->setContentsMargins(0, 0, 0, 0);
    auto *otra = new TrabajoContenido(*modelo, &otraVentana);
    otra->setFixedWidth(360);
    for (QWidget *w : std::initializer_list<QWidget *>{otra->panelEspacios(), otra->panelMetas(), otra->panelHabitos(), otra->panelResumen()})
        ASSERT_NE(w, nullptr);
    h->addWidget(otra);
    h->addStretch(1);
    otraVentana.resize(ventana->size());
    otraVentana.show();
    ASSERT_TRUE(esperarQue([&] { return otra->lista()->isVisible(); }));

    // Shown out of the tabs' order, each is made once, fills the tasks' place and is in the stack
    // after the panel of the tab before it.
    QSet<int> vistas;
    for (PestanaTrabajo t : {PestanaTrabajo::habitos, PestanaTrabajo::espacios, PestanaTrabajo::resumen, PestanaTrabajo::metas,
                             PestanaTrabajo::tareas, PestanaTrabajo::habitos}) {
        SCOPED_TRACE(int(t));
        modelo->setPestana(t);
        auto *pila = pantalla->panelTareas()->parentWidget();
        auto *stack = qobject_cast<QStackedWidget *>(pila);
        ASSERT_NE(stack, nullptr);
        esperarQue([&] { return stack->currentWidget()->isVisible() && stack->currentWidget()->geometry() == sitio; }, 5000);
        QWidget *actual = stack->currentWidget();
        EXPECT_TRUE(actual->isVisible());
        EXPECT_EQ(actual->geometry(), sitio);
        if (t != PestanaTrabajo::tareas)
            vistas.insert(int(t));
        EXPECT_EQ(panelesHechos(pantalla), vistas.size());
        EXPECT_EQ(stack->count(), 1 + vistas.size());
        // The stack's pages in the tabs' order.
        int ultimo = -1;
        for (int i = 0; i < stack->count(); ++i) {
            const int l = lugarEnElOrden(pantalla, stack->widget(i));
            EXPECT_GT(l, ultimo);
            ultimo = l;
        }
        EXPECT_EQ(pantalla->grab().toImage(), otra->grab().toImage());
    }

    // Tab goes from the search field through the panels in the tabs' order to the floating buttons,
    // the panels made late included (made later, a widget joins the window's chain at its end).
    const QList<int> orden = ordenDeFoco(pantalla);
    ASSERT_TRUE(orden.contains(2) && orden.contains(3) && orden.contains(4) && orden.contains(5) && orden.contains(6));
    EXPECT_TRUE(std::is_sorted(orden.begin(), orden.end())) << QDebug::toString(orden).toStdString();
    EXPECT_EQ(orden, ordenDeFoco(otra));
}
