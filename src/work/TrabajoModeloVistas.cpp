// The work model's memoised views of the lists: counts per space and per list, the automatic
// lists, my completed tasks by day, and the agenda events waiting for my answer. Each is kept in
// a single-entry memo keyed on the revisions (and the user and day) it reads.
#include "work/OrdenesTrabajo.h"
#include "work/TrabajoModelo.h"

#include "model/chats/FechasChat.h"

#include <algorithm>
#include <limits>

const QHash<QString, TrabajoModelo::Conteo> &TrabajoModelo::conteosPorEspacio()
{
    // The counts hang on the task store's revision alone. Here `parcial` counts open tasks, while
    // in conteosPorOrigen() the same field counts done ones, so the two hashes must not be read
    // alike. Three tasks in a space, one of them finished, give total 3 and parcial 2.
    return m_memoConteoEspacios.obtener(m_tareas->revision(), [&] {
        QHash<QString, Conteo> r;
        for (const TareaPtr &t : m_tareas->tareas()) {
            if (t->espacioId.isEmpty())
                continue;
            Conteo &c = r[t->espacioId];
            ++c.total;
            if (!t->terminada())
                ++c.parcial;
        }
        return r;
    });
}

namespace {

// A task the subtitle counts open, and open and overdue as of the start of today.
std::pair<int, int> cuentaEnSubtitulo(const Tarea &t, const QDateTime &inicioHoy)
{
    // Either mark is enough to leave both counts: the `hecha` flag or the "Completada" state.
    if (t.hecha || t.estado == QLatin1String("Completada"))
        return {0, 0};
    // The second figure is never 1 without the first, so the overdue count is always a part of the
    // open one.
    return {1, t.vencidaDesde(inicioHoy) ? 1 : 0};
}

} // namespace

const TrabajoModelo::ConteoSubtitulo &TrabajoModelo::conteoSubtitulo()
{
    // The sections are brought up to date before anything else: enSitio compares the memo's
    // calculos() with the figure stored at the last full count, which tells something only once
    // derivados() has run for the current key.
    const DerivadosTareas &d = derivados();
    const ClaveDerivados clave = claveDerivados();
    // A field of a task changed in its place (the echo of the seen mark, another member's edit)
    // and the sections were carried over it: the same tasks are listed, so the counts move by
    // what the replaced records count less what the old ones did. Any other change, or sections
    // derived again since, counts them again.
    const auto enSitio = [&](const ClaveDerivados &vieja, ConteoSubtitulo &c) {
        const TareasStore::CambioEnSitio &cambio = m_tareas->cambioEnSitio();
        // The old key with its revision swapped must equal the new one, so the shortcut serves
        // only when nothing but the revision moved. A new day, for instance, changes which tasks
        // are overdue and has to count all of them again.
        ClaveDerivados igual = vieja;
        igual.rev = clave.rev;
        // The replacements lead from revision `desde` to the present one. Counts made at revision
        // 41 can take them only if `desde` is 41; with 42 a change in between would be missed, and
        // returning false makes the memo count from the start.
        if (cambio.desde < 0 || cambio.desde != vieja.rev || !(igual == clave)
            || c.calculoDerivados != m_memoDerivados.calculos())
            return false;
        for (const auto &[viejo, nuevo] : cambio.reemplazos) {
            // A replaced task that no section lists was never counted, so its difference must not
            // be added.
            if (!c.listadas.contains(viejo->id))
                continue;
            const auto [abiertaAntes, vencidaAntes] = cuentaEnSubtitulo(*viejo, clave.hoy);
            const auto [abierta, vencida] = cuentaEnSubtitulo(*nuevo, clave.hoy);
            // Differences, not new totals: an open and overdue task that becomes done goes from
            // {1, 1} to {0, 0}, and both counts fall by one.
            c.abiertas += abierta - abiertaAntes;
            c.vencidas += vencida - vencidaAntes;
        }
        return true;
    };
    return m_memoConteoSubtitulo.obtener(
        clave,
        [&] {
            ConteoSubtitulo c;
            c.calculoDerivados = m_memoDerivados.calculos();
            for (const SeccionTareas &s : d.secciones) {
                for (const TareaPtr &t : s.items) {
                    // A task may stand in several sections. The first sighting counts it, and its
                    // id stays in `listadas`, where enSitio looks it up later.
                    if (c.listadas.contains(t->id))
                        continue;
                    c.listadas.insert(t->id);
                    const auto [abierta, vencida] = cuentaEnSubtitulo(*t, clave.hoy);
                    c.abiertas += abierta;
                    c.vencidas += vencida;
                }
            }
            return c;
        },
        enSitio);
}

