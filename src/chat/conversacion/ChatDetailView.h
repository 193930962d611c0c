#pragma once
// The conversation screen of one chat, placed by the main window in its detail column. Top to
// bottom: the identity band (avatar, title, subtitle, the toolbar: search, the chat's threads,
// the options menu), the bands (search bar, the send notice), the history header, the message
// list (a QListView over MensajesModelo, painted by DelegadoMensajes through a
// TaPintorMensajes) with its empty/loading/error overlay and the return-to-end button, and the
// footer: the composer (quote, attach, text, send), or the message-request bar, or the
// admins-only notice.
//
// Lifecycle: `abrir(chat)` with another chat id closes the open one (its composer text becomes
// its draft, typing mark withdrawn, its four stores stopped) and opens the new one with four
// fresh stores (messages, chat document, folders, scheduled messages), its draft restored and
// the read mark written; the same id only refreshes the chat record. `cerrar()` (the screen
// leaves) closes it. While the chat stays open, each new last message from someone else marks it
// read again. Delayed work (the 0.4 s loading delay, the second placement at the end, a
// highlight's 1.6 s) carries the opening's number and does nothing once the view, or the chat
// it was started for, is gone. GUI thread only; nothing here waits on the service.
#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/conversacion/FilasConversacion.h"
#include "model/chats/Chat.h"
#include "model/mensajes/Mensaje.h"
#include "platform/base/Reloj.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <QSet>

class QKeyEvent;

namespace db {
class Database;
}
enum class Recordar;
class BandaSinConexion;
class BloqueosStore;
class EstadoConexion;
class CarpetasStore;
class ChatDocStore;
class ChatStore;
class ColaAdjuntos;
class Compositor;
class DelegadoMensajes;
class DirectorioStore;
class MensajesModelo;
class TaAccionesMedia;
class MessageStore;
class ProgramadosStore;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RegistrosChat;
class HojasAcciones;
struct ContextoHojas;
class TaBotonEnviar;
class TaErrorPanel;
class TaPintorMensajes;
struct TaReglasPermisos;
class BarraSeleccion;
class CierresTarjetas;
class FilasVoz;
class TaGestosLista;
class ColocacionLista;
class TaRetenerCuadros;
class TaSoltarArchivos;
class QTimer;

