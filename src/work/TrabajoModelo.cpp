/*
 * Holds the state of the work area (tab, day, filters, selections, pending dialogs) and stands
 * between the screens and one store for each kind of data. iniciar points the stores at a company
 * and detener releases them; in between, their changes are forwarded through the single signal
 * cambio, which tells screens to read again. Lists such as derivados and vencidas are computed on
 * demand and memoized under keys that include the task store's revision, so a read with nothing
 * changed costs little. User actions check permissions first, through hooks or the creator and
 * admin rules, and end either in a store call or in a notice set with setAviso.
 */
#include "work/TrabajoModelo.h"

#include "platform/cliente/Database.h"

#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

// Shown for both refusals of a deletion: the local check and the callback given to the store in
// eliminarTareaConfirmada.
const QString TrabajoModelo::kAvisoEliminar =
    QStringLiteral("Solo quien la creó, un responsable o un administrador de su empresa puede eliminarla.");
const QString TrabajoModelo::kAvisoReparto =
    QStringLiteral("Solo quien creó la tarea o un administrador puede cambiar al responsable.");
const QString TrabajoModelo::kAvisoTareasSeguidas =
    QStringLiteral("Has asignado demasiadas tareas seguidas. Espera un minuto y vuelve a intentarlo.");

TrabajoModelo::TrabajoModelo(db::Database &db, Reloj &reloj, QObject *parent)
    : QObject(parent),
      m_db(db),
      m_reloj(reloj),
      m_tareas(std::make_unique<TareasStore>(db, reloj)),
      m_dir(std::make_unique<DirectorioStore>(db)),
      m_espacios(std::make_unique<EspaciosStore>(db)),
      m_metas(std::make_unique<MetasStore>(db)),
      m_tipos(std::make_unique<TiposTareaStore>(db)),
      m_agenda(std::make_unique<AgendaEventosStore>(db, reloj)),
      m_habitos(std::make_unique<HabitosStore>(db, reloj)),
      m_animo(std::make_unique<AnimoTrabajoStore>(db, reloj))
{
    // hoy() reads m_reloj, so this depends on the initializer list having run. The day shown and
    // the summary's anchor both begin at the start of today.
    m_dia = hoy();
    m_resumenAncla = m_dia;
    connect(m_tareas.get(), &TareasStore::tareasCambio, this, &TrabajoModelo::cambio);
    // The lists show a placeholder while loading and the failure: both are the screens' to see.
    connect(m_tareas.get(), &TareasStore::cargandoCambio, this, &TrabajoModelo::cambio);
    // A second connection to the same signal: besides refreshing the screens, a change in the
    // loading state is the moment when a selection kept across a stop can be checked.
    connect(m_tareas.get(), &TareasStore::cargandoCambio, this, &TrabajoModelo::revisarTareaSel);
    connect(m_tareas.get(), &TareasStore::errorCambio, this, &TrabajoModelo::cambio);
    // What the screens read from any store shows through the model's one signal.
    connect(m_habitos.get(), &HabitosStore::cambio, this, &TrabajoModelo::cambio);
    connect(m_espacios.get(), &EspaciosStore::espaciosCambio, this, &TrabajoModelo::cambio);
    // These four share the base TiendaTrabajo and its signal, so one loop connects them. A new
    // store of that base needs its place in this list, or its changes wake no screen.
    for (TiendaTrabajo *t : std::initializer_list<TiendaTrabajo *>{m_metas.get(), m_tipos.get(), m_agenda.get(), m_animo.get()})
        connect(t, &TiendaTrabajo::cambio, this, &TrabajoModelo::cambio);
    // The counter goes up before the signal, so whoever the signal wakes already reads the new
    // number.
    connect(m_dir.get(), &DirectorioStore::personasCambio, this, [this] {
        ++m_versionDirectorio;
        emit cambio();
    });
}

TrabajoModelo::~TrabajoModelo()
{
    // A released model listens no more.
    detener();
}

// Cut to the start of the day, two calls within one day give equal values. That makes it fit for
// the memo keys: they hold still all day and stop matching when the date turns, which moves tasks
// into the overdue list with no edit at all.
QDateTime TrabajoModelo::hoy() const
{
    return TaCalendarioTrabajo::inicioDelDia(m_reloj.ahora());
}

