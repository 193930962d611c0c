/*
 * Turns audio files into short loudness curves and hands them out by URL. medir works in two
 * passes: it gathers mean squares in blocks of about 10 ms while decoding, then joins the blocks
 * into the number of values asked for. TaOndasVoz::de answers from memory or starts one worker for
 * the URL, which reads the stored curve or measures and stores a new one. The finished handler
 * then files the result and emits lista. The sets of URLs record what is in flight, has no copy or
 * gave no curve; the worker gets copies of what it needs and touches none of them.
 */
#include "media/voz/TaOndaVoz.h"

#include "media/voz/TaArchivoVoz.h"
#include "media/TaCarpetaPrivada.h"
#include "media/reproductores/TaEntradaAV.h"
#include "platform/base/HilosFondo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// One sample of channel `canal` at `i` as a value from -1 to 1.
double muestra(const AVFrame *c, int canal, int i, int canales)
{
    const auto formato = AVSampleFormat(c->format);
    const bool plano = av_sample_fmt_is_planar(formato);
    const uint8_t *datos = plano ? c->extended_data[canal] : c->extended_data[0];
    // Planar audio has one array per channel; packed audio interleaves them. With two channels,
    // sample 3 of channel 1 is at index 3 * 2 + 1 = 7 when packed and at 3 when planar.
    const int j = plano ? i : i * canales + canal;
    switch (av_get_packed_sample_fmt(formato)) {
    // Unsigned 8-bit sound rests at 128, so 0 becomes -1 and 255 about 0.99. The signed formats
    // below rest at 0 and only need scaling.
    case AV_SAMPLE_FMT_U8: return (double(datos[j]) - 128.0) / 128.0;
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t *>(datos)[j] / 32768.0;
    case AV_SAMPLE_FMT_S32: return reinterpret_cast<const int32_t *>(datos)[j] / 2147483648.0;
    case AV_SAMPLE_FMT_S64: return double(reinterpret_cast<const int64_t *>(datos)[j]) / 9223372036854775808.0;
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float *>(datos)[j];
    case AV_SAMPLE_FMT_DBL: return reinterpret_cast<const double *>(datos)[j];
    // A format not listed reads as silence: the file still gives a curve, all zeros.
    default: return 0;
    }
}

// Loudness gathered in blocks of a fixed number of samples.
struct Bloques {
    int tamano = 1;
    QList<double> cuadrados; // mean square of each finished block
    double suma = 0;
    int enCurso = 0;
    void anadir(double v)
    {
        suma += v * v;
        if (++enCurso == tamano) {
            cuadrados << suma / tamano;
            suma = 0;
            enCurso = 0;
        }
    }
    void cerrar()
    {
        // The last block is usually short, so it is divided by the samples it really has; dividing
        // by tamano would make the end of the note look quieter.
        if (enCurso > 0)
            cuadrados << suma / enCurso;
        suma = 0;
        enCurso = 0;
    }
};

} // namespace