const OrigenesTareas &TrabajoModelo::origenes()
{
    // An empty m_revOrigenes differs from any revision, so the first call always follows the
    // store's list. The revision is noted after seguir(), and until it moves again the calls cost
    // one comparison.
    if (m_revOrigenes != m_tareas->revision()) {
        m_origenes.seguir(m_tareas->tareas());
        m_revOrigenes = m_tareas->revision();
    }
    return m_origenes;
}

const QHash<QString, TrabajoModelo::Conteo> &TrabajoModelo::conteosPorOrigen()
{
    return origenes().conteos();
}

const QList<TrabajoModelo::MetaAuto> &TrabajoModelo::metasAutomaticas()
{
    return m_memoMetasAuto.obtener(std::make_pair(m_tareas->revision(), m_metas->revision()), [&] {
        // Whether a list is named after a goal, kept per list by the address of its name's text
        // while the goals stay as they are: a change of a task looks up the lists it brought, not
        // every list's name again (another member's thousand lists of 100,000 characters). The
        // lists of goals give the goals' counts by id in the same pass.
        if (m_revListasDeMeta != m_metas->revision()) {
            // Both tables go together: the entries of m_listasDeMeta hold goal ids taken from
            // m_metasPorNombre, and would point to renamed or deleted goals if they outlived it.
            // Several goals may share a name, hence a list of ids per name.
            m_listasDeMeta.clear();
            m_metasPorNombre.clear();
            for (const Meta &m : m_metas->metas())
                m_metasPorNombre[m.nombre].append(m.id);
            m_revListasDeMeta = m_metas->revision();
        }
        QList<MetaAuto> r;
        // Emptied at each computation, so a goal whose list no longer has tasks does not keep its
        // former counts.
        m_conteosPorMeta.clear();
        const QHash<QString, Conteo> &conteos = conteosPorOrigen();
        // Entries of lists that are gone are not removed one by one; the whole table is dropped
        // once it outgrows the present lists. With 100 lists that happens above 264 entries, and
        // the only cost is looking the present names up again.
        if (m_listasDeMeta.size() > 2 * conteos.size() + 64)
            m_listasDeMeta.clear();
        for (auto it = conteos.constBegin(); it != conteos.constEnd(); ++it) {
            const QString &nombre = it.key();
            auto visto = m_listasDeMeta.constFind(nombre.constData());
            // The address finds the entry and the size confirms it, neither of which reads the
            // characters of a long name.
            if (visto == m_listasDeMeta.constEnd() || visto->nombre.size() != nombre.size()) {
                ++m_buscadasEnMetas;
                // A name without a goal is stored too, with an empty list, so automatic lists are
                // not searched for again at the next change of a task.
                visto = m_listasDeMeta.insert(nombre.constData(), {nombre, m_metasPorNombre.value(nombre)});
            }
            if (visto->metas.isEmpty())
                r.append({nombre, it.value().parcial, it.value().total});
            // Goals of the same name each receive the full counts of that list.
            for (const QString &id : visto->metas)
                m_conteosPorMeta.insert(id, it.value());
        }
        std::stable_sort(r.begin(), r.end(), [](const MetaAuto &a, const MetaAuto &b) { return a.total > b.total; });
        return r;
    });
}

TrabajoModelo::Conteo TrabajoModelo::conteoDeMeta(const QString &metaId)
{
    // Called for its side effect: m_conteosPorMeta is filled inside that memo's computation, and
    // reading it without this call could give the counts of an earlier revision.
    metasAutomaticas();
    return m_conteosPorMeta.value(metaId);
}

