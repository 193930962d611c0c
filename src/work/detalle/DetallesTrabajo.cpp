/*
 * Builds the widget that matches the selected record's type, handing it the model, the record's
 * identity and its parent.
 */
#include "work/detalle/DetallesTrabajo.h"

#include "work/detalle/DetalleEspacioView.h"
#include "work/detalle/DetalleHabitoView.h"
#include "work/detalle/DetalleMetaAutoView.h"
#include "work/detalle/DetalleMetaView.h"

QWidget *vistaDeRegistroTrabajo(TrabajoModelo &modelo, const VistaDetalle &v, QWidget *parent)
{
    using T = VistaDetalle::Tipo;
    switch (v.tipo) {
    case T::espacio:
        return new DetalleEspacioView(modelo, v.identidad, parent);
    case T::meta:
        return new DetalleMetaView(modelo, v.identidad, parent);
    case T::metaAuto:
        return new DetalleMetaAutoView(modelo, v.identidad, parent);
    case T::habito:
        return new DetalleHabitoView(modelo, v.identidad, parent);
    // These types yield null, so callers must test the result. With no default, compilers can warn
    // about a new type.
    case T::tarea:
    case T::resumen:
    case T::vacio:
        break;
    }
    return nullptr;
}
