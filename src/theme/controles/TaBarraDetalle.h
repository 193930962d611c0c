#pragma once
// The bar on top of a detail column (the work area's, the feed's): the column's title over its
// subtitle at the leading edge, then the column's items, icon-only buttons the caller adds to
// `fila`. The texts are plain and cut at the bar's width instead of widening the column: they are
// often what other members wrote (a task's title, a post). GUI thread only.
#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

struct TaBarraDetalle {
    QWidget *barra;
    QHBoxLayout *fila;   // the texts first; the items go after them
    QLabel *titulo;      // "tituloDetalle"
    QLabel *subtitulo;   // "subtituloDetalle"
};
TaBarraDetalle taBarraDetalle(const QString &nombre, QWidget *padre);

// An item of the bar: an icon-only, flat button named `id` with a pointing hand.
QToolButton *taBotonBarraDetalle(const QString &id, QWidget *padre);
