/*
 * Records a voice note through a MotorGrabacion and keeps its phase, elapsed time and meter
 * levels. empezar() prepares the folder and file and starts the engine; a timer then calls tic(),
 * which turns the samples read so far into one level and enforces the time limit. parar() ends a
 * recording but leaves it ready to send, finalizar() closes the file and hands it over, and
 * cancelar() deletes it. Elapsed time is the sum of closed segments plus the running one, so code
 * that leaves the recording phase has to close the segment first.
 */
#include "media/TaGrabacionVoz.h"

#include "media/TaCarpetaPrivada.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QAudioSource>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <cmath>

namespace {

// One level is added per tick, so the 64 kept levels cover about 6.4 seconds.
constexpr int kTicMs = 100;
const QString kSinMicrofono = QStringLiteral("No se pudo abrir el micrófono.");

// Qt Multimedia's capture: the recorder writes the file, an audio source gives the samples.
class MotorQt : public MotorGrabacion {
public:
    explicit MotorQt(const QAudioDevice &dispositivo) : m_dispositivo(dispositivo), m_entrada(dispositivo)
    {
        m_sesion.setAudioInput(&m_entrada);
        m_sesion.setRecorder(&m_grabadora);
        QMediaFormat ogg(QMediaFormat::Ogg);
        ogg.setAudioCodec(QMediaFormat::AudioCodec::Opus);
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
        // nivelDe() reads 16-bit integers, so that sample format is kept in both cases. When mono
        // is not supported the device's own channel count stays, and the level then averages over
        // the interleaved channels.
        m_muestreo = dispositivo.preferredFormat();
        m_muestreo.setSampleFormat(QAudioFormat::Int16);
        m_muestreo.setChannelCount(1);
        if (!dispositivo.isFormatSupported(m_muestreo)) {
            m_muestreo = dispositivo.preferredFormat();
            m_muestreo.setSampleFormat(QAudioFormat::Int16);
        }
        QObject::connect(&m_grabadora, &QMediaRecorder::errorOccurred, &m_grabadora, [this](QMediaRecorder::Error, const QString &) {
            if (alFallar)
                alFallar(QStringLiteral("La grabación se detuvo: el micrófono dejó de responder. Puedes enviar lo que ya se grabó."));
        });
    }
    bool empezar(const QString &archivo) override
    {
        m_grabadora.setOutputLocation(QUrl::fromLocalFile(archivo));
        m_grabadora.record();
        // The recorder gives no raw samples, so a second capture of the same device feeds the
        // meter. The QIODevice belongs to this source and goes away when a later start replaces
        // it.
        m_fuente = std::make_unique<QAudioSource>(m_dispositivo, m_muestreo);
        m_dispositivoMuestras = m_fuente->start();
        return m_grabadora.error() == QMediaRecorder::NoError && m_dispositivoMuestras;
    }
    void pausar() override
    {
        m_grabadora.pause();
        if (m_fuente)
            m_fuente->suspend();
    }
    bool reanudar() override
    {
        m_grabadora.record();
        if (m_fuente)
            m_fuente->resume();
        return m_grabadora.error() == QMediaRecorder::NoError;
    }
    QCoro::Task<bool> detener() override
    {
        if (m_fuente)
            m_fuente->stop();
        if (m_grabadora.recorderState() != QMediaRecorder::StoppedState) {
            m_grabadora.stop();
            // Looked at again after stop(): if the recorder has already stopped, its signal is
            // past and waiting for it would last the full 5 seconds.
            if (m_grabadora.recorderState() != QMediaRecorder::StoppedState)
            {
                auto parada = qCoro(&m_grabadora, &QMediaRecorder::recorderStateChanged, std::chrono::seconds(5));
                co_await std::move(parada);
            }
        }
        // The wait may also have ended by timeout, so the state decides, not the wait.
        co_return m_grabadora.recorderState() == QMediaRecorder::StoppedState && m_grabadora.error() == QMediaRecorder::NoError;
    }
    void abortar() override
    {
        if (m_fuente)
            m_fuente->stop();
        m_grabadora.stop();
    }
    QIODevice *muestras() override { return m_dispositivoMuestras; }
    QAudioFormat formato() const override { return m_muestreo; }
    QString extension() const override { return m_extension; }

private:
    QAudioDevice m_dispositivo;
    QAudioInput m_entrada;
    QMediaCaptureSession m_sesion;
    QMediaRecorder m_grabadora;
    QMediaFormat m_formato;
    QString m_extension;
    QAudioFormat m_muestreo;
    std::unique_ptr<QAudioSource> m_fuente;
    QIODevice *m_dispositivoMuestras = nullptr;
};

} // namespace

