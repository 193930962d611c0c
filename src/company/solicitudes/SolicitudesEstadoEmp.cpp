/*
 * Holds what the requests screen shows and does: scope, state bucket, filters, selection and open
 * sheets, plus the lists and counts derived from them. A change in the store first settles the
 * opening view, then drops a scope no longer offered, and is announced with cambio(). Reading goes
 * through chained memos: the requests of the scope feed both the counts and the filtered, sorted
 * list. Writing goes to SolicitudesStore with the current company and user, mostly from the copy
 * of the request that a sheet took when it opened. The opening view waits for both the list and
 * the approval permission, and gives way to a view the user has chosen.
 */
#include "company/solicitudes/SolicitudesEstadoEmp.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/comun/AcuseHojaEmp.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "model/chats/FuncionesComunes.h"

#include <QPointer>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <utility>

namespace {
// A refusal that says nothing of its own.
const QString kNoEnviada = QStringLiteral("No se envió la solicitud. Inténtalo de nuevo.");
} // namespace

// The scopes overlap: someone who made a request and also observes it finds it under both.
bool solicitudCaeEn(const SolicitudEmpresa &s, AlcanceSolicitud a, const QString &miUid, bool revisaDeAdministradores)
{
    // Tested before the uid, since the team's scope does not depend on who is looking.
    if (a == AlcanceSolicitud::delEquipo)
        return true;
    // A request stored without its requester has an empty `solicitanteUid`, which would equal an
    // empty user and pass as his own.
    if (miUid.isEmpty())
        return false;
    switch (a) {
    case AlcanceSolicitud::solicitadas: return s.solicitanteUid == miUid;
    case AlcanceSolicitud::recibidas: return s.recibidaPor(miUid, revisaDeAdministradores);
    case AlcanceSolicitud::observadas: return s.observadores.contains(miUid);
    case AlcanceSolicitud::delegadas: return s.pasadasPor.contains(miUid);
    case AlcanceSolicitud::delEquipo: return true;
    }
    return false;
}

// Refines the bucket for sorting: 0 pending, 1 in process, 2 done, 3 rejected or cancelled. cubeta
// puts the last two groups together under 2. The list in solicitudes() works out the same rank
// inline, so both must change together.
int rangoOrdenSolicitud(const SolicitudEmpresa &s)
{
    const QString bonito = EstadoSolicitud::bonito(s.estado);
    if (bonito == QLatin1String("Rechazada") || bonito == QLatin1String("Cancelada"))
        return 3;
    return EstadoSolicitud::cubeta(s.estado);
}

// The first date stored in this order, which is the same choice solicitudes() makes. With none, a
// date in the far future stands in, so that under a newest-first order the request comes ahead of
// the dated ones.
QDateTime fechaOrdenSolicitud(const SolicitudEmpresa &s)
{
    for (const std::optional<QDateTime> *f : {&s.actualizadaTs, &s.resueltaTs, &s.completadaTs, &s.ts})
        if (*f)
            return **f;
    return QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max() / 4, QTimeZone::utc());
}

SolicitudesEstadoEmp::SolicitudesEstadoEmp(Entradas entradas, SolicitudesStore &store, DirectorioEmpresaStore &directorio,
                                           ActividadEmpStore &actividad, QObject *parent)
    : NucleoModuloEmp(std::move(entradas), directorio, parent), m_store(store), m_actividad(actividad)
{
    // The store and the activity store are held by reference, so they must outlive this object.
    connect(&m_store, &SolicitudesStore::cambio, this, &SolicitudesEstadoEmp::alCambiarStore);
    // The store may have finished loading already, so the decision is tried now and not left to
    // its next change.
    elegirVistaInicial();
}

void SolicitudesEstadoEmp::fijarPuedeAprobar(std::function<bool()> f, std::function<bool()> sabido)
{
    m_puedeAprobar = std::move(f);
    m_permisoSabido = std::move(sabido);
    // A first view decided before these were given was decided without them: again.
    if (m_vistaElegida)
        return;
    // Both steps are needed to decide again: elegirVistaInicial returns at once while the flag is
    // set, and it moves the view only from the user's own requests.
    if (std::exchange(m_vistaInicial, false))
        cambiarVista(AlcanceSolicitud::solicitadas, 0);
    elegirVistaInicial();
}

