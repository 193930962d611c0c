// Another task chosen while a task's detail is shown: the same view shows it, as a list reuses its
// cells, and nothing of the last task comes along. Each case leaves some of the view's own state
// on the first task (scrolled, unfolded, a title being edited, the focus timer running, a draft,
// an open menu or dialog, the pointer over a row) and then shows the second: the view's pixels are
// those of a new view of the second task, and the state is a new view's.
#include "EntornoTareas.h"

#include "work/detalle/DetalleTareaView.h"
#include "work/kit/FilasTrabajo.h"

#include "SubidaFalsa.h"
#include "support/RelojFalso.h"

#include <QCursor>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

db::Value texto(const QString &s) { return db::Value(s.toStdString()); }
db::Value instante(const QDateTime &d) { return db::Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch())); }

// A task of `uid` with a description long enough to fold, `subtareas` subtasks and three comments
// (the same in every task: that section stays when another task is shown).
db::Value tareaCon(const QString &uid, const QString &titulo, int subtareas, const QString &estado, int dias)
{
    db::Array subs, comentarios;
    for (int i = 0; i < subtareas; ++i)
        subs.push_back(doc::mapa({{"id", texto(QStringLiteral("s%1").arg(i))},
                                  {"texto", texto(QStringLiteral("%1, paso %2").arg(titulo).arg(i))},
                                  {"hecha", db::Value(i % 2 == 0)}}));
    const QDateTime base(QDate(2026, 3, 5), QTime(9, 0));
    for (int i = 0; i < 3; ++i)
        comentarios.push_back(doc::mapa({{"uid", texto(uid)}, {"nombre", "Ana"},
                                         {"texto", texto(QStringLiteral("Comentario %1").arg(i))},
                                         {"ts", instante(base.addSecs(-600 * (i + 1)))}}));
    QString descripcion;
    for (int i = 0; i < 6; ++i)
        descripcion += titulo + QStringLiteral(": línea %1 de la descripción.\n").arg(i);
    return doc::mapa({{"titulo", texto(titulo)},
                      {"descripcion", texto(descripcion)},
                      {"estado", texto(estado)},
                      {"hecha", db::Value(false)},
                      {"venceTs", instante(base.addDays(dias))},
                      {"ts", instante(base.addDays(-3))},
                      {"creadorUid", texto(uid)},
                      {"responsables", db::Value(db::Array{texto(uid)})},
                      {"subtareas", db::Value(std::move(subs))},
                      {"comentarios", db::Value(std::move(comentarios))}});
}

QList<QWidget *> menusYDialogosVisibles()
{
    QList<QWidget *> r;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<QMenu *>(w) || w->windowType() == Qt::Popup || w->windowType() == Qt::Dialog ||
                               w->windowType() == Qt::Sheet))
            r << w;
    return r;
}

struct DetalleOtraTarea : EntornoTareas {
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    TareaPtr primera, segunda;

    void SetUp() override
    {
        EntornoTareas::SetUp();
        primera = crear("a1", tareaCon(ana, QStringLiteral("Preparar el informe"), 8, QStringLiteral("Pendiente"), 0));
        segunda = crear("b2", tareaCon(ana, QStringLiteral("Llamar al proveedor"), 3, QStringLiteral("En progreso"), 4));
        ASSERT_TRUE(primera && segunda);
    }
    EntradasDetalleTarea entradas()
    {
        EntradasDetalleTarea e;
        e.store = store.get();
        const Persona yo{ana, QStringLiteral("Ana")};
        const Persona luis{QStringLiteral("luis"), QStringLiteral("Luis")};
        e.dir.insert(yo.id, yo);
        e.dir.insert(luis.id, luis);
        e.personas = {yo, luis};
        e.miUid = ana;
        e.miNombre = QStringLiteral("Ana");
        e.empresaId = QStringLiteral("e1");
        e.puedeCambiarResponsables = true;
        return e;
    }
    // A view of `t` in a window of its own, shown and settled.
    std::unique_ptr<DetalleTareaView> vista(const Tarea &t)
    {
        auto v = std::make_unique<DetalleTareaView>(t, entradas(), reloj);
        v->resize(700, 640);
        v->show();
        asentar(*v);
        return v;
    }
    static void asentar(DetalleTareaView &v)
    {
        esperarQue([&] {
            auto *b = v.findChild<QWidget *>(QStringLiteral("bitacoraTarea"));
            return b && b->property("estado").toString() != QLatin1String("cargando");
        }, 300);
        QTest::qWait(30);
    }
};

} // namespace

