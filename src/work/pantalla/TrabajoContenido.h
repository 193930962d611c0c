#pragma once
// The work area's main screen, in the window's content column while the sidebar's "Trabajo" is
// chosen: over the work model it frames one panel per tab (tasks, spaces, goals, habits,
// summary), the title and subtitle the model gives, the list bar (tab picker, dates, completed
// history, filters, more actions), the search field with its prompt per tab, the floating
// buttons (back to today, the new command of the tab), and it runs the area's confirmations
// (deleting a space or a task, rejecting an assignment), its notices ("Entendido") and the one
// sheet the model asks for. The menu bar reaches it through its TaComandosArea, kept current
// for the tab and the selection. The lens (all, pending, completed, overdue) and the date mode
// (days or month) are the screen's own state. GUI thread only.
#include "work/ProductividadTrabajo.h"
#include "work/SeccionesTareas.h"

#include <QDialog>
#include <QFont>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QStackedWidget;
class QToolButton;
class DelegadoTareaTrabajo;
class ListaTareasTrabajo;
class PanelListaTrabajo;
class PanelResumenTrabajo;
class PanelTareasTrabajo;
class TaComandosArea;
class TrabajoModelo;
class BotonRedondoTrabajo;
class TaBotonGlass;

// The lens of the task list; `esTransversal` for completed and overdue.
enum class LenteTareas { todas, pendientes, completadas, atrasadas };
QString textoLente(LenteTareas l);   // "Todas", "Pendientes", "Completadas", "Solo atrasadas"
enum class ModoFechasTrabajo { dia, mes };
// The badge of the unanswered agenda invitations: none below 1, the number up to 9, "9+" past it.
QString textoInsigniaAgenda(int n);

class TrabajoContenido : public QWidget {
    Q_OBJECT
public:
    explicit TrabajoContenido(TrabajoModelo &modelo, QWidget *parent = nullptr);
    ~TrabajoContenido() override;

    LenteTareas lente() const { return m_lente; }
    // Sets the lens and the model's only-pending filter with it.
    void setLente(LenteTareas l);
    ModoFechasTrabajo modoFechas() const { return m_modoFechas; }
    void setModoFechas(ModoFechasTrabajo m);
    // Any filter on: the model's, or a lens other than "Todas".
    bool filtrosPuestos() const;
    // The per-day counts of the user's own tasks (empty for the other views), memoised by the
    // task store's revision and the user.
    const QHash<QString, ConteoDiaProductividad> &conteosFecha();
    int calculosConteos() const { return m_memoConteos.calculos(); }
    // Fills the menu commands for the tab and the selection.
    void sincronizarComandos();
    // The search prompt of a tab.
    static QString promptBusqueda(int pestana);
    // The dates button's tooltip and spoken value for n unanswered invitations.
    static QString ayudaFechas(int n);
    static QString valorFechas(int n, bool pestanaTareas, bool mes);

