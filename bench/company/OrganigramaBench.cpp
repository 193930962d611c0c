// The org chart of 5,000 members: the layout of the board by boss (every box, connector, size and
// signature) and one pan frame of that board (a 1200 × 800 view at 100 %, grid, connectors and the
// boxes in view painted).
#include "EjecutarBench.h"

#include "company/directorio/DisposicionOrg.h"
#include "company/directorio/vistas/LienzoOrg.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

namespace {

QList<MiembroDirectorioEmp> miembros()
{
    static const char *const nombres[] = {"Ana", "Beto", "Carla", "Dario", "Elena", "Fabio", "Gala", "Hugo", "Ines", "Jose"};
    QList<MiembroDirectorioEmp> r;
    for (int i = 0; i < 5000; ++i) {
        MiembroDirectorioEmp m;
        // Five padded digits, so 42 gives u00042; the boss ids below need the same padding or they
        // would match no member.
        m.id = QStringLiteral("u%1").arg(i, 5, 10, QLatin1Char('0'));
        m.nombre = QStringLiteral("%1 %2").arg(QString::fromLatin1(nombres[i % 10])).arg(i);
        m.puesto = i % 3 ? QStringLiteral("Vendedor") : QStringLiteral("Cajero");
        m.area = QStringLiteral("Area %1").arg(i % 12);
        m.nivel = 1 + i % 6;
        // Member 0 has no boss and is the root. The others report to i / 8, an index lower than
        // their own, so no cycle can form: 4999 goes up through 624, 78, 9 and 1 to 0. Member 0
        // gets seven direct reports (1 to 7), member 1 gets eight (8 to 15).
        if (i)
            m.reportaA = QStringLiteral("u%1").arg(i / 8, 5, 10, QLatin1Char('0'));
        m.activo = i % 50 != 0;
        r.append(m);
    }
    return r;
}

void BM_DisposicionDe5000(benchmark::State &state)
{
    const QList<MiembroDirectorioEmp> gente = miembros();
    for (auto _ : state)
        benchmark::DoNotOptimize(calcularDisposicionOrg(gente, false, nullptr).firma);
}
BENCHMARK(BM_DisposicionDe5000)->Unit(benchmark::kMillisecond);

void BM_CuadroDeArrastreDe5000(benchmark::State &state)
{
    auto d = std::make_shared<const DisposicionOrg>(calcularDisposicionOrg(miembros(), false, nullptr));
    LienzoOrg l;
    l.resize(1200, 800);
    l.show();
    l.fijarDisposicion(d, nullptr);
    l.fijarZoom(1.0);
    // Made once at the viewport's size, so the loop does not time its allocation.
    QImage destino(l.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int paso = 0;
    for (auto _ : state) {
        // The requested offset moves 24 per frame from 20000 to 21176, then starts over, so
        // consecutive frames ask for different positions.
        l.horizontalScrollBar()->setValue(20000 + (paso++ % 50) * 24);
        l.viewport()->render(&destino);
    }
}
BENCHMARK(BM_CuadroDeArrastreDe5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
