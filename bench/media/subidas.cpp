// Upload preparation and the upload journal.
//   PrepararFoto: a 4032×3024 JPEG made ready for upload (bounded JPEG, ratio, preview), on the
//                 worker pool as the app runs it, the caller waiting.
//   DiarioEscribir50 / DiarioLeer50: the journal index with 50 records rewritten once, and read
//                 by a fresh journal.
//   RecodificarVideo1080p10s: a chat video of 10 s of 1080p re-encoded before its upload (plan:
//                 1280×720, 25 fps, 2 Mb/s) on the worker thread, the caller waiting; the
//                 figure is x_tiempo_real (seconds of video per second).
//   UnirNotaDeVoz5min/ogg|m4a: a 5-minute voice note recorded in 10 segments joined into one file
//                 (decoded and encoded once), as sending it or listening back does; the figure is
//                 x_tiempo_real (seconds of sound per second).
#include <QByteArray>

#include "EjecutarBench.h"

#include "media/subidas/TaCodificacionVideo.h"
#include "media/subidas/TaDiarioDisco.h"
#include "media/voz/TaUnionVoz.h"
#include "support/AudioDePrueba.h"
#include "support/VideoDePrueba.h"
#include "media/subidas/TaImagenLocal.h"

#include <QCoreApplication>
#include <QFile>
#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

namespace {

void PrepararFoto(benchmark::State &estado)
{
    QTemporaryDir dir;
    QImage im(4032, 3024, QImage::Format_RGB32);
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            im.setPixel(x, y, qRgb(x % 251, y % 241, (x ^ y) % 239));
    const QString foto = dir.filePath("foto.jpg");
    im.save(foto, "jpeg", 92);
    for (auto _ : estado) {
        auto r = QCoro::waitFor(TaImagenLocal::preparar(foto));
        benchmark::DoNotOptimize(r);
        if (!r || !r->jpeg)
            estado.SkipWithError("no se preparó la foto");
    }
}
BENCHMARK(PrepararFoto)->Unit(benchmark::kMillisecond)->UseRealTime();

TaDiarioEntrada registro(int i)
{
    TaDiarioEntrada e;
    e.id = QStringLiteral("r%1").arg(i);
    e.uid = "u1";
    e.empresaId = "e1";
    e.clase = "adjunto";
    e.tipo = "archivo";
    e.destino.chatId = "c1";
    e.destino.miNombre = "Sol";
    e.destino.pie = "Informe del trimestre";
    e.archivos.append({"0/informe.pdf", QStringLiteral("empresas/e1/chats/c1/%1-informe.pdf").arg(1000 + i), "informe.pdf", 123456, false, {}});
    e.creada = e.tocada = 1.7e12 + i;
    return e;
}

void DiarioEscribir50(benchmark::State &estado)
{
    QTemporaryDir dir;
    TaDiarioDisco d(dir.path());
    for (int i = 0; i < 49; ++i)
        d.guardar(registro(i));
    int n = 0;
    for (auto _ : estado) {
        TaDiarioEntrada e = registro(49);
        e.tocada += ++n;
        if (!d.guardar(e))
            estado.SkipWithError("no se escribió");
    }
}
BENCHMARK(DiarioEscribir50)->Unit(benchmark::kMicrosecond);

void DiarioLeer50(benchmark::State &estado)
{
    QTemporaryDir dir;
    {
        TaDiarioDisco d(dir.path());
        for (int i = 0; i < 50; ++i)
            d.guardar(registro(i));
    }
    for (auto _ : estado) {
        TaDiarioDisco d(dir.path());
        if (d.entradas().size() != 50)
            estado.SkipWithError("no se leyeron las 50");
    }
}
BENCHMARK(DiarioLeer50)->Unit(benchmark::kMicrosecond);

void RecodificarVideo1080p10s(benchmark::State &estado)
{
    QTemporaryDir dir;
    const QString fuente = dir.filePath("fuente.mkv");
    if (!escribirVideo(fuente.toStdString(), 1920, 1080, 10)) {
        estado.SkipWithError("no se generó el vídeo");
        return;
    }
    const std::optional<TaVideoLocal::Medida> m = TaVideoLocal::medir(fuente);
    const std::optional<TaVideoLocal::Plan> plan = m ? TaVideoLocal::planDe(*m) : std::nullopt;
    if (!plan) {
        estado.SkipWithError("sin plan");
        return;
    }
    for (auto _ : estado) {
        TaCompresorVideo compresor;
        const TaCompresorVideo::Resultado r = QCoro::waitFor(compresor.comprimir(fuente, dir.filePath("v"), *plan));
        if (!r.archivo)
            estado.SkipWithError("no se recodificó");
        else
            QFile::remove(*r.archivo);
    }
    estado.counters["x_tiempo_real"] =
        benchmark::Counter(10.0 * double(estado.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RecodificarVideo1080p10s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void UnirNotaDeVoz5min(benchmark::State &estado)
{
    QTemporaryDir dir;
    const QString ext = estado.range(0) == 0 ? QStringLiteral("ogg") : QStringLiteral("m4a");
    estado.SetLabel(ext.toStdString());
    QStringList tramos;
    for (int i = 0; i < 10; ++i) {
        tramos << dir.filePath(QStringLiteral("tramo-%1.%2").arg(i).arg(ext));
        if (!escribirAudio(tramos.last().toStdString(), 30)) {
            estado.SkipWithError("no se generaron los tramos");
            return;
        }
    }
    const QString nota = dir.filePath(QStringLiteral("nota.") + ext);
    for (auto _ : estado) {
        if (!TaUnionVoz::unir(tramos, nota))
            estado.SkipWithError("no se unieron");
    }
    estado.counters["x_tiempo_real"] =
        benchmark::Counter(300.0 * double(estado.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(UnirNotaDeVoz5min)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QGuiApplication>(argc, argv); }
