// A task's detail reused for another task (`mostrarOtra`, as the column does for a task after a
// task) shows what a view made for that task shows, in every section and not only in the first
// screen: each case goes from a task with something of everything to one that differs in some
// of it, and back, and compares the whole column (made tall enough to need no scrolling) with a
// new view's, pixel for pixel and widget for widget (texts, tips, states, places). A section kept
// or filled in place that still holds something of the last task fails here.
#include "work/detalle/DetalleTareaView.h"
#include "work/kit/FilasTrabajo.h"

#include "support/EsperaEventos.h"
#include "support/MostradosBajoVisibles.h"
#include "support/RelojFalso.h"
#include "theme/controles/TaAccesible.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kAna = QStringLiteral("ana"), kLuis = QStringLiteral("luis"), kEva = QStringLiteral("eva");

QDateTime dia(int d, int h = 9) { return QDateTime(QDate(2026, 3, d), QTime(h, 0)); }

QList<Subtarea> subtareas(int n, const QString &texto, bool conDuenos)
{
    QList<Subtarea> l;
    for (int i = 0; i < n; ++i) {
        Subtarea s{QStringLiteral("s%1").arg(i), QStringLiteral("%1 %2").arg(texto).arg(i), i % 3 == 0, {}, std::nullopt, std::nullopt};
        if (conDuenos && i % 2)
            s.responsableUid = kLuis;
        if (conDuenos && i % 4 == 1)
            s.venceTs = dia(9);
        l.append(s);
    }
    return l;
}

QList<ComentarioTarea> comentarios(int n, const QString &texto)
{
    QList<ComentarioTarea> l;
    for (int i = 0; i < n; ++i) {
        ComentarioTarea c;
        c.uid = i % 2 ? kLuis : kAna;
        c.nombre = i % 2 ? QStringLiteral("Luis") : QStringLiteral("Ana");
        c.texto = QStringLiteral("%1 %2").arg(texto).arg(i);
        c.ts = dia(4).addSecs(600 * i);
        c.indice = i;
        l.append(c);
    }
    return l;
}

// Something of everything: people with answers, a goal, a space, a folding description, a due
// time, subtasks, reminders, attachments, comments, time spent, a reported progress.
Tarea completa()
{
    Tarea t;
    t.id = QStringLiteral("a1");
    t.titulo = QStringLiteral("Preparar el informe");
    t.estado = QStringLiteral("En progreso");
    t.prioridad = QStringLiteral("Alta");
    t.favorito = true;
    t.venceTs = dia(6, 17);
    t.conHora = true;
    t.ts = dia(1);
    t.creadorUid = kAna;
    t.responsables = {kAna, kLuis};
    t.corresponsables = {kEva};
    t.aceptacion = {{kLuis, QStringLiteral("aceptada")}};
    t.asignadorUid = kAna;
    t.espacioId = QStringLiteral("s1");
    t.origen = QStringLiteral("Meta de ventas");
    for (int i = 0; i < 6; ++i)
        t.descripcion += QStringLiteral("Línea %1 de lo que hay que reunir para el informe.\n").arg(i);
    t.subtareas = subtareas(4, QStringLiteral("Paso"), false);
    t.comentarios = comentarios(3, QStringLiteral("Comentario"));
    t.adjuntos = {{QStringLiteral("https://x/a.pdf"), QStringLiteral("archivo"), QStringLiteral("cifras.pdf"), 0},
                  {QStringLiteral("https://x/b.png"), QStringLiteral("imagen"), QStringLiteral("grafico.png"), 1}};
    RecordatorioTarea r;
    r.minutos = 30;
    t.recordatorios = {r};
    t.tiempoSegundos = 3600;
    t.avance = 40;
    return t;
}

