#pragma once
// What records a voice note: one file per recording stretch (segment) and a stream of samples.
// The recorder (TaGrabadorVoz) opens a segment with `empezar`, closes it with `detener` and opens
// the next only once that close has ended. The real one is Qt Multimedia's
// (QMediaCaptureSession + QAudioInput + QMediaRecorder for the files, QAudioSource for the
// samples), made in the media module (TaMediosQt); tests give one without a microphone. GUI
// thread only.
#include <QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

class MotorGrabacion {
public:
    virtual ~MotorGrabacion() = default;
    // Starts writing a segment to `archivo` (its extension says the container); the samples
    // flow while a segment is written. False when it cannot.
    virtual bool empezar(const QString &archivo) = 0;
    // Closes the segment being written; the task ends once it is complete on disk (false: it
    // failed, what was written may be unreadable).
    virtual QCoro::Task<bool> detener() = 0;
    // Drops the segment being written at once (the file may be half-written; the caller deletes
    // it).
    virtual void abortar() = 0;
    // The samples as they arrive (null until started; 16-bit integers).
    virtual QIODevice *muestras() = 0;
    // Seconds written to the running segment as the backend counts them (none when it does not
    // say): the recorder stops a note whose count stands still for more than 1.5 s.
    virtual std::optional<double> grabado() const { return std::nullopt; }
    // Whether there is an audio input to record from (false: the "no microphone" path).
    virtual bool hayEntrada() const { return true; }
    // The extension of the files it writes: "ogg" or "m4a".
    virtual QString extension() const = 0;
    // Told when the input fails or goes away while recording.
    std::function<void(const QString &motivo)> alFallar;

    // Qt Multimedia's: the default microphone. Null when the system has no audio input.
    static std::unique_ptr<MotorGrabacion> delSistema();

    // The media backend may write a segment under a name of its own (GStreamer adds ".ogv" to an
    // Ogg file): the file it wrote (`escrito`) is moved to the name the recorder asked for
    // (`pedido`). True when `pedido` holds the segment afterwards. Only a file in the same folder
    // as `pedido` is moved. Inline: the module's engine uses it.
    static bool ponerEnSuSitio(const QString &escrito, const QString &pedido)
    {
        if (pedido.isEmpty())
            return false;
        if (escrito.isEmpty() || QFileInfo(escrito) == QFileInfo(pedido))
            return QFileInfo(pedido).isFile();
        if (QFileInfo(escrito).absolutePath() != QFileInfo(pedido).absolutePath() || !QFileInfo(escrito).isFile())
            return QFileInfo(pedido).isFile();
        QFile::remove(pedido);
        return QFile::rename(escrito, pedido);
    }
};
