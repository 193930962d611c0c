#pragma once
// The profile pane's save bar: "Descartar" and "Guardar cambios" (also Ctrl+S), shown only while the
// draft differs from the loaded profile or a save runs, at the pane's bottom edge (the form ends
// above it, never under it). While saving the save button shows the small spinner and both are
// disabled; the save is also disabled while the name is refused (its reason as tooltip) or the
// phone's digits make no number ("Completa el teléfono o déjalo vacío"). The buttons call the
// store and nothing else. GUI thread only.
#include <QWidget>

#include <functional>

class AjustesStore;
class QShortcut;
class TaBotonGlass;
class TaIndicadorCarga;

class AjustesBarraGuardar : public QWidget {
    Q_OBJECT
public:
    AjustesBarraGuardar(AjustesStore &store, std::function<bool()> telefonoIncompleto, QWidget *parent = nullptr);

    TaBotonGlass *descartar() const { return m_descartar; }
    TaBotonGlass *guardar() const { return m_guardar; }
    TaIndicadorCarga *indicador() const { return m_indicador; }
    // Shown: there is something to save, or a save runs.
    bool hayQueMostrar() const;
    bool puedeGuardar() const;
    QString pistaGuardar() const;
    // What the button and Ctrl+S do: the store's save, when the bar shows and allows it.
    void pedirGuardar();
    void refrescar();

private:
    AjustesStore &m_store;
    std::function<bool()> m_telefonoIncompleto;
    TaBotonGlass *m_descartar;
    TaBotonGlass *m_guardar;
    TaIndicadorCarga *m_indicador;
    QShortcut *m_atajo;
};
