/*
 * Shows one section of the company at a time, or a waiting page while the company id is empty. A
 * change in the model leads to mostrar, which keeps the current page if the section and the admin
 * right are the same, and otherwise discards it and has construir make another. For requests,
 * memory and decisions, construir also installs m_mirar through seguirElemento: it opens the
 * record the model wants opened and reports the selected one back. m_mirar therefore belongs to
 * the current page and changes with it.
 */
#include "company/vistas/DetalleEmp.h"

#include "kit/TaNoDisponible.h"
#include "company/SeccionEmpresa.h"
#include "company/ModeloMiEmpresa.h"
#include "company/resumen/vistas/FichaModuloEmp.h"
#include "company/resumen/vistas/ResumenModuloEmp.h"
#include "company/catalogo/vistas/CatalogosVistaEmp.h"
#include "company/directorio/vistas/DirectorioVistaEmp.h"
#include "company/ingresos/vistas/IngresosModuloEmp.h"
#include "company/reportes/vistas/ReportesModuloEmp.h"
#include "company/directorio/vistas/OrganigramaVistaEmp.h"
#include "company/permisos/vistas/PermisosModuloEmp.h"
#include "company/solicitudes/vistas/SolicitudesModuloEmp.h"
#include "company/wiki/vistas/WikiVistaEmp.h"
#include "company/memoria/vistas/MemoriaVistaEmp.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/wiki/WikiModuloEmp.h"
#include "company/solicitudes/SolicitudesEstadoEmp.h"
#include "company/comun/NucleoModuloEmp.h"

#include "theme/cuadros/TaPrimerCuadro.h"

#include <QPointer>

#include <memory>

DetalleEmp::DetalleEmp(ModeloMiEmpresa &modelo, QWidget *parent) : QStackedWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("empDetalle"));
    m_espera = TaNoDisponible::espera(this);
    addWidget(m_espera);
    connect(&m_modelo, &ModeloMiEmpresa::cambio, this, &DetalleEmp::mostrar);
    // The model may already have a company and a section, and no signal would announce them.
    mostrar();
}

QWidget *DetalleEmp::construir(SeccionEmpresa s)
{
    ++m_construidos;
    // The lambdas below that capture m refer to the model itself, not to this local name, so they
    // stay valid after construir returns for as long as the model lives.
    ModeloMiEmpresa &m = m_modelo;
    switch (s) {
    case SeccionEmpresa::resumen:
        return new ResumenModuloEmp(m, this);
    case SeccionEmpresa::directorio:
        return new DirectorioVistaEmp(m, this);
    case SeccionEmpresa::organigrama:
        return new OrganigramaVistaEmp(m, this);
    case SeccionEmpresa::wiki: {
        auto *w = new WikiModuloEmp(m.empresaId(), m.miUid(), m.miNombre(), m.soyAdmin(), m.wiki(), m.directorio(), m.catalogo());
        return new WikiVistaEmp(w, [&m] { return m.nuevaSubida(); }, this);
    }
    case SeccionEmpresa::solicitudes: {
        auto *modulo = new SolicitudesModuloEmp(m, this);
        SolicitudesEstadoEmp *e = &modulo->estado();
        seguirElemento(s, *e, [e](const QString &id) { return e->abrirDesdeActividad(id); }, [e] {
            const std::optional<SolicitudEmpresa> sel = e->solicitudSel();
            return sel ? sel->id : QString();
        });
        return modulo;
    }
    case SeccionEmpresa::ingresos:
        return new IngresosModuloEmp(m, this);
    case SeccionEmpresa::reportes:
        return new ReportesModuloEmp(m, this);
    case SeccionEmpresa::permisos:
        return new PermisosModuloEmp(m.empresaId(), m.soyAdmin(), m.permisos(), m.directorio(), m.catalogo(), this);
    case SeccionEmpresa::catalogos:
        return new CatalogosVistaEmp(m, this);
    case SeccionEmpresa::ficha:
        return new FichaModuloEmp(m, this);
    case SeccionEmpresa::memoria:
    case SeccionEmpresa::decisiones: {
        // Both sections use the same module and view, told apart only by this type; moving between
        // them still rebuilds the page, since the section number differs.
        const auto tipo = s == SeccionEmpresa::memoria ? RegistroMemoria::Tipo::compromiso : RegistroMemoria::Tipo::decision;
        auto *r = new MemoriaModuloEmp(tipo, m.empresaId(), m.miUid(), m.miNombre(), m.soyAdmin(), m.memoria(), m.directorio());
        auto *vista =
            new MemoriaVistaEmp(r, m.db(), [&m] { return m.nuevaSubida(); }, &m.colasRegistros(), this, m.fabricaHojaActividad());
        seguirElemento(s, *r, [r](const QString &id) { return r->abrirDesdeActividad(id); }, [r] {
            const std::optional<RegistroMemoria> sel = r->registroSel();
            return sel ? sel->docId : QString();
        });
        connect(r, &MemoriaModuloEmp::seleccionCambio, this, [this] {
            if (m_mirar)
                m_mirar();
        });
        return vista;
    }
    }
    Q_UNREACHABLE();
    return nullptr;
}

