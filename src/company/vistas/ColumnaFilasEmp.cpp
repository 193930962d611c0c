/*
 * Builds a module's list and carries the selection between the QListView and the module through
 * the callbacks in Enganches. crearLista has to run before the menu and selection functions, which
 * use the list, the row model and the callbacks it stores; estadoVisible needs m_pila set. A
 * change made in the list goes out through seleccionAlModulo and one made in the module comes in
 * through seleccionDelModulo, with m_sincronizando keeping the second from echoing into the first.
 */
#include "company/vistas/ColumnaFilasEmp.h"

#include "company/vistas/MarcoModuloEmp.h"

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

BarraModuloEmp *ColumnaFilasEmp::crearBarraChips(QHBoxLayout *&fila)
{
    auto *barra = new BarraModuloEmp(this);
    auto *contenedor = new QWidget(barra);
    fila = new QHBoxLayout(contenedor);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(6);
    barra->contenido()->addWidget(contenedor);
    m_v->addWidget(barra);
    return barra;
}

// takeAt hands over the layout item but not its widget, so both are deleted. The widgets go at
// once, not by deleteLater, so do not call this from a signal of a chip in the row.
void ColumnaFilasEmp::vaciarFila(QHBoxLayout *fila)
{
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
    m_lista->setModel(modelo);
    // A view does not take ownership of its delegate; the parent set here ties its lifetime to the
    // list.
    delegado->setParent(m_lista);
    m_lista->setItemDelegate(delegado);
    // The selection model exists only after setModel, and a later setModel would replace it and
    // leave this connection on the old one.
    connect(m_lista->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ColumnaFilasEmp::seleccionAlModulo);
    menuContextualEmp(*m_lista, [this](const QPoint &p) { return menuEn(p); });
    m_deslizar = new TaDeslizarFilasVista(
        *m_lista,
        [this](const QModelIndex &i, bool inicio) {
            return m_e.deslizar ? m_e.deslizar(i.data(ModeloFilasBaseEmp::RolId).toString(), inicio) : QList<TaAccionDeslizar>();
        },
        nombreDeslizar);
    // Without the callback the filter stays off, so eventFilter can call borrarSel without testing
    // it.
    if (m_e.borrarSel)
        m_lista->installEventFilter(this);
}

QWidget *ColumnaFilasEmp::estadoVisible() const { return m_pila->currentWidget(); }

bool ColumnaFilasEmp::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_lista && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (k->matches(QKeySequence::Delete) || k->key() == Qt::Key_Backspace) {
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
        // With a and b selected, a click on b gives both and so no row menu; a click on c gives c
        // alone.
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
    // Example: the module holds a and a hidden z, and the user picks b instead of a. The result is
    // b and z, or b alone with ocultasSoloSinFilas. Deselected a is not put back, because the
    // model still has a row for it.
    QSet<QString> ids = idsSeleccionadosEmp(*m_lista, ModeloFilasBaseEmp::RolId);
    // Ids the list does not show now (a filter hides them, or one opened from elsewhere) stay selected.
    if (!m_e.ocultasSoloSinFilas || ids.isEmpty())
        for (const QString &id : m_e.seleccion())
            if (m_modeloFilas->filaDeId(id) < 0)
                ids.insert(id);
    m_e.setSeleccion(ids);
    m_lista->viewport()->update();
}

void ColumnaFilasEmp::seleccionDelModulo()
{
    // Selecting the rows fires selectionChanged, which would otherwise write the list's
    // intermediate selection back to the module.
    m_sincronizando = true;
    seleccionarFilasEmp(*m_lista, m_e.seleccion(), [this](const QString &id) { return m_modeloFilas->filaDeId(id); });
    m_sincronizando = false;
}
