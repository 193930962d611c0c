/*
 * Coordinates the stores of the company area: it starts and stops them together for one company
 * and user, and adjusts them when the user's role or permissions change. The role comes from the
 * directory store and the permissions from the shared gate; a change in either leads to
 * sincronizarRol or sincronizarIngresos, which switch what is read and leave a section no longer
 * offered. Store changes are passed on as badgesCambio, after which the views ask badge for fresh
 * counts. The m_arrancado flag guards these reactions, so signals arriving while the area is
 * closed start nothing.
 */
#include "company/ModeloMiEmpresa.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/comun/CambioEmp.h"
#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/ColasRegistrosEmp.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ingresos/IngresosStore.h"
#include "company/memoria/MemoriaStore.h"
#include "company/permisos/PermisosEmpStore.h"
#include "company/reportes/ReportesStore.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "company/wiki/WikiStore.h"
#include "model/personas/TaIdentidad.h"
#include "permissions/TaAutorizacion.h"
#include "platform/cliente/Database.h"

#include <QCoreApplication>

// The attachment queues are built last because they take the register store by reference. Their
// lambda asks nuevaSubida when it is called, so fijarSubidas may come after construction.
ModeloMiEmpresa::ModeloMiEmpresa(db::Database &db, QObject *parent)
    : QObject(parent), m_db(db), m_empresa(std::make_unique<InfoEmpresaStore>(db)),
      m_directorio(std::make_unique<DirectorioEmpresaStore>(db)), m_wiki(std::make_unique<WikiStore>(db)),
      m_memoria(std::make_unique<MemoriaStore>(db)), m_solicitudes(std::make_unique<SolicitudesStore>(db)),
      m_catalogo(std::make_unique<CatalogoEmpresaStore>(db)), m_ingresos(std::make_unique<IngresosStore>(db)),
      m_reportes(std::make_unique<ReportesStore>(db)), m_permisos(std::make_unique<PermisosEmpStore>(db)),
      m_colasRegistros(std::make_unique<ColasRegistrosEmp>(*m_memoria, [this] { return nuevaSubida(); }))
{
    const auto contar = [this] { emit badgesCambio(); };
    // The stores are handled as plain QObjects here, so the signal is connected by name, which Qt
    // checks at run time: a store added to this list must declare cambio(). The directory is
    // missing because its own handler below does more than pass the signal on.
    for (QObject *s : std::initializer_list<QObject *>{m_wiki.get(), m_memoria.get(), m_solicitudes.get(),
                                                       m_catalogo.get(), m_ingresos.get(), m_reportes.get(),
                                                       m_permisos.get(), m_empresa.get()})
        connect(s, SIGNAL(cambio()), this, SIGNAL(badgesCambio()));
    connect(m_directorio.get(), &DirectorioEmpresaStore::cambio, this, [this, contar] {
        contar();
        // The role check runs again only when the directory's answer changes.
        const bool admin = soyAdmin();
        if (admin != m_adminVisto) {
            // Remembered before the sync, so a further directory signal with the same role does
            // not repeat the work.
            m_adminVisto = admin;
            if (m_arrancado)
                sincronizarRol();
            emit cambio();
        }
    });
    // Whether the whole company's requests are asked for follows the permission gate.
    connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, [this] {
        if (!m_arrancado)
            return;
        m_solicitudes->revisarPermiso(pideTodasLasSolicitudes(), revisaSolicitudes());
        sincronizarIngresos();
        emit badgesCambio();   // who reviews the administrators' requests may have changed
    });
}

ModeloMiEmpresa::~ModeloMiEmpresa()
{
    detener();
}

void ModeloMiEmpresa::fijarCanal(const TaCanal &canal)
{
    m_canal = canal;
    m_catalogo->fijarCanal(canal);
    m_ingresos->fijarCanal(canal);
}

bool ModeloMiEmpresa::pideTodasLasSolicitudes() const
{
    const TaAutorizacion &g = TaAutorizacion::compartida();
    return g.esAdmin() || g.resuelto(TaPermiso::aprobarSolicitudes);
}

