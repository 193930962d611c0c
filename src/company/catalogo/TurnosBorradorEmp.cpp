#include "company/catalogo/TurnosBorradorEmp.h"

#include "model/chats/FuncionesComunes.h"

#include <QUuid>

#include <algorithm>

namespace {

QString nuevoId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A piece of a stored time that reads as a whole number: an optional sign and ASCII digits only
// (no blank around it), within range of a 64-bit integer.
std::optional<qint64> entero(QStringView p)
{
    const QStringView cifras = (p.startsWith(u'+') || p.startsWith(u'-')) ? p.mid(1) : p;
    if (cifras.isEmpty() || !std::all_of(cifras.begin(), cifras.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 n = p.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// "HH:mm" as stored: the pieces between colons (empty ones dropped) that read as whole numbers,
// the others dropped; exactly two must remain, an hour 0 to 23 and a minute 0 to 59. So 9::30
// reads 09:30, while 24:00, a lone 9, 9:30:00 and -1:30 read nothing.
std::optional<QTime> hora(const QString &t)
{
    QList<qint64> numeros;
    for (const QStringView p : QStringView(t).split(u':', Qt::SkipEmptyParts))
        if (const std::optional<qint64> n = entero(p))
            numeros.append(*n);
    if (numeros.size() != 2 || numeros[0] < 0 || numeros[0] > 23 || numeros[1] < 0 || numeros[1] > 59)
        return std::nullopt;
    return QTime(int(numeros[0]), int(numeros[1]));
}

// Days 1 to 7, ascending, no repeats.
QList<int> diasLimpios(QList<int> dias)
{
    dias.erase(std::remove_if(dias.begin(), dias.end(), [](int d) { return d < 1 || d > 7; }), dias.end());
    std::sort(dias.begin(), dias.end());
    dias.erase(std::unique(dias.begin(), dias.end()), dias.end());
    return dias;
}

// A stored schedule as a draft: in force whatever its texts hold, a start or end that does not
// read taking 09:00 or 18:00; none gives the schedule off with the defaults.
TaHorarioBorrador horarioDe(const std::optional<TaJornadaEmpresa> &j)
{
    TaHorarioBorrador h;
    if (!j)
        return h;
    h.activo = true;
    h.inicio = hora(j->inicio).value_or(QTime(9, 0));
    h.fin = hora(j->fin).value_or(QTime(18, 0));
    // A schedule stored without a weekday (or with none in 1 to 7) applies every day.
    h.dias = diasLimpios(j->dias);
    if (h.dias.isEmpty())
        h.dias = {1, 2, 3, 4, 5, 6, 7};
    return h;
}

// A stored shift's schedule: none of its own only when its end is empty.
TaHorarioBorrador horarioDe(const TurnoEmp &t)
{
    return horarioDe(t.fin.isEmpty() ? std::nullopt : std::optional<TaJornadaEmpresa>(TaJornadaEmpresa{t.inicio, t.fin, t.dias}));
}

QString hhmm(const QTime &t)
{
    return QString::asprintf("%02d:%02d", t.hour(), t.minute());
}

QString clave(const QString &nombre)
{
    return taPlegar(taSinEspaciosNiTabs(nombre));
}

} // namespace

void TaHorarioBorrador::ponerDia(int dia, bool on)
{
    dias.removeAll(dia);
    if (on) {
        dias.append(dia);
        std::sort(dias.begin(), dias.end());
    }
}

TaTurnosBorrador TaTurnosBorrador::desde(const QList<TurnoEmp> &turnos, const std::optional<TaJornadaEmpresa> &horarioEmpresa)
{
    TaTurnosBorrador b;
    QList<TurnoEmp> orden = turnos;
    std::stable_partition(orden.begin(), orden.end(), [](const TurnoEmp &t) { return t.id == QLatin1String("principal"); });
    for (const TurnoEmp &t : orden)
        b.m_lista.append({nuevoId(), t.id, t.nombre, horarioDe(t)});
    // Nothing stored: the branch still has its main shift, unnamed and without hours.
    if (b.m_lista.isEmpty())
        b.m_lista.append({nuevoId(), QStringLiteral("principal"), QString(), horarioDe(std::optional<TaJornadaEmpresa>())});
    if (b.m_lista.size() >= 2 && !b.m_lista.first().horario.activo) {
        // The hours proposed are the company's workday when the caller passes none (the editor
        // never does); read like any stored schedule.
        TaHorarioBorrador &h = b.m_lista.first().horario;
        if (const std::optional<TaJornadaEmpresa> empresa = horarioEmpresa ? horarioEmpresa : TaJornadaActual::jornada())
            h = horarioDe(empresa);
        h.activo = true;
        b.m_primeroSinHoras = true;
    }
    return b;
}

void TaTurnosBorrador::editar(const std::function<void(QList<TaTurnoBorrador> &)> &cambio)
{
    const std::optional<TaHorarioBorrador> antes =
        m_lista.isEmpty() ? std::nullopt : std::optional<TaHorarioBorrador>(m_lista.first().horario);
    cambio(m_lista);
    const std::optional<TaHorarioBorrador> despues =
        m_lista.isEmpty() ? std::nullopt : std::optional<TaHorarioBorrador>(m_lista.first().horario);
    if (m_primeroSinHoras && antes != despues)
        m_primeroSinHoras = false;
}

void TaTurnosBorrador::setNombre(const QString &id, const QString &nombre)
{
    editar([&](QList<TaTurnoBorrador> &l) {
        for (TaTurnoBorrador &t : l)
            if (t.id == id)
                t.nombre = nombre;
    });
}

void TaTurnosBorrador::setHorario(const QString &id, const TaHorarioBorrador &horario)
{
    editar([&](QList<TaTurnoBorrador> &l) {
        for (TaTurnoBorrador &t : l)
            if (t.id == id)
                t.horario = horario;
    });
}

QString TaTurnosBorrador::nombrePrimero() const
{
    const QString n = m_lista.isEmpty() ? QString() : taSinEspaciosNiTabs(m_lista.first().nombre);
    return n.isEmpty() ? QStringLiteral("Turno 1") : n;
}

bool TaTurnosBorrador::sePuedeAgregar() const
{
    return !m_lista.isEmpty() && m_lista.size() < kMaxTurnos && m_lista.first().horario.activo;
}

void TaTurnosBorrador::agregar()
{
    if (!sePuedeAgregar())
        return;
    editar([](QList<TaTurnoBorrador> &l) {
        if (taSinEspaciosNiTabs(l.first().nombre).isEmpty())
            l.first().nombre = QStringLiteral("Turno 1");
        const TaHorarioBorrador &primero = l.first().horario;
        TaHorarioBorrador h;
        h.activo = true;
        h.dias = primero.dias;
        h.inicio = l.last().horario.fin;
        const int desde = h.inicio.hour() * 60 + h.inicio.minute();
        const int hasta = std::min(desde + 8 * 60, 23 * 60 + 59);
        h.fin = QTime(hasta / 60, hasta % 60);
        if (h.fin <= h.inicio) {
            h.inicio = primero.inicio;
            h.fin = primero.fin;
        }
        int n = int(l.size()) + 1;
        auto ocupado = [&l](const QString &nombre) {
            for (const TaTurnoBorrador &t : l)
                if (clave(t.nombre) == clave(nombre))
                    return true;
            return false;
        };
        while (ocupado(QStringLiteral("Turno %1").arg(n)))
            ++n;
        l.append({nuevoId(), QString(), QStringLiteral("Turno %1").arg(n), h});
    });
}

void TaTurnosBorrador::quitar(const QString &id)
{
    const auto it = std::find_if(m_lista.cbegin(), m_lista.cend(), [&id](const TaTurnoBorrador &t) { return t.id == id; });
    if (it == m_lista.cend() || it == m_lista.cbegin())
        return;
    const qsizetype indice = it - m_lista.cbegin();
    editar([indice](QList<TaTurnoBorrador> &l) { l.removeAt(indice); });
    if (m_lista.size() == 1) {
        if (taSinEspaciosNiTabs(m_lista.first().nombre) == QLatin1String("Turno 1"))
            m_lista.first().nombre.clear();
        if (m_primeroSinHoras) {
            m_primeroSinHoras = false;
            m_lista.first().horario.activo = false;
        }
    }
}

QList<TurnoEmp> TaTurnosBorrador::aTurnos() const
{
    QList<TurnoEmp> r;
    if (m_lista.isEmpty())
        return r;
    if (m_lista.size() == 1 && !m_lista.first().horario.activo)
        return r;
    for (qsizetype i = 0; i < m_lista.size(); ++i) {
        const TaTurnoBorrador &t = m_lista[i];
        TurnoEmp e;
        e.id = i == 0 ? QStringLiteral("principal") : t.turnoId;
        e.nombre = taSinEspaciosNiTabs(t.nombre);
        // Alone, the main shift's automatic name is no name: it is what an unnamed one shows.
        if (m_lista.size() == 1 && e.nombre == QLatin1String("Turno 1"))
            e.nombre.clear();
        const bool sinHoras = i == 0 && m_primeroSinHoras && m_lista.size() >= 2;
        if (!sinHoras) {
            e.inicio = hhmm(t.horario.inicio);
            e.fin = hhmm(t.horario.fin);
            e.dias = diasLimpios(t.horario.dias);
        }
        r.append(e);
    }
    return r;
}

namespace TextosTurnos {

namespace {
QString nombreDe(const TaTurnoBorrador &t)
{
    const QString n = taSinBlancosNiTabs(t.nombre);
    return n.isEmpty() ? QStringLiteral("el turno") : n;
}
} // namespace

QString tituloQuitar(const std::optional<TaTurnoBorrador> &turno)
{
    return QStringLiteral("¿Quitar ") + (turno ? nombreDe(*turno) : QStringLiteral("el turno")) + QLatin1Char('?');
}

QString aviso(const TaTurnoBorrador &turno, const TaTurnosBorrador &turnos, int personas, int puestos)
{
    QStringList frases;
    if (personas == 1)
        frases << QStringLiteral("1 persona está en ") + nombreDe(turno) + QStringLiteral(". Pasará a ") +
                      turnos.nombrePrimero() + QStringLiteral(" o al turno de su puesto.");
    else if (personas >= 2)
        frases << QString::number(personas) + QStringLiteral(" personas están en ") + nombreDe(turno) +
                      QStringLiteral(". Pasarán a ") + turnos.nombrePrimero() + QStringLiteral(" o al turno de su puesto.");
    if (puestos == 1)
        frases << QStringLiteral("1 puesto lo tiene como turno.");
    else if (puestos >= 2)
        frases << QString::number(puestos) + QStringLiteral(" puestos lo tienen como turno.");
    return frases.join(QLatin1Char(' '));
}

std::optional<QString> pieAgregar(const TaTurnosBorrador &turnos)
{
    if (turnos.lista().size() >= TaTurnosBorrador::kMaxTurnos)
        return QStringLiteral("Una sucursal puede tener hasta %1 turnos.").arg(TaTurnosBorrador::kMaxTurnos);
    if (turnos.lista().isEmpty() || !turnos.lista().first().horario.activo)
        return QStringLiteral("Para agregar turnos, primero dale horario a la sucursal.");
    return std::nullopt;
}

} // namespace TextosTurnos
