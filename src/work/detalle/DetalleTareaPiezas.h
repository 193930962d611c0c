#pragma once
// What the task detail's section files (DetalleTareaGrupos, DetalleTareaListas,
// DetalleTareaSubtareas) build their groups with. GUI thread only.
#include "work/kit/FilasTrabajo.h"

#include <QString>
#include <QWidget>

namespace detalleTarea {

// A group of rows, named after its title ("grupo.<title>") so tests and tools find it.
inline GrupoTrabajo *nuevoGrupo(DatosGrupoTrabajo d, QWidget *padre)
{
    auto *g = new GrupoTrabajo(d, padre);
    g->setObjectName(QStringLiteral("grupo.") + d.titulo.value_or(QString()));
    return g;
}

// `w` with the margins of a row inside a group.
inline QWidget *margen(QWidget *w, double h = 9.12, double v = 6.08)
{
    w->setContentsMargins(int(h), int(v), int(h), int(v));
    return w;
}

} // namespace detalleTarea
