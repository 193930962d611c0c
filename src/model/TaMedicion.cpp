/*
 * Keeps timing events in one queue for the process, stamped from one monotonic clock. marca
 * records a single point; intervalo and the later fin record two events under one id, the second
 * with the length. Events are recorded only while activa says so, and pass through anotar, which
 * logs them and then stores them under the lock.
 */
#include "model/TaMedicion.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>

#include <atomic>
#include <deque>

Q_LOGGING_CATEGORY(lcMedicion, "tandelo.medicion", QtWarningMsg)

namespace {

constexpr size_t kMaxEventos = 4096;

struct Registro {
    QMutex candado;
    std::deque<TaMedicion::Evento> eventos;
    QElapsedTimer reloj;
    std::atomic<quint64> siguienteId{1};
    std::atomic<int> activa{-1}; // -1: not decided yet

    Registro() { reloj.start(); }
};

Registro &registro()
{
    static Registro r;
    return r;
}

void anotar(TaMedicion::Evento e)
{
    Registro &r = registro();
    // Indexed by the value of `Tipo`, so the words must keep that enum's order.
    static const char *tipos[] = {"marca", "inicio", "fin"};
    if (e.duracionNs >= 0)
        qCDebug(lcMedicion, "%s %s %.3f ms", tipos[int(e.tipo)], qUtf8Printable(e.nombre), double(e.duracionNs) / 1e6);
    else
        qCDebug(lcMedicion, "%s %s %s", tipos[int(e.tipo)], qUtf8Printable(e.nombre), qUtf8Printable(e.mensaje));
    QMutexLocker l(&r.candado);
    r.eventos.push_back(std::move(e));
    // One event enters per call, so dropping one is enough to hold the limit.
    if (r.eventos.size() > kMaxEventos)
        r.eventos.pop_front();
}

qint64 ahoraNs() { return registro().reloj.nsecsElapsed(); }

} // namespace

namespace TaMedicion {

bool activa()
{
    Registro &r = registro();
    int a = r.activa.load(std::memory_order_relaxed);
    if (a < 0) {
        // Decided once: later changes to the environment or the logging rules go unnoticed, and
        // only activar alters the answer.
        a = (!qEnvironmentVariableIsEmpty("TANDELO_MEDICION") || lcMedicion().isDebugEnabled()) ? 1 : 0;
        r.activa.store(a, std::memory_order_relaxed);
    }
    return a == 1;
}

void activar(bool si) { registro().activa.store(si ? 1 : 0, std::memory_order_relaxed); }

void marca(TaNombreMedicion nombre)
{
    if (!activa())
        return;
    Evento e;
    e.nombre = QString::fromUtf8(nombre.texto);
    e.tipo = Tipo::marca;
    e.id = registro().siguienteId.fetch_add(1);
    e.momentoNs = ahoraNs();
    anotar(std::move(e));
}

TaMedicionIntervalo intervalo(TaNombreMedicion nombre)
{
    // Taken even while recording is off, so fin has a true length if it is turned on in between.
    const quint64 id = registro().siguienteId.fetch_add(1);
    const qint64 inicio = ahoraNs();
    if (activa()) {
        Evento e;
        e.nombre = QString::fromUtf8(nombre.texto);
        e.tipo = Tipo::inicio;
        e.id = id;
        e.momentoNs = inicio;
        anotar(std::move(e));
    }
    return TaMedicionIntervalo(nombre.texto, id, inicio);
}

QList<Evento> eventos()
{
    Registro &r = registro();
    QMutexLocker l(&r.candado);
    return QList<Evento>(r.eventos.begin(), r.eventos.end());
}

void vaciar()
{
    Registro &r = registro();
    QMutexLocker l(&r.candado);
    r.eventos.clear();
}

} // namespace TaMedicion

TaMedicionIntervalo::TaMedicionIntervalo(const char *nombre, quint64 id, qint64 inicioNs)
    : m_nombre(nombre), m_id(id), m_inicioNs(inicioNs)
{
}

void TaMedicionIntervalo::fin()
{
    const bool yaTerminado = !m_abierto;
    // Closed before the check below, so an interval ended while recording was off still counts as
    // ended in a later call.
    m_abierto = false;
    if (!TaMedicion::activa())
        return;
    TaMedicion::Evento e;
    e.nombre = QString::fromUtf8(m_nombre);
    e.tipo = TaMedicion::Tipo::fin;
    e.id = m_id;
    e.momentoNs = ahoraNs();
    if (yaTerminado)
        e.mensaje = QString::fromUtf8(TaMedicion::kYaTerminado);
    else
        e.duracionNs = e.momentoNs - m_inicioNs;
    anotar(std::move(e));
}
