#pragma once
// Timing marks and timed intervals (start-up, list painting, loads), kept in a
// small process-wide log that tests and benchmarks read, and written to the
// "tandelo.medicion" logging category. Off by default: while off every call
// costs one check. Thread-safe.
#include <QList>
#include <QString>
#include <QtGlobal>

// A mark's name must be a string literal, so that names stay a fixed,
// searchable set ("arranque", "membresia_servidor", ...).
struct TaNombreMedicion {
    const char *texto;
    consteval TaNombreMedicion(const char *t) : texto(t) {}
};

class TaMedicionIntervalo {
public:
    TaMedicionIntervalo(const char *nombre, quint64 id, qint64 inicioNs);

    const char *nombre() const { return m_nombre; }
    bool abierto() const { return m_abierto; }
    // Ends the interval. Ending it again logs the "already ended" message
    // instead of a duration and never fails.
    void fin();

private:
    const char *m_nombre;
    quint64 m_id;
    qint64 m_inicioNs;
    bool m_abierto = true;
};

namespace TaMedicion {

enum class Tipo { marca, inicio, fin };

struct Evento {
    QString nombre;
    Tipo tipo = Tipo::marca;
    quint64 id = 0;          // pairs an interval's begin and end
    qint64 momentoNs = 0;    // monotonic, since the first use
    qint64 duracionNs = -1;  // for `fin`: the interval's length; -1 otherwise
    QString mensaje;         // empty, or the already-ended text
};

// Recording is on when TANDELO_MEDICION is set in the environment, when the
// "tandelo.medicion" debug category is enabled, or after activar(true).
bool activa();
void activar(bool si);

void marca(TaNombreMedicion nombre);
TaMedicionIntervalo intervalo(TaNombreMedicion nombre);

// The last events (at most 4096), oldest first; and emptying them.
QList<Evento> eventos();
void vaciar();

// The message an interval ended twice carries.
inline constexpr const char *kYaTerminado = "el intervalo ya había terminado";

} // namespace TaMedicion
