#pragma once
// The work area's content column as far as it goes today: the user's tasks ("Mis tareas", the
// work model's sections) in a painted list, a field that creates a task for the user, and the
// presenter of the work sheets the model asks for. Selecting a row selects the task in the
// model, which the detail column (TrabajoDetalle) shows. The full main screen of the work area
// (tabs, views, filters, the sheets themselves) grows here. GUI thread only.
#include <QPointer>
#include <QWidget>

class QLabel;
class QMessageBox;
class QLineEdit;
class QListView;
class QToolButton;
class DelegadoTareaTrabajo;
class ListaTareasTrabajo;
class TrabajoModelo;
class TaNoDisponible;

class PantallaTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit PantallaTrabajo(TrabajoModelo &modelo, QWidget *parent = nullptr);

    QListView *lista() const { return m_lista; }
    ListaTareasTrabajo *filas() const { return m_filas; }
    DelegadoTareaTrabajo *delegado() const { return m_delegado; }
    QLineEdit *campoNueva() const { return m_nueva; }
    QToolButton *botonNueva() const { return m_anadir; }

    // The notice a sheet that is not built yet leaves in the model.
    static const QString kHojaNoDisponible;

private:
    void refrescar();
    void crear();
    void atenderHoja();
    void pedirRechazo();

    TrabajoModelo &m_modelo;
    ListaTareasTrabajo *m_filas = nullptr;
    QListView *m_lista = nullptr;
    DelegadoTareaTrabajo *m_delegado = nullptr;
    QLineEdit *m_nueva = nullptr;
    QToolButton *m_anadir = nullptr;
    QLabel *m_vacio = nullptr;
    QLabel *m_subtitulo = nullptr;
    bool m_poniendo = false;
    QPointer<QMessageBox> m_rechazo;   // the reject confirmation while it shows
};
