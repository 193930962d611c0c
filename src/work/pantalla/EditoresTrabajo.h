#pragma once
// The editors of the work area's sheets in this version: a task (new or edited: title,
// description, priority, due day), a space (name, description, project or area, client), a goal
// (name, measured by its tasks or a counter, target, unit), a habit (name, times, period, team
// or personal); a space's milestone, risk, event, group and members are agenda/'s
// (HojasEspacioTrabajo). Each starts from its subject as the store holds
// it now, commits through AccionesHojaTrabajo and closes; a commit that wrote nothing says why
// under the form and keeps it open ("errorHoja"). An edited subject that is no longer there says
// so instead of its form. GUI thread only.
#include "work/TrabajoModelo.h"

class QDialog;
class QWidget;

// The editor of `h`, not shown yet; null for the sheets this file has no editor for.
QDialog *editorHojaTrabajo(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre);
