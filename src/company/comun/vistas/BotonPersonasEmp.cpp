#include "company/comun/vistas/BotonPersonasEmp.h"

#include "company/memoria/TextosMemoria.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/SelectoresEmp.h"
#include "work/kit/MenuEnVentana.h"

BotonPersonasEmp::BotonPersonasEmp(QString titulo, QList<MiembroDirectorioEmp> equipo, QString vacio, QSet<QString> elegidos,
                                   QWidget *parent)
    : QPushButton(parent), m_titulo(std::move(titulo)), m_equipo(std::move(equipo)), m_vacio(std::move(vacio)),
      m_elegidos(std::move(elegidos))
{
    setText(TextosMemoria::etiquetaPersonas(m_elegidos, m_equipo, m_vacio));
    connect(this, &QPushButton::clicked, this, &BotonPersonasEmp::abrir);
}

void BotonPersonasEmp::setElegidos(const QSet<QString> &elegidos)
{
    m_elegidos = elegidos;
    setText(TextosMemoria::etiquetaPersonas(m_elegidos, m_equipo, m_vacio));
    emit cambio();
}

void BotonPersonasEmp::abrir()
{
    auto *s = new SelectorPersonasEmpresa(m_titulo, m_equipo, m_elegidos,
                                          [this] {
                                              if (m_selector)
                                                  m_selector->close();
                                          },
                                          {}, this);
    connect(s, &SelectorEmp::seleccionCambio, this, &BotonPersonasEmp::setElegidos);
    // Under the button, inside the window, as a task's pickers open: beside it, a button at the
    // form's trailing edge put the picker outside the window; left-aligned at it, a picker wider
    // than a small sheet (a decision's) ran on past the window to the screen's edge.
    s->adjustSize();
    abrirEmergenteEmp(m_selector, s, posicionMenuEnVentana(this, s->size()) + QPoint(0, 4));
}
