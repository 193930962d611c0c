/*
 * Builds the pieces of a detail column as child widgets that the caller places. The two functions
 * return widgets already set up, and CabeceraDetalleEmp takes its title from textoDetalleEmp, so
 * it is sized like the other texts. PlegableEmp hangs its arrow and its rows on one button's
 * checked state.
 */
#include "company/comun/vistas/PartesDetalleEmp.h"

#include "company/comun/vistas/EtiquetaDispuestaEmp.h"
#include "company/comun/vistas/IdentidadEmp.h"
#include "theme/controles/TaPastilla.h"
#include "theme/texto/TaEstilo.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

QScrollArea *scrollDetalleEmp(QWidget *padre)
{
    auto *scroll = new QScrollArea(padre);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

QLabel *textoDetalleEmp(const QString &texto, TaEstilo estilo, QWidget *padre, std::optional<TaColor> color)
{
    auto *l = new EtiquetaDispuestaEmp(texto, padre);
    // Ignored makes the layout disregard the label's width hint, so a long word cannot push the
    // column wider.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    taEstilo(l, estilo, color);
    return l;
}

CabeceraDetalleEmp::CabeceraDetalleEmp(int espacio, QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(espacio);
    m_filaChips = new QHBoxLayout;
    m_filaChips->setSpacing(8);
    m_filaChips->addStretch(1);
    v->addLayout(m_filaChips);
}

void CabeceraDetalleEmp::agregarChip(const QString &nombre, const TaColor &color, std::optional<QString> icono)
{
    // The last item of the row is the stretch, so a chip goes in just before it: with two chips
    // the count is 3 and the new one gets index 2.
    m_filaChips->insertWidget(m_filaChips->count() - 1, chipEmpresa(nombre, color, std::move(icono), this));
    m_chips.append(nombre);
}

QLabel *CabeceraDetalleEmp::colocarTitulo(const QString &titulo, TaEstilo estilo)
{
    m_titulo = textoDetalleEmp(titulo, estilo, this);
    m_titulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout()->addWidget(m_titulo);
    return m_titulo;
}

PlegableEmp::PlegableEmp(const QString &titulo, int sangria, QWidget *parent) : QWidget(parent)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    m_boton = new QToolButton(this);
    m_boton->setText(titulo);
    m_boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_boton->setArrowType(Qt::RightArrow);
    m_boton->setCheckable(true);
    m_boton->setAutoRaise(true);
    m_boton->setCursor(Qt::PointingHandCursor);
    v->addWidget(m_boton);
    m_cuerpo = new QWidget(this);
    m_filas = new QVBoxLayout(m_cuerpo);
    m_filas->setContentsMargins(sangria, 0, 0, 0);
    m_cuerpo->setVisible(false);
    v->addWidget(m_cuerpo);
    // Listening to toggled and not to clicked also covers a setChecked made from code, so arrow
    // and rows follow the button either way.
    connect(m_boton, &QToolButton::toggled, this, [this](bool abierto) {
        m_boton->setArrowType(abierto ? Qt::DownArrow : Qt::RightArrow);
        m_cuerpo->setVisible(abierto);
    });
}

void PlegableEmp::agregar(QWidget *fila)
{
    fila->setParent(m_cuerpo);
    m_filas->addWidget(fila);
}
