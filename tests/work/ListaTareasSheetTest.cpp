// The task list sheet: the four orders (a table each), the sort kept per order and per record
// fingerprint (a renamed task sorts again; the same order does not), and, against a real embedded
// service, the header counts, the empty placeholder and what a card's check does (the delivery
// sheet for a task that asks for one, a direct completion otherwise, a reopening when done).
#include "work/editores/HojaEntregaTarea.h"
#include "work/detalle/ListaTarjetasTarea.h"
#include "work/editores/ListaTareasSheet.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"

#include "work/pantalla/TarjetaTareaTrabajo.h"
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "platform/db/Timestamp.h"

#include <cmath>

namespace {

TareaPtr tarea(const char *id, const char *titulo, std::optional<QDate> vence = {}, const char *estado = "Pendiente",
               QStringList responsables = {})
{
    auto t = std::make_shared<Tarea>();
    t->id = QString::fromUtf8(id);
    t->titulo = QString::fromUtf8(titulo);
    t->estado = QString::fromUtf8(estado);
    if (vence)
        t->venceTs = QDateTime(*vence, QTime(9, 0));
    t->responsables = std::move(responsables);
    return t;
}

QStringList ids(const QList<TareaPtr> &l)
{
    QStringList r;
    for (const TareaPtr &t : l)
        r.append(t->id);
    return r;
}

} // namespace

TEST(ListaTareas, CuatroOrdenes)
{
    const QList<TareaPtr> fechas{tarea("a", "x", QDate(2026, 5, 3)), tarea("b", "x"), tarea("c", "x", QDate(2026, 5, 1)), tarea("d", "x")};
    EXPECT_EQ(ids(ordenarLista(fechas, OrdenListaTareas::vence, {})), (QStringList{"c", "a", "b", "d"}));
    const QList<TareaPtr> titulos{tarea("1", "beta"), tarea("2", "Alfa"), tarea("3", "alfa")};
    EXPECT_EQ(ids(ordenarLista(titulos, OrdenListaTareas::titulo, {})), (QStringList{"2", "3", "1"}));
    QList<TareaPtr> estados;
    const char *orden[] = {"Pendiente", "En revisión", "Aprobada", "Completada", "Esperando información", "Bloqueada", "En progreso",
                           "Cancelada", ""};
    for (const char *e : orden)
        estados.append(tarea(e, "x", {}, e));
    EXPECT_EQ(ids(ordenarLista(estados, OrdenListaTareas::estado, {})),
              (QStringList{"", "Aprobada", "Bloqueada", "Cancelada", "Completada", "En progreso", "En revisión", "Esperando información",
                           "Pendiente"}));
    QHash<QString, Persona> dir;
    dir.insert(QStringLiteral("u1"), Persona{QStringLiteral("u1"), QStringLiteral("Zoe")});
    dir.insert(QStringLiteral("u2"), Persona{QStringLiteral("u2"), QStringLiteral("Ana")});
    const QList<TareaPtr> gente{tarea("nadie", "x"), tarea("zoe", "x", {}, "Pendiente", {"u1"}),
                                tarea("fuera", "x", {}, "Pendiente", {"desconocido"}), tarea("ana", "x", {}, "Pendiente", {"u2"})};
    EXPECT_EQ(ids(ordenarLista(gente, OrdenListaTareas::responsable, dir)), (QStringList{"ana", "zoe", "nadie", "fuera"}));
    // The fingerprint follows the records and their sequence.
    EXPECT_EQ(huellaLista({}), 0);
    EXPECT_NE(huellaLista(titulos), huellaLista({titulos[1], titulos[0], titulos[2]}));
    QList<TareaPtr> renombrada = titulos;
    renombrada[0] = tarea("1", "gamma");
    EXPECT_NE(huellaLista(titulos), huellaLista(renombrada));
    EXPECT_EQ(ordenListaDesde(QStringLiteral("Título")), OrdenListaTareas::titulo);
    EXPECT_FALSE(ordenListaDesde(QStringLiteral("titulo")));
}

