#pragma once
// A list whose current row follows a selection kept elsewhere (a model's selected item): `fila`
// becomes the current, selected row, or the selection is cleared for none (-1), only when the
// list shows something else, and with `poniendo` set meanwhile so that the list's own selection
// signals, which the owner forwards to its model, can tell this echo from a user's choice.
#include <QAbstractItemView>
#include <QItemSelectionModel>

inline void taSeguirFila(QAbstractItemView *lista, int fila, bool &poniendo)
{
    const QModelIndex actual = lista->currentIndex();
    if ((fila < 0 && !actual.isValid()) || (fila >= 0 && actual.row() == fila))
        return;
    poniendo = true;
    if (fila < 0)
        lista->selectionModel()->clear();
    else
        lista->selectionModel()->setCurrentIndex(lista->model()->index(fila, 0), QItemSelectionModel::ClearAndSelect);
    poniendo = false;
}
