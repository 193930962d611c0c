#pragma once
// The painting delegate a company module's list rows share: the row's background (the brand
// colour under a selected row, a faint shade under the pointer), the small marks after a title
// with their help under the pointer, and the white capsule a chip turns into on a selected row.
// A module's delegate lays out and paints its own row (pintarFila, over the background, the
// painter saved and antialiased) and says where its marks are. GUI thread only.
#include "company/comun/vistas/FilasModuloEmp.h"

#include <QRectF>
#include <QString>
#include <QStyledItemDelegate>

// One mark after a row's title: its symbol, its help and where it is painted.
struct MarcaFilaEmp {
    QString simbolo;
    QString ayuda;
    QRectF rect;
};

// What a module's painted row lays out the same way (tests read it): the kind's tile, the title
// as shown, the marks after the title and the chip after the marks (empty when not shown).
struct DisenoFilaEmp {
    QRectF icono;
    QRectF titulo;
    QString tituloMostrado;
    using Marca = MarcaFilaEmp;
    QList<Marca> marcas;
    QRectF chip;
    // The width the marks and a chip `tamanoChip` wide (empty: none) take after the title.
    qreal anchoTrasTitulo(const QSizeF &tamanoChip) const;
    // Places the marks, then the chip, after the title, each centred on its line.
    void colocarTrasTitulo(const QSizeF &tamanoChip);
};

class DelegadoFilaEmp : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The marks of row `i` painted in the row's rectangle `r`.
    virtual QList<MarcaFilaEmp> marcasEn(const QModelIndex &i, const QRect &r) const = 0;
    bool helpEvent(QHelpEvent *e, QAbstractItemView *vista, const QStyleOptionViewItem &o, const QModelIndex &i) override;
    // The row's background (selected as the model's RolSeleccionado says), then the module's row.
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override;

    // The row's background for `o` (its rectangle and pointer), selected or not.
    static void pintarFondo(QPainter &p, const QStyleOptionViewItem &o, bool seleccionada);
    // The marks' symbols in `color`.
    static void pintarMarcas(QPainter &p, const QList<MarcaFilaEmp> &marcas, const QColor &color);
    // A chip of a selected row: `texto` in the brand's solid colour on a white capsule.
    static void pintarCapsula(QPainter &p, const QRectF &r, const QString &texto);

protected:
    // Paints row `i` (of a ModeloFilasEmp: it has its record) over its background.
    virtual void pintarFila(QPainter &p, const QStyleOptionViewItem &o, const QModelIndex &i, bool seleccionada) const;
};

// The delegate of a module's rows of records `T` (in a ModeloFilasEmp<T>): it paints the record
// of each row over its background, reading what else it shows from the module's core `Modulo`.
template <class T, class Modulo> class DelegadoFilasDeEmp : public DelegadoFilaEmp {
public:
    explicit DelegadoFilasDeEmp(Modulo &modulo, QObject *parent = nullptr) : DelegadoFilaEmp(parent), m_modulo(modulo) {}

protected:
    virtual void pintarRegistro(QPainter &p, const QStyleOptionViewItem &o, const QModelIndex &i, const T &registro,
                                bool sel) const = 0;

    Modulo &m_modulo;

private:
    void pintarFila(QPainter &p, const QStyleOptionViewItem &o, const QModelIndex &i, bool sel) const final
    {
        if (const T *r = ModeloFilasEmp<T>::de(i))
            pintarRegistro(p, o, i, *r, sel);
    }
};
