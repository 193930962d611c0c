#pragma once
// The main window's state and lifecycle: the area on screen, the selected chat and thread, what
// the chats column shows, the open chat-list sheet and the notice of a failed internal link; the
// values derived from them; and the starts and stops that follow the signed-in user, the active
// company, the area on screen and the user's name:
//  - the user: the block store's start hook, then the companies are loaded and `alVentanaLista`
//    says the window of this account is ready;
//  - the company: the selection is cleared (a chat waiting for the switch is selected), the
//    attachment queue emptied, the chat list and the directory restarted, the upload journal
//    resumed;
//  - the area: the area model of the area on screen is started (TaModeloArea), the one left is
//    stopped (each area decides how soon it lets go of its data);
//  - the counters: the chat on screen and the seen stamps of the feed and company areas.
// Nothing here draws: MainSplit shows it. GUI thread only.
#include "chat/ModosChats.h"
#include "chat/TaComandos.h"
#include "chat/TaNumerosVentana.h"
#include "chat/hilos/HiloRef.h"
#include "gate/PuertaModel.h"
#include "model/chats/Chat.h"
#include "model/mensajes/Mensaje.h"
#include "model/sesion/TaIdentidadServicios.h"
#include "settings/tiendas/AjustesAviso.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <optional>

class ChatStore;
class ColaAdjuntos;
class DirectorioStore;
class TaDiarioSubidas;
class TaIdentidadModelo;
class WorkspaceModel;

// An area's model as the window starts and stops it. The work area takes `onAbrirChat`, the
// settings area `onCambiarEspacio`.
class TaModeloArea {
public:
    virtual ~TaModeloArea() = default;
    virtual void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre) = 0;
    virtual void detener() = 0;
    std::function<void(const QString &chatId)> onAbrirChat;
    std::function<void(const QString &empresaId)> onCambiarEspacio;
    // Shows one post of the area (the feed's wall; the other areas have none).
    virtual void abrirPublicacion(const QString &postId) { (void)postId; }
    // Shows one section of the area by its id (the company area's; the others have none).
    virtual void abrirSeccion(const QString &seccionId) { (void)seccionId; }
    // Asks the window for a section of the company area ("reportes", "ingresos"…).
    std::function<void(const QString &seccionId)> onAbrirEmpresa;
    // Shows one item of the area by its kind ("tarea", "historia"…) and id; the areas without
    // such items show themselves only.
    virtual void abrirElemento(const QString &clase, const QString &id) { (void)clase, (void)id; }
    // An area the window makes ahead (MainSplit::Fabricas::adelantada), not on screen: starts,
    // quietly, what its first show reads for the active company, so that show finds it in
    // memory; iniciar() then takes it as it is. olvidar(): that company is no longer the active
    // one (what was prepared, or kept since the area was left, goes).
    virtual void preparar(const QString &empresaId, const QString &miUid, const QString &miNombre)
    {
        (void)empresaId, (void)miUid, (void)miNombre;
    }
    virtual void olvidar() {}
    // The pointer came onto the sidebar, on its way to an area perhaps: one prepared and let go
    // unseen may make ready again, now, what its first show reads (nothing by default).
    virtual void asomar() {}
    // The items the area shows opened now, as a desktop notice names them (a selected task, post,
    // request or record; a section: an empty id, any of its items). The area calls
    // `onALaVista` when that may have changed (the window sets it).
    virtual QList<AjustesDestinoAviso> aLaVista() const { return {}; }
    std::function<void()> onALaVista;
};

class MainSplitModelo : public QObject {
    Q_OBJECT
public:
    // Everything must outlive the model. `numeros` and `diario` may be null (no counters, no journal).
    struct Partes {
        WorkspaceModel *ws = nullptr;
        ChatStore *store = nullptr;
        DirectorioStore *dir = nullptr;
        ColaAdjuntos *adjuntos = nullptr;
        PuertaModel *puerta = nullptr;
        TaIdentidadModelo *identidad = nullptr;
        TaNumerosVentana *numeros = nullptr;
        TaDiarioSubidas *diario = nullptr;
    };
    enum class Contenido { preparando, split, sinEspacio };

    MainSplitModelo(Partes partes, std::optional<TaUsuarioSesion> usuario, QObject *parent = nullptr);
    ~MainSplitModelo() override;