TEST_F(Pantalla, HojaListaDeTareas)
{
    // Empty: "0 tareas", no order bar, the placeholder.
    auto vacia = std::make_unique<ListaTareasSheet>(*modelo, QStringLiteral("Favoritas"), QList<TareaPtr>{}, nullptr, nullptr);
    vacia->setAttribute(Qt::WA_DeleteOnClose, false);
    vacia->show();
    EXPECT_EQ(vacia->findChild<QLabel *>(QStringLiteral("subtituloHoja"))->text(), QStringLiteral("0 tareas"));
    EXPECT_FALSE(vacia->selectorOrden());
    ASSERT_TRUE(vacia->findChild<NoDisponibleTrabajo *>());
    EXPECT_EQ(vacia->findChild<NoDisponibleTrabajo *>()->titulo(), QStringLiteral("Sin tareas"));

    const TareaPtr conEntrega = crear("t1", db::Value::map({{"titulo", db::Value(std::string("Beta"))},
                                                            {"hecha", db::Value(false)},
                                                            {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})}}));
    const TareaPtr directa = crear("t2", db::Value::map({{"titulo", db::Value(std::string("Alfa"))},
                                                         {"pideEntrega", db::Value(false)},
                                                         {"hecha", db::Value(false)},
                                                         {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})}}));
    ASSERT_TRUE(conEntrega && directa);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea("t1") && modelo->tareas().tarea("t2"); }));
    auto hoja = std::make_unique<ListaTareasSheet>(*modelo, QStringLiteral("Pendientes"),
                                                   QList<TareaPtr>{modelo->tareas().tarea("t1"), modelo->tareas().tarea("t2")}, nullptr, nullptr);
    hoja->setAttribute(Qt::WA_DeleteOnClose, false);
    hoja->show();
    EXPECT_EQ(hoja->findChild<QLabel *>(QStringLiteral("subtituloHoja"))->text(), QStringLiteral("2 tareas"));
    ASSERT_TRUE(hoja->selectorOrden());
    EXPECT_EQ(hoja->selectorOrden()->count(), 4);
    EXPECT_EQ(hoja->selectorOrden()->toolTip(), QStringLiteral("Ordenar la lista"));
    const int antes = hoja->ordenaciones();
    hoja->ordenadas();
    EXPECT_EQ(hoja->ordenaciones(), antes);   // a redraw sorts nothing
    hoja->selectorOrden()->setCurrentIndex(1);
    emit hoja->selectorOrden()->activated(1);
    EXPECT_EQ(ids(hoja->ordenadas()), (QStringList{"t2", "t1"}));
    hoja->setOrden(OrdenListaTareas::titulo);   // the same: not again
    EXPECT_EQ(hoja->ordenaciones(), antes + 1);
    // One list view, its rows painted as cards in the order shown.
    ASSERT_TRUE(hoja->lista());
    EXPECT_TRUE(hoja->findChildren<TarjetaTareaTrabajo *>().isEmpty());
    ASSERT_EQ(hoja->lista()->model()->rowCount(), 2);
    girar(20);
    EXPECT_GT(hoja->rectDe("t2").height(), 20);
    EXPECT_LT(hoja->rectDe("t2").top(), hoja->rectDe("t1").top());
    capturarPng(hoja.get(), "lista_tareas_titulo");

    // The check: the delivery sheet for the task that asks for one; nothing written yet.
    hoja->alCerrar(*modelo->tareas().tarea("t1"));
    ASSERT_TRUE(hoja->entrega());
    EXPECT_EQ(hoja->entrega()->windowTitle(), QStringLiteral("Completar tarea"));
    hoja->entrega()->pie()->cancelar()->click();
    ASSERT_TRUE(esperarQue([&] { return !hoja->entrega(); }));
    girar(50);
    EXPECT_FALSE(modelo->tareas().tarea("t1")->hecha);
    // Without delivery: completed at once; done, the check reopens it.
    hoja->alCerrar(*modelo->tareas().tarea("t2"));
    EXPECT_FALSE(hoja->entrega());
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea("t2")->hecha; }));
    hoja->alCerrar(*modelo->tareas().tarea("t2"));
    ASSERT_TRUE(esperarQue([&] { return !modelo->tareas().tarea("t2")->hecha; }));

    // Clicks on the painted cards: the check completes (and the card shows the store's new
    // record), the star marks the favourite, elsewhere opens the task.
    QStringList abiertas;
    auto lista = std::make_unique<ListaTareasSheet>(*modelo, QStringLiteral("Pendientes"),
                                                    QList<TareaPtr>{modelo->tareas().tarea("t1"), modelo->tareas().tarea("t2")},
                                                    [&](const Tarea &t) { abiertas << t.id; }, nullptr);
    lista->setAttribute(Qt::WA_DeleteOnClose, false);
    lista->show();
    girar(20);
    QWidget *vista = lista->lista()->viewport();
    const auto clic = [&](const QRectF &zona) { QTest::mouseClick(vista, Qt::LeftButton, {}, zona.center().toPoint()); };
    clic(lista->disposicionDe("t2").check);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea("t2")->hecha; }));
    ASSERT_TRUE(esperarQue([&] { return lista->disposicionDe("t2").hecha; })) << "the card follows the store";
    const bool favorita = modelo->tareas().tarea("t1")->favorito;
    clic(lista->disposicionDe("t1").estrella);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea("t1")->favorito != favorita; }));
    EXPECT_TRUE(abiertas.isEmpty());
    const QRectF tarjeta = lista->disposicionDe("t1").tarjeta;
    clic(QRectF(tarjeta.center().x(), tarjeta.top() + 4, 2, 2));
    ASSERT_TRUE(esperarQue([&] { return abiertas == QStringList{"t1"}; }));
    // A secondary click opens the card's options menu.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, tarjeta.center().toPoint(), vista->mapToGlobal(tarjeta.center().toPoint()));
    QCoreApplication::sendEvent(vista, &menu);
    QMenu *abierto = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (abierto = lista->findChild<QMenu *>(QStringLiteral("menuTarjetaTarea"))) != nullptr; }));
    EXPECT_FALSE(abierto->actions().isEmpty());
    abierto->close();
}