const QList<TrabajoModelo::GrupoCompletadas> &TrabajoModelo::completadas()
{
    // The start of today belongs to the key because the titles "Hoy" and "Ayer" depend on it; at
    // midnight the groups are built again even if no task changed.
    const ClaveTareasHoy clave{m_tareas->revision(), m_miUid, hoy()};
    return m_memoCompletadas.obtener(clave, [&] {
        QList<GrupoCompletadas> r;
        if (clave.miUid.isEmpty())
            return r;
        const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
        // An ordered map, since the walk further down takes the days from the last key to the
        // first and relies on the keys sorting by date.
        QMap<QString, GrupoCompletadas> porDia;
        GrupoCompletadas sinCierre{QStringLiteral("sinCierre"), std::nullopt, QStringLiteral("Sin fecha de cierre"), {}};
        // The day key of a closing time: one inside a day already met takes that day's key without
        // another conversion to the calendar's zone (the pass's cost with thousands of tasks).
        ClavesDia dias(cal);
        const auto claveDe = [&](const QDateTime &ts) { return dias.clave(ts); };
        for (const TareaPtr &t : m_tareas->tareas()) {
            // Left out are unfinished tasks, those assigned to me that still await my answer, and
            // those in which my role is another than `paraTi`.
            if (!t->terminada() || asignadaPendienteAMi(*t, clave.miUid) || rolDeTarea(*t, clave.miUid) != VistaTareas::paraTi)
                continue;
            // Tasks without a closing time are set apart here, so the sort within a day can
            // dereference `completadaTs` without asking again.
            if (!t->completadaTs) {
                sinCierre.items.append(t);
                continue;
            }
            const QString k = claveDe(*t->completadaTs);
            GrupoCompletadas &g = porDia[k];
            // An empty id marks a group that operator[] has just created; the first task of the
            // day fills in its day and title.
            if (g.id.isEmpty()) {
                g.id = k;
                g.dia = TaCalendarioTrabajo::inicioDelDia(*t->completadaTs, cal);
                // Days are counted from today to the group's day: with today the 10th, the 9th
                // gives -1 and reads "Ayer". Other days of this year get the day's subtitle, and
                // those of other years a date.
                const qint64 n = diasEntre(clave.hoy, *g.dia, cal);
                const bool esteAnio = g.dia->toLocalTime().date().year() == clave.hoy.toLocalTime().date().year();
                g.titulo = n == 0 ? QStringLiteral("Hoy")
                           : n == -1 ? QStringLiteral("Ayer")
                           : esteAnio ? capPrimeraUI(subtituloDia(*g.dia))
                                      : fechaUI(*g.dia, false);
            }
            g.items.append(t);
        }
        // Newest day first; within a day the latest completion first.
        for (auto it = porDia.end(); it != porDia.begin();) {
            --it;
            GrupoCompletadas g = it.value();
            std::stable_sort(g.items.begin(), g.items.end(),
                             [](const TareaPtr &a, const TareaPtr &b) { return *a->completadaTs > *b->completadaTs; });
            r.append(std::move(g));
        }
        // The group without a closing time comes last, by title, and only when it has tasks.
        if (!sinCierre.items.isEmpty()) {
            ordenarPorNombre(sinCierre.items, [](const TareaPtr &t) { return t->titulo; });
            r.append(std::move(sinCierre));
        }
        return r;
    });
}

int TrabajoModelo::eventosSinResponder()
{
    return m_memoSinResponder.obtener(std::make_pair(m_agenda->revision(), m_miUid), [&] {
        if (m_miUid.isEmpty())
            return 0;
        const QDateTime ahora = m_reloj.ahora();
        int n = 0;
        for (const EventoAgenda &e : m_agenda->eventos()) {
            const QString respuesta = e.confirmaciones.value(m_miUid);
            if (e.creadorUid != m_miUid && e.invitados.contains(m_miUid) && respuesta != QLatin1String("si") &&
                respuesta != QLatin1String("no") && e.fecha && *e.fecha >= ahora)
                ++n;
        }
        return n;
    });
}

