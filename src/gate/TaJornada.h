#pragma once
// Workday schedules as documents store them: a company's or a branch's
// "horario" ({"inicio": "HH:mm", "fin": "HH:mm", "dias": [1..7]}, 1 = Monday)
// and a member's "jornada" (the same keys beside "turnoId", "turnoNombre",
// "sucursal", "origen"); their one-line texts; and the schedule that applies
// to the signed-in user now (TaJornadaActual). GUI thread only.
#include "platform/db/Value.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct TaJornadaEmpresa {
    QString inicio;
    QString fin;
    QList<int> dias;
    friend bool operator==(const TaJornadaEmpresa &, const TaJornadaEmpresa &) = default;

    // A decoded field (nullptr when missing): only a map with a non-empty
    // "fin" text is a schedule.
    static std::optional<TaJornadaEmpresa> desde(const db::Value *v);
    db::Value aMapa() const;
    // «lun a vie», «lun, mié y vie», «sáb y dom», "todos los días".
    QString textoDias() const;
    // Today's end of the workday, when today is a working day and that end is
    // still to come; none otherwise.
    std::optional<QDateTime> finHoy(const QDateTime &ahora) const;
};

struct TaJornadaPersona {
    std::optional<TaJornadaEmpresa> horario;
    QString turnoId;
    QString turnoNombre;
    QString sucursal;
    QString origen;
    friend bool operator==(const TaJornadaPersona &, const TaJornadaPersona &) = default;

    // A member document's fields; none without a "jornada" map.
    static std::optional<TaJornadaPersona> deFicha(const db::Value &campos);
    // «Mañana · 08:00 a 17:00 · lun a vie», or none when there is nothing to say.
    std::optional<QString> resumen() const;
};

// The current user's applicable workday, kept by the permission gate.
namespace TaJornadaActual {
bool tengoJornada();
const std::optional<TaJornadaEmpresa> &miJornada();
const std::optional<TaJornadaEmpresa> &jornada();
// The current company's schedule.
void fijarJornada(std::optional<TaJornadaEmpresa> j);
// The user's own workday from the member document (none: the user has none).
void aplicar(const std::optional<TaJornadaPersona> &persona);
// miJornada while the user has a workday of their own, else the company's.
std::optional<TaJornadaEmpresa> aplicable();
}
