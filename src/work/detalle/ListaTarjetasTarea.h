#pragma once
// Task cards in a detail's panel (a space's open and completed tasks) as one list view whose rows
// are painted with the task row's layout and painter (disponerFilaTarea, pintarFilaTarea), the
// card of TarjetaTareaTrabajo without a widget per card. Each card is laid out once per value
// (the record, the user, its people and its type as the row shows them), width and day, and
// painted from that layout. The rows apply change sets: a new list of tasks lays out again only
// the cards whose value changed, and a detail that keeps the view across its builds
// (PanelDetalle::conservar) lays out nothing that did not change. The view is as tall as its
// cards, 6 points apart: the panel around it scrolls, not the list.
//
// A click on the check completes or reopens (or runs the caller's own close), on the star toggles
// the favourite, elsewhere opens the task; a secondary click, the menu key or a press held 0.35 s
// (moving at most 6 points) opens the card's options menu. Slid sideways by a drag or a
// two-finger scroll, a card uncovers "Hecha"/"Reabrir" at its left and "Mañana",
// "Favorita"/"Quitar" at its right, with the swipe rows' thresholds (TaDeslizarAcciones): a short
// slide snaps back, a medium one leaves the side open (a click on a button runs it, on the card
// closes it), a long one runs the side's first action. Any other wheel scrolls the panel. Tab
// reaches the list, the arrows move between cards, Return or Space opens the one with the focus
// ring. The pointing hand is over the cards, the tooltips are those of the task list's rows.
// Every write goes through the task store. GUI thread only.
//
// A sheet's list (Lugar::hoja, the task list sheet) is the same list and cards, placed as the
// sheet's own scrolling list: each card inset in its row by the column's 16 points at the sides
// and 4 above and below, the list as tall as the sheet gives it, scrolling itself.
#include "work/TrabajoModelo.h"
#include "work/pantalla/FilaTareaTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"

#include <QDate>
#include <QHash>
#include <QListView>
#include <QPointer>

class QMenu;
class QTimer;
class TaMonitorSwipe;
class TaValorAnimado;
class ModeloTarjetasTarea;
class DelegadoTarjetasTarea;

class ListaTarjetasTarea : public QListView {
    Q_OBJECT
public:
    static constexpr int kEspacio = 6;   // between two cards
    static constexpr int kPulsacionMs = 350;
    static constexpr int kMovimientoMaximo = 6;
    // Where the list is: in a detail's panel (as tall as its cards, the panel scrolls), or a
    // sheet's own scrolling list.
    enum class Lugar { panel, hoja };
    static constexpr int kMargenLadoHoja = 16;
    static constexpr int kMargenAltoHoja = 4;

    ListaTarjetasTarea(TrabajoModelo &modelo, AccionesTarjetaTarea acciones, QWidget *parent = nullptr,
                       Lugar lugar = Lugar::panel);
    ~ListaTarjetasTarea() override;

    // Shows these tasks in this order, as a change set against the rows shown (rows that stay
    // keep their layout; a card whose value changed is laid out again). Values are read again
    // from the work model (faces, types) for every row.
    void fijar(const QList<TareaPtr> &tareas);
    QStringList ids() const;
    int filaDe(const QString &id) const;
    TareaPtr tareaEn(int fila) const;
    // Where a task's card is in the viewport (null when not listed), and its layout there.
    QRect rectDe(const QString &id) const;
    DisposicionFilaTarea disposicionDe(const QString &id) const;
    // Layouts made so far (for painting or for a height at another width; a layout kept is not
    // counted), and how many times the painted layout of a task's card was made.
    int disposicionesCalculadas() const;
    int vecesDispuesta(const QString &id) const;
    // The options menu open now (null when none); opens the menu of a row at a global position.
    QMenu *menu() const;
    void abrirMenu(int fila, const QPoint &global);
    // The card slid now (-1: none) and by how much (points, + to the right).
    int filaDeslizada() const { return m_filaDeslizada; }
    double desplazamiento() const;
    // Slides a card as a drag would, and lets it go (tests drive the thresholds with these).
    void deslizar(int fila, double x);
    void soltarDeslizada();
    void cerrarDeslizada();

    bool hasHeightForWidth() const override { return m_lugar == Lugar::panel; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollTo(const QModelIndex &indice, ScrollHint hint = EnsureVisible) override;
    void showEvent(QShowEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    friend class DelegadoTarjetasTarea;
    // What surrounds the card in row `fila` (in a panel the gap over every card but the first; in
    // a sheet the column's inset), and the card's rectangle inside the row's rectangle.
    QMargins margenesFila(int fila) const;
    QRect tarjetaEn(int fila, const QRect &r) const { return r.marginsRemoved(margenesFila(fila)); }
    void actuar(int fila, const QPointF &punto);
    void abrir(int fila);
    QList<TaAccionDeslizar> acciones(int fila, bool izquierda) const;
    // The rail's buttons of the slid card in viewport coordinates (the uncovered side's).
    QList<std::pair<QRectF, TaAccionDeslizar>> botonesRiel() const;
    void mover(double x);
    void actualizarCursor(const QPointF &punto);
    // The panel the list scrolls in (null outside one).
    class QScrollArea *areaExterior() const;

    TrabajoModelo &m_modelo;
    AccionesTarjetaTarea m_acciones;
    Lugar m_lugar = Lugar::panel;
    ModeloTarjetasTarea *m_filas = nullptr;
    DelegadoTarjetasTarea *m_delegado = nullptr;
    QPointer<QMenu> m_menu;
    QTimer *m_pulsacion = nullptr;
    // The press in progress.
    int m_filaPulsada = -1;
    QPoint m_inicio;
    bool m_pulsado = false;        // still a click (not moved past kMovimientoMaximo, not held)
    bool m_tragarSoltar = false;   // the menu opened by holding: the release is no click
    std::optional<bool> m_horizontal;
    // The slide.
    int m_filaDeslizada = -1;
    QString m_idDeslizado;
    double m_reposo = 0;
    TaValorAnimado *m_dx = nullptr;
    TaMonitorSwipe *m_monitor = nullptr;
    // The list's height per width while its rows and the day are the same.
    mutable QHash<int, int> m_altosLista;
    mutable QDate m_diaAltos;
};
