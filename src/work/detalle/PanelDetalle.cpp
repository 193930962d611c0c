#include "work/detalle/PanelDetalle.h"

#include "work/kit/FilasTrabajo.h"

#include <QScrollBar>
#include <QTimer>

#include <memory>
#include <QVBoxLayout>

PanelDetalle::PanelDetalle(TrabajoModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    m_capas = new QVBoxLayout(this);
    m_capas->setContentsMargins(0, 0, 0, 0);
    m_capas->setSpacing(0);
    m_panel = new PanelTrabajo(860, this);
    m_capas->addWidget(m_panel, 1);
}

void PanelDetalle::seguir()
{
    connect(&m_modelo, &TrabajoModelo::cambio, this, &PanelDetalle::refrescar);
    tomarFirma();
    reconstruir();
}

void PanelDetalle::refrescar()
{
    if (!isVisible()) {
        m_pendiente = true;
        return;
    }
    m_pendiente = false;
    if (tomarFirma())
        reconstruir();
}

void PanelDetalle::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_pendiente)
        refrescar();
}

void PanelDetalle::reconstruir()
{
    ++m_reconstrucciones;
    const int desplazado = m_panel->verticalScrollBar()->value();
    if (m_cabecera) {
        m_capas->removeWidget(m_cabecera);
        delete m_cabecera;   // nothing in a header rebuilds the view
        m_cabecera = nullptr;
    }
    m_panel->vaciar();
    m_cabecera = cabecera();
    if (!m_cabecera)
        return;   // the column replaces this view once the selection follows
    m_capas->insertWidget(0, m_cabecera);
    llenar(m_panel);
    // Back where the reader was, once the new sections are laid out (the range grows then).
    QScrollBar *barra = m_panel->verticalScrollBar();
    barra->setValue(desplazado);
    if (barra->value() != desplazado) {
        auto conexion = std::make_shared<QMetaObject::Connection>();
        *conexion = connect(barra, &QScrollBar::rangeChanged, this, [barra, desplazado, conexion](int, int maximo) {
            barra->setValue(std::min(desplazado, maximo));
            if (maximo >= desplazado)
                disconnect(*conexion);
        });
        QTimer::singleShot(1000, this, [conexion] { disconnect(*conexion); });
    }
}
