/*
 * Links a line edit to an item view through a helper object that filters the field's key presses
 * and listens to the model's changes. Keys move or pick the view's current index, while text and
 * model changes keep a first row current. The view is held weakly, so the field may outlive it.
 */
#include "theme/listas/TaBusquedaLista.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

class EnlaceBusqueda : public QObject {
public:
    EnlaceBusqueda(QLineEdit *campo, QAbstractItemView *lista, std::function<void(const QModelIndex &)> elegir)
        : QObject(campo), m_lista(lista), m_elegir(std::move(elegir))
    {
        campo->installEventFilter(this);
        QAbstractItemModel *modelo = lista->model();
        // Fills in a current row only when there is none, so a choice that is still valid survives
        // rows coming and going.
        const auto alPrimero = [this] {
            if (!m_lista || !m_lista->model())
                return;
            const QModelIndex primero = m_lista->model()->index(0, 0);
            if (primero.isValid() && !m_lista->currentIndex().isValid())
                m_lista->setCurrentIndex(primero);
        };
        // A new filter puts its first row forward (the filter is applied before: it was connected first).
        connect(campo, &QLineEdit::textChanged, this, [this] {
            // When the filter leaves no rows this index is invalid, which clears the current one,
            // and Return then finds nothing to pick.
            if (m_lista && m_lista->model())
                m_lista->setCurrentIndex(m_lista->model()->index(0, 0));
        });
        // These connections are to the model the list has now, so it must be set before the field
        // is linked.
        connect(modelo, &QAbstractItemModel::layoutChanged, this, alPrimero);
        connect(modelo, &QAbstractItemModel::modelReset, this, alPrimero);
        connect(modelo, &QAbstractItemModel::rowsInserted, this, alPrimero);
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, alPrimero);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress || !m_lista || !m_lista->model())
            return QObject::eventFilter(objeto, evento);
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        QAbstractItemModel *modelo = m_lista->model();
        const int filas = modelo->rowCount();
        const int actual = m_lista->currentIndex().isValid() ? m_lista->currentIndex().row() : -1;
        switch (tecla) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            if (filas == 0)
                return true;
            const int paso = tecla == Qt::Key_Down ? 1 : -1;
            // With 5 rows, Down on row 4 gives clamp(5, 0, 4) = 4, so the ends do not wrap. With
            // no current row, either key goes to row 0.
            const int nueva = actual < 0 ? 0 : std::clamp(actual + paso, 0, filas - 1);
            m_lista->setCurrentIndex(modelo->index(nueva, 0));
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (actual >= 0) {
                m_elegir(modelo->index(actual, 0));
                return true;
            }
            return false;   // nothing to pick: the dialog's own default applies
        default:
            return QObject::eventFilter(objeto, evento);
        }
    }

private:
    QPointer<QAbstractItemView> m_lista;
    std::function<void(const QModelIndex &)> m_elegir;
};

} // namespace

void taEnlazarBusqueda(QLineEdit *campo, QAbstractItemView *lista, std::function<void(const QModelIndex &)> elegir)
{
    // Owned by the field, its QObject parent.
    new EnlaceBusqueda(campo, lista, std::move(elegir));
    // The rows may already be there, and then no model signal would come to make the first one
    // current.
    if (lista->model() && !lista->currentIndex().isValid() && lista->model()->index(0, 0).isValid())
        lista->setCurrentIndex(lista->model()->index(0, 0));
}
