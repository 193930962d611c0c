#pragma once
// The shift picker of the position sheets (which of a branch's shifts to offer, their labels,
// what to write to the member's shift on save) and the scopes of the requests inbox. Pure.
#include "company/comun/RegistrosEmpresa.h"

#include <QList>
#include <QString>

#include <optional>

// The member's shift as the sheet read it.
struct TurnoActualPersona {
    QString elegido;            // the member's own turnoId
    QString resuelto;           // the turnoId of his resolved working day
    QString sucursalResuelta;   // the branch of that working day
    bool leido = false;
    friend bool operator==(const TurnoActualPersona &, const TurnoActualPersona &) = default;
};

namespace SelectorTurnoPuesto {
// The branch's shifts, main one first; none for an empty branch or one with a single shift.
QList<TurnoEmp> opciones(const CatalogosEmpresa &catalogos, const QString &sucursal);
// "Mañana · 08:00 a 14:00 · <days>", "Turno 1 · horario de la empresa" for an unnamed shift
// without an end time.
QString texto(const TurnoEmp &turno);
// What the save writes: the picked shift; nothing when untouched and the position stays, or
// when it changes and the member had no explicit shift; empty (cleared) when it changes and he
// had one, or his value was never read.
std::optional<QString> aEscribir(const std::optional<QString> &tocado, bool puestoCambia, const TurnoActualPersona &actual);
} // namespace SelectorTurnoPuesto

enum class AlcanceSolicitud { solicitadas, recibidas, observadas, delegadas, delEquipo };

namespace AlcancesSolicitud {
const QList<AlcanceSolicitud> &todos();
// "Solicitadas", "Recibidas", "Observadas", "Delegadas", "Del equipo".
QString texto(AlcanceSolicitud a);
// Exactly one of those texts; none for anything else (the case names included).
std::optional<AlcanceSolicitud> desdeTexto(const QString &t);
} // namespace AlcancesSolicitud