// Can be called repeatedly: with an empty company, or the one already running, it only refreshes
// the uid and the name and leaves the stores alone.
void TrabajoModelo::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    poner(m_miUid, miUid);
    m_nombreDeFuera = miNombre;
    if (empresaId.isEmpty() || empresaId == m_arrancadoPara)
        return;
    // Two fields remember the company. m_arrancadoPara says what the stores run for and is cleared
    // by detener; m_empresaId outlives the stop. So start on A, stop, start on A passes the check
    // above but skips the block below and keeps the selections, while a start on B clears them,
    // since their ids belong to A.
    m_arrancadoPara = empresaId;
    // Started again for the company it was stopped on (the area left a while and shown again):
    // the selections stay with the tab, the day and the filters, as the user left them.
    if (empresaId != m_empresaId) {
        poner(m_empresaId, empresaId);
        poner(m_tareaSel, std::optional<QString>());
        poner(m_espacioSel, std::optional<QString>());
        poner(m_metaSel, std::optional<QString>());
        poner(m_habitoSel, std::optional<QString>());
    }
    vaciarCaches();
    m_tareas->ponerSesion(miUid, miNombre);
    // The callbacks are stored inside the task store and may be called later. A QPointer turns
    // null when the model is destroyed, so a late call does nothing instead of reaching a dead
    // object.
    QPointer<TrabajoModelo> yo(this);
    m_tareas->alNegarReparto = [yo] {
        if (yo)
            yo->setAviso(kAvisoReparto);
    };
    m_tareas->alFrenar = [yo] {
        if (yo)
            yo->setAviso(kAvisoTareasSeguidas);
    };
    m_tareas->start(empresaId);
    m_tipos->start(empresaId);
    m_espacios->start(empresaId);
    m_metas->start(empresaId);
    // The day goes in before the start, so the habit store already has it when it begins.
    m_habitos->verDia(m_dia);
    m_habitos->start(empresaId, miUid);
    m_animo->start(empresaId);
    m_dir->start(empresaId);
    m_agenda->start(empresaId);
    // What the client's cache holds for these queries (the company shown before, in this run or
    // the last) is applied now: the screens' first frame shows the tasks and the day strip's
    // counts, not placeholder rows that the answers replace on the next turns.
    m_tareas->entregarPendientes();
    m_tareas->aplicarPendientes();
    // Runs the queued calls already posted to the directory store now, instead of on the next turn
    // of the event loop. It is limited to that object and that event type, so no other pending
    // event is handled out of its turn.
    QCoreApplication::sendPostedEvents(m_dir.get(), QEvent::MetaCall);
    // The check is armed only when a selection survived, and tried at once: if the lists are
    // already loaded by now, no further loading signal needs to come.
    m_revisarSel = m_tareaSel.has_value();
    revisarTareaSel();
}

// Runs on each loading change, but acts once per start: the flag stays up while loading and drops
// at the first finished load. Later loads therefore never clear a selection the user has made
// since.
void TrabajoModelo::revisarTareaSel()
{
    // A task kept selected across a stop that the loaded lists no longer hold was closed or
    // removed meanwhile: the selection goes once the first answers are in.
    if (!m_revisarSel || m_tareas->cargando())
        return;
    m_revisarSel = false;
    // After a failed load, a task missing from the lists proves nothing, so the selection stays.
    if (m_tareaSel && !m_tareas->errorMsg() && !m_tareas->tarea(*m_tareaSel))
        poner(m_tareaSel, std::optional<QString>());
}

// Stops every store and forgets the cached results, but leaves m_empresaId, the selections, the
// day and the filters as they are, which is what lets iniciar resume the same company. The
// argument decides whether the task store is stopped outright or let go while keeping records.
void TrabajoModelo::detener(db::Database::Conservar registros)
{
    m_tipos->stop();
    m_espacios->stop();
    m_metas->stop();
    m_habitos->stop();
    m_animo->stop();
    m_dir->stop();
    m_agenda->stop();
    // The tasks last: the client remembers the targets let go of last, with their views, and the
    // tasks' are the ones a start again would sort and read most (kConservarAlSoltar).
    if (registros.documentos)
        m_tareas->soltarConservando(registros);
    else
        m_tareas->stop();
    // Without this, iniciar would take the same company as still running and return before
    // starting the stores.
    m_arrancadoPara.clear();
    m_revisarSel = false;
    vaciarCaches();
}

// Neither claveDerivados nor the key in vencidas carries the company, so only the revision would
// tell one company's results from another's. Emptying everything at each start and stop removes
// that dependence. A new memo belongs in this list too.
void TrabajoModelo::vaciarCaches()
{
    m_memoDerivados.vaciar();
    m_memoConteoSubtitulo.vaciar();
    m_memoVencidas.vaciar();
    m_memoConteoEspacios.vaciar();
    m_origenes.vaciar();
    m_revOrigenes.reset();
    m_memoMetasAuto.vaciar();
    m_listasDeMeta.clear();
    m_metasPorNombre.clear();
    m_conteosPorMeta.clear();
    m_revListasDeMeta.reset();
    m_memoCompletadas.vaciar();
    m_memoSinResponder.vaciar();
    m_memoTareasEspacio.vaciar();
    m_memoTareasMeta.vaciar();
    m_memoEspaciosFiltrados.vaciar();
    m_memoMetasFiltradas.vaciar();
    m_memoPersonas.vaciar();
    m_memoMetasAutoFiltradas.vaciar();
    m_memoHabitosDia.vaciar();
    m_memoHabitosCumplidos.vaciar();
    m_memoGruposPersonales.vaciar();
    m_memoGruposEquipo.vaciar();
    m_memoResumen.vaciar();
}

