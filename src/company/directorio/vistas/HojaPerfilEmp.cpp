/*
 * Ties the name check of a profile sheet to its "Guardar" button: a change to the name drops the
 * last save's message and runs the check again, and adding the foot starts that cycle.
 */
#include "company/directorio/vistas/HojaPerfilEmp.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

// The derived sheet must have set m_campos before this call. The button is stored before
// seguirNombre, whose first check already receives it.
QLabel *HojaPerfilEmp::colocarPie(QVBoxLayout *col, const QString &nota)
{
    auto *n = new QLabel(nota, this);
    n->setWordWrap(true);
    taEstilo(n, TaEstilo::nota, TaColor::etiqueta2());
    col->addWidget(n);
    m_guardar = botonesGuardarPerfilEmp(this, col);
    connect(m_guardar, &QPushButton::clicked, this, [this] { guardar(); });
    seguirNombre();
    return n;
}
