/*
 * Builds the window's four menus from one table of ids, titles and keys, and keeps each entry's
 * state in step with what is in front. The constructor pairs every id with its work through
 * agregar, which makes the action and puts it in m_acciones, where accion finds it by id. Commands
 * look up their target (the window's TaComandos, its chat, the area or the focused field) when
 * they run, not when the menus are built. actualizar sets titles, keys and states again when a
 * menu opens, after the focus moves and before any command runs, so it relies on all the entries
 * existing.
 */
#include "app/ventana/TaComandosApp.h"

#include "theme/controles/TaComandosArea.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The text field that has the keyboard, for the Edit menu's standard commands.
struct CampoEnFoco {
    // At most one of the three is set, since no widget is of two of these classes; all are null
    // when the focus is elsewhere. They are plain pointers, so a value is for use at once and not
    // for keeping.
    QLineEdit *linea = nullptr;
    QTextEdit *texto = nullptr;
    QPlainTextEdit *plano = nullptr;

    static CampoEnFoco actual()
    {
        QWidget *f = QApplication::focusWidget();
        // A spin box can hold the focus itself while the text is edited in a line edit inside it,
        // so that inner field is the one to act on.
        if (auto *caja = qobject_cast<QAbstractSpinBox *>(f))
            f = caja->findChild<QLineEdit *>();
        // qobject_cast gives null for null, so no focused widget simply leaves all three empty.
        return {qobject_cast<QLineEdit *>(f), qobject_cast<QTextEdit *>(f), qobject_cast<QPlainTextEdit *>(f)};
    }
    bool hay() const { return linea || texto || plano; }
    bool soloLectura() const
    {
        // Without a field the answer is true, so nothing counts as writable.
        return linea ? linea->isReadOnly() : texto ? texto->isReadOnly() : plano ? plano->isReadOnly() : true;
    }
    bool seleccion() const
    {
        return linea ? linea->hasSelectedText()
                     : texto ? texto->textCursor().hasSelection() : plano ? plano->textCursor().hasSelection() : false;
    }
    bool puedeDeshacer() const
    {
        // The two multi-line editors keep their undo history in their document, the line edit in
        // itself; the same holds for redo below.
        return linea ? linea->isUndoAvailable()
                     : texto ? texto->document()->isUndoAvailable() : plano ? plano->document()->isUndoAvailable() : false;
    }
    bool puedeRehacer() const
    {
        return linea ? linea->isRedoAvailable()
                     : texto ? texto->document()->isRedoAvailable() : plano ? plano->document()->isRedoAvailable() : false;
    }
    // The three classes share the names undo, cut, paste and so on but no base class that declares
    // them, hence a template called with a generic lambda. Without a field nothing is called.
    template <class Hacer>
    void con(Hacer hacer) const
    {
        if (linea)
            hacer(*linea);
        else if (texto)
            hacer(*texto);
        else if (plano)
            hacer(*plano);
    }
};

} // namespace

