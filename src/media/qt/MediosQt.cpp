// Qt Multimedia's and Qt Pdf's side of TaMediosQt: built as a module of its own
// (tandelo_medios_qt), which TaMediosQt::compartido() opens at the first call. Only Qt's own
// libraries are used here: what the app gives (its background pool, its link filter) comes in
// the calls.
#include "media/voz/MotorGrabacion.h"
#include "media/TaMediosQt.h"
#include "media/qt/TaCuadrosVideo.h"
#include "media/qt/TaVistaPdf.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QAudioOutput>
#include <QAudioSource>
#include <QCoroSignal>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QPdfDocument>
#include <QThread>
#include <QVideoSink>
#include <QVideoWidget>

#include <chrono>

namespace {

// Qt Multimedia's capture: the recorder writes each segment, an audio source gives the samples
// (suspended between segments, so the same device keeps giving them).
class MotorQt : public MotorGrabacion {
public:
    // Wires the input and the recorder into the capture session and settles both formats once: the
    // one written to disk and the one for live samples. Every segment reuses them.
    explicit MotorQt(const QAudioDevice &dispositivo) : m_dispositivo(dispositivo), m_entrada(dispositivo)
    {
        m_sesion.setAudioInput(&m_entrada);
        m_sesion.setRecorder(&m_grabadora);
        QMediaFormat ogg(QMediaFormat::Ogg);
        ogg.setAudioCodec(QMediaFormat::AudioCodec::Opus);
        // Opus in Ogg is taken only if the backend can encode it; otherwise AAC in MPEG-4. The
        // extension is set in the same branch because extension() must match what the recorder
        // writes.
        if (ogg.isSupported(QMediaFormat::Encode)) {
            m_formato = ogg;
            m_extension = QStringLiteral("ogg");
        } else {
            m_formato = QMediaFormat(QMediaFormat::MPEG4);
            m_formato.setAudioCodec(QMediaFormat::AudioCodec::AAC);
            m_extension = QStringLiteral("m4a");
        }
        m_grabadora.setMediaFormat(m_formato);
        m_grabadora.setQuality(QMediaRecorder::NormalQuality);
        // Samples keep the device's preferred rate but are asked for as 16-bit mono. For example,
        // a device preferring 48000 Hz stereo float is first asked for 48000 Hz mono Int16; if it
        // refuses, its own channel count returns and only Int16 stays.
        m_muestreo = dispositivo.preferredFormat();
        m_muestreo.setSampleFormat(QAudioFormat::Int16);
        m_muestreo.setChannelCount(1);
        if (!dispositivo.isFormatSupported(m_muestreo)) {
            m_muestreo = dispositivo.preferredFormat();
            m_muestreo.setSampleFormat(QAudioFormat::Int16);
        }
        // Failures during a recording arrive here, after empezar() has returned. The callback is
        // tested when the error comes, so it may be set after construction.
        QObject::connect(&m_grabadora, &QMediaRecorder::errorOccurred, &m_grabadora, [this](QMediaRecorder::Error, const QString &) {
            if (alFallar)
                alFallar(QStringLiteral("Se interrumpió la grabación: el micrófono dejó de estar disponible. Puedes enviar lo que se "
                                         "alcanzó a grabar."));
        });
    }
    // Starts one segment. record() works asynchronously, so true means that no error is known yet
    // and that there is a device to read samples from.
    bool empezar(const QString &archivo) override
    {
        // Kept because the backend may write under another name; detener() and abortar() need the
        // requested one to put the file in its place.
        m_archivo = archivo;
        m_grabadora.setOutputLocation(QUrl::fromLocalFile(archivo));
        m_grabadora.record();
        // Only the first segment creates and starts the source. Later ones resume it, so the
        // pointer given by muestras() stays the same from segment to segment.
        if (!m_fuente) {
            m_fuente = std::make_unique<QAudioSource>(m_dispositivo, m_muestreo);
            m_dispositivoMuestras = m_fuente->start();
        } else {
            m_fuente->resume();
        }
        return m_grabadora.error() == QMediaRecorder::NoError && m_dispositivoMuestras;
    }
    QCoro::Task<bool> detener() override
    {
        if (m_fuente)
            m_fuente->suspend();
        if (m_grabadora.recorderState() != QMediaRecorder::StoppedState) {
            m_grabadora.stop();
            // stop() may finish at once. The state is tested again before waiting, since a change
            // already signalled would not come again and the wait would last its full five
            // seconds.
            if (m_grabadora.recorderState() != QMediaRecorder::StoppedState) {
                auto parada = qCoro(&m_grabadora, &QMediaRecorder::recorderStateChanged, std::chrono::seconds(5));
                co_await std::move(parada);
            }
        }
        // Read afresh after the wait, so a recorder that has not stopped within five seconds
        // yields false, as does one with an error.
        const bool parada =
            m_grabadora.recorderState() == QMediaRecorder::StoppedState && m_grabadora.error() == QMediaRecorder::NoError;
        // The file is put in place first and the result tested second. With the operands swapped,
        // a failed stop would skip the move and leave the recorded audio under the backend's name.
        co_return ponerEnSuSitio(m_grabadora.actualLocation().toLocalFile(), m_archivo) && parada;
    }
    void abortar() override
    {
        if (m_fuente)
            m_fuente->suspend();
        m_grabadora.stop();
        // The caller deletes the file it asked for; the one the backend named goes with it.
        ponerEnSuSitio(m_grabadora.actualLocation().toLocalFile(), m_archivo);
    }
    // Seconds of the current segment, from the recorder's milliseconds: 1500 gives 1.5. There is
    // no value unless it is recording.
    std::optional<double> grabado() const override
    {
        if (m_grabadora.recorderState() != QMediaRecorder::RecordingState)
            return std::nullopt;
        return double(m_grabadora.duration()) / 1000.0;
    }
    // Null until the first empezar(). The device belongs to m_fuente, so callers must not delete
    // it or keep it beyond this object.
    QIODevice *muestras() override { return m_dispositivoMuestras; }
    QString extension() const override { return m_extension; }

private:
    QAudioDevice m_dispositivo;
    QString m_archivo;
    QAudioInput m_entrada;
    // Holds plain pointers to the input and the recorder, and owns neither.
    QMediaCaptureSession m_sesion;
    QMediaRecorder m_grabadora;
    QMediaFormat m_formato;
    QString m_extension;
    QAudioFormat m_muestreo;
    std::unique_ptr<QAudioSource> m_fuente;
    QIODevice *m_dispositivoMuestras = nullptr;
};

// QMediaPlayer with its audio output; the video surface is set by the view that shows it.
class MotorJugadorQt final : public TaMotorJugador {
public:
    MotorJugadorQt()
    {
        m_medios.setAudioOutput(new QAudioOutput(&m_medios));
        QObject::connect(&m_medios, &QMediaPlayer::playbackStateChanged, &m_medios, [this] {
            if (alCambiarEstado)
                alCambiarEstado();
        });
        QObject::connect(&m_medios, &QMediaPlayer::positionChanged, &m_medios, [this](qint64 ms) {
            if (alCambiarPosicion)
                alCambiarPosicion(ms);
        });
        QObject::connect(&m_medios, &QMediaPlayer::durationChanged, &m_medios, [this](qint64 ms) {
            if (alCambiarDuracion)
                alCambiarDuracion(ms);
        });
        QObject::connect(&m_medios, &QMediaPlayer::mediaStatusChanged, &m_medios, [this] {
            if (m_medios.mediaStatus() == QMediaPlayer::InvalidMedia)
                m_fallo = true;
            // A failed load can raise both this signal and errorOccurred, so alCambiarCarga may
            // run twice for it; listeners should read carga() each time.
            cargaCambio();
        });
        QObject::connect(&m_medios, &QMediaPlayer::errorOccurred, &m_medios, [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError) {
                m_fallo = true;
                cargaCambio();
            }
        });
    }
    // Stops while the whole object still exists, because stop() can emit signals whose lambdas use
    // its callbacks.
    ~MotorJugadorQt() override { m_medios.stop(); }

