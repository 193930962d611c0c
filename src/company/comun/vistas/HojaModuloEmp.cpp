/*
 * Keeps what a sheet's parts share: the column made on construction, the foot, the wait and the
 * one open popup. A derived sheet adds its fields to the column and then calls colocarPie, which
 * fills m_pie. fijarGuardando records the wait and calls the virtual refrescar, empty here, so a
 * sheet shows the wait through its own override, with habilitarGuardar. The two sizing methods
 * measure the finished sheet, so they come after all its parts are in place.
 */
#include "company/comun/vistas/HojaModuloEmp.h"

#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

HojaModuloEmp::HojaModuloEmp(const QString &id, const QString &titulo, std::optional<int> espacio, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(id);
    setWindowTitle(titulo);
    m_columna = columnaHojaEmp(this, titulo, TaEstilo::encabezado, espacio, &m_encabezado);
}

TaFormularioHoja HojaModuloEmp::colocarFormulario(int espacio)
{
    const TaFormularioHoja formulario = taFormularioHoja(this, espacio);
    m_columna->addWidget(formulario.area, 1);
    return formulario;
}

void HojaModuloEmp::colocarPie(const FormaPieEmp &forma, std::function<void()> alCancelar, std::function<void()> alGuardar,
                               const QString &espera)
{
    m_pie = pieHojaEmp(this, m_columna, forma, std::move(alCancelar), std::move(alGuardar));
    m_textoGuardar = forma.guardar;
    m_textoEspera = espera;
}

// Needs the foot placed. Without a waiting text the button keeps its label and just turns on or
// off.
void HojaModuloEmp::habilitarGuardar(bool listo)
{
    m_pie.guardar->setEnabled(listo && !m_guardando);
    if (!m_textoEspera.isEmpty())
        m_pie.guardar->setText(m_guardando ? m_textoEspera : m_textoGuardar);
}

void HojaModuloEmp::fijarGuardando(bool guardando)
{
    // Repeating the same state does not refresh the sheet again.
    if (guardando == m_guardando)
        return;
    m_guardando = guardando;
    refrescar();
}

void HojaModuloEmp::fijarError(const QString &error)
{
    if (m_pie.error)
        fijarRechazoEmp(m_pie.error, error);
}

void HojaModuloEmp::abrirEmergente(QWidget *emergente, QPoint enPantalla) { abrirEmergenteEmp(m_selector, emergente, enPantalla); }

void HojaModuloEmp::cerrarEmergente()
{
    if (m_selector)
        m_selector->close();
}

void HojaModuloEmp::abrirConFormaEntera(const TaFormularioHoja &formulario, TaHoja tamano)
{
    taHoja(this, tamano);
    const TaMarcoHoja marco = taMarcoHoja(tamano);
    const QMargins m = m_columna->contentsMargins();
    // The width left for the form inside the column's margins and the area's frame. Wrapped text
    // grows taller as this narrows, so the height is asked for at this width.
    const int anchoForma = width() - m.left() - m.right() - 2 * formulario.area->frameWidth();
    QLayout *campos = formulario.form->layout();
    const int altoForma = campos && campos->hasHeightForWidth() ? campos->totalHeightForWidth(anchoForma)
                                                                : formulario.form->sizeHint().height();
    // What lies around the scrolled form: the heading, the foot and the gaps between them.
    const int fuera = sizeHint().height() - formulario.area->sizeHint().height();
    // With 120 px outside, a form 500 high and a 1 px frame, this gives 622; a frame whose maximum
    // is 600 opens at 600, and the form scrolls.
    const int alto = fuera + altoForma + 2 * formulario.area->frameWidth();
    resize(width(), std::clamp(alto, height(), marco.maximo.height()));
}

void HojaModuloEmp::ajustarAlMarco(QWidget *forma, TaHoja tamano)
{
    const TaMarcoHoja marco = taMarcoHoja(tamano);
    forma->setMinimumSize(marco.minimo);
    forma->setMaximumSize(marco.maximo);
    setSizeGripEnabled(true);
    // The form counts in the sheet's hint by the larger of its own hint and its minimum height, so
    // that much is taken away to leave the heading, foot and gaps. The minimum must be set before
    // this.
    const int fuera = sizeHint().height() - std::max(forma->sizeHint().height(), forma->minimumHeight());
    const QMargins m = m_columna->contentsMargins();
    resize(QSize(marco.ideal.width() + m.left() + m.right(), fuera + marco.ideal.height()).expandedTo(minimumSizeHint()));
}
