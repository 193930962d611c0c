/*
 * Puts QMediaPlayer behind the TaJugador interface and decides which player the program gets. Qt's
 * signals are passed on, and its playback and media states are folded into the smaller Estado and
 * Carga sets, with m_fallo remembering an error until a new source is set. TaJugadores::crear()
 * uses the installed factory when there is one and otherwise builds this Qt player.
 */
#include "media/TaJugador.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>

TaJugadorQt::TaJugadorQt(bool conVideo, QObject *parent)
    : TaJugador(parent)
    , m_medios(new QMediaPlayer(this))
{
    Q_UNUSED(conVideo) // the video surface is set by the view that shows it
    m_medios->setAudioOutput(new QAudioOutput(m_medios));
    connect(m_medios, &QMediaPlayer::playbackStateChanged, this, &TaJugador::estadoCambio);
    connect(m_medios, &QMediaPlayer::positionChanged, this, &TaJugador::posicionCambio);
    connect(m_medios, &QMediaPlayer::durationChanged, this, &TaJugador::duracionCambio);
    connect(m_medios, &QMediaPlayer::mediaStatusChanged, this, [this] {
        // Noted before the signal, so a listener that calls carga() from it already sees the
        // failure.
        if (m_medios->mediaStatus() == QMediaPlayer::InvalidMedia)
            m_fallo = true;
        emit cargaCambio();
    });
    // An error need not change the media status, so it is announced here too; one failure may
    // therefore signal twice.
    connect(m_medios, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError) {
            m_fallo = true;
            emit cargaCambio();
        }
    });
}

TaJugadorQt::~TaJugadorQt()
{
    m_medios->stop();
}

void TaJugadorQt::fijarFuente(const QUrl &url)
{
    // Cleared before setSource(), which may report a failure at once; clearing afterwards would
    // erase it.
    m_fallo = false;
    m_medios->setSource(url);
}

QUrl TaJugadorQt::fuente() const { return m_medios->source(); }
void TaJugadorQt::tocar() { m_medios->play(); }
void TaJugadorQt::pausar() { m_medios->pause(); }
void TaJugadorQt::detener() { m_medios->stop(); }
qint64 TaJugadorQt::posicion() const { return m_medios->position(); }
qint64 TaJugadorQt::duracion() const { return std::max<qint64>(0, m_medios->duration()); }
void TaJugadorQt::fijarPosicion(qint64 ms) { m_medios->setPosition(ms); }
double TaJugadorQt::velocidad() const { return m_medios->playbackRate(); }
void TaJugadorQt::fijarVelocidad(double v) { m_medios->setPlaybackRate(v); }

TaJugador::Estado TaJugadorQt::estado() const
{
    switch (m_medios->playbackState()) {
    case QMediaPlayer::PlayingState: return Estado::Sonando;
    case QMediaPlayer::PausedState: return Estado::EnPausa;
    default: return Estado::Parado;
    }
}

TaJugador::Carga TaJugadorQt::carga() const
{
    // Takes precedence over Qt's status, which may still say loaded after an error.
    if (m_fallo)
        return Carga::Fallo;
    switch (m_medios->mediaStatus()) {
    case QMediaPlayer::NoMedia: return Carga::SinFuente;
    case QMediaPlayer::LoadingMedia: return Carga::Cargando;
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia: return Carga::Esperando;
    case QMediaPlayer::EndOfMedia: return Carga::Fin;
    case QMediaPlayer::InvalidMedia: return Carga::Fallo;
    // Covers loaded and fully buffered media.
    default: return Carga::Lista;
    }
}

namespace TaJugadores {

namespace {
Fabrica &fabrica()
{
    // Built on first use, so it does not depend on the initialization order of other globals.
    static Fabrica f;
    return f;
}
} // namespace

void fijarFabrica(Fabrica f)
{
    // Affects players created from now on; an empty factory brings back the Qt one.
    fabrica() = std::move(f);
}

TaJugador *crear(QObject *padre, bool conVideo)
{
    if (fabrica())
        return fabrica()(padre, conVideo);
    return new TaJugadorQt(conVideo, padre);
}

bool hayBackend()
{
    // Judged by audio outputs alone: with no output device the answer is false, even for video.
    return !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace TaJugadores
