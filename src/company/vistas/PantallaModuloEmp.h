#pragma once
// The screen a company module stands on: its bar at the top (TituloModuloEmp: the title with the
// count under it, the search, the module's buttons) over a line, then what the module shows, and
// the area's menu commands it publishes (TaComandosArea). A module's screen makes its bar's
// search and buttons, places the bar (colocarBarra) and adds its content under it. GUI thread only.
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class TaComandosArea;
class TituloModuloEmp;

class PantallaModuloEmp : public QWidget {
    Q_OBJECT
public:
    QLabel *subtitulo() const { return m_subtitulo; }
    QLineEdit *busqueda() const { return m_busqueda; }
    QToolButton *boton(const QString &id) const;
    TaComandosArea *comandos() const { return m_comandos; }

protected:
    // The screen named `nombre`; its bar titled `titulo`, the bar's parts named "<prefijo>.…".
    PantallaModuloEmp(const QString &nombre, const QString &titulo, const QString &prefijo, QWidget *parent);
    // The bar and the line under it, at the top.
    void colocarBarra();
    // The area's menu commands as the screen stands: "new" titled `tituloNuevo` running `nuevo`,
    // find on the search (its text selected when `seleccionar`), and delete titled
    // `tituloEliminar` (none: the commands' own) running `eliminar` (empty: nothing to delete).
    void publicarComandos(const QString &tituloNuevo, std::function<void()> nuevo, const QString &tituloEliminar,
                          std::function<void()> eliminar, bool seleccionar = true);

    QVBoxLayout *m_v = nullptr;
    TituloModuloEmp *m_barra = nullptr;
    QLabel *m_subtitulo = nullptr;
    QLineEdit *m_busqueda = nullptr;
    TaComandosArea *m_comandos = nullptr;
};
