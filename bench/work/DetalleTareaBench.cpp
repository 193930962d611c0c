// The task detail of a task with 20 subtasks, 30 comments and 5 attachments, from nothing to its
// first painted frame (built, laid out and painted offscreen), and a new version of the same task
// shown in place (every section rebuilt, the fields and the timer kept). The task's activity log
// as a timeline of its 40 entries (a quarter with evidence): built, measured and painted, and
// painted again as it stands. And the detail as the window opens it: from a click on a row of the
// task list (1,000 tasks) to the last frame that paints the detail column; and the echo of one
// task's changed field in that list.
#include <QApplication>

#include "EjecutarBench.h"
#include "VentanaTrabajo.h"

#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/LineaTiempoActividad.h"

#include <QImage>
#include <QPainter>

#include <valgrind/callgrind.h>

#include <functional>

namespace {

Tarea tarea()
{
    Tarea t;
    t.id = QStringLiteral("t1");
    t.titulo = QStringLiteral("Preparar el informe trimestral de ventas");
    t.estado = QStringLiteral("En progreso");
    t.prioridad = QStringLiteral("Alta");
    t.favorito = true;
    t.creadorUid = QStringLiteral("p0");
    t.venceTs = QDateTime(QDate(2026, 3, 6), QTime(9, 0));
    t.ts = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    t.descripcion = QStringLiteral("Reunir las **cifras** y preparar los gráficos para la reunión del lunes.\nRevisar con finanzas.");
    for (int i = 0; i < 4; ++i)
        t.responsables << QStringLiteral("p%1").arg(i);
    for (int i = 0; i < 20; ++i)
        t.subtareas.append({QString::number(i), QStringLiteral("Subtarea número %1").arg(i + 1), i % 3 == 0,
                            i % 4 == 0 ? QStringLiteral("p1") : QString(), std::nullopt, std::nullopt});
    for (int i = 0; i < 30; ++i) {
        ComentarioTarea c;
        c.uid = QStringLiteral("p%1").arg(i % 4);
        c.nombre = QStringLiteral("Persona %1").arg(i % 4);
        c.texto = QStringLiteral("Comentario %1: avanzamos con la parte de las cifras del trimestre.").arg(i);
        c.ts = QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addSecs(i * 60);
        c.indice = i;
        t.comentarios.append(c);
    }
    for (int i = 0; i < 5; ++i)
        t.adjuntos.append({QStringLiteral("https://x/%1.pdf").arg(i), QStringLiteral("archivo"), QStringLiteral("doc%1.pdf").arg(i), i});
    return t;
}

EntradasDetalleTarea entradas()
{
    EntradasDetalleTarea e;
    for (int i = 0; i < 10; ++i)
        e.dir.insert(QStringLiteral("p%1").arg(i), Persona{QStringLiteral("p%1").arg(i), QStringLiteral("Persona %1").arg(i)});
    e.personas = e.dir.values();
    e.miUid = QStringLiteral("p0");
    e.miNombre = QStringLiteral("Persona 0");
    e.empresaId = QStringLiteral("e1");
    e.onAvisar = [](AccionAvisoTarea) {};
    return e;
}

void BM_DetalleTareaCompletaPrimerCuadro(benchmark::State &state)
{
    const Tarea t = tarea();
    const EntradasDetalleTarea e = entradas();
    QImage lienzo(760, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DetalleTareaView v(t, e);
        v.resize(760, 1000);
        v.setAttribute(Qt::WA_DontShowOnScreen);
        v.show();
        QPainter p(&lienzo);
        v.render(&p);
    }
}
BENCHMARK(BM_DetalleTareaCompletaPrimerCuadro)->Unit(benchmark::kMillisecond);

void BM_DetalleTareaNuevaVersion(benchmark::State &state)
{
    Tarea t = tarea();
    const EntradasDetalleTarea e = entradas();
    DetalleTareaView v(t, e);
    v.resize(760, 1000);
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.show();
    QImage lienzo(760, 1000, QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        t.titulo = QStringLiteral("Versión %1").arg(++n);
        v.fijar(t, e);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPainter p(&lienzo);
        v.render(&p);
    }
}
BENCHMARK(BM_DetalleTareaNuevaVersion)->Unit(benchmark::kMillisecond);

QList<EntradaActividad> cuarentaEntradas()
{
    static const char *kTipos[] = {"comentado", "completado", "asignado", "evidencia", "editado", "nudge"};
    QList<EntradaActividad> l;
    for (int i = 0; i < 40; ++i) {
        EntradaActividad e;
        e.id = QStringLiteral("a%1").arg(i);
        e.tipo = QString::fromLatin1(kTipos[i % 6]);
        e.uid = QStringLiteral("p%1").arg(i % 4);
        e.nombre = i % 3 ? QStringLiteral("Persona %1").arg(i % 4) : QString();
        e.nota = i % 2 ? QStringLiteral("Nota %1: avanzamos con la parte de las cifras del trimestre y con los gráficos.").arg(i)
                       : QString();
        e.ts = QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addSecs(i * 60);
        if (i % 4 == 3)
            e.evidencias = {QStringLiteral("https://x/o/doc%1.pdf").arg(i), QStringLiteral("https://ejemplo.org/%1").arg(i)};
        l.append(e);
    }
    return l;
}

void BM_BitacoraCuarentaPrimerCuadro(benchmark::State &state)
{
    const QList<EntradaActividad> es = cuarentaEntradas();
    const QHash<QString, Persona> dir = entradas().dir;
    QImage lienzo(720, 2400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        LineaTiempoActividad l;
        l.fijar(LineaTiempoActividad::filasDe(es, dir));
        l.resize(720, l.heightForWidth(720));
        QPainter p(&lienzo);
        l.render(&p);
    }
}
BENCHMARK(BM_BitacoraCuarentaPrimerCuadro)->Unit(benchmark::kMillisecond);

void BM_BitacoraCuarentaRepinta(benchmark::State &state)
{
    LineaTiempoActividad l;
    l.fijar(LineaTiempoActividad::filasDe(cuarentaEntradas(), entradas().dir));
    l.resize(720, l.heightForWidth(720));
    QImage lienzo(720, 2400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&lienzo);
        l.render(&p);
    }
}
BENCHMARK(BM_BitacoraCuarentaRepinta)->Unit(benchmark::kMillisecond);

