// The month grid of the tasks tab offscreen: the weekday row from the work calendar's first
// weekday with the leading blanks to match, paging across the year, the month following a
// selected day moved elsewhere (and not a day of the shown month), a click on a painted cell,
// a task dropped on a day (the app's own task-id type only, the first id of several), the
// context menu of a cell, the transitions of a new month, a changed fraction and the drop border
// (and none with reduced motion), and captures of both appearances.
#include "work/agenda/RejillaMesTrabajo.h"
#include "work/FechasTrabajo.h"
#include "work/pantalla/TiraDias.h"

#include "model/TaCalendarioTrabajo.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaMovimiento.h"

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QDateTime dia(int a, int m, int d)
{
    return TaCalendarioTrabajo::inicioDelDia(QDateTime(QDate(a, m, d), QTime(12, 0)));
}

struct Rejilla : ::testing::Test {
    RejillaMesTrabajo r;
    QList<QDateTime> elegidos;
    QList<std::pair<QString, QDateTime>> soltadas;
    QList<QDateTime> completadas;
    void SetUp() override
    {
        r.onElegir = [this](const QDateTime &d) { elegidos.append(d); };
        r.resize(360, r.sizeHint().height());
        r.show();
    }
    void TearDown() override { TaApariencia::compartida().setModo(TaApariencia::Modo::Claro); }
    int celda(const QString &clave) const
    {
        for (int i = 0; i < r.celdas().size(); ++i)
            if (r.celdas()[i].id == clave)
                return i;
        return -1;
    }
};

} // namespace

TEST_F(Rejilla, SemanaDesdeElPrimerDiaYHuecos)
{
    const Qt::DayOfWeek primero = TaCalendarioTrabajo::compartido().copia().primerDia;
    QStringList esperada = cabeceraSemanaTrabajo(primero);
    for (QString &s : esperada)
        s = s.toUpper();
    EXPECT_EQ(r.cabecera(), esperada);
    // March 2026 starts on a Sunday: with a Monday-first week 6 blanks, with Sunday-first none.
    r.fijar(dia(2026, 3, 12), {});
    EXPECT_EQ(r.tituloMes(), mesAnioUI(dia(2026, 3, 1)));
    const int huecos = (Qt::Sunday - primero + 7) % 7;
    EXPECT_EQ(r.celdas().value(huecos).id, QStringLiteral("2026-03-01"));
    EXPECT_EQ(r.celdas().size(), huecos + 31);
}

TEST_F(Rejilla, PaginarYSeguirAlDiaElegido)
{
    r.fijar(dia(2026, 1, 15), {});
    EXPECT_EQ(claveDia(r.mes()), QStringLiteral("2026-01-01"));
    r.anterior()->click();
    EXPECT_EQ(claveDia(r.mes()), QStringLiteral("2025-12-01"));
    // Paging does not select anything there; the selected day stays in January.
    EXPECT_TRUE(elegidos.isEmpty());
    r.siguiente()->click();
    r.siguiente()->click();
    EXPECT_EQ(claveDia(r.mes()), QStringLiteral("2026-02-01"));
    // Another day of January set from outside brings the grid back; a day of the shown month does not move it.
    r.fijar(dia(2026, 1, 20), {});
    EXPECT_EQ(claveDia(r.mes()), QStringLiteral("2026-01-01"));
    r.siguiente()->click();
    r.fijar(dia(2026, 1, 20), {{"2026-01-20", {1, 0}}});   // the same day again: the month stays
    EXPECT_EQ(claveDia(r.mes()), QStringLiteral("2026-02-01"));
    r.fijar(dia(2026, 2, 3), {});
    EXPECT_EQ(claveDia(r.mes()), QStringLiteral("2026-02-01"));

    // A click on a painted cell chooses its day.
    const int i = celda(QStringLiteral("2026-02-14"));
    ASSERT_GE(i, 0);
    QTest::mouseClick(&r, Qt::LeftButton, {}, r.rectCelda(i).center().toPoint());
    ASSERT_EQ(elegidos.size(), 1);
    EXPECT_EQ(claveDia(elegidos[0]), QStringLiteral("2026-02-14"));
    EXPECT_EQ(elegidos[0], TaCalendarioTrabajo::inicioDelDia(elegidos[0]));
}

