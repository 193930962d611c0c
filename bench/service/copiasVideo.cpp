// The light copy of a stored video: 10 s of 1080p (MPEG-4 with MP2 sound) made into the poster
// and the 720p H.264/AAC copy, as the storage's worker does after an upload. The figure to read
// is the time against the 10 s of video (the ratio to real time).
#include "service/almacen/CopiasDerivadas.h"
#include "support/VideoDePrueba.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

void CopiaLigera1080p10s(benchmark::State &estado)
{
    QTemporaryDir dir;
    const std::string fuente = dir.filePath("fuente.mkv").toStdString();
    if (!escribirVideo(fuente, 1920, 1080, 10)) {
        estado.SkipWithError("no se generó el vídeo");
        return;
    }
    for (auto _ : estado) {
        auto copias = service::derivadas::deVideo(fuente, dir.path().toStdString());
        if (copias.size() != 2)
            estado.SkipWithError("faltan copias");
        for (const auto &c : copias)
            if (!c.archivo.empty())
                std::filesystem::remove(c.archivo);
    }
    estado.counters["x_tiempo_real"] =
        benchmark::Counter(10.0 * double(estado.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(CopiaLigera1080p10s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