class ChatDetailView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDemoraCargaMs = 400;
    // A conversation the client holds nothing of opens once its newest page has come, in one
    // frame, rather than blank and then whole: the window keeps what it showed for at most this
    // long (then the opening shows as it stands, with the loading delay above still running).
    static constexpr int kEsperaPrimeraPaginaMs = 120;
    // A conversation left this long (another one open, or none) forgets its kept rows; opened
    // again meanwhile, the time runs from its next leave.
    static constexpr int kSoltarMs = 60'000;
    // Memory freed by leaving a conversation goes back to the system this long after.
    static constexpr int kDevolverMs = 500;
    // A list not scrolled for this long keeps no rows as images.
    static constexpr int kQuietaMs = 1000;
    static constexpr int kResaltadoMs = 1600;
    static constexpr int kLejosDelFinal = 120;

    struct Partes {
        db::Database *db = nullptr;
        QString empresaId;
        QString miUid;
        QString miNombre;
        ChatStore *store = nullptr;
        DirectorioStore *dir = nullptr;
        BloqueosStore *bloqueos = nullptr;   // may be null
        ColaAdjuntos *adjuntos = nullptr;    // may be null
        std::function<void(const QString &chatId, const QString &titulo)> onHilosDelChat;
        Reloj *reloj = nullptr;              // null: the system clock
        std::shared_ptr<TaPintorMensajes> pintor;   // null: the plain painter
        const TaReglasPermisos *reglas = nullptr;   // null: the app's gate (TaAutorizacion::compartida)
        // The window's shared store of the records cards stand for (conversions tell it; closing
        // from a card reads it). Null: no closing from cards.
        RegistrosChat *registros = nullptr;
        // Opens the thread of a message; null: the conversation offers no thread entry.
        std::function<void(const Mensaje &)> onHilo;
        // Opens another chat of the company (a linked message's card); null: such cards open nothing.
        std::function<void(const QString &chatId)> onAbrirChat;
        // Opens a post of the company's feed (a shared post's card); null: such cards open nothing.
        std::function<void(const QString &postId)> onAbrirPost;
        // Whether the service can be reached (null: never said): the band, waiting messages' clock.
        const EstadoConexion *conexion = nullptr;
        // Whether the person can see the conversation now (its window in front); null: always.
        // A message that arrives while not is left unread until alFrente().
        std::function<bool()> enVista;
    };

    explicit ChatDetailView(Partes partes, QWidget *parent = nullptr);
    ~ChatDetailView() override;

    // Shows `chat`: another id switches conversations, the same id refreshes the record (nothing
    // to do when it is the record already held, or once the chat document store has its own).
    void abrir(const Chat &chat);
    // Closes the open conversation (the screen left); nothing open afterwards.
    void cerrar();

    const Partes &partes() const { return m_p; }

    // --- State read by the layers and by tests. ---
    bool listo() const { return !m_chat.id.isEmpty() && m_idCargado == m_chat.id; }
    Chat vivo() const;
    const QString &idCargado() const { return m_idCargado; }
    quint64 apertura() const { return m_apertura; }
    // The opening waits for the service's first page with the window's frames held (tests).
    bool esperandoPrimeraPagina() const;
    // How many times the bands above the list were refreshed (tests count what a change costs).
    quint64 refrescosBandas() const { return m_refrescosBandas; }
    // The user may write: not a channel, or an admin of it, or its creator.
    static bool puedeEscribir(const Chat &c, const QString &miUid);
    // The request footer's title and explanation for a pending contact request (two lines).
    static QString textoSolicitud(const Chat &c, const TaDirectorio *dir);
    bool puedeEscribir() const { return puedeEscribir(vivo(), m_p.miUid); }
    QString placeholderComposer() const;
    QString subtitulo() const;

    QList<MensajeCompartido> visibles() const;
    QList<MensajeCompartido> filtrados() const;

    MessageStore *msgs() const { return m_msgs.get(); }
    ChatDocStore *doc() const { return m_doc.get(); }
    CarpetasStore *carpetas() const { return m_carpetas.get(); }
    ProgramadosStore *programados() const { return m_programados.get(); }
    MensajesModelo *modelo() const { return m_modelo; }
    DelegadoMensajes *delegado() const { return m_delegado; }
    QListView *lista() const { return m_lista; }
    Compositor *compositor() const { return m_compositor; }
    // What clicks on media in the bubbles do (null with a painter other than the bubble's).
    TaAccionesMedia *accionesMedia() const { return m_media; }
    QPlainTextEdit *campo() const { return m_campo; }
    TaBotonEnviar *botonEnviar() const { return m_enviar; }
    QPushButton *botonBajar() const { return m_bajar; }
    QWidget *cabeceraHistorial() const { return m_cabecera; }
    QPushButton *botonHistorial() const { return m_botonHistorial; }
    QLabel *cargandoHistorial() const { return m_cargandoHistorial; }
    QLabel *titulo() const { return m_titulo; }
    QLabel *etiquetaSubtitulo() const { return m_subtitulo; }
    QWidget *pieComposer() const { return m_pieComposer; }
    // The two drop targets for files: the message list with its wallpaper ("Suelta para enviar a"
    // and the chat's title) and the composer's capsule ("Suelta para enviar"); both take files
    // only where she may write (puedeEscribir), and hand them to adjuntar().
    TaSoltarArchivos *soltarLista() const { return m_soltarLista; }
    TaSoltarArchivos *soltarComposer() const { return m_soltarComposer; }
    QWidget *pieSolicitud() const { return m_pieSolicitud; }
    QWidget *pieSoloAdmins() const { return m_pieSoloAdmins; }
    QWidget *barraCita() const { return m_barraCita; }
    QWidget *barraBuscar() const { return m_barraBuscar; }
    QLineEdit *campoBuscar() const { return m_campoBuscar; }
    QLabel *conteoBuscar() const { return m_conteoBuscar; }
    // The pinned-messages band: the newest pinned message; a click highlights it.
    QPushButton *bandaFijados() const { return m_bandaFijados; }
    BandaSinConexion *bandaSinConexion() const { return m_bandaSinConexion; }
    // The overlay over an empty list: "" (none), "error", "sinResultados", "vacio", "cargando".
    QString estadoSobreLista() const { return m_estado; }
    bool mostrarCarga() const { return m_mostrarCarga; }
    bool lejosDelFinal() const { return m_lejosDelFinal; }
    bool anclado() const { return m_anclado; }
    ColocacionLista *colocacion() const { return m_colocacion; }
    const std::optional<QString> &resaltado() const { return m_resaltado; }
    const std::optional<MsgCita> &citando() const { return m_citando; }
    const std::optional<QDateTime> &leidoAlAbrir() const { return m_leidoAlAbrir; }

    // Whether the chat may be emptied: never a direct chat or the support chat; a note, or the
    // user is an admin or its creator.
    bool puedeVaciarChat() const;
    // Runs an options-menu entry by its label (the menu's actions call it; tests too). Blocking
    // and emptying ask first; a disabled or absent entry does nothing.
    void opcion(const QString &etiqueta);
    // The options menu as it would show now: label, enabled, destructive, and its group (a
    // divider goes between groups).
    struct EntradaOpcion {
        QString etiqueta;
        bool activa = true;
        bool destructiva = false;
        int grupo = 0;
        QString motivo;   // why the permission matrix greys it (its tip); empty otherwise
    };
    QList<EntradaOpcion> menuOpciones() const;
    bool opcionActiva(const QString &etiqueta) const;

    // --- Chrome: the information panel and the sheets (PanelInfoChat.cpp, HojaChat.h). ---
    bool inspector() const;
    void mostrarInfo(bool mostrar);
    void alternarInfo();
    // What the information panel asks: sheets, search, threads, a poll, emptying.
    void accionInspector(const struct AccionInfo &accion);
    // Opens a sheet of the conversation (the one open is replaced unless it has the same id).
    bool abrirHoja(const struct HojaChat &hoja);
    class HojasConversacion *hojas() const { return m_hojas; }
    class PanelInfoChat *panelInfo() const { return m_panelInfo; }
    QToolButton *botonInfo() const { return m_botonInfo; }
    // The identity band's button (avatar, title with the kind's tag, subtitle): toggles the panel.
    QAbstractButton *botonIdentidad() const;
    class TagTipoChat *tagTipo() const { return m_tagTipo; }
    // The empty-chat confirmation; a failed emptying shows "No se puede".
    void pedirVaciar();
    // The reminder dialog for a message ("Recordarme este mensaje", one button per option, then
    // "Cancelar"); the choice writes a personal reminder of the captured message (DialogosChat.cpp).
    void pedirRecordatorio(const Mensaje &m);
    // Adds the reminder of `m` for `opcion` to the user's `recordatorios` through the one
    // reminder writer (Registros::crearRecordatorio, which awaits the server's answer; a refusal
    // is logged); false (nothing written) without a user or company. The caller does not wait.
    bool guardarRecordatorio(const Mensaje &m, Recordar opcion);
    // Shown messages heading a thread with replies the user has not seen (threads, not replies;
    // deleted messages count none): the toolbar's threads item shows it.
    int hilosConNuevas() const;
    // The labels of the attach menu and of the options menu, as they would show now. Photos and
    // documents only while the permission gate lets the user send attachments; with nothing to
    // offer, the composer's attach button hides.
    QStringList entradasAdjuntar() const;
    // Why the user may not send attachments here now (the gate's refusal), if so.
    std::optional<TaBloqueo> bloqueoAdjuntos() const;
    QStringList entradasOpciones() const;

    // --- Actions (the layers' buttons call them; tests too). ---
    void enviar();
    void citar(const Mensaje &m);
    void quitarCita();
    // Hands dropped or picked files to the upload queue (only when the user may write; while
    // attachments are refused, the notice band says why and nothing goes).
    void adjuntar(const QStringList &rutas);
    // Starts recording a voice note for the open chat (the recording bar above the composer).
    void grabarNotaVoz();
    void pedirHistorial();
    void irAlFinal();
    // The window came in front: what arrived in the open chat meanwhile is read now.
    void alFrente();
    // Up, Down, Page Up, Page Down, Home and End on the message list; false for any other key.
    bool teclaDeLista(QKeyEvent *evento);
    void resaltar(const QString &msgId);
    // A notice's message: highlighted and centred once the conversation shows it (the opening's
    // anchoring at the end left aside); another chat opened forgets it. `hilo`: its thread opens
    // then too (the notice of a reply in it).
    void irAMensaje(const QString &msgId, bool hilo = false);
    // "Ver más" / "Ver menos": a long transcription of the row `clave` shown whole or folded.
    void alternarTranscripcion(const QString &clave);
    // A linked message's card: in this chat the message is highlighted, else its chat opens.
    void abrirEnlazado(const Mensaje &m);
    void buscar(bool mostrar);
    void setBusqueda(const QString &texto);
    void responderSolicitud(bool aceptar);
    // "Nota de voz…" and the composer's voice button: asks the window to record (the recording bar
    // takes the composer's place), only where the user may write.
    void grabarNotaDeVoz();
    // The recording bar shows (the recorder says so): "Nota de voz…" is disabled meanwhile.
    void ponerGrabando(bool grabando);
    bool grabando() const { return m_grabando; }
    // The uploads in progress of this chat, shown at the end of the list.
    void ponerSubidas(const QList<TaSubidaEnCurso> &subidas);
    // Polls: sends one through the message store (an admins-only channel refuses non-admins).
    bool enviarEncuesta(const QString &pregunta, const QStringList &opciones);

    // --- The sheets of a message (HojasAcciones, one per opening; RouterHojasChat.cpp). ---
    // What the sheets of this opening act on; null while no conversation is open.
    HojasAcciones *hojasAcciones() const;
    // Answers `pedirHoja`: "editar", "reenviar", "reenviarVarios", "reacciones", "emoji" (the
    // reactions sheet and its quick row), "carpeta", "programar", "cerrarRegistro" and
    // "convertir-<kind>" open their sheet through the router; "recordarme" the reminder dialog;
    // "hilo" the thread (when the window gives `onHilo`); "transcribir" starts the transcription
    // (its failure, e.g. no speech engine installed, shows in the "No se puede" alert).
    void atenderHoja(const QString &tipo, const Mensaje &m, const QList<Mensaje> &varios = {});

    // --- Row wiring. ---
    // The rows on screen (bubble painter only): record cards' close areas and voice notes'
    // transcription rows are kept for them (FilasVistasConversacion.cpp).
    CierresTarjetas *cierres() const { return m_cierres; }
    FilasVoz *filasVoz() const { return m_filasVoz; }
    const QSet<QString> &filasVistas() const { return m_filasVistas; }
    // The bubbles' gestures on the list: the menu (right-click or a long press) and the swipes
    // ("Responder" one way, the thread the other, when offered).
    TaGestosLista *gestos() const { return m_gestos; }
    // Shows the message menu of `m` at `global` (a popup; nothing for a deleted message).
    void mostrarMenuDe(const Mensaje &m, QPoint global);
    // The message of the row at `punto` in the list's viewport, when it is a message.
    std::optional<Mensaje> mensajeEn(QPoint punto) const;
    class TaComandosChat *comandos() const { return m_comandos; }

    // --- Message actions (AccionesConversacion.cpp). ---
    // What the conversation offers for `m`: the bubble menu's actions for the message, closing
    // from the card for a task, commitment or request card not deleted.
    TaOfertaMensaje ofertaDe(const Mensaje &m) const;
    // The message menu as a model (quick reactions first); empty for a deleted message.
    QList<TaEntradaMenu> menuDe(const Mensaje &m) const;
    // Runs a menu entry by its id ("responder", "reaccion:👍", "conv-tarea", "borrar"...), only
    // when the menu of `m` offers it now. Deleting and blocking ask first; a conversion whose
    // permission is missing shows the gate's text in the "No se puede" alert and opens nothing.
    void ejecutarAccion(const QString &id, const Mensaje &m);

    // --- Selection mode (SeleccionConversacion.cpp). ---
    bool seleccionando() const { return m_seleccionando; }
    const QSet<QString> &seleccionados() const { return m_seleccionados; }
    // The visible messages whose id is selected, in list order (what the bar acts on).
    QList<Mensaje> mensajesSeleccionados() const;
    // On: selection mode with `con` ticked (none: nothing ticked). Off: the selection emptied.
    void ponerSeleccion(bool activa, const std::optional<QString> &con = std::nullopt);
    void alternarSeleccion(const QString &msgId);
    // The bar's actions: copy keeps the mode; forward asks for the forward sheet; delete leaves.
    void copiarSeleccion();
    void reenviarSeleccion();
    void borrarSeleccion();
    BarraSeleccion *barraSeleccion() const { return m_barraSeleccion; }

    // --- Search stepping (BusquedaConversacion.cpp). ---
    int indiceResultado() const { return m_indiceResultado; }
    // One match newer (`siguiente`) or older, without wrapping; the first step goes to the newest.
    void irAResultado(bool siguiente);
    QToolButton *botonResultadoAnterior() const { return m_resultadoAnterior; }
    QToolButton *botonResultadoSiguiente() const { return m_resultadoSiguiente; }

    // --- Attachment notice (the band under the other bands; a click dismisses it). ---
    void ponerAvisoAdjunto(const std::optional<QString> &texto);
    std::optional<QString> avisoAdjunto() const;
    QPushButton *bandaAvisoAdjunto() const { return m_bandaAvisoAdjunto; }

