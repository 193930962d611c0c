#pragma once
// What the company card's sheets ("Color de la empresa", "Editar información") are besides their
// own fields: a window-modal dialog whose column is the title, a scrolling form under it and the
// "Cancelar" / "Guardar" footer (`pieGuardarEmp`); Escape and the window's close are "Cancelar".
// The sheet hands its choice to its own `alGuardar`; it never closes itself. GUI thread only.
#include <QDialog>

#include <functional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

class HojaFormularioEmp : public QDialog {
    Q_OBJECT
public:
    // "Cancelar", Escape and the window's close: the presenter closes the sheet (without one,
    // the dialog rejects itself).
    std::function<void()> alCancelar;

    QPushButton *botonGuardar() const { return m_guardar; }
    QPushButton *botonCancelar() const { return m_cancelar; }

    void reject() override;

protected:
    // The column with `titulo` on top and the scrolling form, whose parts stand `espacio` apart.
    HojaFormularioEmp(const QString &nombre, const QString &titulo, int espacio, QWidget *parent);
    // The form's widget (its parts' parent) and its column.
    QWidget *forma() const { return m_forma; }
    QVBoxLayout *pila() const { return m_pila; }
    // Ends the form and puts the footer under it (its buttons named after `prefijo`); "Guardar"
    // runs `guardar`.
    void colocarPie(const QString &prefijo, std::function<void()> guardar);

private:
    QVBoxLayout *m_columna = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_forma = nullptr;
    QVBoxLayout *m_pila = nullptr;
    QPushButton *m_cancelar = nullptr;
    QPushButton *m_guardar = nullptr;
};
