#pragma once
// The menu bar of a main window: File, Edit, View and Window with the app's 30 commands ("Salir",
// Ctrl+Q, ends the app; Edit's Deshacer, Rehacer, Cortar, Copiar, Pegar and Seleccionar todo act
// on the focused text field, Window's Minimizar and Zoom on this window), and the one key table of their shortcuts (the design's ⌘ is Ctrl, ⌥ Alt,
// ⇧ Shift; its ⌃ is never Meta, which Linux desktops keep for themselves: ⌃⌘N is
// Ctrl+Alt+Shift+N and ⌃⌘S Ctrl+Alt+S). Titles and
// enabled states are computed from the objects the screens in front publish, each time a menu
// opens and before a shortcut runs:
//  - TaComandosArea (src/theme): the area list in front (new, alternative new, find, delete);
//  - TaComandos (src/chat): the main window's actions (sections, creation sheets, threads);
//  - TaComandosChat: the open conversation's actions (find, info panel, threads).
// An action whose object is absent does nothing. GUI thread only.
#include "chat/TaComandos.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;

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
    // `abrirVentana` opens a new main window; `traerVentana` brings one forward (or opens one);
    // `salir` ends the app.
    TaComandosApp(QMainWindow *ventana, std::function<void()> abrirVentana, std::function<void()> traerVentana,
                  std::function<void()> salir = {});

    QAction *accion(const QString &id) const;
    // Recomputes titles, presence and enabled states from the published objects.
    void actualizar();

private:
    QAction *agregar(QMenu *menu, const QString &id, std::function<void()> hacer);
    // The keys the table gives command `id`.
    static QKeySequence atajoDe(const QString &id);

    QPointer<QMainWindow> m_ventana;
    QList<QAction *> m_acciones;
};
