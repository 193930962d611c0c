#pragma once
// "Asignar una tarea a …": a new task for one member straight from his card, in the work area's
// task editor (every group: classification, due date, people, subtasks), the member its one
// responsible person. The sheet may open outside the work area, so it runs stores of its own for
// the tasks, the spaces and the goals, started on the company when it opens (before anything
// can be saved) and stopped when it goes; the spaces and goals reach the pickers as they arrive.
// The people offered are the company's active members, by name. "Crear" writes the task through
// the sheet's task store (the work area's rules and fields) and closes the sheet only when a task
// was written, else says why and stays. GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "work/editores/EditorTareaSheet.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace db {
class Database;
}

class HojaAsignarTareaEmp : public EditorTareaSheet {
    Q_OBJECT
public:
    HojaAsignarTareaEmp(db::Database &db, const QString &empresaId, const QString &miUid, const QString &miNombre,
                        const MiembroDirectorioEmp &persona, const QList<MiembroDirectorioEmp> &equipo,
                        QWidget *parent = nullptr);
    ~HojaAsignarTareaEmp() override;

    // The people the editor offers: one per member (the first of a repeated id), photo and
    // position only when not empty, by name (letter case aside; ties keep their order).
    static QList<Persona> personasDe(const QList<MiembroDirectorioEmp> &equipo);

    QLineEdit *campoTitulo() const;
    QPushButton *botonAsignar() const;
    // The id of the task written, once it was.
    const QString &tareaEscrita() const { return m_escrita; }
    // The sheet's own stores (running while it is open).
    TareasStore &tareas() const { return *m_tareas; }
    EspaciosStore &espaciosStore() const { return *m_espacios; }
    MetasStore &metasStore() const { return *m_metas; }

private:
    void crear(const BorradorTarea &b);

    std::unique_ptr<TareasStore> m_tareas;
    std::unique_ptr<EspaciosStore> m_espacios;
    std::unique_ptr<MetasStore> m_metas;
    QString m_miUid;
    QString m_miNombre;
    QHash<QString, Persona> m_mapa;
    QString m_escrita;
};