// For a permission answer that arrives after the list. Once a first view is settled or chosen, a
// late answer does not move the screen under the user.
void SolicitudesEstadoEmp::alCambiarPermiso()
{
    if (m_vistaInicial || m_vistaElegida)
        return;
    elegirVistaInicial();
    // elegirVistaInicial emits nothing itself, and it may still be waiting for the list, so the
    // change is announced only if the view was settled now.
    if (m_vistaInicial)
        emit cambio();
}

void SolicitudesEstadoEmp::elegirVistaInicial()
{
    // A list read before the right to review arrived holds none of the requests it brings: the
    // gate's answer first, then the legs it asks for.
    if (m_vistaInicial || m_vistaElegida || m_store.cargando() || !m_store.listo() || !permisoSabido())
        return;
    // Set before the scope is looked at, so the decision counts as taken even when the view does
    // not move.
    m_vistaInicial = true;
    if (m_alcance != AlcanceSolicitud::solicitadas)
        return;
    // Nothing of one's own waits while others wait for one: the screen opens on what to review.
    const auto pendiente = [](const SolicitudEmpresa &s) {
        // "En revisión" is left out: a request someone is already handling is not waiting for a
        // first answer.
        return s.estado == QLatin1String("Nueva") || s.estado == QLatin1String("Pendiente");
    };
    bool mias = false, porRevisar = false;
    for (const SolicitudEmpresa &s : m_store.solicitudes()) {
        if (!pendiente(s))
            continue;
        mias = mias || solicitudCaeEn(s, AlcanceSolicitud::solicitadas, m_e.miUid, puedeAprobar());
        porRevisar = porRevisar || solicitudCaeEn(s, AlcanceSolicitud::recibidas, m_e.miUid, puedeAprobar());
    }
    // With no pending request of his own and two to review, the user lands on the received ones.
    // With one of his own and five to review, he stays on his own.
    if (!mias && porRevisar) {
        // Written directly, not through cambiarVista, so nothing is emitted and the selection is
        // not touched. alCambiarStore and alCambiarPermiso announce the change afterwards.
        m_alcance = AlcanceSolicitud::recibidas;
        m_cubeta = 0;
    }
}

// --- view state ---

void SolicitudesEstadoEmp::setAlcance(AlcanceSolicitud a)
{
    // Both flags are set even when the scope is the current one: picking it again is still a
    // choice, and it keeps the opening view from moving later.
    m_vistaElegida = true;   // the user's choice stands
    m_vistaInicial = true;
    if (a != m_alcance)
        cambiarVista(a, m_cubeta);
}

void SolicitudesEstadoEmp::setCubeta(int c)
{
    if (c != m_cubeta)
        cambiarVista(m_alcance, c);
}

// Changes scope and bucket in one step, so that listeners never see the new scope with the old
// bucket. The selection belongs to the view it was made in: it is dropped when the view changes,
// unless a request was left in `m_abrirAlCambiar` to be selected there.
void SolicitudesEstadoEmp::cambiarVista(AlcanceSolicitud alcance, int cubeta)
{
    const QString antes = vistaSolicitudes();
    m_alcance = alcance;
    m_cubeta = cubeta;
    if (vistaSolicitudes() != antes) {
        if (m_abrirAlCambiar) {
            // Copied before the reset, which destroys the stored text, and reset before selecting,
            // so that it serves for one change of view.
            const QString id = *m_abrirAlCambiar;
            m_abrirAlCambiar.reset();
            setSeleccion({id});
        } else {
            setSeleccion({});
        }
    }
    emit cambio();
}

bool SolicitudesEstadoEmp::hayFiltro() const
{
    return m_filtroTipo != QLatin1String("todos") || m_filtroPrioridad != QLatin1String("todas");
}

void SolicitudesEstadoEmp::limpiarFiltros()
{
    m_filtroTipo = QStringLiteral("todos");
    m_filtroPrioridad = QStringLiteral("todas");
    emit cambio();
}

void SolicitudesEstadoEmp::alCambiarSeleccion()
{
    // With nothing selected there is no detail to feed, so the activity is stopped.
    if (m_seleccion.isEmpty())
        m_actividad.stop();
    cablearComandos();
    emit cambio();
}

void SolicitudesEstadoEmp::setCreando(bool v)
{
    // Guards opening but not closing: a form already open can be closed even if new requests have
    // since been blocked.
    if (v && (bloqueoNueva() || m_creando))
        return;
    m_creando = v;
    // Released on opening and on closing, because enviarNueva does nothing while a wait is on.
    m_esperaNueva.soltar();
    emit cambio();
}