EntradasDetalleTarea entradas()
{
    EntradasDetalleTarea e;
    for (const auto &[id, nombre] : {std::pair{kAna, QStringLiteral("Ana")}, {kLuis, QStringLiteral("Luis")}, {kEva, QStringLiteral("Eva")}})
        e.dir.insert(id, Persona{id, nombre});
    e.personas = e.dir.values();
    std::sort(e.personas.begin(), e.personas.end(), [](const Persona &a, const Persona &b) { return a.id < b.id; });
    e.miUid = kAna;
    e.miNombre = QStringLiteral("Ana");
    e.empresaId = QStringLiteral("e1");
    Espacio ventas, compras;
    ventas.id = QStringLiteral("s1");
    ventas.nombre = QStringLiteral("Ventas");
    compras.id = QStringLiteral("s2");
    compras.nombre = QStringLiteral("Compras del trimestre");
    e.espacios = {ventas, compras};
    e.puedeCambiarResponsables = true;
    e.onAvisar = [](AccionAvisoTarea) {};
    return e;
}

// Every widget the view shows, by its place: class, name, texts, tips, state and size.
QStringList firma(QWidget *raiz)
{
    std::vector<std::pair<QPoint, QString>> ws;
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(raiz))
            continue;
        QStringList s{QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->toolTip(), w->accessibleName(),
                      w->accessibleDescription(), QString::number(w->isEnabled()),
                      QStringLiteral("%1x%2").arg(w->width()).arg(w->height())};
        if (auto *l = qobject_cast<QLabel *>(w))
            s << l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            s << b->text() << QString::number(b->isChecked());
        if (auto *c = qobject_cast<QComboBox *>(w))
            s << c->currentText() << QString::number(c->count());
        // The reminders' presets follow the due date (the other menus are filled as they open).
        if (auto *b = qobject_cast<QToolButton *>(w); b && b->menu() && w->objectName() == QLatin1String("anadirRecordatorio"))
            for (QAction *a : b->menu()->actions())
                s << a->text();
        ws.emplace_back(w->mapTo(raiz, QPoint()), s.join(QLatin1Char('|')));
    }
    std::sort(ws.begin(), ws.end(), [](const auto &a, const auto &b) {
        return std::tuple(a.first.y(), a.first.x(), a.second) < std::tuple(b.first.y(), b.first.x(), b.second);
    });
    QStringList r;
    for (const auto &[p, s] : ws)
        r << QStringLiteral("%1,%2 ").arg(p.x()).arg(p.y()) + s;
    return r;
}

constexpr QSize kTam(700, 3400);

// What the window's backing store holds: the frames painted, not a fresh rendering (a repaint
// skipped leaves the old pixels there).
QImage enPantalla(QWidget &w)
{
    return w.screen()->grabWindow(w.winId()).toImage();
}

std::unique_ptr<DetalleTareaView> vista(const Tarea &t, const EntradasDetalleTarea &e, Reloj &reloj)
{
    auto v = std::make_unique<DetalleTareaView>(t, e, reloj);
    v->resize(kTam);
    v->show();
    QTest::qWait(20);
    return v;
}

// The reused view against a new one of the same task, painted with nothing kept (the kept paints
// of labels, chips, faces and the description would copy into the new view what the reused one
// shows, right or wrong).
void comoNueva(DetalleTareaView &reusada, const Tarea &t, const EntradasDetalleTarea &e, Reloj &reloj)
{
    // Its frames painted: what is on screen is what it paints now (a repaint skipped never gets
    // there; a busy machine only takes longer).
    esperarQue([&] { return enPantalla(reusada) == reusada.grab().toImage(); }, 5000);
    const QImage ia = reusada.grab().toImage(), pa = enPantalla(reusada);
    TaPinturaCopiada::olvidar();
    auto nueva = vista(t, e, reloj);
    esperarQue([&] { return enPantalla(*nueva) == nueva->grab().toImage() && firma(nueva.get()) == firma(&reusada); }, 5000);
    ASSERT_EQ(nueva->panel()->verticalScrollBar()->maximum(), 0) << "la columna no cabe: la comparación no la vería entera";
    EXPECT_EQ(reusada.panel()->verticalScrollBar()->value(), 0);
    const QStringList a = firma(&reusada), b = firma(nueva.get());
    EXPECT_EQ(a, b);
    const QImage ib = nueva->grab().toImage();
    EXPECT_EQ(ia.size(), ib.size());
    EXPECT_TRUE(ia == ib) << "la vista reutilizada no se ve como una nueva";
    EXPECT_TRUE(pa == enPantalla(*nueva)) << "en pantalla no queda lo que una vista nueva pinta";
}

} // namespace

