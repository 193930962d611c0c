#pragma once
// A grid of one adaptive column description, as the company summary lays its tiles, charts and
// module cards: as many columns of at least `minimo` as fit side by side, widened equally to
// fill the width, `espacio` between columns and rows; cells flow left to right, then to the
// next row; each row as tall as its tallest cell. Hidden children take no cell. GUI thread only.
#include <QList>
#include <QPointer>
#include <QWidget>

class RejillaEmp : public QWidget {
    Q_OBJECT
public:
    RejillaEmp(double minimo, double espacio, QWidget *parent = nullptr);

    // Adds a cell (the grid takes it as its child), after the others.
    void agregar(QWidget *celda);
    // Removes and deletes every cell.
    void vaciar();
    QList<QWidget *> celdas() const;
    // The cells that are a `T` (a grid of cards of one kind), in their order.
    template <class T> QList<T *> celdasDe() const
    {
        QList<T *> r;
        for (QWidget *w : celdas())
            if (auto *t = qobject_cast<T *>(w))
                r.append(t);
        return r;
    }

    // The number of columns at a width.
    static int columnasPara(double ancho, double minimo, double espacio);
    int columnas() const { return columnasPara(width(), m_minimo, m_espacio); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    QList<QWidget *> visibles() const;
    int altoDe(QWidget *w, int ancho) const;
    void colocar();

    double m_minimo;
    double m_espacio;
    QList<QPointer<QWidget>> m_celdas;
};
