// Laying out texts somebody may have written to hurt: n different numbers, and n different
// numbers among words. Each run forgets the shaped pieces first, so every piece is shaped.
// Layout must grow with the text, not with its square (see the complexity each reports).
#include "theme/texto/TaTextoDispuesto.h"
#include "theme/color/TaPintura.h"

#include "EjecutarBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>

namespace {

// `n` different numbers of six or seven digits, one space apart; `palabras` puts a word in front;
// `tabulador` puts one at the end, which leaves the layout to QTextLayout.
QString numeros(int n, bool palabras, bool tabulador = false)
{
    QStringList ns;
    ns.reserve(n);
    for (int i = 0; i < n; ++i)
        ns << QString::number(100000 + i * 7);
    QString t = ns.join(u' ');
    if (tabulador)
        t += u'\t';
    return palabras ? QStringLiteral("Números: ") + t : t;
}

void disponerNumeros(benchmark::State &estado, bool palabras, bool tabulador = false)
{
    const QString texto = numeros(int(estado.range(0)), palabras, tabulador);
    const QFont fuente = TaPintura::fuente(13);
    for (auto _ : estado) {
        TaTextoDispuesto::olvidarPiezas();
        benchmark::DoNotOptimize(TaTextoDispuesto::disponer(texto, fuente, 300));
    }
    estado.SetComplexityN(estado.range(0));
}

void BM_DisponerNumeros(benchmark::State &estado) { disponerNumeros(estado, false); }
BENCHMARK(BM_DisponerNumeros)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_DisponerNumerosConPalabra(benchmark::State &estado) { disponerNumeros(estado, true); }
BENCHMARK(BM_DisponerNumerosConPalabra)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_DisponerNumerosPorQt(benchmark::State &estado) { disponerNumeros(estado, false, true); }
BENCHMARK(BM_DisponerNumerosPorQt)->RangeMultiplier(2)->Range(1250, 10000)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