    // Hooks: the block store's start for a uid, and the saved accounts told the window is ready.
    std::function<void(const QString &uid)> arrancarBloqueos;
    // The user's own presence for the company now active (the window's `PresenciaPropia`).
    std::function<void(const QString &uid, const QString &empresaId)> arrancarPresencia;
    std::function<void(const QString &uid)> alVentanaLista;
    // A chat as the chat list's row shows it (PreviasVisibles: the messages of whom the user
    // blocked left out), what the sidebar's unread chats are counted on; none: the store's record.
    // vistasCambiaron(): the view of chats `ids` changed (none: of every chat).
    std::function<ChatCompartido(const ChatCompartido &)> vistaDeChat;
    void vistasCambiaron(const std::optional<QSet<QString>> &ids);
    // An area left: once the switch has settled (kDevolverTrasSalirMs, again from the last switch),
    // the memory its screen and stores let go goes back to the system (glibc keeps the freed pages
    // in its heap otherwise: leaving the company area kept some 7 MiB). Tests count the calls.
    static constexpr int kDevolverTrasSalirMs = 2000;
    std::function<void()> devolverMemoria;
    // The active company changed (the permission gate follows it).
    std::function<void(const QString &uid, const QString &empresaId)> alCambiarEmpresa;
    // An area's model (not owned; null: the area has none yet).
    void fijarArea(Seccion s, TaModeloArea *modelo);
    // Asked for the model of an area the first time that area is the one on screen (or one is
    // opened in it), when fijarArea has not given it: the window makes an area's screens only
    // then. Null, or giving null: the area has none.
    std::function<TaModeloArea *(Seccion s)> pedirArea;

    // The window is on screen: runs what runs when it is shown, then follows every change.
    void mostrar();
    // The window goes away: the queue is emptied when its journal belongs to another (or no)
    // user, the feed, company and settings models stop and the chat on screen is withdrawn.
    void irse();
    void setUsuario(std::optional<TaUsuarioSesion> usuario);
    void setVentanaActiva(bool activa);

    // ---- state
    Seccion seccion() const { return m_seccion; }
    const std::optional<QString> &chatSelId() const { return m_chatSelId; }
    const std::optional<QString> &chatPorAbrir() const { return m_chatPorAbrir; }
    const ModoColumnaChats &modoChats() const { return m_modoChats; }
    const std::optional<HiloRef> &hiloSel() const { return m_hiloSel; }
    const std::optional<HojaLista> &hojaLista() const { return m_hojaLista; }
    const std::optional<PuertaAviso> &avisoEnlaceChat() const { return m_aviso; }
    bool ventanaActiva() const { return m_ventanaActiva; }
    QString miUid() const { return m_usuario ? m_usuario->uid : QString(); }
    QString empresaId() const;

    // The bindings of the columns.
    void setChatSelId(std::optional<QString> id);
    void setHiloSel(std::optional<HiloRef> hilo);
    void setHojaLista(std::optional<HojaLista> hoja);
    void cerrarAviso();
    // The sidebar's destination: reading gives the section; writing clears the thread, shows the
    // chat list and then the section.
    DestinoBarra destinoBarra() const { return DestinoBarra::area(m_seccion); }
    void setDestinoBarra(DestinoBarra d);
    // The column actions: a chat's threads, the company's threads, back to the chat list.
    void verHilosDeChat(const QString &chatId, const QString &titulo);
    void verHilosGlobales();
    void volverAChats();

    // ---- derived
    Contenido contenido() const;
    std::optional<Chat> chatSel() const;
    // The message a notice opens its chat at, taken (once) by the conversation that shows `chatId`;
    // `hilo`: its thread opened over it (a reply in it, or a mention there).
    struct MensajePorVer {
        QString chatId;
        QString mensajeId;
        bool hilo = false;
    };
    std::optional<MensajePorVer> tomarMensajePorVer(const QString &chatId);
    QString miNombre() const;
    QString claveArea() const;
    TaCuentasVentana cuentas() const;
    int noLeidos() const;
    QMap<Seccion, int> numerosArea() const;
    std::optional<QString> rutaEnPantalla() const;
    // The chat she is reading now: the one on screen while the window is in front. Its row and
    // the sidebar read it as leyendoAhora has it.
    std::optional<QString> chatLeyendo() const;
    QString claveSellos() const;

