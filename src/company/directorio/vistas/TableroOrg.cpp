/*
 * Lays the chart over the whole page and keeps the overlays as its siblings outside that layout,
 * so their places come from colocar(). Resizing and showing the page both end there. Zoom runs in
 * a loop: the legend's menu asks the chart, and the chart's own change signal brings the new value
 * back to the legend.
 */
#include "company/directorio/vistas/TableroOrg.h"

#include "company/directorio/vistas/LienzoOrg.h"
#include "company/directorio/vistas/SuperposicionesOrg.h"

#include <QToolButton>
#include <QVBoxLayout>

TableroOrg::TableroOrg(QWidget *parent) : QWidget(parent)
{
    auto *pt = new QVBoxLayout(this);
    pt->setContentsMargins(0, 0, 0, 0);
    m_lienzo = new LienzoOrg(this);
    pt->addWidget(m_lienzo);
    m_aviso = new ChipAvisoOrg(this);
    m_resultados = new PanelResultadosOrg(this);
    m_resultados->hide();
    m_controles = new QWidget(this);
    auto *cv = new QVBoxLayout(m_controles);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(6);
    m_leyenda = new LeyendaOrg(this);
    connect(m_leyenda, &LeyendaOrg::zoomPedido, m_lienzo, &LienzoOrg::fijarZoom);
    connect(m_leyenda, &LeyendaOrg::ajustePedido, m_lienzo, &LienzoOrg::ajustar);
    connect(m_lienzo, &LienzoOrg::zoomCambio, m_leyenda, &LeyendaOrg::mostrarZoom);
}

QToolButton *TableroOrg::agregarControl(const QString &nombre, const QString &icono, const QString &ayuda, std::function<void()> hacer)
{
    QToolButton *c = botonLienzoOrg(icono, ayuda, std::move(hacer), m_controles);
    c->setObjectName(nombre);
    m_controles->layout()->addWidget(c);
    return c;
}

void TableroOrg::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    colocar();
}

void TableroOrg::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    colocar();
}

void TableroOrg::colocar()
{
    const QRect r = rect();
    int y = 12;
    // isVisibleTo(this) also answers while the page itself is still hidden, as in a resize before
    // the first show, when isVisible() would be false.
    if (m_aviso->isVisibleTo(this)) {
        m_aviso->adjustSize();
        m_aviso->move(12, y);
        m_aviso->raise();
        // With a notice 40 px high, y goes from 12 to 58, for the chart's margin and the results
        // panel alike.
        y += m_aviso->height() + 6;
    }
    // The chart starts below the notice, which would otherwise lie over its top boxes. The search
    // results stay over the board: they come and go as one types.
    m_lienzo->fijarMargenArriba(m_aviso->isVisibleTo(this) ? y : 0);
    if (m_resultados->isVisibleTo(this)) {
        m_resultados->adjustSize();
        m_resultados->move(12, y);
        m_resultados->raise();
    }
    m_controles->adjustSize();
    // In a page 800 px wide, buttons 40 px wide start at 800 - 40 - 26 = 734.
    m_controles->move(r.width() - m_controles->width() - 12 - 14, r.height() - m_controles->height() - 12 - 14);
    m_controles->raise();
    m_leyenda->colocar(r, m_controles->width() + 24 + 52 + 14);
}