const QList<TareaPtr> &TrabajoModelo::tareasDeEspacio(const QString &espacioId)
{
    // One space is held at a time: asking for another replaces the list, so a reference from an
    // earlier call should not be kept across it.
    return m_memoTareasEspacio.obtener(std::make_pair(m_tareas->revision(), espacioId), [&] {
        QList<TareaPtr> r;
        for (const TareaPtr &t : m_tareas->tareas())
            if (t->espacioId == espacioId)
                r.append(t);
        // Soonest due first, undated last; equal dates keep the store's order.
        const auto vence = [](const TareaPtr &t) {
            // An undated task takes the largest value, which puts it behind any real date.
            return t->venceTs ? t->venceTs->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
        };
        std::stable_sort(r.begin(), r.end(), [&](const TareaPtr &a, const TareaPtr &b) { return vence(a) < vence(b); });
        return r;
    });
}

const QList<TareaPtr> &TrabajoModelo::tareasDeMeta(const QString &nombre)
{
    // origenes() has to run before tareasDe(), so that the positions or names it knows belong to
    // the same list of tasks that is passed along.
    return m_memoTareasMeta.obtener(std::make_pair(m_tareas->revision(), nombre),
                                    [&] { return origenes().tareasDe(nombre, m_tareas->tareas()); });
}

const QList<Espacio> &TrabajoModelo::espaciosFiltrados()
{
    // The trimmed text is what enters the key, so typing a space after "web" computes nothing
    // again. Spaces also match by description and client, goals by name alone.
    const QString q = recortarBlancos(m_busqueda);
    return m_memoEspaciosFiltrados.obtener(std::make_pair(m_espacios->revision(), q), [&] {
        QList<Espacio> r;
        for (const Espacio &e : m_espacios->espacios())
            if (q.isEmpty() || e.nombre.contains(q, Qt::CaseInsensitive) || e.descripcion.contains(q, Qt::CaseInsensitive)
                || e.cliente.contains(q, Qt::CaseInsensitive))
                r.append(e);
        return r;
    });
}

const QList<Meta> &TrabajoModelo::metasFiltradas()
{
    const QString q = recortarBlancos(m_busqueda);
    return m_memoMetasFiltradas.obtener(std::make_pair(m_metas->revision(), q), [&] {
        QList<Meta> r;
        for (const Meta &m : m_metas->metas())
            if (q.isEmpty() || m.nombre.contains(q, Qt::CaseInsensitive))
                r.append(m);
        return r;
    });
}

const QList<Persona> &TrabajoModelo::personasOrdenadas()
{
    // The key is the model's own counter, not a store's revision: a change of people that failed
    // to move m_versionDirectorio would leave the old list showing.
    return m_memoPersonas.obtener(m_versionDirectorio, [&] {
        QList<Persona> r = m_dir->personas().values();
        ordenarPorNombre(r, [](const Persona &p) { return p.nombre; });
        return r;
    });
}

ClaveResumen TrabajoModelo::claveResumen() const
{
    // The day stands in the key instead of the time, so the figures are not computed at every
    // call, yet turn over when the date does. Whatever else resumenDatos() comes to read from the
    // model must join this key.
    return {m_tareas->revision(), m_resumenRango, m_resumenAncla, claveDia(m_reloj.ahora())};
}

const ResumenDatos &TrabajoModelo::resumenDatos()
{
    return m_memoResumen.obtener(claveResumen(),
                                 [&] { return ResumenDatos(m_tareas->tareas(), m_resumenRango, m_resumenAncla, m_reloj); });
}

const QList<TrabajoModelo::MetaAuto> &TrabajoModelo::metasAutoFiltradas()
{
    const QString q = recortarBlancos(m_busqueda);
    // Without a search the full list's own memo answers, and the filtered one is left as it was.
    if (q.isEmpty())
        return metasAutomaticas();
    return m_memoMetasAutoFiltradas.obtener(std::make_pair(m_tareas->revision() + m_metas->revision(), q), [&] {
        QList<MetaAuto> r;
        for (const MetaAuto &m : metasAutomaticas())
            if (m.nombre.contains(q, Qt::CaseInsensitive))
                r.append(m);
        return r;
    });
}

