/*
 * Drives two kinds of swipe with made-up events: a row whose content slides aside over rails of
 * buttons, and a painted list whose rows act on sideways scrolling. For the row, mover sets how
 * far it is slid and soltar chooses where it rests, so the tests compare dx, where it is now, with
 * reposo, where it is going. Mouse drags, wheel events and accessible actions are then checked to
 * end in the same states. Most row tests ask for reduced motion first, since otherwise dx only
 * reaches reposo after an animation.
 */
#include "theme/controles/TaAccesible.h"
#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/color/TaMemoriaColor.h"
#include "support/CapturaPng.h"
#include "support/DeslizarDePrueba.h"
#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Titles here hold accents and a middle dot, so every literal goes through UTF-8 before it is
// compared.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// A row whose content is a label and a button; actions record what ran.
struct Fila {
    // The callbacks made in the constructor write to these members through this, so a Fila must
    // stay where it was built: a copy or a move would leave them pointing at the old one.
    QStringList hechas;
    int clicsContenido = 0;
    QPushButton *boton = nullptr;
    // Declared last so it is destroyed first, while the list and the counter its callbacks write
    // to still exist.
    std::unique_ptr<TaDeslizarAcciones> fila;

    // Takes at most two actions a side, the length of the name and symbol arrays; a larger count
    // would read past their end.
    Fila(int izquierdas, int derechas)
    {
        auto *contenido = new QWidget;
        contenido->setAutoFillBackground(true);
        auto *h = new QHBoxLayout(contenido);
        h->addWidget(new QLabel(u("Revisar el contrato de Ana")));
        boton = new QPushButton(u("Ver"));
        h->addWidget(boton);
        QObject::connect(boton, &QPushButton::clicked, [this] { ++clicsContenido; });
        QList<TaAccionDeslizar> izq, der;
        const char *nombresIzq[] = {"Fijar", "Leído"};
        const char *simbolosIzq[] = {"pin.fill", "checkmark"};
        for (int i = 0; i < izquierdas; ++i)
            izq.append({u(nombresIzq[i]), u(simbolosIzq[i]), TaColor::naranja(), false,
                        [this, n = QString::fromUtf8(nombresIzq[i])] { hechas << n; }});
        const char *nombresDer[] = {"Eliminar", "Archivar"};
        const char *simbolosDer[] = {"trash.fill", "archivebox"};
        // Only the first right action is marked destructive, which the colour check in
        // RielesSegunElSignoDelDesplazamiento relies on.
        for (int i = 0; i < derechas; ++i)
            der.append({u(nombresDer[i]), u(simbolosDer[i]), TaColor::azul(), i == 0,
                        [this, n = QString::fromUtf8(nombresDer[i])] { hechas << n; }});
        fila = std::make_unique<TaDeslizarAcciones>(contenido, izq, der, 0);
        fila->resize(360, 56);
        fila->show();
    }
};