void DetalleEmp::seguirElemento(SeccionEmpresa s, NucleoModuloEmp &nucleo, std::function<bool(const QString &)> abrir,
                                std::function<QString()> elegido)
{
    // The record a notice asked for is selected once the store knows it; the module's single
    // selection is the area's chosen record (the window withdraws its notices).
    QPointer<NucleoModuloEmp> n(&nucleo);
    // Shared through a pointer because the lambda is const and std::function may copy it: the
    // copies must see the same flag.
    auto mirando = std::make_shared<bool>(false);
    m_mirar = [this, s, n, mirando, abrir = std::move(abrir), elegido = std::move(elegido)] {
        // The module is tested first because abrir and elegido hold plain pointers to it. A late
        // signal from a page whose section is no longer shown must not overwrite the chosen record
        // either.
        if (!n || *mirando || m_modelo.seccion() != s)
            return;
        *mirando = true;   // opening it changes the module, which tells again
        // The request is taken only once abrir succeeds. If the store does not know the id yet,
        // abrir returns false, the request stays pending and the module's next cambio tries again.
        if (const std::optional<QString> id = m_modelo.porAbrir(s); id && abrir(*id))
            m_modelo.tomarPorAbrir();
        *mirando = false;
        // Reported even when nothing was pending; without a single selected record the id is an
        // empty string.
        m_modelo.setElegido(elegido());
    };
    // Goes through the member rather than a captured copy, so a signal from a page awaiting
    // deletion finds the current page's m_mirar or none.
    connect(n, &NucleoModuloEmp::cambio, this, [this] {
        if (m_mirar)
            m_mirar();
    });
}

void DetalleEmp::mostrar()
{
    if (m_modelo.empresaId().isEmpty()) {
        setCurrentWidget(m_espera);
        return;
    }
    const int s = int(m_modelo.seccion());
    const bool admin = m_modelo.soyAdmin();
    // The admin right counts as well as the section because several modules receive soyAdmin()
    // when they are constructed. If both match, the page survives the change, but m_mirar still
    // runs: the change may be a new record to open.
    if (m_actual && s == m_seccionVista && admin == m_adminVisto) {
        setCurrentWidget(m_actual);
        if (m_mirar)
            m_mirar();
        return;
    }
    if (m_actual) {
        // removeWidget does not delete the page. deleteLater does so once control is back in the
        // event loop, since this call may come from a signal of that very page.
        removeWidget(m_actual);
        m_actual->deleteLater();
    }
    // Cleared before construir, which may set it again: a section that follows no record would
    // otherwise keep the previous page's function, and clearing it afterwards would lose the new
    // one.
    m_mirar = nullptr;
    m_seccionVista = s;
    m_adminVisto = admin;
    m_actual = construir(SeccionEmpresa(s));
    addWidget(m_actual);
    setCurrentWidget(m_actual);
    // A record may have been requested before this page existed, so the first look does not wait
    // for a signal.
    if (m_mirar)
        m_mirar();
    // A module just made is laid out before its frame: its bar takes the form its width allows
    // (TituloModuloEmp), so the window's columns, which make room for its widest form first,
    // are given back in the same frame (the org chart pushed the sidebar and the list 12 to 27
    // px narrower for a frame).
    if (isVisible())
        asentarAntesDelCuadro();
}