    void fijarFuente(const QUrl &url) override
    {
        // Cleared before setSource(), which may report a failure straight away; clearing it
        // afterwards would erase the new source's failure.
        m_fallo = false;
        m_medios.setSource(url);
    }
    QUrl fuente() const override { return m_medios.source(); }
    void tocar() override { m_medios.play(); }
    void pausar() override { m_medios.pause(); }
    void detener() override { m_medios.stop(); }
    qint64 posicion() const override { return m_medios.position(); }
    qint64 duracion() const override { return m_medios.duration(); }
    void fijarPosicion(qint64 ms) override { m_medios.setPosition(ms); }
    double velocidad() const override { return m_medios.playbackRate(); }
    void fijarVelocidad(double v) override { m_medios.setPlaybackRate(v); }

    TaJugador::Estado estado() const override
    {
        switch (m_medios.playbackState()) {
        case QMediaPlayer::PlayingState: return TaJugador::Estado::Sonando;
        case QMediaPlayer::PausedState: return TaJugador::Estado::EnPausa;
        default: return TaJugador::Estado::Parado;
        }
    }

    TaJugador::Carga carga() const override
    {
        // The remembered failure wins over the media status, which after an error may still
        // describe a loaded file.
        if (m_fallo)
            return TaJugador::Carga::Fallo;
        switch (m_medios.mediaStatus()) {
        case QMediaPlayer::NoMedia: return TaJugador::Carga::SinFuente;
        case QMediaPlayer::LoadingMedia: return TaJugador::Carga::Cargando;
        case QMediaPlayer::StalledMedia:
        case QMediaPlayer::BufferingMedia: return TaJugador::Carga::Esperando;
        case QMediaPlayer::EndOfMedia: return TaJugador::Carga::Fin;
        case QMediaPlayer::InvalidMedia: return TaJugador::Carga::Fallo;
        // Loaded and fully buffered media both count as ready.
        default: return TaJugador::Carga::Lista;
        }
    }