// Press, moves and release all go to `w`, as the pointer grab delivers them;
// screen positions are taken before anything moves.
void arrastrar(QWidget *w, QPoint desde, QPoint hasta, int pasos = 6)
{
    // The content slides under the pointer during the drag, so mapping again at each step would
    // add the row's own movement to the pointer's.
    const QPoint origen = w->mapToGlobal(QPoint(0, 0));
    QMouseEvent pulsar(QEvent::MouseButtonPress, desde, origen + desde, Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(w, &pulsar);
    for (int i = 1; i <= pasos; ++i) {
        // Multiplied before it is divided, so the last step lands exactly on hasta. From (10, 10)
        // to (-90, 12) in six steps, the first move is at (-7, 10).
        const QPoint p = desde + (hasta - desde) * i / pasos;
        QMouseEvent e(QEvent::MouseMove, p, origen + p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QMouseEvent soltar(QEvent::MouseButtonRelease, hasta, origen + hasta, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(w, &soltar);
}

bool rueda(QWidget *w, QPointF delta, Qt::ScrollPhase fase)
{
    // The tests think in pixels; the angle delta, which Qt counts in eighths of a degree, is eight
    // times that, so {-30, 0} carries an angle of -240.
    QWheelEvent e(QPointF(20, 20), w->mapToGlobal(QPointF(20, 20)), delta.toPoint(), delta.toPoint() * 8,
                  Qt::NoButton, Qt::NoModifier, fase, false);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

// Sent by hand because the real pointer is not over the row; without it the row's wheel monitor is
// not installed and sideways scrolling goes untaken.
void entrar(QWidget *w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
}

} // namespace

// The rail is 76 points an action, and the row stays open from 0.55 of it: 83.6 of 152, so -80
// closes and -84 opens. The full swipe is judged on the resisted position. With the figures of
// Resistencia it needs 1.55 x 152 = 235.6: a travel of 410 gives about 234.6 and stays open, 420
// gives about 237.8 and runs the action.
TEST(TaDeslizarAcciones, UmbralesDeSoltar)
{
    ConMovimiento reducido(true);
    // Two right actions: rail 152.
    const struct { double x; double reposo; const char *accion; const char *caso; } casos[] = {
        {-80, 0, nullptr, "0.53 del riel: se cierra"},
        {-84, -152, nullptr, "0.55 del riel: queda abierta"},
        {-152, -152, nullptr, "riel completo"},
        {-410, -152, nullptr, "justo antes del deslizamiento completo"},
        {-420, 0, "Eliminar", "deslizamiento completo: primera acción"},
        {40, 0, nullptr, "sin acciones a la izquierda"},
    };
    for (const auto &c : casos) {
        // A new row for each case, so neither the resting place nor the actions recorded carry
        // over.
        Fila f(0, 2);
        f.fila->mover(c.x);
        f.fila->soltar();
        EXPECT_DOUBLE_EQ(f.fila->reposo(), c.reposo) << c.caso;
        // Equal to reposo straight after soltar only because motion is reduced.
        EXPECT_DOUBLE_EQ(f.fila->dx(), c.reposo) << c.caso;
        EXPECT_EQ(f.hechas, c.accion ? QStringList{u(c.accion)} : QStringList()) << c.caso;
    }
}

// Up to the rail's width the row follows the travel one to one; past it, the expected value fits
// about a third of the rest: 76 + 0.32 x 130.6 = 117.8. Towards a side with no actions it gives
// far less, 12 points for 100.
TEST(TaDeslizarAcciones, Resistencia)
{
    Fila una(1, 0);
    una.fila->mover(206.6);
    EXPECT_NEAR(una.fila->dx(), 117.8, 0.01); // 1.55 x 76 needs 206.6 points of travel
    // mover takes the whole displacement, not a step added to the last one: after 206.6, a call
    // with 60 puts the row at 60.
    una.fila->mover(60);
    EXPECT_DOUBLE_EQ(una.fila->dx(), 60);
    Fila sinIzquierda(0, 1);
    sinIzquierda.fila->mover(100);
    EXPECT_DOUBLE_EQ(sinIzquierda.fila->dx(), 12);
}

TEST(TaDeslizarAcciones, RielesSegunElSignoDelDesplazamiento)
{
    ConMovimiento reducido(true);
    Fila f(1, 2);
    f.fila->mover(70);
    f.fila->soltar();
    // 70 is past 0.55 x 76 = 41.8, so the row opens to the whole rail.
    ASSERT_DOUBLE_EQ(f.fila->reposo(), 76);
    EXPECT_TRUE(f.fila->rielIzquierdo().at(0)->isVisible());
    EXPECT_EQ(f.fila->rielIzquierdo().at(0)->width(), 76);
    EXPECT_FALSE(f.fila->rielDerecho().at(0)->isVisible());
    EXPECT_TRUE(f.fila->escudoVisible());
    capturarPng(f.fila.get(), u("deslizar_izquierda"));

    // Slid left past the closed position: the right rail shows.
    f.fila->mover(f.fila->reposo() - 100);
    // 76 - 100 = -24: one gesture can cross the closed position, and the sign of dx alone decides
    // which rail shows.
    EXPECT_DOUBLE_EQ(f.fila->dx(), -24);
    EXPECT_FALSE(f.fila->rielIzquierdo().at(0)->isVisible());
    EXPECT_TRUE(f.fila->rielDerecho().at(0)->isVisible());
    EXPECT_EQ(f.fila->rielDerecho().at(0)->width(), 12); // both buttons grow together
    f.fila->mover(-152);
    f.fila->soltar();
    capturarPng(f.fila.get(), u("deslizar_derecha"));
    // The first right action is next to the content, and destructive: red deepened.
    EXPECT_LT(f.fila->rielDerecho().at(0)->x(), f.fila->rielDerecho().at(1)->x());
    // The action was built with blue, so this also shows that the destructive flag wins over the
    // colour given.
    EXPECT_EQ(f.fila->rielDerecho().at(0)->fondo(), taProfundizaParaBlanco(TaColor::rojo(), 4.5).actual());
}

TEST(TaDeslizarAcciones, ArrastreConElRaton)
{
    ConMovimiento reducido(true);
    Fila f(1, 1);
    // Vertical drag: nothing moves, the content keeps its press.
    arrastrar(f.fila->contenido(), QPoint(100, 10), QPoint(104, 50));
    // 40 points down against 4 across: the drag is judged vertical and the row leaves it alone.
    EXPECT_DOUBLE_EQ(f.fila->dx(), 0);

    // A sideways drag from the button does not click it.
    arrastrar(f.boton, QPoint(10, 10), QPoint(-90, 12));
    EXPECT_EQ(f.clicsContenido, 0);
    // The button had already taken the press when the drag turned sideways, so it must be released
    // without a click; otherwise it would stay drawn as pressed.
    EXPECT_FALSE(f.boton->isDown());
    EXPECT_DOUBLE_EQ(f.fila->reposo(), -76);

    // A click on the open row's content closes it and does not reach the button.
    const QPoint centroBoton = f.boton->mapTo(f.fila.get(), f.boton->rect().center());
    // Sent to whatever childAt finds on top at the button's centre, as a real click would be. Sent
    // to the button directly, it would reach it even while covered and prove nothing.
    QTest::mouseClick(f.fila.get()->childAt(centroBoton), Qt::LeftButton, {},
                      f.fila.get()->childAt(centroBoton)->mapFrom(f.fila.get(), centroBoton));
    EXPECT_EQ(f.clicsContenido, 0);
    EXPECT_DOUBLE_EQ(f.fila->reposo(), 0);
    EXPECT_DOUBLE_EQ(f.fila->dx(), 0);
    // Closed again, the row lets the button take its clicks.
    QTest::mouseClick(f.boton, Qt::LeftButton);
    EXPECT_EQ(f.clicsContenido, 1);

    // A rail button closes the row, then runs its action.
    f.fila->mover(80);
    f.fila->soltar();
    QTest::mouseClick(f.fila->rielIzquierdo().at(0), Qt::LeftButton);
    EXPECT_EQ(f.hechas, QStringList{u("Fijar")});
    EXPECT_DOUBLE_EQ(f.fila->dx(), 0);
}

TEST(TaDeslizarAcciones, RuedaHorizontal)
{
    ConMovimiento reducido(true);
    Fila f(0, 2);
    entrar(f.fila.get());
    ASSERT_TRUE(f.fila->monitor()->instalado());
    QWidget *destino = f.fila->contenido();

    EXPECT_FALSE(rueda(destino, {0, -20}, Qt::ScrollBegin) && f.fila->dx() != 0); // vertical passes
    EXPECT_DOUBLE_EQ(f.fila->dx(), 0);
    EXPECT_FALSE(f.fila->monitor()->activo());

    rueda(destino, {-30, 2}, Qt::ScrollBegin);
    EXPECT_TRUE(f.fila->monitor()->activo());
    rueda(destino, {-30, 0}, Qt::ScrollUpdate);
    rueda(destino, {-40, 0}, Qt::ScrollUpdate);
    // The first event's delta counts too: 30 + 30 + 40.
    EXPECT_DOUBLE_EQ(f.fila->dx(), -100);
    rueda(destino, {0, 0}, Qt::ScrollEnd);
    EXPECT_DOUBLE_EQ(f.fila->reposo(), -152); // 100 >= 0.55 x 152: open

    // Leaving mid-swipe removes the monitor without settling.
    rueda(destino, {20, 0}, Qt::ScrollBegin);
    // A new gesture starts from the resting place: -152 + 20.
    EXPECT_DOUBLE_EQ(f.fila->dx(), -132);
    QEvent salir(QEvent::Leave);
    QApplication::sendEvent(f.fila.get(), &salir);
    EXPECT_FALSE(f.fila->monitor()->instalado());
    EXPECT_DOUBLE_EQ(f.fila->dx(), -132);

    // Without the monitor, sideways scrolling is not taken.
    EXPECT_DOUBLE_EQ(f.fila->reposo(), -152);
    rueda(destino, {-20, 0}, Qt::ScrollUpdate);
    EXPECT_DOUBLE_EQ(f.fila->dx(), -132);
}

// A wheel with no phases never says that it has ended, so the row has to settle by itself after
// the last event. Two steps of 30 make 60, past 41.8, and it opens to 76.
TEST(TaDeslizarAcciones, RuedaSinFasesTerminaSola)
{
    ConMovimiento reducido(true);
    Fila f(1, 0);
    entrar(f.fila.get());
    rueda(f.fila->contenido(), {30, 0}, Qt::NoScrollPhase);
    rueda(f.fila->contenido(), {30, 0}, Qt::NoScrollPhase);
    EXPECT_DOUBLE_EQ(f.fila->dx(), 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.fila->reposo() == 76; }, 1000));
}

TEST(TaDeslizarAcciones, ResorteSalvoMovimientoReducido)
{
    {
        // Kept in a block of its own so that this setting ends before the opposite one below
        // begins.
        ConMovimiento movimiento(false);
        Fila f(1, 0);
        f.fila->mover(60);
        f.fila->soltar();
        EXPECT_DOUBLE_EQ(f.fila->reposo(), 76);
        EXPECT_LT(f.fila->dx(), 76); // settling
        // Waits for a small distance rather than equality, as the animated value approaches 76 in
        // fractions.
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(f.fila->dx() - 76) < 0.01; }, 2000));
    }
    ConMovimiento reducido(true);
    Fila f(1, 0);
    f.fila->mover(60);
    f.fila->soltar();
    EXPECT_DOUBLE_EQ(f.fila->dx(), 76);
}

