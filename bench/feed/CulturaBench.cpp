// The culture view over a company of 1,000 members who all answered today's mood, the data already
// in the stores: the view built and its first frame painted (aim: under 16 ms), and the team's list
// sorted the other way and painted again.
#include "feed/FechasFeed.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/EquipoCultura.h"

#include "permissions/TaAutorizacion.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "platform/db/Document.h"
#include "platform/db/Value.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollArea>

#include <memory>

namespace {

using db::Value;

// The members are declared in the order they depend on each other, so they are destroyed the other
// way round: the model before its client, and the client before the service it talks to.
struct Empresa {
    db::ServidorMemoria servidor;
    std::unique_ptr<db::Database> base;
    std::unique_ptr<FeedModelo> modelo;
    TaAutorizacion puerta;

    Empresa()
    {
        const std::string hoy = feedClaveDia(QDateTime::currentDateTime()).toStdString();
        // Puts the document straight into the service's store, with no client, commit or turn of
        // the event loop. The path has to parse, as its value is taken unchecked.
        const auto poner = [this](const std::string &ruta, Value v) {
            servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(v)));
        };
        const char *nombres[] = {"Ana", "Beto", "Carla", "Dani", "Elena", "Fede", "Gala", "Hugo"};
        const char *apellidos[] = {"Ruiz", "Gil", "Sanz", "Pérez", "Díaz", "Soto", "Paz", "León", "Vega"};
        for (int i = 0; i < 1000; ++i) {
            // From u1000 to u1999, all of one width, so their text order is also their numeric
            // order. The first one is the administrator, and the model and the gate start as that
            // user.
            const std::string uid = "u" + std::to_string(1000 + i);
            // Name and surname pairs repeat every 72 members; the number makes each one unique.
            // For i = 17 it gives "Beto Sanz 17".
            const std::string nombre = std::string(nombres[i % 8]) + " " + apellidos[(i / 8) % 9] + " " + std::to_string(i);
            poner("empresas/e1/usuarios/" + uid,
                  Value::map({{"nombre", Value(nombre)}, {"rol", Value(i == 0 ? "admin" : "member")}, {"puesto", Value("Ventas")}}));
            poner("empresas/e1/pulso/" + uid + "_" + hoy,
                  Value::map({{"uid", Value(uid)}, {"valor", Value(std::int64_t(1 + (i * 7) % 10))}, {"escala", Value(std::int64_t(10))},
                              {"fecha", Value(hoy)}, {"nombre", Value(nombre)}}));
        }
        // Written by hand, so it must match the answers above: (i * 7) % 10 takes each value 100
        // times, which makes a mean of 5.5. Change that formula or the 1,000 and these figures
        // have to follow.
        poner("empresas/e1/pulsoDia/" + hoy,
              Value::map({{"n", Value(std::int64_t(1000))}, {"promedio", Value(5.5)},
                          {"distribucion", Value(db::Array(10, Value(std::int64_t(100))))}}));
        poner("empresas/e1", Value::map({{"nombre", Value("Norte")}}));
        base = std::make_unique<db::Database>(std::make_unique<db::TransporteMemoria>(servidor));
        modelo = std::make_unique<FeedModelo>(*base);
        modelo->iniciar(QStringLiteral("e1"), QStringLiteral("u1000"), QStringLiteral("Ana Ruiz 0"));
        modelo->pulso().verDetalle(true);
        puerta.iniciar(*base, QStringLiteral("e1"), QStringLiteral("u1000"));
        QElapsedTimer t;
        t.start();
        // Waits for the answers, the members and the gate together, as each arrives on its own.
        // After 20 s it goes on with what there is; the `filas` counter then tells how many rows
        // were really measured.
        while ((modelo->pulso().animos().size() < 1000 || modelo->directorio().miembros().size() < 1000 || !puerta.cargado()) &&
               t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// Loaded on the first call and shared by both benchmarks, which call it before their loops so that
// the loading is not timed. Being local, it is not built before `main` has started.
Empresa &empresa()
{
    static Empresa e;
    return e;
}

void BM_CulturaConMilRespuestasHastaElPrimerCuadro(benchmark::State &state)
{
    Empresa &e = empresa();
    for (auto _ : state) {
        auto vista = std::make_unique<FeedCulturaView>(*e.modelo);
        vista->fijarPuerta(e.puerta);
        vista->resize(900, 900);
        vista->show();
        // Paints at once, with no turn of the event loop since the view was built, so only what
        // the view has ready by itself gets into this first frame.
        vista->repaint();
        state.PauseTiming();
        state.counters["filas"] = vista->equipo()->modelo()->rowCount();
        vista.reset();
        // Clears the events the destroyed view left behind while the clock is paused, so they
        // don't fall into the next turn's time.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CulturaConMilRespuestasHastaElPrimerCuadro)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CulturaOrdenarMilPorNombreYPintar(benchmark::State &state)
{
    Empresa &e = empresa();
    FeedCulturaView vista(*e.modelo);
    vista.fijarPuerta(e.puerta);
    vista.resize(900, 900);
    vista.show();
    QCoreApplication::processEvents();
    bool porNombre = false;
    for (auto _ : state) {
        // Flipped every turn, so each one asks for the order opposite to the last: by name first,
        // then by mood.
        porNombre = !porNombre;
        vista.equipo()->ponerOrden(porNombre ? FeedOrdenEquipo::nombre : FeedOrdenEquipo::animo);
        vista.repaint();
    }
    state.counters["filas"] = vista.equipo()->modelo()->rowCount();
}
// An even count, so both orders weigh the same in the mean: ten sorts each.
BENCHMARK(BM_CulturaOrdenarMilPorNombreYPintar)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
