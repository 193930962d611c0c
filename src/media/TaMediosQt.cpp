#include "media/TaMediosQt.h"

#include "media/voz/MotorGrabacion.h"
#include "platform/base/BibliotecaBajoDemanda.h"

#include <QWidget>

// Defined by the module's code; a program that links it (the media tests) has it already.
extern "C" TaMediosQt *taMediosQt() __attribute__((weak));

namespace {

// A player that cannot play: every source fails to load, as an unreadable one does.
class JugadorAusente final : public TaMotorJugador {
public:
    void fijarFuente(const QUrl &url) override
    {
        m_fuente = url;
        // The state is set before the callback runs, so a listener that reads carga() sees the new
        // value. An empty URL clears the source and does not count as a failure.
        m_carga = url.isEmpty() ? TaJugador::Carga::SinFuente : TaJugador::Carga::Fallo;
        if (alCambiarCarga)
            alCambiarCarga();
    }
    QUrl fuente() const override { return m_fuente; }
    void tocar() override {}
    void pausar() override {}
    void detener() override {}
    qint64 posicion() const override { return 0; }
    qint64 duracion() const override { return -1; }
    void fijarPosicion(qint64) override {}
    double velocidad() const override { return m_velocidad; }
    void fijarVelocidad(double v) override { m_velocidad = v; }
    TaJugador::Estado estado() const override { return TaJugador::Estado::Parado; }
    TaJugador::Carga carga() const override { return m_carga; }
    void seguirCuadros(QObject *, QSize, std::function<void(const QImage &)>, QThreadPool *) override {}

private:
    QUrl m_fuente;
    TaJugador::Carga m_carga = TaJugador::Carga::SinFuente;
    double m_velocidad = 1.0;
};

class MediosAusentes final : public TaMediosQt {
public:
    std::unique_ptr<TaMotorJugador> jugador() override { return std::make_unique<JugadorAusente>(); }
    bool haySalidaDeAudio() override { return false; }
    std::unique_ptr<MotorGrabacion> microfono() override { return nullptr; }
    // The player is ignored. This widget belongs to `padre`, while the one from vistaPdf has no
    // parent and its caller must take it over.
    QWidget *superficie(TaMotorJugador *, QWidget *padre) override { return new QWidget(padre); }
    bool pdfSeDibuja(const QString &, int) override { return false; }
    QObject *cargarPdf(const QString &, QThread *) override { return nullptr; }
    QWidget *vistaPdf(QObject *, bool (*)(const QUrl &, QWidget *)) override { return new QWidget; }
    void darEnlacesPdf(QWidget *, QList<QList<TaEnlacePdf>>) override {}
};

} // namespace

TaMediosQt &TaMediosQt::ausentes()
{
    static MediosAusentes medios;
    return medios;
}

TaMediosQt &TaMediosQt::compartido()
{
    // The static initialiser runs once, so a fallback to ausentes() lasts until exit and the
    // module is not tried again.
    static TaMediosQt *const medios = [] {
        // An undefined weak function has a null address, so this tells whether the factory is
        // linked in.
        if (taMediosQt)
            return taMediosQt();
        using Fabrica = TaMediosQt *(*)();
        const auto f = reinterpret_cast<Fabrica>(
            taFuncionDeModulo(TANDELO_MODULO_MEDIOS_QT, "taMediosQt", "el módulo de audio, video y PDF"));
        return f ? f() : &ausentes();
    }();
    return *medios;
}
