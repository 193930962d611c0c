/*
 * Rechecks a profile sheet's name on each edit, first dropping the last save's error, which
 * concerned the earlier text; seguirNombre needs m_campos already set.
 */
#include "company/vistas/HojaPerfilEmp.h"

#include <QLineEdit>

HojaPerfilEmp::HojaPerfilEmp(GuardarNombre guardarNombre, QWidget *parent)
    : QDialog(parent), m_guardarNombre(guardarNombre ? std::move(guardarNombre) : nombrePorIdentidadEmp)
{
}

void HojaPerfilEmp::revisarNombre() { m_campos->revisarNombre(m_regla, m_errorGuardado, m_guardar, m_guardando); }

void HojaPerfilEmp::seguirNombre()
{
    connect(m_campos->nombre(), &QLineEdit::textChanged, this, [this] {
        m_errorGuardado.reset();
        revisarNombre();
    });
    revisarNombre();
}