signals:
    // Files to upload to `chatId` (the upload queue takes them).
    void archivosParaEnviar(const QString &chatId, const QStringList &rutas);
    void conversacionAbierta(const QString &chatId);
    // The open conversation was closed and none is open now (another area, sign-out, the screen
    // going away).
    void conversacionCerrada();
    // A voice note is to be recorded for `chatId` (the recording bar answers it).
    void notaDeVozPedida(const QString &chatId);
    // A sheet of the conversation is wanted ("editar", "reenviar", "emoji", "reacciones",
    // "carpeta", "reportar", "hilo", "convertir-<kind>", "cerrarRegistro", "recordarme",
    // "programar", "reenviarVarios"...): whoever shows that sheet answers it. `m` is the message it
    // is about (empty for sheets of the whole chat); `varios` the messages of a forward of several.
    void pedirHoja(const QString &tipo, const Mensaje &m, const QList<Mensaje> &varios = {});

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // A conversation opened while the view was hidden (a chat just made from another area) takes
    // the composer's focus once it shows, as one opened on screen does.
    void showEvent(QShowEvent *evento) override;

private:
    void construir();
    void construirBandas(class QVBoxLayout *col);   // BandasConversacion.cpp
    void cambiarDeConversacion();
    // The opening's frame, painted now, its list laid out for its final height first.
    void pintarApertura();
    // True when the conversation left had been read back through a page or more of its history.
    bool cerrarConversacion(const QString &chatId);
    void refrescar();
    // What the bubble painter needs of this conversation (kind, account, receipts, colours).
    void ponerContextoPintor();
    void refrescarCromo();
    void refrescarInfoYHilos();   // PanelInfoChat.cpp: the threads badge, the panel
    void refrescarPie();
    void refrescarEstado();
    void refrescarCabecera();
    void refrescarBajar();
    void seguirScroll();
    void llegoUltimo(const QString &id);
    void alFinal();   // lays the rows out and shows the end
    void alCambiarTexto();
    void llenarMenuOpciones(QMenu *menu);
    void llenarMenuAdjuntar(QMenu *menu);
