/*
 * Shows the view of the model's current section in a stack that holds a waiting page and at most
 * one live module. The model's change signal runs mostrar(), which picks the waiting page, keeps
 * the present view or has construir() make a new one. Views are not cached: moving to another
 * section discards the old one, and coming back builds it afresh.
 */
#include "company/vistas/ZiRoridirDetalle.h"

#include "kit/TaNoDisponible.h"
#include "company/SeccionEmpresa.h"
#include "company/ZiRoridirModelo.h"
#include "company/vistas/EmpFichaModulo.h"
#include "company/vistas/EmpResumenModulo.h"
#include "company/vistas/catalogo/EmpCatalogosVista.h"
#include "company/vistas/directorio/EmpDirectorioVista.h"
#include "company/vistas/ingresos/EmpIngresosModulo.h"
#include "company/vistas/reportes/EmpReportesModulo.h"
#include "company/vistas/directorio/EmpOrganigramaVista.h"
#include "company/vistas/permisos/EmpPermisosModulo.h"
#include "company/vistas/solicitudes/EmpSolicitudesModulo.h"
#include "company/vistas/wiki/EmpWikiVista.h"
#include "company/vistas/memoria/EmpMemoriaVista.h"
#include "company/EmpMemoriaModulo.h"
#include "company/EmpWikiModulo.h"

namespace {
const QString kPronto = QStringLiteral("Esta sección todavía no está disponible en esta versión.");
}

ZiRoridirDetalle::ZiRoridirDetalle(ZiRoridirModelo &modelo, QWidget *parent) : QStackedWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("empDetalle"));
    m_espera = TaNoDisponible::espera(this);
    addWidget(m_espera);
    connect(&m_modelo, &ZiRoridirModelo::cambio, this, &ZiRoridirDetalle::mostrar);
    mostrar();
}

QWidget *ZiRoridirDetalle::construir(SeccionEmpresa s)
{
    ++m_construidos;
    if (s == SeccionEmpresa::resumen)
        return new EmpResumenModulo(m_modelo, this);
    if (s == SeccionEmpresa::directorio)
        return new EmpDirectorioVista(m_modelo, this);
    if (s == SeccionEmpresa::organigrama)
        return new EmpOrganigramaVista(m_modelo, this);
    if (s == SeccionEmpresa::wiki) {
        ZiRoridirModelo &m = m_modelo;
        auto *w = new EmpWikiModulo(m.empresaId(), m.miUid(), m.miNombre(), m.soyAdmin(), m.wiki(), m.directorio(), m.catalogo());
        // The lambda outlives this call but is bound to the model itself, not to the local name,
        // so the model must outlive the view.
        return new EmpWikiVista(w, [&m] { return m.nuevaSubida(); }, this);
    }
    if (s == SeccionEmpresa::solicitudes)
        return new EmpSolicitudesModulo(m_modelo, this);
    if (s == SeccionEmpresa::ingresos)
        return new EmpIngresosModulo(m_modelo, this);
    if (s == SeccionEmpresa::reportes)
        return new EmpReportesModulo(m_modelo, this);
    if (s == SeccionEmpresa::permisos) {
        ZiRoridirModelo &m = m_modelo;
        return new EmpPermisosModulo(m.empresaId(), m.miUid(), m.soyAdmin(), m.permisos(), m.directorio(), m.catalogo(), this);
    }
    if (s == SeccionEmpresa::catalogos)
        return new EmpCatalogosVista(m_modelo, this);
    if (s == SeccionEmpresa::ficha)
        return new EmpFichaModulo(m_modelo, this);
    // Both sections share one view and differ in the record type: memoria gives compromiso,
    // decisiones gives decision.
    if (s == SeccionEmpresa::memoria || s == SeccionEmpresa::decisiones) {
        ZiRoridirModelo &m = m_modelo;
        const auto tipo = s == SeccionEmpresa::memoria ? RegistroMemoria::Tipo::compromiso : RegistroMemoria::Tipo::decision;
        auto *r = new EmpMemoriaModulo(tipo, m.empresaId(), m.miUid(), m.miNombre(), m.soyAdmin(), m.memoria(), m.directorio());
        return new EmpMemoriaVista(r, m.db(), [&m] { return m.nuevaSubida(); }, &m.colasRegistros(), this, m.fabricaHojaActividad());
    }
    // A section without a branch above ends here, with its own title and icon over the notice.
    auto *v = new TaNoDisponible(SeccionesEmpresa::titulo(s), SeccionesEmpresa::icono(s), kPronto, this);
    v->setObjectName(QStringLiteral("emp.modulo.") + SeccionesEmpresa::id(s));
    return v;
}

void ZiRoridirDetalle::mostrar()
{
    // Checked first, so no module is built with an empty company id.
    if (m_modelo.empresaId().isEmpty()) {
        setCurrentWidget(m_espera);
        return;
    }
    const int s = int(m_modelo.seccion());
    const bool admin = m_modelo.soyAdmin();
    // A signal that changes neither section nor role must not rebuild, or the view's state would
    // be lost. The role counts because some modules take soyAdmin() as a plain value when built: a
    // user made administrator while in the wiki gets a new view.
    if (m_actual && s == m_seccionVista && admin == m_adminVisto) {
        setCurrentWidget(m_actual);
        return;
    }
    if (m_actual) {
        // removeWidget() does not delete, and deleteLater() waits for the event loop, so a handler
        // of the old view still running can finish.
        removeWidget(m_actual);
        m_actual->deleteLater();
    }
    m_seccionVista = s;
    m_adminVisto = admin;
    m_actual = construir(SeccionEmpresa(s));
    addWidget(m_actual);
    setCurrentWidget(m_actual);
}
