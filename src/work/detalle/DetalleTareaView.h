#pragma once
// The task detail of the work area's detail column: the tinted header band (type symbol, title
// edited in place, chips, responsibles, star, progress, description), the action strip pinned
// under it, and a scrolling column of sections: state, scheduling, people, context, focus timer,
// subtasks, reminders, attachments, record, activity, comments.
//
// The view shows the task it is given and writes only through the task store and the callbacks
// of `EntradasDetalleTarea`; a new version of the same task comes back through `fijar`, which
// rebuilds the sections and keeps the view's own state (drafts, the focus timer, the upload,
// open dialogs). Another task chosen comes through `mostrarOtra`, as a list reuses its cells: the
// view and the sections whose fields are the same stay, and what belonged to the last task goes. What each section shows is decided in ReglasDetalleTarea.h. Everything other
// members write is bounded before it is laid out. GUI thread only.
//
// Leaving (the view destroyed, or the application quitting) adds the running focus period's
// seconds to the task.
#include "work/detalle/ReglasDetalleTarea.h"
#include "work/detalle/SubidaAdjuntosTarea.h"

#include "work/EspaciosStore.h"

#include "platform/base/Reloj.h"

#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include <array>
#include <QWidget>

class TareasStore;
class PanelTrabajo;
class GrupoTrabajo;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class DescripcionDetalle;
class BitacoraTareaView;
class TaRetenerCuadros;

struct EntradasDetalleTarea {
    TareasStore *store = nullptr;
    QHash<QString, Persona> dir;
    QList<Espacio> espacios;
    QString miUid;
    QString miNombre;
    QString empresaId;
    QList<Persona> personas;
    QHash<QString, TipoTareaEmpresa> tiposPropios;
    std::function<void()> onEditar;
    std::function<void()> onEliminar;   // after the delete confirmation
    bool puedeBorrar = false;
    bool puedeCambiarResponsables = false;
    std::function<void(const QString &chatId)> onAbrirChat;    // none: the chat's id is copied
    std::function<void(AccionAvisoTarea)> onAvisar;            // none: no nudges
    std::function<void(const Tarea &)> onCerrar;               // none: the store completes or reopens
    bool accionesEnToolbar = true;
    std::function<void(const QString &mensaje)> onBloqueo;     // a refused gesture's text
    BloqueoGesto bloqueoDeGesto;                               // none: nothing is locked
    FabricaSubidaAdjuntos subidas;                             // none: attaching is not offered
};

class DetalleTareaView : public QWidget {
    Q_OBJECT
public:
    DetalleTareaView(const Tarea &t, EntradasDetalleTarea entradas, Reloj &reloj = Reloj::sistema(),
                     QWidget *parent = nullptr);
    ~DetalleTareaView() override;

    // A new version of the same task (its id stays): the sections follow it, the state stays.
    void fijar(const Tarea &t, EntradasDetalleTarea entradas);
    // Another task in this view: shown as a new view of it would show it (at the top, folded, no
    // draft, no open menu or dialog, its seen mark written; the last task's running focus period
    // saved to it), laid out before the next frame. False, and nothing changed, while an upload of the last task runs or has
    // failures listed: those belong to it, and the caller builds a new view.
    bool mostrarOtra(const Tarea &t, EntradasDetalleTarea entradas);
    // The task put down, the view kept hidden for another (`mostrarOtra`): what a view of it does
    // as it goes is done now (its seen mark waiting written, the running focus period saved, its
    // dialogs and menus gone) and its log is no longer heard. False, and nothing changed, while
    // an upload runs or has failures listed.
    bool soltar();
    // Shown, with its log's first answer still on its way and entries in it (the task carries the
    // log's last stamp): that answer makes the log's section taller than its loading row, which
    // changes the column's scroll bar (and what is under the log) a moment after the first frame.
    // The window's frames are held until the answer is laid out, for kEsperaBitacoraMs at most,
    // so the frame that comes is the one that stays. A log found empty is as tall as its loading
    // row: nothing is held for it.
    void esperarBitacora();
    static constexpr int kEsperaBitacoraMs = 60;
    const Tarea &tarea() const { return m_tarea; }
    int reconstrucciones() const { return m_reconstrucciones; }

    // The section boxes by title ("ESTADO", "PERSONAS"…), the strip's buttons by text.
    GrupoTrabajo *grupo(const QString &titulo) const;
    QToolButton *botonBarra(const QString &texto) const;
    QWidget *barra() const { return m_barra; }
    QWidget *cabecera() const { return m_cabecera; }
    PanelTrabajo *panel() const { return m_panel; }
    QLineEdit *campoTitulo() const { return m_campoTitulo; }
    QLineEdit *campoLugar() const { return m_campoLugar; }
    QLineEdit *campoSubtarea() const { return m_campoSub; }
    QPlainTextEdit *campoComentario() const { return m_campoComentario; }
    QMessageBox *confirmacion() const { return m_dialogo; }
    QWidget *selectorFecha() const { return m_selectorFecha; }

