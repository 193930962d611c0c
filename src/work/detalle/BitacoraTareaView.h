#pragma once
// The activity log of one task in its detail: its own listener on the task's entries (newest
// first, at most 40) and one painted line per entry: the kind's symbol, who and what, when.
// Names come from the directory, else the entry's own; notes are bounded before they are laid
// out. GUI thread only.
#include "work/ActividadStore.h"

#include "model/Persona.h"

#include <QHash>
#include <QWidget>

class TareasStore;
class QVBoxLayout;

class BitacoraTareaView : public QWidget {
    Q_OBJECT
public:
    BitacoraTareaView(TareasStore &store, const QString &tareaId, const QHash<QString, Persona> &dir,
                      const QString &miUid, QWidget *parent = nullptr);
    void setDir(const QHash<QString, Persona> &dir);
    const ActividadStore &actividad() const { return m_actividad; }
    // The lines as shown ("Ana completó…"), newest first.
    QStringList lineas() const { return m_lineas; }

private:
    void refrescar();
    ActividadStore m_actividad;
    QHash<QString, Persona> m_dir;
    QString m_miUid;
    QVBoxLayout *m_filas = nullptr;
    QStringList m_lineas;
};