namespace TaOndaVoz {

std::optional<QList<float>> medir(const QString &ruta, int muestras)
{
    if (muestras < 1 || !TaCarpetaPrivada::esArchivoNormal(ruta))
        return std::nullopt;
    const auto entrada = TaEntradaAV::abrir(ruta, AVMEDIA_TYPE_AUDIO);
    if (!entrada)
        return std::nullopt;
    TaEntradaAV &e = *entrada;
    const int frecuencia = e.codec->sample_rate;
    if (frecuencia <= 0 || frecuencia > 384000)
        return std::nullopt;
    const qint64 maximo = qint64(frecuencia) * kSegundosMaximos;

    // Blocks of about 10 ms: fine enough for any number of bars a row can draw.
    Bloques bloques;
    // At 48000 Hz a block is 480 samples. Below 100 Hz the division gives 0, which anadir could
    // never match, hence the floor of 1.
    bloques.tamano = std::max(1, frecuencia / 100);
    qint64 total = 0;
    while (total < maximo && e.siguienteCuadro(kPaquetesMaximos)) {
        const int canales = std::max(1, e.cuadro->ch_layout.nb_channels);
        for (int i = 0; i < e.cuadro->nb_samples && total < maximo; ++i, ++total) {
            double v = 0;
            // The loudest channel counts, not the mean, so a voice on one side keeps its level and
            // opposite phases do not cancel out. A NaN is dropped here, because std::max keeps v
            // when the comparison is false.
            for (int c = 0; c < canales; ++c)
                v = std::max(v, std::abs(muestra(e.cuadro, c, i, canales)));
            // Float samples can be infinite or beyond 1: the first count as silence, the second
            // are clipped, so one bad sample cannot flatten the rest when the values are scaled.
            bloques.anadir(std::isfinite(v) ? std::min(v, 1.0) : 0.0);
        }
    }
    bloques.cerrar();
    if (bloques.cuadrados.isEmpty())
        return std::nullopt;

    // Each value: the RMS of the blocks it covers, then scaled so the loudest is 1.
    QList<float> valores(muestras, 0.f);
    const qsizetype n = bloques.cuadrados.size();
    for (int k = 0; k < muestras; ++k) {
        const qsizetype desde = n * k / muestras;
        // Each value covers at least one block. With 250 blocks and 100 values, value 1 takes
        // blocks 2 to 4; with 50 blocks, values 0 and 1 both take block 0.
        const qsizetype hasta = std::max(desde + 1, n * (k + 1) / muestras);
        double suma = 0;
        for (qsizetype b = desde; b < hasta && b < n; ++b)
            suma += bloques.cuadrados[b];
        valores[k] = float(std::sqrt(suma / double(hasta - desde)));
    }
    const float mayor = *std::max_element(valores.begin(), valores.end());
    // A silent or almost silent recording is left as it is: scaling would divide by zero or blow
    // faint noise up to full height.
    if (mayor > 1e-6f)
        for (float &v : valores)
            v = std::clamp(v / mayor, 0.f, 1.f);
    return valores;
}

QList<float> remuestrear(const QList<float> &valores, int n)
{
    QList<float> r;
    if (n < 1 || valores.isEmpty())
        return r;
    r.resize(n);
    const qsizetype m = valores.size();
    for (int k = 0; k < n; ++k) {
        const qsizetype desde = m * k / n;
        // With 100 values and 40 bars, bar 1 takes values 2 to 4; with 200 bars each value is
        // repeated twice.
        const qsizetype hasta = std::max(desde + 1, m * (k + 1) / n);
        float mayor = 0;
        for (qsizetype j = desde; j < hasta && j < m; ++j)
            mayor = std::max(mayor, valores[j]);
        r[k] = mayor;
    }
    return r;
}

QByteArray codificar(const QList<float> &valores)
{
    QByteArray datos("TOV1", 4);
    // One byte per value after the four-byte mark, so some precision goes: 0.5 is stored as 128
    // and comes back as about 0.502.
    for (float v : valores)
        datos += char(quint8(std::lround(std::clamp(v, 0.f, 1.f) * 255)));
    return datos;
}

std::optional<QList<float>> decodificar(const QByteArray &datos)
{
    if (!datos.startsWith("TOV1") || datos.size() <= 4 || datos.size() > 4 + 4096)
        return std::nullopt;
    QList<float> valores;
    valores.reserve(datos.size() - 4);
    // The cast to quint8 comes first because char may be signed: a stored 200 would otherwise read
    // as -56.
    for (qsizetype i = 4; i < datos.size(); ++i)
        valores << float(quint8(datos[i])) / 255.f;
    return valores;
}

} // namespace TaOndaVoz

TaOndasVoz &TaOndasVoz::compartidas()
{
    // The instance belongs to the application object and is deleted with it; QPointer then turns
    // null instead of dangling.
    static QPointer<TaOndasVoz> instancia;
    if (!instancia)
        instancia = new TaOndasVoz(TaArchivoVoz::compartido(), QCoreApplication::instance());
    return *instancia;
}