    // ---- operations
    void abrirChat(const QString &chatId);
    // The feed section with one of its posts chosen (a shared post's card in a chat).
    void abrirPublicacion(const QString &postId);
    // The company area at one of its sections (by SeccionEmpresa id).
    void abrirSeccionEmpresa(const QString &seccionId);
    void abrirEnlaceDeChat();
    // A password-reset link kept by the gate: Settings › Cuenta with its sheet and code.
    void abrirEnlaceRestablecer();
    // What a desktop notice opens: its chat, task, post, story, request, event, record, company
    // section or settings pane, in company `empresaId` (MainSplitModeloDestinos.cpp). Another of
    // the user's companies is made active first (its list read again when it is not there yet,
    // as an approved join request's is); one he is not in opens nothing, and the window says it is
    // of a company he no longer belongs to (`nombreEmpresa`, the notice's name for it).
    void abrirDestino(const QString &empresaId, const AjustesDestinoAviso &destino, const QString &nombreEmpresa = {});
    // "Es de Beta, un espacio de trabajo al que ya no perteneces." (no name: without it).
    static QString textoAvisoDeEmpresaPerdida(const QString &nombre);
    const std::optional<std::pair<QString, AjustesDestinoAviso>> &destinoPorAbrir() const { return m_destinoPorAbrir; }
    // What the window shows opened now, in the active company: the chat on screen in the chats
    // area, else the items of the area on screen (TaModeloArea::aLaVista). Whether the window is
    // in front is ventanaActiva's.
    QList<AjustesDestinoAviso> aLaVista() const;
    void cablearComandos(TaComandos &comandos);
    void arrancarArea();
    void soltarArea(DestinoBarra destino);
    void repasarMiNombre();
    void sellarLoQueSeVe();

signals:
    // Any state or derived value may have changed.
    void cambio();
    // What an area shows opened may have changed (aLaVista).
    void aLaVistaCambio();

private:
    void revisar();
    void tareaUsuario();
    void tareaEmpresa();
    QCoro::Task<> correrUsuario(quint64 vuelta, QString uid);
    // The settings' switch to a company: one the list lacks is looked for in a new read of it.
    QCoro::Task<> cambiarEspacio(QString id);
    // The destination in the company on screen.
    void irADestino(const AjustesDestinoAviso &destino);
    QCoro::Task<> cambiarParaDestino(QString empresaId, QString nombreEmpresa);
    // A reminder's notice: its chat, read from the reminder (else the work area).
    QCoro::Task<> abrirRecordatorio(QString id);
    template <class T>
    void poner(T &campo, const T &valor);
    // The model of area `s`, asked for (pedirArea) when there is none yet.
    TaModeloArea *area(Seccion s);
    // The area tells the window when what it shows opened may have changed.
    void seguirALaVista(TaModeloArea &m);

    Partes m_p;
    std::optional<TaUsuarioSesion> m_usuario;
    QMap<Seccion, TaModeloArea *> m_areas;
    bool m_mostrada = false;
    bool m_ventanaActiva = true;

    Seccion m_seccion = Seccion::chats;
    std::optional<QString> m_chatSelId;
    // The list's unread chats and how many of them the counters leave out (noLeidos), for one
    // revision of the chat list and one set of the counters' routes: the window asks several times
    // a switch. A new revision looks again only at the chats it changed (ChatStore::cambiadosDesde),
    // the whole list when the store cannot say which.
    struct MemoNoLeidos {
        quint64 revision = 0;   // of the chat list `pendientes` was worked out on
        QString empresa;
        QString uid;
        QSet<QString> rutasContadas;   // the counters' routes it was worked out against
        QSet<QString> contados;        // the ids of this company's chats among them
        QSet<QString> pendientes;      // the ids of the list's unread chats (the user's, not archived)
        int fuera = 0;                 // how many of them `contados` lacks
        std::optional<QString> leyendo;   // the chat she was reading (chatLeyendo) when they were
    };
    mutable std::optional<MemoNoLeidos> m_memoNoLeidos;
    // Counts `pendientes` again: the whole list, or only chat `id`.
    void contarPendientes(MemoNoLeidos &memo) const;
    void contarPendiente(MemoNoLeidos &memo, const QString &id) const;
    // Whether `chat` is one of them, as its row shows it (vistaDeChat, leyendoAhora while she
    // reads it).
    bool pendienteVisto(const ChatCompartido &chat, const MemoNoLeidos &memo) const;
    QTimer *m_devolver = nullptr;
    std::optional<QString> m_chatPorAbrir;
    std::optional<MensajePorVer> m_mensajePorVer;
    // A notice's destination waiting for its company to become the active one.
    std::optional<std::pair<QString, AjustesDestinoAviso>> m_destinoPorAbrir;
    std::optional<PuertaAviso> m_aviso;
    ModoColumnaChats m_modoChats;
    std::optional<HiloRef> m_hiloSel;
    std::optional<HojaLista> m_hojaLista;

    // What the observers saw last, to react to changes only.
    std::optional<QString> m_vistoEmpresa;
    std::optional<QString> m_vistoUid;
    bool m_vistoCargando = false;
    QString m_vistaClaveArea;
    QString m_vistoNombre;
    Seccion m_vistaSeccion = Seccion::chats;
    std::optional<std::optional<QString>> m_vistaRuta;
    QString m_vistaClaveSellos;
    bool m_revisando = false;
    bool m_otraRevision = false;
    quint64 m_vueltaUsuario = 0;
};
