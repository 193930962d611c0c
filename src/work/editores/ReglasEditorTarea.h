#pragma once
// The rules of the task editor, as plain functions over its draft (BorradorTarea): the sheet's
// accent, the lock reconciliation at save, the types and list names it offers, the height of
// the description, the people a subtask can be handed to, the name shown for a person and the
// due-date quick choices. The sheet (EditorTareaSheet) draws what these give. GUI thread only
// (the work calendar is read under its lock).
#include "work/TareasStore.h"
#include "work/TiendasTrabajo.h"
#include "work/EspaciosStore.h"

#include "permissions/TaReglasPermisos.h"
#include "theme/color/TaColor.h"

#include <QHash>
#include <QList>

// The sheet's colour: the type's colour key when it has one, else the colour of the goal or list.
TaColor acentoTarea(const QString &tipo, const QString &origen, const QHash<QString, TipoTareaEmpresa> &propios);

// The draft handed to onGuardar: `b` with every list the gate refuses (judged by what it adds
// over `inicial`) put back, and a changed recurrence put back when "tarea.repetir" is locked. A
// new task's refused responsables become the user alone (empty `miUid`: the baseline's).
BorradorTarea borradorConCandados(const BorradorTarea &b, const BorradorTarea &inicial, bool esNueva, const QString &miUid,
                                  const TaReglasPermisos &reglas);

// (The types offered are idsTipoElegibles, detalle/ReglasDetalleTarea.h.)
// The goals' names, then the spaces', then the draft's own origin (trimmed), each once, empty
// names left out.
QStringList opcionesOrigen(const QList<Meta> &metas, const QList<Espacio> &espacios, const QString &origen);
// The description editor's height for its text and the measured height of that text.
double altoDescripcion(const QString &descripcion, double medido);

// The people a subtask can go to: the draft's responsables, corresponsables and observadores
// (each once, no empty ids), the user appended when missing, the user first.
QStringList candidatosSub(const BorradorTarea &b, const QString &miUid);
// "Yo", the directory's visible name, or "Sin nombre".
QString nombreEnHoja(const QString &uid, const QString &miUid, const QList<Persona> &personas);

// (The due date's quick choices are inicioDiaEn of 0, 1 and 7 days, detalle/ReglasDetalleTarea.h.)

// The recurrence picker's options (raw value, label): the four of the catalogue, and the current
// value (labelled by nombreRecurrenciaTarea) when it is none of them.
QList<std::pair<QString, QString>> opcionesRecurrencia(const QString &actual);