void SolicitudesEstadoEmp::setViendoActividad(bool v)
{
    m_viendoActividad = v;
    emit cambio();
}

// Opens a sheet when given a request and closes it when given none. The sheet keeps its own copy,
// so what is confirmed acts on the request as it was on opening, even if the store changes
// meanwhile. Actions without a sheet return with nothing changed or emitted.
void SolicitudesEstadoEmp::abrirHoja(AccionSolicitud a, std::optional<SolicitudEmpresa> s)
{
    std::optional<SolicitudEmpresa> *hoja = nullptr;
    switch (a) {
    case AccionSolicitud::realizada: hoja = &m_resolviendo; break;
    case AccionSolicitud::rechazar: hoja = &m_rechazando; break;
    case AccionSolicitud::cancelar: hoja = &m_cancelando; break;
    case AccionSolicitud::observadores: hoja = &m_sumandoObs; break;
    case AccionSolicitud::enProceso:
    case AccionSolicitud::copiarTitulo:
    case AccionSolicitud::separador:
    case AccionSolicitud::confirmarCierre: return;
    }
    *hoja = std::move(s);
    emit cambio();
}

void SolicitudesEstadoEmp::alCambiarStore()
{
    // Tried at each change because the list may still have been loading at earlier ones. Once
    // settled, it returns at once.
    elegirVistaInicial();
    // "Del equipo" withdrawn while it is shown: back to the user's own requests.
    if (!alcances().contains(m_alcance))
        setAlcance(AlcanceSolicitud::solicitadas);
    emit cambio();
}

// --- derived ---

QList<AlcanceSolicitud> SolicitudesEstadoEmp::alcances() const
{
    QList<AlcanceSolicitud> r;
    for (AlcanceSolicitud a : AlcancesSolicitud::todos())
        if (a != AlcanceSolicitud::delEquipo || m_store.bandejaDelEquipo())
            r.append(a);
    return r;
}

QString SolicitudesEstadoEmp::claveAlcance() const
{
    // Whether he reviews the administrators' requests too: the permission may come after the list.
    return QString::number(m_store.revision()) + QLatin1Char('|') + AlcancesSolicitud::texto(m_alcance) + QLatin1Char('|') +
           m_e.miUid + (puedeAprobar() ? QStringLiteral("|revisa") : QString());
}

// The list is worked out again when the key differs: another store revision, scope, user or review
// right. The result is a reference into the memo, so a caller should use it at once and not keep
// it across changes.
const QList<SolicitudEmpresa> &SolicitudesEstadoEmp::delAlcance()
{
    return m_memoAlcance.leer(claveAlcance(), [&] {
        QList<SolicitudEmpresa> r;
        // solicitudCaeEn accepts everything for the team's scope, so without this check a user
        // with no team tray would get every request the store holds.
        if (m_alcance == AlcanceSolicitud::delEquipo && !m_store.bandejaDelEquipo())
            return r;
        for (const SolicitudEmpresa &s : m_store.solicitudes())
            if (solicitudCaeEn(s, m_alcance, m_e.miUid, puedeAprobar()))
                r.append(s);
        return r;
    });
}

// Counts the whole scope, before bucket, filters and search, so the figures stay put while the
// user narrows the list. One each of "Aprobada", "Cancelada", "En revisión" and "Nueva" gives two
// closed, one in process and one pending.
const ConteosSolicitudes &SolicitudesEstadoEmp::conteos()
{
    return m_memoConteos.leer(claveAlcance(), [&] {
        ConteosSolicitudes c;
        for (const SolicitudEmpresa &s : delAlcance()) {
            const QString bonito = EstadoSolicitud::bonito(s.estado);
            if (bonito == QLatin1String("Realizada") || bonito == QLatin1String("Rechazada") ||
                bonito == QLatin1String("Cancelada"))
                ++c.realizadas;
            else if (bonito == QLatin1String("En proceso"))
                ++c.enProceso;
            else if (s.estado == QLatin1String("Nueva") || s.estado == QLatin1String("Pendiente"))
                ++c.pendientes;
        }
        return c;
    });
}

