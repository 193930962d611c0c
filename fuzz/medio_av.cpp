// The bytes of a video or a voice note another member uploaded: the app's probe of the container
// and of its video and audio decoders (posters, waveforms), and the service's light copy and
// poster of a stored video, made small and short so one input stays well under its time.
#include "Arranque.h"

#include "media/reproductores/TaEntradaAV.h"
#include "service/almacen/CopiasDerivadas.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::arrancar(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    const QString ruta = fuzz::carpetaPropia() + QStringLiteral("/medio");
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char *>(datos), qint64(n)) != qint64(n))
        return 0;
    f.close();
    (void)TaEntradaAV::abrirContenedor(ruta);
    for (AVMediaType tipo : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        auto entrada = TaEntradaAV::abrir(ruta, tipo);
        for (int i = 0; entrada && i < 8 && entrada->siguienteCuadro(64); ++i) {
        }
    }
    const std::filesystem::path temporal = QFile::encodeName(fuzz::carpetaPropia() + QStringLiteral("/copias")).toStdString();
    std::filesystem::create_directories(temporal);
    service::derivadas::OpcionesVideo opciones;
    opciones.ladoMax = 64;
    opciones.fpsMax = 4;
    opciones.duracionMax = 2;
    opciones.hilos = 1;
    opciones.maxPixeles = 4'000'000;
    std::string error;
    const auto copias = service::derivadas::deVideo(QFile::encodeName(ruta).toStdString(), temporal, &error, nullptr, opciones);
    for (const auto &c : copias)
        if (!c.archivo.empty())
            std::filesystem::remove(c.archivo);
    return 0;
}