    void seguirCuadros(QObject *dueno, QSize tope, std::function<void(const QImage &)> alCuadro,
                       QThreadPool *hilos) override
    {
        // The sink and the converter are children of `dueno`, so frames stop coming when it is
        // destroyed.
        auto *sumidero = new QVideoSink(dueno);
        m_medios.setVideoSink(sumidero);
        // Frames are converted on a worker, one at a time (TaCuadrosVideo).
        auto *cuadros = new TaCuadrosVideo(tope, std::move(alCuadro), hilos, dueno);
        QObject::connect(sumidero, &QVideoSink::videoFrameChanged, cuadros, &TaCuadrosVideo::recibir);
    }

    void mostrarEn(QVideoWidget *video) { m_medios.setVideoOutput(video); }

private:
    void cargaCambio()
    {
        if (alCambiarCarga)
            alCambiarCarga();
    }

    QMediaPlayer m_medios;
    // Set by an error or invalid media and kept until the next fijarFuente().
    bool m_fallo = false;
};

class MediosQt final : public TaMediosQt {
public:
    std::unique_ptr<TaMotorJugador> jugador() override { return std::make_unique<MotorJugadorQt>(); }

    bool haySalidaDeAudio() override { return !QMediaDevices::audioOutputs().isEmpty(); }

    // Null when the system has no default input.
    std::unique_ptr<MotorGrabacion> microfono() override
    {
        const QAudioDevice d = QMediaDevices::defaultAudioInput();
        if (d.isNull())
            return nullptr;
        return std::make_unique<MotorQt>(d);
    }

    QWidget *superficie(TaMotorJugador *motor, QWidget *padre) override
    {
        auto *video = new QVideoWidget(padre);
        // Every player of the app's backend is this module's.
        if (motor)
            static_cast<MotorJugadorQt *>(motor)->mostrarEn(video);
        return video;
    }

    // The answer depends on loading alone: rendered images are discarded. At most `paginas` pages
    // are drawn, so a 3-page file with a limit of 10 draws 3.
    bool pdfSeDibuja(const QString &ruta, int paginas) override
    {
        QPdfDocument documento;
        documento.load(ruta);
        if (documento.status() != QPdfDocument::Status::Ready)
            return false;
        const int n = std::min(documento.pageCount(), paginas);
        for (int i = 0; i < n; ++i) {
            if (documento.pagePointSize(i).isEmpty())
                continue;
            (void)documento.render(i, QSize(48, 48));
        }
        return true;
    }

    QObject *cargarPdf(const QString &ruta, QThread *destino) override
    {
        auto documento = std::make_unique<QPdfDocument>();
        documento->load(ruta);
        if (documento->status() != QPdfDocument::Status::Ready)
            return nullptr;
        // The document has no parent, which moveToThread() requires. From here on it belongs to
        // `destino`'s thread, and the caller owns it.
        documento->moveToThread(destino);
        return documento.release();
    }

    QWidget *vistaPdf(QObject *documento, bool (*abrirEnlace)(const QUrl &, QWidget *)) override
    {
        auto *vista = new TaVistaPdf(abrirEnlace);
        // An object that is not a QPdfDocument casts to null, leaving the view without a document.
        vista->setDocument(qobject_cast<QPdfDocument *>(documento));
        return vista;
    }

    void darEnlacesPdf(QWidget *vista, QList<QList<TaEnlacePdf>> enlaces) override
    {
        auto *v = qobject_cast<TaVistaPdf *>(vista);
        if (!v)
            return;
        // Links are stored before the signal, so its listeners find them in the view.
        v->fijarEnlaces(std::move(enlaces));
        emit v->enlacesListos();
    }
};

} // namespace

// What the app looks up in this module: its media, made once.
extern "C" __attribute__((visibility("default"))) TaMediosQt *taMediosQt()
{
    // Built on the first call and owned by the module; callers must not delete it.
    static MediosQt medios;
    return &medios;
}