TEST(TaDeslizarAcciones, AccionesAccesiblesYRepetidas)
{
    Fila f(2, 1);
    const QStringList acciones = TaAccesible::acciones(f.fila.get());
    for (const char *n : {"Fijar", "Leído", "Eliminar"})
        EXPECT_TRUE(acciones.contains(u(n))) << n;
    // Run by its title, with no swipe: the action happens and the row does not move.
    EXPECT_TRUE(TaAccesible::ejecutar(f.fila.get(), u("Eliminar")));
    EXPECT_EQ(f.hechas, QStringList{u("Eliminar")});
    EXPECT_DOUBLE_EQ(f.fila->dx(), 0);

    TaAccionDeslizar a{u("Eliminar"), u("trash.fill"), TaColor::rojo(), true, {}};
    EXPECT_EQ(a.id(), u("Eliminar·trash.fill"));
    // The same action is given to both sides. Its id, title and symbol joined, is the same, so it
    // is kept on the left and dropped from the right.
    TaDeslizarAcciones repetidas(new QWidget, {a}, {a}, 8);
    EXPECT_EQ(repetidas.rielIzquierdo().size(), 1);
    EXPECT_EQ(repetidas.rielDerecho().size(), 0);
}

// The swipes of a painted list's rows: far enough right the row's first leading action runs, far
// enough left its trailing actions open beside it, once per gesture; a row that is not selectable,
// a short slide and a vertical scroll do nothing of the kind.
TEST(TaDeslizarFilasVista, UnaAccionPorGestoSegunElLado)
{
    QListWidget lista;
    // Forty rows are more than 300 points can show, which leaves the vertical scroll at the end
    // somewhere to go.
    for (int i = 0; i < 40; ++i)
        lista.addItem(QStringLiteral("Fila %1").arg(i));
    lista.item(1)->setFlags(Qt::ItemIsEnabled);   // a header, not a row
    lista.resize(320, 300);
    lista.show();
    QApplication::processEvents();
    QStringList hechas;
    auto *deslizar = new TaDeslizarFilasVista(
        lista,
        [&](const QModelIndex &i, bool inicio) {
            const QString n = i.data().toString();
            QList<TaAccionDeslizar> l;
            if (inicio) {
                // The name is captured by value: it is local to this call and gone by the time the
                // action runs. The list is captured by reference, as it outlives them.
                l.append({u("Hecha"), u("checkmark"), TaColor::verde(), false, [&, n] { hechas << n + u(" hecha"); }});
                l.append({u("Fijar"), u("pin.fill"), TaColor::naranja(), false, [&, n] { hechas << n + u(" fijada"); }});
            } else if (n != QLatin1String("Fila 2")) {
                l.append({u("Eliminar"), u("trash"), TaColor::rojo(), true, [&, n] { hechas << n + u(" eliminada"); }});
                l.append({u("Copiar"), u("doc.on.doc"), TaColor::gris(), false, [&, n] { hechas << n + u(" copiada"); }});
            }
            return l;
        },
        u("accionesFinalesPrueba"));

    const struct {
        int fila;
        double dx;
        const char *hecha;     // the leading action run, or none
        bool menu;             // the trailing menu opened
        const char *caso;
    } casos[] = {
        {0, 120, "Fila 0 hecha", false, "past the threshold to the right: the first leading action only"},
        {0, 111, nullptr, false, "short of it: nothing"},
        {0, -120, nullptr, true, "to the left: the trailing actions, none run"},
        {2, -300, nullptr, false, "no trailing actions: no menu"},
        {1, 300, nullptr, false, "a row that is not selectable"},
        {3, 900, "Fila 3 hecha", false, "a long gesture still runs it once"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        hechas.clear();
        // Triggering an action from code does not close its menu, so the one opened by the third
        // case would still be there when the next expects none.
        if (deslizar->menu())
            deslizar->menu()->close();
        QApplication::processEvents();
        deslizarFila(lista, c.fila, c.dx);
        EXPECT_EQ(hechas, c.hecha ? QStringList{u(c.hecha)} : QStringList());
        // Stops the test on a mismatch, as the block below uses the menu without checking it
        // again.
        ASSERT_EQ(deslizar->menu() != nullptr, c.menu);
        if (c.menu) {
            EXPECT_EQ(deslizar->menu()->objectName(), u("accionesFinalesPrueba"));
            QStringList titulos;
            for (QAction *a : deslizar->menu()->actions())
                titulos << a->text();
            EXPECT_EQ(titulos, QStringList({u("Eliminar"), u("Copiar")}));
            // The second title runs the second action, and for the row that was swiped.
            deslizar->menu()->actions().at(1)->trigger();
            EXPECT_EQ(hechas, QStringList{u("Fila 0 copiada")});
        }
    }

    // Two rows in one gesture: each acts once; the same row again after a pause acts again.
    hechas.clear();
    deslizarFila(lista, 4, 150, 3, true, false);
    deslizarFila(lista, 5, 150, 3, false, false);
    deslizarFila(lista, 5, 150, 3, false, false);
    // The third call adds nothing: row 5 has already acted and no pause has gone by since.
    EXPECT_EQ(hechas, QStringList({u("Fila 4 hecha"), u("Fila 5 hecha")}));
    // Taken from the class's own pause plus a margin, so the test follows if that constant
    // changes.
    QTest::qWait(TaDeslizarFilasVista::kPausaMs + 60);
    deslizarFila(lista, 5, 150, 3, false, false);
    EXPECT_EQ(hechas.size(), 3);

    // A vertical scroll reaches the list.
    hechas.clear();
    // Compared with the value before, since how far one wheel notch scrolls depends on the system
    // and the style.
    const int antes = lista.verticalScrollBar()->value();
    const QPointF centro = QRectF(lista.visualRect(lista.model()->index(3, 0))).center();
    QWheelEvent abajo(centro, lista.viewport()->mapToGlobal(centro), QPoint(0, -60), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(lista.viewport(), &abajo);
    EXPECT_GT(lista.verticalScrollBar()->value(), antes);
    EXPECT_TRUE(hechas.isEmpty());
}