TEST(DetalleReusado, OtraTareaSeVeComoEnUnaVistaNueva)
{
    RelojFalso reloj{dia(5, 10)};
    const struct {
        const char *caso;
        std::function<void(Tarea &, EntradasDetalleTarea &)> cambiar;
        std::function<void(Tarea &)> antes = {};   // the first task, when not `completa()` itself
    } casos[] = {
        {"sin recordatorios, otra fecha",
         [](Tarea &t, EntradasDetalleTarea &) {
             t.recordatorios.clear();
             t.venceTs = dia(12, 8);
             t.conHora = false;
         },
         [](Tarea &t) { t.recordatorios.clear(); }},
        {"otras subtareas, con dueños y fechas",
         [](Tarea &t, EntradasDetalleTarea &) { t.subtareas = subtareas(7, QStringLiteral("Otro paso"), true); }},
        {"otros adjuntos",
         [](Tarea &t, EntradasDetalleTarea &) {
             t.adjuntos = {{QStringLiteral("https://x/c.mp4"), QStringLiteral("video"), QStringLiteral("visita.mp4"), 0},
                           {QStringLiteral("https://x/d.pdf"), QStringLiteral("archivo"), QStringLiteral("contrato firmado.pdf"), 1},
                           {QStringLiteral("https://x/e.m4a"), QStringLiteral("audio"), QStringLiteral("nota de voz.m4a"), 2}};
         }},
        {"otros comentarios", [](Tarea &t, EntradasDetalleTarea &) { t.comentarios = comentarios(5, QStringLiteral("Respuesta")); }},
        {"otro estado, otra prioridad, otro avance",
         [](Tarea &t, EntradasDetalleTarea &) {
             t.estado = QStringLiteral("En revisión");
             t.prioridad = QStringLiteral("Urgente");
             t.avance = 70;
             t.subtareas[1].hecha = true;
         }},
        {"un título largo",
         [](Tarea &t, EntradasDetalleTarea &) {
             t.titulo = QStringLiteral("Llamar al proveedor ").repeated(14);
         }},
        {"de otra persona, con menos derechos",
         [](Tarea &t, EntradasDetalleTarea &e) {
             t.titulo = QStringLiteral("Revisar el contrato de Luis");
             t.creadorUid = kLuis;
             t.responsables = {kLuis};
             t.corresponsables = {kAna};
             t.aceptacion = {{kAna, QStringLiteral("pendiente")}};
             t.asignadorUid = kLuis;
             t.asignadorNombre = QStringLiteral("Luis");
             t.estadoAsignacion = QStringLiteral("pendiente");
             t.avance.reset();
             e.puedeCambiarResponsables = false;
             e.bloqueoDeGesto = [](const QString &g) -> std::optional<QString> {
                 if (g == QLatin1String("tarea.subtareas") || g == QLatin1String("tarea.repetir"))
                     return QStringLiteral("Tu puesto no permite cambiar esto.");
                 return std::nullopt;
             };
         }},
        {"de otra persona, con los mismos derechos y otra gente en las mismas filas",
         [](Tarea &t, EntradasDetalleTarea &) {
             t.creadorUid = kLuis;
             t.responsables = {kLuis, kEva};
             t.corresponsables = {kAna};
             t.aceptacion = {{kEva, QStringLiteral("rechazada")}};
             t.asignadorUid = kLuis;
         }},
        {"otra gente en otras filas",
         [](Tarea &t, EntradasDetalleTarea &) {
             t.responsables = {kAna};
             t.corresponsables = {};
             t.observadores = {kLuis};
             t.aceptacion = {};
         }},
        {"más responsables de los que caben en las caras",
         [](Tarea &t, EntradasDetalleTarea &) {
             t.responsables = {kEva, kLuis, kAna, QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("x3")};
         }},
        {"otra meta", [](Tarea &t, EntradasDetalleTarea &) { t.origen = QStringLiteral("Compras"); }},
        {"otro espacio, otra descripción y otro registro",
         [](Tarea &t, EntradasDetalleTarea &) {
             t.espacioId = QStringLiteral("s2");
             t.tiempoSegundos = 5400;
             t.ts = dia(3, 15);
             t.favorito = false;
             t.avance = 90;
             t.descripcion = QStringLiteral("Otra cosa que hacer, con **más** texto.\n").repeated(5);
         }},
        {"una descripción corta", [](Tarea &t, EntradasDetalleTarea &) { t.descripcion = QStringLiteral("Una línea."); }},
        {"hecha", [](Tarea &t, EntradasDetalleTarea &) {
             t.estado = QStringLiteral("Completada");
             t.hecha = true;
             t.completadaTs = dia(4, 12);
         }},
        {"vencida, sin descripción, sin espacio ni meta",
         [](Tarea &t, EntradasDetalleTarea &) {
             t.venceTs = dia(2);
             t.conHora = false;
             t.descripcion.clear();
             t.espacioId.clear();
             t.origen.clear();
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Tarea a = completa();
        if (c.antes)
            c.antes(a);
        Tarea b = a;
        b.id = QStringLiteral("b2");
        EntradasDetalleTarea eb = entradas();
        c.cambiar(b, eb);
        auto v = vista(a, entradas(), reloj);
        ASSERT_TRUE(v->mostrarOtra(b, eb));
        QTest::qWait(20);
        comoNueva(*v, b, eb, reloj);
        // And back: nothing of the second stays for the first.
        ASSERT_TRUE(v->mostrarOtra(a, entradas()));
        QTest::qWait(20);
        comoNueva(*v, a, entradas(), reloj);
    }
}

namespace {

// Paints of each section (by name) while it is installed.
struct PinturasDeSecciones : QObject {
    QHash<QString, int> veces;
    PinturasDeSecciones() { qApp->installEventFilter(this); }
    ~PinturasDeSecciones() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->objectName().startsWith(QLatin1String("grupo.")))
            ++veces[o->objectName()];
        return false;
    }
};

} // namespace

