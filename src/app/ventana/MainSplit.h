#pragma once
// The main window's content once an account is in: the preparing screen while its companies load,
// the three columns (QSplitter: SidebarView, content, detail) once it has one, the no-company
// screen otherwise. It owns the chat list and directory stores of the active company, the
// attachment queue, the window's commands (TaComandos, found by the menus) and the model of its
// state (MainSplitModelo); the columns show what the model says:
//  - no active company: a spinner in the content and detail columns;
//  - chats: the chat list, or the threads of a chat or of the company; in the detail column the
//    selected chat's conversation (ChatDetailView, closed when the column shows anything else),
//    the selected thread, or the placeholder asking to choose one;
//  - the other areas: the screens their factory makes when the area is first shown; an area whose
//    factory gives none shows that the section is not available ("Esta sección todavía no está
//    disponible en esta versión.").
// The column widths are kept within their limits and saved ("ventana/columnas"). Built anew for
// every signed-in account. GUI thread only.
#include "app/ventana/MainSplitModelo.h"
#include "chat/hilos/HiloSheet.h"
#include "model/TaNube.h"

#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace db {
class Database;
}
class AuthModel;
class BloqueosStore;
class EstadoConexion;
class PresenciaPropia;
class HilosStore;
class RegistrosChat;
class ChatDetailView;
class HiloSheet;
class HilosColumna;
class HilosGlobalSheet;
struct Mensaje;
class ChatsColumna;
class ColaAdjuntos;
namespace auth { class Auth; }
namespace storage { class Storage; }
class QPushButton;
class QSplitter;
class QStackedLayout;
class QStackedWidget;
class SidebarView;
class TaArea;
class TaNoDisponible;
class TaRetenerCuadros;
class QTimer;