TEST_F(Rejilla, SoltarTareaYMenuDeCompletadas)
{
    r.fijar(dia(2026, 3, 12), {{"2026-03-12", {2, 1}}, {"2026-03-05", {1, 2}}, {"2026-03-20", {0, 3}}});
    const int i = celda(QStringLiteral("2026-03-18"));
    ASSERT_GE(i, 0);
    const QPoint punto = r.rectCelda(i).center().toPoint();
    QMimeData tareas;
    tareas.setData(QString::fromLatin1(kMimeTareaTrabajo), QByteArray("t1\nt2"));
    {
        // Without a drop callback the cells take nothing.
        QDragEnterEvent entrar(punto, Qt::MoveAction, &tareas, Qt::LeftButton, {});
        QApplication::sendEvent(&r, &entrar);
        EXPECT_FALSE(entrar.isAccepted());
    }
    r.onSoltarTarea = [this](const QString &id, const QDateTime &d) { soltadas.append({id, d}); };
    {
        // Plain text is not a task.
        QMimeData texto;
        texto.setText(QStringLiteral("t1"));
        QDropEvent soltar(punto, Qt::MoveAction, &texto, Qt::LeftButton, {});
        QApplication::sendEvent(&r, &soltar);
        EXPECT_FALSE(soltar.isAccepted());
    }
    QDragEnterEvent entrar(punto, Qt::MoveAction, &tareas, Qt::LeftButton, {});
    QApplication::sendEvent(&r, &entrar);
    EXPECT_TRUE(entrar.isAccepted());
    EXPECT_EQ(r.recibiendo(), QStringLiteral("2026-03-18"));
    r.resize(360, r.sizeHint().height());
    QTRY_VERIFY(!r.animando());   // the border has eased in
    capturarPng(&r, "rejilla_mes_recibiendo_claro");
    QDropEvent soltar(punto, Qt::MoveAction, &tareas, Qt::LeftButton, {});
    QApplication::sendEvent(&r, &soltar);
    EXPECT_TRUE(soltar.isAccepted());
    EXPECT_TRUE(r.recibiendo().isEmpty());
    ASSERT_EQ(soltadas.size(), 1);
    EXPECT_EQ(soltadas[0].first, QStringLiteral("t1"));
    EXPECT_EQ(claveDia(soltadas[0].second), QStringLiteral("2026-03-18"));

    // The context menu: nothing without its callback, else "Ver las completadas de este día".
    QMenu sin;
    r.llenarMenu(&sin, i);
    EXPECT_TRUE(sin.isEmpty());
    r.onVerCompletadas = [this](const QDateTime &d) { completadas.append(d); };
    QMenu menu;
    r.llenarMenu(&menu, i);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Ver las completadas de este día"));
    menu.actions()[0]->trigger();
    ASSERT_EQ(completadas.size(), 1);
    EXPECT_EQ(claveDia(completadas[0]), QStringLiteral("2026-03-18"));

    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&r, "rejilla_mes_oscuro");
}

TEST_F(Rejilla, TransicionesDelMesLaFraccionYElBorde)
{
    // A fraction of a shown day, a month and the border each take their time with motion on, and
    // leave nothing running; a change while the grid is first shown does not animate.
    const auto casos = {false, true};
    for (const bool reducido : casos) {
        SCOPED_TRACE(reducido ? "reducido" : "con movimiento");
        ConMovimiento movimiento(reducido);
        auto rejilla = std::make_unique<RejillaMesTrabajo>();
        rejilla->resize(360, rejilla->sizeHint().height());
        rejilla->show();
        rejilla->fijar(dia(2026, 3, 12), {{"2026-03-12", {2, 1}}});
        EXPECT_FALSE(rejilla->animando());
        rejilla->fijar(dia(2026, 3, 12), {{"2026-03-12", {1, 2}}});   // 1/3 → 2/3
        EXPECT_EQ(rejilla->animando(), !reducido);
        QTRY_VERIFY(!rejilla->animando());
        rejilla->fijar(dia(2026, 3, 12), {{"2026-03-12", {1, 2}}});   // the same counts: nothing moves
        EXPECT_FALSE(rejilla->animando());
        rejilla->siguiente()->click();
        EXPECT_EQ(claveDia(rejilla->mes()), QStringLiteral("2026-04-01"));   // the month itself at once
        EXPECT_EQ(rejilla->animando(), !reducido);
        QTRY_VERIFY(!rejilla->animando());
        rejilla->fijar(dia(2026, 1, 5), {});   // a day chosen elsewhere brings its month in
        EXPECT_EQ(claveDia(rejilla->mes()), QStringLiteral("2026-01-01"));
        EXPECT_EQ(rejilla->animando(), !reducido);
        QTRY_VERIFY(!rejilla->animando());
        rejilla->onSoltarTarea = [](const QString &, const QDateTime &) {};
        QMimeData tarea;
        tarea.setData(QString::fromLatin1(kMimeTareaTrabajo), QByteArray("t1"));
        int celda = -1;
        for (int i = 0; i < rejilla->celdas().size(); ++i)
            if (rejilla->celdas()[i].id == QLatin1String("2026-01-14"))
                celda = i;
        ASSERT_GE(celda, 0);
        QDragEnterEvent entrar(rejilla->rectCelda(celda).center().toPoint(), Qt::MoveAction, &tarea, Qt::LeftButton, {});
        QApplication::sendEvent(rejilla.get(), &entrar);
        EXPECT_EQ(rejilla->recibiendo(), QStringLiteral("2026-01-14"));
        EXPECT_EQ(rejilla->animando(), !reducido);
        // The drag leaves (the border eases out): Qt's drag manager keeps the widget that took the
        // enter as the target of every later drop or leave until one comes, and a synthetic drop
        // sent to another widget by a later test of the process went to the deleted grid.
        QDragLeaveEvent salir;
        QApplication::sendEvent(rejilla.get(), &salir);
        EXPECT_TRUE(rejilla->recibiendo().isEmpty());
        // Gone in the middle of its animations: nothing reaches it afterwards.
        rejilla->siguiente()->click();
        rejilla.reset();
        girar(TaMovimiento::kResaltadoMs + 50);   // past the animations' end
    }
}