namespace {

bool deCadaSemanaOMes(const Habito &h)
{
    return h.periodo == QLatin1String("semana") || h.periodo == QLatin1String("mes");
}

} // namespace

QList<Habito> TrabajoModelo::todosLosHabitos() const
{
    return m_habitos->personales() + m_habitos->empresa();
}

const QList<TrabajoModelo::HabitosMomento> &TrabajoModelo::habitosDelDia()
{
    const ClaveHabitosDia clave{m_habitos->revision(), hoy()};
    return m_memoHabitosDia.obtener(clave, [&] {
        // Weekly and monthly habits leave the day once met in their period; the others stay.
        QList<Habito> pendientes;
        // A weekly habit with `cantidad` 3 stays while its count is 2 and leaves at 3, where
        // habitosYaCumplidos() takes it with the opposite comparison. The two conditions must
        // change together, or a habit would show in both lists or in neither.
        for (const Habito &h : todosLosHabitos())
            if (!deCadaSemanaOMes(h) || m_habitos->n(h, clave.hoy) < h.cantidad)
                pendientes.append(h);
        QList<HabitosMomento> r;
        const QStringList &momentos = ordenMomentosHabito();
        for (const QString &momento : momentos) {
            HabitosMomento g{momento, {}};
            for (const Habito &h : pendientes) {
                // The empty moment gathers the habits without a group and those whose group is not
                // among the known moments, which would otherwise appear nowhere.
                const bool aqui = momento.isEmpty() ? (h.grupo.isEmpty() || !momentos.contains(h.grupo)) : h.grupo == momento;
                if (aqui)
                    g.items.append(h);
            }
            if (!g.items.isEmpty())
                r.append(std::move(g));
        }
        return r;
    });
}

const QList<Habito> &TrabajoModelo::habitosYaCumplidos()
{
    const ClaveHabitosDia clave{m_habitos->revision(), hoy()};
    return m_memoHabitosCumplidos.obtener(clave, [&] {
        QList<Habito> r;
        for (const Habito &h : todosLosHabitos())
            if (deCadaSemanaOMes(h) && m_habitos->n(h, clave.hoy) >= h.cantidad)
                r.append(h);
        ordenarHabitosCumplidos(r);
        return r;
    });
}

QList<Habito> TrabajoModelo::habitosFiltrados(const QList<Habito> &lista) const
{
    const QString q = recortarBlancos(m_busqueda);
    if (q.isEmpty())
        return lista;
    QList<Habito> r;
    for (const Habito &h : lista)
        if (h.nombre.contains(q, Qt::CaseInsensitive) || h.categoria.contains(q, Qt::CaseInsensitive))
            r.append(h);
    return r;
}

QList<GrupoHabitos> TrabajoModelo::gruposPorFrecuencia(const QList<Habito> &habitos, const QString &prefijo)
{
    // Personal and team groups need a memo each: their keys are equal for the same revision and
    // search, so a shared one would hand one kind the groups of the other. Any other prefix is
    // computed at each call.
    TaMemoTrabajo<std::pair<qint64, QString>, QList<GrupoHabitos>> *memo =
        prefijo == QLatin1String("p") ? &m_memoGruposPersonales
        : prefijo == QLatin1String("e") ? &m_memoGruposEquipo
                                        : nullptr;
    if (!memo)
        return ::gruposPorFrecuencia(habitos, prefijo);
    return memo->obtener(std::make_pair(m_habitos->revision(), recortarBlancos(m_busqueda)),
                         [&] { return ::gruposPorFrecuencia(habitos, prefijo); });
}

std::optional<Habito> TrabajoModelo::habitoActual() const
{
    if (!m_habitoSel)
        return std::nullopt;
    // The selection is only an id, resolved against the present lists at each call; once the habit
    // is gone the result is none, though m_habitoSel still holds the id.
    for (const Habito &h : todosLosHabitos())
        if (h.id == *m_habitoSel)
            return h;
    return std::nullopt;
}
