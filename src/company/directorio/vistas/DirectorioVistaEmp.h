#pragma once
// "Directorio" in Mi Empresa: the title with the count of the people shown, the search
// ("Nombre, puesto, área, sucursal, habilidad…"), invite, the quick filter and the more menu; the
// view switcher ("Lista", "Por área", "Tabla") with the active filter's chip; the flat or grouped
// list beside the selected member's card, or the nine-column table alone; the loading, error and
// empty states; the position and profile sheets, the invitation sheet and the deactivate /
// reactivate confirmation. Publishes the area's menu commands ("Invitar a alguien…", find,
// "Dar de baja a …"), rewired on every selection change. Writes go through the directory store
// and are not awaited: its listener shows the result. GUI thread only.
#include "company/comun/vistas/PantallaModuloEmp.h"
#include "company/directorio/DirectorioEstadoEmp.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class DetalleMiembroView;
class MenusDirectorio;
class ModeloListaDirectorio;
class ModeloTablaDirectorio;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTableView;
class QToolButton;
class PestanasEmp;
class PilaListaEmp;
class TaComandosArea;
class TaNoDisponible;
class TituloModuloEmp;
class ModeloMiEmpresa;

class DirectorioVistaEmp : public PantallaModuloEmp {
    Q_OBJECT
public:
    explicit DirectorioVistaEmp(ModeloMiEmpresa &modelo, QWidget *parent = nullptr);
    ~DirectorioVistaEmp() override;

    DirectorioEstadoEmp &vista() { return m_vista; }
    ModeloMiEmpresa &modelo() const { return m_modelo; }
    bool soyAdmin() const;
    bool puedoInvitar() const;

    // State changes, each refreshing what shows it.
    void fijarBusqueda(const QString &texto);
    void fijarRapido(OrdenesEmp::FiltroRapidoDir f);
    void fijarModo(int modo);
    void fijarVerBajas(bool ver);
    void fijarOrden(QList<OrdenColumnaDirectorio> orden);
    void fijarSeleccion(const QSet<QString> &ids);

    // What the card, the menus and the commands do.
    void abrirInvitar();
    void editarMiPerfil();
    void asignarPuesto(const MiembroDirectorioEmp &m);
    void editarPerfilDe(const MiembroDirectorioEmp &m);
    void asignarTarea(const MiembroDirectorioEmp &m);
    void cambiarRol(const MiembroDirectorioEmp &m);
    void pedirBaja(const MiembroDirectorioEmp &m);
    // Delete: an administrator's one selected member who is not himself.
    void borrarSeleccion();

    // For tests.
    PestanasEmp *pestanas() const { return m_pestanas; }
    QListView *lista() const { return m_lista; }
    QTableView *tabla() const { return m_tabla; }
    ModeloListaDirectorio *modeloLista() const { return m_modeloLista; }
    ModeloTablaDirectorio *modeloTabla() const { return m_modeloTabla; }
    QStackedWidget *contenido() const;
    QWidget *contenidoActual() const;
    DetalleMiembroView *ficha() const;   // null while the placeholder shows
    TaNoDisponible *vacio() const { return m_vacio; }
    QDialog *hoja() const { return m_hoja; }
    MenusDirectorio *menus() const { return m_menus; }

private:
    void refrescar();
    void refrescarBarra();
    void refrescarContenido();
    void refrescarDetalle();
    void cablearComandos();
    void seleccionDeLaVista(const QSet<QString> &ids);
    void abrirHoja(QDialog *h);
    // Selects the member the area was asked to open (ModeloMiEmpresa::porAbrir), once known.
    void abrirPedido();

    ModeloMiEmpresa &m_modelo;
    DirectorioEstadoEmp m_vista;
    MenusDirectorio *m_menus = nullptr;
    PestanasEmp *m_pestanas = nullptr;
    QHBoxLayout *m_filaChip = nullptr;
    QWidget *m_chip = nullptr;
    PilaListaEmp *m_contenido = nullptr;
    QWidget *m_paginaLista = nullptr;
    TaNoDisponible *m_vacio = nullptr;
    QWidget *m_paginaVacio = nullptr;
    QListView *m_lista = nullptr;
    ModeloListaDirectorio *m_modeloLista = nullptr;
    QTableView *m_tabla = nullptr;
    ModeloTablaDirectorio *m_modeloTabla = nullptr;
    QString m_fichaDe;
    QPointer<QDialog> m_hoja;
    bool m_moviendoSeleccion = false;
};