TaOndasVoz::TaOndasVoz(TaArchivoVoz &archivos, QObject *parent)
    : QObject(parent)
    , m_archivos(archivos)
    , m_busqueda([raiz = archivos.raiz()](const QUrl &url) { return TaArchivoVoz::enDisco(raiz, url); })
{
    // A note asked for before its copy was there is measured when the copy arrives; one whose
    // disk is being looked at now is looked at again when that look finds nothing.
    connect(&archivos, &TaArchivoVoz::terminada, this, [this](const QUrl &url, const QString &ruta) {
        if (ruta.isEmpty())
            return;
        if (m_midiendo.contains(url))
            m_copiaLlego.insert(url);
        else if (m_sinCopia.remove(url))
            de(url);
    });
}

// Clears what earlier failed looks recorded for the note, then stores the curve; the cache owns
// the new list. A measurement already in flight is not stopped, and its curve, if it gets one,
// replaces this one.
void TaOndasVoz::ofrecer(const QUrl &url, const QList<float> &valores)
{
    if (valores.isEmpty())
        return;
    m_sinCopia.remove(url);
    m_sinOnda.remove(url);
    m_memoria.insert(url, new QList<float>(valores));
    emit lista(url);
}

TaOndasVoz::~TaOndasVoz() = default;

namespace {
// What a worker found for a note: whether its copy is on disk, and its waveform.
struct Medida {
    bool conCopia = false;
    std::optional<QList<float>> valores;
};
} // namespace

QList<float> TaOndasVoz::de(const QUrl &url)
{
    if (const QList<float> *v = m_memoria.object(url))
        return *v;
    if (m_midiendo.contains(url) || m_sinOnda.contains(url))
        return {};
    m_midiendo.insert(url);
    auto *vigia = new QFutureWatcher<Medida>(this);
    connect(vigia, &QFutureWatcher<Medida>::finished, this, [this, vigia, url] {
        vigia->deleteLater();
        // Must come before the de(url) below, which would otherwise see the note as still in
        // flight and return without starting a new look.
        m_midiendo.remove(url);
        const bool llego = m_copiaLlego.remove(url);
        const Medida r = vigia->result();
        if (!r.conCopia) {
            if (llego) {
                de(url);
                return;
            }
            // When full, the whole set is emptied. A note forgotten this way is not measured when
            // its copy arrives, only when de is asked for it again.
            if (m_sinCopia.size() >= kEnMemoria)
                m_sinCopia.clear();
            m_sinCopia.insert(url);
            return;
        }
        m_sinCopia.remove(url);
        if (!r.valores) {
            m_sinOnda.insert(url);
            return;
        }
        m_memoria.insert(url, new QList<float>(*r.valores));
        emit lista(url);
    });
    vigia->setFuture(QtConcurrent::run(hilosFondo(), [busqueda = m_busqueda, url]() -> Medida {
        Medida r;
        const auto copia = busqueda(url);
        if (!copia)
            return r;
        r.conCopia = true;
        const QString ruta = *copia;
        const QString onda = QFileInfo(ruta).path() + QStringLiteral("/onda");
        // The stored waveform, unless the copy is newer (downloaded again).
        if (QFileInfo(onda).lastModified() >= QFileInfo(ruta).lastModified())
            if (const auto datos = TaCarpetaPrivada::leer(onda, 8192))
                if (auto guardada = TaOndaVoz::decodificar(*datos)) {
                    r.valores = std::move(guardada);
                    return r;
                }
        r.valores = TaOndaVoz::medir(ruta);
        if (r.valores)
            TaCarpetaPrivada::escribir(QFileInfo(ruta).path(), QStringLiteral("onda"), TaOndaVoz::codificar(*r.valores));
        return r;
    }));
    return {};
}
