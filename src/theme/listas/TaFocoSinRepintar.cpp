#include "theme/listas/TaFocoSinRepintar.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

namespace {

class FiltroFoco : public QObject {
public:
    explicit FiltroFoco(QAbstractItemView *lista) : QObject(lista), m_lista(lista) {}

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto != m_lista || (evento->type() != QEvent::FocusIn && evento->type() != QEvent::FocusOut))
            return false;
        // The list handles the event here, with its and its viewport's updates held: what Qt asks
        // to repaint in it is dropped, and what the handling changed is repainted after. The
        // application's filters and the list's filters installed after this one saw it already.
        QWidget *vista = m_lista->viewport();
        const bool listaSin = m_lista->testAttribute(Qt::WA_UpdatesDisabled);
        const bool vistaSin = vista->testAttribute(Qt::WA_UpdatesDisabled);
        const QPersistentModelIndex antes = m_lista->currentIndex();
        const QItemSelectionModel *seleccion = m_lista->selectionModel();
        const QModelIndexList elegidasAntes = seleccion ? seleccion->selectedIndexes() : QModelIndexList();
        m_lista->setAttribute(Qt::WA_UpdatesDisabled, true);
        vista->setAttribute(Qt::WA_UpdatesDisabled, true);
        static_cast<QObject *>(m_lista)->event(evento);
        vista->setAttribute(Qt::WA_UpdatesDisabled, vistaSin);
        m_lista->setAttribute(Qt::WA_UpdatesDisabled, listaSin);
        if (m_lista->currentIndex() != antes
            || (seleccion && seleccion->selectedIndexes() != elegidasAntes))
            vista->update();
        return true;
    }

private:
    QAbstractItemView *m_lista;
};

} // namespace

void taNoRepintarAlEnfocar(QAbstractItemView *lista)
{
    lista->installEventFilter(new FiltroFoco(lista));
}
