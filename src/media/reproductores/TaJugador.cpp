#include "media/reproductores/TaJugador.h"

#include "media/TaMediosQt.h"

TaJugadorQt::TaJugadorQt(bool conVideo, QObject *parent)
    : TaJugador(parent)
    , m_motor(TaMediosQt::compartido().jugador())
{
    Q_UNUSED(conVideo) // the video surface is set by the view that shows it
    m_motor->alCambiarEstado = [this] { emit estadoCambio(); };
    m_motor->alCambiarCarga = [this] { emit cargaCambio(); };
    m_motor->alCambiarPosicion = [this](qint64 ms) { emit posicionCambio(ms); };
    m_motor->alCambiarDuracion = [this](qint64 ms) { emit duracionCambio(ms); };
}

// Stopped while this object can still say so; the backend's player then goes, before this
// object's children (a frame sink, a frame converter), as when it was the first of them, and
// tells nothing more.
TaJugadorQt::~TaJugadorQt()
{
    m_motor->detener();
    m_motor->alCambiarEstado = nullptr;
    m_motor->alCambiarCarga = nullptr;
    m_motor->alCambiarPosicion = nullptr;
    m_motor->alCambiarDuracion = nullptr;
}

void TaJugadorQt::fijarFuente(const QUrl &url) { m_motor->fijarFuente(url); }
QUrl TaJugadorQt::fuente() const { return m_motor->fuente(); }
void TaJugadorQt::tocar() { m_motor->tocar(); }
void TaJugadorQt::pausar() { m_motor->pausar(); }
void TaJugadorQt::detener() { m_motor->detener(); }
qint64 TaJugadorQt::posicion() const { return m_motor->posicion(); }
qint64 TaJugadorQt::duracion() const { return std::max<qint64>(0, m_motor->duracion()); }
void TaJugadorQt::fijarPosicion(qint64 ms) { m_motor->fijarPosicion(ms); }
double TaJugadorQt::velocidad() const { return m_motor->velocidad(); }
void TaJugadorQt::fijarVelocidad(double v) { m_motor->fijarVelocidad(v); }
TaJugador::Estado TaJugadorQt::estado() const { return m_motor->estado(); }
TaJugador::Carga TaJugadorQt::carga() const { return m_motor->carga(); }

namespace TaJugadores {

namespace {
Fabrica &fabrica()
{
    static Fabrica f;
    return f;
}
} // namespace

void fijarFabrica(Fabrica f)
{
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
    return TaMediosQt::compartido().haySalidaDeAudio();
}

} // namespace TaJugadores
