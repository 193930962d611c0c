// The permission matrix of one person: its first paint with the 58 rights (the bar, the header and
// every row, grabbed whole), and one toggle from the row to the saved write (the store's local
// apply, the rows taking their values in place and the write handed to the client), GUI-thread time.
#include "EjecutarBench.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/permisos/PermisosEmpStore.h"
#include "company/permisos/vistas/PermisosModuloEmp.h"
#include "company/permisos/vistas/FilaPermisoEmp.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QPixmap>

#include <memory>
#include <QLayout>

namespace {

db::Value documento()
{
    return db::Value::map({{"base", db::Value::map({{"crearGrupos", false}, {"notasVoz", true}})},
                           {"personas", db::Value::map({{"u2", db::Value::map({{"hilos", true}})}})}});
}

void BM_MatrizPrimeraPintura(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    PermisosEmpStore permisos(base);
    DirectorioEmpresaStore dir(base);
    CatalogoEmpresaStore cat(base);
    permisos.aplicar(documento(), {});
    int filas = 0;
    for (auto _ : state) {
        auto m = std::make_unique<PermisosModuloEmp>("e1", true, permisos, dir, cat);
        m->resize(900, 720);
        QPixmap p = m->grab();
        filas = int(m->filas().size());
        benchmark::DoNotOptimize(p.width());
        state.PauseTiming();   // closing the screen is no part of its first paint
        m.reset();
        state.ResumeTiming();
    }
    state.counters["filas"] = filas;
}
BENCHMARK(BM_MatrizPrimeraPintura)->Unit(benchmark::kMillisecond);

void BM_MatrizUnCambioHastaLaEscritura(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    PermisosEmpStore permisos(base);
    DirectorioEmpresaStore dir(base);
    CatalogoEmpresaStore cat(base);
    permisos.aplicar(documento(), {});
    PermisosModuloEmp m("e1", true, permisos, dir, cat);
    m.resize(900, 720);
    m.show();
    QApplication::processEvents();
    bool bloquear = true;
    for (auto _ : state) {
        m.fila(QStringLiteral("enviarAdjuntos"))->elegir(bloquear ? ValorPermisoEmp::no : ValorPermisoEmp::si);
        bloquear = !bloquear;
        state.PauseTiming();
        QApplication::processEvents();   // the client's work with the write, outside the toggle
        state.ResumeTiming();
    }
    state.counters["construcciones"] = m.construcciones();
}
BENCHMARK(BM_MatrizUnCambioHastaLaEscritura)->Unit(benchmark::kMicrosecond);


} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QApplication>(argc, argv);
}