// The window a benchmark keeps for its run (made at its first call, never torn down), once its
// list is filled and the events after it have run; none, the benchmark skipped, when the list
// did not fill.
ventana_trabajo::Ventana *ventanaConLista(benchmark::State &state, ventana_trabajo::Ventana *&v)
{
    using namespace ventana_trabajo;
    if (!v) {
        v = new Ventana;
        v->abrir();
    }
    if (!esperar([&] { return v->cargado(); }) || v->filaDeTarea(1) < 0) {
        const std::string motivo = QStringLiteral("la lista no se llenó: %1 tareas, %2 filas")
                                       .arg(v->modelo->tareas().tareas().size())
                                       .arg(v->pantalla->filas()->rowCount())
                                       .toStdString();
        state.SkipWithError(motivo.c_str());
        return nullptr;
    }
    girar(300);
    return v;
}

// Each iteration a click on the row `filaDe` gives for the iteration's number, timed to the last
// frame that paints the detail column (300 ms of the event loop watched); the counters as
// BM_DetalleDesdeLaListaHastaElUltimoCuadro says.
void clicsHastaElUltimoCuadro(benchmark::State &state, ventana_trabajo::Ventana &v, const std::function<int(int)> &filaDe)
{
    using namespace ventana_trabajo;
    double primer = 0, cuadros = 0, cabecera = 0, barra = 0, clic = 0;
    int n = 0, k = 0;
    for (auto _ : state) {
        const int fila = filaDe(k++);
        girar(30);
        Cuadros obs(v.ventana.get(), v.detalle);
        const RelojPared::time_point t0 = RelojPared::now();
        CALLGRIND_START_INSTRUMENTATION;
        v.clic(fila);
        clic += std::chrono::duration<double, std::milli>(RelojPared::now() - t0).count();
        girar(RUNNING_ON_VALGRIND ? 6000 : 300);   // under valgrind everything runs some 50 times slower
        CALLGRIND_STOP_INSTRUMENTATION;
        const double ultimo = obs.ultimo(t0);
        if (ultimo < 0) {
            state.SkipWithError("la columna no se pintó");
            break;
        }
        state.SetIterationTime(ultimo / 1000.0);
        primer += obs.primero(t0);
        cuadros += obs.pintados();
        cabecera += obs.cabecera;
        barra += obs.barra;
        ++n;
    }
    if (n) {
        state.counters["primer_ms"] = primer / n;
        state.counters["cuadros"] = cuadros / n;
        state.counters["cabecera"] = cabecera / n;
        state.counters["barra"] = barra / n;
        state.counters["clic_ms"] = clic / n;
    }
}