void ModeloMiEmpresa::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    // Stored before the early return, so a call for the company and user already open still
    // refreshes the name.
    m_nombreDeFuera = miNombre;
    if (m_arrancado && empresaId == m_empresaId && miUid == m_miUid)
        return;
    if (m_arrancado)
        detener();
    // A record waiting to be opened survives a change of user or a restart of the same company,
    // but not a change of company. For a new company, abrirElemento therefore has to come after
    // iniciar; before it, the request is dropped here.
    if (empresaId != m_empresaId)
        m_porAbrir.reset();
    m_empresaId = empresaId;
    m_miUid = miUid;
    if (empresaId.isEmpty()) {
        emit cambio();
        return;
    }
    m_arrancado = true;
    m_empresa->start(empresaId);
    m_directorio->start(empresaId);
    m_wiki->start(empresaId);
    m_memoria->start(empresaId);
    // What to ask for depends on soyAdmin, which reads the directory started above. If the
    // directory answers later with another role, its handler corrects this through sincronizarRol.
    m_solicitudes->start(empresaId, miUid, pideTodasLasSolicitudes(), revisaSolicitudes());
    m_catalogo->start(empresaId);
    m_ingresos->start(empresaId, apruebaIngresos());
    m_permisos->start(empresaId);
    m_wiki->cargarGrupos(empresaId, miUid);   // the article editor's groups; neither kept nor cancelled
    // The starting point for the directory handler, which acts only on a role that differs from
    // this one. An administrator already known gets the reports store from the sync that follows.
    m_adminVisto = soyAdmin();
    sincronizarRol();
    emit cambio();
}

void ModeloMiEmpresa::detener()
{
    // Lowered before the stores stop, so a signal raised while they do cannot start the reports or
    // the join requests again.
    m_arrancado = false;
    m_reportesVivos = false;
    m_empresa->stop();
    m_directorio->stop();
    m_wiki->stop();
    m_memoria->stop();
    m_solicitudes->stop();
    m_catalogo->stop();
    m_ingresos->stop();
    m_reportes->stop();
    m_permisos->stop();
}

void ModeloMiEmpresa::aplicarPendientes()
{
    if (!m_arrancado)
        return;
    // The database has to hand out its pending answers first. The loop then delivers the queued
    // calls waiting for each store, and other posted events keep their turn in the event loop.
    m_db.entregarPendientes();
    for (QObject *s : std::initializer_list<QObject *>{m_empresa.get(), m_directorio.get(), m_wiki.get(), m_memoria.get(),
                                                       m_solicitudes.get(), m_catalogo.get(), m_ingresos.get(),
                                                       m_reportes.get(), m_permisos.get()})
        QCoreApplication::sendPostedEvents(s, QEvent::MetaCall);
}

bool ModeloMiEmpresa::respondido() const
{
    if (!m_arrancado)
        return false;
    for (const TiendaEmpresa *s : std::initializer_list<const TiendaEmpresa *>{
             m_empresa.get(), m_directorio.get(), m_wiki.get(), m_memoria.get(), m_solicitudes.get(), m_catalogo.get(),
             m_ingresos.get(), m_permisos.get()})
        if (s->cargando())
            return false;
    // The reports store counts only while it runs; for a member who is not an administrator it was
    // not started and would have no answer to wait for.
    return !m_reportesVivos || !m_reportes->cargando();
}

bool ModeloMiEmpresa::apruebaIngresos() const
{
    return soyAdmin() || !TaAutorizacion::compartida().bloqueo(TaPermiso::aprobarIngresos);
}

void ModeloMiEmpresa::sincronizarIngresos()
{
    const bool puede = apruebaIngresos();
    // The store is told only when the permission differs from what it already reads. The section
    // check below runs regardless, since the role alone can change what is offered.
    if (puede != m_ingresos->conSolicitudes()) {
        m_ingresos->revisarPermiso(puede);
        emit cambio();
    }
    if (!SeccionesEmpresa::ofrecida(m_seccion, soyAdmin(), puede))
        setSeccion(SeccionEmpresa::resumen);
}

void ModeloMiEmpresa::sincronizarRol()
{
    sincronizarIngresos();
    // An administrator's "Recibidas" holds the requests addressed to the administrators.
    m_solicitudes->revisarPermiso(pideTodasLasSolicitudes(), revisaSolicitudes());
    if (soyAdmin()) {
        // The flag keeps a second sync from starting a store that is already running.
        if (!m_reportesVivos) {
            m_reportes->start(m_empresaId);
            m_reportesVivos = true;
        }
        return;
    }
    if (m_reportesVivos) {
        m_reportes->stop();
        m_reportesVivos = false;
    }
    if (!SeccionesEmpresa::ofrecida(m_seccion, false, apruebaIngresos()))
        setSeccion(SeccionEmpresa::resumen);
}

void ModeloMiEmpresa::setSeccion(SeccionEmpresa s)
{
    if (cambiarEmp(m_seccion, s)) {
        // The selection belongs to the section being left, so it is cleared before cambio tells
        // the views to look again.
        setElegido(QString());
        emit cambio();
    }
}

