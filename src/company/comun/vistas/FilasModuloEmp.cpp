/*
 * Provides the loading and error states of a list column, and helpers that carry a selection by id
 * and show a context menu. The stack makes its skeleton at once and its error widget only when
 * first needed; the helpers keep no state and work on the list they are given.
 */
#include "company/comun/vistas/FilasModuloEmp.h"

#include "company/comun/vistas/MarcoModuloEmp.h"
#include "theme/listas/TaErrorFila.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>

PilaListaEmp::PilaListaEmp(int filas, bool conAvatar, QWidget *parent) : QStackedWidget(parent)
{
    m_esqueleto = new EsqueletoListaEmp(filas, conAvatar, this);
    addWidget(m_esqueleto);
}

bool PilaListaEmp::cargaOError(bool cargando, const QString &error, std::function<void()> reintentar)
{
    if (cargando) {
        setCurrentWidget(m_esqueleto);
        return true;
    }
    if (error.isEmpty())
        return false;
    // While the error's text stays the same, the widget and the `reintentar` it was built with are
    // kept, and the new callback is dropped.
    if (!m_error || m_errorVisto != error) {
        delete m_error;
        m_error = errorTrabajoEmp(error, std::move(reintentar), this);
        m_errorVisto = error;
        addWidget(m_error);
    }
    setCurrentWidget(m_error);
    return true;
}

QSet<QString> idsSeleccionadosEmp(const QListView &lista, int rolId)
{
    QSet<QString> ids;
    for (const QModelIndex &i : lista.selectionModel()->selectedIndexes())
        ids.insert(i.data(rolId).toString());
    return ids;
}

void seleccionarFilasEmp(QListView &lista, const QSet<QString> &ids, const std::function<int(const QString &)> &filaDe)
{
    // Gathered first and applied in one step, so the old selection is replaced by a single change;
    // an empty `ids` clears it.
    QItemSelection s;
    for (const QString &id : ids)
        if (const int f = filaDe(id); f >= 0)
            s.select(lista.model()->index(f, 0), lista.model()->index(f, 0));
    lista.selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
    lista.viewport()->update();
}

void menuContextualEmp(QListView &lista, std::function<QMenu *(const QPoint &)> menuEn)
{
    lista.setContextMenuPolicy(Qt::CustomContextMenu);
    QListView *l = &lista;
    // With the list as context, the connection ends when the list is destroyed.
    QObject::connect(l, &QWidget::customContextMenuRequested, l, [l, menuEn = std::move(menuEn)](const QPoint &p) {
        if (QMenu *m = menuEn(p)) {
            m->setAttribute(Qt::WA_DeleteOnClose);
            m->popup(l->viewport()->mapToGlobal(p));
        }
    });
}