public:
    // The file picker (photos and videos, or any file).
    void elegirArchivos(bool soloMedios);
private:
    // Scrolls the highlighted row `msgId` to the list's centre and takes the highlight off later.
    void centrarResaltado(const QString &msgId);
    void buscarMensajePorVer();
    ContextoHojas contextoHojas();
    // Message actions, selection and search stepping (their own files).
    void avisoAutz(const QString &texto);
    void preguntarBorrado(const Mensaje &m);
    void preguntarBloqueo(const Mensaje &m);
    void refrescarSeleccion();
    void instalarFilasVistas(class TaPintorBurbuja *burbuja);
    void instalarGestos();
    void contextoFilasVistas();
    void planearFilasVistas();
    void seguirFilasVistas();
    // Clicks, menus and tooltips on the painted rows (ZonasConversacion.cpp): true when the
    // event is used up.
    bool eventoDeLista(QEvent *evento);
    // A click on the zone `zona` of the message row `clave`: its action from the zones' table;
    // false when no action answers it.
    // `soloMirar`: only whether an action answers it (the pointing hand), nothing done.
    bool pulsarZona(const QString &clave, const Mensaje &m, const QString &zona, QPoint punto, bool soloMirar = false);
    struct ZonaEn {
        QString clave;
        Mensaje mensaje;
        QString zona;
    };
    // The message row and its zone under `punto` in the list's viewport; none off a message.
    std::optional<ZonaEn> zonaEn(QPoint punto) const;
    // The reactions row's menu: "¿Quién reaccionó?" (the reactions sheet), "Reaccionar…" (the picker).
    void mostrarMenuReacciones(const Mensaje &m, QPoint global);
    // The menu a right-click or a long press at `global` on `m` opens: the reactions row's over
    // its chips, else the message menu.
    void menuEn(const Mensaje &m, QPoint global);
    // A click on a zone of the rows kept here; false when it is none of theirs.
    bool pulsarZonaFila(const QString &clave, const Mensaje &m, const QString &zona);
    void refrescarConteoBusqueda(int coincidencias);
    bool escapeDeConversacion();
    // A window-modal confirmation; `si` runs only when accepted and the opening is the same.
    void confirmar(const QString &nombre, const QString &titulo, const QString &texto, const QString &boton,
                   std::function<void()> si);
    QString nombreOtro() const;
    void cablearComandosChat();
    Reloj &reloj() const;

    Partes m_p;
    Chat m_chat;
    QString m_idCargado;
    quint64 m_apertura = 0;

    std::unique_ptr<MessageStore> m_msgs;
    // Messages shown under the directory's name for their sender: the store's record and the one
    // made from it with that name (see visibles()).
    mutable QHash<QString, std::pair<MensajeCompartido, MensajeCompartido>> m_conNombre;
    std::unique_ptr<ChatDocStore> m_doc;
    std::unique_ptr<CarpetasStore> m_carpetas;
    std::unique_ptr<ProgramadosStore> m_programados;
    QPointer<HojasAcciones> m_acciones;   // the sheets of this opening
    QSet<QString> m_transcribiendo;       // voice notes whose transcription this view asked for
    CierresTarjetas *m_cierres = nullptr; // with the window's record store and the bubble painter
    FilasVoz *m_filasVoz = nullptr;       // with the bubble painter
    class PreviasEnlazadas *m_previasEnlazadas = nullptr;   // with the bubble painter
    TaGestosLista *m_gestos = nullptr;
    QSet<QString> m_filasVistas;          // row keys handed to them
    bool m_filasPlaneadas = false;

    std::optional<MsgCita> m_citando;
    QString m_busqueda;
    bool m_buscando = false;
    std::optional<QString> m_resaltado;
    std::optional<QString> m_mensajePorVer;   // irAMensaje's, until its row is shown
    bool m_hiloPorVer = false;                // and its thread opened then
    int m_paginasPorVer = 0;                  // older pages asked for it (buscarMensajePorVer)
    static constexpr int kPaginasHastaMensaje = 20;
    int m_indiceResultado = -1;
    bool m_grabando = false;
    bool m_seleccionando = false;
    QSet<QString> m_seleccionados;
    BarraSeleccion *m_barraSeleccion = nullptr;
    QToolButton *m_resultadoAnterior = nullptr;
    QToolButton *m_resultadoSiguiente = nullptr;
    QPushButton *m_bandaAvisoAdjunto = nullptr;
    std::optional<QString> m_borradorRestaurado;
    std::optional<QDateTime> m_leidoAlAbrir;
    std::optional<QString> m_anclaPaginacion;
    bool m_anclado = false;
    bool m_mostrarCarga = false;
    bool m_lejosDelFinal = false;
    // Inside the relayout a width change of the list asks for: the scroll bar coming or going
    // there resizes the viewport again, which must not start another relayout inside this one.
    bool m_ajustandoAncho = false;
    ColocacionLista *m_colocacion = nullptr;
    TaRetenerCuadros *m_retenidos = nullptr;
    QTimer *m_devolver = nullptr;
    // The chats left in the last minute, with the opening each was last left at: what is kept
    // for a chat's rows goes a minute after its last leave.
    QHash<QString, quint64> m_dejadas;
    bool m_destruyendo = false;
    QTimer *m_quieta = nullptr;
    quint64 m_refrescos = 0;   // refrescar() calls, so an opening that already refreshed does not again   // gives freed memory back, a moment after a conversation is left
    quint64 m_refrescosBandas = 0;
    QString m_estado;
    QString m_ultimoId;
    int m_cuantosVisibles = 0;
    bool m_leerAlVolver = false;   // a message came while the window was not in front
    QList<TaSubidaEnCurso> m_subidas;
    bool m_poniendoTexto = false;
    bool m_enfocarAlMostrar = false;   // opened hidden: the composer takes the focus when it shows
    bool m_seguirValor = false;
    bool m_revisarEscribiendo = false;   // a look at the typing line is planned
    class TaComandosChat *m_comandos = nullptr;   // seguirScroll runs for a change of position

    MensajesModelo *m_modelo = nullptr;
    TaAccionesMedia *m_media = nullptr; // media clicks, drags and voice rows (bubble painter only)
    DelegadoMensajes *m_delegado = nullptr;
    QListView *m_lista = nullptr;
    class BotonIdentidad *m_botonIdentidad = nullptr;
    class TagTipoChat *m_tagTipo = nullptr;
    QWidget *m_avatar = nullptr;
    QString m_claveAvatar;
    QLabel *m_titulo = nullptr;
    QLabel *m_subtitulo = nullptr;
    QToolButton *m_opciones = nullptr;
    QWidget *m_barraBuscar = nullptr;
    QLineEdit *m_campoBuscar = nullptr;
    QLabel *m_conteoBuscar = nullptr;
    QLabel *m_aviso = nullptr;
    BandaSinConexion *m_bandaSinConexion = nullptr;
    QPushButton *m_bandaFijados = nullptr;
    QString m_fijadoId;
    QWidget *m_cabecera = nullptr;
    QPushButton *m_botonHistorial = nullptr;
    QLabel *m_cargandoHistorial = nullptr;
    QStackedWidget *m_sobreLista = nullptr;
    QLabel *m_vacio = nullptr;
    TaErrorPanel *m_error = nullptr;
    QPushButton *m_bajar = nullptr;
    Compositor *m_compositor = nullptr;
    QWidget *m_pieComposer = nullptr;
    TaSoltarArchivos *m_soltarLista = nullptr;
    TaSoltarArchivos *m_soltarComposer = nullptr;
    QWidget *m_barraCita = nullptr;
    QLabel *m_textoCita = nullptr;
    QToolButton *m_adjuntar = nullptr;
    QPlainTextEdit *m_campo = nullptr;
    TaBotonEnviar *m_enviar = nullptr;
    QWidget *m_pieSolicitud = nullptr;
    QLabel *m_textoSolicitud = nullptr;
    QWidget *m_pieSoloAdmins = nullptr;
    QLabel *m_textoSoloAdmins = nullptr;
    class HojasConversacion *m_hojas = nullptr;
    class PanelInfoChat *m_panelInfo = nullptr;
    QToolButton *m_botonInfo = nullptr;
    int m_crecioPorPanel = 0;   // how much the window grew to make room for the panel
    QList<int> m_columnasAntesDelPanel;   // the splitter's widths before the panel took room
};

// The identity band's button: whatever it holds (avatar, texts) is its face; a click anywhere on
// it toggles the information panel. BandasConversacion.cpp.
class BotonIdentidad : public QAbstractButton {
    Q_OBJECT
public:
    explicit BotonIdentidad(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
};

