/*
 * Builds a module screen's frame in two steps: the constructor creates the commands, layout and
 * bar, and colocarBarra() later puts the bar in, so it must run before content is added.
 */
#include "company/vistas/PantallaModuloEmp.h"

#include "company/vistas/HojasModuloEmp.h"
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

void PantallaModuloEmp::publicarComandos(const QString &tituloNuevo, std::function<void()> nuevo, const QString &tituloEliminar,
                                         std::function<void()> eliminar, bool seleccionar)
{
    m_comandos->tituloNuevo = tituloNuevo;
    m_comandos->nuevo = std::move(nuevo);
    // The commands object is reused between calls, so an alternate title would outlast this one if
    // not cleared.
    m_comandos->tituloNuevoAlterno.reset();
    m_comandos->buscar = buscarEmp(m_busqueda, seleccionar);
    // A null title keeps the present one, while an empty non-null string replaces it.
    if (!tituloEliminar.isNull())
        m_comandos->tituloEliminar = tituloEliminar;
    m_comandos->eliminar = std::move(eliminar);
}
