#pragma once
// The tasks tab of the work area: the day strip (or the month grid), the task views ("Mis
// tareas", "Delegadas", "Siguiendo"), the day's summary chips, the empty day, and the painted
// task list with its placeholder rows while the tasks load and its failure. The list shows the
// model's sections, or with the lens the completed history or the overdue tasks. Tasks drag
// onto a day of the strip to move there. GUI thread only.
#include "work/ProductividadTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"

#include <QWidget>

#include <functional>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class NoDisponibleTrabajo;
class TaErrorPanel;
class TiraDias;
class TrabajoModelo;

// The month grid of the tasks tab: a month title with its arrows, the weekday header and one
// cell per day with the day's pending and done counts; clicking a day selects it.
class RejillaMesTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit RejillaMesTrabajo(QWidget *parent = nullptr);
    void fijar(const QDateTime &dia, const QHash<QString, ConteoDiaProductividad> &conteos);
    std::function<void(const QDateTime &)> onElegir;
    const QList<CeldaMesProductividad> &celdas() const { return m_celdas; }
    // The cell's rectangle (grid order), for tests.
    QRectF rectCelda(int i) const;
    QSize sizeHint() const override { return {320, 250}; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    void rehacer();
    QDateTime m_mes;
    QDateTime m_dia;
    QHash<QString, ConteoDiaProductividad> m_conteos;
    QList<CeldaMesProductividad> m_celdas;
    QToolButton *m_anterior = nullptr;
    QToolButton *m_siguiente = nullptr;
};

// The empty day: "Sin nada para hoy", a hint and "Crear tarea".
class VacioDia : public QWidget {
    Q_OBJECT
public:
    VacioDia(std::function<void()> onCrear, QWidget *parent = nullptr);
    void fijar(const QDateTime &dia);
    QString titulo() const;
    QPushButton *boton() const { return m_boton; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QLabel *m_titulo = nullptr;
    QPushButton *m_boton = nullptr;
};

class PanelTareasTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit PanelTareasTrabajo(TrabajoModelo &modelo, QWidget *parent = nullptr);

    // The lens's source, the date mode (true: the month grid) and the day counts.
    // `filtros`: a list filter is on or the lens is not "Todas" (the empty search says so).
    void refrescar(ListaTareasTrabajo::Fuente fuente, bool mes, const QHash<QString, ConteoDiaProductividad> &conteos,
                   bool filtros = false);
    // Scrolls the list to a section (a chip's destination, a completed day's key).
    void irASeccion(const QString &id);

    TiraDias *tira() const { return m_tira; }
    RejillaMesTrabajo *rejilla() const { return m_rejilla; }
    QListView *lista() const { return m_lista; }
    ListaTareasTrabajo *filas() const { return m_filas; }
    DelegadoTareaTrabajo *delegado() const { return m_delegado; }
    QWidget *chips() const { return m_chips; }
    VacioDia *vacioDia() const { return m_vacioDia; }
    // The list's empty state (shown instead of the list; see ListaTareasTrabajo::vacio).
    NoDisponibleTrabajo *vacioLista() const { return m_vacioLista; }
    const QList<QToolButton *> &vistas() const { return m_vistas; }
    // The overdue review row was clicked (the screen opens the review).
    std::function<void()> onRevisarAtrasadas;
    // The sideways distance of a full swipe (1.55 × the 76-point side).
    static constexpr int kUmbralDeslizar = 118;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ponerChips(const QList<ChipResumenDia> &chips);

    TrabajoModelo &m_modelo;
    TiraDias *m_tira = nullptr;
    RejillaMesTrabajo *m_rejilla = nullptr;
    QList<QToolButton *> m_vistas;
    QWidget *m_chips = nullptr;
    QList<ChipResumenDia> m_chipsPuestos;
    bool m_chipsHechos = false;
    VacioDia *m_vacioDia = nullptr;
    QStackedWidget *m_pila = nullptr;
    QWidget *m_esqueleto = nullptr;
    TaErrorPanel *m_error = nullptr;
    QListView *m_lista = nullptr;
    NoDisponibleTrabajo *m_vacioLista = nullptr;
    ListaTareasTrabajo *m_filas = nullptr;
    DelegadoTareaTrabajo *m_delegado = nullptr;
    bool m_poniendo = false;
    QString m_deslizando;   // the row a sideways scroll is on
    int m_deslizado = 0;
};