// A click on a task of the list, in the window beside the detail column, up to the last frame
// that paints the column (each switch watched for 300 ms of the event loop). The first tasks of
// the list (up to eight) in turn, so every click opens another task; one click before them, not
// counted, opens the last of them, so each counted click is a task after a task as the window
// has it (the run's first click built the view: the column makes one ahead once it stood still
// 400 ms, and the run waits 300). Reported: the time to that
// last frame; counters `primer_ms` (the end of the first frame that painted the column),
// `cuadros` (frames that painted it), `cabecera` and `barra` (paints of the header band and of
// the detail's scroll bar), `clic_ms` (the click's own handling). Under callgrind
// (--instr-atstart=no) only the clicks and what follows them are counted.
void BM_DetalleDesdeLaListaHastaElUltimoCuadro(benchmark::State &state)
{
    using namespace ventana_trabajo;
    static Ventana *ventana = nullptr;
    Ventana *v = ventanaConLista(state, ventana);
    if (!v)
        return;
    int enLista = 0;
    while (enLista < 8 && v->filaDeTarea(enLista) >= 0)
        ++enLista;
    v->clic(v->filaDeTarea(enLista - 1));
    girar(RUNNING_ON_VALGRIND ? 6000 : 300);
    clicsHastaElUltimoCuadro(state, *v, [&](int k) { return v->filaDeTarea(k % enLista); });
}
BENCHMARK(BM_DetalleDesdeLaListaHastaElUltimoCuadro)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(16);

// The echo of a field of one task changed (the seen mark the detail writes once its frame is
// painted, as another session's change would come): from the write to the last frame that
// paints the list, the task shown in the list and no detail open. The first tasks of the list in
// turn, each given a new mark. Counters: `cuadros` (frames that painted the list). Under
// callgrind (--instr-atstart=no) only the writes and what follows them are counted.
void BM_EcoDeUnCampoEnLaLista(benchmark::State &state)
{
    using namespace ventana_trabajo;
    static Ventana *ventana = nullptr;
    Ventana *v = ventanaConLista(state, ventana);
    if (!v)
        return;
    int enLista = 0;
    while (enLista < 8 && v->filaDeTarea(enLista) >= 0)
        ++enLista;
    double cuadros = 0;
    int n = 0, k = 0;
    for (auto _ : state) {
        const TareaPtr t = v->pantalla->filas()->filas()[v->filaDeTarea(k++ % enLista)].tarea;
        girar(30);
        Cuadros obs(v->ventana.get(), v->pantalla->lista());
        const RelojPared::time_point t0 = RelojPared::now();
        CALLGRIND_START_INSTRUMENTATION;
        v->modelo->tareas().marcarVisto(t->id, QStringLiteral("p0"));
        girar(RUNNING_ON_VALGRIND ? 6000 : 300);
        CALLGRIND_STOP_INSTRUMENTATION;
        const double ultimo = obs.ultimo(t0);
        if (ultimo < 0) {
            state.SkipWithError("la lista no se pintó");
            break;
        }
        state.SetIterationTime(ultimo / 1000.0);
        cuadros += obs.pintados();
        ++n;
    }
    if (n)
        state.counters["cuadros"] = cuadros / n;
}
BENCHMARK(BM_EcoDeUnCampoEnLaLista)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(16);

