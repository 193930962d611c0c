#pragma once
// The screen a company module stands on: its bar at the top (TituloModuloEmp: the title with the
// count under it, the search, the module's buttons) over a line, then what the module shows (for
// most, its list column beside the selected record's detail, "Selecciona…" while none is), the
// area's menu commands it publishes (TaComandosArea), and the one question or refusal it may have
// open (a destructive confirmation, an "Entendido"). A module's screen makes its bar's search and
// buttons, places the bar (colocarBarra), adds its content under it and follows its module
// (seguir), drawing again what it has of the bar, the detail, the commands and the sheets. GUI
// thread only.
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class DetalleModuloEmp;
class MaestroDetalleEmp;
class QLabel;
class QLineEdit;
class QMessageBox;
class QToolButton;
class QVBoxLayout;
class TaComandosArea;
class TaNoDisponible;
class TituloModuloEmp;

class PantallaModuloEmp : public QWidget {
    Q_OBJECT
public:
    ~PantallaModuloEmp() override;
    QLabel *subtitulo() const { return m_subtitulo; }
    QLineEdit *busqueda() const { return m_busqueda; }
    QToolButton *boton(const QString &id) const;
    // The area's menu commands (null for a screen that publishes none).
    TaComandosArea *comandos() const { return m_comandos; }
    // The detail column's placeholder (null for a screen without one).
    TaNoDisponible *marcador() const;
    // The destructive question open now, and the refusal (null when none).
    QMessageBox *confirmacion() const { return m_confirmacion; }
    QMessageBox *aviso() const { return m_aviso; }
    // The activity sheet open now (null when none).
    QDialog *hojaActividad() const { return m_hojaActividad; }

protected:
    // The screen named `nombre`; its bar titled `titulo`, the bar's parts named "<prefijo>.…".
    // Without `conComandos` it publishes no area commands (the menu's "Nuevo", find and delete
    // stay off while it is in front), and publicarComandos may not be called.
    PantallaModuloEmp(const QString &nombre, const QString &titulo, const QString &prefijo, QWidget *parent,
                      bool conComandos = true);
    // The bar's search "<prefijo>.buscar" (`texto` its placeholder, at most `ancho` wide); each
    // edit goes to `alCambiar`.
    QLineEdit *agregarBusqueda(const QString &texto, int ancho, std::function<void(const QString &)> alCambiar);
    // The bar's "Actividad" button ("<prefijo>.actividad", `ayuda` its tip), off with its reason
    // where the window cannot open the activity.
    QToolButton *agregarActividad(const QString &ayuda, bool disponible);
    // The bar and the line under it, at the top.
    void colocarBarra();
    // The module's list column `maestro` beside the detail column, which shows the placeholder
    // (`titulo`, `simbolo`, `descripcion`) while no record is selected; under the bar.
    void colocarMaestroDetalle(QWidget *maestro, const QString &titulo, const QString &simbolo, const QString &descripcion);
    // What the list-and-detail's "Volver a la lista" runs (one column at a time): `soltar` lets go
    // of the module's choice. seguir gives it for a module that takes a selection.
    void alVolverALista(std::function<void()> soltar);
    // The area's menu commands as the screen stands: "new" titled `tituloNuevo` running `nuevo`,
    // find on the search (its text selected when `seleccionar`), and delete titled
    // `tituloEliminar` (none: the commands' own) running `eliminar` (empty: nothing to delete).
    void publicarComandos(const QString &tituloNuevo, std::function<void()> nuevo, const QString &tituloEliminar,
                          std::function<void()> eliminar, bool seleccionar = true);
    // The filter button "<prefijo>.filtro" filled and drawn in the brand colour while a filter is
    // set; the bar's symbols in the appearance of the moment.
    void marcarFiltro(bool activo);
    // The bar's button "<prefijo>.<id>": on with `ayuda` as its tip, or off with the reason `bloqueo`.
    void permitir(const QString &id, const std::optional<QString> &bloqueo, const QString &ayuda);
    // The delete confirmation ("Eliminar", "Cancelar"; named `id`) open exactly while `pedida`:
    // `titulo` over `informativo`; the answer runs `eliminar` or `cancelar`.
    // Opens `hoja` (none: nothing) window-modal as the activity sheet; once it finishes, however
    // it was closed, it goes and `alCerrar` runs.
    void presentarActividad(QDialog *hoja, std::function<void()> alCerrar = {});
    // Closes the activity sheet when one is open.
    void cerrarActividad();
    void confirmarBorrado(bool pedida, const QString &titulo, const QString &informativo, const QString &id,
                          std::function<void()> eliminar, std::function<void()> cancelar);

    // What the screen draws again as its module changes (nothing where it has none of it): the
    // area's commands, the bar (its count, its buttons on or off), the detail, the sheets.
    virtual void cablearComandos() {}
    virtual void refrescarBarra() {}
    virtual void refrescarDetalle() {}
    virtual void refrescarHojas() {}
    // The screen follows `modulo`, and draws it all once now: a change draws the bar and the
    // detail again; a change of its selection (where the module tells one apart) rewires the
    // commands too; a change of its sheets (likewise) presents them; a switch to dark or light and
    // a right given or taken rewire the commands and draw the bar.
    template <class Modulo> void seguir(Modulo &modulo)
    {
        connect(&modulo, &Modulo::cambio, this, [this] {
            refrescarBarra();
            refrescarDetalle();
        });
        if constexpr (requires { &Modulo::seleccionCambio; })
            connect(&modulo, &Modulo::seleccionCambio, this, [this] {
                cablearComandos();
                refrescarBarra();
                refrescarDetalle();
            });
        if constexpr (requires { &Modulo::hojasCambio; })
            connect(&modulo, &Modulo::hojasCambio, this, &PantallaModuloEmp::refrescarHojas);
        if constexpr (requires { modulo.setSeleccion(QSet<QString>{}); })
            alVolverALista([&modulo] { modulo.setSeleccion({}); });
        seguirEntorno();
        cablearComandos();
        refrescarBarra();
        refrescarDetalle();
    }

    QVBoxLayout *m_v = nullptr;
    TituloModuloEmp *m_barra = nullptr;
    QLabel *m_subtitulo = nullptr;
    QLineEdit *m_busqueda = nullptr;
    TaComandosArea *m_comandos = nullptr;
    DetalleModuloEmp *m_detalle = nullptr;
    MaestroDetalleEmp *m_maestroDetalle = nullptr;
    QMessageBox *m_confirmacion = nullptr;
    QMessageBox *m_aviso = nullptr;

private:
    void seguirEntorno();

    QString m_prefijo;
    QPointer<QDialog> m_hojaActividad;
};
