#pragma once
// A company module's list of actions (a request's, a report's) as menu entries: each with its
// title and symbol, red when destructive, named "<prefijo><title>" so tests and accessibility
// find it; a separator where the list has one. GUI thread only. Header-only.
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <QAction>
#include <QMenu>

// The entry `titulo` with `simbolo` (red when `destructiva`), named `nombre`.
inline QAction *entradaMenuEmp(QMenu &menu, const QString &titulo, const QString &simbolo, bool destructiva, const QString &nombre)
{
    QAction *a = menu.addAction(TaIconos::icono(simbolo, (destructiva ? TaColor::rojo() : TaColor::etiqueta()).actual()), titulo);
    a->setObjectName(nombre);
    return a;
}

// The `entradas` (each with its accion, titulo, icono and destructiva; the action `separador` is a
// line) into `menu`; choosing one runs `ejecutar` with its action.
template <class Entradas, class Ejecutar> void llenarMenuEmp(QMenu &menu, const Entradas &entradas, const QString &prefijo, Ejecutar ejecutar)
{
    for (const auto &a : entradas) {
        if (a.accion == decltype(a.accion)::separador) {
            menu.addSeparator();
            continue;
        }
        QAction *x = entradaMenuEmp(menu, a.titulo, a.icono, a.destructiva, prefijo + a.titulo);
        QObject::connect(x, &QAction::triggered, &menu, [ejecutar, accion = a.accion] { ejecutar(accion); });
    }
}
