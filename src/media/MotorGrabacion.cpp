/*
 * Records the default input in segments, each to the file its caller names, while a second stream
 * from the same device gives raw samples. A segment runs from empezar to detener or abortar, and a
 * later empezar resumes the sample stream instead of opening it again. The recorder's backend may
 * write under a name of its own, so both endings pass through ponerEnSuSitio, which brings the
 * result to the requested path. Recorder errors reach the owner through alFallar.
 */
#include "media/MotorGrabacion.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QAudioSource>
#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>

#include <chrono>

namespace {

// Qt Multimedia's capture: the recorder writes each segment, an audio source gives the samples
// (suspended between segments, so the same device keeps giving them).
class MotorQt : public MotorGrabacion {
public:
    explicit MotorQt(const QAudioDevice &dispositivo) : m_dispositivo(dispositivo), m_entrada(dispositivo)
    {
        m_sesion.setAudioInput(&m_entrada);
        m_sesion.setRecorder(&m_grabadora);
        QMediaFormat ogg(QMediaFormat::Ogg);
        ogg.setAudioCodec(QMediaFormat::AudioCodec::Opus);
        // The container depends on the encoders present: Opus in Ogg where it can be encoded, AAC
        // in MPEG-4 otherwise. The extension is set in the same branch so that it matches what is
        // written.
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
        m_muestreo = dispositivo.preferredFormat();
        m_muestreo.setSampleFormat(QAudioFormat::Int16);
        m_muestreo.setChannelCount(1);
        // Mono is dropped when the device refuses it, but the samples stay 16-bit integers.
        // Readers of muestras() must take the rate and channel count from formato().
        if (!dispositivo.isFormatSupported(m_muestreo)) {
            m_muestreo = dispositivo.preferredFormat();
            m_muestreo.setSampleFormat(QAudioFormat::Int16);
        }
        QObject::connect(&m_grabadora, &QMediaRecorder::errorOccurred, &m_grabadora, [this](QMediaRecorder::Error, const QString &) {
            if (alFallar)
                alFallar(QStringLiteral("Se interrumpió la grabación: el micrófono dejó de estar disponible. Puedes enviar lo que se "
                                         "alcanzó a grabar."));
        });
    }
    bool empezar(const QString &archivo) override
    {
        m_archivo = archivo;
        m_grabadora.setOutputLocation(QUrl::fromLocalFile(archivo));
        m_grabadora.record();
        if (!m_fuente) {
            m_fuente = std::make_unique<QAudioSource>(m_dispositivo, m_muestreo);
            m_dispositivoMuestras = m_fuente->start();
        } else {
            m_fuente->resume();
        }
        // record() returns nothing, so an immediate failure shows only in error(); a segment also
        // needs the sample stream to have opened.
        return m_grabadora.error() == QMediaRecorder::NoError && m_dispositivoMuestras;
    }
    QCoro::Task<bool> detener() override
    {
        if (m_fuente)
            m_fuente->suspend();
        if (m_grabadora.recorderState() != QMediaRecorder::StoppedState) {
            m_grabadora.stop();
            // stop() may finish at once or later. Checking again avoids waiting for a state change
            // that has already happened, and the wait ends after five seconds if none comes.
            if (m_grabadora.recorderState() != QMediaRecorder::StoppedState) {
                auto parada = qCoro(&m_grabadora, &QMediaRecorder::recorderStateChanged, std::chrono::seconds(5));
                co_await std::move(parada);
            }
        }
        const bool parada =
            m_grabadora.recorderState() == QMediaRecorder::StoppedState && m_grabadora.error() == QMediaRecorder::NoError;
        // The file is moved first, whatever `parada` says, so a recording cut short by an error
        // still ends up at the requested path although the result is false.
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
    std::optional<double> grabado() const override
    {
        if (m_grabadora.recorderState() != QMediaRecorder::RecordingState)
            return std::nullopt;
        // The recorder counts in milliseconds: 2500 gives 2.5 seconds.
        return double(m_grabadora.duration()) / 1000.0;
    }
    QIODevice *muestras() override { return m_dispositivoMuestras; }
    QAudioFormat formato() const override { return m_muestreo; }
    QString extension() const override { return m_extension; }

private:
    QAudioDevice m_dispositivo;
    QString m_archivo;
    QAudioInput m_entrada;
    QMediaCaptureSession m_sesion;
    // Members are destroyed in reverse order, so the recorder goes before the session and the
    // input it was attached to.
    QMediaRecorder m_grabadora;
    QMediaFormat m_formato;
    QString m_extension;
    QAudioFormat m_muestreo;
    std::unique_ptr<QAudioSource> m_fuente;
    // Owned by m_fuente and null until the first empezar; it must not be deleted here.
    QIODevice *m_dispositivoMuestras = nullptr;
};

} // namespace

bool MotorGrabacion::ponerEnSuSitio(const QString &escrito, const QString &pedido)
{
    if (pedido.isEmpty())
        return false;
    if (escrito.isEmpty() || QFileInfo(escrito) == QFileInfo(pedido))
        return QFileInfo(pedido).isFile();
    // Only an existing file in the requested folder is moved. With /x/nota.m4a requested and
    // /x/nota.mp4 written, the second takes the first's name; a file written in /y is left there
    // and the answer is whether the requested one exists.
    if (QFileInfo(escrito).absolutePath() != QFileInfo(pedido).absolutePath() || !QFileInfo(escrito).isFile())
        return QFileInfo(pedido).isFile();
    // QFile::rename does not overwrite, so whatever holds the requested name has to go first.
    QFile::remove(pedido);
    return QFile::rename(escrito, pedido);
}

std::unique_ptr<MotorGrabacion> MotorGrabacion::delSistema()
{
    const QAudioDevice d = QMediaDevices::defaultAudioInput();
    if (d.isNull())
        return nullptr;
    return std::make_unique<MotorQt>(d);
}
