#pragma once
// The thread of one message: the parent message above its replies, the replies as bubbles (the
// conversation's list model, delegate and bubble painter), the attachments still being sent to
// the thread after them, and a composer below. It is shown as a dialog (`HiloDialogo`: 520×460
// at least, 640×600 at first, 900×860 at most, with "Cerrar") or as the main window's detail
// column (`enColumna`: no minimum, no "Cerrar"); both are this one widget.
//
// Top to bottom: the toolbar (title = the thread's name, "en <chat>", "Nombre del hilo", "Marcar
// resuelto" / "Reabrir hilo"), the banner (an accent bar, green while resolved; the parent's
// author, text and "N mensajes en el hilo"), the selection bar while selecting, the attachment
// queue's warning, the list (or "No se pudo cargar el hilo", "Hilo vacío", a spinner) and the
// composer (quote, attach menu, a field of 1 to 5 lines, voice, send), or, in a channel the user
// may not write in, "Solo los administradores pueden publicar en este canal.".
//
// Lifecycle: the first time it shows, it marks the thread read by the user (`hiloVistoN.<uid>` =
// the parent's count as handed in, and the local seen marks), listens to the parent's document
// (the banner, the toolbar and the lists of threads follow it; a reply that arrives while the
// view is shown is marked read the same way), starts its own MessageStore on the thread's `hilo`
// collection and restores the draft (key chat#hilo#parent). Its destruction is the
// teardown: the store stops, the selection goes, a recording is discarded; nothing is written.
// Replies go through MessageStore::enviarTexto (the reply and the parent's counters in one batch,
// mentions once the reply is in); files and voice notes through the window's attachment queue with
// the parent as destination. Delayed work (the highlight's 1.6 s) carries the view as its context
// and does nothing once the view is gone. GUI thread only; nothing here waits on the service.
#include "chat/hilos/HiloRef.h"
#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/conversacion/FilasConversacion.h"
#include "model/chats/Chat.h"
#include "model/mensajes/Mensaje.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

namespace db {
class Database;
}
class BarraGrabacionVoz;
class QLabel;
class QToolButton;

// The pieces of the thread views' bars (the thread's and its lists'): a flat tool button named
// `nombre`, its text beside the symbol in the brand colour (none without `simbolo`), the text also
// its accessible name, `ayuda` its tooltip; a label named `nombre` of plain text (what members
// write is never read as markup) at `puntos` on taFuente's scale.
QToolButton *botonBarraHilo(QWidget *padre, const char *nombre, const QString &texto, const QString &simbolo,
                            const QString &ayuda);
QLabel *etiquetaHilo(QWidget *padre, const char *nombre, double puntos, QFont::Weight peso = QFont::Normal);
// A bar's title (a chat's or a thread's name, any length): cut with an ellipsis when short of room.
QLabel *tituloBarraHilo(QWidget *padre, const char *nombre);
class BloqueosStore;
class ChatStore;
class ColaAdjuntos;
class Compositor;
class DelegadoMensajes;
class DirectorioStore;
class HojasAcciones;
class MensajesModelo;
class MessageStore;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RegistrosChat;
class TaErrorPanel;
class TaGrabadorVoz;
class TaPintorBurbuja;
struct TaReglasPermisos;
class TaNoDisponible;
class Reloj;

class TaSoltarArchivos;

class HiloSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoBurbuja = 360;
    static constexpr int kResaltadoMs = 1600;
    static constexpr int kLineasMax = 5;

    struct Partes {
        db::Database *db = nullptr;
        QString empresaId;
        QString miUid;
        QString miNombre;
        DirectorioStore *dir = nullptr;
        const ChatStore *chats = nullptr;      // the user's chats: forwarding, and the thread's live chat
        BloqueosStore *bloqueos = nullptr;     // may be null: nobody is hidden, nobody can be blocked
        ColaAdjuntos *cola = nullptr;          // may be null: no attachments, no voice notes
        RegistrosChat *registros = nullptr;    // told of the records conversions make (may be null)
        const TaReglasPermisos *reglas = nullptr;   // null: the app's gate
        Reloj *reloj = nullptr;                // null: the system clock
    };

    HiloSheet(Partes partes, HiloRef hilo, bool enColumna, QWidget *parent = nullptr);
    ~HiloSheet() override;

    const HiloRef &hilo() const { return m_hilo; }
    bool enColumna() const { return m_enColumna; }
    const Partes &partes() const { return m_p; }

    // --- What the view shows and derives (tests read it). ---
    std::optional<Chat> chatVivo() const;
    QList<MensajeCompartido> visibles() const;
    bool puedoEscribir() const;
    // Why the user may not send attachments here now (the gate's refusal), if so.
    std::optional<TaBloqueo> bloqueoAdjuntos() const;
    // Replying in threads is the matrix's `hilos`: refused, the composer gives way to the reason.
    std::optional<TaBloqueo> bloqueoHilos() const;
    bool hayTexto() const;
    bool resuelto() const { return m_resuelto; }
    // "" (the list), "cargando", "error", "vacio".
    QString estado() const { return m_estado; }
    QString placeholder() const;
    const std::optional<MsgCita> &citando() const { return m_citando; }
    const std::optional<QString> &resaltado() const { return m_resaltado; }
    bool seleccionando() const { return m_seleccionando; }
    const QSet<QString> &seleccionados() const { return m_seleccionados; }
    // The visible replies whose id is selected, in thread order.
    QList<Mensaje> mensajesSeleccionados() const;
    bool grabando() const;

    MessageStore *store() const { return m_store.get(); }
    MensajesModelo *modelo() const { return m_modelo; }
    DelegadoMensajes *delegado() const { return m_delegado; }
    QListView *lista() const { return m_lista; }
    Compositor *compositor() const { return m_compositor; }
    // The drop target over the whole thread, active while the user may write and attach.
    TaSoltarArchivos *soltar() const { return m_soltar; }
    QWidget *pieSoloAdmins() const { return m_pieSoloAdmins; }
    QToolButton *botonCerrar() const { return m_cerrar; }
    QToolButton *botonNombre() const { return m_botonNombre; }
    QToolButton *botonResuelto() const { return m_botonResuelto; }
    QWidget *barraAcento() const { return m_acento; }
    QLabel *autorBanner() const { return m_autorBanner; }
    QLabel *textoBanner() const { return m_textoBanner; }
    QLabel *conteoBanner() const { return m_conteoBanner; }
    QLabel *titulo() const { return m_titulo; }
    QLabel *subtitulo() const { return m_subtitulo; }
    QWidget *barraSeleccion() const { return m_barraSeleccion; }
    QLabel *conteoSeleccion() const { return m_conteoSeleccion; }
    QPushButton *bandaAviso() const { return m_bandaAviso; }
    TaNoDisponible *vacio() const { return m_vacio; }
    TaErrorPanel *panelError() const { return m_error; }
    HojasAcciones *hojas() const;
    TaPintorBurbuja *pintor() const { return m_pintor.get(); }

    // --- Actions (the controls call them; tests too). ---
    void enviar();
    void adjuntar(const QStringList &rutas);
    void grabarNotaVoz();
    void citar(const Mensaje &m);
    void quitarCita();
    void resaltar(const QString &id);
    // The name sheet ("Nombre del hilo"); `guardarNombre` is its "Guardar": `hiloTitulo` trimmed,
    // or removed when nothing is left.
    void pedirNombre();
    void guardarNombre(const QString &nombre);
    void alternarResuelto();
    // Escape: a recording is discarded, else the selection left, else the quote dropped.
    bool escape();

    // --- Reply actions and selection (AccionesHilo.cpp). ---
    TaOfertaMensaje ofertaDe(const Mensaje &m) const;
    QList<TaEntradaMenu> menuDe(const Mensaje &m) const;
    // Runs a menu entry of `m` by its id, only when its menu offers it now.
    void ejecutarAccion(const QString &id, const Mensaje &m);
    void mostrarMenuDe(const Mensaje &m, QPoint global);
    void ponerSeleccion(bool activa, const std::optional<QString> &con = std::nullopt);
    void alternarSeleccion(const QString &id);
    void copiarSeleccion();
    void reenviarSeleccion();
    void borrarSeleccion();   // asks first
    // The reminder dialog's choice: a personal reminder "En el hilo de "chat": summary".
    bool guardarRecordatorio(const Mensaje &m, int opcion);
    // The delete of several replies as confirmed ("Eliminar").
    void eliminarVarios(const QList<Mensaje> &mensajes);

