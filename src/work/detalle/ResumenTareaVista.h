#pragma once
// The task's summary in the detail column, assembled from the work kit: the title with its chips
// (state, priority, due date, favourite) in a flow, progress (ring and bar of its subtasks), its
// people as overlapping avatars, its subtasks and attachments as labelled rows, and its
// description. It stands in for the full task detail until that screen exists. GUI thread only.
#include "work/Tarea.h"

#include "model/personas/Persona.h"

#include "work/kit/FilasTrabajo.h"

class ResumenTareaVista : public PanelTrabajo {
    Q_OBJECT
public:
    ResumenTareaVista(const Tarea &t, const QHash<QString, Persona> &dir, const QString &miUid, QWidget *parent = nullptr);
    // Shows the task again (the same task, edited): the view stays, its sections are rebuilt.
    void fijar(const Tarea &t, const QHash<QString, Persona> &dir, const QString &miUid);
    const Tarea &tarea() const { return m_tarea; }

private:
    Tarea m_tarea;
};
