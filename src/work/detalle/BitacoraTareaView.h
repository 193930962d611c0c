#pragma once
// The activity log of one task in its detail: its own listener on the task's entries (newest
// first, at most 40) shown as a timeline (LineaTiempoActividad): the kind's coloured tile joined
// to the next entry by a line, the note or the verb, who and when, the entry's evidence. While
// the first answer is pending it says so; a failure with nothing shown offers "Reintentar"; a
// failure or a reload with entries on screen keeps them. The listener lives as long as the view
// shows the task (the detail keeps it across versions of the task). GUI thread only.
#include "work/ActividadStore.h"

#include "model/personas/Persona.h"

#include <QHash>
#include <memory>
#include <QWidget>

class TareasStore;
class QVBoxLayout;
class LineaTiempoActividad;

class BitacoraTareaView : public QWidget {
    Q_OBJECT
public:
    BitacoraTareaView(TareasStore &store, const QString &tareaId, const QHash<QString, Persona> &dir,
                      QWidget *parent = nullptr);
    void setDir(const QHash<QString, Persona> &dir);
    // Another task's log in this view (a task after a task in the same detail): its own listener,
    // what the store holds of it delivered first, then shown as a new view would show it. Its
    // timeline, when both have entries, takes the rows in place: nothing is shown anew under the
    // window (each widget shown makes Qt ask the display server where the pointer is).
    void mostrarTarea(TareasStore &store, const QString &tareaId);
    const ActividadStore &actividad() const { return *m_actividad; }
    // What it shows: "cargando", "error", "vacio" or "lista".
    QString estado() const { return m_estado; }
    // The timeline (null until there are entries).
    LineaTiempoActividad *linea() const { return m_linea; }

signals:
    // The listener answered (entries, none or a failure): what it shows is no longer the loading row.
    void respondida();

private:
    void refrescar();
    void poner(const QString &estado, QWidget *w);
    void escuchar(TareasStore &store, const QString &tareaId);
    std::unique_ptr<ActividadStore> m_actividad;
    QHash<QString, Persona> m_dir;
    QVBoxLayout *m_caja = nullptr;
    QWidget *m_aviso = nullptr;               // the loading, error or empty row
    LineaTiempoActividad *m_linea = nullptr;  // kept while there are entries
    QString m_estado;
};
