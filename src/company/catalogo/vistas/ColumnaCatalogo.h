#pragma once
// The catalogue's list column: the tabs "Puestos", "Áreas", "Departamentos", "Sucursales" over the
// loading rows or the store's error, else the tab's positions or values (or the empty state that
// says why there are none) with, for a value tab, the add field and "Agregar" under them. The
// list keeps the module's selection; its menus, swipes and Delete are the screen's. GUI thread only.
#include "company/comun/OrdenesEmpresa.h"
#include "company/comun/vistas/ColumnaFilasEmp.h"

class CatalogosModuloEmp;
class CatalogosVistaEmp;
class ModeloListaCatalogo;
class PestanasEmp;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class ColumnaCatalogo : public ColumnaFilasEmp {
    Q_OBJECT
public:
    ColumnaCatalogo(CatalogosModuloEmp &modulo, CatalogosVistaEmp &pantalla, QWidget *parent = nullptr);

    PestanasEmp *pestanas() const { return m_pestanas; }
    ModeloListaCatalogo *modeloLista() const { return m_modelo; }
    QLineEdit *campoValor() const { return m_campoValor; }
    QPushButton *botonAgregar() const { return m_agregar; }
    // What the column shows: "cargando", "error", "lista" or "vacio".
    QString contenido() const;

    // A new tab: its tab marked, the add field's invitation.
    void fijarPestana(OrdenesEmp::PestanaCatalogo tab);
    // The rows, the selection, the add field and the empty state as the module stands.
    void refrescar();

private:
    CatalogosModuloEmp &m_modulo;
    PestanasEmp *m_pestanas = nullptr;
    QWidget *m_pagina = nullptr;
    QStackedWidget *m_filasOVacio = nullptr;
    ModeloListaCatalogo *m_modelo = nullptr;
    QWidget *m_barraAgregar = nullptr;
    QLineEdit *m_campoValor = nullptr;
    QPushButton *m_agregar = nullptr;
};
