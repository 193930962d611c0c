// The work area's main screen with 2,000 tasks of one user: the task list's flat rows rebuilt
// after one task changes, in the day's sections and in the completed history (filtered task by
// task); a switch of tab (tasks to spaces and back) until the screen's first painted frame; and
// Trabajo's first show in a window with the company's data already in the client's cache, until
// its last frame.
#include "EjecutarBench.h"
#include "VentanaTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/TiraDias.h"
#include "work/pantalla/TrabajoContenido.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <optional>

#include <valgrind/callgrind.h>

namespace {

struct Mesa {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    std::unique_ptr<TrabajoModelo> modelo;
    quint64 gen = 0;
    QDateTime hoy = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());

    // 2,000 tasks of p0: a quarter due today, the rest over the month; `hechas`: all closed over
    // the last 30 days.
    explicit Mesa(bool hechas)
    {
        base.setUser("p0", "p0");
        modelo = std::make_unique<TrabajoModelo>(base);
        modelo->iniciar("e1", "p0", "Ana");
        gen = modelo->tareas().generacion();
        TareasStore::Entrega todas;
        todas.conDatos = true;
        for (int i = 0; i < 2000; ++i)
            todas.cambios.emplace_back(id(i), tarea(i, QStringLiteral("Tarea %1").arg(i), hechas));
        modelo->tareas().aplicar(0, gen, todas);
        modelo->tareas().aplicar(1, gen, TareasStore::Entrega{{}, true, {}});
        modelo->tareas().aplicar(2, gen, TareasStore::Entrega{{}, true, {}});
    }
    static QString id(int i) { return QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')); }
    TareaPtr tarea(int i, const QString &titulo, bool hecha) const
    {
        auto t = std::make_shared<Tarea>();
        t->id = id(i);
        t->titulo = titulo;
        t->estado = hecha ? QStringLiteral("Completada") : QStringLiteral("Pendiente");
        t->hecha = hecha;
        t->prioridad = i % 5 ? QStringLiteral("Media") : QStringLiteral("Alta");
        t->creadorUid = QStringLiteral("p0");
        t->responsables = {QStringLiteral("p0")};
        t->venceTs = hoy.addDays(i % 4 ? i % 30 : 0);
        if (hecha)
            t->completadaTs = hoy.addDays(-(i % 30));
        t->ts = hoy.addSecs(-i * 60);
        return t;
    }
    void cambiar(bool cual, bool hecha)
    {
        TareasStore::Entrega e;
        e.conDatos = true;
        e.cambios.emplace_back(id(1000), tarea(1000, cual ? QStringLiteral("Renombrada") : QStringLiteral("Tarea 1000"), hecha));
        modelo->tareas().aplicar(0, gen, std::move(e));
    }
};

void listaUnaCambia(benchmark::State &state, bool historial)
{
    Mesa mesa(historial);
    ListaTareasTrabajo filas(*mesa.modelo);
    if (historial)
        filas.setFuente(ListaTareasTrabajo::Fuente::completadas);
    filas.refrescar();
    if (filas.rowCount() < 4) {
        state.SkipWithError("la lista no se llenó");
        return;
    }
    bool cual = false;
    for (auto _ : state) {
        cual = !cual;
        mesa.cambiar(cual, historial);
        filas.refrescar();
    }
    state.counters["filas"] = filas.rowCount();
}

void BM_FilasListaUnaCambia(benchmark::State &state) { listaUnaCambia(state, false); }
BENCHMARK(BM_FilasListaUnaCambia)->Unit(benchmark::kMicrosecond);
void BM_FilasHistorialUnaCambia(benchmark::State &state) { listaUnaCambia(state, true); }
BENCHMARK(BM_FilasHistorialUnaCambia)->Unit(benchmark::kMicrosecond);

// One switch of tab (tasks to spaces, or back) until the screen is painted.
void BM_CambioDePestanaPrimerCuadro(benchmark::State &state)
{
    Mesa mesa(false);
    TrabajoContenido pantalla(*mesa.modelo);
    pantalla.resize(360, 800);
    pantalla.show();
    QImage lienzo(pantalla.size() * pantalla.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    const auto pintar = [&] {
        QApplication::processEvents();   // the layout the switch asked for
        QPainter p(&lienzo);
        pantalla.render(&p);
    };
    pintar();
    bool espacios = false;
    for (auto _ : state) {
        // One switch a pass, alternating: tasks to spaces, spaces to tasks.
        espacios = !espacios;
        mesa.modelo->setPestana(espacios ? PestanaTrabajo::espacios : PestanaTrabajo::tareas);
        pintar();
    }
    state.counters["filas"] = pantalla.filas()->rowCount();
}
BENCHMARK(BM_CambioDePestanaPrimerCuadro)->Unit(benchmark::kMillisecond);

// What the task list and the day strip showed when they were painted: paints of the list with no
// rows, of the strip without today's counts.
class Vistos : public QObject {
public:
    explicit Vistos(TrabajoContenido &p) : m_p(p)
    {
        p.lista()->viewport()->installEventFilter(this);
        p.panelTareas()->tira()->vista()->viewport()->installEventFilter(this);
    }
    int listaVacia = 0;
    int tiraSinConteos = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        if (o == m_p.lista()->viewport() && m_p.filas()->rowCount() == 0)
            ++listaVacia;
        if (o == m_p.panelTareas()->tira()->vista()->viewport()) {
            const ModeloTiraDias *m = m_p.panelTareas()->tira()->modelo();
            const int hoy = m->filaDe(claveDia(QDateTime::currentDateTime()));
            if (hoy < 0 || !m->datos(hoy).conteo)
                ++tiraSinConteos;
        }
        return false;
    }

private:
    TrabajoContenido &m_p;
};

// Trabajo shown for the first time in a window (its model started, its two columns made and
// shown) with the company's 1,000 tasks, spaces, goals and habits already in the client's cache
// (listened to once before), up to the last frame that paints the main screen, watched for 400
// ms. Counters: `primer_ms` (the end of the first frame), `cuadros` (frames that painted the
// screen), `esqueleto` (paints of the placeholder rows), `lista_vacia` and `tira_sin_conteos`
// (paints of the list with no rows, of the strip without today's counts), `mapeos` (task
// documents read into records). Under callgrind
// (--instr-atstart=no) only the shows are counted.
// `soltada`: the same client each time, its parsed documents let go between the shows as the area
// lets go of a model made ahead and never shown, keeping what `conservar` bounds; `memos`: the
// shared painting memos let go with them, as the area's release does; `registros`: the same model
// each time, stopped keeping its task records within the same bounds, as the area's release does.
void primeraVezConCache(benchmark::State &state, bool enDisco, std::optional<db::Database::Conservar> soltada = {},
                        bool memos = false, bool registros = false)
{
    using namespace ventana_trabajo;
    Ventana v(enDisco);
    v.abrir();
    if (!esperar([&] { return v.cargado(); })) {
        state.SkipWithError("las tareas no llegaron");
        return;
    }
    girar(300);
    // The cache keeps what the listeners last had.
    if (registros && soltada)
        v.cerrarConservando(*soltada);
    else
        v.cerrar();
    double primer = 0, cuadros = 0, esqueleto = 0, vacia = 0, sinConteos = 0, mapeos = 0, conservados = 0, retomadas = 0;
    int n = 0;
    for (auto _ : state) {
        if (soltada) {
            v.base->soltarDocumentosSinEscucha(*soltada);
            if (registros)
                v.modelo->tareas().podarConservadas();
            if (memos)
                TaPintura::olvidarMemos();
            conservados += double(v.base->documentsInMemory());
            girar(30);
        } else if (enDisco) {
            v.abrirCliente();
            girar(30);   // connected, as the app is long before Trabajo is shown
        }
        girar(30);
        const std::uint64_t retomadasAntes = v.base->vistasRetomadas();
        const int mapeosAntes = v.modelo ? v.modelo->tareas().mapeos() : 0;   // a model kept counts on
        const RelojPared::time_point t0 = RelojPared::now();
        CALLGRIND_START_INSTRUMENTATION;
        v.construir();
        Cuadros obs(v.ventana.get(), v.pantalla);
        Vistos vistos(*v.pantalla);
        v.ventana->show();
        girar(RUNNING_ON_VALGRIND ? 8000 : 400);   // under valgrind everything runs some 50 times slower
        CALLGRIND_STOP_INSTRUMENTATION;
        const double ultimo = obs.ultimo(t0);
        if (ultimo < 0 || !v.cargado()) {
            state.SkipWithError("la pantalla no se pintó con las tareas");
            break;
        }
        state.SetIterationTime(ultimo / 1000.0);
        primer += obs.primero(t0);
        cuadros += obs.pintados();
        esqueleto += obs.esqueleto;
        mapeos += v.modelo->tareas().mapeos() - mapeosAntes;
        retomadas += double(v.base->vistasRetomadas() - retomadasAntes);
        vacia += vistos.listaVacia;
        sinConteos += vistos.tiraSinConteos;
        ++n;
        if (registros && soltada)
            v.cerrarConservando(*soltada);
        else
            v.cerrar();
    }
    if (n) {
        state.counters["primer_ms"] = primer / n;
        state.counters["cuadros"] = cuadros / n;
        state.counters["esqueleto"] = esqueleto / n;
        state.counters["lista_vacia"] = vacia / n;
        state.counters["tira_sin_conteos"] = sinConteos / n;
        state.counters["mapeos"] = mapeos / n;
        state.counters["vistas_retomadas"] = retomadas / n;
        if (soltada)
            state.counters["conservados"] = conservados / n;
    }
}
void BM_TrabajoPrimeraVezConCache(benchmark::State &state) { primeraVezConCache(state, false); }
BENCHMARK(BM_TrabajoPrimeraVezConCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The same as the app goes through when it starts again on a profile kept from a session before:
// the cache in a folder, read back by a new client (the store's keys not yet in its memory), and
// the service's answer a resumed one that names the result and sends nothing the cache holds.
void BM_TrabajoPrimeraVezCacheEnDisco(benchmark::State &state) { primeraVezConCache(state, true); }
BENCHMARK(BM_TrabajoPrimeraVezCacheEnDisco)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// Trabajo shown again on the same client after the area let go of a model made ahead and never
// shown (a show with nothing before it: a shortcut, a menu): the documents its listens held kept
// parsed within the model's bounds, or (`SinConservar`) every one let go, read from the cache on
// disk again in the show.
void BM_TrabajoTrasSoltarse(benchmark::State &state) { primeraVezConCache(state, true, TrabajoModelo::kConservarAlSoltar); }
BENCHMARK(BM_TrabajoTrasSoltarse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
// The same with the painting memos let go too, as the area lets go of them (the icons the columns
// are made with, the rows' pictures and the shapes of their words made again in the show).
void BM_TrabajoTrasSoltarseSinMemos(benchmark::State &state) { primeraVezConCache(state, true, TrabajoModelo::kConservarAlSoltar, true); }
BENCHMARK(BM_TrabajoTrasSoltarseSinMemos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
// The same with the model kept between the shows and its task records with it, as the area keeps
// them: the show reads none of the kept documents into records again.
void BM_TrabajoTrasSoltarseConRegistros(benchmark::State &state)
{
    primeraVezConCache(state, true, TrabajoModelo::kConservarAlSoltar, true, true);
}
BENCHMARK(BM_TrabajoTrasSoltarseConRegistros)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
void BM_TrabajoTrasSoltarseSinConservar(benchmark::State &state) { primeraVezConCache(state, true, db::Database::Conservar{}); }
BENCHMARK(BM_TrabajoTrasSoltarseSinConservar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
