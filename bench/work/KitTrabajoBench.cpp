// The work kit and the detail column: the flow of 200 chips (pure arrangement, and the QLayout
// placing 200 chip widgets), and the detail column of a task with 20 subtasks, 10 people and 5
// attachments from nothing to its first painted frame (built, laid out and painted offscreen),
// alone and as a selection change in a live column; a task row of the work list painted with a
// new layout (its first paint) and painted again with its kept layout.
#include <QApplication>

#include "EjecutarBench.h"

#include "work/detalle/ResumenTareaVista.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/kit/DisposicionKit.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TiraDias.h"
#include "work/ProductividadTrabajo.h"

#include "theme/controles/TaPastilla.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace {

// The generator has a fixed seed, so each run arranges the same 200 sizes and the timings of two
// runs can be compared. bounded(80) yields 0 to 79, so the widths run from 40 to 119 at a constant
// height of 20.
QList<QSizeF> chips200()
{
    QList<QSizeF> t;
    QRandomGenerator r(7);
    for (int i = 0; i < 200; ++i)
        t.append(QSizeF(40 + r.bounded(80), 20));
    return t;
}

// The sizes are built before the loop, so the timed part is the arrangement alone, with no widgets
// involved. DoNotOptimize takes the result because an unused one could let the compiler drop the
// call.
void BM_FlujoPuro200(benchmark::State &state)
{
    const QList<QSizeF> t = chips200();
    for (auto _ : state)
        benchmark::DoNotOptimize(acomodoFlujo(t, 420, 6, 6));
}
BENCHMARK(BM_FlujoPuro200)->Unit(benchmark::kMicrosecond);

// Uses the same 420, 6 and 6 as the pure arrangement, so the gap between the two timings comes
// from the chips' own sizes and the cost of real widgets. The widget w is never shown: the loop
// calls setGeometry itself instead of waiting for resize events.
void BM_FlujoLayout200(benchmark::State &state)
{
    QWidget w;
    auto *flujo = new FlujoTrabajo(6, 6, &w);
    for (int i = 0; i < 200; ++i)
        flujo->addWidget(chipTrabajo(QStringLiteral("Etiqueta %1").arg(i), TaColor::azul()));
    w.resize(420, 2000);
    int ancho = 420;
    for (auto _ : state) {
        // Starting from 420, the first pass asks for 421, the second for 420, and so on, so no
        // pass repeats the width before it.
        ancho = ancho == 420 ? 421 : 420;   // a new width each pass: nothing cached
        flujo->setGeometry(QRect(0, 0, ancho, 2000));
    }
}
BENCHMARK(BM_FlujoLayout200)->Unit(benchmark::kMicrosecond);

Tarea tareaGrande(const QString &id)
{
    Tarea t;
    t.id = id;
    t.titulo = QStringLiteral("Preparar el informe trimestral de ventas");
    t.estado = QStringLiteral("En progreso");
    t.prioridad = QStringLiteral("Alta");
    t.favorito = true;
    t.venceTs = QDateTime(QDate(2026, 3, 6), QTime(9, 0));
    t.descripcion = QStringLiteral("Reunir las cifras y preparar los gráficos para la reunión del lunes.");
    // These ids, p0 to p9, are the keys that directorio() fills, so each person of the task has an
    // entry there. Changing the count here means changing it there too.
    for (int i = 0; i < 10; ++i)
        t.responsables << QStringLiteral("p%1").arg(i);
    // Subtasks 0, 3, 6, 9, 12, 15 and 18 are done, which makes 7 of 20 and gives a partly finished
    // list.
    for (int i = 0; i < 20; ++i)
        t.subtareas.append({QString::number(i), QStringLiteral("Subtarea número %1").arg(i + 1), i % 3 == 0});
    for (int i = 0; i < 5; ++i)
        t.adjuntos.append({QStringLiteral("https://x/%1.pdf").arg(i), QStringLiteral("archivo"), QStringLiteral("doc%1.pdf").arg(i)});
    return t;
}

QHash<QString, Persona> directorio()
{
    QHash<QString, Persona> dir;
    for (int i = 0; i < 10; ++i)
        dir.insert(QStringLiteral("p%1").arg(i), Persona{QStringLiteral("p%1").arg(i), QStringLiteral("Persona %1").arg(i)});
    return dir;
}

