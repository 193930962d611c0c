// What a sound or video file measures, read with FFmpeg's libraries (TaAlmacenamiento.h).
#include "media/subidas/TaAlmacenamiento.h"

#include "media/reproductores/TaEntradaAV.h"
#include "platform/base/HilosFondo.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// A stream a player shows or plays: sound or moving pictures, not a cover picture.
bool esReproducible(const AVStream *flujo)
{
    const AVCodecParameters *p = flujo->codecpar;
    if (p->codec_type != AVMEDIA_TYPE_AUDIO && p->codec_type != AVMEDIA_TYPE_VIDEO)
        return false;
    if (flujo->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return false;
    return avcodec_find_decoder(p->codec_id) != nullptr;
}

bool reproducibleEn(const AVFormatContext &formato)
{
    for (unsigned i = 0; i < formato.nb_streams; ++i)
        if (esReproducible(formato.streams[i]))
            return true;
    return false;
}

// When FFmpeg cannot open the file because it cannot be read (not because it holds no media):
// judged by its name.
bool reproduciblePorNombre(const QString &archivo)
{
    const TipoMedio t = TipoMedios::detectar(archivo);
    return t == TipoMedio::video || t == TipoMedio::audio;
}

// The user's file, through any links to it (the container reads only regular files).
FormatoAV abrir(const QString &archivo)
{
    const QString real = QFileInfo(archivo).canonicalFilePath();
    return real.isEmpty() ? nullptr : TaEntradaAV::abrirContenedor(real);
}

bool legible(const QString &archivo)
{
    QFile f(archivo);
    return QFileInfo(archivo).isFile() && f.open(QIODevice::ReadOnly);
}

std::optional<int> duracionEn(const AVFormatContext &formato)
{
    if (formato.duration != AV_NOPTS_VALUE && formato.duration > 0)
        return TaAlmacenamiento::segundosRedondeados(double(formato.duration) / AV_TIME_BASE);
    // The container gives none: the longest of its playable streams.
    double mayor = 0;
    for (unsigned i = 0; i < formato.nb_streams; ++i) {
        const AVStream *flujo = formato.streams[i];
        if (esReproducible(flujo) && flujo->duration != AV_NOPTS_VALUE && flujo->duration > 0)
            mayor = std::max(mayor, double(flujo->duration) * av_q2d(flujo->time_base));
    }
    return TaAlmacenamiento::segundosRedondeados(mayor);
}

std::optional<double> aspectoEn(const AVFormatContext &formato)
{
    const AVStream *video = nullptr;
    for (unsigned i = 0; i < formato.nb_streams && !video; ++i) {
        const AVStream *flujo = formato.streams[i];
        if (flujo->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(flujo->disposition & AV_DISPOSITION_ATTACHED_PIC))
            video = flujo;
    }
    if (!video || video->codecpar->width <= 0 || video->codecpar->height <= 0)
        return std::nullopt;
    double ancho = video->codecpar->width;
    const double alto = video->codecpar->height;
    // Pixels that are not square (the stream's own shape first, the codec's otherwise).
    AVRational forma = video->sample_aspect_ratio;
    if (forma.num <= 0 || forma.den <= 0)
        forma = video->codecpar->sample_aspect_ratio;
    if (forma.num > 0 && forma.den > 0)
        ancho *= av_q2d(forma);
    const long cuartos = std::lround(TaEntradaAV::giro(video) / 90.0);
    const double ar = cuartos % 2 ? alto / ancho : ancho / alto;
    if (!std::isfinite(ar) || ar <= 0)
        return std::nullopt;
    return ar;
}

} // namespace

namespace TaAlmacenamiento {

std::optional<int> segundosRedondeados(double segundos)
{
    if (!std::isfinite(segundos) || segundos <= 0 || segundos >= double(std::numeric_limits<int>::max()))
        return std::nullopt;
    const long redondos = std::lround(segundos);   // halves away from zero
    if (redondos < 1)
        return std::nullopt;
    return int(redondos);
}

bool reproducible(const QString &archivo)
{
    if (const FormatoAV formato = abrir(archivo))
        return reproducibleEn(*formato);
    return !legible(archivo) && reproduciblePorNombre(archivo);
}

std::optional<int> duracionSegundos(const QString &archivo)
{
    const FormatoAV formato = abrir(archivo);
    return formato ? duracionEn(*formato) : std::nullopt;
}

std::optional<double> aspectoVideo(const QString &archivo)
{
    const FormatoAV formato = abrir(archivo);
    return formato ? aspectoEn(*formato) : std::nullopt;
}

DatosIniciales datosIniciales(const QString &archivo, TipoMedio tipo)
{
    if (tipo != TipoMedio::video && tipo != TipoMedio::audio)
        return {tipo, std::nullopt, std::nullopt};
    const FormatoAV formato = abrir(archivo);
    if (!formato) {
        // Unreadable: judged by its name, with nothing measured.
        if (!legible(archivo) && reproduciblePorNombre(archivo))
            return {tipo, std::nullopt, std::nullopt};
        return {TipoMedio::archivo, std::nullopt, std::nullopt};
    }
    if (!reproducibleEn(*formato))
        return {TipoMedio::archivo, std::nullopt, std::nullopt};
    DatosIniciales d{tipo, std::nullopt, duracionEn(*formato)};
    if (tipo == TipoMedio::video)
        d.ar = aspectoEn(*formato);
    return d;
}

QCoro::Task<DatosIniciales> datosInicialesAsincrono(QString archivo, TipoMedio tipo)
{
    if (tipo != TipoMedio::video && tipo != TipoMedio::audio)
        co_return DatosIniciales{tipo, std::nullopt, std::nullopt};
    QFuture<DatosIniciales> trabajo = QtConcurrent::run(hilosFondo(), [archivo, tipo] { return datosIniciales(archivo, tipo); });
    co_return co_await trabajo;
}

} // namespace TaAlmacenamiento