void TrabajoModelo::setPestana(PestanaTrabajo p) { poner(m_pestana, p); }
void TrabajoModelo::setVista(VistaTareas v) { poner(m_vista, v); }
void TrabajoModelo::setDia(const QDateTime &d)
{
    poner(m_dia, d);
    // The habits' checks are heard around the day shown.
    m_habitos->verDia(m_dia);
}
void TrabajoModelo::setBusqueda(const QString &s) { poner(m_busqueda, s); }
void TrabajoModelo::setSoloPendientes(bool v) { poner(m_soloPendientes, v); }
void TrabajoModelo::setSoloFavoritas(bool v) { poner(m_soloFavoritas, v); }
void TrabajoModelo::setPrioridadFiltro(const QString &p) { poner(m_prioridadFiltro, p); }
void TrabajoModelo::setTareaSel(const std::optional<QString> &id) { poner(m_tareaSel, id); }
void TrabajoModelo::setResumenRango(RangoResumen r) { poner(m_resumenRango, r); }
void TrabajoModelo::setResumenAncla(const QDateTime &a) { poner(m_resumenAncla, a); }
// The anchor takes the present moment, time of day included, while the constructor gives it the
// start of the day; code comparing anchors has to allow for both.
void TrabajoModelo::resumenAHoy() { setResumenAncla(m_reloj.ahora()); }
void TrabajoModelo::setResumenSeccion(const std::optional<SeccionResumen> &s) { poner(m_resumenSeccion, s); }

bool TrabajoModelo::puedeRetrocederResumen() const
{
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // arguments, and hides the free function.
    return ::puedeRetrocederResumen(m_resumenRango, m_resumenAncla, m_reloj.ahora());
}

void TrabajoModelo::moverResumen(int pasos)
{
    // Only a negative pasos is tested against the limit; forward moves go straight to the
    // calculation.
    if (pasos < 0 && !puedeRetrocederResumen())
        return;
    setResumenAncla(moverPeriodoResumen(m_resumenRango, m_resumenAncla, pasos));
}

void TrabajoModelo::setEspacioSel(const std::optional<QString> &id) { poner(m_espacioSel, id); }
void TrabajoModelo::setMetaSel(const std::optional<QString> &id) { poner(m_metaSel, id); }
void TrabajoModelo::setHabitoSel(const std::optional<QString> &id) { poner(m_habitoSel, id); }
// Sends at most one signal even when text and title both change. The same text under a new title
// still signals, and repeating both does not. A call without a title puts the default one back, so
// a title from an earlier notice does not linger.
void TrabajoModelo::setAviso(const std::optional<QString> &a, const QString &titulo)
{
    // Both are set before the signal: whoever it wakes reads both.
    const bool otroTitulo = m_tituloAviso != titulo;
    m_tituloAviso = titulo;
    if (m_aviso != a) {
        m_aviso = a;
        emit cambio();
    } else if (otroTitulo) {
        emit cambio();
    }
}
void TrabajoModelo::setTareaAEntregar(const std::optional<Tarea> &t) { poner(m_tareaAEntregar, t); }

// Counts only the two switches and the priority, where "Todas" means no filter. The search, the
// view and the day do not make it true.
bool TrabajoModelo::filtrosActivos() const
{
    return m_soloPendientes || m_soloFavoritas || m_prioridadFiltro != QLatin1String("Todas");
}

// With no company, or with the hook esAdminDe not set, the answer is no: admin rights have to be
// confirmed, never assumed.
bool TrabajoModelo::soyAdminEmpresa() const
{
    return !m_empresaId.isEmpty() && esAdminDe && esAdminDe(m_empresaId);
}

// Builds the starting values of a new task: assigned to the current user if there is one, and
// dated only when a day is given.
BorradorTarea TrabajoModelo::borradorNuevo(const QString &espacioId, const std::optional<QDateTime> &dia) const
{
    BorradorTarea b;
    if (!m_miUid.isEmpty())
        b.responsables = {m_miUid};
    b.espacioId = espacioId;
    if (dia) {
        b.conFecha = true;
        b.fecha = TaCalendarioTrabajo::aLas9(*dia);
    }
    // The space's name is looked up among the loaded spaces. If the id is not there, origen keeps
    // its default while espacioId still carries the id.
    if (!espacioId.isEmpty())
        for (const Espacio &e : m_espacios->espacios())
            if (e.id == espacioId) {
                b.origen = e.nombre;
                break;
            }
    return b;
}

