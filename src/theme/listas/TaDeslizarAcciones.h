#pragma once
// Rows that uncover quick actions when slid sideways: slid right, the row
// shows the actions of its left edge; slid left, those of its right edge.
// The slide comes from a click-drag on the row or a two-finger horizontal
// scroll while the pointer is over it. A short slide snaps back, a medium
// one leaves the row open, a long one runs the side's first action. While
// open, a click on the content closes the row instead of reaching it.
// `TaDeslizarAcciones` wraps the row's content widget. GUI thread only.
#include "theme/color/TaColor.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractItemView;
class QMenu;
class QPainter;
class QWheelEvent;
class TaValorAnimado;

struct TaAccionDeslizar {
    QString titulo;      // also its tooltip, spoken label and accessibility action
    QString sistema;     // the symbol above the title
    TaColor color;       // the background before deepening for white text
    bool destructiva = false; // red background whatever `color` says
    std::function<void()> accion;

    // "titulo·sistema": no two actions of one row may share it.
    QString id() const { return titulo + QChar(0x00B7) + sistema; }
};

// Follows the horizontal scrolling of a swipe while installed: sideways
// scroll events are taken (never reaching the list) and summed; vertical
// or tiny ones pass untouched.
class TaMonitorSwipe : public QObject {
    Q_OBJECT
public:
    explicit TaMonitorSwipe(QObject *parent = nullptr);

    std::function<void(double)> alCambiar; // the accumulated horizontal movement
    std::function<void()> alTerminar;      // the swipe ended

    void instalar();
    void quitar();
    bool instalado() const { return m_instalado; }
    bool activo() const { return m_activo; }
    double acumulado() const { return m_acumulado; }

    // Returns true when the event was taken.
    bool procesar(QWheelEvent *evento);

private:
    void terminar();

    bool m_instalado = false;
    bool m_activo = false;
    double m_acumulado = 0;
    QTimer m_fin; // plain mouse wheels say nothing of a gesture's end
};

// One button of a rail.
class TaBotonRiel : public QAbstractButton {
    Q_OBJECT
public:
    TaBotonRiel(const TaAccionDeslizar &accion, QWidget *parent);
    const TaAccionDeslizar &accionDeslizar() const { return m_accion; }
    QColor fondo() const;
    // Paints a button of `accion` at `r` (pressed: `abajo`), as a rail shows it: the painted
    // swipe rows of item views draw their rails with it.
    static void pintar(QPainter &p, const QRectF &r, const TaAccionDeslizar &accion, bool abajo = false);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    TaAccionDeslizar m_accion;
};

class TaDeslizarAcciones : public QWidget {
    Q_OBJECT
public:
    static constexpr double kAnchoBoton = 76;
    static constexpr double kDistanciaMinima = 6;
    static constexpr double kFactorDireccion = 1.4;
    static constexpr double kInicioRueda = 0.5;
    static constexpr double kResistencia = 0.32;
    static constexpr double kResistenciaSinAcciones = 0.12;
    static constexpr double kUmbralAbrir = 0.55;
    static constexpr double kUmbralCompleto = 1.55;
    static constexpr double kVisible = 0.5;

    // Takes ownership of `contenido`.
    TaDeslizarAcciones(QWidget *contenido, QList<TaAccionDeslizar> izquierda, QList<TaAccionDeslizar> derecha,
                       double radio, QWidget *parent = nullptr);

    QWidget *contenido() const { return m_contenido; }
    double dx() const;
    double reposo() const { return m_reposo; }
    TaMonitorSwipe *monitor() const { return m_monitor; }
    QList<TaBotonRiel *> rielIzquierdo() const { return m_botonesIzq; }
    QList<TaBotonRiel *> rielDerecho() const { return m_botonesDer; }
    bool escudoVisible() const;

    // Places the content at `x` following the pointer (with resistance past
    // the rail, or without actions on that side).
    void mover(double x);
    // Decides on release: closed, open on the side of the offset, or the
    // side's first action run (full swipe).
    void soltar();
    void cerrar();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    bool filtrar(QWidget *objetivo, QEvent *evento);
    void activarTrackpad();
    void ir(double destino);
    void colocar();

    QWidget *m_contenido;
    QList<TaAccionDeslizar> m_izquierda;
    QList<TaAccionDeslizar> m_derecha;
    double m_radio;
    double m_reposo = 0;
    TaValorAnimado *m_dx;
    TaMonitorSwipe *m_monitor;
    QList<TaBotonRiel *> m_botonesIzq;
    QList<TaBotonRiel *> m_botonesDer;
    QWidget *m_escudo;
    // The drag in progress.
    std::optional<QPointF> m_inicio;
    std::optional<bool> m_horizontal;
    QPointer<QWidget> m_pulsado;
    bool m_cancelando = false; // sending the content the release that calls its press off
};

// The slid actions of a list row offered as a menu instead (a list whose rows do not slide): one
// entry per action, its symbol in its colour (red for a destructive one), named `nombre` and
// deleted once closed, popped up with its trailing edge on that of `fila` (a rectangle of
// `vista`). GUI thread only.
QMenu *taMenuAccionesDeslizar(const QList<TaAccionDeslizar> &acciones, const QString &nombre, QWidget *vista,
                              const QRect &fila, QWidget *padre);

// The swipes of an item view whose painted rows do not slide: a sideways two-finger scroll over a
// row, once it has gone kUmbral points, runs the row's first leading action when it went right (a
// full swipe) and opens the row's trailing actions as a menu beside it when it went left
// (taMenuAccionesDeslizar, named `nombreMenu`). One action per gesture: the row acts again only
// after the scroll ended or paused kPausaMs, or the pointer met another row. Sideways scrolls over
// a row are taken; any other wheel reaches the view. Installed on the view's viewport, owned by
// the view. GUI thread only.
class TaDeslizarFilasVista : public QObject {
    Q_OBJECT
public:
    static constexpr double kUmbral = 118;
    static constexpr int kPausaMs = 250;
    // The actions of a row's leading (`inicio`) or trailing side, in the order offered.
    using Acciones = std::function<QList<TaAccionDeslizar>(const QModelIndex &fila, bool inicio)>;

    TaDeslizarFilasVista(QAbstractItemView &vista, Acciones acciones, QString nombreMenu);
    // The trailing actions' menu open now (null when none).
    QMenu *menu() const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QAbstractItemView &m_vista;
    Acciones m_acciones;
    QString m_nombreMenu;
    QPointer<QMenu> m_menu;
    QPersistentModelIndex m_fila;
    double m_acumulado = 0;
    bool m_hecho = false;
    QElapsedTimer m_ultimo;
};