// A sheet of twelve cards (long titles, done, favourite, priorities, dates, two responsibles),
// in light and dark, at the top and scrolled to its end: the list scrolls inside the sheet, each
// card in its row with the column's inset, and each row as tall as its card's layout. The
// captures are the sheet's look, compared pixel by pixel when its painting changes. Then its
// cards' wheel, long press, slide and keyboard.
TEST_F(Pantalla, HojaListaDeDoceTarjetas)
{
    const qint64 hoy = QDateTime(QDate::currentDate(), QTime(9, 0)).toMSecsSinceEpoch();
    QList<TareaPtr> tareas;
    for (int i = 0; i < 12; ++i) {
        const std::string id = "c" + std::to_string(10 + i);
        const std::string titulo = "Tarea " + std::to_string(i + 1) +
                                   (i % 4 == 0 ? " con un título largo que no cabe en una sola línea de la tarjeta de la hoja" : "");
        db::Value campos = db::Value::map({{"titulo", db::Value(titulo)},
                              {"hecha", db::Value(i % 5 == 3)},
                              {"favorito", db::Value(i % 3 == 1)},
                              {"prioridad", db::Value(std::string(i % 3 == 0 ? "alta" : i % 3 == 1 ? "media" : "baja"))},
                              {"origen", db::Value(std::string(i % 2 ? "Soporte" : "Ventas"))},
                              {"venceTs", db::Value(db::Timestamp::fromMillis(hoy + qint64(i % 7 - 3) * 86400000))},
                              {"responsables", i % 2 ? db::Value(db::Array{db::Value(ana.toStdString()), db::Value(std::string("beto"))})
                                                     : db::Value(db::Array{db::Value(ana.toStdString())})}});
        const TareaPtr t = crear(id, std::move(campos));
        ASSERT_TRUE(t);
        ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(QString::fromStdString(id)) != nullptr; }));
        tareas.append(modelo->tareas().tarea(QString::fromStdString(id)));
    }
    auto hoja = std::make_unique<ListaTareasSheet>(*modelo, QStringLiteral("Pendientes"), tareas, nullptr, nullptr);
    hoja->setAttribute(Qt::WA_DeleteOnClose, false);
    hoja->resize(640, 720);
    hoja->show();
    girar(50);
    QListView *l = hoja->lista();
    ASSERT_TRUE(l);
    ASSERT_EQ(l->model()->rowCount(), 12);
    // Each row: its card's layout with 4 points above and below, 16 at the sides.
    for (int i = 0; i < 12; ++i) {
        const TareaPtr t = hoja->ordenadas().value(i);
        const QRect fila = l->visualRect(l->model()->index(i, 0));
        const DisposicionFilaTarea d = hoja->disposicionDe(t->id);
        EXPECT_EQ(fila.height(), int(std::ceil(d.altoFila)) + 8) << t->id.toStdString();
        // The column's 16 points and the row's own 8 at either side.
        EXPECT_EQ(d.tarjeta.left(), fila.left() + 24) << t->id.toStdString();
        EXPECT_EQ(d.tarjeta.right(), fila.left() + fila.width() - 24) << t->id.toStdString();
    }
    // The list scrolls itself: the last card comes into view at the end.
    ASSERT_GT(l->verticalScrollBar()->maximum(), 0);
    capturarPng(hoja.get(), "hoja-lista-arriba-claro");
    l->verticalScrollBar()->setValue(l->verticalScrollBar()->maximum());
    girar(20);
    EXPECT_LE(hoja->rectDe(QStringLiteral("c21")).bottom(), l->viewport()->height());
    capturarPng(hoja.get(), "hoja-lista-abajo-claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(20);
    capturarPng(hoja.get(), "hoja-lista-abajo-oscuro");
    l->verticalScrollBar()->setValue(0);
    girar(20);
    capturarPng(hoja.get(), "hoja-lista-arriba-oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // The cards' gestures, as the details' cards: a vertical wheel scrolls the sheet's list; a
    // press held 0.35 s opens the card's menu; a long slide to the right completes a task
    // (c12: no delivery asked); Tab reaches the list, Down moves, Return opens.
    QStringList abiertas;
    hoja = std::make_unique<ListaTareasSheet>(*modelo, QStringLiteral("Pendientes"), tareas,
                                              [&](const Tarea &t) { abiertas << t.id; }, nullptr);
    hoja->setAttribute(Qt::WA_DeleteOnClose, false);
    hoja->resize(640, 720);
    hoja->show();
    girar(50);
    ListaTarjetasTarea *lt = hoja->lista();
    QWidget *vp = lt->viewport();
    const QPoint enCarta = hoja->disposicionDe(hoja->ordenadas().value(1)->id).tarjeta.center().toPoint();
    QWheelEvent rueda(QPointF(enCarta), QPointF(vp->mapToGlobal(enCarta)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vp, &rueda);
    EXPECT_GT(lt->verticalScrollBar()->value(), 0);
    lt->verticalScrollBar()->setValue(0);
    girar(20);
    QTest::mousePress(vp, Qt::LeftButton, {}, enCarta);
    ASSERT_TRUE(esperarQue([&] { return lt->menu() != nullptr; }));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, enCarta);
    lt->menu()->close();
    girar(20);
    EXPECT_TRUE(abiertas.isEmpty());
    ASSERT_TRUE(db::Value(false) == campo("c12", "hecha"));
    ASSERT_TRUE(e.escribir(ruta("c12"), db::Value::map({{"titulo", db::Value(std::string("Sin entrega"))},
                                                         {"pideEntrega", db::Value(false)},
                                                         {"hecha", db::Value(false)},
                                                         {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea("c12") && modelo->tareas().tarea("c12")->titulo == "Sin entrega"; }));
    ASSERT_TRUE(esperarQue([&] { return hoja->disposicionDe("c12").tarjeta.isValid(); }));
    lt->deslizar(lt->filaDe("c12"), 400);
    lt->soltarDeslizada();
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea("c12")->hecha; }));
    hoja->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(hoja.get()));
    lt->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(lt->hasFocus());
    QTest::keyClick(lt, Qt::Key_Down);
    QTest::keyClick(lt, Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return abiertas == QStringList{hoja->ordenadas().value(1)->id}; }))
        << abiertas.join(u',').toStdString() << " fila " << lt->currentIndex().row() << " " << hoja->isVisible();
}
