#pragma once
// The chats column: the company's chats live from the ChatStore in one painted list. Above it a
// header with the view's title, the unread subtitle and the toolbar (all threads, the view menu,
// the new-chat menu), the search field and the type chips with their pending counts (in the
// pinned and archived views a band in their place). The rows follow `resumirLista`; with the
// "Espacios" chip they are grouped under one header per space. In place of the list: the
// skeleton while the first chats load, the error panel, the search's no-results state or the
// empty state. Each row has a context menu with the user's marks, block, copy and leave, and
// answers a sideways scroll with its swipe actions (read on the trailing side, pin on the
// leading). New chats come from the sheets and are selected once they arrive. The thread store
// is started once chats are on hand and told which chats exist. GUI thread only.
#include "chat/TiposChat.h"
#include "chat/AccionesChatLista.h"
#include "chat/ModosChats.h"
#include "chat/ResumenLista.h"
#include "chat/ResumenListaVivo.h"
#include "model/personas/Persona.h"

#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class BandaSinConexion;
class QAction;
class BloqueosStore;
class PreviasVisibles;
class EstadoConexion;
class BorradoresStore;
class ChatStore;
class DirectorioStore;
class HilosStore;
class ListaChatsModelo;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMessageBox;
class QStackedWidget;
class QTimer;
class QToolButton;
class TaChipFiltro;
class TaComandosArea;
class TaContador;
class TaErrorPanel;
class TaEsqueletoLista;
class TaNoDisponible;

class ChatsColumna : public QWidget {
    Q_OBJECT
public:
    enum class Estado { esqueleto, error, lista, sinResultados, vacio };
    static constexpr int kEsperasHilos = 30;
    static constexpr int kPasoHilosMs = 300;
    static constexpr int kComprobacionesNuevo = 25;
    static constexpr int kPasoNuevoMs = 200;

    ChatsColumna(ChatStore &store, DirectorioStore &dir, QWidget *parent = nullptr);
    ~ChatsColumna() override;

    // Optional collaborators (not owned); the drafts default to the shared store.
    void fijarHilos(HilosStore *hilos);
    // With the blocks, a chat whose last message is of somebody she blocked previews (and is
    // placed by) the newest message she does not hide (PreviasVisibles).
    void fijarBloqueos(BloqueosStore *bloqueos);
    const PreviasVisibles *previas() const { return m_previas; }
    PreviasVisibles *previas() { return m_previas; }
    // The chat she is reading now (open, the column on screen, the window in front; none: no
    // chat): its row reads as leyendoAhora has it.
    void fijarLeyendo(const std::optional<QString> &chatId);
    const std::optional<QString> &leyendo() const { return m_leyendo; }
    // A chat as its row shows and counts it: the previews her blocks change, read while she reads it.
    ChatCompartido vistaDe(const ChatCompartido &chat) const;
    void fijarBorradores(BorradoresStore *borradores);
    void fijarMiNombre(const QString &nombre) { m_miNombre = nombre; }
    // Whether the service can be reached (may be null): the band under the header, and the clock
    // in place of the tick of a last message still waiting.
    void fijarConexion(const EstadoConexion *conexion);
    BandaSinConexion *bandaSinConexion() const { return m_sinConexion; }

    // Marks the selected chat (none: no selection).
    void seleccionar(const std::optional<QString> &chatId);
    const std::optional<QString> &seleccion() const { return m_seleccion; }
    // Selects a chat once it is in the list (normal view, "Todos"), looking for it up to 25
    // times, 200 ms apart; given up silently after that or when the column goes.
    void seleccionarCuandoLlegue(const QString &chatId);
    int seleccionesPendientes() const;

    void fijarVista(VistaChats vista);
    void fijarFiltro(FiltroChats filtro);
    void fijarBusqueda(const QString &texto);
    VistaChats vista() const { return m_estado.vista; }
    FiltroChats filtro() const { return m_estado.filtro; }
    // The last summary's counts and space maps (its rows are in the model).
    const ResumenLista &resumen() const { return m_resumen; }
    Estado estado() const;

    QListView *lista() const { return m_lista; }
    ListaChatsModelo *modelo() const { return m_modelo; }
    QLineEdit *campoBusqueda() const { return m_busqueda; }
    TaChipFiltro *chip(FiltroChats f) const;
    QWidget *tiraFiltros() const { return m_tira; }
    QWidget *banda() const { return m_banda; }
    QString tituloBanda() const;
    QString simboloBanda() const;
    QToolButton *botonVerTodos() const { return m_verTodos; }
    QString titulo() const;
    QString subtitulo() const;
    TaNoDisponible *vacio() const { return m_vacio; }
    QToolButton *botonNuevoVacio() const { return m_nuevoVacio; }
    TaErrorPanel *panelError() const { return m_error; }
    QToolButton *botonHilos() const { return m_botonHilos; }
    TaContador *badgeHilos() const { return m_badgeHilos; }
    QToolButton *botonVista() const { return m_botonVista; }
    QToolButton *botonNuevo() const { return m_botonNuevo; }
    TaComandosArea *comandos() const { return m_comandos; }

