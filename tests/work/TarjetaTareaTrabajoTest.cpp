// The task card of the lists outside the task list, against a real embedded service: what its
// check, star and body do (with and without the caller's open and close), its swipe sides, its
// options menu by the task's state, and the menu opened by a held press.
#include "work/pantalla/TarjetaTareaTrabajo.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"

#include "theme/listas/TaDeslizarAcciones.h"

#include <QMenu>

namespace {

QStringList entradas(QMenu *m)
{
    QStringList r;
    for (QAction *a : m->actions())
        r << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return r;
}

QStringList rieles(const QList<TaBotonRiel *> &l)
{
    QStringList r;
    for (TaBotonRiel *b : l)
        r << b->accionDeslizar().titulo;
    return r;
}

} // namespace

TEST_F(Pantalla, TarjetaDeTareaClicsDeslizarYMenu)
{
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Pintar la fachada"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*a) != nullptr; }));
    QStringList abiertas, cerradas;
    QWidget marco;
    marco.resize(360, 80);
    auto *tarjeta = new TarjetaTareaTrabajo(*modelo, modelo->tareas().tarea(*a), {}, &marco);
    tarjeta->setGeometry(0, 0, 360, tarjeta->heightForWidth(360));
    marco.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marco));
    auto actual = [&] { return modelo->tareas().tarea(*a); };
    auto seguir = [&] { tarjeta->setTarea(actual()); };
    QObject::connect(&modelo->tareas(), &TareasStore::tareasCambio, tarjeta, seguir);
    capturarPng(&marco, "trabajo_tarjeta_tarea");

    // Without the caller's actions: the body opens nothing, the menu starts with closing, the
    // check completes at once (no delivery sheet) and reopens.
    const DisposicionFilaTarea d = tarjeta->disposicion();
    QTest::mouseClick(tarjeta->fila(), Qt::LeftButton, {}, d.titulo.center().toPoint());
    EXPECT_FALSE(modelo->hoja());
    EXPECT_EQ(rieles(tarjeta->deslizar()->rielIzquierdo()), QStringList{"Hecha"});
    EXPECT_EQ(rieles(tarjeta->deslizar()->rielDerecho()), (QStringList{"Mañana", "Favorita"}));
    tarjeta->abrirMenu(tarjeta->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(tarjeta->menu());
    EXPECT_EQ(entradas(tarjeta->menu()),
              (QStringList{"Marcar hecha", "Marcar favorita", "—", "Prioridad", "Vencimiento", "—", "Copiar título"}));
    tarjeta->menu()->close();
    QTest::mouseClick(tarjeta->fila(), Qt::LeftButton, {}, d.check.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return actual()->terminada() && tarjeta->tarea()->terminada(); }));
    EXPECT_FALSE(modelo->tareaAEntregar());
    EXPECT_EQ(rieles(tarjeta->deslizar()->rielIzquierdo()), QStringList{"Reabrir"});
    // The star.
    QTest::mouseClick(tarjeta->fila(), Qt::LeftButton, {}, tarjeta->disposicion().estrella.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return actual()->favorito; }));
    ASSERT_TRUE(esperarQue([&] { return rieles(tarjeta->deslizar()->rielDerecho()).value(1) == QStringLiteral("Quitar"); }));
    // The done side's button reopens it.
    tarjeta->deslizar()->rielIzquierdo().first()->click();
    ASSERT_TRUE(esperarQue([&] { return !actual()->terminada(); }));

    // With the caller's open and close: the body opens, the check and the done side call the
    // caller's close, the menu offers "Abrir tarea" and "Marcar hecha…".
    delete tarjeta;
    tarjeta = new TarjetaTareaTrabajo(*modelo, actual(),
                                      {[&](const Tarea &t) { abiertas << t.id; }, [&](const Tarea &t) { cerradas << t.id; }}, &marco);
    tarjeta->setGeometry(0, 0, 360, tarjeta->heightForWidth(360));
    tarjeta->show();
    const DisposicionFilaTarea d2 = tarjeta->disposicion();
    QTest::mouseClick(tarjeta->fila(), Qt::LeftButton, {}, d2.titulo.center().toPoint());
    EXPECT_EQ(abiertas, QStringList{*a});
    QTest::mouseClick(tarjeta->fila(), Qt::LeftButton, {}, d2.check.center().toPoint());
    tarjeta->deslizar()->rielIzquierdo().first()->click();
    EXPECT_EQ(cerradas, (QStringList{*a, *a}));
    girar(150);
    EXPECT_FALSE(actual()->terminada());   // the card wrote nothing itself
    // A held press opens the menu, and its release opens nothing.
    QTest::mousePress(tarjeta->fila(), Qt::LeftButton, {}, d2.titulo.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return tarjeta->menu() != nullptr; }, 2000));
    QTest::mouseRelease(tarjeta->fila(), Qt::LeftButton, {}, d2.titulo.center().toPoint());
    EXPECT_EQ(abiertas.size(), 1);
    EXPECT_EQ(entradas(tarjeta->menu()).mid(0, 2), (QStringList{"Abrir tarea", "Marcar hecha…"}));
    tarjeta->menu()->close();
}
