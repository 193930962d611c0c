#pragma once
// The menu bar of a main window: File, Edit, View and Window with the app's 21 commands, and the
// one key table of their shortcuts (the design's ⌘ is Ctrl, ⌥ Alt, ⌃ Meta, ⇧ Shift). Titles and
// enabled states are computed from the objects the screens in front publish, each time a menu
// opens and before a shortcut runs:
//  - TaComandosArea (src/theme): the area list in front (new, alternative new, find, delete);
//  - TaComandos: the main window's actions (sections, creation sheets, threads);
//  - TaComandosChat: the open conversation's actions (find, info panel, threads).
// An action whose object is absent does nothing. GUI thread only.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;

enum class Seccion { chats, feed, trabajo, empresa, ajustes };
enum class HojaLista { nuevoDirecto, nuevoGrupo, nuevoCanal, nuevaNota, hilos };

// Published by the main window for its whole window (a child QObject of it).
class TaComandos : public QObject {
    Q_OBJECT
public:
    explicit TaComandos(QWidget *ventana);
    std::function<void(Seccion)> irA = [](Seccion) {};
    std::function<void(HojaLista)> nuevo = [](HojaLista) {};
    std::function<void()> hilosGlobales = [] {};
    std::function<void()> volverAChats = [] {};
    // The object published in `ventana`, or null.
    static TaComandos *de(QWidget *ventana);
};

// Published by the open conversation while it is on screen (a child QObject of its screen).
class TaComandosChat : public QObject {
    Q_OBJECT
public:
    explicit TaComandosChat(QWidget *pantalla);
    std::function<void()> buscar = [] {};
    std::function<void()> alternarInfo = [] {};
    std::function<void()> hilos = [] {};
    // The object of a visible conversation in `ventana`, or null.
    static TaComandosChat *de(QWidget *ventana);
};

// One row of the key table.
struct TaAtajo {
    QString id;        // the action's objectName
    QString menu;      // "archivo", "edicion", "ver", "ventana"
    QString titulo;    // the fixed title (rows 1, 2, 9 and 10 change it)
    QKeySequence teclas;
};
const QList<TaAtajo> &taTablaAtajos();

class TaComandosApp : public QObject {
    Q_OBJECT
public:
    // `abrirVentana` opens a new main window; `traerVentana` brings one forward (or opens one).
    TaComandosApp(QMainWindow *ventana, std::function<void()> abrirVentana, std::function<void()> traerVentana);

    QAction *accion(const QString &id) const;
    // Recomputes titles, presence and enabled states from the published objects.
    void actualizar();

private:
    QAction *agregar(QMenu *menu, const QString &id, std::function<void()> hacer);

    QPointer<QMainWindow> m_ventana;
    QList<QAction *> m_acciones;
};
