#pragma once
// The month calendar of the tasks tab, painted: the navigator ("Mes anterior", the month and its
// year, "Mes siguiente"), the weekday row from the work calendar's first weekday, and one cell
// per day (42 points high) with its number, the done fraction and a thin progress bar of the
// day's tasks (for the view the screen shows), today and the selected day marked, a late day's
// bar on orange. A click selects the day; a task dragged from the task list (the app's own
// task-id type only; of several ids the first) onto a day reschedules it there, the cell's border
// green while the drag is over it; a cell's context menu offers "Ver las completadas de este
// día". The shown month follows the selected day when that moves to another month; paging does
// not change the selection. A new month slides in and fades in (0.26 s eased out), a day's changed
// fraction rolls up to its new figure (0.26 s), the drop border eases in and out (0.18 s); with
// reduced motion each change is immediate. The grid writes nothing: it calls back. GUI thread only.
#include "work/ProductividadTrabajo.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QToolButton;
class TaValorAnimado;

// One day cell as painted: the day, its state and its counts.
struct DatosCeldaMes {
    QDateTime fecha;
    QString numero;
    bool seleccionado = false;
    bool esHoy = false;
    std::optional<ConteoDiaProductividad> conteo;
    bool recibiendo = false;   // a task is dragged over it
    double realce = 0;         // how far the drop border has turned green (0 to 1; 1 while `recibiendo`)
    // The fraction shown before the counts changed and how far the new one has rolled in (0 to 1).
    std::optional<QString> fraccionAntes;
    double avanceFraccion = 1;
};
// The cell inside `r` (rounded 10, the bar along its bottom); `hoy` decides lateness.
void pintarCeldaMes(QPainter &p, const QRectF &r, const DatosCeldaMes &d, const QDateTime &hoy);

class RejillaMesTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit RejillaMesTrabajo(QWidget *parent = nullptr);

    // The selected day and the counts; a selected day in another month than the shown one
    // brings the grid to it (the first call shows the day's month).
    void fijar(const QDateTime &dia, const QHash<QString, ConteoDiaProductividad> &conteos);
    std::function<void(const QDateTime &)> onElegir;                       // the start of the day
    std::function<void(const QString &, const QDateTime &)> onSoltarTarea;  // none: no drops
    std::function<void(const QDateTime &)> onVerCompletadas;               // none: no menu entry

    // The first day of the shown month; moving by whole months (negative: back).
    const QDateTime &mes() const { return m_mes; }
    void mover(int meses);
    static QDateTime primeroDelMes(const QDateTime &fecha);

    const QList<CeldaMesProductividad> &celdas() const { return m_celdas; }
    // The cell's rectangle (grid order) and the cell under a point (-1: none or a blank).
    QRectF rectCelda(int i) const;
    int celdaEn(const QPointF &punto) const;
    QString tituloMes() const;
    QStringList cabecera() const;
    // The day key a drag is over, empty when none.
    const QString &recibiendo() const { return m_recibiendo; }
    // The context menu of a cell (empty without onVerCompletadas).
    void llenarMenu(QMenu *menu, int celda);
    QToolButton *anterior() const { return m_anterior; }
    // Whether a month change, a fraction or the drop border is still moving.
    bool animando() const;
    QToolButton *siguiente() const { return m_siguiente; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    bool event(QEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;
    void dragEnterEvent(QDragEnterEvent *evento) override;
    void dragMoveEvent(QDragMoveEvent *evento) override;
    void dragLeaveEvent(QDragLeaveEvent *evento) override;
    void dropEvent(QDropEvent *evento) override;

private:
    void rehacer();
    int filas() const;
    void ponerRecibiendo(const QString &clave);
    // The new month slides in from `direccion` (1: from the right, the next month; -1: the left).
    void entrarMes(int direccion);

    QDateTime m_mes;
    QDateTime m_dia;
    QHash<QString, ConteoDiaProductividad> m_conteos;
    QList<CeldaMesProductividad> m_celdas;
    QString m_recibiendo;
    QToolButton *m_anterior = nullptr;
    QToolButton *m_siguiente = nullptr;
    QString m_colorFlechas;   // the chevrons' colour as last set on them
    TaValorAnimado *m_entrada = nullptr;   // the month's transition, 0 to 1
    int m_direccion = 1;
    TaValorAnimado *m_realce = nullptr;    // the border of the cell under the drag, 0 to 1
    QString m_dejado;                      // the cell the drag left, its border easing back
    TaValorAnimado *m_dejar = nullptr;     // 1 to 0
    QHash<QString, QString> m_fraccionesAntes;   // day key -> the fraction before the counts changed
    TaValorAnimado *m_conteo = nullptr;    // the changed fractions rolling in, 0 to 1
};