    // Operations the strip, the menus and the tests share.
    void fijarEstado(const QString &nuevo);
    void alternarHecha();
    void alternarEnfoque();
    void detenerEnfoque();
    const EnfoqueDetalle &enfoque() const { return m_enfoque; }
    void agregarSub();
    void enviarComentario();
    bool puedeAdjuntar() const;
    void encolarAdjuntos(const QList<QUrl> &urls);
    // A file of a batch that was not attached: its local path, the reason shown and whether it
    // can be sent again (not after a refusal a new try cannot change, such as its size).
    struct AdjuntoFallido {
        QString archivo;
        QString mensaje;
        bool reintentable = true;
        friend bool operator==(const AdjuntoFallido &, const AdjuntoFallido &) = default;
    };
    const QList<AdjuntoFallido> &fallidos() const { return m_fallidos; }
    // Sends that file again; attached and logged as a batch's file is, or listed with the new reason.
    void reintentarAdjunto(const QString &archivo);
    void descartarFallo(const QString &archivo);
    void empezarEdicionTitulo();
    void guardarTitulo();
    void guardarLugar();
    void abrirSelectorFecha();
    // The people menus as built now (tests open them without a pointer).
    QMenu *menuReparto(ListaGenteTarea lista);

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Builds the header, the strip and the sections. `estado`: the view's own state moved; `version`:
    // a new version of the task; `otraTarea`: another task. For the last two the sections whose
    // fields did not change stay.
    enum class Motivo { estado, version, otraTarea };
    void reconstruir(Motivo motivo = Motivo::estado);
    void guardarAlSalir();
    // The task's log in this view, its first answer letting the window paint (esperarBitacora).
    void ponerBitacora();
    // What a view of the last task does as it goes (`mostrarOtra`, `soltar`); false while an
    // upload of it runs or has failures listed.
    bool dejarTarea();
    // The user's seen mark on the task shown, written now or right after the next frame;
    // `escribirVisto` writes one still waiting (before the view shows another task or goes).
    void marcarVisto();
    void escribirVisto();
    void bloqueo(const QString &mensaje);
    std::optional<QString> bloqueoDe(const QString &gesto) const;
    void confirmar(const QString &titulo, const QString &mensaje, const QString &boton, bool destructivo,
                   std::function<void()> si, std::function<void()> siempre = {});
    void tic();
    void refrescarReloj();