// The same click when no task is shown (the column's "Selecciona una tarea"), the selection
// emptied between clicks: the column keeps the view of the task put down hidden, and shows the
// next task in it (before, a new view was made each time). Counters as above.
void BM_DetalleNuevoDesdeLaListaHastaElUltimoCuadro(benchmark::State &state)
{
    using namespace ventana_trabajo;
    static Ventana *ventana = nullptr;
    Ventana *v = ventanaConLista(state, ventana);
    if (!v)
        return;
    double primer = 0, cuadros = 0, clic = 0;
    int n = 0, k = 0;
    for (auto _ : state) {
        v->modelo->setTareaSel(std::nullopt);
        girar(60);
        const int fila = v->filaDeTarea(k++ % 4);
        Cuadros obs(v->ventana.get(), v->detalle);
        const RelojPared::time_point t0 = RelojPared::now();
        CALLGRIND_START_INSTRUMENTATION;
        v->clic(fila);
        clic += std::chrono::duration<double, std::milli>(RelojPared::now() - t0).count();
        girar(RUNNING_ON_VALGRIND ? 6000 : 300);
        CALLGRIND_STOP_INSTRUMENTATION;
        const double ultimo = obs.ultimo(t0);
        if (ultimo < 0) {
            state.SkipWithError("la columna no se pintó");
            break;
        }
        state.SetIterationTime(ultimo / 1000.0);
        primer += obs.primero(t0);
        cuadros += obs.pintados();
        ++n;
    }
    if (n) {
        state.counters["primer_ms"] = primer / n;
        state.counters["cuadros"] = cuadros / n;
        state.counters["clic_ms"] = clic / n;
    }
}
BENCHMARK(BM_DetalleNuevoDesdeLaListaHastaElUltimoCuadro)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// A click on a task whose activity log the client has not read (every task has three entries and
// the log's last stamp): the log is asked of the service in the click and answers a moment later.
// The first four tasks of the list, each opened once, after the fifth (a task after a task).
// Counters as above; before the window waited for the log's answer, `cuadros` was 2 (the answer
// grew the column and moved its scroll bar in a second frame).
void BM_DetalleConSuBitacoraPorLlegar(benchmark::State &state)
{
    using namespace ventana_trabajo;
    static Ventana *ventana = nullptr;
    if (!ventana) {
        ventana = new Ventana(false, true);
        ventana->abrir();
    }
    Ventana *v = ventanaConLista(state, ventana);
    if (!v)
        return;
    if (v->filaDeTarea(4) < 0) {
        state.SkipWithError("la lista tiene menos de cinco tareas");
        return;
    }
    v->clic(v->filaDeTarea(4));
    girar(RUNNING_ON_VALGRIND ? 6000 : 300);
    clicsHastaElUltimoCuadro(state, *v, [&](int k) { return v->filaDeTarea(k % 4); });
}
BENCHMARK(BM_DetalleConSuBitacoraPorLlegar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

// The first task opened after Trabajo is shown, as in a launch: a new window over a new client
// and model each time, shown, 1.5 s of the event loop left to it (what it does once shown and
// idle), then a click on the first task of the list, up to the last frame that paints the
// column. The first iteration is the process's first opening (nothing of a detail made before in
// it): its time is also the counter `primera_ms`. Counters as above. Under callgrind only the
// clicks and what follows them are counted.
void BM_PrimerDetalleTrasMostrarTrabajo(benchmark::State &state)
{
    using namespace ventana_trabajo;
    double primer = 0, cuadros = 0, clic = 0, primera = -1;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto v = std::make_unique<Ventana>();
        v->abrir();
        if (!esperar([&] { return v->cargado(); }) || v->filaDeTarea(0) < 0) {
            state.SkipWithError("la lista no se llenó");
            break;
        }
        girar(RUNNING_ON_VALGRIND ? 20000 : 1500);
        state.ResumeTiming();
        const int fila = v->filaDeTarea(0);
        Cuadros obs(v->ventana.get(), v->detalle);
        const RelojPared::time_point t0 = RelojPared::now();
        CALLGRIND_START_INSTRUMENTATION;
        v->clic(fila);
        clic += std::chrono::duration<double, std::milli>(RelojPared::now() - t0).count();
        girar(RUNNING_ON_VALGRIND ? 6000 : 300);
        CALLGRIND_STOP_INSTRUMENTATION;
        const double ultimo = obs.ultimo(t0);
        if (ultimo < 0) {
            state.SkipWithError("la columna no se pintó");
            break;
        }
        state.SetIterationTime(ultimo / 1000.0);
        if (primera < 0)
            primera = ultimo;
        primer += obs.primero(t0);
        cuadros += obs.pintados();
        ++n;
        v->cerrar();
    }
    if (n) {
        state.counters["primer_ms"] = primer / n;
        state.counters["cuadros"] = cuadros / n;
        state.counters["clic_ms"] = clic / n;
        state.counters["primera_ms"] = primera;
    }
}
BENCHMARK(BM_PrimerDetalleTrasMostrarTrabajo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
