// The work area under what other members write, at its worst, and one task changing in it: 1,000
// tasks whose titles, descriptions and origins are 100,000 characters (the origins one text for
// all, or a text of each: 1,000 automatic lists), 200 spaces, 200 goals and 200 team habits of
// 100,000-character names. One task's title and completion change (a listener's delivery) and the
// work model's counts per list are asked again (BM_ConteosOrigenUnaCambia); or the same change
// reaches the work screen and the detail column beside it, on each tab with its first record
// selected, until both are painted (BM_PantallaHostilUnaCambia: the tab's number, 0 tasks to 4
// summary). The small case beside it: the same counts with 1,000 tasks of short texts.
#include "EjecutarBench.h"

#include "work/TrabajoModelo.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/pantalla/TrabajoContenido.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>

namespace {

db::Value mapa(std::initializer_list<std::pair<std::string, db::Value>> e) { return db::Value::map(e); }

constexpr int kTareas = 1000;
constexpr int kRegistros = 200;   // spaces, goals and habits

struct MesaHostil {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    std::unique_ptr<TrabajoModelo> modelo;
    quint64 gen = 0;
    bool hostil;
    bool origenDeCada;
    QDateTime hoy = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());

    // `hostil` false: the same records with short texts.
    MesaHostil(bool hostil, bool origenDeCada) : hostil(hostil), origenDeCada(origenDeCada)
    {
        const auto poner = [this](const std::string &ruta, db::Value datos) {
            servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(datos)));
        };
        const std::string largo = hostil ? std::string(100000, 'W') : std::string("Nombre");
        for (int i = 0; i < kRegistros; ++i) {
            const std::string n = largo + std::to_string(i);
            poner("empresas/e1/espacios/s" + std::to_string(i),
                  mapa({{"nombre", n}, {"descripcion", n}, {"tipo", i % 2 ? "proyecto" : "area"}, {"creadorUid", "p1"},
                        {"miembros", db::Value::array({db::Value("p0"), db::Value("p1")})}}));
            poner("empresas/e1/metas/m" + std::to_string(i),
                  mapa({{"nombre", n}, {"tipo", "tareas"}, {"activo", true}, {"creadorUid", "p1"}}));
            poner("empresas/e1/habitos/h" + std::to_string(i),
                  mapa({{"nombre", n}, {"categoria", n}, {"grupo", "manana"}, {"activo", true}, {"creadorUid", "p1"}}));
        }
        base.setUser("p0", "p0");
        modelo = std::make_unique<TrabajoModelo>(base);
        modelo->iniciar("e1", "p0", "Ana");
        gen = modelo->tareas().generacion();
        TareasStore::Entrega todas;
        todas.conDatos = true;
        for (int i = 0; i < kTareas; ++i)
            todas.cambios.emplace_back(id(i), tarea(i, false));
        modelo->tareas().aplicar(0, gen, todas);
        modelo->tareas().aplicar(1, gen, TareasStore::Entrega{{}, true, {}});
        modelo->tareas().aplicar(2, gen, TareasStore::Entrega{{}, true, {}});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && (modelo->espacios().espacios().size() != kRegistros ||
                                       modelo->metas().metas().size() != kRegistros ||
                                       modelo->habitos().empresa().size() != kRegistros))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    bool lista() const
    {
        return modelo->tareas().tareas().size() == kTareas && modelo->espacios().espacios().size() == kRegistros &&
               modelo->metas().metas().size() == kRegistros && modelo->habitos().empresa().size() == kRegistros;
    }
    static QString id(int i) { return QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')); }
    QString texto(QChar c, int i) const
    {
        return hostil ? QString(100000, c) + QString::number(i) : QStringLiteral("%1 %2").arg(c).arg(i);
    }
    // Task i of Beto's (p1) for Ana (p0): due over the coming weeks, every fourth one done, in
    // space s(i mod 200); `otra` changes its title's last character and its completion.
    TareaPtr tarea(int i, bool otra) const
    {
        auto t = std::make_shared<Tarea>();
        t->id = id(i);
        t->titulo = texto(QLatin1Char('T'), otra ? -1 : i);
        t->descripcion = texto(QLatin1Char('D'), i);
        t->origen = origenDeCada ? texto(QLatin1Char('M'), i) : texto(QLatin1Char('M'), 0);
        t->espacioId = QStringLiteral("s%1").arg(i % kRegistros);
        const bool hecha = (i % 4 == 0) != otra;
        t->hecha = hecha;
        t->estado = hecha ? QStringLiteral("Completada") : QStringLiteral("Pendiente");
        t->prioridad = i % 5 ? QStringLiteral("Media") : QStringLiteral("Alta");
        t->creadorUid = QStringLiteral("p1");
        t->responsables = {QStringLiteral("p0")};
        t->venceTs = hoy.addDays(i % 30);
        if (hecha)
            t->completadaTs = hoy.addDays(-(i % 30));
        t->ts = hoy.addSecs(-i * 60);
        return t;
    }
    // One delivery: task 500 changed (and back, on every other call).
    void cambiar(bool otra)
    {
        TareasStore::Entrega e;
        e.conDatos = true;
        e.cambios.emplace_back(id(500), tarea(500, otra));
        modelo->tareas().aplicar(0, gen, std::move(e));
    }
};