signals:
    // The dialog variant's "Cerrar" (and Escape with nothing else to undo).
    void cerrarPedido();
    // The parent as stored changed while the thread is open (its replies, last reply, name,
    // resolved mark or the user's seen count): the lists of threads show it so.
    void padreCambio(const HiloRef &hilo);

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construir();
    QWidget *construirBarra();
    QWidget *construirBanner();
    QWidget *construirSeleccion();
    void arrancar();
    void escucharPadre();
    void recibirPadre(const Mensaje &padre);
    void marcarVisto(qint64 n);
    void refrescar();
    void refrescarFilas();
    void refrescarCromo();
    void refrescarPie();
    void refrescarAviso();
    void ponerContextoPintor();
    void alCambiarTexto();
    void llenarMenuAdjuntar(class QMenu *menu);
    void elegirArchivos(bool soloMedios);
    void cerrarGrabacion();
    void enviarNotaVoz();
    void avisarProblemaVoz();
    bool clicEnLista(class QMouseEvent *evento);
    bool pulsarZona(const Mensaje &m, const QString &zona);
    void accionSubida(const QString &id, const QString &etiqueta);
    void confirmarBorrado(const Mensaje &m);
    void confirmarBloqueo(const Mensaje &m);
    void pedirRecordatorio(const Mensaje &m);
    void avisoAutz(const QString &texto);
    void refrescarSeleccion();
    std::optional<Mensaje> mensajeDe(const QString &id) const;

    Partes m_p;
    HiloRef m_hilo;
    bool m_enColumna = false;
    bool m_arrancado = false;
    bool m_resuelto = false;
    QString m_estado;
    std::optional<MsgCita> m_citando;
    std::optional<QString> m_resaltado;
    bool m_seleccionando = false;
    QSet<QString> m_seleccionados;
    bool m_poniendoTexto = false;
    int m_ultimoConteo = 0;
    bool m_colocado = false;   // the first replies arrived (they do not scroll)
    QString m_ultimaSubida;
    QList<TaSubidaEnCurso> m_subidas;

    std::unique_ptr<MessageStore> m_store;
    db::ListenerRegistration m_escuchaPadre;
    std::shared_ptr<TaPintorBurbuja> m_pintor;
    MensajesModelo *m_modelo = nullptr;
    DelegadoMensajes *m_delegado = nullptr;
    QListView *m_lista = nullptr;
    QStackedWidget *m_centro = nullptr;
    TaNoDisponible *m_vacio = nullptr;
    TaNoDisponible *m_cargando = nullptr;
    TaErrorPanel *m_error = nullptr;
    Compositor *m_compositor = nullptr;
    TaSoltarArchivos *m_soltar = nullptr;   // files dropped on the thread ("Suelta para enviar al hilo")
    QWidget *m_pieSoloAdmins = nullptr;
    QToolButton *m_cerrar = nullptr;
    QToolButton *m_botonNombre = nullptr;
    QToolButton *m_botonResuelto = nullptr;
    QLabel *m_titulo = nullptr;
    QLabel *m_subtitulo = nullptr;
    QWidget *m_acento = nullptr;
    QLabel *m_autorBanner = nullptr;
    QLabel *m_textoBanner = nullptr;
    QLabel *m_conteoBanner = nullptr;
    QWidget *m_barraSeleccion = nullptr;
    QLabel *m_conteoSeleccion = nullptr;
    QList<QPushButton *> m_accionesSeleccion;
    QPushButton *m_reenviarSeleccion = nullptr;
    QPushButton *m_bandaAviso = nullptr;
    QPointer<HojasAcciones> m_hojas;
    QPointer<TaGrabadorVoz> m_grabador;
    QPointer<BarraGrabacionVoz> m_barraVoz;
};

// The thread view as a dialog over the window: 520×460 at least, 640×600 at first, 900×860 at
// most; it deletes itself when closed.
class HiloDialogo : public QDialog {
    Q_OBJECT
public:
    HiloDialogo(HiloSheet::Partes partes, HiloRef hilo, QWidget *parent);
    HiloSheet *vista() const { return m_vista; }

protected:
    // Opens with the focus in the reply field; Escape (which reaches here from any of its
    // controls) undoes what the thread has under way, else closes it.
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(class QKeyEvent *evento) override;

private:
    HiloSheet *m_vista = nullptr;
};