const QList<TaAtajo> &taTablaAtajos()
{
    using K = QKeySequence;
    // Built on the first call and then shared, so the references and iterators taken from it stay
    // good. Ids must be unique, because lookups stop at the first match. An empty K() means no
    // keys of its own: nuevoDirecto and nuevoGrupo borrow theirs in actualizar, which also writes
    // the title that nuevoAlterno lacks here.
    static const QList<TaAtajo> tabla{
        {QStringLiteral("nuevo"), QStringLiteral("archivo"), QStringLiteral("Nuevo"), K(Qt::CTRL | Qt::Key_N)},
        {QStringLiteral("nuevoAlterno"), QStringLiteral("archivo"), QString(), K(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {QStringLiteral("nuevoDirecto"), QStringLiteral("archivo"), QStringLiteral("Nuevo chat directo"), K()},
        {QStringLiteral("nuevoGrupo"), QStringLiteral("archivo"), QStringLiteral("Nuevo grupo"), K()},
        {QStringLiteral("nuevoCanal"), QStringLiteral("archivo"), QStringLiteral("Nuevo canal"), K(Qt::CTRL | Qt::ALT | Qt::Key_N)},
        {QStringLiteral("nuevaNota"), QStringLiteral("archivo"), QStringLiteral("Nueva nota personal"), K(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_N)},
        {QStringLiteral("nuevaVentana"), QStringLiteral("archivo"), QStringLiteral("Nueva ventana"), K()},
        {QStringLiteral("ajustes"), QStringLiteral("archivo"), QStringLiteral("Ajustes"), K(Qt::CTRL | Qt::Key_Comma)},
        {QStringLiteral("salir"), QStringLiteral("archivo"), QStringLiteral("Salir"), K(Qt::CTRL | Qt::Key_Q)},
        {QStringLiteral("deshacer"), QStringLiteral("edicion"), QStringLiteral("Deshacer"), K(Qt::CTRL | Qt::Key_Z)},
        {QStringLiteral("rehacer"), QStringLiteral("edicion"), QStringLiteral("Rehacer"), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {QStringLiteral("cortar"), QStringLiteral("edicion"), QStringLiteral("Cortar"), K(Qt::CTRL | Qt::Key_X)},
        {QStringLiteral("copiar"), QStringLiteral("edicion"), QStringLiteral("Copiar"), K(Qt::CTRL | Qt::Key_C)},
        {QStringLiteral("pegar"), QStringLiteral("edicion"), QStringLiteral("Pegar"), K(Qt::CTRL | Qt::Key_V)},
        {QStringLiteral("seleccionarTodo"), QStringLiteral("edicion"), QStringLiteral("Seleccionar todo"), K(Qt::CTRL | Qt::Key_A)},
        {QStringLiteral("buscar"), QStringLiteral("edicion"), QStringLiteral("Buscar en esta sección"), K(Qt::CTRL | Qt::Key_F)},
        {QStringLiteral("eliminar"), QStringLiteral("edicion"), QStringLiteral("Eliminar"), K(Qt::CTRL | Qt::Key_Backspace)},
        {QStringLiteral("barraLateral"), QStringLiteral("ver"), QStringLiteral("Ocultar barra lateral"), K(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {QStringLiteral("irChats"), QStringLiteral("ver"), QStringLiteral("Chats"), K(Qt::CTRL | Qt::Key_1)},
        {QStringLiteral("irFeed"), QStringLiteral("ver"), QStringLiteral("Feed"), K(Qt::CTRL | Qt::Key_2)},
        {QStringLiteral("irTrabajo"), QStringLiteral("ver"), QStringLiteral("Trabajo"), K(Qt::CTRL | Qt::Key_3)},
        {QStringLiteral("irEmpresa"), QStringLiteral("ver"), QStringLiteral("Mi Empresa"), K(Qt::CTRL | Qt::Key_4)},
        {QStringLiteral("irAjustes"), QStringLiteral("ver"), QStringLiteral("Ajustes"), K(Qt::CTRL | Qt::Key_5)},
        {QStringLiteral("infoChat"), QStringLiteral("ver"), QStringLiteral("Mostrar información del chat"), K(Qt::CTRL | Qt::ALT | Qt::Key_I)},
        {QStringLiteral("hilosChat"), QStringLiteral("ver"), QStringLiteral("Hilos de esta conversación"), K(Qt::CTRL | Qt::SHIFT | Qt::Key_H)},
        {QStringLiteral("hilosGlobales"), QStringLiteral("ver"), QStringLiteral("Todos los hilos"), K(Qt::CTRL | Qt::ALT | Qt::Key_H)},
        {QStringLiteral("buscarHilos"), QStringLiteral("ver"), QStringLiteral("Buscar en los hilos de la empresa…"), K(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_H)},
        {QStringLiteral("volverAChats"), QStringLiteral("ver"), QStringLiteral("Volver a la lista de chats"), K(Qt::CTRL | Qt::Key_BracketLeft)},
        {QStringLiteral("minimizar"), QStringLiteral("ventana"), QStringLiteral("Minimizar"), K(Qt::CTRL | Qt::Key_M)},
        {QStringLiteral("zoom"), QStringLiteral("ventana"), QStringLiteral("Zoom"), K()},
        {QStringLiteral("traerVentana"), QStringLiteral("ventana"), QStringLiteral("Tandelo"), K(Qt::CTRL | Qt::Key_0)},
    };
    return tabla;
}

TaComandosApp::TaComandosApp(QMainWindow *ventana, std::function<void()> abrirVentana, std::function<void()> traerVentana,
                             std::function<void()> salir)
    : QObject(ventana), m_ventana(ventana)
{
    QMenuBar *barra = ventana->menuBar();
    QMenu *archivo = barra->addMenu(QStringLiteral("Archivo"));
    QMenu *edicion = barra->addMenu(QStringLiteral("Edición"));
    QMenu *ver = barra->addMenu(QStringLiteral("Ver"));
    QMenu *menuVentana = barra->addMenu(QStringLiteral("Ventana"));
    // States are brought up to date just before a menu is seen, for changes that moved no focus,
    // such as text copied to the clipboard.
    for (QMenu *m : {archivo, edicion, ver, menuVentana})
        connect(m, &QMenu::aboutToShow, this, &TaComandosApp::actualizar);

    // Wraps a command so that the window's TaComandos is looked up at each run. The one found may
    // differ from run to run, and without one the command does nothing.
    const auto cmd = [this](auto hacer) {
        return [this, hacer] {
            if (TaComandos *c = TaComandos::de(m_ventana))
                hacer(*c);
        };
    };
    // The same for the commands of the open conversation.
    const auto chat = [this](auto hacer) {
        return [this, hacer] {
            if (TaComandosChat *c = TaComandosChat::de(m_ventana))
                hacer(*c);
        };
    };
    // These two belong to the area in front, whose titles actualizar copies into the entries, so
    // the work is left to TaComandosArea.
    agregar(archivo, QStringLiteral("nuevo"), [this] { TaComandosArea::ejecutarNuevo(m_ventana); });
    agregar(archivo, QStringLiteral("nuevoAlterno"), [this] { TaComandosArea::ejecutarNuevoAlterno(m_ventana); });
    archivo->addSeparator();
    agregar(archivo, QStringLiteral("nuevoDirecto"), cmd([](TaComandos &c) { c.nuevo(HojaLista::nuevoDirecto); }));
    agregar(archivo, QStringLiteral("nuevoGrupo"), cmd([](TaComandos &c) { c.nuevo(HojaLista::nuevoGrupo); }));
    agregar(archivo, QStringLiteral("nuevoCanal"), cmd([](TaComandos &c) { c.nuevo(HojaLista::nuevoCanal); }));
    agregar(archivo, QStringLiteral("nuevaNota"), cmd([](TaComandos &c) { c.nuevo(HojaLista::nuevaNota); }));
    archivo->addSeparator();
    // The three functions given to the constructor may be empty; calling an empty std::function
    // throws, hence the test here, in "salir" and in "traerVentana".
    agregar(archivo, QStringLiteral("nuevaVentana"), [abrirVentana] { if (abrirVentana) abrirVentana(); });
    archivo->addSeparator();
    agregar(archivo, QStringLiteral("ajustes"), cmd([](TaComandos &c) { c.irA(Seccion::ajustes); }));
    archivo->addSeparator();
    agregar(archivo, QStringLiteral("salir"), [salir] { if (salir) salir(); });
    // The standard editing commands act on the focused text field (a field handles its own keys
    // first; the menu's items and their keys reach the fields that do not).
    agregar(edicion, QStringLiteral("deshacer"), [] { CampoEnFoco::actual().con([](auto &c) { c.undo(); }); });
    agregar(edicion, QStringLiteral("rehacer"), [] { CampoEnFoco::actual().con([](auto &c) { c.redo(); }); });
    edicion->addSeparator();
    agregar(edicion, QStringLiteral("cortar"), [] { CampoEnFoco::actual().con([](auto &c) { c.cut(); }); });
    agregar(edicion, QStringLiteral("copiar"), [] { CampoEnFoco::actual().con([](auto &c) { c.copy(); }); });
    agregar(edicion, QStringLiteral("pegar"), [] { CampoEnFoco::actual().con([](auto &c) { c.paste(); }); });
    agregar(edicion, QStringLiteral("seleccionarTodo"), [] { CampoEnFoco::actual().con([](auto &c) { c.selectAll(); }); });
    edicion->addSeparator();
    // The conversation goes before the area, in the same order in which actualizar picks this
    // entry's title; the two must change together, or the entry would name one search and run the
    // other.
    agregar(edicion, QStringLiteral("buscar"), [this] {
        if (TaComandosChat *c = TaComandosChat::de(m_ventana))
            c->buscar();
        else
            TaComandosArea::ejecutarBuscar(m_ventana);
    });
    edicion->addSeparator();
    agregar(edicion, QStringLiteral("eliminar"), [this] { TaComandosArea::ejecutarEliminar(m_ventana); });
    agregar(ver, QStringLiteral("barraLateral"), [] {});   // the main window's splitter answers it
    ver->addSeparator();
    agregar(ver, QStringLiteral("irChats"), cmd([](TaComandos &c) { c.irA(Seccion::chats); }));
    agregar(ver, QStringLiteral("irFeed"), cmd([](TaComandos &c) { c.irA(Seccion::feed); }));
    agregar(ver, QStringLiteral("irTrabajo"), cmd([](TaComandos &c) { c.irA(Seccion::trabajo); }));
    agregar(ver, QStringLiteral("irEmpresa"), cmd([](TaComandos &c) { c.irA(Seccion::empresa); }));
    agregar(ver, QStringLiteral("irAjustes"), cmd([](TaComandos &c) { c.irA(Seccion::ajustes); }));
    ver->addSeparator();
    agregar(ver, QStringLiteral("infoChat"), chat([](TaComandosChat &c) { c.alternarInfo(); }));
    agregar(ver, QStringLiteral("hilosChat"), chat([](TaComandosChat &c) { c.hilos(); }));
    agregar(ver, QStringLiteral("hilosGlobales"), cmd([](TaComandos &c) { c.hilosGlobales(); }));
    agregar(ver, QStringLiteral("buscarHilos"), cmd([](TaComandos &c) { c.nuevo(HojaLista::hilos); }));
    agregar(ver, QStringLiteral("volverAChats"), cmd([](TaComandos &c) { c.volverAChats(); }));
    agregar(menuVentana, QStringLiteral("minimizar"), [this] { if (m_ventana) m_ventana->showMinimized(); });
    // Works as a switch: a maximized window goes back to its normal size, any other is maximized.
    agregar(menuVentana, QStringLiteral("zoom"), [this] {
        if (m_ventana)
            m_ventana->isMaximized() ? m_ventana->showNormal() : m_ventana->showMaximized();
    });
    menuVentana->addSeparator();
    agregar(menuVentana, QStringLiteral("traerVentana"), [traerVentana] { if (traerVentana) traerVentana(); });
    // This can only follow the agregar call for the same id, as accion gives null before it.
    accion(QStringLiteral("eliminar"))->setProperty("destructiva", true);
    // A disabled action takes no shortcut: the states follow the focus, not only the menus.
    // Looked at once the focus change is over: the focus also moves while a widget is being
    // destroyed, and the window's tree must not be walked then (half-destroyed children).
    connect(qApp, &QApplication::focusChanged, this, &TaComandosApp::actualizar, Qt::QueuedConnection);
    // The first states, set once every entry has been added, because actualizar uses what accion
    // returns without testing it.
    actualizar();
}

// The id must have a row in the table, from which the title and the keys are taken. The menu comes
// from the caller, and the order of the calls is the order of the entries.
QAction *TaComandosApp::agregar(QMenu *menu, const QString &id, std::function<void()> hacer)
{
    const auto it = std::find_if(taTablaAtajos().begin(), taTablaAtajos().end(),
                                 [&](const TaAtajo &a) { return a.id == id; });
    auto *a = new QAction(it->titulo, menu);
    // The id doubles as the object name, and that is what accion and the later lookups compare.
    a->setObjectName(id);
    a->setShortcut(it->teclas);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [this, a, hacer] {
        // Kept before the refresh below, which may give these keys to another entry or take them
        // away.
        const QKeySequence teclas = a->shortcut();
        actualizar();   // a shortcut runs without its menu opening
        // The states may have been those of the screen in front before (a section left without
        // the focus moving): keys that another command holds now go to it, as they would have.
        const bool propia = a->isEnabled() && a->isVisible();
        // Example: Ctrl+N reaches "nuevo" when the chat list has just come in front. The refresh
        // hides "nuevo" and gives the keys to "nuevoDirecto", so that one is triggered. In the
        // opposite case "nuevoDirecto" has just lost Ctrl+N, and "nuevo" runs if it is enabled.
        if (!teclas.isEmpty() && (a->shortcut() != teclas || !propia)) {
            for (QAction *otra : std::as_const(m_acciones)) {
                // The other entry must be enabled and visible, and its own run goes through this
                // same handler. By then it holds the keys and is available, so it does its work
                // without passing them on again.
                if (otra != a && otra->shortcut() == teclas && otra->isEnabled() && otra->isVisible()) {
                    otra->trigger();
                    return;
                }
            }
        }
        // Run from the menu or by a caller, or keys nobody else holds: the command itself.
        if (propia)
            hacer();
    });
    menu->addAction(a);
    m_ventana->addAction(a);   // shortcuts work with the menu bar hidden too
    m_acciones.append(a);
    return a;
}

// Reads the table and not the action, so it gives the keys an id starts with, whatever actualizar
// has lent out since. An unknown id gives no keys.
QKeySequence TaComandosApp::atajoDe(const QString &id)
{
    for (const TaAtajo &a : taTablaAtajos())
        if (a.id == id)
            return a.teclas;
    return {};
}

// Null for an id that has not been added; callers here use the result at once, so a renamed id
// must be changed in the table, in the constructor and in actualizar.
QAction *TaComandosApp::accion(const QString &id) const
{
    for (QAction *a : m_acciones) {
        if (a->objectName() == id)
            return a;
    }
    return nullptr;
}

void TaComandosApp::actualizar()
{
    // Either may be null, with no area or no conversation to act on, and each line below allows
    // for that.
    TaComandosArea *area = TaComandosArea::enFoco(m_ventana);
    TaComandosChat *chat = TaComandosChat::de(m_ventana);
    QAction *nuevo = accion(QStringLiteral("nuevo"));
    nuevo->setText(area ? area->tituloNuevo : QStringLiteral("Nuevo"));
    nuevo->setEnabled(area);
    QAction *alterno = accion(QStringLiteral("nuevoAlterno"));
    // The second "new" shows only for an area that gives it a title; the test further down may
    // still hide it.
    alterno->setVisible(area && area->tituloNuevoAlterno);
    alterno->setText(area && area->tituloNuevoAlterno ? *area->tituloNuevoAlterno : QString());
    // Where the area's own entries would read "Nuevo chat directo" / "Nuevo grupo" (the chat list),
    // they stand aside for the fixed ones of the same name, which take their keys: each command
    // shows once, and Ctrl+N / Ctrl+Mayús+N still open those sheets.
    QAction *directo = accion(QStringLiteral("nuevoDirecto"));
    QAction *grupo = accion(QStringLiteral("nuevoGrupo"));
    // The titles themselves are compared, so rewording "Nuevo chat directo" or "Nuevo grupo" in
    // the table alone would make the entries show twice.
    const bool mismoNuevo = area && area->tituloNuevo == directo->text();
    // An area without a second title compares as different, because an empty optional never equals
    // a text.
    const bool mismoAlterno = area && area->tituloNuevoAlterno == grupo->text();
    // Hiding goes together with lending the keys: "nuevo" keeps Ctrl+N, and if both entries were
    // visible and enabled with it, Qt would find the shortcut ambiguous and trigger neither.
    nuevo->setVisible(!mismoNuevo);
    directo->setShortcut(mismoNuevo ? atajoDe(QStringLiteral("nuevo")) : QKeySequence());
    if (mismoAlterno)
        alterno->setVisible(false);
    // The keys are cleared again as soon as the area changes, so that Ctrl+Mayús+N returns to the
    // area's own entry.
    grupo->setShortcut(mismoAlterno ? atajoDe(QStringLiteral("nuevoAlterno")) : QKeySequence());
    QAction *buscar = accion(QStringLiteral("buscar"));
    buscar->setText(chat ? QStringLiteral("Buscar en la conversación") : QStringLiteral("Buscar en esta sección"));
    buscar->setEnabled(chat || area);
    QAction *eliminar = accion(QStringLiteral("eliminar"));
    eliminar->setText(area ? area->tituloEliminar : QStringLiteral("Eliminar"));
    // An area can be in front without offering a delete, and the entry then stays visible but
    // disabled.
    eliminar->setEnabled(area && area->eliminar);
    const CampoEnFoco campo = CampoEnFoco::actual();
    // Changing text needs a field that is not read-only; copying and selecting all need only a
    // field, so they also work on read-only text.
    const bool escribible = campo.hay() && !campo.soloLectura();
    accion(QStringLiteral("deshacer"))->setEnabled(escribible && campo.puedeDeshacer());
    accion(QStringLiteral("rehacer"))->setEnabled(escribible && campo.puedeRehacer());
    accion(QStringLiteral("cortar"))->setEnabled(escribible && campo.seleccion());
    accion(QStringLiteral("copiar"))->setEnabled(campo.hay() && campo.seleccion());
    // Only text counts: with nothing but an image on the clipboard, paste stays disabled.
    accion(QStringLiteral("pegar"))->setEnabled(escribible && !QApplication::clipboard()->text().isEmpty());
    accion(QStringLiteral("seleccionarTodo"))->setEnabled(campo.hay());
    accion(QStringLiteral("infoChat"))->setEnabled(chat);
    accion(QStringLiteral("hilosChat"))->setEnabled(chat);
    // Comes last because titles and keys may have changed above. An entry "Nuevo" with Ctrl+N
    // reads "Nuevo (Ctrl+N)", and one without keys just its title.
    for (QAction *a : m_acciones) {
        const QString teclas = a->shortcut().toString(QKeySequence::NativeText);
        a->setToolTip(teclas.isEmpty() ? a->text() : QStringLiteral("%1 (%2)").arg(a->text(), teclas));
    }
}