// With no task there is no creator to compare with, so the choice is open. On an existing task,
// being responsible is not enough: only the creator or a company admin may change who is.
bool TrabajoModelo::puedoCambiarResponsables(const std::optional<Tarea> &t) const
{
    if (!t)
        return true;
    // Tested before the comparison, because an empty uid would otherwise equal the creadorUid of a
    // task that has none.
    if (m_miUid.isEmpty())
        return false;
    return t->creadorUid == m_miUid || soyAdminEmpresa();
}

bool TrabajoModelo::puedoEliminarEspacio(const Espacio &e) const
{
    if (m_miUid.isEmpty())
        return false;
    return e.creadorUid == m_miUid || e.admins.contains(m_miUid) || e.responsableUid == m_miUid || soyAdminEmpresa();
}

// Wider than puedoCambiarResponsables: each person responsible may delete as well. The rule has to
// stay in step with the wording of kAvisoEliminar, which explains the refusal.
bool TrabajoModelo::puedoEliminar(const Tarea &t) const
{
    if (m_miUid.isEmpty())
        return false;
    if (t.creadorUid == m_miUid)
        return true;
    return t.responsables.contains(m_miUid) || soyAdminEmpresa();
}

// Only the id is stored, and the record is looked up at each call, so an edit that replaces the
// record is seen without touching the selection. Null when nothing is selected or the store does
// not have it.
TareaPtr TrabajoModelo::tareaActual() const
{
    return m_tareaSel ? m_tareas->tarea(*m_tareaSel) : nullptr;
}

// Gathers what the task sections depend on. A new filter has to enter this key as well, or
// changing it would go on returning the sections computed before. The search goes in through
// recortarBlancos, so texts that differ only in what it removes share one result.
ClaveDerivados TrabajoModelo::claveDerivados() const
{
    return {m_tareas->revision(), m_vista, m_dia, hoy(), recortarBlancos(m_busqueda), m_soloPendientes,
            m_soloFavoritas, m_prioridadFiltro, m_miUid};
}

const DerivadosTareas &TrabajoModelo::derivados()
{
    const ClaveDerivados clave = claveDerivados();
    // A field of a task changed (the echo of a mark, another member's edit): the sections of the
    // revision before are carried over record by record when nothing moves between them.
    const auto enSitio = [&](const ClaveDerivados &vieja, DerivadosTareas &d) {
        // The store's last in-place change leads from revision c.desde to the current one. With
        // sections cached at 7, desde 7 and the store now at 8, the replacements are the whole
        // difference. With sections cached at 6, a step is missing and they cannot be patched.
        const TareasStore::CambioEnSitio &c = m_tareas->cambioEnSitio();
        ClaveDerivados igual = vieja;
        igual.rev = clave.rev;
        // The key copy with its revision brought up to date must equal the new key, so a change of
        // day, filter or user rules the patch out. derivadosEnSitio comes last because it receives
        // the sections to modify, and must not touch them before the keys agree.
        return c.desde >= 0 && c.desde == vieja.rev && igual == clave
            && derivadosEnSitio(d, c.reemplazos, clave, TaCalendarioTrabajo::compartido().copia());
    };
    return m_memoDerivados.obtener(
        clave, [&] { return calcularDerivados(m_tareas->tareas(), clave, TaCalendarioTrabajo::compartido().copia()); },
        enSitio);
}

// Whether a section is open is looked up by its id in the set that alternarSeccion toggles.
QList<TareaPtr> TrabajoModelo::visibles(const QList<TareaPtr> &items, const QString &idSeccion, int tope) const
{
    return visiblesDeSeccion(items, m_seccionesAbiertas.contains(idSeccion), tope);
}