TEST_F(Rejilla, CadaDiaSeLeeConSuFechaYSusConteos)
{
    // Assistive tools see each painted day as a button: its day and month, its counts as the
    // value, selected while it is the selected day; a click on the painted cell and the tool's
    // press both choose the day.
    r.fijar(dia(2026, 3, 12), {{"2026-03-12", {2, 1}}, {"2026-03-05", {0, 1}}, {"2026-03-20", {1, 0}}});
    QAccessibleInterface *rejilla = QAccessible::queryAccessibleInterface(&r);
    ASSERT_NE(rejilla, nullptr);
    const auto dias = [&] {
        QHash<QString, QAccessibleInterface *> m;
        for (int i = 0; i < rejilla->childCount(); ++i)
            if (QAccessibleInterface *h = rejilla->child(i); h && h->role() == QAccessible::Button && !h->object())
                m.insert(h->text(QAccessible::Name), h);
        return m;
    };
    ASSERT_EQ(dias().size(), 31);
    const struct { int d; const char *valor; bool seleccionado; } casos[] = {
        {12, "3 tareas, 1 hecha, 2 pendientes", true},
        {5, "1 tarea, 1 hecha, 0 pendientes", false},
        {20, "1 tarea, 0 hechas, 1 pendiente", false},
        {18, "Sin tareas", false},
    };
    for (const auto &c : casos) {
        QAccessibleInterface *h = dias().value(subtituloDia(dia(2026, 3, c.d)));
        ASSERT_NE(h, nullptr) << c.d;
        EXPECT_EQ(h->text(QAccessible::Value), QString::fromUtf8(c.valor)) << c.d;
        EXPECT_EQ(h->state().selected, c.seleccionado) << c.d;
        EXPECT_TRUE(h->state().selectable) << c.d;
        const QRectF zona = r.rectCelda(celda(claveDia(dia(2026, 3, c.d))));
        EXPECT_TRUE(h->rect().contains(r.mapToGlobal(zona.center().toPoint()))) << c.d;
        EXPECT_LE(std::abs(h->rect().width() - zona.width()), 2) << c.d;   // the painted cell, to whole pixels
        EXPECT_GE(rejilla->indexOfChild(h), 0) << c.d;
    }
    // A click on the painted 18th chooses it; once the grid is told, the 18th reads selected.
    QTest::mouseClick(&r, Qt::LeftButton, {}, r.rectCelda(celda(QStringLiteral("2026-03-18"))).center().toPoint());
    ASSERT_EQ(elegidos.size(), 1);
    EXPECT_EQ(elegidos.last(), dia(2026, 3, 18));
    r.fijar(elegidos.last(), {});
    EXPECT_TRUE(dias().value(subtituloDia(dia(2026, 3, 18)))->state().selected);
    EXPECT_FALSE(dias().value(subtituloDia(dia(2026, 3, 12)))->state().selected);
    // The tool's press on the 5th chooses it as the click did.
    QAccessibleInterface *cinco = dias().value(subtituloDia(dia(2026, 3, 5)));
    ASSERT_NE(cinco->actionInterface(), nullptr);
    EXPECT_EQ(cinco->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    cinco->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(elegidos.size(), 2);
    EXPECT_EQ(elegidos.last(), dia(2026, 3, 5));
}
