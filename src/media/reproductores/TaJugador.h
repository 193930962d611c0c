#pragma once
// One media player as the app's players use it, behind a small interface so that the player
// logic (budgets, pausing, fall-backs, voice notes) does not depend on the media backend:
// TaJugadorQt drives the media module's player (QMediaPlayer, TaMediosQt); tests install a
// factory of their own (TaJugadores::fijarFabrica) and drive their players by hand. GUI thread
// only.
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class TaMotorJugador;

class TaJugador : public QObject {
    Q_OBJECT
public:
    enum class Estado { Parado, Sonando, EnPausa };
    // What the current source is doing: nothing set, loading, ready, waiting for data
    // (buffering), at its end, or failed (unreadable, unsupported, unreachable).
    enum class Carga { SinFuente, Cargando, Lista, Esperando, Fin, Fallo };

    using QObject::QObject;
    ~TaJugador() override = default;

    virtual void fijarFuente(const QUrl &url) = 0;
    virtual QUrl fuente() const = 0;
    virtual void tocar() = 0;
    virtual void pausar() = 0;
    virtual void detener() = 0;
    virtual qint64 posicion() const = 0; // ms
    virtual qint64 duracion() const = 0; // ms, 0 when unknown
    virtual void fijarPosicion(qint64 ms) = 0;
    virtual double velocidad() const = 0;
    virtual void fijarVelocidad(double v) = 0;
    virtual Estado estado() const = 0;
    virtual Carga carga() const = 0;
    // The backend's player, for a video surface (TaMediosQt::superficie) or its frames (null for
    // players without one).
    virtual TaMotorJugador *motor() { return nullptr; }

signals:
    void estadoCambio();
    void cargaCambio();
    void posicionCambio(qint64 ms);
    void duracionCambio(qint64 ms);
};

class TaJugadorQt : public TaJugador {
    Q_OBJECT
public:
    explicit TaJugadorQt(bool conVideo, QObject *parent = nullptr);
    ~TaJugadorQt() override;

    void fijarFuente(const QUrl &url) override;
    QUrl fuente() const override;
    void tocar() override;
    void pausar() override;
    void detener() override;
    qint64 posicion() const override;
    qint64 duracion() const override;
    void fijarPosicion(qint64 ms) override;
    double velocidad() const override;
    void fijarVelocidad(double v) override;
    Estado estado() const override;
    Carga carga() const override;
    TaMotorJugador *motor() override { return m_motor.get(); }

private:
    std::unique_ptr<TaMotorJugador> m_motor;
};

namespace TaJugadores {
using Fabrica = std::function<TaJugador *(QObject *padre, bool conVideo)>;
// Replaces how players are made (tests); an empty factory restores TaJugadorQt.
void fijarFabrica(Fabrica fabrica);
TaJugador *crear(QObject *padre, bool conVideo);
// Whether the media backend has an audio output here (checked without making a player).
bool hayBackend();
} // namespace TaJugadores
