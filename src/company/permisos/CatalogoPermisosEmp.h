#pragma once
// The catalogue of the 58 rights as the permission matrix lists them: title, one sentence, symbol
// and section, with the factory flags of TaPermiso (administrators' only, allowed by default).
// Keys are TaPermiso's stored keys, in its order.
#include "theme/color/TaColor.h"

#include <QHash>
#include <QList>
#include <QString>

struct PermisoEmp {
    QString clave;
    QString etiqueta;
    QString descripcion;
    QString icono;
    QString seccion;
    bool soloAdmin = false;
    bool porOmision = true;
    friend bool operator==(const PermisoEmp &, const PermisoEmp &) = default;
};

// The seven sections in order: "Comunicación", "Social y cultura", "Trabajo", "Conocimiento e IA",
// "Personas y organización", "Empresa", "Solicitudes".
const QStringList &seccionesPermisoEmp();
const QList<PermisoEmp> &kCatalogoPermisosEmp();
const QHash<QString, PermisoEmp> &kPermisoPorClaveEmp();
// A section's colour ("Comunicación" the company's accent) and symbol; any other title gets
// those of "Solicitudes".
TaColor colorSeccionPermisoEmp(const QString &seccion);
QString iconoSeccionPermisoEmp(const QString &seccion);
