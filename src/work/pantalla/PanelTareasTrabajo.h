#pragma once
// The tasks tab of the work area: the day strip (or the month grid), the task views ("Mis
// tareas", "Delegadas", "Siguiendo"), the day's summary chips, and the painted
// task list with its placeholder rows while the tasks load and its failure. The list shows the
// model's sections, or with the lens the completed history or the overdue tasks. Tasks drag
// onto a day of the strip or of the month grid to move there. GUI thread only.
#include "work/ProductividadTrabajo.h"
#include "work/agenda/RejillaMesTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"

#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/listas/TaListaAltoPorAncho.h"

#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QPushButton;
class QStackedWidget;
class QToolButton;
class NoDisponibleTrabajo;
class TaErrorPanel;
class TiraDias;
class TrabajoModelo;

// The task list's view: a row dragged shows its title with the "checklist" symbol as the drag's
// image (6.08 points around it), carrying the task's id. A row given a newer record is repainted
// alone while its height stays; when its layout needs another height (a title that takes a line
// more) the rows are placed again at once.
class VistaListaTareas : public TaListaAltoPorAncho {
public:
    using TaListaAltoPorAncho::TaListaAltoPorAncho;
    // The image a drag of the task titled `titulo` shows.
    static QPixmap imagenArrastre(const QString &titulo, qreal ratio);

protected:
    void startDrag(Qt::DropActions acciones) override;
    void dataChanged(const QModelIndex &desde, const QModelIndex &hasta, const QList<int> &roles = {}) override;
};

class PanelTareasTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit PanelTareasTrabajo(TrabajoModelo &modelo, QWidget *parent = nullptr);

    // The lens's source, the date mode (true: the month grid) and the day counts.
    // `filtros`: a list filter is on or the lens is not "Todas" (the empty search says so).
    void refrescar(ListaTareasTrabajo::Fuente fuente, bool mes, const QHash<QString, ConteoDiaProductividad> &conteos,
                   bool filtros = false);
    // Scrolls the list to a section's header (a chip's destination), eased out over 0.26 s
    // (at once with reduced motion); false when the list has no such section.
    bool irASeccion(const QString &id);
    static constexpr int kDesplazarMs = 260;
    // A request to show one day of the completed history (its day key): scrolls to it, or says
    // "No cerraste ninguna tarea ese día." when the list has no tasks closed that day.
    void saltarACompletadas(const QString &clave);

    TiraDias *tira() const { return m_tira; }
    RejillaMesTrabajo *rejilla() const { return m_rejilla; }
    QListView *lista() const { return m_lista; }
    ListaTareasTrabajo *filas() const { return m_filas; }
    DelegadoTareaTrabajo *delegado() const { return m_delegado; }
    QWidget *chips() const { return m_chips; }
    // The list's empty state (shown instead of the list; see ListaTareasTrabajo::vacio).
    NoDisponibleTrabajo *vacioLista() const { return m_vacioLista; }
    const QList<QToolButton *> &vistas() const { return m_vistas; }
    // "Ver las completadas de este día" of a month cell (the screen shows that day's history).
    std::function<void(const QDateTime &)> onVerCompletadas;
    // The overdue review row was clicked (the screen opens the review).
    std::function<void()> onRevisarAtrasadas;
    // The sideways distance of a full swipe (1.55 × the 76-point side): to the right it runs the
    // row's leading action, to the left it opens its trailing actions beside it.
    static constexpr int kUmbralDeslizar = 118;
    // The trailing actions opened by the last swipe (null when none is open).
    QMenu *accionesFinales() const { return m_accionesFinales; }
    // Opens the editor of the selected task (a double click, Return).
    void editarSeleccion();
    // How long the pointer rests on a task's row before the row is said to be the one it may open.
    static constexpr int kReposoMs = 150;

signals:
    // The pointer has rested kReposoMs on the row of a task not selected (a pointer that only
    // crosses rows says nothing).
    void punteroSobreTarea(const QString &tareaId);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void abrirAccionesFinales(const QRect &fila, const QList<TaAccionDeslizar> &acciones);
    void ponerChips(const QList<ChipResumenDia> &chips);
    void ponerSubtituloVista(ListaTareasTrabajo::Fuente fuente);

    TrabajoModelo &m_modelo;
    TiraDias *m_tira = nullptr;
    RejillaMesTrabajo *m_rejilla = nullptr;
    QList<QToolButton *> m_vistas;
    QWidget *m_chips = nullptr;
    QLabel *m_subtituloIcono = nullptr;
    QLabel *m_subtituloTexto = nullptr;
    QString m_subtituloPuesto;   // symbol and colour last painted, so a refresh repaints nothing
    QList<ChipResumenDia> m_chipsPuestos;
    bool m_chipsHechos = false;
    QStackedWidget *m_pila = nullptr;
    QWidget *m_esqueleto = nullptr;
    TaErrorPanel *m_error = nullptr;
    QListView *m_lista = nullptr;
    NoDisponibleTrabajo *m_vacioLista = nullptr;
    ListaTareasTrabajo *m_filas = nullptr;
    DelegadoTareaTrabajo *m_delegado = nullptr;
    bool m_poniendo = false;
    QPointer<QMenu> m_accionesFinales;
    QString m_deslizando;   // the row a sideways scroll is on
    int m_deslizado = 0;
    QTimer *m_reposo = nullptr;
    QString m_sobre;   // the task whose row the pointer is over
};