// The view is built and destroyed inside the loop, so both costs are part of the time. The painter
// is declared after the view and therefore ends first, and the image outlives both. The event loop
// does not run here, so work the view might post for later is not waited for.
void BM_DetalleTareaPrimerCuadro(benchmark::State &state)
{
    const Tarea t = tareaGrande("t1");
    const QHash<QString, Persona> dir = directorio();
    QImage lienzo(520, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ResumenTareaVista v(t, dir, QStringLiteral("p0"));
        v.resize(520, 900);
        v.setAttribute(Qt::WA_DontShowOnScreen);
        v.show();
        QPainter p(&lienzo);
        v.render(&p);
    }
}
BENCHMARK(BM_DetalleTareaPrimerCuadro)->Unit(benchmark::kMillisecond);

// The database form of a task about as large as the one tareaGrande() makes, for the cases that go
// through the model. Only the title depends on n, so two such tasks weigh the same and switching
// between them compares like with like.
db::Value mapaTarea(int n)
{
    db::Array subtareas;
    for (int i = 0; i < 20; ++i)
        subtareas.push_back(db::Value::map({{"id", db::Value(std::to_string(i))},
                                            {"texto", db::Value("Subtarea " + std::to_string(i))},
                                            {"hecha", db::Value(i % 3 == 0)}}));
    db::Array personas;
    for (int i = 0; i < 10; ++i)
        personas.push_back(db::Value("p" + std::to_string(i)));
    db::Array adjuntos;
    for (int i = 0; i < 5; ++i)
        adjuntos.push_back(db::Value::map({{"url", db::Value("https://x/" + std::to_string(i))},
                                           {"tipo", db::Value(std::string("archivo"))},
                                           {"nombre", db::Value("doc" + std::to_string(i) + ".pdf")}}));
    return db::Value::map({{"titulo", db::Value("Tarea " + std::to_string(n))}, {"hecha", db::Value(false)},
                           {"responsables", db::Value(std::move(personas))},
                           {"subtareas", db::Value(std::move(subtareas))}, {"adjuntos", db::Value(std::move(adjuntos))}});
}