    TaComandosArea *comandos() const { return m_comandos; }
    QLineEdit *busqueda() const { return m_busqueda; }
    QLabel *titulo() const { return m_titulo; }
    QLabel *subtitulo() const { return m_subtitulo; }
    const QList<QToolButton *> &pestanas() const { return m_pestanas; }
    QToolButton *botonFechas() const { return m_fechas; }
    QToolButton *botonCompletadas() const { return m_completadas; }
    QToolButton *botonFiltros() const { return m_filtros; }
    QToolButton *botonMas() const { return m_mas; }
    QWidget *flotantes() const { return m_flotantes; }
    QWidget *botonHoy() const;
    QWidget *botonNuevo() const;
    QWidget *botonActividad() const;
    // The activity of the user's tasks, the one sheet open at a time (nullptr when closed).
    void verRegistro();
    QDialog *hojaRegistro() const { return m_registro; }
    // The day picker of the completed history (null when closed).
    QDialog *selectorDia() const { return m_selectorDia; }
    // The history button's click: on when off, "Todas" when on.
    void alternarHistorial();
    // Opens the day picker of the completed history (history on first).
    void elegirDiaCompletadas();
    PanelTareasTrabajo *panelTareas() const { return m_panelTareas; }
    // The other tabs' panels are made the first time their tab is shown or one is asked for here.
    PanelListaTrabajo *panelEspacios() const;
    PanelListaTrabajo *panelMetas() const;
    PanelListaTrabajo *panelHabitos() const;
    PanelResumenTrabajo *panelResumen() const;
    // The task list of the tasks tab.
    QListView *lista() const;
    ListaTareasTrabajo *filas() const;
    DelegadoTareaTrabajo *delegado() const;
    // The dialogs open now (null when none).
    QMessageBox *confirmacion() const { return m_confirmacion; }
    QMessageBox *alertaAviso() const { return m_aviso; }
    QDialog *hoja() const { return m_hoja; }

protected:
    void resizeEvent(QResizeEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void refrescar();
    void ponerSubtitulo();
    void refrescarPanel();
    void atenderHoja();
    void atenderConfirmaciones();
    void atenderAviso();
    void colocarFlotantes();
    void llenarMenuFechas(QMenu *m);
    void llenarMenuCompletadas(QMenu *m);
    void llenarMenuFiltros(QMenu *m);
    void llenarMenuMas(QMenu *m);
    // Opens the overdue review (once; the menu and the list's overdue row).
    void revisarAtrasadas();
    void ponerBarra();
    void ponerBotonNuevo();
    void volverAHoy();
    // The gate's refusal of the tab's new item (a task on the tasks and summary tabs only).
    std::optional<QString> bloqueoNuevo() const;

    TrabajoModelo &m_modelo;
    TaComandosArea *m_comandos = nullptr;
    LenteTareas m_lente = LenteTareas::todas;
    ModoFechasTrabajo m_modoFechas = ModoFechasTrabajo::dia;
    TaMemoTrabajo<ClaveConteosProductividad, QHash<QString, ConteoDiaProductividad>> m_memoConteos;
    QHash<QString, ConteoDiaProductividad> m_sinConteos;

    QLabel *m_titulo = nullptr;
    QLabel *m_subtitulo = nullptr;
    QString m_subtituloCompleto;   // what the model says; the label shows it cut to its width
    // What the label was last cut for: the same text at the same width in the same font is cut
    // alike (each refresh asks, and cutting shapes the whole text).
    struct SubtituloCortado {
        QString texto;
        int ancho = -1;
        QFont fuente;
    };
    std::optional<SubtituloCortado> m_subtituloCortado;
    QList<QToolButton *> m_pestanas;
    QToolButton *m_fechas = nullptr;
    QToolButton *m_completadas = nullptr;
    QToolButton *m_filtros = nullptr;
    QToolButton *m_mas = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QStackedWidget *m_paneles = nullptr;
    PanelTareasTrabajo *m_panelTareas = nullptr;
    // Made when first needed (`panel`), in the stack and the focus chain where the tab's order puts them.
    mutable PanelListaTrabajo *m_panelEspacios = nullptr;
    mutable PanelListaTrabajo *m_panelMetas = nullptr;
    mutable PanelListaTrabajo *m_panelHabitos = nullptr;
    mutable PanelResumenTrabajo *m_panelResumen = nullptr;
    QWidget *panel(int pestana) const;
    void ordenarFoco(QWidget *antes, QWidget *nuevo) const;
    QWidget *m_flotantes = nullptr;
    TaBotonGlass *m_hoy = nullptr;
    BotonRedondoTrabajo *m_nuevo = nullptr;
    TaBotonGlass *m_actividad = nullptr;
    QPointer<QDialog> m_registro;

    // What the commands were filled for: a change refills them.
    std::optional<std::tuple<int, std::optional<QString>, std::optional<QString>, bool, bool, bool>> m_sincronizadoPara;
    std::optional<int> m_vistaVista;   // the task view last seen (the lens rule)
    QPointer<QMessageBox> m_confirmacion;
    QString m_confirmando;   // "e:<space>", "t:<task>", "r:<task>"
    QPointer<QMessageBox> m_aviso;
    QPointer<QDialog> m_hoja;
    QString m_idHoja;
    QPointer<QDialog> m_atrasadas;
    QPointer<QDialog> m_todosHabitos;
    QPointer<QDialog> m_selectorDia;
    bool m_refrescando = false;
};
