// The task list sheet: the four orders (a table each), the sort kept per order and per record
// fingerprint (a renamed task sorts again; the same order does not), and, against a real embedded
// service, the header counts, the empty placeholder and what a card's check does (the delivery
// sheet for a task that asks for one, a direct completion otherwise, a reopening when done).
#include "work/editores/HojaEntregaTarea.h"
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
