#pragma once
// A clock for tests: wall and monotonic time move only when the test says so,
// and work scheduled with `programar` runs when `avanzar` passes its moment.
#include "platform/base/Reloj.h"

#include <QList>

class RelojFalso final : public Reloj {
public:
    explicit RelojFalso(QDateTime inicio = QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::LocalTime));

    QDateTime ahora() const override { return m_ahora; }
    qint64 monotonoMs() const override { return m_monotono; }
    void programar(qint64 ms, QObject *contexto, std::function<void()> tarea) override;

    // Moves both clocks forward, running due work in order of its moment.
    void avanzar(qint64 ms);
    // Sets the wall time only (the monotonic clock never goes back).
    void fijarAhora(const QDateTime &ahora) { m_ahora = ahora; }
    // Scheduled work not yet run.
    int pendientes() const { return int(m_cola.size()); }

private:
    struct Programada {
        qint64 momento;
        quint64 orden;
        QPointer<QObject> contexto;
        bool conContexto;
        std::function<void()> tarea;
    };
    QDateTime m_ahora;
    qint64 m_monotono = 0;
    quint64 m_orden = 0;
    QList<Programada> m_cola;
};

// The service's clock set this far ahead of this machine's for the scope, 0 again after.
struct DesfaseServicioFijado {
    explicit DesfaseServicioFijado(qint64 ms) { DesfaseServicio::fijar(ms); }
    ~DesfaseServicioFijado() { DesfaseServicio::fijar(0); }
    DesfaseServicioFijado(const DesfaseServicioFijado &) = delete;
    DesfaseServicioFijado &operator=(const DesfaseServicioFijado &) = delete;
};
