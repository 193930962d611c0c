/*
 * Measures a local video, decides whether it has to be re-encoded and, if so, encodes it off the
 * caller's thread. The numbers go from `medir` through `planDe` to `comprimir`, which turns the
 * plan into encoder options. The object and the worker share just the block behind `m_compartido`:
 * progress and its time come from the encode, the stop flag from the object, and the shared
 * pointer keeps the block alive if the object goes first. The timer reads that block to report
 * progress and notice a stall.
 */
#include "media/subidas/TaCodificacionVideo.h"

#include "media/TaCarpetaPrivada.h"
#include "media/reproductores/TaEntradaAV.h"
#include "platform/av/CopiasVideo.h"
#include "platform/base/HilosFondo.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
}

namespace TaVideoLocal {

std::optional<Medida> medir(const QString &archivo)
{
    // The user's file through any links to it.
    const QString real = QFileInfo(archivo).canonicalFilePath();
    const FormatoAV fmt = real.isEmpty() ? nullptr : TaEntradaAV::abrirContenedor(real);
    if (!fmt)
        return std::nullopt;
    // FFmpeg picks by its own ranking, so this need not be the first video stream; a negative
    // index is an error code, such as when there is none.
    const int iv = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (iv < 0)
        return std::nullopt;
    AVStream *st = fmt->streams[iv];
    Medida m;
    m.ancho = st->codecpar->width;
    m.alto = st->codecpar->height;
    const AVRational r = av_guess_frame_rate(fmt.get(), st, nullptr);
    m.fps = r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
    m.bitrate = st->codecpar->bit_rate > 0 ? st->codecpar->bit_rate : 0;
    // With a container at 2,500,000 and sound at 128,000 the picture is taken as 2,372,000; sound
    // of unknown rate counts as 0.
    if (m.bitrate == 0 && fmt->bit_rate > 0) {
        // The container's rate less its sound.
        qint64 sonido = 0;
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                sonido += std::max<qint64>(fmt->streams[i]->codecpar->bit_rate, 0);
        }
        m.bitrate = std::max<qint64>(fmt->bit_rate - sonido, 0);
    }
    m.duracion = fmt->duration > 0 ? double(fmt->duration) / AV_TIME_BASE : 0;
    return m;
}

std::optional<Plan> planDe(const Medida &m, const Numeros &n)
{
    if (m.ancho <= 0 || m.alto <= 0)
        return std::nullopt;
    const double s = n.ladoMax / std::max(m.ancho, m.alto);
    const double fps = m.fps > 0 ? m.fps : n.fpsMax;
    // The 0.5 lets rates just over the limit through, and with the default numbers up to 2,500,000
    // bits per second pass. An unknown data rate (0) always leads to a plan; an unknown frame rate
    // alone does not.
    if (s >= 1 && fps <= n.fpsMax + 0.5 && m.bitrate > 0 && double(m.bitrate) <= double(n.bitrate) * n.holgura)
        return std::nullopt;
    const double escala = std::min(s, 1.0);
    Plan p;
    // Sides are rounded to even numbers, which 4:2:0 video needs: 1920 × 1080 with a limit of 1280
    // gives 1280 × 720.
    p.ancho = std::max(2, 2 * int(std::lround(m.ancho * escala / 2)));
    p.alto = std::max(2, 2 * int(std::lround(m.alto * escala / 2)));
    p.fps = float(std::min<double>(n.fpsMax, fps));
    p.bitrate = m.bitrate > 0 ? std::min(n.bitrate, m.bitrate) : n.bitrate;
    p.audioBitrate = n.audioBitrate;
    return p;
}

} // namespace TaVideoLocal

TaCompresorVideo::TaCompresorVideo(QObject *parent) : QObject(parent)
{
    m_vigia.setInterval(kVigiliaMs);
    connect(&m_vigia, &QTimer::timeout, this, [this] {
        // `comprimir` stamps the time before it starts the timer; from the initial 0 the first
        // tick would look like a stall.
        const qint64 quieto = QDateTime::currentMSecsSinceEpoch() - m_compartido->ultimoAvanceMs.load();
        if (quieto > m_atascoMs) {
            m_atascado = true;
            m_compartido->parar = true;   // the worker stops between packets
        }
        emit progreso(m_compartido->fraccion.load());
    });
}

TaCompresorVideo::~TaCompresorVideo()
{
    m_compartido->parar = true;
}

void TaCompresorVideo::cancelar()
{
    m_cancelado = true;
    m_compartido->parar = true;
}

QCoro::Task<TaCompresorVideo::Resultado> TaCompresorVideo::comprimir(QString origen, QString carpeta, TaVideoLocal::Plan plan)
{
    if (m_cancelado)
        co_return Resultado{std::nullopt, Fallo::cancelado};
    if (!TaCarpetaPrivada::asegurar(carpeta))
        co_return Resultado{std::nullopt, Fallo::codec};
    const std::shared_ptr<Compartido> c = m_compartido;
    c->ultimoAvanceMs = QDateTime::currentMSecsSinceEpoch();
    m_vigia.setInterval(std::min(kVigiliaMs, std::max(m_atascoMs / 2, 50)));
    m_vigia.start();
    QPointer<TaCompresorVideo> yo(this);
    const std::filesystem::path entrada = QFile::encodeName(origen).toStdString();
    const std::filesystem::path salida = QFile::encodeName(carpeta).toStdString();
    av::OpcionesVideo o;
    o.ladoMax = std::max(plan.ancho, plan.alto);
    o.fpsMax = plan.fps;
    o.bitrate = plan.bitrate;
    o.audioBitrate = plan.audioBitrate;
    o.poster = false;
    o.hilos = 0;         // the user's own file on the user's machine: every core, any length
    o.duracionMax = 0;
    o.progreso = [c](double f) {
        c->fraccion = f;
        c->ultimoAvanceMs = QDateTime::currentMSecsSinceEpoch();
    };
    const auto trabajo = QtConcurrent::run(hilosFondo(), [entrada, salida, o, c]() -> std::pair<std::optional<std::string>, bool> {
        std::string error;
        const std::vector<av::Copia> copias = av::deVideo(entrada, salida, &error, &c->parar, o);
        for (const auto &copia : copias) {
            if (copia.sufijo == av::kVideoLigero)
                return {copia.archivo.string(), true};
        }
        // The cause is told by the encoder's message, so a change to that wording would turn
        // `sinImagen` into `codec`.
        return {std::nullopt, error.find("no tiene vídeo") != std::string::npos};
    });
    const std::pair<std::optional<std::string>, bool> r = co_await trabajo;
    // Members may be touched only after this check; with the object gone the result carries no
    // path, so the copy is removed here.
    if (!yo) {
        if (r.first)
            QFile::remove(QFile::decodeName(QByteArray::fromStdString(*r.first)));
        co_return Resultado{std::nullopt, Fallo::cancelado};
    }
    m_vigia.stop();
    const QString archivo = r.first ? QFile::decodeName(QByteArray::fromStdString(*r.first)) : QString();
    if (m_cancelado || m_atascado || !r.first) {
        if (!archivo.isEmpty())
            QFile::remove(archivo);
        // A stopped encode may bring no file either, so the flags are looked at before the
        // encoder's own verdict, and a cancel outranks a stall.
        const Fallo f = m_cancelado ? Fallo::cancelado : m_atascado ? Fallo::atascado : r.second ? Fallo::sinImagen : Fallo::codec;
        co_return Resultado{std::nullopt, f};
    }
    emit progreso(1.0);
    co_return Resultado{archivo, std::nullopt};
}
