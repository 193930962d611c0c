#pragma once
// The detail column of the work area: a bar with the selection's title and subtitle and its
// three buttons (main, edit, more actions), a notice line, and the view of the current record
// (a placeholder when nothing is selected). Everything is read from the work model when it
// changes (DetalleColumna.h decides); every action writes through it. GUI thread only.
//
// The column also asks for the confirmation of a task deletion named in the model
// (`tareaAEliminar`) and presents the delivery sheet of `tareaAEntregar`.
#include "work/detalle/DetalleColumna.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/SubidaAdjuntosTarea.h"

#include <QPointer>
#include <QWidget>

#include <QDialog>
#include <QMessageBox>

class QLabel;
class QTimer;
class QMenu;
class QToolButton;
class QVBoxLayout;

class TrabajoDetalle : public QWidget {
    Q_OBJECT
public:
    explicit TrabajoDetalle(TrabajoModelo &modelo, QWidget *parent = nullptr);
    ~TrabajoDetalle() override;

    QString titulo() const { return m_titulo; }
    QString subtitulo() const { return m_subtitulo; }
    const VistaDetalle &vista() const { return m_vista; }
    // The view of the record (rebuilt when the record's identity changes).
    QWidget *cuerpo() const { return m_cuerpo; }
    QToolButton *botonPrincipal() const { return m_principal; }
    QToolButton *botonEditar() const { return m_editar; }
    QToolButton *botonMas() const { return m_mas; }
    // The more menu as it is now (rebuilt each time it opens).
    QMenu *menuMas();
    // The open confirmation of a deletion, and the open delivery sheet.
    QMessageBox *confirmacion() const { return m_confirmacion; }
    QDialog *hojaEntrega() const { return m_entrega; }

    // Builds the view of a record; the default draws a placeholder with the record's title.
    // Later views of the work area plug in here.
    using Fabrica = std::function<QWidget *(TrabajoModelo &, const VistaDetalle &, QWidget *parent)>;
    void setFabrica(Fabrica f);
    // Whether the column asks itself for the confirmation of a task deletion (`tareaAEliminar`);
    // off when the work area's main screen beside it asks.
    void setConfirmaEliminar(bool si) { m_confirmaEliminar = si; }
    // How the task detail uploads attachments (none: it offers no attaching).
    void setSubidas(FabricaSubidaAdjuntos f) { m_subidas = std::move(f); }
    // What the task detail is given for the selected task (or `t`), read from the model now.
    EntradasDetalleTarea entradasDetalle();
    EntradasDetalleTarea entradasDetalle(const TareaPtr &t);
    // The task detail kept hidden for the next task shown after another view (none: none kept).
    // The last task view the column showed, put down, or one made once the column stood still
    // after it was shown, so the first task opened is shown as another one is, not built. Only
    // while the column is shown: hidden, it lets it go.
    DetalleTareaView *reserva() const { return m_reserva; }
    // The task the pointer rests on in the list, before it is clicked: the reserve shows it,
    // laid out and painted off screen, so opening it finds it made. Nothing is written (no seen
    // mark: that is the opening's); nothing while a task is open or nothing is kept.
    void anticipar(const QString &tareaId);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

signals:
    // The window's title and subtitle changed.
    void tituloCambio(const QString &titulo, const QString &subtitulo);

private:
    void refrescar();
    void ponerCuerpo();
    // The task in the reserve shown as the body (false: there is none, or it cannot show it).
    bool ponerReserva();
    void pedirReserva();
    void prepararReserva();
    // What the reserve is given for `t`: the detail's entries without the store (it writes no
    // seen mark and hears no log while it waits), and its paint off screen at the body's size.
    EntradasDetalleTarea entradasReserva(const TareaPtr &t);
    void pintarReserva();
    void pedirConfirmacion();
    void abrirEntrega();
    QWidget *vistaPorDefecto(const VistaDetalle &v);
    void llenarMenu(QMenu *menu);

    TrabajoModelo &m_modelo;
    Fabrica m_fabrica;
    VistaDetalle m_vista;
    bool m_primera = true;
    QString m_titulo;
    QString m_subtitulo;
    QLabel *m_etTitulo = nullptr;
    QLabel *m_etSubtitulo = nullptr;
    QToolButton *m_principal = nullptr;
    QToolButton *m_editar = nullptr;
    QToolButton *m_mas = nullptr;
    QMenu *m_menu = nullptr;
    QVBoxLayout *m_capas = nullptr;
    QWidget *m_cuerpo = nullptr;
    QPointer<DetalleTareaView> m_reserva;   // at most one
    QTimer *m_preparar = nullptr;
    QPointer<QMessageBox> m_confirmacion;
    QPointer<QDialog> m_entrega;
    std::optional<QString> m_confirmando;   // the task whose deletion is being asked about
    std::optional<QString> m_entregando;
    bool m_confirmaEliminar = true;
    FabricaSubidaAdjuntos m_subidas;
};
