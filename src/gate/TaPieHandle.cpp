/*
 * Shows the state of a handle check as a line of text with an optional spinner. Each setter stores
 * its value and then runs aplicar, which asks pie() for words, tone and progress and updates the
 * child widgets from that one answer.
 */
#include "gate/TaPieHandle.h"

#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

TaColor tintaDe(TaPieHandleTexto::Tono tono)
{
    switch (tono) {
    case TaPieHandleTexto::Tono::rojo:
        return TaColor::rojo();
    case TaPieHandleTexto::Tono::verde:
        return TaColor::verde();
    // The neutral tone leaves the switch and takes the secondary label colour.
    case TaPieHandleTexto::Tono::propio:
        break;
    }
    return TaColor::etiqueta2();
}

} // namespace

TaPieHandle::TaPieHandle(const TaEstadoHandle &estado, QWidget *parent) : QWidget(parent), m_estado(estado)
{
    setObjectName(QStringLiteral("pieHandle"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    m_indicador = new TaIndicadorCarga(this);
    m_texto = new QLabel(this);
    m_texto->setTextFormat(Qt::PlainText);
    m_texto->setWordWrap(true);
    fila->addWidget(m_indicador, 0, Qt::AlignVCenter);
    fila->addWidget(m_texto, 1, Qt::AlignVCenter);
    // This comes last because aplicar writes to both child widgets.
    aplicar();
}

void TaPieHandle::setEstado(const TaEstadoHandle &estado)
{
    if (m_estado == estado)
        return;
    m_estado = estado;
    aplicar();
}

void TaPieHandle::setEstilo(TaEstilo estilo)
{
    m_estilo = estilo;
    aplicar();
}

void TaPieHandle::setRedaccion(Redaccion redaccion)
{
    m_redaccion = std::move(redaccion);
    aplicar();
}

TaPieHandleTexto TaPieHandle::pie() const
{
    return m_redaccion ? m_redaccion(m_estado) : taPieHandle(m_estado);
}

QString TaPieHandle::texto() const
{
    return m_texto->text();
}

QColor TaPieHandle::tinta() const
{
    return tintaDe(pie().tono).actual();
}

bool TaPieHandle::conProgreso() const
{
    // isHidden() reads the spinner's own flag, so the answer holds even while the footer or its
    // window is not on screen.
    return !m_indicador->isHidden();
}

void TaPieHandle::aplicar()
{
    const TaPieHandleTexto pie = this->pie();
    m_texto->setText(pie.texto);
    taEstilo(m_texto, m_estilo, tintaDe(pie.tono));
    m_indicador->setHidden(!pie.progreso);
    setAccessibleName(pie.texto);
    // With neither text nor spinner the whole widget hides, and a layout then reserves no room for
    // it.
    setHidden(pie.texto.isEmpty() && !pie.progreso);
}
