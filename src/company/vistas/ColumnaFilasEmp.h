#pragma once
// The list column a company module is built on: a vertical layout, the stack with the skeleton and
// the store's error (PilaListaEmp), the empty state, and a multi-selection QListView over the
// module's rows kept in step with the module's selection both ways. The right click asks the
// module for one row's menu, or the menu beside the rows; several rows get none. Supr and
// Backspace delete what the module says may go; a sideways two-finger scroll over a row is its
// swipe. What a module's column shows besides (its chips, tabs, banners) and how it fills the
// empty state is its own. GUI thread only.
#include "company/vistas/FilasModuloEmp.h"
#include "theme/TaDeslizarAcciones.h"

#include <QWidget>

#include <functional>

class BarraModuloEmp;
class QAbstractItemDelegate;
class QHBoxLayout;
class QListView;
class QMenu;
class QVBoxLayout;
class TaNoDisponible;

class ColumnaFilasEmp : public QWidget {
    Q_OBJECT
public:
    QListView *lista() const { return m_lista; }
    TaNoDisponible *vacio() const { return m_vacio; }
    // What the column shows now: the skeleton, the error, the empty state or the list.
    virtual QWidget *estadoVisible() const;
    // The context menu for a point of the list (null when it would be empty).
    QMenu *menuEn(const QPoint &puntoEnLista);
    // The swipes of the rows (the trailing actions' menu, open or not).
    TaDeslizarFilasVista *deslizamientos() const { return m_deslizar; }

protected:
    // What the column asks of its module; each may be left empty when the module has none.
    struct Enganches {
        std::function<QSet<QString>()> seleccion;
        std::function<void(const QSet<QString> &)> setSeleccion;
        std::function<void()> borrarSel;                                // Supr: the deletable selected row
        std::function<void(QMenu &)> menuFuera;                         // beside the rows
        std::function<void(QMenu &, const QString &id)> menuFila;       // one row
        std::function<QList<TaAccionDeslizar>(const QString &id, bool inicio)> deslizar;
        // Ids the list does not show stay selected: always, or only while no row is chosen.
        bool ocultasSoloSinFilas = false;
    };
    explicit ColumnaFilasEmp(const QString &nombre, QWidget *parent = nullptr);
    // The list in `padre` over `modelo` (rows known by role `rolId`), painted by `delegado`.
    void crearLista(QWidget *padre, const QString &nombre, const QString &accesible, ModeloFilasBaseEmp *modelo,
                    QAbstractItemDelegate *delegado, const QString &nombreDeslizar, Enganches enganches);
    // A chip bar for the column's top: the bar and the row its chips go in.
    BarraModuloEmp *crearBarraChips(QHBoxLayout *&fila);
    // Takes the chips out of `fila` and deletes them.
    static void vaciarFila(QHBoxLayout *fila);
    void seleccionAlModulo();
    void seleccionDelModulo();
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    QVBoxLayout *m_v = nullptr;
    PilaListaEmp *m_pila = nullptr;
    TaNoDisponible *m_vacio = nullptr;
    QListView *m_lista = nullptr;
    ModeloFilasBaseEmp *m_modeloFilas = nullptr;
    TaDeslizarFilasVista *m_deslizar = nullptr;

private:
    Enganches m_e;
    bool m_sincronizando = false;
};