    // Sections (DetalleTareaCabecera.cpp, DetalleTareaGrupos.cpp, DetalleTareaSubtareas.cpp,
    // DetalleTareaListas.cpp).
    QWidget *construirCabecera();
    // The header kept for another task of the same frame (formaCabecera) takes its values.
    QString formaCabecera() const;
    QString claveDescripcion() const;   // what the description (or the button to write one) shows
    QPushButton *botonVerMas(QWidget *padre);
    bool ponerCabecera(QWidget *banda);
    // The chips of the task; given the band's chips, they are filled in place when there are as
    // many (the same widget returned), else a new row of them.
    QWidget *chipsCabecera(QWidget *enSitio = nullptr);
    QWidget *avataresCabecera();
    void ponerEstrella(QToolButton *estrella);
    std::vector<BotonBarraDetalle> botonesBarra() const;
    void construirBarra(const std::vector<BotonBarraDetalle> &botones);
    QWidget *bloqueAvance();
    QString claveAvance() const;
    QWidget *grupoEstado();
    QWidget *filaEstado(int fila);
    // The priority picker's segments for the task's choices, filled in place (see the source).
    void ponerPrioridades(QWidget *selector);
    // A section built for another task takes this one's values when it has the same shape, each
    // row of another shape built again (false: the section is built again).
    bool ponerEstado(QWidget *seccion);
    QString formaProgramacion(int fila) const;
    QWidget *filaProgramacion(int fila);
    bool ponerProgramacion(QWidget *seccion);
    QWidget *grupoProgramacion();
    QWidget *grupoPersonas();
    // The people, the context, the focus card and the record of another task, in the section
    // built for the last one when its rows are the same (DetalleTareaEnSuSitio.cpp).
    QString formaPersonas() const;
    bool ponerPersonas(QWidget *seccion);
    QWidget *filaAsignacion();
    QString textoAsignacion() const;   // its chip's: the answer, capitalised
    // A person as the people's rows name her ("Yo" for the user), and who handed the task over.
    QString nombreEnFila(const QString &uid) const;
    QString asignadorEnFila() const;
    QString formaContexto() const;
    bool ponerContexto(QWidget *seccion);
    QString formaEnfoque() const;
    bool ponerEnfoque(QWidget *seccion);
    QString formaRegistro() const;
    bool ponerRegistro(QWidget *seccion);
    QWidget *filaReparto(const QString &titulo, const QString &icono, const TaColor &color, const QStringList &uids,
                         bool conAceptacion, bool editable, ListaGenteTarea lista);
    QWidget *pildorasReparto(const QStringList &uids, bool conAceptacion);
    void llenarMenuReparto(QMenu *menu, ListaGenteTarea lista);
    void guardarLista(ListaGenteTarea lista, const QStringList &uids);
    QWidget *grupoContexto();
    QWidget *tarjetaEnfoque();
    QWidget *grupoSubtareas();
    QString formaSubtareas() const;
    bool ponerSubtareas(QWidget *seccion);
    // The row of the subtask at `indice` of the task; a row of the same shape takes another one.
    QWidget *filaSubtarea(const Subtarea &s, int indice);
    bool ponerFilaSubtarea(QWidget *fila, const Subtarea &s, int indice);
    std::optional<Subtarea> subtareaEn(int indice) const;
    void llenarMenuSubtarea(QMenu *menu, const Subtarea &s);
    void abrirFechaSubtarea(const Subtarea &s);
    QWidget *grupoRecordatorios();
    void llenarMenuRecordatorios(QMenu *menu);
    bool ponerRecordatorios(QWidget *seccion);
    QWidget *grupoAdjuntos();
    QWidget *grupoRegistro();
    QWidget *grupoActividad();
    QWidget *grupoComentarios();
    QWidget *comentario(const ComentarioTarea &c);
    // Files one after another: each attached (with its activity line) or listed as failed.
    QCoro::Task<> subirCola(QList<QString> archivos, Tarea tarea);
    QCoro::Task<> reintentarCola(QString archivo);
    void adjuntarSubido(const Tarea &tarea, const QString &archivo, const AdjuntoSubido &a);
    void anotarFallo(const QString &archivo, const QString &mensaje, bool reintentable);

    Tarea m_tarea;
    EntradasDetalleTarea m_e;
    Reloj &m_reloj;
    int m_reconstrucciones = 0;
    QString m_vistoPendiente;   // the task whose seen mark waits for the frame

    // Drafts and state of the view.
    bool m_editandoTitulo = false;
    bool m_descExpandida = false;
    QString m_nuevaSubResponsable;
    EnfoqueDetalle m_enfoque;
    quint64 m_turnoReloj = 0;
    std::unique_ptr<SubidaAdjuntosTarea> m_subida;
    int m_enCola = 0;
    int m_totalCola = 0;
    bool m_enMarcha = false;   // a batch or a retry is running (between its files too)
    QList<AdjuntoFallido> m_fallidos;
    bool m_arrastrando = false;

    // Layout.
    QVBoxLayout *m_pila = nullptr;
    QWidget *m_cabecera = nullptr;
    QWidget *m_barra = nullptr;
    PanelTrabajo *m_panel = nullptr;
    QWidget *m_velo = nullptr;   // the drop highlight
    TaRetenerCuadros *m_retenidos = nullptr;   // the window's frames, held for the log's answer
    QList<QPointer<QToolButton>> m_botonesBarra;
    QHash<QString, QPointer<GrupoTrabajo>> m_grupos;
    QHash<int, QPointer<QMenu>> m_menusReparto;
    QPointer<QLabel> m_etReloj;
    QPointer<QLabel> m_leyendaReloj;
    QPointer<QWidget> m_chipAcumulado;
    BitacoraTareaView *m_bitacora = nullptr;   // kept across versions of the task
    std::array<QPointer<QWidget>, 11> m_slots;  // the column's sections, in order
    std::optional<Tarea> m_armada;              // the task they were built from, and the rest
    QHash<QString, Persona> m_dirArmada;
    QList<Persona> m_personasArmada;
    QHash<QString, TipoTareaEmpresa> m_tiposArmados;
    QList<Espacio> m_espaciosArmados;
    QDate m_diaArmado;
    QString m_uidArmado;
    bool m_cambiaResponsablesArmado = false;
    QString m_subResponsableArmado;
    std::vector<BotonBarraDetalle> m_botonesArmados;

    // Fields that survive a new version of the task (reparented into the new sections).
    QLineEdit *m_campoTitulo = nullptr;
    QLineEdit *m_campoLugar = nullptr;
    QLineEdit *m_campoSub = nullptr;
    QPlainTextEdit *m_campoComentario = nullptr;
    QPointer<QMessageBox> m_dialogo;
    QPointer<QWidget> m_selectorFecha;
};