    // The context menu of a row (a new menu, owned by the caller); null for a header.
    QMenu *menuDeFila(int fila);
    // Runs one of a chat's actions, as the menu and the swipes do.
    void ejecutar(AccionChatLista accion, const Chat &chat);
    // The person awaiting the block confirmation, and its dialog while open.
    const std::optional<PersonaBloqueo> &porBloquear() const { return m_porBloquear; }
    QMessageBox *dialogoBloqueo() const { return m_dialogoBloqueo; }
    QMessageBox *avisoDirecto() const { return m_avisoDirecto; }
    // Opens one of the list's sheets; the open sheet, if any. A sheet whose chat the permission
    // matrix refuses (a group without crearGrupos, a channel without crearCanales) does not
    // open: the reason is said instead (avisoPermiso).
    void abrirHoja(HojaLista hoja);
    // Why the matrix refuses the chat a sheet creates; none when it does not.
    static std::optional<QString> bloqueoDeHoja(HojaLista hoja);
    QMessageBox *avisoPermiso() const { return m_avisoPermiso; }
    // The new-chat menu's group and channel entries (disabled, with the reason, while refused).
    QAction *accionNuevoGrupo() const { return m_nuevoGrupo; }
    QAction *accionNuevoCanal() const { return m_nuevoCanal; }
    QWidget *hojaAbierta() const { return m_hoja; }
    // What the sheets' callbacks do (public for the menus and tests).
    void crearDirecto(const Persona &persona);
    void crearEspacio(const QString &nombre, bool canal, const QStringList &miembros = {});
    void crearNota(const QString &titulo, const QString &tipo);
    // The thread store's start is still being waited for.
    bool esperandoHilos() const;

signals:
    void chatElegido(const QString &chatId);
    // A chat the column just made (a creation sheet) is there and chosen: the window shows it,
    // from whatever area the sheet was opened.
    void chatNuevoElegido(const QString &chatId);
    // The selected chat was left: the detail column closes it.
    void seleccionQuitada();
    // The company-wide threads sheet (HojaLista::hilos).
    void hojaHilosPedida();
    void hilosGlobalesPedidos();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void recargar();
    void aplicarResumen();
    void mostrarEstado();
    void elegirEncabezado(const QModelIndex &indice);
    void pedirBloqueo(const PersonaBloqueo &persona);
    void avisarDirectoBloqueado(const QString &nombre);
    void avisarSinPermiso(const QString &motivo);
    // The column's one "No se puede" notice kept in `abierto` (a newer one closes it).
    void abrirAviso(QMessageBox *&abierto, const QString &nombre, const QString &texto);
    void refrescarNuevo();
    void arrancarHilos();
    void mirarHilos();
    void mirarNuevos();
    void sincronizarComandos();
    void deslizar(int fila, double dx);

    ChatStore &m_store;
    DirectorioStore &m_dir;
    HilosStore *m_hilos = nullptr;
    BloqueosStore *m_bloqueos = nullptr;
    PreviasVisibles *m_previas = nullptr;   // with the blocks: the previews her rows show
    std::optional<QString> m_leyendo;       // the chat she is reading now
    BorradoresStore *m_borradores = nullptr;
    QString m_miNombre;
    EstadoLista m_estado;
    // The summary follows the chats each revision changed; m_resumen is its last result.
    ResumenListaVivo m_vivo;
    ResumenLista m_resumen;
    bool m_hayFilas = false;
    QStringList m_idsConocidos;
    QString m_empresaHilos;   // the company the thread store was started (or is awaited) for

    QLabel *m_titulo = nullptr;
    QLabel *m_subtitulo = nullptr;
    QToolButton *m_botonHilos = nullptr;
    TaContador *m_badgeHilos = nullptr;
    QToolButton *m_botonVista = nullptr;
    QToolButton *m_botonNuevo = nullptr;
    QLineEdit *m_busqueda = nullptr;
    BandaSinConexion *m_sinConexion = nullptr;
    QWidget *m_tira = nullptr;
    QList<TaChipFiltro *> m_chips;
    QWidget *m_banda = nullptr;
    QLabel *m_tituloBanda = nullptr;
    QLabel *m_simboloBanda = nullptr;
    QToolButton *m_verTodos = nullptr;
    QStackedWidget *m_pila = nullptr;
    TaEsqueletoLista *m_esqueleto = nullptr;
    TaErrorPanel *m_error = nullptr;
    QWidget *m_panelVacio = nullptr;
    TaNoDisponible *m_vacio = nullptr;
    QToolButton *m_nuevoVacio = nullptr;
    ListaChatsModelo *m_modelo = nullptr;
    QListView *m_lista = nullptr;
    TaComandosArea *m_comandos = nullptr;

    std::optional<QString> m_seleccion;
    bool m_poniendo = false;
    // A key on the list is being handled: the chat it moves to opens, the keys stay the list's.
    bool m_conTeclas = false;
    std::optional<PersonaBloqueo> m_porBloquear;
    QMessageBox *m_dialogoBloqueo = nullptr;
    QMessageBox *m_avisoDirecto = nullptr;
    QMessageBox *m_avisoPermiso = nullptr;
    QAction *m_nuevoGrupo = nullptr;
    QAction *m_nuevoCanal = nullptr;
    QWidget *m_hoja = nullptr;

    QTimer *m_relojHilos = nullptr;
    int m_esperasHilos = 0;
    QTimer *m_relojNuevos = nullptr;
    QHash<QString, int> m_nuevos;   // chat id -> checks done
    int m_filaDeslizada = -1;
    double m_deslizado = 0;
};
