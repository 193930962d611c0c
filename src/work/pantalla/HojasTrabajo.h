#pragma once
// The content of each sheet of the work model (HojaTrabajo): a window-modal dialog built for the
// sheet the model asks for: the editors (EditoresTrabajo, editores/), the agenda and the sheets
// of a space (agenda/: its event, milestone, risk, group and members, or the unavailable sheet
// when the space is gone). Every dialog clears the model's sheet when it closes. GUI thread only.
#include "work/TrabajoModelo.h"

#include "theme/controles/TaHoja.h"

class QDialog;
class QVBoxLayout;
class QWidget;

// The frame of a work sheet: a window-modal dialog with its header (title, subtitle, symbol);
// `cuerpo` receives the layout its content goes in.
QDialog *marcoHojaTrabajo(const QString &titulo, const QString &subtitulo, const QString &icono, QWidget *padre, TaHoja tam,
                          QVBoxLayout **cuerpo);

// The title of a sheet ("Nueva tarea", "Editar espacio"...).
QString tituloHojaTrabajo(const HojaTrabajo &h, TrabajoModelo &m);
// The dialog of `h`, not shown yet; none for the calendar (the screen answers it itself).
QDialog *vistaHojaTrabajo(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre);
// The overdue review ("Traer a hoy" moves the chosen tasks) and all active habits by frequency,
// personal then team (agenda/HojasRevisionTrabajo.cpp).
QDialog *hojaAtrasadasTrabajo(TrabajoModelo &m, QWidget *padre);
QDialog *hojaTodosHabitosTrabajo(TrabajoModelo &m, QWidget *padre);
