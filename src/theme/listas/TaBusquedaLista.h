#pragma once
// A search field that drives a filtered list below it, as pickers do: Up and Down in the field move
// the list's current row (the focus stays in the field), Return picks the current row, and the
// first row becomes current whenever the filter changes, so typing a name and pressing Return opens
// it. GUI thread only; the helper lives as long as the field.
#include <QModelIndex>

#include <functional>

class QAbstractItemView;
class QLineEdit;

void taEnlazarBusqueda(QLineEdit *campo, QAbstractItemView *lista, std::function<void(const QModelIndex &)> elegir);
