#pragma once
// The views of the work area's detail column for a space, a goal, an automatic list and a habit,
// built for the column's current record (VistaDetalle): each gets the record's identity and
// reads the record from the work model, so another selection builds a fresh view. GUI thread only.
#include "work/detalle/DetalleColumna.h"

class QWidget;

// The view of `v`; none for a task, the summary or nothing selected (the column's own).
QWidget *vistaDeRegistroTrabajo(TrabajoModelo &modelo, const VistaDetalle &v, QWidget *parent);