// The user's overdue tasks, earliest due first. After an in-place edit the cached list is patched
// rather than filtered and sorted again.
const QList<TareaPtr> &TrabajoModelo::vencidas()
{
    const ClaveTareasHoy clave{m_tareas->revision(), m_miUid, hoy()};
    // Records replaced in their places: overdue or not alike, and due at the same instant.
    const auto enSitio = [&](const ClaveTareasHoy &vieja, QList<TareaPtr> &l) {
        const TareasStore::CambioEnSitio &c = m_tareas->cambioEnSitio();
        if (c.desde < 0 || c.desde != vieja.rev || vieja.miUid != clave.miUid || vieja.hoy != clave.hoy)
            return false;
        for (const auto &[viejo, nuevo] : c.reemplazos) {
            const bool antes = esTareaVencida(*viejo, clave.miUid, clave.hoy);
            // A task that enters or leaves the overdue state, or whose due time moves, would
            // change the list's contents or order, so the patch gives up. A new title on an
            // overdue task passes and only swaps the record. Giving up may come after some swaps,
            // so the list is then good only once rebuilt.
            if (antes != esTareaVencida(*nuevo, clave.miUid, clave.hoy) || (antes && viejo->venceTs != nuevo->venceTs))
                return false;
            if (antes)
                std::replace(l.begin(), l.end(), viejo, nuevo);
        }
        return true;
    };
    return m_memoVencidas.obtener(clave, [&] {
        QList<TareaPtr> r;
        for (const TareaPtr &t : m_tareas->tareas())
            if (esTareaVencida(*t, clave.miUid, clave.hoy))
                r.append(t);
        // Stable, so tasks due at the same instant keep the store's order from one rebuild to the
        // next.
        std::stable_sort(r.begin(), r.end(), [](const TareaPtr &a, const TareaPtr &b) {
            // A task without a due time gets the smallest possible value and would sort first; the
            // null test also keeps the comparison from reading an absent date.
            const qint64 x = a->venceTs ? a->venceTs->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            const qint64 y = b->venceTs ? b->venceTs->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            return x < y;
        });
        return r;
    }, enSitio);
}

QString TrabajoModelo::tituloNativo() const
{
    switch (m_pestana) {
    case PestanaTrabajo::tareas: {
        // The distance in days from today picks the title: diaCercanoUI names the days close by,
        // and when it has no name for the distance the weekday is used.
        const qint64 n = diasEntre(hoy(), m_dia, TaCalendarioTrabajo::compartido().copia());
        if (const std::optional<QString> cercano = diaCercanoUI(n))
            return *cercano;
        // Converted to local time before taking the date, since the same instant can fall on
        // another weekday in UTC. Qt numbers weekdays 1 to 7 from Monday in both calls.
        return capPrimeraUI(localeTrabajo().dayName(m_dia.toLocalTime().date().dayOfWeek(), QLocale::LongFormat));
    }
    case PestanaTrabajo::espacios:
        return QStringLiteral("Espacios");
    case PestanaTrabajo::metas:
        return QStringLiteral("Metas");
    case PestanaTrabajo::habitos:
        return QStringLiteral("Hábitos");
    case PestanaTrabajo::resumen:
        return QStringLiteral("Resumen");
    }
    return {};
}

// Not const, because the lists and counts it asks for may have to be computed and stored first.
QString TrabajoModelo::subtituloNativo()
{
    switch (m_pestana) {
    case PestanaTrabajo::espacios:
        return taConteo(espaciosFiltrados().size(), QStringLiteral("espacio"), QStringLiteral("espacios"));
    case PestanaTrabajo::metas:
        return taConteo(metasFiltradas().size() + metasAutoFiltradas().size(), QStringLiteral("meta"), QStringLiteral("metas"));
    case PestanaTrabajo::habitos:
        return taConteo(m_habitos->personales().size() + m_habitos->empresa().size(), QStringLiteral("hábito"), QStringLiteral("hábitos"));
    case PestanaTrabajo::resumen:
        return subtituloDia(m_dia);
    case PestanaTrabajo::tareas:
        break;
    }
    // Counted over the tasks the list shows (its view, day, search and filters), each once, so
    // the header never speaks of tasks the list below it does not hold.
    const ConteoSubtitulo &conteo = conteoSubtitulo();
    const int abiertas = conteo.abiertas, vencidasN = conteo.vencidas;
    // Zero counts are left out: with 3 open tasks and none overdue the line has two pieces, the
    // day and the open count; with neither, the day alone.
    QStringList piezas{subtituloDia(m_dia)};
    if (abiertas > 0)
        piezas.append(taConteo(abiertas, QStringLiteral("abierta"), QStringLiteral("abiertas")));
    if (vencidasN > 0)
        piezas.append(taConteo(vencidasN, QStringLiteral("vencida"), QStringLiteral("vencidas")));
    return piezas.join(QStringLiteral(" · "));
}

QString TrabajoModelo::nombreParaGuardar() const
{
    return TaIdentidad::miNombreParaGuardar(m_nombreDeFuera);
}

