#pragma once
// Qt Multimedia and Qt Pdf behind small interfaces of the app's own: players, the microphone,
// video surfaces and frames, PDF documents and their view. The real objects are made in a
// module of their own (media/qt/, tandelo_medios_qt) opened at the first call: linked into
// the app, the two modules and what they bring, seventeen libraries in all (PulseAudio, the
// audio codecs, OpenJPEG), were loaded and relocated at every start, before a first frame that
// plays and shows nothing. The module is found where it was built; a program that links its
// code (the media tests, which use its classes directly) uses that copy instead.
// GUI thread, unless a function says otherwise.
#include "media/visor/TaEnlacesPdf.h"
#include "media/reproductores/TaJugador.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class MotorGrabacion;
class QObject;
class QThread;
class QThreadPool;
class QWidget;

// One player of the media backend (QMediaPlayer with its audio output), driven by TaJugadorQt.
class TaMotorJugador {
public:
    virtual ~TaMotorJugador() = default;

    virtual void fijarFuente(const QUrl &url) = 0;
    virtual QUrl fuente() const = 0;
    virtual void tocar() = 0;
    virtual void pausar() = 0;
    virtual void detener() = 0;
    virtual qint64 posicion() const = 0;
    virtual qint64 duracion() const = 0; // the backend's: negative when unknown
    virtual void fijarPosicion(qint64 ms) = 0;
    virtual double velocidad() const = 0;
    virtual void fijarVelocidad(double v) = 0;
    virtual TaJugador::Estado estado() const = 0;
    virtual TaJugador::Carga carga() const = 0;

    // Hands each video frame to `alCuadro` as an image no larger than `tope`, converted on
    // `hilos` one at a time (TaCuadrosVideo), for as long as `dueno` lives.
    virtual void seguirCuadros(QObject *dueno, QSize tope, std::function<void(const QImage &)> alCuadro,
                               QThreadPool *hilos) = 0;

    // Told as the backend's state, load, position and length change.
    std::function<void()> alCambiarEstado;
    std::function<void()> alCambiarCarga;
    std::function<void(qint64)> alCambiarPosicion;
    std::function<void(qint64)> alCambiarDuracion;
};

class TaMediosQt {
public:
    virtual ~TaMediosQt() = default;

    virtual std::unique_ptr<TaMotorJugador> jugador() = 0;
    // Whether the backend has an audio output here (checked without making a player).
    virtual bool haySalidaDeAudio() = 0;
    // The default microphone; null when the system has no audio input.
    virtual std::unique_ptr<MotorGrabacion> microfono() = 0;
    // A video surface showing `motor`'s picture; an empty one when `motor` is null.
    virtual QWidget *superficie(TaMotorJugador *motor, QWidget *padre) = 0;

    // Whether the PDF at `ruta` loads and its first `paginas` pages lay out and draw (small).
    // Any thread; the PDF trial's child process calls it.
    virtual bool pdfSeDibuja(const QString &ruta, int paginas) = 0;
    // The PDF document at `ruta` loaded and moved to `destino`'s thread; null when it does not
    // load. Any thread (a worker: loading takes as long as the document).
    virtual QObject *cargarPdf(const QString &ruta, QThread *destino) = 0;
    // The viewer's page view of `documento` (one cargarPdf gave), its web links opened with
    // `abrirEnlace` (TaVistaPdf).
    virtual QWidget *vistaPdf(QObject *documento, bool (*abrirEnlace)(const QUrl &, QWidget *)) = 0;
    // Gives the page view its document's links (TaEnlacesPdf::leer) and says they are in.
    virtual void darEnlacesPdf(QWidget *vista, QList<QList<TaEnlacePdf>> enlaces) = 0;

    // The module's, opened at the first call (once, thread-safe). A module that cannot be
    // opened is logged with the loader's reason and `ausentes()` stands in: the app goes on,
    // with every sound, video and PDF failing to load as an unreadable file does.
    static TaMediosQt &compartido();
    // Media that cannot play: players whose sources fail to load, no audio output nor
    // microphone, empty video surfaces, no PDF loads.
    static TaMediosQt &ausentes();
};
