// The work summary and the task editor: the figures of a year over 5,000 tasks (closed and due
// across the year, a fifth open) computed from scratch, and the task editor (a draft with people,
// five subtasks and a description) from its construction to its first painted frame, and to all
// of it built and painted.
#include "EjecutarBench.h"

#include "work/ResumenDatos.h"
#include "work/editores/EditorTareaSheet.h"

#include "model/TaCalendarioTrabajo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

namespace {

QList<TareaPtr> tareasDelAnio(int n, const QDateTime &enero)
{
    QList<TareaPtr> r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto t = std::make_shared<Tarea>();
        t->id = QStringLiteral("t%1").arg(i);
        t->titulo = QStringLiteral("Tarea %1").arg(i);
        const bool hecha = i % 5 != 0;
        t->hecha = hecha;
        t->estado = hecha ? QStringLiteral("Completada") : QStringLiteral("Pendiente");
        t->prioridad = i % 7 ? QStringLiteral("Media") : QStringLiteral("Alta");
        t->favorito = i % 11 == 0;
        t->origen = QStringLiteral("Lista %1").arg(i % 12);
        t->tiempoSegundos = (i % 9) * 300;
        t->venceTs = enero.addSecs(qint64(i) * 6311);   // spread over the year
        if (hecha)
            t->completadaTs = t->venceTs->addSecs(-3600);
        r.append(t);
    }
    return r;
}

void BM_ResumenDeUnAnio(benchmark::State &state)
{
    const QDate hoy = QDate::currentDate();
    const QDateTime enero = TaCalendarioTrabajo::aLas9(QDateTime(QDate(hoy.year(), 1, 1), QTime(12, 0)));
    const QList<TareaPtr> tareas = tareasDelAnio(int(state.range(0)), enero);
    const QDateTime ancla = TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime());
    qsizetype completas = 0;
    for (auto _ : state) {
        const ResumenDatos d(tareas, RangoResumen::anio, ancla);
        completas = d.completas.size();
        benchmark::DoNotOptimize(completas);
    }
    state.counters["completas"] = double(completas);
}
BENCHMARK(BM_ResumenDeUnAnio)->Arg(5000)->Unit(benchmark::kMillisecond);

// Counts the paints a widget gets.
class Pinturas : public QObject {
public:
    int n = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

EntradasEditorTarea entradasEditor()
{
    EntradasEditorTarea e;
    e.esNueva = false;
    e.miUid = QStringLiteral("p0");
    for (int i = 0; i < 30; ++i)
        e.personas.append(Persona{QStringLiteral("p%1").arg(i), QStringLiteral("Persona %1").arg(i)});
    e.reglas = [] { return TaReglasPermisos{}; };
    return e;
}

BorradorTarea borradorEditor()
{
    BorradorTarea b;
    b.titulo = QStringLiteral("Preparar la propuesta");
    b.descripcion = QStringLiteral("**Alcance**\n- Uno\n- Dos\n- Tres");
    b.conFecha = true;
    b.responsables = {QStringLiteral("p0"), QStringLiteral("p1")};
    b.observadores = {QStringLiteral("p2")};
    for (int i = 0; i < 5; ++i)
        b.subtareas.append({QStringLiteral("s%1").arg(i), QStringLiteral("Paso %1").arg(i), false, QString(), QString(), std::nullopt});
    return b;
}

// From the construction to the first frame the window system's expose paints (what the user
// sees first), the sheet at its opening size; its destruction is left out of the time.
void BM_EditorDeTareaPrimerCuadro(benchmark::State &state)
{
    const BorradorTarea b = borradorEditor();
    const EntradasEditorTarea e = entradasEditor();
    // Where the time goes, in ms per opening: built, shown (polished, laid out), painted.
    double construir = 0, mostrar = 0, pintar = 0;
    int veces = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        auto hoja = std::make_unique<EditorTareaSheet>(e, b, b);
        hoja->setAttribute(Qt::WA_DeleteOnClose, false);
        Pinturas pinturas;
        hoja->installEventFilter(&pinturas);
        construir += double(reloj.nsecsElapsed()) / 1e6;
        reloj.start();
        hoja->show();
        mostrar += double(reloj.nsecsElapsed()) / 1e6;
        reloj.start();
        for (int vueltas = 0; pinturas.n == 0 && vueltas < 100; ++vueltas)
            QApplication::processEvents();
        pintar += double(reloj.nsecsElapsed()) / 1e6;
        ++veces;
        state.PauseTiming();
        if (pinturas.n == 0)
            state.SkipWithError("the sheet was never painted");
        hoja.reset();
        QApplication::processEvents();   // what deleteLater left
        state.ResumeTiming();
    }
    if (veces > 0) {
        state.counters["construir_ms"] = construir / veces;
        state.counters["mostrar_ms"] = mostrar / veces;
        state.counters["pintar_ms"] = pintar / veces;
    }
}
BENCHMARK(BM_EditorDeTareaPrimerCuadro)->Unit(benchmark::kMillisecond);

// The same sheet once everything in it is built and laid out (the groups below the first frame
// included) and painted whole once more.
void BM_EditorDeTareaCompleto(benchmark::State &state)
{
    const BorradorTarea b = borradorEditor();
    const EntradasEditorTarea e = entradasEditor();
    QImage lienzo(QSize(640, 600), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto hoja = std::make_unique<EditorTareaSheet>(e, b, b);
        hoja->setAttribute(Qt::WA_DeleteOnClose, false);
        hoja->show();
        for (int vueltas = 0; !hoja->findChild<QWidget *>(QStringLiteral("grupoExtras")) && vueltas < 100; ++vueltas)
            QApplication::processEvents();
        QApplication::processEvents();
        QPainter p(&lienzo);
        hoja->render(&p);
        state.PauseTiming();
        if (!hoja->findChild<QWidget *>(QStringLiteral("grupoExtras")))
            state.SkipWithError("the last group was never built");
        p.end();
        hoja.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorDeTareaCompleto)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
