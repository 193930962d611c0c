/*
 * Lays out its visible cells by hand, without a QLayout, in rows of equal columns. heightForWidth
 * and colocar walk the rows with the same arithmetic and must stay in step, or the height asked of
 * the parent no longer fits the cells placed.
 */
#include "company/resumen/vistas/RejillaEmp.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

RejillaEmp::RejillaEmp(double minimo, double espacio, QWidget *parent)
    : QWidget(parent), m_minimo(minimo), m_espacio(espacio)
{
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void RejillaEmp::agregar(QWidget *celda)
{
    celda->setParent(this);
    // setParent hides a widget, and visibles would then skip the cell.
    celda->show();
    m_celdas.append(celda);
    colocar();
    updateGeometry();
}

void RejillaEmp::vaciar()
{
    // Deleting a cell empties its QPointer but leaves the list alone, so the loop stays valid. A
    // cell deleted elsewhere is already null here, and deleting null does nothing.
    for (const QPointer<QWidget> &c : std::as_const(m_celdas))
        delete c.data();
    m_celdas.clear();
    updateGeometry();
}

QList<QWidget *> RejillaEmp::celdas() const
{
    QList<QWidget *> r;
    for (const QPointer<QWidget> &c : m_celdas)
        if (c)
            r.append(c);
    return r;
}

QList<QWidget *> RejillaEmp::visibles() const
{
    QList<QWidget *> r;
    for (const QPointer<QWidget> &c : m_celdas)
        if (c && !c->isHidden())
            r.append(c);
    return r;
}

int RejillaEmp::columnasPara(double ancho, double minimo, double espacio)
{
    if (minimo <= 0)
        return 1;
    // n columns need n minimums and n - 1 gaps, so one gap is added to the width before dividing.
    // With a minimum of 148 and gaps of 9.12, a width of 600 gives 609.12 / 157.12 = 3.87, so 3
    // columns.
    return std::max(1, int(std::floor((ancho + espacio) / (minimo + espacio))));
}

int RejillaEmp::altoDe(QWidget *w, int ancho) const
{
    const int h = w->hasHeightForWidth() ? w->heightForWidth(ancho) : w->sizeHint().height();
    // A cell is never shorter than it says it must be, however its hint is given.
    return std::max({h, w->minimumSizeHint().height(), w->minimumHeight(), 0});
}

int RejillaEmp::heightForWidth(int ancho) const
{
    const QList<QWidget *> v = visibles();
    if (v.isEmpty())
        return 0;
    const int n = columnasPara(ancho, m_minimo, m_espacio);
    const int celda = int((ancho - m_espacio * (n - 1)) / n);
    // As colocar places the rows: each at its rounded top, the gaps added unrounded (rounding each
    // gap instead left a grid of many rows a point short of its last row's bottom, cutting it).
    double y = 0;
    int fondo = 0;
    for (int i = 0; i < v.size(); i += n) {
        int fila = 0;
        for (int j = i; j < std::min<int>(i + n, v.size()); ++j)
            fila = std::max(fila, altoDe(v[j], celda));
        fondo = int(std::lround(y)) + fila;
        y += fila + m_espacio;
    }
    return fondo;
}

QSize RejillaEmp::sizeHint() const
{
    const int ancho = std::max(width(), int(m_minimo));
    return {int(m_minimo), heightForWidth(ancho)};
}

QSize RejillaEmp::minimumSizeHint() const
{
    return {0, 0};
}

void RejillaEmp::colocar()
{
    const QList<QWidget *> v = visibles();
    const int n = columnasPara(width(), m_minimo, m_espacio);
    const double celda = (width() - m_espacio * (n - 1)) / n;
    double y = 0;
    for (int i = 0; i < v.size(); i += n) {
        int fila = 0;
        const int fin = std::min<int>(i + n, v.size());
        for (int j = i; j < fin; ++j)
            fila = std::max(fila, altoDe(v[j], int(celda)));
        for (int j = i; j < fin; ++j) {
            const double x = (j - i) * (celda + m_espacio);
            // The width is the difference of the two rounded edges, so rounding does not add up
            // along the row. At width 600 with 3 columns, the cells start at 0, 203 and 406, are
            // 194 wide, and the last ends exactly at 600.
            v[j]->setGeometry(int(std::lround(x)), int(std::lround(y)), int(std::lround(x + celda)) - int(std::lround(x)), fila);
        }
        y += fila + m_espacio;
    }
}

void RejillaEmp::resizeEvent(QResizeEvent *)
{
    colocar();
}

bool RejillaEmp::event(QEvent *evento)
{
    // Qt posts this when a child is shown, hidden or changes its size hint. The rows are placed
    // again, and the parent is told that the height may differ.
    if (evento->type() == QEvent::LayoutRequest) {
        colocar();
        updateGeometry();
    }
    return QWidget::event(evento);
}