void ModeloMiEmpresa::abrirElemento(SeccionEmpresa s, const QString &id)
{
    // Set before the section changes, because setSeccion emits cambio and the module may ask
    // porAbrir during that signal. When the section is already the right one, setSeccion stays
    // silent and the signal below is the one that counts.
    m_porAbrir = std::pair(s, id);
    setSeccion(s);
    emit cambio();   // the module shown already looks at it now
}

std::optional<QString> ModeloMiEmpresa::porAbrir(SeccionEmpresa s) const
{
    // Reading does not consume the request: it stays until the module calls tomarPorAbrir, so a
    // module whose store lacks the record can ask again at the next change.
    if (m_porAbrir && m_porAbrir->first == s)
        return m_porAbrir->second;
    return std::nullopt;
}

void ModeloMiEmpresa::tomarPorAbrir()
{
    m_porAbrir.reset();
}

void ModeloMiEmpresa::setElegido(const QString &id)
{
    if (m_elegido == id)
        return;
    m_elegido = id;
    emit elegidoCambio();
}

bool ModeloMiEmpresa::soyAdmin() const
{
    return m_directorio->esAdmin(m_miUid);
}

bool ModeloMiEmpresa::revisaSolicitudes() const
{
    return soyAdmin() || pideTodasLasSolicitudes();
}

QString ModeloMiEmpresa::miNombre() const
{
    const QString identidad = TaIdentidad::miNombreParaGuardar(std::nullopt);
    if (!identidad.isEmpty())
        return identidad;
    const QString dir = m_directorio->nombreDe(m_miUid);
    if (!dir.isEmpty())
        return dir;
    const QString p = TaIdentidad::nombrePublico(m_nombreDeFuera);
    const QString bajo = TaIdentidad::minusculasAscii(p);
    // The comparison is made in ASCII lower case, so "Cuenta" gives no name, while any other
    // public name is returned with its own capitals.
    return bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta") ? QString() : p;
}

const ModeloMiEmpresa::Badges &ModeloMiEmpresa::badgesVivos() const
{
    const bool admin = revisaSolicitudes();
    // The key holds everything the three counts depend on: the revisions of their stores, the user
    // and whether they review requests. A count that uses anything else needs it added here, or
    // the cached figure would go stale.
    const QString clave = QStringLiteral("%1|%2|%3|%4|%5")
                              .arg(m_wiki->revision())
                              .arg(m_memoria->revision())
                              .arg(m_solicitudes->revision())
                              .arg(m_miUid)
                              .arg(admin);
    if (clave == m_badgesClave)
        return m_badgesCache;
    Badges b;
    for (const ArticuloWiki &a : m_wiki->articulos())
        b.wiki += a.espacioId.isEmpty();
    for (const RegistroMemoria &r : m_memoria->compromisos())
        b.memoria += r.estado != QLatin1String("Cumplido") && r.estado != QLatin1String("Cancelado");
    for (const SolicitudEmpresa &s : m_solicitudes->solicitudes()) {
        const bool abierta = s.estado == QLatin1String("Nueva") || s.estado == QLatin1String("Pendiente") ||
                             s.estado == QStringLiteral("En revisión");
        // The two conditions are joined into one, so a request the user both made and received
        // counts once.
        b.solicitudes += abierta && (s.solicitanteUid == m_miUid || s.recibidaPor(m_miUid, admin));
    }
    m_badgesClave = clave;
    m_badgesCache = b;
    ++m_recuentos;
    return m_badgesCache;
}

int ModeloMiEmpresa::badge(SeccionEmpresa s) const
{
    switch (s) {
    case SeccionEmpresa::resumen:
    case SeccionEmpresa::organigrama:
    case SeccionEmpresa::decisiones:
    case SeccionEmpresa::ficha:
        return 0;
    case SeccionEmpresa::directorio:
        return m_directorio->cuantosActivos();
    case SeccionEmpresa::wiki:
        return badgesVivos().wiki;
    case SeccionEmpresa::memoria:
        return badgesVivos().memoria;
    case SeccionEmpresa::solicitudes:
        return badgesVivos().solicitudes;
    case SeccionEmpresa::ingresos:
        return int(m_ingresos->pendientes().size());
    case SeccionEmpresa::reportes:
        return m_reportes->cuantosNuevos();
    case SeccionEmpresa::catalogos:
        return int(m_catalogo->puestos().size());
    case SeccionEmpresa::permisos:
        return ConfigPermisosEmp::ambitosConAjustes(m_permisos->config());
    }
    // Reached only by a value outside the enumeration; the switch has no default, so the compiler
    // can warn about a section without a case.
    return 0;
}

std::unique_ptr<ActividadEmpStore> ModeloMiEmpresa::nuevaActividad() const
{
    return std::make_unique<ActividadEmpStore>(m_db);
}
