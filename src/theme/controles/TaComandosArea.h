#pragma once
// The titles and actions that the menu bar's new, alternative new, find and
// delete commands call for the area in front. Each screen (chat list, feed,
// work area, a company module, settings) owns one, created with the screen
// as its parent, which is how it is published; the menu commands ask
// `enFoco()` for the object of the focused screen at the moment they run, so
// they always call the current action. Compared by identity only. GUI thread only.
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

class TaComandosArea : public QObject {
    Q_OBJECT
public:
    // Published for `pantalla` and everything inside it for as long as both live.
    explicit TaComandosArea(QWidget *pantalla);
    ~TaComandosArea() override;

    QString tituloNuevo = QStringLiteral("Nuevo");
    std::function<void()> nuevo = [] {};
    std::optional<QString> tituloNuevoAlterno;
    std::function<void()> nuevoAlterno = [] {};
    std::function<void()> buscar = [] {};
    std::function<void()> eliminar;                     // empty: the area offers no delete
    QString tituloEliminar = QStringLiteral("Eliminar");

    // The object of the area in front in `ventana` (the active window when
    // null): the nearest one up from the window's focus widget, else the first
    // one published by a visible screen of the window; null when none.
    static TaComandosArea *enFoco(QWidget *ventana = nullptr);

    // What the menu commands run; with no area in front they do nothing.
    static void ejecutarNuevo(QWidget *ventana = nullptr);
    static void ejecutarNuevoAlterno(QWidget *ventana = nullptr);
    static void ejecutarBuscar(QWidget *ventana = nullptr);
    static void ejecutarEliminar(QWidget *ventana = nullptr);

private:
    Q_DISABLE_COPY_MOVE(TaComandosArea)
};
