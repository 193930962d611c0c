#pragma once
// The list column a company module is built on: a vertical layout, the stack with the skeleton and
// the store's error (PilaListaEmp), the empty state, and a multi-selection QListView over the
// module's rows kept in step with the module's selection both ways. Once the store has loaded it
// shows the empty state when no row shows, else the rows (mostrarFilas), taken again at each
// change of the module (seguir). The right click asks the module for one row's menu, or the menu
// beside the rows; several rows get none. Supr and Backspace delete what the module says may go;
// a sideways two-finger scroll over a row is its swipe. What a module's column shows besides (its
// chips, tabs, banners) and how it fills the empty state is its own. GUI thread only.
#include "company/comun/vistas/FilasModuloEmp.h"
#include "theme/listas/TaDeslizarAcciones.h"

#include <QWidget>

#include <functional>
#include <optional>

class BarraModuloEmp;
class QAbstractItemDelegate;
class QAction;
class QHBoxLayout;
class QIcon;
class QListView;
class QMenu;
class QStackedWidget;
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
    // What every module gives the same way: its selection, both ways, and, for a module that says
    // which selected row may be deleted (borrableSel) and asks before (pedirBorrar), the delete key.
    template <class Modulo> static Enganches enganchesDe(Modulo &modulo)
    {
        Modulo *m = &modulo;
        Enganches e{.seleccion = [m] { return m->seleccion(); }, .setSeleccion = [m](const QSet<QString> &ids) { m->setSeleccion(ids); }};
        if constexpr (requires { m->pedirBorrar(*m->borrableSel()); })
            e.borrarSel = [m] {
                if (const auto r = m->borrableSel())
                    m->pedirBorrar(*r);
            };
        return e;
    }

    explicit ColumnaFilasEmp(const QString &nombre, QWidget *parent = nullptr);
    // The stack with the skeleton and the error, under what the column put above it.
    void crearPila();
    // The list in `padre` over `modelo` (rows known by role `rolId`), painted by `delegado`.
    void crearLista(QWidget *padre, const QString &nombre, const QString &accesible, ModeloFilasBaseEmp *modelo,
                    QAbstractItemDelegate *delegado, const QString &nombreDeslizar, Enganches enganches);
    // The pages shown once the store has loaded, after crearLista: `vacio` (the empty state, or a
    // box around it) and the list, in `paginas`: the column's stack, or one inside the stack's
    // page `cuerpo` where the module shows more around them (its bar, a banner).
    void colocarPaginas(QWidget *vacio, QStackedWidget *paginas = nullptr, QWidget *cuerpo = nullptr);
    // Takes the module's rows again and the selection with them, then shows the skeleton while
    // `tienda` loads, its error with "Reintentar", the empty state (`llenarVacio` fills it) when no
    // row shows, or the rows.
    template <class Tienda> void mostrarFilas(Tienda &tienda, const std::function<void()> &llenarVacio)
    {
        m_modeloFilas->refrescar();
        seleccionDelModulo();
        if (!m_pila->cargaOError(tienda))
            mostrarPaginas(llenarVacio);
    }
    // The column follows `modulo`: each change shows it again (refrescar), each change of its
    // selection (when it tells them apart) selects the rows.
    template <class Modulo> void seguir(Modulo &modulo)
    {
        connect(&modulo, &Modulo::cambio, this, &ColumnaFilasEmp::refrescar);
        if constexpr (requires { &Modulo::seleccionCambio; })
            connect(&modulo, &Modulo::seleccionCambio, this, &ColumnaFilasEmp::seleccionDelModulo);
    }
    // Shows the module as it stands (the column's own parts, then mostrarFilas).
    virtual void refrescar() {}
    // The entry `texto` of the menu beside the rows that makes a new one (`hacer`); greyed with its
    // reason while `bloqueo` holds one.
    static QAction *entradaNueva(QMenu &menu, const QIcon &icono, const QString &texto, std::function<void()> hacer,
                                 const std::optional<QString> &bloqueo);
    // A chip bar for the column's top: the bar and the row its chips go in.
    BarraModuloEmp *crearBarraChips(QHBoxLayout *&fila);
    // A row of controls added to `barra`, `espacio` between them (-1: the style's).
    static QHBoxLayout *filaEnBarra(BarraModuloEmp *barra, int espacio = 6);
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
    void mostrarPaginas(const std::function<void()> &llenarVacio);

    QWidget *m_cajaVacio = nullptr;
    QStackedWidget *m_paginas = nullptr;
    QWidget *m_cuerpo = nullptr;
    Enganches m_e;
    bool m_sincronizando = false;
};

// The column over the rows of a module's core `Modulo`, in a model `Modelo` (a ModeloFilasEmp<T>):
// the core, the model the column makes of it, and the record of the row of an id.
template <class Modelo, class Modulo> class ColumnaFilasDeEmp : public ColumnaFilasEmp {
public:
    using Fila = typename Modelo::Fila;
    Modelo *modelo() const { return m_modelo; }

protected:
    ColumnaFilasDeEmp(const QString &nombre, Modulo &modulo, QWidget *parent)
        : ColumnaFilasEmp(nombre, parent), m_modulo(modulo)
    {
    }
    // Makes the model of the rows the core's member `filas` gives (ModeloFilasEmp's constructor).
    template <class Filas> void crearModelo(Filas filas, typename Modelo::IdDe idDe, typename Modelo::IdDe tituloDe)
    {
        m_modelo = new Modelo(m_modulo, filas, idDe, tituloDe, this);
    }
    // The record of the row of `id` the list shows (null when it shows none).
    const Fila *filaDeId(const QString &id) const { return m_modelo->fila(m_modelo->filaDe(id)); }

    Modulo &m_modulo;
    Modelo *m_modelo = nullptr;
};