void BM_ColumnaCambioDeSeleccion(benchmark::State &state)
{
    // The locals depend on one another in this order: the transport uses the server, the model
    // uses the database, and the column uses the model. Destruction runs in reverse, so each goes
    // before what it refers to.
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    base.setUser("p0", "p0");
    for (int n : {1, 2})
        servidor.documentos().put(db::Document(db::Path::parse("empresas/e1/tareas/t" + std::to_string(n)).value(), mapaTarea(n)));
    TrabajoModelo modelo(base);
    modelo.iniciar("e1", "p0", "Ana");
    // The tasks arrive through the event loop, so it has to be run by hand. The wait ends when
    // both are there or after 2000 turns of at most about 5 ms each, roughly ten seconds at worst.
    // With no events pending a turn returns at once, so giving up can come much sooner.
    for (int i = 0; i < 2000 && modelo.tareas().tareas().size() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Both tasks are required because the loop alternates between them; with one absent, half the
    // passes would select a task that is not there.
    if (modelo.tareas().tareas().size() < 2) {
        state.SkipWithError("las tareas no llegaron");
        return;
    }
    TrabajoDetalle col(modelo);
    col.resize(520, 900);
    col.setAttribute(Qt::WA_DontShowOnScreen);
    col.show();
    QImage lienzo(520, 900, QImage::Format_ARGB32_Premultiplied);
    bool uno = true;
    for (auto _ : state) {
        // The first pass selects t1, the second t2, then t1 again, so each pass is a real change
        // and not a repeat of the current selection.
        modelo.setTareaSel(uno ? QStringLiteral("t1") : QStringLiteral("t2"));
        uno = !uno;
        QPainter p(&lienzo);
        col.render(&p);
        p.end();
        // Qt holds back deleteLater deletions until control returns to an event loop, and none
        // runs here. Without this call the replaced views would pile up over the passes. It sits
        // inside the loop, so their destruction counts in the time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the previous view goes
    }
}
BENCHMARK(BM_ColumnaCambioDeSeleccion)->Unit(benchmark::kMillisecond);

// One row with everything the strip shows: type, priority, due date, origin, badges, progress.
void filaDeTarea(benchmark::State &state, bool nuevaDisposicion)
{
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    base.setUser("p0", "p0");
    db::MapEntries campos;
    // Kept in a named variable for the loop below: a temporary could be destroyed before the loop
    // body runs if mapValue() returns a reference into it.
    const db::Value original = mapaTarea(1);
    // The ten people are left out here because the field is added again below with p0 alone;
    // copying it too would put the same key in the entries twice.
    for (const auto &[k, v] : original.mapValue())
        if (k != "responsables")
            campos.emplace_back(k, v);
    campos.emplace_back("tipoTarea", db::Value(std::string("reunion")));
    campos.emplace_back("prioridad", db::Value(std::string("Alta")));
    campos.emplace_back("origen", db::Value(std::string("Correo")));
    campos.emplace_back("avance", db::Value(int64_t(40)));
    campos.emplace_back("responsables", db::Value(db::Array{db::Value(std::string("p0"))}));
    servidor.documentos().put(
        db::Document(db::Path::parse("empresas/e1/tareas/t1").value(), db::Value(std::move(campos))));
    TrabajoModelo modelo(base);
    modelo.iniciar("e1", "p0", "Ana");
    ListaTareasTrabajo filas(modelo);
    // The row is looked up in the list model, not in the task store, so each turn first lets
    // events deliver the task and then refreshes the rows. A negative index means the task has no
    // row yet.
    for (int i = 0; i < 2000 && filas.filaDe(QStringLiteral("t1")) < 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        filas.refrescar();
    }
    const int fila = filas.filaDe(QStringLiteral("t1"));
    if (fila < 0) {
        state.SkipWithError("la tarea no llegó");
        return;
    }
    DelegadoTareaTrabajo delegado(filas);
    QImage lienzo(420, DelegadoTareaTrabajo::kAltoFila, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem opcion;
    opcion.state = QStyle::State_Enabled;
    bool ancho = false;
    for (auto _ : state) {
        // A rectangle of another width makes the row lay itself out again.
        if (nuevaDisposicion)
            ancho = !ancho;
        // With nuevaDisposicion the widths go 419, 420, 419, because the flag flips before it is
        // read. Without it the rectangle stays at 420 and the layout of the first pass can be
        // kept. Both widths fit the 420 wide image.
        opcion.rect = QRect(0, 0, ancho ? 419 : 420, DelegadoTareaTrabajo::kAltoFila);
        QPainter p(&lienzo);
        delegado.paint(&p, opcion, filas.index(fila));
        p.end();
    }
    // The delegate's own total for this run, not an average per pass, so it has to be read against
    // the number of iterations.
    state.counters["disposiciones"] = delegado.disposicionesCalculadas();
}

void BM_FilaTareaPrimerCuadro(benchmark::State &state) { filaDeTarea(state, true); }
BENCHMARK(BM_FilaTareaPrimerCuadro)->Unit(benchmark::kMicrosecond);
void BM_FilaTareaRepintada(benchmark::State &state) { filaDeTarea(state, false); }
BENCHMARK(BM_FilaTareaRepintada)->Unit(benchmark::kMicrosecond);


// The task list of 2,000 tasks of one user (a quarter due today, the rest over the month): one
// task renamed as its listener delivers it, until the list's rows are told (a reset of the list
// model, its change signal).
void BM_ListaTareas2000UnaCambia(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    base.setUser("p0", "p0");
    TrabajoModelo modelo(base);
    modelo.iniciar("e1", "p0", "Ana");
    TareasStore &store = modelo.tareas();
    // Read after iniciar and handed to each delivery below, so they carry the same generation of
    // the store.
    const quint64 gen = store.generacion();
    const QDateTime hoy = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());
    auto tarea = [&](int i, const QString &titulo) {
        auto t = std::make_shared<Tarea>();
        // Zero padded to four digits, so 7 gives t0007 and 1000 gives t1000. The key of each
        // change is written in the same form, and the loop below relies on it when it names t1000
        // directly.
        t->id = QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0'));
        t->titulo = titulo;
        t->estado = QStringLiteral("Pendiente");
        t->prioridad = i % 5 ? QStringLiteral("Media") : QStringLiteral("Alta");
        t->creadorUid = QStringLiteral("p0");
        t->responsables = {QStringLiteral("p0")};
        // Multiples of 4 fall due today, and so does a number such as 30, whose remainder by 30 is
        // 0. Task 31 is due tomorrow and task 59 in 29 days.
        t->venceTs = hoy.addDays(i % 4 ? i % 30 : 0);
        t->ts = hoy.addSecs(-i * 60);
        return t;
    };
    TareasStore::Entrega todas;
    todas.conDatos = true;
    for (int i = 0; i < 2000; ++i)
        todas.cambios.emplace_back(QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')), tarea(i, QStringLiteral("Tarea %1").arg(i)));
    // The tasks are handed straight to the store, without passing through the memory server.
    // Delivery 0 brings the 2000 tasks; 1 and 2 bring no changes.
    store.aplicar(0, gen, todas);
    store.aplicar(1, gen, TareasStore::Entrega{{}, true, {}});
    store.aplicar(2, gen, TareasStore::Entrega{{}, true, {}});
    // Every section open, as a user who unfolded them all: a closed one shows its first three.
    for (const SeccionTareas &s : modelo.derivados().secciones)
        if (!modelo.seccionesAbiertas().contains(s.id))
            modelo.alternarSeccion(s.id);
    ListaTareasTrabajo filas(modelo);
    filas.refrescar();
    // Counted from here on, after the first refresh, so the resets of the preparation stay out of
    // the figure.
    int senales = 0;
    QObject::connect(&filas, &QAbstractItemModel::modelReset, [&] { ++senales; });
    // Guards the measurement: a list that came out nearly empty, or with its sections still
    // folded, would give a flattering time.
    if (filas.rowCount() < 500) {
        state.SkipWithError("la lista no se llenó");
        return;
    }
    bool cual = false;
    for (auto _ : state) {
        cual = !cual;
        TareasStore::Entrega e;
        e.conDatos = true;
        // The titles alternate, starting with the new one, so each delivery differs from the
        // stored task. The other fields come out the same, since hoy is fixed before the loop.
        // Building the task is part of the timed work.
        e.cambios.emplace_back(QStringLiteral("t1000"), tarea(1000, cual ? QStringLiteral("Renombrada") : QStringLiteral("Tarea 1000")));
        store.aplicar(0, gen, std::move(e));
        filas.refrescar();
    }
    state.counters["filas"] = filas.rowCount();
    state.counters["senales"] = senales;
}
BENCHMARK(BM_ListaTareas2000UnaCambia)->Unit(benchmark::kMicrosecond);

// The day strip built: the window of 181 days (made afresh: the first render of the day) and
// its model filled with a month of counts.
void BM_TiraDiasConstruida(benchmark::State &state)
{
    QHash<QString, ConteoDiaProductividad> conteos;
    for (int i = -15; i < 15; ++i)
        conteos.insert(claveDia(QDateTime::currentDateTime().addDays(i)), {i % 3, i % 2});
    ModeloTiraDias modelo;
    for (auto _ : state) {
        // Has to be inside the loop: called once before it, only the first pass would build the
        // window and the rest would find it kept.
        VentanaTira::olvidar();
        modelo.fijar(90, claveDia(QDateTime::currentDateTime()), conteos, true);
        benchmark::DoNotOptimize(modelo.rowCount());
    }
    state.counters["dias"] = modelo.rowCount();
}
BENCHMARK(BM_TiraDiasConstruida)->Unit(benchmark::kMicrosecond);

// The strip once built for the day: another render (the counts changed).
void BM_TiraDiasDeNuevo(benchmark::State &state)
{
    QHash<QString, ConteoDiaProductividad> conteos;
    ModeloTiraDias modelo;
    // This first call builds the window outside the timed loop, so the passes below measure a
    // refill alone.
    modelo.fijar(90, claveDia(QDateTime::currentDateTime()), conteos, true);
    int n = 0;
    for (auto _ : state) {
        // The first figure cycles through 1, 2, 0, so two passes in a row never hand over the same
        // counts.
        conteos[claveDia(QDateTime::currentDateTime())] = {++n % 3, 1};
        modelo.fijar(90, claveDia(QDateTime::currentDateTime()), conteos, true);
    }
}
BENCHMARK(BM_TiraDiasDeNuevo)->Unit(benchmark::kMicrosecond);

} // namespace

// The cases register themselves during static initialisation, before main runs. They create
// widgets, so the application object has to be a QApplication; a QCoreApplication would not do.
int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
