#pragma once
// The model behind a work sheet's painted list: plain row records (a section title, an entry, a
// card, a footer...) that the sheet's delegate lays out and paints, replaced all at once with
// `fijar`. What each row answers the view and accessibility for a role is `dato`, which each
// sheet writes for its own rows. `listaFilasHoja` makes the list that shows one. GUI thread only.
#include <QAbstractListModel>
#include <QList>
#include <QListView>

#include <utility>

template <class F>
class ModeloFilasHoja : public QAbstractListModel {
public:
    using Fila = F;
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(m_filas.size()); }
    QVariant data(const QModelIndex &i, int rol) const override
    {
        if (!i.isValid() || i.row() >= m_filas.size())
            return {};
        return dato(m_filas[i.row()], rol);
    }
    void fijar(QList<Fila> filas)
    {
        beginResetModel();
        m_filas = std::move(filas);
        endResetModel();
    }
    const Fila &fila(int i) const { return m_filas[i]; }
    const QList<Fila> &filas() const { return m_filas; }

protected:
    // What row `f` answers for `rol`; nothing for a role it has no answer for.
    virtual QVariant dato(const Fila &f, int rol) const = 0;

    QList<Fila> m_filas;
};

// The list of a work sheet: frameless, scrolled by the pixel, never sideways, without selection
// or focus (the sheet's own filter takes the clicks), tracking the mouse for the rows' hover, and
// transparent over the sheet's canvas. Rows of several heights.
inline QListView *listaFilasHoja(QWidget *padre, const QString &nombre)
{
    auto *l = new QListView(padre);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::NoFrame);
    l->setUniformItemSizes(false);
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setSelectionMode(QAbstractItemView::NoSelection);
    l->setFocusPolicy(Qt::NoFocus);
    l->setMouseTracking(true);
    l->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    return l;
}

// That list showing a `Modelo` of its own through a `Delegado` made on the model, its viewport's
// events going to `filtro` (the sheet, which takes the clicks).
template <class Modelo, class Delegado>
QListView *listaFilasHoja(QWidget *padre, const QString &nombre, QObject *filtro, Modelo *&modelo, Delegado *&delegado)
{
    QListView *l = listaFilasHoja(padre, nombre);
    modelo = new Modelo(l);
    l->setModel(modelo);
    delegado = new Delegado(*modelo, l);
    l->setItemDelegate(delegado);
    l->viewport()->installEventFilter(filtro);
    return l;
}
