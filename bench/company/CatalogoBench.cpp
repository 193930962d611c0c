// The catalogue module's lists after one change, GUI-thread time: a letter typed into the search
// (the positions or the values filtered and sorted again) and one delivery of the directory (the
// people counts of every value worked out again), in a company of 5,000 members, 300 positions,
// 60 areas and 40 branches.
#include "EjecutarBench.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/catalogo/CatalogosModuloEmp.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QCoreApplication>

namespace {

// Member order matters: base is built over servidor, and both stores over base, so each must be
// declared after what it uses; destruction then runs the other way. The list of members is kept
// beside the store so that a benchmark can alter one entry and deliver the whole list again.
struct Empresa {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    CatalogoEmpresaStore cat{base};
    DirectorioEmpresaStore dir{base};
    QList<MiembroDirectorioEmp> miembros;

    // Fills both stores by calling them directly with ready values; no document is written to
    // servidor.
    Empresa()
    {
        db::Array areas, sucursales;
        for (int i = 0; i < 60; ++i)
            areas.push_back(db::Value("Área " + std::to_string(i)));
        for (int i = 0; i < 40; ++i)
            sucursales.push_back(db::Value("Sucursal " + std::to_string(i)));
        cat.aplicarCatalogos(db::Value::map({{"areas", db::Value(std::move(areas))}, {"sucursales", db::Value(std::move(sucursales))}}));
        QList<PuestoEmpresa> puestos;
        for (int i = 0; i < 300; ++i) {
            PuestoEmpresa p;
            p.id = QStringLiteral("p%1").arg(i);
            p.nombre = QStringLiteral("Puesto %1").arg(i);
            // The moduli equal the catalogue's sizes, so each position names an area and a branch
            // that exist in it. Position 125 gets Área 5, Sucursal 5 and level 6.
            p.area = QStringLiteral("Área %1").arg(i % 60);
            p.sucursal = QStringLiteral("Sucursal %1").arg(i % 40);
            p.nivel = 1 + i % 10;
            puestos.append(p);
        }
        cat.aplicarPuestos(puestos, {});
        for (int i = 0; i < 5000; ++i) {
            MiembroDirectorioEmp m;
            m.id = QStringLiteral("m%1").arg(i);
            m.nombre = QStringLiteral("Miembro %1").arg(i);
            m.puestoId = QStringLiteral("p%1").arg(i % 300);
            // The catalogue ends at Área 59, so member 60 is the first with Área 60, and 81 of the
            // 5,000 hold it.
            m.area = QStringLiteral("Área %1").arg(i % 61);   // one area only profiles hold
            m.sucursal = QStringLiteral("Sucursal %1").arg(i % 40);
            miembros.append(m);
        }
        dir.aplicar(miembros, {});
    }
};

// Argument 0 searches the positions and 1 the areas. The module is declared after the company
// whose stores it refers to, so it is destroyed first.
void BM_CatalogoUnaLetraEnLaBusqueda(benchmark::State &state)
{
    Empresa e;
    CatalogosModuloEmp mod(QStringLiteral("e1"), true, e.base, e.cat, e.dir);
    mod.setPestana(state.range(0) ? PestanaCatalogo::areas : PestanaCatalogo::puestos);
    bool larga = false;
    qsizetype filas = 0;
    for (auto _ : state) {
        // Alternating two texts means no pass sets the text already there. The rows and the counts
        // are read inside the timed loop, so work left until the read is measured too.
        mod.setBusqueda(larga ? QStringLiteral("1 ") : QStringLiteral("1"));
        larga = !larga;
        filas = state.range(0) ? mod.items().size() : mod.puestos().size();
        benchmark::DoNotOptimize(mod.conteos().porValor.size());
    }
    state.counters["filas"] = double(filas);
}
BENCHMARK(BM_CatalogoUnaLetraEnLaBusqueda)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CatalogoUnaEntregaDelDirectorio(benchmark::State &state)
{
    Empresa e;
    CatalogosModuloEmp mod(QStringLiteral("e1"), true, e.base, e.cat, e.dir);
    mod.setPestana(PestanaCatalogo::areas);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // One member changes per pass: member 0 goes from Área 0 to Área 4, then member 1 from
        // Área 1 to Área 3. Earlier changes stay in the list.
        e.miembros[i % e.miembros.size()].area = (i % 2) ? QStringLiteral("Área 3") : QStringLiteral("Área 4");
        ++i;
        e.dir.aplicar(e.miembros, {});   // the store's own sort and indexes, outside the module
        state.ResumeTiming();
        benchmark::DoNotOptimize(mod.items().size());
        benchmark::DoNotOptimize(mod.conteos().porValor.size());
    }
    state.counters["recalculos"] = mod.recalculosConteos();
}
BENCHMARK(BM_CatalogoUnaEntregaDelDirectorio)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QCoreApplication>(argc, argv);
}