// Gives each sheet an identity made of its kind and what it acts on, so editing and creating never
// share one. A new task in space e1 without a day gives "nt-e1-", and with a day the day's key
// follows. Kinds that depend on nothing else return a fixed text. A new kind needs a prefix of its
// own.
QString HojaTrabajo::id() const
{
    switch (tipo) {
    case Tipo::nuevaTarea:
        return QStringLiteral("nt-") + ref + QLatin1Char('-') + (dia ? claveDia(*dia) : QString());
    case Tipo::editarTarea:
        return QStringLiteral("et-") + ref;
    case Tipo::editarEspacio:
        return QStringLiteral("ee-") + ref;
    case Tipo::editarMeta:
        return QStringLiteral("em-") + ref;
    case Tipo::nuevoHabito:
        return QStringLiteral("nh-") + (bandera ? QStringLiteral("true") : QStringLiteral("false"));
    case Tipo::editarHabito:
        return QStringLiteral("eh-") + ref;
    case Tipo::nuevoHito:
        return QStringLiteral("nhi-") + ref;
    case Tipo::nuevoRiesgo:
        return QStringLiteral("nri-") + ref;
    case Tipo::nuevoEvento:
        return QStringLiteral("nev-") + ref;
    case Tipo::nuevoGrupo:
        return QStringLiteral("ngr-") + ref;
    case Tipo::miembrosEspacio:
        return QStringLiteral("mie-") + ref;
    case Tipo::nuevoEspacio:
        return QStringLiteral("ne");
    case Tipo::nuevaMeta:
        return QStringLiteral("nm");
    case Tipo::calendario:
        return QStringLiteral("cal");
    case Tipo::agenda:
        return QStringLiteral("agenda");
    }
    return {};
}

std::optional<QString> TrabajoModelo::gestoDeHoja(const HojaTrabajo &h)
{
    using T = HojaTrabajo::Tipo;
    switch (h.tipo) {
    case T::nuevoEspacio: return QStringLiteral("espacio.crear");
    case T::nuevaMeta: return QStringLiteral("meta.crear");
    // Only the team habit needs a permission; a personal one gives no gesture and is never
    // blocked. The type is spelled out because a QString and nullopt have no common type for the
    // conditional.
    case T::nuevoHabito: return h.bandera ? std::optional<QString>(QStringLiteral("habitoEquipo.crear")) : std::nullopt;
    case T::nuevoEvento: return QStringLiteral("evento.crear");
    case T::nuevoGrupo: return QStringLiteral("espacio.grupo");
    // nuevaTarea lands here as well: its gesture is tested in nuevaTareaSiSePuede before the sheet
    // is set, so a direct setHoja with that kind runs no check.
    default: return std::nullopt;
    }
}

// The result is the reason for the refusal, and nullopt means the sheet may open. With no hook set
// nothing is blocked, the opposite default to soyAdminEmpresa.
std::optional<QString> TrabajoModelo::bloqueoDeHoja(const HojaTrabajo &h) const
{
    const std::optional<QString> gesto = gestoDeHoja(h);
    return gesto && bloqueoDeGesto ? bloqueoDeGesto(*gesto) : std::nullopt;
}

void TrabajoModelo::setHoja(const std::optional<HojaTrabajo> &h)
{
    // A sheet that creates what the permission matrix refuses does not open: its reason is the notice.
    if (h) {
        if (const std::optional<QString> no = bloqueoDeHoja(*h)) {
            setAviso(*no);
            return;
        }
    }
    // Reached also with nullopt, which closes the sheet. The signal goes out without comparing, so
    // setting the same sheet again still refreshes the screens. A refused sheet returns earlier
    // and leaves the open one in place.
    m_hoja = h;
    emit cambio();
}

void TrabajoModelo::setEspacioAEliminar(const std::optional<Espacio> &e) { poner(m_espacioAEliminar, e); }
void TrabajoModelo::setTareaAEliminar(const std::optional<Tarea> &t) { poner(m_tareaAEliminar, t); }
void TrabajoModelo::setTareaARechazar(const std::optional<Tarea> &t) { poner(m_tareaARechazar, t); }

// Returns a copy, so the caller can keep it while the store's list changes. If the selected space
// is no longer listed the result is empty, but the selection itself is not cleared.
std::optional<Espacio> TrabajoModelo::espacioActual() const
{
    if (!m_espacioSel)
        return std::nullopt;
    for (const Espacio &e : m_espacios->espacios())
        if (e.id == *m_espacioSel)
            return e;
    return std::nullopt;
}

// Meant for a set with one id: a QSet has no order, so with several the one taken is arbitrary.
TareaPtr TrabajoModelo::tareaDe(const QSet<QString> &ids) const
{
    return ids.isEmpty() ? nullptr : m_tareas->tarea(*ids.cbegin());
}

void TrabajoModelo::nuevoDeLaPestana()
{
    using T = HojaTrabajo::Tipo;
    switch (m_pestana) {
    case PestanaTrabajo::espacios:
        setHoja(HojaTrabajo{T::nuevoEspacio});
        return;
    case PestanaTrabajo::metas:
        setHoja(HojaTrabajo{T::nuevaMeta});
        return;
    case PestanaTrabajo::habitos:
        // The false flag asks for a personal habit, which gestoDeHoja lets through without a
        // permission.
        setHoja(HojaTrabajo{T::nuevoHabito, {}, std::nullopt, false});
        return;
    case PestanaTrabajo::tareas:
    case PestanaTrabajo::resumen:
        nuevaTareaSiSePuede(QString(), m_dia);
        return;
    }
}