// Another task whose header is built again (its frame differs) or kept, above sections all kept
// or filled in place: each section is painted at most once, and what the window's backing store holds once the frames are painted is a new
// view's picture (a repaint skipped would leave the last task's pixels there, which a grab,
// rendering afresh, would not show).
TEST(DetalleReusado, EnPantallaQuedaLoDeUnaVistaNueva)
{
    RelojFalso reloj{dia(5, 10)};
    const Tarea a = completa();
    const struct {
        const char *caso;
        std::function<void(Tarea &)> cambiar;
    } casos[] = {
        {"la cabecera sin descripción", [](Tarea &t) { t.descripcion.clear(); }},
        {"la cabecera sin avance", [](Tarea &t) { t.avance.reset(); }},
        {"la cabecera igual, otro título", [](Tarea &t) { t.titulo = QStringLiteral("Otro título"); }},
        {"un título de tres líneas", [](Tarea &t) { t.titulo = QStringLiteral("Un título largo de verdad ").repeated(6); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Tarea b = a;
        b.id = QStringLiteral("b2");
        c.cambiar(b);
        auto v = std::make_unique<DetalleTareaView>(a, entradas(), reloj);
        v->resize(700, 900);
        v->show();
        // Its first frames painted before the count starts.
        esperarQue([&] { return enPantalla(*v) == v->grab().toImage(); }, 5000);
        PinturasDeSecciones pinturas;
        ASSERT_TRUE(v->mostrarOtra(b, entradas()));
        QTest::qWait(80);
        for (auto it = pinturas.veces.cbegin(); it != pinturas.veces.cend(); ++it)
            EXPECT_LE(it.value(), 1) << qPrintable(it.key());
        esperarQue([&] { return enPantalla(*v) == v->grab().toImage(); }, 5000);
        const QImage reusada = enPantalla(*v);
        TaPinturaCopiada::olvidar();
        auto nueva = std::make_unique<DetalleTareaView>(b, entradas(), reloj);
        nueva->resize(700, 900);
        nueva->show();
        esperarQue([&] { return reusada == enPantalla(*nueva); }, 5000);
        EXPECT_TRUE(reusada == enPantalla(*nueva)) << "en pantalla no queda lo que una vista nueva pinta";
    }
}

// The priority picker of a task after a task is the same row whatever the choices (the task's
// own priority adds a fourth): it hides its last segment or shows one more (made once), and shows
// what a new view shows; the row made again was a widget shown under a shown parent at every switch.
TEST(DetalleReusado, LaPrioridadSeCambiaEnSuSitio)
{
    RelojFalso reloj{dia(5, 10)};
    const struct {
        const char *prioridad;
        int mostrados;   // widgets shown under shown parents: one new segment at most
    } pasos[] = {{"Urgente", 1}, {"Alta", 0}, {"Crítica", 1}, {"Urgente", 0}, {"Baja", 0}, {"Media", 0}};
    Tarea a = completa();
    auto v = vista(a, entradas(), reloj);
    const QPointer<QWidget> selector = v->findChild<QWidget *>(QStringLiteral("selectorPrioridad"));
    ASSERT_TRUE(selector);
    QPointer<QToolButton> hecho;
    bool visto = false;
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.prioridad);
        Tarea b = a;
        b.id = b.id + QLatin1Char('x');
        b.prioridad = QString::fromUtf8(p.prioridad);
        MostradosBajoVisibles mostrados(v.get());
        ASSERT_TRUE(v->mostrarOtra(b, entradas()));
        QTest::qWait(20);
        EXPECT_EQ(mostrados.mostrados.size(), p.mostrados) << qPrintable(mostrados.nombres().join(QLatin1Char(' ')));
        ASSERT_EQ(v->findChild<QWidget *>(QStringLiteral("selectorPrioridad")), selector.data()) << "la fila se hizo de nuevo";
        // The fourth segment, once made, is hidden for three choices and shown again for four.
        QToolButton *cuarto = nullptr;
        for (QToolButton *s : selector->findChildren<QToolButton *>(QStringLiteral("prioridad.3")))
            if (s->isVisibleTo(selector))
                cuarto = s;
        if (cuarto && !visto) {
            hecho = cuarto;
            visto = true;
        } else if (cuarto) {
            EXPECT_EQ(cuarto, hecho.data()) << "el cuarto segmento se hizo de nuevo";
        }
        QStringList textos;
        for (QToolButton *s : selector->findChildren<QToolButton *>())
            if (s->isChecked())
                textos << s->text();
        EXPECT_EQ(textos, QStringList{b.prioridad});
        comoNueva(*v, b, entradas(), reloj);
        a = b;
    }
}