TEST_F(DetalleOtraTarea, NadaDeLaAnteriorPasaALaSiguiente)
{
    const struct {
        const char *caso;
        std::function<void(DetalleTareaView &)> dejar;
    } casos[] = {
        {"nada", [](DetalleTareaView &) {}},
        {"desplazada hasta el final",
         [](DetalleTareaView &v) { v.panel()->verticalScrollBar()->setValue(v.panel()->verticalScrollBar()->maximum()); }},
        {"la descripción desplegada",
         [](DetalleTareaView &v) { v.cabecera()->findChild<QPushButton *>(QStringLiteral("verMasDescripcion"))->click(); }},
        {"el título en edición",
         [](DetalleTareaView &v) {
             v.empezarEdicionTitulo();
             v.campoTitulo()->setText(QStringLiteral("Un título a medias"));
         }},
        {"el enfoque en marcha", [this](DetalleTareaView &v) {
             v.alternarEnfoque();
             reloj.avanzar(90'000);
         }},
        {"una subtarea a medio escribir", [](DetalleTareaView &v) { v.campoSubtarea()->setText(QStringLiteral("Paso nuevo")); }},
        {"un comentario a medio escribir",
         [](DetalleTareaView &v) { v.campoComentario()->setPlainText(QStringLiteral("Lo que iba a decir")); }},
        {"la subtarea nueva para otra persona",
         [](DetalleTareaView &v) {
             auto *b = v.findChild<QToolButton *>(QStringLiteral("duenoSubtarea"));
             const QList<QAction *> acciones = b->menu()->actions();
             acciones.last()->trigger();   // the last candidate
             ASSERT_FALSE(v.findChild<QToolButton *>(QStringLiteral("duenoSubtarea"))->text().isEmpty());
         }},
        {"el selector de fecha abierto", [](DetalleTareaView &v) { v.abrirSelectorFecha(); }},
        {"la confirmación de una subtarea abierta",
         [](DetalleTareaView &v) {
             auto *b = v.findChild<QToolButton *>(QStringLiteral("opcionesSubtarea"));
             QMenu *m = b->menu();
             emit m->aboutToShow();
             for (QAction *a : m->actions())
                 if (a->text() == QStringLiteral("Convertir en tarea…"))
                     a->trigger();
             ASSERT_TRUE(v.confirmacion());
         }},
        {"un menú de personas abierto",
         [](DetalleTareaView &v) {
             QMenu *m = v.menuReparto(ListaGenteTarea::corresponsables);
             m->popup(v.mapToGlobal(QPoint(40, 40)));
             ASSERT_TRUE(m->isVisible());
         }},
        {"el puntero sobre un comentario",
         [](DetalleTareaView &v) {
             QWidget *c = v.findChildren<QWidget *>(QStringLiteral("comentario")).value(1);
             v.panel()->ensureWidgetVisible(c);
             QTest::qWait(10);
             QCursor::setPos(c->mapToGlobal(c->rect().center()));
             QTest::mouseMove(c, c->rect().center());
             QTest::qWait(10);
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const qint64 tiempoAntes = store->tarea(QStringLiteral("a1"))->tiempoSegundos;
        auto v = vista(*primera);
        c.dejar(*v);
        QTest::qWait(20);
        const int tareas = int(store->tareas().size());
        ASSERT_TRUE(v->mostrarOtra(*segunda, entradas()));
        asentar(*v);

        // The state of a new view.
        EXPECT_EQ(v->tarea(), *segunda);
        EXPECT_EQ(v->panel()->verticalScrollBar()->value(), 0);
        EXPECT_FALSE(v->enfoque().activo());
        EXPECT_FALSE(v->campoTitulo()->isVisible());
        EXPECT_EQ(v->campoTitulo()->text(), segunda->titulo);
        EXPECT_TRUE(v->campoSubtarea()->text().isEmpty());
        EXPECT_TRUE(v->campoComentario()->toPlainText().isEmpty());
        EXPECT_FALSE(v->campoComentario()->document()->isUndoAvailable());
        EXPECT_TRUE(v->findChild<QToolButton *>(QStringLiteral("duenoSubtarea"))->text().isEmpty());
        EXPECT_EQ(v->confirmacion(), nullptr);
        EXPECT_EQ(v->selectorFecha(), nullptr);
        EXPECT_EQ(menusYDialogosVisibles(), QList<QWidget *>());
        for (QWidget *w : v->findChildren<QWidget *>())
            if (w->testAttribute(Qt::WA_UnderMouse)) {
                EXPECT_TRUE(w->isVisible() && w->rect().contains(w->mapFromGlobal(QCursor::pos())))
                    << w->metaObject()->className() << " " << qPrintable(w->objectName()) << " sigue bajo el puntero";
            }
        // Nothing the last task's dialogs would have done was done.
        EXPECT_EQ(int(store->tareas().size()), tareas);
        // A running focus period went to the first task, as when its view went.
        if (QByteArray(c.caso) == "el enfoque en marcha") {
            EXPECT_TRUE(esperarQue([&] {
                const TareaPtr t = store->tarea(QStringLiteral("a1"));
                return t && t->tiempoSegundos == tiempoAntes + 90;
            }));
        }
        // The second task's seen mark was written.
        EXPECT_TRUE(esperarQue([&] {
            const TareaPtr t = store->tarea(QStringLiteral("b2"));
            return t && t->vistoPor.contains(ana);
        }));

        // The pixels of a new view of the second task.
        QCursor::setPos(QPoint(-100, -100));
        QTest::mouseMove(v.get(), QPoint(-10, -10));
        auto nueva = vista(*segunda);
        asentar(*v);
        const QImage reusada = v->grab().toImage();
        const QImage esperada = nueva->grab().toImage();
        EXPECT_EQ(reusada.size(), esperada.size());
        EXPECT_TRUE(reusada == esperada) << "la vista reutilizada no se ve como una nueva";
    }
}

// While an upload of the last task runs, or its failures are listed, the view stays that task's
// (the column builds a new view for the other one): the file is attached to the task it was
// dropped on, and once nothing of it is left the view shows another task again.
TEST_F(DetalleOtraTarea, UnaSubidaSeQuedaConSuTarea)
{
    SubidaFalsa *subida = nullptr;
    EntradasDetalleTarea e = entradas();
    e.subidas = [&subida]() -> std::unique_ptr<SubidaAdjuntosTarea> {
        auto s = std::make_unique<SubidaFalsa>();
        subida = s.get();
        return s;
    };
    QTemporaryDir carpeta;
    const QString bueno = carpeta.filePath(QStringLiteral("informe.pdf"));
    const QString malo = carpeta.filePath(QStringLiteral("falla.pdf"));
    for (const QString &ruta : {bueno, malo}) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    DetalleTareaView v(*primera, e, reloj);
    v.resize(700, 640);
    v.show();
    ASSERT_TRUE(subida);
    subida->libres = 0;

    v.encolarAdjuntos({QUrl::fromLocalFile(bueno)});
    ASSERT_TRUE(esperarQue([&] { return subida->subiendo(); }));
    EXPECT_FALSE(v.mostrarOtra(*segunda, e));
    EXPECT_EQ(v.tarea().id, QStringLiteral("a1"));
    subida->libres = 1;
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = store->tarea(QStringLiteral("a1"));
        return t && t->adjuntos.size() == 1 && !subida->subiendo();
    }));
    EXPECT_TRUE(store->tarea(QStringLiteral("b2"))->adjuntos.isEmpty());

    subida->libres = 1;
    v.encolarAdjuntos({QUrl::fromLocalFile(malo)});
    ASSERT_TRUE(esperarQue([&] { return v.fallidos().size() == 1; }));
    EXPECT_FALSE(v.mostrarOtra(*segunda, e));
    v.descartarFallo(malo);
    EXPECT_TRUE(v.mostrarOtra(*segunda, e));
    EXPECT_EQ(v.tarea().id, QStringLiteral("b2"));
}