const QList<SolicitudEmpresa> &SolicitudesEstadoEmp::solicitudes()
{
    // Extends the scope's key with what this step adds. A new filter must go in here too, or
    // changing it would bring back the earlier list.
    const QString clave = claveAlcance() + QLatin1Char('|') + QString::number(m_cubeta) + QLatin1Char('|') + m_filtroTipo +
                          QLatin1Char('|') + m_filtroPrioridad + QLatin1Char('|') + m_busqueda;
    return m_memoSolicitudes.leer(clave, [&] {
        const bool todosTipos = m_filtroTipo == QLatin1String("todos");
        const bool todasPrioridades = m_filtroPrioridad == QLatin1String("todas");
        // The sort keys are worked out once per request, not at every comparison.
        struct Clave {
            int rango;
            qint64 fecha;
            // Points into the list of delAlcance(), which stays as it is while this runs. Sorting
            // then moves small keys, and a request is copied only once it has its final place.
            const SolicitudEmpresa *s;
        };
        std::vector<Clave> claves;
        const QList<SolicitudEmpresa> &vista = delAlcance();
        claves.reserve(std::size_t(vista.size()));
        for (const SolicitudEmpresa &s : vista) {
            const int cubeta = EstadoSolicitud::cubeta(s.estado);
            if (cubeta != m_cubeta)
                continue;
            if (!todosTipos && s.tipo != m_filtroTipo)
                continue;
            if (!todasPrioridades && s.prioridad != m_filtroPrioridad)
                continue;
            // A plain search that ignores case but not accents: "prestamo" does not find
            // "Préstamo". One matching field out of the six is enough.
            if (!m_busqueda.isEmpty()) {
                const auto tiene = [&](const QString &campo) { return campo.contains(m_busqueda, Qt::CaseInsensitive); };
                if (!tiene(s.titulo) && !tiene(s.tipo) && !tiene(s.descripcion) && !tiene(s.solicitante) &&
                    !tiene(s.extra) && !tiene(s.motivo))
                    continue;
            }
            const std::optional<QDateTime> &f = s.actualizadaTs ? s.actualizadaTs
                                                : s.resueltaTs  ? s.resueltaTs
                                                : s.completadaTs ? s.completadaTs
                                                                 : s.ts;
            // As one bucket passes at a time, the rank matters in the closed one, where done
            // requests go before rejected and cancelled ones.
            const int rango = cubeta == 2 && EstadoSolicitud::bonito(s.estado) != QLatin1String("Realizada") ? 3 : cubeta;
            // A request with no date at all gets the largest value and so heads its rank.
            claves.push_back({rango, f ? f->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max(), &s});
        }
        // Rank first, then newest first: a request done on day 1 goes before one rejected on day
        // 9. The sort is stable, so requests that tie in both keep the order of the store.
        std::stable_sort(claves.begin(), claves.end(), [](const Clave &a, const Clave &b) {
            return a.rango != b.rango ? a.rango < b.rango : a.fecha > b.fecha;
        });
        QList<SolicitudEmpresa> r;
        r.reserve(qsizetype(claves.size()));
        for (const Clave &c : claves)
            r.append(*c.s);
        return r;
    });
}

// Names the view by scope and bucket alone. Filters and search stay out of it, so cambiarVista
// does not take them for a change of view.
QString SolicitudesEstadoEmp::vistaSolicitudes() const
{
    return AlcancesSolicitud::texto(m_alcance) + QLatin1Char('|') + QString::number(m_cubeta);
}

// Several selected requests give none, as the detail shows one. It is looked up by id at each
// call, so it follows the store and is empty once the request is gone from it.
std::optional<SolicitudEmpresa> SolicitudesEstadoEmp::solicitudSel() const
{
    if (m_seleccion.size() != 1)
        return std::nullopt;
    return m_store.por(*m_seleccion.begin());
}

QString SolicitudesEstadoEmp::subtitulo()
{
    const ConteosSolicitudes &c = conteos();
    // The first two texts go in a single call, so a percent sign inside one of them is not taken
    // for a place to fill. The last figure includes rejected and cancelled requests, since
    // conteos() counts them as closed.
    return QStringLiteral("%1 · %2 · %3 en proceso · %4")
        .arg(AlcancesSolicitud::texto(m_alcance), taConteo(c.pendientes, QStringLiteral("pendiente"), QStringLiteral("pendientes")))
        .arg(c.enProceso)
        .arg(taConteo(c.realizadas, QStringLiteral("realizada"), QStringLiteral("realizadas")));
}

std::array<int, 3> SolicitudesEstadoEmp::recalculos() const
{
    return {m_memoAlcance.recalculos, m_memoConteos.recalculos, m_memoSolicitudes.recalculos};
}