// The header band of a task after a task is the same band whatever the description (none: the
// button to write one; short; folding, with its "Ver más") and the tint: the description takes
// the new text in place and "Ver más" is hidden rather than let go, so no widget is shown under
// the shown view but "Ver más" shown again; and the view is a new one's, pixels and widgets. (Another
// goal is another tint, with which the sections of the task's accent are built again: not counted.)
TEST(DetalleReusado, LaCabeceraSeLlenaEnSuSitio)
{
    RelojFalso reloj{dia(5, 10)};
    const QString pliega = completa().descripcion;
    const struct {
        const char *caso;
        const char *descripcion;   // nullptr: the folding one
        const char *origen;
        int mostrados;   // -1: not counted
    } pasos[] = {{"corta", "Una descripción corta.", "Meta de ventas", 0},
                 {"sin descripción", "", "Meta de ventas", 0},
                 {"corta, otra meta y otro color", "Dos **palabras**.", "Otra meta", -1},
                 {"sin descripción, otra meta", "  ", "Meta del trimestre", -1},
                 {"la que se pliega", nullptr, "Meta de ventas", -1},
                 {"otra que se pliega", "Primera línea.\nSegunda, con *formato*.\nTercera.\nCuarta, que plegada no se ve.", "Meta de ventas", 0},
                 {"sin descripción tras la que se pliega", "", "Meta de ventas", 0},
                 {"la que se pliega, tras ninguna", nullptr, "Meta de ventas", 1},
                 {"corta tras la que se pliega", "Corta.", "Meta de ventas", 0}};
    Tarea a = completa();
    auto v = vista(a, entradas(), reloj);
    const QPointer<QWidget> banda = v->cabecera();
    ASSERT_TRUE(banda);
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.caso);
        Tarea b = a;
        b.id = b.id + QLatin1Char('x');
        b.descripcion = p.descripcion ? QString::fromUtf8(p.descripcion) : pliega;
        b.origen = QString::fromUtf8(p.origen);
        MostradosBajoVisibles mostrados(v.get());
        ASSERT_TRUE(v->mostrarOtra(b, entradas()));
        QTest::qWait(20);
        EXPECT_EQ(v->cabecera(), banda.data()) << "la cabecera se hizo de nuevo";
        if (p.mostrados >= 0) {
            EXPECT_EQ(mostrados.mostrados.size(), p.mostrados) << qPrintable(mostrados.nombres().join(QLatin1Char(' ')));
        }
        // What assistive tools read: the text as text, or the button that writes one.
        const bool vacia = b.descripcion.trimmed().isEmpty();
        QWidget *descripcion = v->findChild<QWidget *>(vacia ? QStringLiteral("anadirDescripcion") : QStringLiteral("descripcionTarea"));
        ASSERT_TRUE(descripcion);
        EXPECT_EQ(TaAccesible::rol(descripcion), vacia ? QAccessible::Button : QAccessible::StaticText);
        EXPECT_EQ(TaAccesible::acciones(descripcion).contains(QAccessibleActionInterface::pressAction()), vacia);
        if (!vacia) {
            EXPECT_TRUE(descripcion->accessibleDescription().startsWith(b.descripcion.left(5).remove(QLatin1Char('*'))))
                << qPrintable(descripcion->accessibleDescription());
        }
        comoNueva(*v, b, entradas(), reloj);
        a = b;
    }
}

