#pragma once
// The voice-note recorder: records the microphone to one file in the user's private folder (Ogg
// Opus where the system can, else AAC in .m4a), with pause and resume, at most 5 minutes, and a
// level history for the meter computed from the raw samples (16-bit PCM of the input). Phases:
// inactiva → preparando → grabando ⇄ pausada → detenida. GUI thread only; nothing here blocks.
//
// The capture is behind `MotorGrabacion` so tests run without a microphone: the real one is Qt
// Multimedia's (QMediaCaptureSession + QAudioInput + QMediaRecorder for the file, QAudioSource for
// the samples).
#include <QAudioFormat>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class QIODevice;

// What records: a file and a stream of samples.
class MotorGrabacion {
public:
    virtual ~MotorGrabacion() = default;
    // Starts writing `archivo` (its extension says the container); false when it cannot.
    virtual bool empezar(const QString &archivo) = 0;
    virtual void pausar() = 0;
    virtual bool reanudar() = 0;
    // Closes the file; the task ends once it is complete on disk (false: it failed).
    virtual QCoro::Task<bool> detener() = 0;
    // Drops the recording at once (the file may be half-written; the caller deletes it).
    virtual void abortar() = 0;
    // The samples as they arrive (null until started) and their format.
    virtual QIODevice *muestras() = 0;
    virtual QAudioFormat formato() const = 0;
    // The extension of the files it writes: "ogg" or "m4a".
    virtual QString extension() const = 0;
    // Told when the input fails or goes away while recording.
    std::function<void(const QString &motivo)> alFallar;

    // Qt Multimedia's: the default microphone. Null when the system has no audio input.
    static std::unique_ptr<MotorGrabacion> delSistema();
};

class TaGrabadorVoz : public QObject {
    Q_OBJECT
public:
    enum class Fase { inactiva, preparando, grabando, pausada, detenida };
    static constexpr double kTopeSegundos = 300;
    static constexpr int kNiveles = 64;

    // `carpeta`: where recordings are written (made 0700). `motor` null: the system's.
    explicit TaGrabadorVoz(QString carpeta, std::unique_ptr<MotorGrabacion> motor = nullptr, QObject *parent = nullptr);
    ~TaGrabadorVoz() override;

    Fase fase() const { return m_fase; }
    double segundos() const;
    const QList<double> &niveles() const { return m_niveles; }
    const std::optional<QString> &motivo() const { return m_motivo; }
    bool puedeEnviar() const;
    bool cercaDelTope() const;
    QString tiempoTexto() const;   // "m:ss"
    QString archivo() const { return m_archivo; }

    // Opens the microphone and starts recording; false (with `motivo`) when it cannot.
    bool empezar();
    // Recording ⇄ paused.
    void alternarPausa();
    // Stops, deletes the file and goes back to idle.
    void cancelar();
    // Stops and hands over the finished file (the caller owns it from then on); none on failure.
    QCoro::Task<std::optional<QString>> finalizar();

    // The meter's level of a block of 16-bit signed samples: its power in dBFS + 50, over 50,
    // within 0.05…1.
    static double nivelDe(const QByteArray &pcm16);
    static QString textoTiempo(double segundos);

signals:
    void cambio();

private:
    void tic();
    void leerMuestras();
    void parar(const QString &motivo);
    void ponerFase(Fase f);

    QString m_carpeta;
    std::unique_ptr<MotorGrabacion> m_motor;
    Fase m_fase = Fase::inactiva;
    double m_acumulado = 0;          // seconds of the closed segments
    QElapsedTimer m_tramo;           // the running segment
    QList<double> m_niveles;
    QByteArray m_bloque;             // samples read since the last tick
    std::optional<QString> m_motivo;
    QString m_archivo;
    QTimer m_reloj;
    QPointer<QIODevice> m_muestras;
};