bool SolicitudesEstadoEmp::puedeDecidir(const SolicitudEmpresa &s) const
{
    return s.puedeDecidir(m_e.miUid, puedeAprobar());
}

bool SolicitudesEstadoEmp::abiertaMia(const SolicitudEmpresa &s) const
{
    // The uid check keeps a request stored without a requester from passing as the user's own
    // while his uid is not known.
    return !m_e.miUid.isEmpty() && s.solicitanteUid == m_e.miUid && EstadoSolicitud::abierta(s.estado);
}

void SolicitudesEstadoEmp::cablearComandos()
{
    std::optional<SolicitudEmpresa> s = solicitudSel();
    if (s && !abiertaMia(*s))
        s.reset();
    // Compared before the new value is moved in. Commands are announced when a cancellable request
    // appears, goes or becomes another one; a mere change in its data updates the copy silently.
    const bool cambia = s.has_value() != m_cancelable.has_value() || (s && s->id != m_cancelable->id);
    m_cancelable = std::move(s);
    if (cambia)
        emit comandosCambio();
}

// Brings the screen to a request wherever it now belongs. One the store does not hold gives false
// and leaves the view, filters and selection untouched.
bool SolicitudesEstadoEmp::abrirDesdeActividad(const QString &id)
{
    const std::optional<SolicitudEmpresa> s = m_store.por(id);
    if (!s)
        return false;
    // The current scope is kept when it already contains the request. Otherwise the first scope
    // that does is taken, and if none does, the screen stays where it is.
    AlcanceSolicitud destino = m_alcance;
    if (!solicitudCaeEn(*s, m_alcance, m_e.miUid, puedeAprobar())) {
        for (AlcanceSolicitud a : alcances())
            if (solicitudCaeEn(*s, a, m_e.miUid, puedeAprobar())) {
                destino = a;
                break;
            }
    }
    // The view it opens in is one chosen: the first view decided later does not take it away.
    m_vistaElegida = m_vistaInicial = true;
    const int cubeta = EstadoSolicitud::cubeta(s->estado);
    // A filter is lifted only if it would hide this request: with "Permiso" filtered, opening a
    // "Permiso" request leaves the filter on.
    if (m_filtroTipo != QLatin1String("todos") && m_filtroTipo != s->tipo)
        m_filtroTipo = QStringLiteral("todos");
    if (m_filtroPrioridad != QLatin1String("todas") && m_filtroPrioridad != s->prioridad)
        m_filtroPrioridad = QStringLiteral("todas");
    m_busqueda.clear();
    if (destino != m_alcance || cubeta != m_cubeta) {
        // Left for cambiarVista before it runs, so it selects this request directly. Otherwise it
        // would empty the selection first, and an empty selection stops the activity.
        m_abrirAlCambiar = id;
        cambiarVista(destino, cubeta);
    }
    // Needed when the request was already in the current view, where cambiarVista is not called.
    setSeleccion({id});
    emit cambio();
    return true;
}

// --- writes ---

void SolicitudesEstadoEmp::ponerEnProceso(const SolicitudEmpresa &s)
{
    // Writes the stored name "En revisión", not the shown "En proceso": abierta() knows the first,
    // and the request has to stay open to be resolved later.
    m_store.cambiarEstado(m_e.empresaId, s, QStringLiteral("En revisión"), {}, QStringLiteral("La solicitud está en proceso"),
                          m_e.miUid, m_e.miNombre);
}

void SolicitudesEstadoEmp::confirmarCierre(const SolicitudEmpresa &s)
{
    m_store.confirmarCierre(m_e.empresaId, s, m_e.miUid, m_e.miNombre);
}

void SolicitudesEstadoEmp::comentar(const SolicitudEmpresa &s, const QString &texto)
{
    m_store.comentar(m_e.empresaId, s, texto, m_e.miUid, m_e.miNombre);
}