class MainSplit : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kClaveColumnas = "ventana/columnas";

    // The screens of an area other than chats: its content and detail columns and its model
    // (registered with the window's model, which starts and stops it). Whatever owns the model
    // is a child of `padre`; the columns are deleted before it.
    struct PantallaArea {
        QWidget *contenido = nullptr;
        QWidget *detalle = nullptr;
        TaModeloArea *modelo = nullptr;
        // The area that makes the columns again after they were let go; none: they stay.
        TaArea *area = nullptr;
    };
    // An area's columns left for this long are deleted (its model stays: TaArea) and made again
    // when it shows next; an edit in progress in them makes them wait again.
    static constexpr int kSoltarPantallasTrasMs = 30'000;
    void fijarEsperaPantallas(int ms) { m_esperaPantallas = ms; }   // tests
    // The columns of area `s` are waiting to be let go.
    bool pantallasPorSoltar(Seccion s) const;

    struct Fabricas {
        std::function<QWidget *(QWidget *padre)> preparando;
        std::function<QWidget *(QWidget *padre)> sinEspacio;
        // Asked once per area, the first time the area is shown (or something is opened in
        // it), not when the window is made: the first frame shows the chat list, and the other
        // areas' screens cost a third of the window's making. An area it gives nothing for
        // shows the placeholder.
        std::function<PantallaArea(Seccion s, QWidget *padre)> area;
        // Areas made ahead: their model and area (no columns), asked once per section once the
        // active company's chat list has its first answer, and prepared for that company after
        // the frame that paints it (TaModeloArea::preparar), their columns made a turn later (let
        // go, when not shown, as any area's left), so the area's first show finds its data in
        // memory and only switches to them; another company made active drops what was prepared
        // (olvidar) and prepares again. Nothing given, or nothing for a section: that area waits
        // for its first show.
        std::function<PantallaArea(Seccion s, QWidget *padre)> adelantada;
        // The areas made ahead wait for the pointer to come onto the sidebar, on its way to one
        // of them perhaps, and are prepared then (and from then on, for every company made active
        // in this window), not once the chat list is painted: a session that stays on its chats
        // holds none of their data. Until then an area shown (a shortcut) is made on its show.
        bool adelantarAlAsomar = false;
        // With adelantarAlAsomar: the areas are prepared anyway this long after the chat list's
        // first answer (the start's freed pages given back first), one at a time while the user
        // gives no input, each once the one before has its answers and its columns, so the first
        // show of any of them only switches to it; the pointer on the sidebar before then
        // prepares the rest at once. Negative: only the pointer does.
        int adelantarEnReposoTrasMs = -1;
    };

    // Everything given must outlive the view; `numeros` and `diario` may be null.
    MainSplit(db::Database &db, AuthModel &auth, WorkspaceModel &ws, TaNumerosVentana *numeros, Fabricas fabricas,
              std::function<void()> cerrarSesion, QWidget *parent = nullptr, TaDiarioSubidas *diario = nullptr);
    ~MainSplit() override;

    // The cloud functions the window's stores call (the thread index build). Until it is given
    // the window has no thread store and the chat list counts no threads.
    void fijarNube(TaLlamadaNube nube);
    // The object storage the attachment queue uploads to (and deletes cancelled uploads from).
    // Until it is given, queued files fail with a clear message.
    void fijarAlmacen(storage::Storage &almacen, auth::Auth *auth);
    HilosStore *hilosStore() { return m_hilosStore.get(); }

    MainSplitModelo &modelo() { return *m_modelo; }
    ChatStore &store() { return *m_store; }
    DirectorioStore &dir() { return *m_dir; }
    // The signed-in user's blocked people, started with the window's user; the chat screens
    // read it.
    BloqueosStore &bloqueos() { return *m_bloqueos; }
    ColaAdjuntos &adjuntos() { return *m_adjuntos; }
    TaComandos *comandos() const { return m_comandos; }
    QString uid() const { return m_modelo->miUid(); }

    QSplitter *split() const { return m_split; }
    SidebarView *barra() const { return m_barra; }
    // After the chat list's first answer, the freed pages of the session's first answers go back
    // to the system this long later (MainSplitModelo::devolverMemoria), once.
    static constexpr int kDevolverTrasEntrarMs = 3000;
    // An area shown before its stores answered, or before its columns took the answers
    // (TaArea::completa: a shortcut before the pointer came onto the sidebar, a click as it
    // arrives or while the areas are made ahead) keeps the window's last frame for at most this
    // long, so the frame that comes has the area whole, not its placeholders and then its figures
    // (as a conversation waits for its first page: ChatDetailView). Long enough for the service's
    // answer of 1,000 tasks a start of the day has not cached (150-200 ms on a loaded host).
    static constexpr int kEsperaRespuestasMs = 250;
    void fijarEsperaRespuestas(int ms) { m_esperaRespuestas = ms; }   // tests
    // The window's frames held for an area's answers.
    bool esperandoRespuestas() const;
    // The areas made ahead at rest (Fabricas::adelantarEnReposoTrasMs): the next starts once no
    // input came for kReposoMs (looked at every kMirarReposoMs) and the one before is done, or
    // was asked kAdelantoMaximoMs ago.
    static constexpr int kReposoMs = 300;
    static constexpr int kMirarReposoMs = 50;
    static constexpr int kAdelantoMaximoMs = 3000;
    // Every area made ahead while the window rested (tests, measurements).
    bool adelantadasEnReposo() const { return m_reposoHecho; }
    ChatsColumna *chats() const { return m_chats; }
    // The page shown: the preparing screen, the split or the no-company screen.
    QWidget *paginaActual() const;
    // The screens of area `s`, made now if they were not (or were let go); empty when it has none.
    PantallaArea pantallaDe(Seccion s);
    // Whether the screens of area `s` are there (made, and not let go since).
    bool areaHecha(Seccion s) const;
    // What stands in the content and detail columns now.
    QWidget *contenidoActual() const;
    QWidget *detalleActual() const;
    // The open conversation's screen; null until a chat was first selected.
    ChatDetailView *conversacion() const { return m_conversacion; }
    // The threads column (a chat's or the company's threads); null until first shown.
    HilosColumna *hilosColumna() const { return m_hilosColumna; }
    // The selected thread in the detail column; null while none is shown.
    HiloSheet *hiloEnDetalle() const { return m_hiloDetalle; }
    // Opens the thread of `padre` (a message of the open chat) over the window.
    void abrirHilo(const Mensaje &padre);
    // The company-wide threads sheet (the chat list's "hilos" sheet).
    HilosGlobalSheet *abrirHilosGlobales();

    // Shows or hides the sidebar (the menus' "Ocultar barra lateral").
    void alternarBarra();

    // The widths the columns start with when nothing was saved.
    static QList<int> anchosIniciales(int total);
    // The line under "Ya no formas parte de …" when the company on screen is taken from him;
    // `ahora` the name of the one he is in now.
    static QString textoEmpresaPerdida(const std::optional<QString> &ahora);

