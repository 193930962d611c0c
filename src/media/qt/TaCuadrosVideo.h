#pragma once
// The frames of a video playing in a row, made into images off the GUI thread. A backend's
// frame is converted (and scaled down to at most `tope`) on a worker of `hilos` (the app's
// background pool, hilosFondo()); while one conversion
// runs, the frames that come are not converted: only the newest waits and goes next, so a
// slow machine shows fewer frames instead of piling work up. Each image reaches `alCuadro` on
// the GUI thread, in order, and never after this object is gone. GUI thread only. Part of the
// media module (TaMediosQt).
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QVideoFrame>

#include <functional>
#include <optional>

class QThreadPool;

class TaCuadrosVideo : public QObject {
public:
    TaCuadrosVideo(QSize tope, std::function<void(const QImage &)> alCuadro, QThreadPool *hilos,
                   QObject *parent = nullptr);
    ~TaCuadrosVideo() override;

    // A frame from the backend.
    void recibir(const QVideoFrame &cuadro);
    bool convirtiendo() const { return m_enCurso; }

    // A frame as an image no larger than `tope` (aspect kept); null when it has none. Any thread.
    static QImage convertir(const QVideoFrame &cuadro, QSize tope);
    // Replaces the conversion (tests watch where and how often it runs).
    using Conversion = std::function<QImage(const QVideoFrame &, QSize)>;
    void fijarConversion(Conversion conversion) { m_conversion = std::move(conversion); }

private:
    void empezar(const QVideoFrame &cuadro);

    QSize m_tope;
    QThreadPool *m_hilos;
    std::function<void(const QImage &)> m_alCuadro;
    Conversion m_conversion = &TaCuadrosVideo::convertir;
    QFutureWatcher<QImage> m_vigia;
    bool m_enCurso = false;
    std::optional<QVideoFrame> m_siguiente; // the newest frame that came during a conversion
};