// The subtasks' rows follow another task as a list's cells do: the rows there are take its
// subtasks, the rest are added or taken out, a row with a second line (an owner, a date) is built
// for it; the section looks as a new view's would, and a kept row acts on the subtask it shows.
TEST_F(DetalleOtraTarea, LasFilasDeSubtareasSirvenAOtraTarea)
{
    const auto subtareas = [](int n, const QString &texto, bool conDuenos) {
        QList<Subtarea> l;
        for (int i = 0; i < n; ++i) {
            Subtarea s{QStringLiteral("s%1").arg(i), QStringLiteral("%1 %2").arg(texto).arg(i), i % 3 == 0, {}, std::nullopt, std::nullopt};
            if (conDuenos && i % 2)
                s.responsableUid = QStringLiteral("luis");
            if (conDuenos && i % 4 == 1)
                s.venceTs = QDateTime(QDate(2026, 3, 9), QTime(9, 0));
            l.append(s);
        }
        return l;
    };
    const struct {
        const char *caso;
        QList<Subtarea> de, a;
    } casos[] = {
        {"menos", subtareas(8, QStringLiteral("Uno"), false), subtareas(3, QStringLiteral("Dos"), false)},
        {"más", subtareas(3, QStringLiteral("Uno"), false), subtareas(8, QStringLiteral("Dos"), false)},
        {"de ninguna a tres", {}, subtareas(3, QStringLiteral("Dos"), false)},
        {"de tres a ninguna", subtareas(3, QStringLiteral("Uno"), false), {}},
        {"con dueños y fechas después", subtareas(6, QStringLiteral("Uno"), false), subtareas(6, QStringLiteral("Dos"), true)},
        {"con dueños y fechas antes", subtareas(6, QStringLiteral("Uno"), true), subtareas(5, QStringLiteral("Dos"), false)},
        {"más de doscientas", subtareas(250, QStringLiteral("Uno"), false), subtareas(4, QStringLiteral("Dos"), false)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Tarea de = *primera, a = *segunda;
        de.subtareas = c.de;
        a.subtareas = c.a;
        EntradasDetalleTarea e = entradas();
        e.store = nullptr;   // no writes, no log: only what the section shows
        DetalleTareaView v(de, e, reloj);
        v.resize(700, 640);
        v.show();
        QTest::qWait(10);
        ASSERT_TRUE(v.mostrarOtra(a, e));
        DetalleTareaView nueva(a, e, reloj);
        nueva.resize(700, 640);
        nueva.show();
        QTest::qWait(10);
        GrupoTrabajo *g = v.grupo(QStringLiteral("SUBTAREAS")), *esperado = nueva.grupo(QStringLiteral("SUBTAREAS"));
        ASSERT_TRUE(g && esperado);
        EXPECT_EQ(g->filas(), esperado->filas());
        EXPECT_EQ(g->separadores(), esperado->separadores());
        QStringList filas, filasEsperadas;
        for (int i = 0; i < g->filas(); ++i) {
            filas << g->fila(i)->objectName();
            filasEsperadas << esperado->fila(i)->objectName();
        }
        EXPECT_EQ(filas, filasEsperadas);
        // Scrolled to the section once both are laid out, both pictures.
        esperarQue([&] {
            v.panel()->ensureWidgetVisible(g, 0, 0);
            nueva.panel()->ensureWidgetVisible(esperado, 0, 0);
            return v.panel()->verticalScrollBar()->value() == nueva.panel()->verticalScrollBar()->value() &&
                   v.grab().toImage() == nueva.grab().toImage();
        }, 5000);
        EXPECT_EQ(v.panel()->verticalScrollBar()->value(), nueva.panel()->verticalScrollBar()->value());
        EXPECT_TRUE(v.grab().toImage() == nueva.grab().toImage()) << "la sección no se ve como en una vista nueva";
    }

    // A kept row's tick acts on the subtask it now shows.
    auto v = vista(*primera);
    ASSERT_TRUE(v->mostrarOtra(*segunda, entradas()));
    asentar(*v);
    QWidget *fila = v->grupo(QStringLiteral("SUBTAREAS"))->fila(2);   // after the progress line: the second subtask
    ASSERT_TRUE(fila);
    ASSERT_EQ(fila->objectName(), QStringLiteral("subtarea.s1"));
    const bool antesA = store->tarea(QStringLiteral("a1"))->subtareas.at(1).hecha;
    const bool antesB = store->tarea(QStringLiteral("b2"))->subtareas.at(1).hecha;
    QTest::mouseClick(fila->findChild<QAbstractButton *>(QStringLiteral("tickSubtarea")), Qt::LeftButton);
    EXPECT_TRUE(esperarQue([&] { return store->tarea(QStringLiteral("b2"))->subtareas.at(1).hecha != antesB; }));
    EXPECT_EQ(store->tarea(QStringLiteral("a1"))->subtareas.at(1).hecha, antesA);
}