protected:
    void showEvent(QShowEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    // The pointer entering the sidebar: the areas made ahead are told (TaModeloArea::asomar).
    // The top-level window activated, deactivated, minimised, shown or hidden: the model is told.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void repintar();
    // Follows the top-level window this view is in now (Qt tells it, not its pages, of activation
    // and minimising) and tells the model whether it is in front.
    void seguirVentana();
    bool alFrente() const;
    // Tells the model whether the window is in front now; the conversation reads what came
    // meanwhile when it comes in front.
    void mirarFrente();
    // The conversation screen for the active company and user, made when first needed.
    ChatDetailView *conversacionPara(const QString &empresaId);
    void cerrarConversacion();
    // What the thread views and lists of the active company are given.
    HiloSheet::Partes partesHilo() const;
    HilosColumna *hilosColumnaPara(const QString &empresaId);
    HiloSheet *hiloDetallePara(const struct HiloRef &hilo);
    void soltarHiloDetalle();
    void guardarAnchos();
    void restaurarAnchos();
    // The columns of the areas not on screen wait to be let go; the one on screen keeps its own.
    void vigilarPantallas();
    void soltarPantallas(Seccion s);
    // The areas made ahead follow the active company (Fabricas::adelantada).
    void seguirAdelantadas();
    void prepararAdelantadas();
    // The columns of area `s` made ahead for `empresa` (TaArea::adelantarPantallas), once no
    // area's answers are waited for (looked at again every kEsperaColumnasMs).
    void adelantarColumnas(Seccion s, const QString &empresa, bool pintar);
    static constexpr int kEsperaColumnasMs = 10;
    // Area `s` prepared for the active company (once per company), its columns a turn later;
    // `asomada`: told at once that a click may come (TaModeloArea::asomar); `pintar`: what their
    // first frame paints made ahead too (TaArea::Adelanto::pintar).
    void prepararAdelantada(Seccion s, bool asomada, bool pintar);
    // The model of area `s` made (with its area) and started for the active company; null when it
    // has none, or when it is the area on screen (the window started it).
    TaModeloArea *modeloAdelantado(Seccion s);
    // The feed is prepared after the frame that paints the chat list's first answer, before the
    // preparation at rest and without waiting for the window to rest: its answers were the
    // slowest (today's mood, the stories, the members, the cards' last comments: on a day's
    // first start the service's), and a click in the seconds after the start waited for them and
    // made its columns in the click. Ajustes then, its stores started at once: its show waited for
    // the @ read from the service and made its columns in the click. Their columns are laid out,
    // not painted ahead.
    void cebarAdelantadas();
    // The next area made ahead while the window rests (Fabricas::adelantarEnReposoTrasMs), once
    // the one before is done and no input came for kReposoMs (looked at every kMirarReposoMs), or,
    // once the pointer came onto the sidebar, as soon as the one before is done.
    void adelantarEnReposo();
    // adelantarEnReposo in `ms` (or sooner, when it was to come later); adelantarYa: now (the
    // first area at once), or once the chat list has its first answer.
    void pedirAdelanto(int ms);
    void adelantarYa();
    bool adelantadaEnCurso(Seccion s) const;
    // What `area` makes ahead waits while another area's show is held (TaArea::fijarCeder).
    void cederA(TaArea *area);

    // The area on screen (none: chats) held until its answers come, or let go (kEsperaRespuestasMs).
    void esperarRespuestas(TaArea *area, bool llega);

    std::unique_ptr<ChatStore> m_store;
    std::unique_ptr<DirectorioStore> m_dir;
    std::unique_ptr<BloqueosStore> m_bloqueos;
    std::unique_ptr<PresenciaPropia> m_presencia;   // the user's own presence in the company
    std::unique_ptr<EstadoConexion> m_conexion;      // whether the service can be reached
    // The records chat cards stand for, shared by the conversation's bubbles and sheets; made
    // afresh with each conversation screen (one per company and user), so nothing crosses accounts.
    std::unique_ptr<RegistrosChat> m_registros;
    std::unique_ptr<HilosStore> m_hilosStore;   // owned here, started by the chat list
    ColaAdjuntos *m_adjuntos = nullptr;
    AuthModel &m_auth;
    WorkspaceModel &m_ws;
    Fabricas m_fabricas;
    MainSplitModelo *m_modelo = nullptr;
    TaComandos *m_comandos = nullptr;

    QStackedLayout *m_paginas = nullptr;
    QWidget *m_preparando = nullptr;
    QWidget *m_sinEspacio = nullptr;
    QSplitter *m_split = nullptr;
    SidebarView *m_barra = nullptr;
    QStackedWidget *m_contenido = nullptr;
    QStackedWidget *m_detalle = nullptr;
    TaNoDisponible *m_esperaContenido = nullptr;
    TaNoDisponible *m_esperaDetalle = nullptr;
    ChatsColumna *m_chats = nullptr;
    HilosColumna *m_hilosColumna = nullptr;
    QPointer<HiloSheet> m_hiloDetalle;
    TaNoDisponible *m_area = nullptr;
    QMap<Seccion, PantallaArea> m_pantallas;
    QMap<Seccion, QTimer *> m_soltarPantallas;
    QString m_preparadasPara;         // the company they were prepared for
    bool m_prepararPedido = false;    // waiting for the frame that paints the chat list
    bool m_barraAsomada = false;      // the pointer has come onto the sidebar (adelantarAlAsomar)
    QList<Seccion> m_preparadas;      // the areas prepared for m_preparadasPara, in order
    bool m_reposoPedido = false;      // the preparation at rest is under way (adelantarEnReposoTrasMs)
    bool m_reposoHecho = false;       // and done: later companies are prepared as the pointer would
    QElapsedTimer m_entrada;          // since the user's last input, while it rests
    QObject *m_vigiaEntrada = nullptr;   // what restarts it, until the preparation at rest ends
    QElapsedTimer m_enCurso;          // since the area being made ahead at rest was asked
    QTimer *m_adelanto = nullptr;     // the next look of adelantarEnReposo
    bool m_devueltaTrasEntrar = false;   // the memory of the first answers given back (once)
    int m_esperaPantallas = kSoltarPantallasTrasMs;
    int m_esperaRespuestas = kEsperaRespuestasMs;
    TaRetenerCuadros *m_retenidos = nullptr;   // the window's frames, while an area's answers come
    QPointer<TaArea> m_esperada;               // that area
    Seccion m_seccionPintada = Seccion::chats;  // the area the last repaint showed
    TaNoDisponible *m_detalleVista = nullptr;
    ChatDetailView *m_conversacion = nullptr;
    db::Database &m_db;
    bool m_anchosPuestos = false;
    bool m_listaPintada = false;
    bool m_primeraVez = true;
    QPointer<QWidget> m_superior;   // the top-level window followed
    std::optional<QUuid> m_avisoMostrado;
};
