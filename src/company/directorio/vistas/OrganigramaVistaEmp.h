#pragma once
// "Organigrama" in Mi Empresa: the company's reporting lines painted on a board (LienzoOrg) that
// pans, zooms and fits itself to the window once per new layout, by boss or by area ("Jerarquía"
// / "Por área"), with the layout's notice, a search that dims whoever it leaves out and lists the
// matches (a row centres on its member; Esc clears it), the round zoom buttons and the zoom menu,
// a menu per person (profile, task, position and boss, profile edit and deactivation for an
// administrator, copy the name, mail), the actions menu (my position, fit, copy as text or as a
// picture, share the picture) and the selected member's card beside it. "Esquema" shows the same
// lines as an outline. The layout is computed only when the directory, the catalogue or the view
// changes. It follows the directory live. GUI thread only.
#include "company/comun/vistas/PantallaModuloEmp.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/directorio/DisposicionOrg.h"
#include "company/comun/MemoEmp.h"
#include "company/directorio/vistas/PanelPerfilOrg.h"
#include "company/directorio/vistas/SuperposicionesOrg.h"
#include "company/directorio/vistas/TableroOrg.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class DetalleMiembroView;
class QFrame;
class QHBoxLayout;
class LienzoOrg;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class TaComandosArea;
class QTreeView;
class TaNoDisponible;
class ModeloMiEmpresa;

class OrganigramaVistaEmp : public PantallaModuloEmp {
    Q_OBJECT
public:
    explicit OrganigramaVistaEmp(ModeloMiEmpresa &modelo, QWidget *parent = nullptr);

    QTreeView *arbol() const { return m_arbol; }
    QStandardItemModel *modeloArbol() const { return m_modelo; }
    ChipAvisoOrg *aviso() const { return m_tablero->aviso(); }
    DetalleMiembroView *ficha() const;   // null while the placeholder shows
    // The side panel with the selected member's card (shown only while one is) and its close button;
    // beside the board where both fit, else over the board's right side, within the screen.
    PanelPerfilOrg *panelPerfil() const { return m_panel; }
    bool panelEncima() const { return m_panelEncima; }
    QToolButton *cerrarPerfil() const;
    LienzoOrg *lienzo() const { return m_tablero->lienzo(); }
    PanelResultadosOrg *resultados() const { return m_tablero->resultados(); }
    QToolButton *boton(const QString &nombre) const;   // by object name
    QDialog *hoja() const { return m_hoja; }
    // The menu bar's commands here: "Asignar puesto…" for the selected member (an administrator's),
    // find focuses the search, no delete.
    QString seleccion() const { return m_seleccion; }
    int vista() const { return m_vista; }
    const DisposicionOrg &disposicion();
    int recalculosDisposicion() const { return m_memo.recalculos; }
    // The matches of the search, in chart order (none without a search).
    const QList<MiembroDirectorioEmp> &coincidencias();

    void seleccionar(const QString &uid);
    // A selection that brings its member into view.
    void irA(const QString &uid);
    void fijarVista(int vista);
    void irAMiPosicion();
    void copiarTexto();
    void copiarImagen();
    QString textoOrganigrama() const;
    void llenarMenuNodo(QMenu &menu, const MiembroDirectorioEmp &m);
    void llenarMas(QMenu &menu);
    // Called with the picture each time one is drawn (tests).
    std::function<void(const QImage &)> alDibujar;

private:
    void reconstruir();
    void cablearComandos();
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *e) override;
    void colocarPanel();
    void refrescarMarcas();
    void buscar(const QString &texto);
    void mostrarFicha();
    void abrirHoja(QDialog *h);
    void pedirBaja(const MiembroDirectorioEmp &m);
    void cambiarRol(const MiembroDirectorioEmp &m);
    void conImagen(std::function<void(const QImage &)> hacer);

    ModeloMiEmpresa &m_area;
    QStackedWidget *m_paginas = nullptr;
    TableroOrg *m_tablero = nullptr;
    QList<QToolButton *> m_botones;
    QTreeView *m_arbol = nullptr;
    QStandardItemModel *m_modelo = nullptr;
    PanelPerfilOrg *m_panel = nullptr;
    QFrame *m_divisor = nullptr;
    QHBoxLayout *m_cuerpo = nullptr;
    bool m_panelEncima = false;
    TaNoDisponible *m_vacio = nullptr;
    TaNoDisponible *m_espera = nullptr;
    QPointer<QDialog> m_hoja;
    QString m_seleccion;
    int m_vista = 0;
    MemoEmp<QString, std::shared_ptr<const DisposicionOrg>> m_memo;
    MemoEmp<QString, QList<MiembroDirectorioEmp>> m_memoBusqueda;
    QList<MiembroDirectorioEmp> m_sinBusqueda;
};
