#pragma once
// What the work area's detail column shows and offers, decided from the work model alone (no
// widgets): the view of the current tab and selection, the window title and subtitle, the main
// and edit buttons (look, enabled rule, action) and the entries of the more menu. The widget
// (TrabajoDetalle) only draws these and runs their actions. GUI thread only: the actions call the
// model and its stores.
#include "work/ResumenDatos.h"   // resumenTextoTarea, the text the more menu shares
#include "work/TrabajoModelo.h"

#include <functional>
#include <optional>

// The record the column shows, with the identity its view is built for: another identity builds
// a fresh view, the same one keeps it.
struct VistaDetalle {
    enum class Tipo { vacio, tarea, espacio, meta, metaAuto, habito, resumen };
    Tipo tipo = Tipo::vacio;
    QString identidad;   // the record's id (the list's name for an automatic list); empty otherwise
    QString titulo;      // vacio: the placeholder's title ("Selecciona una tarea"...)
    QString simbolo;     // vacio: its symbol
    friend bool operator==(const VistaDetalle &, const VistaDetalle &) = default;
};

// The current goal (a stored goal whose id is the goal selection) and, when there is none, the
// automatic list whose name it is.
std::optional<Meta> metaActualDe(TrabajoModelo &m);
std::optional<TrabajoModelo::MetaAuto> metaAutoActualDe(TrabajoModelo &m);

VistaDetalle vistaDetalle(TrabajoModelo &m);
QString tituloDetalle(TrabajoModelo &m);
QString subtituloDetalle(TrabajoModelo &m);

// A toolbar button as drawn: label, symbol, tooltip, spoken label, whether it takes Ctrl+D
// (Ctrl+E for the edit button) and whether it can be used.
struct BotonDetalle {
    QString texto;
    QString simbolo;
    QString ayuda;
    QString accesible;
    bool atajo = false;
    bool habilitado = false;
    friend bool operator==(const BotonDetalle &, const BotonDetalle &) = default;
};

BotonDetalle botonPrincipalDetalle(TrabajoModelo &m);
BotonDetalle botonEditarDetalle(TrabajoModelo &m);
BotonDetalle botonMasDetalle(TrabajoModelo &m);
// The actions read the current record again when they run and do nothing when it is gone.
void accionPrincipalDetalle(TrabajoModelo &m);
void accionEditarDetalle(TrabajoModelo &m);
bool puedeEditarDetalle(TrabajoModelo &m);
bool haySeleccionDetalle(TrabajoModelo &m);

// One entry of the more menu. `estado` is a picker ("Estado") over `opciones` with `actual`
// marked (none marked when `actual` is not among them); `compartir` shares `textoCompartido`
// with a subject and a message. Actions work on the record taken when the menu was built.
struct EntradaMenuDetalle {
    enum class Tipo { boton, divisor, estado, compartir };
    Tipo tipo = Tipo::boton;
    QString texto;
    QString icono;
    bool habilitado = true;
    QString ayuda;   // why a disabled entry is: its tip
    bool destructiva = false;
    bool seccionPropia = false;   // alone in a section of its own (a divider after it)
    QStringList opciones;
    QString actual;
    QString textoCompartido;
    QString asunto;
    QString mensaje;
    std::function<void(const QString &eleccion)> accion;
};

// The entries for the current tab and selection. `copiar` puts a plain text on the clipboard.
QList<EntradaMenuDetalle> menuMasDetalle(TrabajoModelo &m, std::function<void(const QString &)> copiar);
