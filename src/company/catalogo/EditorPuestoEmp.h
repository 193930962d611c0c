#pragma once
// What the position sheet decides: the record it hands over, its choice lists (each value once, the
// position's own kept, in the locale's order with digit runs by value), the lines of a list field,
// the shift shown as chosen, and the level's label. Pure.
#include "company/comun/RegistrosEmpresa.h"

#include <QStringList>

#include <optional>

struct DatosPuesto {
    QString nombre;   // as typed: the module trims it
    QString area;
    QString departamento;
    QString sucursal;
    qint64 nivel = 1;
    QStringList responsabilidades;
    QStringList actividades;
    QString colorClave;
    QString iconoClave;
    std::optional<QString> turnoId;   // none: no shift picked since the sheet opened or the branch changed
    friend bool operator==(const DatosPuesto &, const DatosPuesto &) = default;
};

namespace EditorPuesto {
// `valores` without empty entries and repeats, with `propio` when not empty, sorted.
QStringList opciones(const QStringList &valores, const std::optional<QString> &propio);
// The non-empty lines of `texto`, each trimmed of blanks and tabs, in order (repeats kept).
QStringList lineas(const QString &texto);
// The shift the picker shows: the one picked, else "principal" for a new position or another
// branch than the stored one, else the stored shift when the branch offers it, else "principal".
QString turnoMarcado(const std::optional<QString> &tocado, const std::optional<PuestoEmpresa> &original,
                     const QString &sucursal, const QString &turnoActual, const QList<TurnoEmp> &opciones);
// "Nivel: 1 (el más alto del área)", "Nivel: 4 ".
QString etiquetaNivel(qint64 nivel);
} // namespace EditorPuesto
