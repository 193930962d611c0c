// A register over 200 commitments (the store's most): the shown list derived again after one
// change of the search (state filter, role, search, order by due date, closed ones last), and the
// screen's first paint with the stores loaded.
#include "EjecutarBench.h"

#include "company/DirectorioEmpresaStore.h"
#include "company/EmpMemoriaModulo.h"
#include "company/MemoriaStore.h"
#include "company/vistas/memoria/EmpMemoriaVista.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QPixmap>

namespace {

QList<RegistroMemoria> doscientos()
{
    static const char *const estados[] = {"Pendiente", "Pendiente", "Cumplido", "Cancelado"};
    QList<RegistroMemoria> r;
    const QDate hoy = QDate::currentDate();
    for (int i = 0; i < 200; ++i) {
        RegistroMemoria x;
        x.docId = QStringLiteral("c%1").arg(i);
        x.titulo = QStringLiteral("Compromiso %1 con el cliente").arg(i);
        x.estado = QString::fromLatin1(estados[i % 4]);
        x.responsables = {QStringLiteral("u%1").arg(i % 20)};
        x.responsable = QStringLiteral("Persona %1").arg(i % 20);
        x.observadores = {QStringLiteral("u%1").arg((i + 3) % 20)};
        x.creadorUid = QStringLiteral("u%1").arg((i + 7) % 20);
        x.justificacion = QStringLiteral("Acordado en la reunión %1").arg(i);
        if (i % 3)
            x.venceTs = QDateTime(hoy.addDays(i % 30 - 10), QTime(10, 0), Qt::UTC);   // as the mapper reads stamps
        x.ts = QDateTime::fromMSecsSinceEpoch(1'766'000'000'000 - qint64(i) * 3'600'000, Qt::UTC);
        r.append(x);
    }
    return r;
}

void BM_RegistroTrasUnCambio(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    MemoriaStore mem(base);
    DirectorioEmpresaStore dir(base);
    mem.aplicar(RegistroMemoria::Tipo::compromiso, doscientos());
    EmpMemoriaModulo m(RegistroMemoria::Tipo::compromiso, "e1", "u1", "Persona 1", false, mem, dir);
    m.setOrden(EmpMemoriaModulo::Orden::vence);
    bool buscar = false;
    for (auto _ : state) {
        buscar = !buscar;
        m.setBusqueda(buscar ? QStringLiteral("cliente") : QString());
        benchmark::DoNotOptimize(m.registros().size());
    }
    state.counters["mostrados"] = double(m.registros().size());
}
BENCHMARK(BM_RegistroTrasUnCambio)->Unit(benchmark::kMicrosecond);

void BM_RegistroPrimeraPintura(benchmark::State &state)
{
    db::ServidorMemoria servidor;
    db::Database base(std::make_unique<db::TransporteMemoria>(servidor));
    MemoriaStore mem(base);
    DirectorioEmpresaStore dir(base);
    mem.aplicar(RegistroMemoria::Tipo::compromiso, doscientos());
    mem.aplicar(RegistroMemoria::Tipo::decision, {});
    for (auto _ : state) {
        EmpMemoriaVista vista(new EmpMemoriaModulo(RegistroMemoria::Tipo::compromiso, "e1", "u1", "Persona 1", false, mem, dir),
                              base, nullptr);
        vista.resize(1000, 640);
        QPixmap p = vista.grab();
        benchmark::DoNotOptimize(p.width());
    }
}
BENCHMARK(BM_RegistroPrimeraPintura)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
