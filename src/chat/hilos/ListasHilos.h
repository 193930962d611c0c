#pragma once
// The three lists of threads, each drawing its rows with FilaHilo:
//  - `HilosDelChatSheet`: the threads of one chat, a sheet of the conversation ("Hilos · chat",
//    search "Buscar hilo" over the threads' names only); a row opens the thread over the sheet;
//  - `HilosColumna`: the main window's threads column, for one chat (its own conversation store,
//    live) or for the whole company (the window's HilosStore, swept); "Chats" goes back to the
//    chat list, "Actualizar" sweeps the company again; the selected row is the window's thread,
//    shown in the detail column;
//  - `HilosGlobalSheet`: every thread of the company in a sheet ("Hilos", "N con respuestas
//    nuevas", search "Buscar hilos", never trimmed), "Actualizar" sweeps again; a row opens the
//    thread over the sheet.
// All three split the threads into "Abiertos" and "Completados" and offer, on a row's menu,
// "Marcar resuelto" / "Reabrir hilo" (one write of `hiloResuelto` on the parent). The searches
// are ReglasHilos'. GUI thread only; nothing waits on the service except the sweeps, which run
// in tasks guarded by the view.
#include "chat/hilos/HiloRef.h"
#include "chat/hilos/HiloSheet.h"
#include "model/chats/HilosStore.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DelegadoFilaHilo;
class HilosStore;
class MessageStore;
class ModeloHilos;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TaErrorPanel;
class TaNoDisponible;

// What the three lists share: the two tabs, the search field, the list of rows and the empty
// states. The owner gives the rows (`filas`) and answers `refrescar` when they change.
class PanelHilos : public QWidget {
    Q_OBJECT
public:
    PanelHilos(const DirectorioStore *dir, const QString &busquedaPrompt, const QString &descripcionVacio,
               QWidget *parent = nullptr);

    int pestana() const { return m_pestana; }
    void ponerPestana(int pestana);
    QString busqueda() const;
    QLineEdit *campoBusqueda() const { return m_busqueda; }
    QButtonGroup *pestanas() const { return m_pestanas; }
    QListView *lista() const { return m_lista; }
    ModeloHilos *modelo() const { return m_modelo; }
    TaNoDisponible *vacio() const { return m_vacio; }

    // Shows `filas`, or the empty state of the tab; `cargando` shows `espera` instead of an empty
    // list; `error` (with a text) the error panel instead of an empty list.
    void mostrar(const QList<HiloRef> &filas, bool cargando, const std::optional<QString> &error = std::nullopt);
    // "" (the list), "cargando", "error", "vacio".
    QString estado() const { return m_estado; }
    void ponerEspera(QWidget *espera);
    void ponerError(TaErrorPanel *error);
    // The row's menu: "Marcar resuelto" / "Reabrir hilo".
    static QString textoResolver(const HiloRef &h);

signals:
    void cambio();                            // the tab or the search changed
    void elegido(const HiloRef &h);           // a row was clicked
    void resolverPedido(const HiloRef &h);    // the row menu's entry

private:
    int m_pestana = 0;
    QString m_estado;
    QButtonGroup *m_pestanas = nullptr;
    QLineEdit *m_busqueda = nullptr;
    QStackedWidget *m_pila = nullptr;
    QListView *m_lista = nullptr;
    ModeloHilos *m_modelo = nullptr;
    DelegadoFilaHilo *m_delegado = nullptr;
    TaNoDisponible *m_vacio = nullptr;
    QWidget *m_espera = nullptr;
    TaErrorPanel *m_error = nullptr;
};

// Writes `hiloResuelto` on the parent of `h`: the opposite of what the row shows.
void alternarResueltoDe(db::Database &db, const QString &empresaId, const HiloRef &h);

class HilosDelChatSheet : public QDialog {
    Q_OBJECT
public:
    // `hilos` gives the conversation's thread parents (its store's conHilo) each time they are
    // shown; `cambio` is emitted by whatever changes them.
    HilosDelChatSheet(HiloSheet::Partes partes, QString chatId, QString chatTitulo,
                      std::function<QList<Mensaje>()> hilos, QWidget *parent = nullptr);
    PanelHilos *panel() const { return m_panel; }
    QList<Mensaje> lista() const;
    // The nested thread view, while open.
    HiloDialogo *abierto() const { return m_abierto; }
    void refrescar();

private:
    HiloSheet::Partes m_p;
    QString m_chatId;
    QString m_chatTitulo;
    std::function<QList<Mensaje>()> m_hilos;
    PanelHilos *m_panel = nullptr;
    QPointer<HiloDialogo> m_abierto;
};

class HilosColumna : public QWidget {
    Q_OBJECT
public:
    struct Fuente {
        bool globales = true;
        QString chatId;
        QString titulo;
        friend bool operator==(const Fuente &, const Fuente &) = default;
    };

    HilosColumna(HiloSheet::Partes partes, HilosStore *hilos, QWidget *parent = nullptr);
    ~HilosColumna() override;

    // Shows the threads of `fuente` (another source restarts the load; the tab and search stay).
    void mostrarFuente(const Fuente &fuente);
    const Fuente &fuente() const { return m_fuente; }
    // The window's selected thread (the highlighted row follows it).
    void seleccionar(const std::optional<HiloRef> &h);
    // Stops the chat source's store (the column left the screen).
    void detener();

    QList<HiloRef> refsTodos() const;
    QList<HiloRef> lista() const;
    bool cargandoFuente() const;
    void recargar();
    PanelHilos *panel() const { return m_panel; }
    QLabel *titulo() const { return m_titulo; }
    QLabel *subtitulo() const { return m_subtitulo; }
    QToolButton *botonVolver() const { return m_volver; }
    QToolButton *botonActualizar() const { return m_actualizar; }
    MessageStore *msgs() const { return m_msgs.get(); }

signals:
    void seleccionCambio(const std::optional<HiloRef> &h);
    void volverPedido();

private:
    void refrescar();

    HiloSheet::Partes m_p;
    QPointer<HilosStore> m_hilos;
    Fuente m_fuente;
    std::unique_ptr<MessageStore> m_msgs;
    std::optional<QString> m_seleccion;
    bool m_poniendo = false;
    PanelHilos *m_panel = nullptr;
    QLabel *m_titulo = nullptr;
    QLabel *m_subtitulo = nullptr;
    QToolButton *m_volver = nullptr;
    QToolButton *m_actualizar = nullptr;
};

class HilosGlobalSheet : public QDialog {
    Q_OBJECT
public:
    HilosGlobalSheet(HiloSheet::Partes partes, HilosStore &hilos, QWidget *parent = nullptr);
    PanelHilos *panel() const { return m_panel; }
    QList<HiloGlobal> lista() const;
    QLabel *subtitulo() const { return m_subtitulo; }
    QToolButton *botonActualizar() const { return m_actualizar; }
    HiloDialogo *abierto() const { return m_abierto; }
    void actualizar();
    void refrescar();

private:
    HiloSheet::Partes m_p;
    QPointer<HilosStore> m_hilos;
    PanelHilos *m_panel = nullptr;
    QLabel *m_subtitulo = nullptr;
    QToolButton *m_actualizar = nullptr;
    QPointer<HiloDialogo> m_abierto;
};

// Registers the conversation's sheet of its chat's threads (HojaChat::Caso::hilosDelChat), built
// from the conversation's store (its thread parents) and parts. Repeated runs change nothing.
void registrarHojasDeHilos();