void TrabajoModelo::nuevaTareaSiSePuede(const QString &espacioId, const std::optional<QDateTime> &dia)
{
    if (bloqueoDeGesto) {
        if (const std::optional<QString> no = bloqueoDeGesto(QStringLiteral("tarea.crear"))) {
            setAviso(*no);
            return;
        }
    }
    setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevaTarea, espacioId, dia});
}

void TrabajoModelo::abrirTarea(const Tarea &t)
{
    setPestana(PestanaTrabajo::tareas);
    setTareaSel(t.id);
}

// Works as a toggle: a finished task is reopened and an open one completed, unless a delivery has
// to come first.
void TrabajoModelo::cerrarTarea(const Tarea &t)
{
    // Only a pideEntrega equal to false lets an open task be completed at once. Otherwise it waits
    // in m_tareaAEntregar, and entregarTarea completes it with the comment and the evidence.
    if (!t.terminada() && t.pideEntrega != false) {
        setTareaAEntregar(t);
        return;
    }
    if (t.terminada())
        m_tareas->reabrir(t, m_miUid, nombreParaGuardar());
    else
        m_tareas->completar(t, m_miUid, nombreParaGuardar());
}

void TrabajoModelo::entregarTarea(const Tarea &t, const QString &comentario, const QList<MedioTarea> &evidencias)
{
    m_tareas->completarConEntrega(t, comentario, evidencias, m_miUid, nombreParaGuardar(),
                                  m_dir->foto(m_miUid).value_or(QString()));
    setTareaAEntregar(std::nullopt);
}

void TrabajoModelo::fijarEstadoTarea(const Tarea &t, const QString &estado)
{
    // Choosing this state for an open task takes the same road as closing it, so the state list
    // cannot skip the delivery. Other changes go straight to the store.
    if (estado == QLatin1String("Completada") && !t.terminada()) {
        cerrarTarea(t);
        return;
    }
    m_tareas->cambiarEstado(t, estado, m_miUid, nombreParaGuardar());
}

void TrabajoModelo::eliminarTareaConfirmada(const Tarea &t)
{
    setTareaAEliminar(std::nullopt);
    if (!puedoEliminar(t)) {
        setAviso(kAvisoEliminar);
        return;
    }
    // Deselected before the deletion is requested, so the detail view does not stay on a task that
    // is going away. An empty selection never equals an id.
    if (m_tareaSel == t.id)
        setTareaSel(std::nullopt);
    QPointer<TrabajoModelo> yo(this);
    m_tareas->eliminar(t, [yo] {
        if (yo)
            yo->setAviso(kAvisoEliminar);
    });
}

// Checks each thing the copy would carry, in order, and returns the first refusal; nullopt means
// the copy is allowed. Without the hooks, nothing is refused.
std::optional<QString> TrabajoModelo::bloqueoDeDuplicar(const Tarea &t) const
{
    const auto gesto = [&](const char *g) -> std::optional<QString> {
        return bloqueoDeGesto ? bloqueoDeGesto(QString::fromLatin1(g)) : std::nullopt;
    };
    // The empty middle argument says that nobody was assigned before: the copy is a new task, so
    // all its people count as added.
    const auto anadir = [&](const char *g, const QStringList &despues) -> std::optional<QString> {
        return bloqueoAlAnadir ? bloqueoAlAnadir(QString::fromLatin1(g), {}, despues) : std::nullopt;
    };
    if (auto no = gesto("tarea.crear"))
        return no;
    // Both an empty recurrence and "unica" mean the task does not repeat, so neither asks for the
    // right to repeat.
    if (!t.recurrencia.isEmpty() && t.recurrencia != QLatin1String("unica"))
        if (auto no = gesto("tarea.repetir"))
            return no;
    if (!t.subtareas.isEmpty())
        if (auto no = gesto("tarea.subtareas"))
            return no;
    // The copy is given to the same people: to anybody else, the right of assigning tasks.
    QStringList otros;
    // For the user u1 and a task given to u1 and u2, the list is just u2. A task given only to
    // oneself leaves it empty, as assigning work to oneself is not giving it to others.
    for (const QString &u : t.responsables)
        if (!u.isEmpty() && u != m_miUid)
            otros.append(u);
    if (auto no = anadir("tarea.unResponsable", otros))
        return no;
    if (auto no = anadir("tarea.corresponsables", t.corresponsables))
        return no;
    return anadir("tarea.observadores", t.observadores);
}

