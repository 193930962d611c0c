#pragma once
// A media player for tests: no backend, driven by hand. Installed with JugadoresDePrueba,
// which makes every player of the app through it while it lives and keeps them for the test.
#include "media/reproductores/TaJugador.h"

#include <QList>
#include <QPointer>

// No Q_OBJECT: it adds no signals of its own (and headers here are not run through moc).
class JugadorDePrueba : public TaJugador {
public:
    using TaJugador::TaJugador;

    QUrl m_fuente;
    Estado m_estado = Estado::Parado;
    Carga m_carga = Carga::SinFuente;
    qint64 m_posicion = 0;
    qint64 m_duracion = 0;
    double m_velocidad = 1;
    int tocados = 0;
    QList<QUrl> fuentes; // every source it was given, in order

    void fijarFuente(const QUrl &url) override
    {
        m_fuente = url;
        fuentes << url;
        m_posicion = 0;
        m_duracion = 0;
        m_estado = Estado::Parado;
        m_carga = url.isEmpty() ? Carga::SinFuente : Carga::Cargando;
        emit cargaCambio();
    }
    QUrl fuente() const override { return m_fuente; }
    void tocar() override
    {
        ++tocados;
        m_estado = Estado::Sonando;
        emit estadoCambio();
    }
    void pausar() override
    {
        m_estado = Estado::EnPausa;
        emit estadoCambio();
    }
    void detener() override
    {
        m_estado = Estado::Parado;
        emit estadoCambio();
    }
    qint64 posicion() const override { return m_posicion; }
    qint64 duracion() const override { return m_duracion; }
    void fijarPosicion(qint64 ms) override
    {
        m_posicion = ms;
        emit posicionCambio(ms);
    }
    double velocidad() const override { return m_velocidad; }
    void fijarVelocidad(double v) override { m_velocidad = v; }
    Estado estado() const override { return m_estado; }
    Carga carga() const override { return m_carga; }

    // What the backend would report.
    void cargar(qint64 duracionMs)
    {
        m_duracion = duracionMs;
        m_carga = Carga::Lista;
        emit duracionCambio(duracionMs);
        emit cargaCambio();
    }
    void ponerCarga(Carga c)
    {
        m_carga = c;
        emit cargaCambio();
    }
};

class JugadoresDePrueba {
public:
    QList<QPointer<JugadorDePrueba>> hechos;
    JugadoresDePrueba()
    {
        TaJugadores::fijarFabrica([this](QObject *padre, bool) {
            auto *j = new JugadorDePrueba(padre);
            hechos << j;
            return j;
        });
    }
    ~JugadoresDePrueba() { TaJugadores::fijarFabrica({}); }
    JugadorDePrueba *ultimo() const { return hechos.isEmpty() ? nullptr : hechos.back().data(); }
    int vivos() const
    {
        return int(std::count_if(hechos.begin(), hechos.end(), [](const auto &j) { return !j.isNull(); }));
    }
};