std::unique_ptr<MotorGrabacion> MotorGrabacion::delSistema()
{
    const QAudioDevice d = QMediaDevices::defaultAudioInput();
    if (d.isNull())
        return nullptr;
    return std::make_unique<MotorQt>(d);
}

TaGrabadorVoz::TaGrabadorVoz(QString carpeta, std::unique_ptr<MotorGrabacion> motor, QObject *parent)
    : QObject(parent), m_carpeta(std::move(carpeta)), m_motor(std::move(motor))
{
    m_reloj.setInterval(kTicMs);
    connect(&m_reloj, &QTimer::timeout, this, &TaGrabadorVoz::tic);
}

TaGrabadorVoz::~TaGrabadorVoz()
{
    if (m_fase != Fase::inactiva && m_fase != Fase::detenida)
        cancelar();
}

// With 12.5 s in closed segments and 3.2 s in the running one this gives 15.7; outside the
// recording phase only the closed segments count.
double TaGrabadorVoz::segundos() const
{
    return m_acumulado + (m_fase == Fase::grabando && m_tramo.isValid() ? m_tramo.elapsed() / 1000.0 : 0);
}

bool TaGrabadorVoz::puedeEnviar() const
{
    return (m_fase == Fase::grabando || m_fase == Fase::pausada || m_fase == Fase::detenida) && segundos() >= 1;
}

// True from 270 seconds on: at 269 there are 31 left, at 270 exactly 30.
bool TaGrabadorVoz::cercaDelTope() const
{
    return m_fase != Fase::inactiva && std::max(kTopeSegundos - segundos(), 0.0) <= 30;
}

QString TaGrabadorVoz::textoTiempo(double segundos)
{
    // Whole seconds, rounded down: 65.9 gives "1:05".
    const int s = int(std::floor(std::max(segundos, 0.0)));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString TaGrabadorVoz::tiempoTexto() const
{
    return textoTiempo(segundos());
}

// Mean power of the block on a decibel scale. Samples all at 16384 are 0.5 of full scale, power
// 0.25, about -6 dB, so the level is (-6 + 50) / 50 = 0.88. An odd last byte is ignored.
double TaGrabadorVoz::nivelDe(const QByteArray &pcm16)
{
    const qsizetype n = pcm16.size() / 2;
    if (n == 0)
        return 0.05;
    const auto *m = reinterpret_cast<const qint16 *>(pcm16.constData());
    double suma = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double x = m[i] / 32768.0;
        suma += x * x;
    }
    const double potencia = suma / double(n);
    // The logarithm of zero is minus infinity; -160 replaces it and ends at the 0.05 floor.
    const double db = potencia > 0 ? 10 * std::log10(potencia) : -160;
    return std::clamp((db + 50) / 50, 0.05, 1.0);
}

// Listeners run inside the emit, so whatever they should see with the new phase must be set before
// this call.
void TaGrabadorVoz::ponerFase(Fase f)
{
    m_fase = f;
    emit cambio();
}

bool TaGrabadorVoz::empezar()
{
    if (m_fase != Fase::inactiva && m_fase != Fase::detenida)
        return false;
    m_motivo.reset();
    m_niveles.clear();
    m_acumulado = 0;
    ponerFase(Fase::preparando);
    if (!m_motor)
        m_motor = MotorGrabacion::delSistema();
    if (!m_motor || !TaCarpetaPrivada::asegurar(m_carpeta)) {
        m_motivo = kSinMicrofono;
        ponerFase(Fase::inactiva);
        return false;
    }
    // Capturing this is sound because the engine is owned by this object and does not outlive it.
    m_motor->alFallar = [this](const QString &motivo) { parar(motivo); };
    m_archivo = QDir(m_carpeta).filePath(QStringLiteral("nota-%1.%2")
                                             .arg(QUuid::createUuid().toString(QUuid::Id128), m_motor->extension()));
    if (!m_motor->empezar(m_archivo)) {
        // The engine is stopped before the file is removed, so it is not still writing to it.
        m_motor->abortar();
        QFile::remove(m_archivo);
        m_archivo.clear();
        m_motivo = kSinMicrofono;
        ponerFase(Fase::inactiva);
        return false;
    }
    // Without a sample device the recording goes on and the meter rests at 0.05.
    m_muestras = m_motor->muestras();
    if (m_muestras)
        connect(m_muestras, &QIODevice::readyRead, this, &TaGrabadorVoz::leerMuestras);
    m_tramo.start();
    m_reloj.start();
    ponerFase(Fase::grabando);
    return true;
}

