#include "media/qt/TaCuadrosVideo.h"

#include <QtConcurrent/QtConcurrentRun>

TaCuadrosVideo::TaCuadrosVideo(QSize tope, std::function<void(const QImage &)> alCuadro, QThreadPool *hilos,
                               QObject *parent)
    : QObject(parent)
    , m_tope(tope)
    , m_hilos(hilos)
    , m_alCuadro(std::move(alCuadro))
{
    connect(&m_vigia, &QFutureWatcher<QImage>::finished, this, [this] {
        m_enCurso = false;
        const QImage imagen = m_vigia.result();
        // The next conversion starts before the image is handed on: `alCuadro` may take time.
        if (m_siguiente) {
            const QVideoFrame siguiente = *std::exchange(m_siguiente, std::nullopt);
            empezar(siguiente);
        }
        if (!imagen.isNull() && m_alCuadro)
            m_alCuadro(imagen);
    });
}

TaCuadrosVideo::~TaCuadrosVideo()
{
    // Nothing is handed on once gone; a conversion still running ends on its own.
    m_vigia.disconnect(this);
}

void TaCuadrosVideo::recibir(const QVideoFrame &cuadro)
{
    if (!cuadro.isValid())
        return;
    if (m_enCurso) {
        m_siguiente = cuadro; // replaces an older one still waiting: that one is dropped
        return;
    }
    empezar(cuadro);
}

void TaCuadrosVideo::empezar(const QVideoFrame &cuadro)
{
    m_enCurso = true;
    m_vigia.setFuture(QtConcurrent::run(m_hilos, [conversion = m_conversion, cuadro, tope = m_tope] { return conversion(cuadro, tope); }));
}

QImage TaCuadrosVideo::convertir(const QVideoFrame &cuadro, QSize tope)
{
    QImage imagen = cuadro.toImage();
    if (imagen.isNull())
        return {};
    if (tope.isValid() && (imagen.width() > tope.width() || imagen.height() > tope.height()))
        imagen = imagen.scaled(tope, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return imagen;
}
