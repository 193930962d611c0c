#include "company/vistas/PantallaModuloEmp.h"

#include "company/vistas/MarcoModuloEmp.h"
#include "theme/TaComandosArea.h"

#include <QVBoxLayout>

PantallaModuloEmp::PantallaModuloEmp(const QString &nombre, const QString &titulo, const QString &prefijo, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(nombre);
    m_comandos = new TaComandosArea(this);
    m_v = new QVBoxLayout(this);
    m_v->setContentsMargins(0, 0, 0, 0);
    m_v->setSpacing(0);
    m_barra = new TituloModuloEmp(titulo, prefijo, this);
    m_subtitulo = m_barra->subtitulo();
}

QToolButton *PantallaModuloEmp::boton(const QString &id) const { return m_barra->boton(id); }

void PantallaModuloEmp::colocarBarra()
{
    m_v->addWidget(m_barra);
    m_v->addWidget(lineaTituloEmp(this));
}
