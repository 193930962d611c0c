/*
 * Keeps one module widget in step with the area's model. Every cambio of the model runs mostrar,
 * which shows the waiting page, keeps the module it has, or has construir make another when the
 * section or the administrator flag differs from the last one shown. For requests, commitments and
 * decisions, construir also calls seguirElemento, which leaves in m_mirar the step that hands a
 * requested record to the module and the module's selection back to the model. Other sections
 * leave m_mirar empty, so its callers test it first.
 */
#include "company/vistas/EmpDetalle.h"

#include "kit/TaNoDisponible.h"
#include "company/SeccionEmpresa.h"
#include "company/ModeloMiEmpresa.h"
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
#include "company/EmpSolicitudesEstado.h"
#include "company/NucleoModuloEmp.h"

#include <QPointer>

#include <memory>

EmpDetalle::EmpDetalle(ModeloMiEmpresa &modelo, QWidget *parent) : QStackedWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("empDetalle"));
    m_espera = TaNoDisponible::espera(this);
    addWidget(m_espera);
    connect(&m_modelo, &ModeloMiEmpresa::cambio, this, &EmpDetalle::mostrar);
    // The model may already have a company, and then no signal would come to replace the empty
    // column, so the first state is read here.
    mostrar();
}

QWidget *EmpDetalle::construir(SeccionEmpresa s)
{
    ++m_construidos;
    ModeloMiEmpresa &m = m_modelo;
    switch (s) {
    case SeccionEmpresa::resumen:
        return new EmpResumenModulo(m, this);
    case SeccionEmpresa::directorio:
        return new EmpDirectorioVista(m, this);
    case SeccionEmpresa::organigrama:
        return new EmpOrganigramaVista(m, this);
    case SeccionEmpresa::wiki: {
        auto *w = new EmpWikiModulo(m.empresaId(), m.miUid(), m.miNombre(), m.soyAdmin(), m.wiki(), m.directorio(), m.catalogo());
        return new EmpWikiVista(w, [&m] { return m.nuevaSubida(); }, this);
    }
    case SeccionEmpresa::solicitudes: {
        auto *modulo = new EmpSolicitudesModulo(m, this);
        EmpSolicitudesEstado *e = &modulo->estado();
        // e belongs to the module's state, so these callbacks must not outlive it; seguirElemento
        // checks its QPointer before it calls either. With nothing selected the id is an empty
        // string.
        seguirElemento(s, *e, [e](const QString &id) { return e->abrirDesdeActividad(id); }, [e] {
            const std::optional<SolicitudEmpresa> sel = e->solicitudSel();
            return sel ? sel->id : QString();
        });
        return modulo;
    }
    case SeccionEmpresa::ingresos:
        return new EmpIngresosModulo(m, this);
    case SeccionEmpresa::reportes:
        return new EmpReportesModulo(m, this);
    case SeccionEmpresa::permisos:
        return new EmpPermisosModulo(m.empresaId(), m.soyAdmin(), m.permisos(), m.directorio(), m.catalogo(), this);
    case SeccionEmpresa::catalogos:
        return new EmpCatalogosVista(m, this);
    case SeccionEmpresa::ficha:
        return new EmpFichaModulo(m, this);
    case SeccionEmpresa::memoria:
    case SeccionEmpresa::decisiones: {
        // Commitments and decisions share one module and one view; only this type tells them
        // apart. They are still two sections to mostrar, so going from one to the other builds a
        // new module.
        const auto tipo = s == SeccionEmpresa::memoria ? RegistroMemoria::Tipo::compromiso : RegistroMemoria::Tipo::decision;
        auto *r = new EmpMemoriaModulo(tipo, m.empresaId(), m.miUid(), m.miNombre(), m.soyAdmin(), m.memoria(), m.directorio());
        auto *vista =
            new EmpMemoriaVista(r, m.db(), [&m] { return m.nuevaSubida(); }, &m.colasRegistros(), this, m.fabricaHojaActividad());
        seguirElemento(s, *r, [r](const QString &id) { return r->abrirDesdeActividad(id); }, [r] {
            const std::optional<RegistroMemoria> sel = r->registroSel();
            return sel ? sel->docId : QString();
        });
        // A selection in this module has its own signal besides the cambio that seguirElemento
        // listens to, so the area's chosen record follows both.
        connect(r, &EmpMemoriaModulo::seleccionCambio, this, [this] {
            if (m_mirar)
                m_mirar();
        });
        return vista;
    }
    }
    // The switch has no default: each section must return from its own case, and a new one needs a
    // case here before it can be shown.
    Q_UNREACHABLE();
    return nullptr;
}

void EmpDetalle::seguirElemento(SeccionEmpresa s, NucleoModuloEmp &nucleo, std::function<bool(const QString &)> abrir,
                                std::function<QString()> elegido)
{
    // The record a notice asked for is selected once the store knows it; the module's single
    // selection is the area's chosen record (the window withdraws its notices).
    QPointer<NucleoModuloEmp> n(&nucleo);
    // Shared by pointer because std::function copies its lambda: every copy must see the same flag
    // for the guard against re-entry to hold.
    auto mirando = std::make_shared<bool>(false);
    m_mirar = [this, s, n, mirando, abrir = std::move(abrir), elegido = std::move(elegido)] {
        // Three reasons to do nothing: the module is gone, this same step is already running, or
        // the model has moved to another section and this module's selection must not be reported
        // as that section's.
        if (!n || *mirando || m_modelo.seccion() != s)
            return;
        *mirando = true;   // opening it changes the module, which tells again
        // The request is taken off the model only when abrir accepts it. While the store does not
        // know the record yet, it stays pending and the next cambio tries again.
        if (const std::optional<QString> id = m_modelo.porAbrir(s); id && abrir(*id))
            m_modelo.tomarPorAbrir();
        *mirando = false;
        // Told after the flag is cleared and after any opening, so the model gets the selection
        // that results from it.
        m_modelo.setElegido(elegido());
    };
    // Calls whatever m_mirar holds at that moment, not this module's own step: an old module that
    // still signals before its deletion only makes the current one look again.
    connect(n, &NucleoModuloEmp::cambio, this, [this] {
        if (m_mirar)
            m_mirar();
    });
}

void EmpDetalle::mostrar()
{
    // A module already built stays in the stack behind the spinner and comes back if section and
    // role are still the same.
    if (m_modelo.empresaId().isEmpty()) {
        setCurrentWidget(m_espera);
        return;
    }
    const int s = int(m_modelo.seccion());
    const bool admin = m_modelo.soyAdmin();
    if (m_actual && s == m_seccionVista && admin == m_adminVisto) {
        setCurrentWidget(m_actual);
        if (m_mirar)
            m_mirar();
        return;
    }
    // removeWidget only takes the page out of the stack. deleteLater puts off the deletion until
    // control is back in the event loop, so a module whose own signal led here is not destroyed in
    // the middle of its call.
    if (m_actual) {
        removeWidget(m_actual);
        m_actual->deleteLater();
    }
    // Must come before construir, which may set it again; cleared later, the new module would lose
    // its step, and not cleared, a section without one would keep the old.
    m_mirar = nullptr;
    m_seccionVista = s;
    m_adminVisto = admin;
    m_actual = construir(SeccionEmpresa(s));
    addWidget(m_actual);
    setCurrentWidget(m_actual);
    // A record asked for before the module existed is opened now if its store already has it,
    // without waiting for a cambio.
    if (m_mirar)
        m_mirar();
}