void TaGrabadorVoz::leerMuestras()
{
    if (m_muestras && m_fase == Fase::grabando)
        m_bloque += m_muestras->readAll();
    else if (m_muestras)
        m_muestras->readAll();   // paused: nothing is measured
}

void TaGrabadorVoz::tic()
{
    if (m_fase != Fase::grabando)
        return;
    // Picks up samples not yet announced by readyRead, so the block is as full as possible before
    // it is measured.
    leerMuestras();
    m_niveles << nivelDe(m_bloque);
    m_bloque.clear();
    while (m_niveles.size() > kNiveles)
        m_niveles.removeFirst();
    // Checked once per tick, so time can run slightly past the limit; parar() cuts 300.04 back to
    // 300. It also emits the change, hence the return.
    if (segundos() >= kTopeSegundos) {
        parar(QStringLiteral("Llegaste al máximo de 5 minutos. Puedes enviar la nota de voz."));
        return;
    }
    emit cambio();
}

void TaGrabadorVoz::parar(const QString &motivo)
{
    if (m_fase == Fase::grabando)
        m_acumulado += m_tramo.elapsed() / 1000.0;
    m_acumulado = std::min(m_acumulado, kTopeSegundos);
    m_reloj.stop();
    // Paused, not stopped, so that finalizar() can still close the file properly and deliver what
    // was recorded.
    if (m_motor && (m_fase == Fase::grabando || m_fase == Fase::pausada))
        m_motor->pausar();
    m_motivo = motivo;
    ponerFase(Fase::detenida);
}

void TaGrabadorVoz::alternarPausa()
{
    if (m_fase == Fase::grabando) {
        m_acumulado += m_tramo.elapsed() / 1000.0;
        m_reloj.stop();
        m_motor->pausar();
        ponerFase(Fase::pausada);
    } else if (m_fase == Fase::pausada) {
        // A failed resume keeps the file and its time; the phase becomes detenida, from which
        // finalizar() can still send it.
        if (!m_motor->reanudar()) {
            m_motivo = QStringLiteral("No se pudo reanudar la grabación. Puedes enviar lo que ya se grabó.");
            ponerFase(Fase::detenida);
            return;
        }
        // Drops samples from before the pause so they do not count in the first level after it.
        m_bloque.clear();
        m_tramo.start();
        m_reloj.start();
        ponerFase(Fase::grabando);
    }
}

void TaGrabadorVoz::cancelar()
{
    m_reloj.stop();
    if (m_motor && m_fase != Fase::inactiva)
        m_motor->abortar();
    // Empty once finalizar() has handed a file over, so cancelling later cannot delete the
    // caller's file.
    if (!m_archivo.isEmpty())
        QFile::remove(m_archivo);
    m_archivo.clear();
    m_niveles.clear();
    m_acumulado = 0;
    m_motivo.reset();
    ponerFase(Fase::inactiva);
}

QCoro::Task<std::optional<QString>> TaGrabadorVoz::finalizar()
{
    if (!puedeEnviar() || !m_motor)
        co_return std::nullopt;
    if (m_fase == Fase::grabando)
        m_acumulado += m_tramo.elapsed() / 1000.0;
    m_reloj.stop();
    QPointer<TaGrabadorVoz> yo(this);
    // The path and the guarded pointer live in the coroutine, because this object may be destroyed
    // while the engine closes the file.
    const QString archivo = m_archivo;
    auto cierre = m_motor->detener();
    const bool bien = co_await std::move(cierre);
    if (!yo)
        co_return std::nullopt;
    // Forgetting the path passes ownership to the caller; neither cancelar() nor the destructor
    // can remove the file now.
    m_archivo.clear();
    m_niveles.clear();
    m_acumulado = 0;
    ponerFase(Fase::inactiva);
    if (!bien || !QFileInfo::exists(archivo)) {
        QFile::remove(archivo);
        // Set after the phase change was announced, so a second signal is needed for listeners to
        // see the reason.
        m_motivo = QStringLiteral("No se pudo guardar la nota de voz.");
        emit cambio();
        co_return std::nullopt;
    }
    co_return archivo;
}
