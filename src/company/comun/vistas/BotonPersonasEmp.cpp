#include "company/comun/vistas/BotonPersonasEmp.h"

#include "company/memoria/TextosMemoria.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/SelectoresEmp.h"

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
    // Under the button, inside the window: beside it, a button at the form's trailing edge put the
    // picker outside the window.
    abrirEmergenteEmp(m_selector, s, mapToGlobal(QPoint(0, height() + 4)));
}
