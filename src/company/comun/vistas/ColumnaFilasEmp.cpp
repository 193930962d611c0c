/*
 * Builds a list column out of a stack of pages and a QListView, and passes selection, keys, menus
 * and swipes between the view and the module through the callbacks in `m_e`. colocarPaginas comes
 * after crearPila and crearLista, because it places the list in the stack. A selection made in the
 * view goes out through seleccionAlModulo and the module's own comes back through
 * seleccionDelModulo; `m_sincronizando` keeps the second from setting off the first.
 */
#include "company/comun/vistas/ColumnaFilasEmp.h"

#include "company/comun/vistas/MarcoModuloEmp.h"
#include "theme/listas/TaFocoSinRepintar.h"
#include "theme/listas/TaPulsarSinDesplazar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QVBoxLayout>

ColumnaFilasEmp::ColumnaFilasEmp(const QString &nombre, QWidget *parent) : QWidget(parent)
{
    setObjectName(nombre);
    m_v = new QVBoxLayout(this);
    m_v->setContentsMargins(0, 0, 0, 0);
    m_v->setSpacing(0);
}

void ColumnaFilasEmp::crearPila()
{
    m_pila = new PilaListaEmp(6, false, this);
    m_v->addWidget(m_pila, 1);
}

void ColumnaFilasEmp::colocarPaginas(QWidget *vacio, QStackedWidget *paginas, QWidget *cuerpo)
{
    m_cajaVacio = vacio;
    // Without `paginas`, the empty state and the list become pages of `m_pila` itself, beside its
    // skeleton and error.
    m_paginas = paginas ? paginas : m_pila;
    m_cuerpo = cuerpo;
    m_paginas->addWidget(vacio);
    m_paginas->addWidget(m_lista);
    if (cuerpo)
        m_pila->addWidget(cuerpo);
}

void ColumnaFilasEmp::mostrarPaginas(const std::function<void()> &llenarVacio)
{
    // The outer page is chosen first: with a `cuerpo`, changing `m_paginas` alone would leave the
    // skeleton or the error showing in `m_pila`.
    if (m_cuerpo)
        m_pila->setCurrentWidget(m_cuerpo);
    if (m_modeloFilas->rowCount() == 0) {
        llenarVacio();
        m_paginas->setCurrentWidget(m_cajaVacio);
    } else {
        m_paginas->setCurrentWidget(m_lista);
    }
}

QAction *ColumnaFilasEmp::entradaNueva(QMenu &menu, const QIcon &icono, const QString &texto, std::function<void()> hacer,
                                       const std::optional<QString> &bloqueo)
{
    QAction *nueva = menu.addAction(icono, texto);
    // The menu is the connection's context, so the callback is dropped when the menu is destroyed.
    connect(nueva, &QAction::triggered, &menu, std::move(hacer));
    if (bloqueo) {
        // QMenu does not show its actions' tooltips by default, so without this the reason for the
        // greyed entry would stay hidden.
        menu.setToolTipsVisible(true);
        nueva->setEnabled(false);
        nueva->setToolTip(*bloqueo);
    }
    return nueva;
}

BarraModuloEmp *ColumnaFilasEmp::crearBarraChips(QHBoxLayout *&fila)
{
    auto *barra = new BarraModuloEmp(this);
    fila = filaEnBarra(barra);
    m_v->addWidget(barra);
    return barra;
}

QHBoxLayout *ColumnaFilasEmp::filaEnBarra(BarraModuloEmp *barra, int espacio)
{
    auto *contenedor = new QWidget(barra);
    auto *fila = new QHBoxLayout(contenedor);
    fila->setContentsMargins(0, 0, 0, 0);
    if (espacio >= 0)
        fila->setSpacing(espacio);
    barra->contenido()->addWidget(contenedor);
    return fila;
}

void ColumnaFilasEmp::vaciarFila(QHBoxLayout *fila)
{
    // takeAt hands over the layout item, which does not own its widget, so both are deleted, the
    // widget first while the item can still name it.
    while (QLayoutItem *it = fila->takeAt(0)) {
        delete it->widget();
        delete it;
    }
}