// A task given to her by a colleague after another (the cards "Por aceptar" of two people, then
// one she accepted, one she turned down): the people section is the same one, its "Asignación" row
// too, with the answer's text and colour in its chip, nothing shown anew in it (her answer's pills
// and the strip's buttons are other rows'); and the view is a new one's, pixels and widgets. Made
// anew in its place, the row was painted a frame after the rest of the detail.
TEST(DetalleReusado, LaAsignacionSeCambiaEnSuSitio)
{
    RelojFalso reloj{dia(5, 10)};
    const struct {
        const char *quien;
        const char *respuesta;
        const char *chip;
    } pasos[] = {{"luis", "pendiente", "Pendiente"}, {"eva", "pendiente", "Pendiente"}, {"luis", "aceptada", "Aceptada"},
                 {"eva", "rechazada", "Rechazada"}, {"luis", "pendiente", "Pendiente"}};
    const auto dada = [](const char *quien, const char *respuesta, int n) {
        Tarea t = completa();
        t.id = QStringLiteral("p%1").arg(n);
        t.creadorUid = QString::fromLatin1(quien);
        t.asignadorUid = QString::fromLatin1(quien);
        t.asignadorNombre = QString::fromLatin1(quien);
        t.responsables = {kAna};
        t.corresponsables.clear();
        t.asignadoUid = kAna;
        t.estadoAsignacion = QString::fromLatin1(respuesta);
        t.aceptacion = {{kAna, QString::fromLatin1(respuesta)}};
        return t;
    };
    EntradasDetalleTarea e = entradas();
    e.puedeCambiarResponsables = false;
    Tarea a = dada("eva", "aceptada", 0);
    auto v = vista(a, e, reloj);
    const QPointer<QWidget> fila = v->findChild<QWidget *>(QStringLiteral("filaAsignacion"));
    ASSERT_TRUE(fila);
    for (int i = 0; i < int(std::size(pasos)); ++i) {
        const auto &p = pasos[i];
        SCOPED_TRACE(std::string(p.quien) + " " + p.respuesta);
        const Tarea b = dada(p.quien, p.respuesta, i + 1);
        MostradosBajoVisibles mostrados(v.get());
        ASSERT_TRUE(v->mostrarOtra(b, e));
        QTest::qWait(20);
        ASSERT_EQ(v->findChild<QWidget *>(QStringLiteral("filaAsignacion")), fila.data()) << "la fila se hizo de nuevo";
        for (const QPointer<QWidget> &w : mostrados.mostrados)
            EXPECT_FALSE(w && (w == fila || fila->isAncestorOf(w))) << qPrintable(mostrados.nombres().join(QLatin1Char(' ')));
        auto *chip = fila->findChild<TaPastilla *>(QStringLiteral("chipAsignacion"));
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->texto().toStdString(), p.chip);
        comoNueva(*v, b, e, reloj);
        a = b;
    }
}
