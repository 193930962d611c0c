/*
 * Shows a queue's upload progress and, below it, a notice of its refused files. The constructor
 * builds both places and connects the queue's change signal to the refresh, which rebuilds the
 * notice when the number of refused files differs from the last one seen.
 */
#include "company/comun/vistas/SubidasColaEmp.h"

#include "company/comun/ColaAdjuntosEmp.h"
#include "company/comun/vistas/AvisoRechazadosEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"

#include <QPointer>
#include <QVBoxLayout>

SubidasColaEmp::SubidasColaEmp(ColaAdjuntosEmp &cola, QWidget *seccion, QVBoxLayout *v)
    : QObject(seccion), m_cola(cola), m_seccion(seccion)
{
    QPointer<ColaAdjuntosEmp> c(&cola);
    m_progreso = new ProgresoSubidaEmp(cola.subida(), [c] {
        if (c)
            c->reintentar();
    }, seccion);
    v->addWidget(m_progreso);
    m_lugarAviso = new QVBoxLayout;
    m_lugarAviso->setContentsMargins(0, 0, 0, 0);
    v->addLayout(m_lugarAviso);
    connect(&cola, &ColaAdjuntosEmp::cambio, this, &SubidasColaEmp::refrescar);
    refrescar();
}

void SubidasColaEmp::refrescar()
{
    const auto &rechazados = m_cola.rechazados();
    if (rechazados.size() == m_rechazadosVistos)
        return;
    // Starts at -1, so the constructor's own refresh gets past the comparison even with no refused
    // files.
    m_rechazadosVistos = rechazados.size();
    delete m_aviso;
    m_aviso = nullptr;
    if (rechazados.isEmpty())
        return;
    QPointer<ColaAdjuntosEmp> c(&m_cola);
    m_aviso = new AvisoRechazadosEmp(rechazados, [c] {
        if (c)
            c->limpiarRechazados();
    }, m_seccion);
    m_lugarAviso->addWidget(m_aviso);
}