void conteosUnaCambia(benchmark::State &state, bool hostil)
{
    MesaHostil mesa(hostil, state.range(0) != 0);
    if (!mesa.lista()) {
        state.SkipWithError("los datos no llegaron");
        return;
    }
    mesa.modelo->conteosPorOrigen();
    bool otra = false;
    for (auto _ : state) {
        otra = !otra;
        mesa.cambiar(otra);
        benchmark::DoNotOptimize(mesa.modelo->conteosPorOrigen().size());
    }
    state.counters["listas"] = double(mesa.modelo->conteosPorOrigen().size());
}

void BM_ConteosOrigenUnaCambia(benchmark::State &state) { conteosUnaCambia(state, true); }
BENCHMARK(BM_ConteosOrigenUnaCambia)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
void BM_ConteosOrigenCortosUnaCambia(benchmark::State &state) { conteosUnaCambia(state, false); }
BENCHMARK(BM_ConteosOrigenCortosUnaCambia)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PantallaHostilUnaCambia(benchmark::State &state)
{
    MesaHostil mesa(true, true);
    if (!mesa.lista()) {
        state.SkipWithError("los datos no llegaron");
        return;
    }
    TrabajoModelo &m = *mesa.modelo;
    QWidget ventana;
    ventana.setAttribute(Qt::WA_DontShowOnScreen);
    auto *fila = new QHBoxLayout(&ventana);
    auto *pantalla = new TrabajoContenido(m, &ventana);
    auto *detalle = new TrabajoDetalle(m, &ventana);
    pantalla->setFixedWidth(380);
    fila->addWidget(pantalla);
    fila->addWidget(detalle, 1);
    ventana.resize(1200, 800);
    ventana.show();
    const auto pestana = PestanaTrabajo(state.range(0));
    m.setPestana(pestana);
    switch (pestana) {
    case PestanaTrabajo::tareas:
        m.setTareaSel(MesaHostil::id(500));
        break;
    case PestanaTrabajo::espacios:
        m.setEspacioSel(QStringLiteral("s0"));
        break;
    case PestanaTrabajo::metas:
        m.setMetaSel(m.metas().metas().first().id);
        break;
    case PestanaTrabajo::habitos:
        m.setHabitoSel(m.habitos().empresa().first().id);
        break;
    case PestanaTrabajo::resumen:
        break;
    }
    QImage lienzo(ventana.size(), QImage::Format_ARGB32_Premultiplied);
    const auto pintar = [&] {
        QApplication::processEvents();
        QPainter p(&lienzo);
        ventana.render(&p);
    };
    pintar();
    bool otra = false;
    for (auto _ : state) {
        otra = !otra;
        mesa.cambiar(otra);
        pintar();
    }
}
BENCHMARK(BM_PantallaHostilUnaCambia)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
