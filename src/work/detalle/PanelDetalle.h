#pragma once
// The frame of the space, goal, automatic-list and habit details: the record's header band over
// a panel of bounded width (860). A subclass says what it shows as a comparable value (its
// firma); on every change of the work model, or of its own stores, the frame asks again and
// builds the header and the panel anew only when that value changed, keeping the scroll
// position. Colours follow the appearance as they paint. The panel's widgets go at once: a control
// of the panel that changes what it shows asks again later (QTimer), never from its own signal.
// GUI thread only.
#include "work/TrabajoModelo.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class PanelTrabajo;
class QPushButton;
class QVBoxLayout;

// The task records a detail shows, in their order, for its firma: equal when each is the same
// record or an equal one, so a change to a task it does not show (the task store's revision
// moves with every task of the company) builds nothing.
struct TareasDeDetalle {
    QList<TareaPtr> tareas;
    friend bool operator==(const TareasDeDetalle &a, const TareasDeDetalle &b);
};

class PanelDetalle : public QWidget {
    Q_OBJECT
public:
    PanelTrabajo *panel() const { return m_panel; }
    QWidget *cabeceraActual() const { return m_cabecera; }
    // Builds so far (an unchanged model builds nothing).
    int reconstrucciones() const { return m_reconstrucciones; }

protected:
    PanelDetalle(TrabajoModelo &modelo, QWidget *parent);
    // Call at the end of the subclass's constructor: follows the model and builds once.
    void seguir();
    // Asks the subclass whether what it shows changed, and builds when it did; while hidden
    // it only remembers to ask when shown again.
    void refrescar();
    void showEvent(QShowEvent *e) override;
    void reconstruir();
    // How many rows of the list `clave` show (the first kFilasPorTanda, more for each "Ver más"
    // taken), and its "Ver más (n)" / "Ver menos" button, named "verMas" + clave (none while the
    // whole list fits in one batch): a click builds the view again.
    int visibles(const QString &clave, int total) const;
    QPushButton *verMas(const QString &clave, int total);
    // A widget of the panel that outlives its builds (a painted list that keeps its rows' layouts):
    // before each build empties the panel it is taken out and hidden, not deleted; llenar places
    // it again and shows it. The keyboard focus it held comes back to it.
    void conservar(QWidget *w);
    // Takes what the view shows now; true when it differs from what was taken last.
    virtual bool tomarFirma() = 0;
    // The header band (none: the record is gone, nothing is shown) and the panel's sections.
    virtual QWidget *cabecera() = 0;
    virtual void llenar(PanelTrabajo *panel) = 0;

    TrabajoModelo &m_modelo;

private:
    QVBoxLayout *m_capas = nullptr;
    QWidget *m_cabecera = nullptr;
    PanelTrabajo *m_panel = nullptr;
    void soltarPosicion();
    int m_reconstrucciones = 0;
    QHash<QString, int> m_tandas;   // the "Ver más" taken per list
    QList<QPointer<QWidget>> m_conservados;
    bool m_pendiente = false;
    // Putting the scroll position back after a rebuild.
    QMetaObject::Connection m_rango;
    QMetaObject::Connection m_lector;
    int m_objetivo = 0;
    bool m_restaurando = false;
    quint64 m_turnoPosicion = 0;
};
