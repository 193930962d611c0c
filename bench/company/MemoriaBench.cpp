// A register over 200 commitments (the store's most): the shown list derived again after one
// change of the search (state filter, role, search, order by due date, closed ones last), and the
// screen's first paint with the stores loaded. Then the same at the service's bounds, as a hostile
// member fills them: 200-character titles, justifications and evidence of 8,000 characters, 100
// responsible people (each in the directory under a 200-character name), the register opened (to
// its first painted frame) and one commitment opened in the detail.
#include "EjecutarBench.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/memoria/vistas/MemoriaVistaEmp.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "theme/texto/TaMemoTextos.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QApplication>
#include <QPixmap>

namespace {

// The register's stores over one database in memory, as each benchmark starts them.
struct TiendasMemoria {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    MemoriaStore mem{base};
    DirectorioEmpresaStore dir{base};
};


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

// A text of `n` characters of words and numbers, one paragraph.
QString textoDe(int n, int semilla)
{
    QString t;
    t.reserve(n);
    for (int k = semilla; t.size() < n; ++k)
        t += (k % 3 ? QString::number(k * 7919 % 100'000) : QStringLiteral("acuerdo")) + QLatin1Char(' ');
    t.truncate(n);
    return t;
}

// 200 commitments at the bounds, and a directory with the 100 people each names.
QList<RegistroMemoria> doscientosEnLosTopes()
{
    QList<RegistroMemoria> r = doscientos();
    QStringList cien;
    for (int k = 0; k < 100; ++k)
        cien << QStringLiteral("u%1").arg(k);
    QString titulo;
    for (int k = 0; k < 100; ++k)
        titulo += k % 2 ? QStringLiteral("🚀") : QStringLiteral("✅");
    for (int i = 0; i < r.size(); ++i) {
        r[i].titulo = titulo;
        r[i].justificacion = textoDe(8'000, i);
        r[i].evidencia = textoDe(8'000, i + 1);
        r[i].responsables = cien;
        r[i].observadores = cien;
        r[i].responsable = QStringLiteral("Persona con un nombre muy largo ").repeated(7).left(200);
    }
    return r;
}

QList<MiembroDirectorioEmp> cienPersonas()
{
    QList<MiembroDirectorioEmp> r;
    for (int k = 0; k < 100; ++k) {
        MiembroDirectorioEmp m;
        m.id = QStringLiteral("u%1").arg(k);
        m.nombre = (QStringLiteral("Persona %1 ").arg(k) + QStringLiteral("de apellido larguísimo ").repeated(9)).left(200);
        m.handle = QStringLiteral("persona%1").arg(k);
        r.append(m);
    }
    return r;
}

void BM_RegistroTrasUnCambio(benchmark::State &state)
{
    TiendasMemoria t;
    MemoriaStore &mem = t.mem;
    DirectorioEmpresaStore &dir = t.dir;
    mem.aplicar(RegistroMemoria::Tipo::compromiso, doscientos());
    MemoriaModuloEmp m(RegistroMemoria::Tipo::compromiso, "e1", "u1", "Persona 1", false, mem, dir);
    m.setOrden(MemoriaModuloEmp::Orden::vence);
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
    TiendasMemoria t;
    db::Database &base = t.base;
    MemoriaStore &mem = t.mem;
    DirectorioEmpresaStore &dir = t.dir;
    mem.aplicar(RegistroMemoria::Tipo::compromiso, doscientos());
    mem.aplicar(RegistroMemoria::Tipo::decision, {});
    for (auto _ : state) {
        MemoriaVistaEmp vista(new MemoriaModuloEmp(RegistroMemoria::Tipo::compromiso, "e1", "u1", "Persona 1", false, mem, dir),
                              base, nullptr);
        vista.resize(1000, 640);
        QPixmap p = vista.grab();
        benchmark::DoNotOptimize(p.width());
    }
}
BENCHMARK(BM_RegistroPrimeraPintura)->Unit(benchmark::kMillisecond);

// The register opened over 200 commitments at the bounds: the screen built, shown and painted once.
void BM_RegistroAbrirEnLosTopes(benchmark::State &state)
{
    TiendasMemoria t;
    db::Database &base = t.base;
    MemoriaStore &mem = t.mem;
    DirectorioEmpresaStore &dir = t.dir;
    dir.aplicar(cienPersonas(), {});
    mem.aplicar(RegistroMemoria::Tipo::compromiso, doscientosEnLosTopes());
    mem.aplicar(RegistroMemoria::Tipo::decision, {});
    for (auto _ : state) {
        // From nothing laid out: the first open of the session.
        state.PauseTiming();
        TaMemoTextos::olvidarTextos();
        TaTextoDispuesto::olvidarPiezas();
        state.ResumeTiming();
        MemoriaVistaEmp vista(new MemoriaModuloEmp(RegistroMemoria::Tipo::compromiso, "e1", "u1", "Persona 1", false, mem, dir),
                              base, nullptr);
        vista.resize(1000, 640);
        QPixmap p = vista.grab();
        benchmark::DoNotOptimize(p.width());
    }
}
BENCHMARK(BM_RegistroAbrirEnLosTopes)->Unit(benchmark::kMillisecond);

// One of those commitments opened in the detail of an open register: from the selection to the
// detail's first painted frame.
void BM_RegistroLeerEnLosTopes(benchmark::State &state)
{
    TiendasMemoria t;
    db::Database &base = t.base;
    MemoriaStore &mem = t.mem;
    DirectorioEmpresaStore &dir = t.dir;
    dir.aplicar(cienPersonas(), {});
    mem.aplicar(RegistroMemoria::Tipo::compromiso, doscientosEnLosTopes());
    mem.aplicar(RegistroMemoria::Tipo::decision, {});
    auto *modulo = new MemoriaModuloEmp(RegistroMemoria::Tipo::compromiso, "e1", "u1", "Persona 1", false, mem, dir);
    MemoriaVistaEmp vista(modulo, base, nullptr);
    vista.resize(1000, 640);
    (void)vista.grab();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TaMemoTextos::olvidarTextos();
        TaTextoDispuesto::olvidarPiezas();
        state.ResumeTiming();
        modulo->setSeleccion({QStringLiteral("compromiso_c%1").arg(n++ % 200)});
        QPixmap p = vista.grab();
        benchmark::DoNotOptimize(p.width());
    }
}
BENCHMARK(BM_RegistroLeerEnLosTopes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
