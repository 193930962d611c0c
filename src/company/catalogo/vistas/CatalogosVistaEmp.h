#pragma once
// "Catálogos" (Mi Empresa › Áreas y sucursales): the company's positions, areas, departments and
// branches. The bar (the title and "3 puestos", "Buscar en …", the copy and share menu, the create
// button), the list column (ColumnaCatalogo: the tabs over the positions or values) beside the
// detail of the one thing selected; the menus of a row and of empty space, the Delete
// key; the position and item editors, the rename dialog and its notice, and the confirmations that
// remove a value or delete a position. Administrators edit, everybody else reads and copies. The
// module's fields say which dialog is open; this screen shows them and carries out what they
// confirm. GUI thread only.
#include "company/comun/vistas/PantallaModuloEmp.h"
#include "theme/listas/TaDeslizarAcciones.h"

#include <QWidget>

#include <optional>

class ColumnaCatalogo;
class CompartirArchivoEmp;
class DetalleValorCatalogo;
class DetallePuestoView;
class EditorItemCatalogoSheet;
class EditorPuestoSheet;
class CatalogosModuloEmp;
class QDialog;
class QLineEdit;
class QMenu;
class QMessageBox;
class QPushButton;
class QToolButton;
class ModeloMiEmpresa;
struct ItemCatalogoEmp;
struct PuestoEmpresa;

class CatalogosVistaEmp : public PantallaModuloEmp {
    Q_OBJECT
public:
    explicit CatalogosVistaEmp(ModeloMiEmpresa &area, QWidget *parent = nullptr);
    ~CatalogosVistaEmp() override;

    CatalogosModuloEmp &modulo() const { return *m_modulo; }
    QToolButton *botonCopiar() const { return m_copiar; }
    // The share-as-file button of the tab shown (its menu is the copy menu's second entry).
    CompartirArchivoEmp *compartir() const { return m_compartir; }
    QPushButton *botonNuevo() const { return m_nuevo; }
    // The tabs over the list, the list, its add field.
    ColumnaCatalogo *columna() const { return m_columna; }
    // The detail shown: a position's, a value's, or none (the placeholder).
    DetallePuestoView *detallePuesto() const;
    DetalleValorCatalogo *detalleValor() const;

    // The menus: of the row or selection (`claves` the rows it applies to; empty for empty space).
    // False when no menu opens.
    bool llenarMenu(QMenu &menu, const QList<QString> &claves);
    // A row's swipe actions (`clave` its position id or value name): a sideways two-finger scroll
    // to the right runs the first leading one, to the left opens the trailing ones as a menu.
    QList<TaAccionDeslizar> deslizar(const QString &clave, bool inicio);
    QMenu *menuDeslizar() const;

    // The open dialogs and sheets (null when closed; the confirmation is the screen's).
    QDialog *dialogoRenombre() const { return m_renombre; }
    QLineEdit *campoRenombre() const;
    QMessageBox *avisoRenombre() const { return m_aviso; }
    EditorPuestoSheet *editorPuesto() const { return m_editorPuesto; }
    EditorItemCatalogoSheet *editorValor() const { return m_editorValor; }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void refrescar();
    void refrescarDetalle();
    void refrescarDialogos();
    void refrescarHojas();
    void copiar(const QString &texto);
    void rehacerCompartir();
    void menuPuesto(QMenu &menu, const PuestoEmpresa &p);
    void menuValor(QMenu &menu, const ItemCatalogoEmp &i);

    CatalogosModuloEmp *m_modulo = nullptr;
    QToolButton *m_copiar = nullptr;
    QMenu *m_menuCopiar = nullptr;
    CompartirArchivoEmp *m_compartir = nullptr;
    QPushButton *m_nuevo = nullptr;
    ColumnaCatalogo *m_columna = nullptr;
    std::optional<QString> m_detalleVisto;
    QString m_sujetoVisto;   // the position or value the detail shows ("p|id", "v|tab|name")
    QDialog *m_renombre = nullptr;
    EditorPuestoSheet *m_editorPuesto = nullptr;
    EditorItemCatalogoSheet *m_editorValor = nullptr;
    int m_pestanaVista = -1;
};
