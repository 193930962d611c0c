#pragma once
// The working copy of one branch's shifts that the catalogue item editor holds and its shift rows
// edit: each shift's name and schedule (its own or the company's), the main shift first, with the
// rule that a main shift shown with proposed hours keeps no hours of its own until its schedule
// is touched. A plain value; nothing here writes. Pure Qt Core.
#include "company/comun/RegistrosEmpresa.h"
#include "gate/TaJornada.h"

#include <QList>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

// One editable schedule: `activo` off follows the company's schedule; only hours and minutes count.
struct TaHorarioBorrador {
    bool activo = false;
    QTime inicio{9, 0};
    QTime fin{18, 0};
    QList<int> dias{1, 2, 3, 4, 5};   // weekday numbers, Monday 1 to Sunday 7, ascending, no repeats
    friend bool operator==(const TaHorarioBorrador &, const TaHorarioBorrador &) = default;

    // Turns a day on or off (kept ascending).
    void ponerDia(int dia, bool on);
};

struct TaTurnoBorrador {
    QString id;        // identity in lists and views, made with the copy or the added shift
    QString turnoId;   // the stored id: "principal" for the main shift, empty for one not yet stored
    QString nombre;
    TaHorarioBorrador horario;
    friend bool operator==(const TaTurnoBorrador &, const TaTurnoBorrador &) = default;
};

class TaTurnosBorrador {
public:
    static constexpr int kMaxTurnos = 6;

    // The copy of a branch's stored shifts (main first). A shift with an end text has hours of its
    // own, in force: a start or end that does not read as HH:mm is 09:00 or 18:00, no day in 1 to 7
    // is every day. With two or more and a main shift without hours, the main shift shows
    // `horarioEmpresa`, or without it the current company's workday (TaJornadaActual::jornada; 09:00
    // to 18:00, Monday to Friday when there is none either), switched on, and `primeroSinHoras` is set.
    // With none stored, the one main shift ("principal"), unnamed and without hours of its own.
    static TaTurnosBorrador desde(const QList<TurnoEmp> &turnos,
                                  const std::optional<TaJornadaEmpresa> &horarioEmpresa = std::nullopt);

    const QList<TaTurnoBorrador> &lista() const { return m_lista; }
    bool primeroSinHoras() const { return m_primeroSinHoras; }
    // "Usar este horario": the hours shown become the main shift's own.
    void usarHorarioPropuesto() { m_primeroSinHoras = false; }

    // Every change to the list goes through here: a change to the main shift's schedule (or to
    // whether there is one) clears `primeroSinHoras`.
    void editar(const std::function<void(QList<TaTurnoBorrador> &)> &cambio);
    void setNombre(const QString &id, const QString &nombre);
    void setHorario(const QString &id, const TaHorarioBorrador &horario);

    // The main shift's name trimmed of blanks (tabs and any space separator); "Turno 1" when empty
    // or without shifts.
    QString nombrePrimero() const;
    // 1 to 5 shifts and the main one with its own schedule.
    bool sePuedeAgregar() const;
    void agregar();
    // Removes a shift by its `id` (never the main one); down to one, a "Turno 1" name is emptied and
    // proposed hours are switched off.
    void quitar(const QString &id);
    // The shifts to store (see the catalogue store's guardarSucursal): names trimmed, and a lone
    // main shift named exactly "Turno 1" stored unnamed.
    QList<TurnoEmp> aTurnos() const;

    friend bool operator==(const TaTurnosBorrador &, const TaTurnosBorrador &) = default;

private:
    QList<TaTurnoBorrador> m_lista;
    bool m_primeroSinHoras = false;
};

// The texts of the shifts section: the confirmation asked before removing a stored shift that
// people or positions use, and the footer under "Agregar turno".
namespace TextosTurnos {
// "¿Quitar Noche?", "¿Quitar el turno?" for a blank name or none.
QString tituloQuitar(const std::optional<TaTurnoBorrador> &turno);
// The sentences that apply for `personas` people and `puestos` positions, joined by a blank.
QString aviso(const TaTurnoBorrador &turno, const TaTurnosBorrador &turnos, int personas, int puestos);
// "Una sucursal puede tener hasta 6 turnos." with six or more; "Para agregar turnos, primero dale
// horario a la sucursal." without shifts or without the main one's own schedule; else none.
std::optional<QString> pieAgregar(const TaTurnosBorrador &turnos);
} // namespace TextosTurnos