std::optional<QString> TrabajoModelo::duplicarTarea(const Tarea &t)
{
    if (const std::optional<QString> no = bloqueoDeDuplicar(t)) {
        setAviso(*no);
        return std::nullopt;
    }
    const std::optional<QString> id = m_tareas->duplicar(t, m_miUid, nombreParaGuardar());
    // Selected only when the store returns an id; otherwise the selection stays as it was.
    if (id)
        setTareaSel(*id);
    return id;
}

void TrabajoModelo::posponerAManana(const Tarea &t)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    // The three extra hours guard against clock changes. On a 25-hour day, 24 hours from midnight
    // is still 23:00 of the same day; three more reach 02:00 of the next, and cutting to the start
    // of the day gives the right midnight. On ordinary days they only move to 03:00 and are cut
    // off again.
    const QDateTime manana = TaCalendarioTrabajo::inicioDelDia(hoy().addDays(1).addSecs(3 * 3600), cal);
    m_tareas->reprogramar(t, manana.isValid() ? manana : m_reloj.ahora(), QString(), QString());
}

void TrabajoModelo::reprogramarPorId(const QString &id, const QDateTime &fecha)
{
    // An id the store does not know is ignored. The time within fecha is dropped, so the task
    // moves to a day and not to an hour.
    if (const TareaPtr t = m_tareas->tarea(id))
        m_tareas->reprogramar(*t, TaCalendarioTrabajo::inicioDelDia(fecha), QString(), QString());
}

void TrabajoModelo::avisarSobreTarea(const Tarea &t, AccionAvisoTarea a)
{
    // Refused silently, unlike the other actions, which leave a notice.
    if (!puedoAvisarDeTarea(t, m_miUid, a))
        return;
    m_tareas->registrarActividad(t.id, tipoActividadAviso(a), notaAvisoTarea(t, a), m_miUid, nombreParaGuardar(), {},
                                 t.titulo, participantesDe(t, {m_miUid}), textoAccionAviso(a));
}

void TrabajoModelo::alternarSeccion(const QString &id)
{
    // remove returns whether the id was there, so a single call both closes an open section and
    // tells when to open a closed one.
    if (!m_seccionesAbiertas.remove(id))
        m_seccionesAbiertas.insert(id);
    emit cambio();
}

// The space is taken by value because the coroutine outlives the call: a reference could point to
// a destroyed object once it resumes after the wait.
QCoro::Task<> TrabajoModelo::borrarEspacio(Espacio e)
{
    QPointer<TrabajoModelo> yo(this);
    const ResultadoBorradoEspacio r = co_await m_espacios->eliminar(e);
    // The model may have been destroyed during the wait. No member may be touched before this
    // test.
    if (!yo)
        co_return;
    using T = ResultadoBorradoEspacio::Tipo;
    // The selection is compared after the wait, so a different space picked meanwhile stays
    // selected. A partial deletion also deselects, and then shows its text below, since anything
    // but a full success leaves a notice.
    if ((r.tipo == T::parcial || r.tipo == T::listo) && m_espacioSel == e.id)
        setEspacioSel(std::nullopt);
    if (r.tipo != T::listo)
        setAviso(r.texto, QStringLiteral("Espacio"));
}

void TrabajoModelo::crearEvento(const QString &titulo, const QDateTime &fecha, const QString &tipo, const QString &espacioId)
{
    // A title of blanks alone counts as empty, and then, or with no company, nothing is written
    // and no notice appears.
    const QString limpio = titulo.trimmed();
    if (limpio.isEmpty() || empresaId().isEmpty())
        return;
    // The write is sent without waiting for its result. fecha is the day chosen by the user, sent
    // as milliseconds, while ts is filled in by the server and so does not depend on this device's
    // clock.
    m_db.collection("empresas/" + empresaId().toStdString() + "/eventos")
        .document()
        .set({{db::FieldPath::field("titulo"), db::Value(limpio.toStdString())},
              {db::FieldPath::field("fecha"), db::Value(db::Timestamp::fromMillis(fecha.toMSecsSinceEpoch()))},
              {db::FieldPath::field("tipo"), db::Value(tipo.toStdString())},
              {db::FieldPath::field("espacioId"), db::Value(espacioId.toStdString())},
              {db::FieldPath::field("creadorUid"), db::Value(miUid().toStdString())},
              {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()}});
}

std::optional<QString> TrabajoModelo::crearGrupo(const QString &nombre, const QString &espacioId)
{
    auto grupo = m_espacios->armarGrupoDeEspacio(nombre, espacioId, miUid());
    // The store could not prepare the group, so nothing is written and the caller gets no id.
    if (!grupo)
        return std::nullopt;
    grupo->first.set(grupo->second);
    // The reference has its id before the write is confirmed, so the caller can use it at once;
    // having an id does not mean the group has been saved.
    return QString::fromStdString(std::string(grupo->first.id()));
}
