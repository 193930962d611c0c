// The company summary's first paint once the stores are loaded, for a company of 5,000 members
// (a birthday each, a joining date each, 12 areas), in a detail column of 1000 × 900: building
// the page (counts, celebrations, people per area, tiles and cards) and painting what shows; then
// a refresh and repaint with nothing changed.
#include "EjecutarBench.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/resumen/vistas/ResumenModuloEmp.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

QList<MiembroDirectorioEmp> miembros(int n)
{
    QList<MiembroDirectorioEmp> r;
    for (int i = 0; i < n; ++i) {
        MiembroDirectorioEmp m;
        m.id = QStringLiteral("u%1").arg(i);
        m.nombre = QStringLiteral("Persona %1").arg(i);
        m.area = QStringLiteral("Área %1").arg(i % 12);
        m.cumple = QStringLiteral("%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        m.cumpleAnio = 1970 + i % 30;
        m.ingreso = QDateTime(QDate(2015 + i % 10, 1 + i % 12, 1 + i % 28), QTime(9, 0), Qt::UTC);
        m.rol = i == 0 ? QStringLiteral("admin") : QStringLiteral("member");
        r.append(m);
    }
    return r;
}

struct Pagina {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    ModeloMiEmpresa modelo{base};
    QImage lienzo{1000, 900, QImage::Format_ARGB32_Premultiplied};

    Pagina()
    {
        modelo.iniciar(QStringLiteral("e1"), QStringLiteral("u0"), QStringLiteral("Persona 0"));
        modelo.detener();   // the stores keep what they are given; no listener answers here
        modelo.directorio().aplicar(miembros(5000), {});
    }
    void pintar(QWidget &w)
    {
        QPainter p(&lienzo);
        w.render(&p);
    }
};

void BM_ResumenPrimerPintado(benchmark::State &state)
{
    Pagina pagina;
    for (auto _ : state) {
        ResumenModuloEmp resumen(pagina.modelo);
        resumen.resize(1000, 900);
        pagina.pintar(resumen);
        benchmark::DoNotOptimize(resumen.festejos().size());
    }
    state.counters["miembros"] = 5000;
}
BENCHMARK(BM_ResumenPrimerPintado)->Unit(benchmark::kMillisecond);

void BM_ResumenRepintado(benchmark::State &state)
{
    Pagina pagina;
    ResumenModuloEmp resumen(pagina.modelo);
    resumen.resize(1000, 900);
    pagina.pintar(resumen);
    for (auto _ : state) {
        resumen.refrescar();
        QCoreApplication::processEvents();
        pagina.pintar(resumen);
    }
}
BENCHMARK(BM_ResumenRepintado)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return ejecutarBenchmarks<QApplication>(argc, argv);
}