void SolicitudesEstadoEmp::enviarNueva(const DatosNuevaSolicitud &d)
{
    // A second press while the first request is on its way would create it twice.
    if (m_esperaNueva.esperando)
        return;
    SolicitudesStore::Nueva n;
    // Copies the part of the form that both types share through their base. The type is set apart,
    // because the form carries the whole catalogue entry and the store takes its name.
    static_cast<CamposNuevaSolicitud &>(n) = d;
    n.tipo = d.tipo.nombre;
    DirectorioEmpresaStore *dir = &m_directorio;
    // Captures the directory and not this object, so names can still be looked up after the
    // screen's state is gone, as long as the directory lives.
    n.nombreDe = [dir](const QString &uid) { return dir->nombreDe(uid); };
    // The answer may come after this object is destroyed. The guarded pointer is then null and the
    // notice is dropped.
    QPointer<SolicitudesEstadoEmp> yo(this);
    const auto avisar = [yo](const db::Status &st) {
        if (!yo || st.ok())
            return;
        const QString porque = QString::fromStdString(st.error().message());
        yo->m_avisoEnvio = porque.isEmpty() ? kNoEnviada : porque;
        emit yo->cambio();
    };
    // The request is created while the arguments are worked out, so the write starts before the
    // wait is set up. The last two functions receive the object as a parameter and do not capture
    // it.
    esperarHojaEmp<SolicitudesEstadoEmp>(
        this, &SolicitudesEstadoEmp::m_esperaNueva, m_store.enLinea(), m_store.crear(m_e.empresaId, n, m_e.miUid, m_e.miNombre),
        kNoEnviada, avisar, [](SolicitudesEstadoEmp &e) { e.setCreando(false); },
        [](SolicitudesEstadoEmp &e) { emit e.cambio(); });
}

// Stores "Aprobada", which is shown as "Realizada". The sheet closes without waiting for the
// result, and with no request in it nothing is written.
void SolicitudesEstadoEmp::resolver(const QString &nota, const QString &evidencia)
{
    if (m_resolviendo)
        m_store.cambiarEstado(m_e.empresaId, *m_resolviendo, QStringLiteral("Aprobada"), {}, nota, m_e.miUid, m_e.miNombre,
                              evidencia, {});
    abrirHoja(AccionSolicitud::realizada, std::nullopt);
}

void SolicitudesEstadoEmp::rechazar()
{
    // The reason goes both as the request's motive and as the note of the change. This must come
    // before cerrarRechazo, which clears it.
    if (m_rechazando)
        m_store.cambiarEstado(m_e.empresaId, *m_rechazando, QStringLiteral("Rechazada"), m_motivo, m_motivo, m_e.miUid,
                              m_e.miNombre);
    cerrarRechazo();
}

// Also serves to leave without rejecting. Clearing the reason keeps it from appearing in the next
// request's sheet.
void SolicitudesEstadoEmp::cerrarRechazo()
{
    m_motivo.clear();
    abrirHoja(AccionSolicitud::rechazar, std::nullopt);
}

void SolicitudesEstadoEmp::cancelarConfirmado()
{
    if (m_cancelando) {
        // Out of the selection before the deletion goes: the detail never shows a request being deleted.
        QSet<QString> sel = m_seleccion;
        // Removes just this request, so others that were selected stay selected.
        sel.remove(m_cancelando->id);
        setSeleccion(sel);
        m_store.cancelar(m_e.empresaId, *m_cancelando);
    }
    // Last, because it empties `m_cancelando`, which the steps above still read.
    abrirHoja(AccionSolicitud::cancelar, std::nullopt);
}

void SolicitudesEstadoEmp::agregarObservadores(const QStringList &uids)
{
    // The write uses the observers' sheet copy, so it has to run before the sheet is closed below.
    if (m_sumandoObs)
        m_store.agregarObservadores(m_e.empresaId, *m_sumandoObs, uids);
    abrirHoja(AccionSolicitud::observadores, std::nullopt);
}

// Active members without the user himself, who is thus not offered as a recipient of his own
// request.
QList<MiembroDirectorioEmp> SolicitudesEstadoEmp::equipoNueva() const
{
    QList<MiembroDirectorioEmp> r;
    for (const MiembroDirectorioEmp &m : m_directorio.activos())
        if (m.id != m_e.miUid)
            r.append(m);
    return r;
}

// Leaves out those who already observe the request. The user is not excluded, so he may add
// himself.
QList<MiembroDirectorioEmp> SolicitudesEstadoEmp::equipoObservadores(const SolicitudEmpresa &s) const
{
    QList<MiembroDirectorioEmp> r;
    for (const MiembroDirectorioEmp &m : m_directorio.activos())
        if (!s.observadores.contains(m.id))
            r.append(m);
    return r;
}

void SolicitudesEstadoEmp::alQuitarPantalla()
{
    // Leaving the screen does not clear the selection here, so the activity has to be stopped
    // explicitly.
    m_actividad.stop();
}