void ColumnaFilasEmp::crearLista(QWidget *padre, const QString &nombre, const QString &accesible, ModeloFilasBaseEmp *modelo,
                                 QAbstractItemDelegate *delegado, const QString &nombreDeslizar, Enganches enganches)
{
    m_e = std::move(enganches);
    m_modeloFilas = modelo;
    m_lista = new QListView(padre);
    m_lista->setObjectName(nombre);
    if (!accesible.isEmpty())
        m_lista->setAccessibleName(accesible);
    m_lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lista->setMouseTracking(true);
    m_lista->setFrameShape(QFrame::NoFrame);
    m_lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Its rows are as wide as it shows, never wider: laid out before the vertical scroll bar took
    // its room, they kept that width and a sideways bar came with it.
    m_lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista->setResizeMode(QListView::Adjust);
    taPulsarSinDesplazar(m_lista);
    m_lista->setModel(modelo);
    // setItemDelegate takes no ownership; the parent is what ties the delegate's life to the
    // list's.
    delegado->setParent(m_lista);
    m_lista->setItemDelegate(delegado);
    taNoRepintarAlEnfocar(m_lista);
    // Connected after setModel, which gives the view a new selection model; an earlier connection
    // would listen to the wrong one.
    connect(m_lista->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ColumnaFilasEmp::seleccionAlModulo);
    menuContextualEmp(*m_lista, [this](const QPoint &p) { return menuEn(p); });
    m_deslizar = new TaDeslizarFilasVista(
        *m_lista,
        [this](const QModelIndex &i, bool inicio) {
            return m_e.deslizar ? m_e.deslizar(i.data(ModeloFilasBaseEmp::RolId).toString(), inicio) : QList<TaAccionDeslizar>();
        },
        nombreDeslizar);
    // The filter is installed only when there is a `borrarSel`, which is why eventFilter can call
    // it without checking.
    if (m_e.borrarSel)
        m_lista->installEventFilter(this);
}

QWidget *ColumnaFilasEmp::estadoVisible() const
{
    QWidget *w = m_pila->currentWidget();
    return w && w == m_cuerpo ? m_paginas->currentWidget() : w;
}

bool ColumnaFilasEmp::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_lista && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (k->matches(QKeySequence::Delete) || k->key() == Qt::Key_Backspace) {
            // The key is consumed even when the module finds nothing to delete, so the view never
            // handles it.
            m_e.borrarSel();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

QMenu *ColumnaFilasEmp::menuEn(const QPoint &punto)
{
    // The rows the click applies to: the selection when it falls on a selected row, else that row.
    QSet<QString> ids;
    const QModelIndex i = m_lista->indexAt(punto);
    if (i.isValid()) {
        const QString id = i.data(ModeloFilasBaseEmp::RolId).toString();
        const QSet<QString> sel = m_e.seleccion();
        // With a and b selected, a click on b gives {a, b} and so no row menu, while a click on c
        // gives {c} and its menu; the selection itself is not changed here.
        ids = sel.contains(id) ? sel : QSet<QString>{id};
    }
    auto *menu = new QMenu(this);
    if (ids.isEmpty()) {
        if (m_e.menuFuera)
            m_e.menuFuera(*menu);
    } else if (ids.size() == 1 && m_e.menuFila) {
        m_e.menuFila(*menu, *ids.begin());
    }
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void ColumnaFilasEmp::seleccionAlModulo()
{
    if (m_sincronizando)
        return;
    // Example: the module holds {b, x}, x has no row, and the user picks a instead of b. The view
    // gives {a}, and x is added back, so {a, x} goes out; b has a row and is dropped. With
    // `ocultasSoloSinFilas` the result is just {a}.
    QSet<QString> ids = idsSeleccionadosEmp(*m_lista, ModeloFilasBaseEmp::RolId);
    // Ids the list does not show now (a filter hides them, or one opened from elsewhere) stay selected.
    if (!m_e.ocultasSoloSinFilas || ids.isEmpty())
        for (const QString &id : m_e.seleccion())
            if (m_modeloFilas->filaDeId(id) < 0)
                ids.insert(id);
    m_e.setSeleccion(ids);
    // DelegadoFilaEmp paints the selection from the model's role, not the view's state, so the
    // rows are repainted once the module has the new ids.
    m_lista->viewport()->update();
}

void ColumnaFilasEmp::seleccionDelModulo()
{
    // Selecting rows emits selectionChanged; without the flag, a half-applied selection would be
    // written back over the module's.
    m_sincronizando = true;
    seleccionarFilasEmp(*m_lista, m_e.seleccion(), [this](const QString &id) { return m_modeloFilas->filaDeId(id); });
    m_sincronizando = false;
}
