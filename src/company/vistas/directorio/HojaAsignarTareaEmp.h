#pragma once
// "Asignar una tarea a …": a new task for one member straight from his card: title, description,
// a due date when wanted and the priority, the member its one responsible person. The sheet keeps
// a task store of its own, started on the company when it opens; "Asignar" writes the task
// through it (the work area's rules and fields) and closes the sheet only when a task was
// written, else says why and stays. GUI thread only.
#include "company/DirectorioEmpresaStore.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TareasStore;

namespace db {
class Database;
}

class HojaAsignarTareaEmp : public QDialog {
    Q_OBJECT
public:
    HojaAsignarTareaEmp(db::Database &db, const QString &empresaId, const QString &miUid, const QString &miNombre,
                        const MiembroDirectorioEmp &persona, const QList<MiembroDirectorioEmp> &equipo,
                        QWidget *parent = nullptr);
    ~HojaAsignarTareaEmp() override;

    QLineEdit *campoTitulo() const { return m_titulo; }
    QPlainTextEdit *campoDescripcion() const { return m_descripcion; }
    QCheckBox *conFecha() const { return m_conFecha; }
    QDateTimeEdit *campoFecha() const { return m_fecha; }
    QComboBox *campoPrioridad() const { return m_prioridad; }
    QPushButton *botonAsignar() const { return m_asignar; }
    QLabel *aviso() const { return m_aviso; }
    // The id of the task written, once it was.
    const QString &tareaEscrita() const { return m_escrita; }

private:
    void actualizar();
    void asignar();

    std::unique_ptr<TareasStore> m_tareas;
    QString m_empresaId;
    QString m_miUid;
    QString m_miNombre;
    MiembroDirectorioEmp m_persona;
    QList<MiembroDirectorioEmp> m_equipo;
    QLineEdit *m_titulo = nullptr;
    QPlainTextEdit *m_descripcion = nullptr;
    QCheckBox *m_conFecha = nullptr;
    QDateTimeEdit *m_fecha = nullptr;
    QComboBox *m_prioridad = nullptr;
    QPushButton *m_asignar = nullptr;
    QLabel *m_aviso = nullptr;
    QString m_escrita;
};
