#pragma once
// One task as a card, for the short lists that sit outside the task list (a space's open tasks,
// the tasks of a goal or of an automatic list): the task row as the list paints it (check,
// novelty dot, title, faces, star, strip, progress) with its own actions. A click on the check
// completes or reopens (or runs the caller's own close), on the star toggles the favourite,
// elsewhere opens the task when the caller lets it; slid right it uncovers "Hecha"/"Reabrir" (a
// full slide runs it), slid left "Mañana" and "Favorita"/"Quitar"; a secondary click or a press
// held 0.35 s (moving at most 6 points) opens its options menu. Every write goes through the task
// store; the card shows the task it is given (setTarea) as the store's listener delivers it.
// GUI thread only.
#include "work/pantalla/FilaTareaTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"

#include <QPointer>
#include <QWidget>

class QMenu;
class QTimer;
class TaDeslizarAcciones;

// What the painted row of `tarea` shows in `modelo`'s company (the user, the faces, the type).
DatosFilaTarea datosTarjetaTarea(TrabajoModelo &modelo, const TareaPtr &tarea);

class TarjetaTareaTrabajo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPulsacionMs = 350;
    static constexpr int kMovimientoMaximo = 6;

    TarjetaTareaTrabajo(TrabajoModelo &modelo, TareaPtr tarea, AccionesTarjetaTarea acciones = {}, QWidget *parent = nullptr);

    const TareaPtr &tarea() const { return m_tarea; }
    // Shows another value of the task; the swipe sides follow it (rebuilt only when it changed).
    void setTarea(TareaPtr tarea);
    // The layout the painted row has now (its check, star…), in the row's coordinates.
    DisposicionFilaTarea disposicion() const;
    // The row's layouts kept now: none until it is painted or pointed at.
    int disposicionesGuardadas() const { return int(m_dispuestas.size()); }
    // The painted row (inside the swipe wrapper) and the wrapper.
    QWidget *fila() const { return m_fila; }
    TaDeslizarAcciones *deslizar() const { return m_deslizar; }
    // The options menu open now (null when none).
    QMenu *menu() const { return m_menu; }
    // Opens the options menu at a global position.
    void abrirMenu(const QPoint &global);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // The row fills the card. No layout: a layout's height would stand for the card's own
    // heightForWidth in the layouts the card sits in.
    void resizeEvent(QResizeEvent *evento) override;

private:
    void rehacer();
    DatosFilaTarea datos() const;
    // The row's layout in `rect`, kept per (what the row shows, rectangle, day): it is asked for
    // on every paint and pointer move. Only a painted (or pointed) card is laid out; layouts get
    // its height alone (altoFilaTarea).
    const DisposicionFilaTarea &dispuesta(const QRectF &rect) const;

    TrabajoModelo &m_modelo;
    TareaPtr m_tarea;
    AccionesTarjetaTarea m_acciones;
    QWidget *m_fila = nullptr;
    TaDeslizarAcciones *m_deslizar = nullptr;
    QPointer<QMenu> m_menu;
    QTimer *m_pulsacion = nullptr;
    QPoint m_inicio;
    bool m_tragarSoltar = false;
    bool m_pulsado = false;
    struct Dispuesta {
        DatosFilaTarea datos;
        QRectF rect;
        QDate dia;
        DisposicionFilaTarea d;
    };
    mutable QList<Dispuesta> m_dispuestas;   // the last few, newest first
    struct Alto {
        DatosFilaTarea datos;
        int ancho = 0;
        QDate dia;
        int alto = 0;
    };
    mutable QList<Alto> m_altos;   // the heights for the last few widths
};
