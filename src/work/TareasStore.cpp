/*
 * Turns three live queries into one sorted, published list of tasks. Each listener callback
 * filters its changes by the window, has `mapeadas` turn the documents into shared records, and
 * queues the result for `aplicar`, which updates that query's slot. Once every slot has reported,
 * `fusionarTodo` builds the list; later deliveries go through `fusionarIds`, which touches the
 * delivered ids alone, and both publish through `ponerTareas`. `m_generacion` ties callbacks and
 * queued deliveries to the start that made them, so raising it makes the old ones harmless.
 * `m_tareas` and `m_fusion` describe the same tasks and must change together.
 */
#include "work/TareasStore.h"

#include "permissions/TaNumeroRojo.h"

#include "model/LectorCampos.h"
#include "model/TaCalendarioTrabajo.h"

#include "platform/cliente/Database.h"

#include "work/RepartoHilos.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace {

// The records read on other threads too: in blocks of 32 documents, by up to three helpers.
constexpr int kTareasPorBloque = 32;
constexpr int kAyudantesMapeo = 3;

// The view need not end in a null character, so its length is passed explicitly.
QString idDe(std::string_view id)
{
    return QString::fromUtf8(id.data(), qsizetype(id.size()));
}

// Newest first: creation time descending (absent: the distant past), then id ascending.
bool antes(const TareaPtr &a, const TareaPtr &b)
{
    const qint64 x = a->ts ? a->ts->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    const qint64 y = b->ts ? b->ts->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    if (x != y)
        return x > y;
    // The id breaks ties, so two different tasks never compare equal and the binary searches of
    // `fusionarIds` land on the exact record.
    return a->id < b->id;
}

} // namespace

// Goes through `AdjuntoTarea::campos`, so an uploaded file is stored with the same keys and
// omissions as an attachment.
db::Value MedioTarea::mapa() const
{
    AdjuntoTarea a;
    a.tipo = tipo;
    a.url = url;
    a.nombre = nombre;
    a.dur = dur;
    a.ar = ar;
    a.tamano = tamano;
    a.preview = preview;
    return a.campos();
}

TareasStore::TareasStore(db::Database &db, Reloj &reloj, QObject *parent)
    : QObject(parent), ocultarPendiente([](const QString &ruta) { TaNumeroRojo::compartida().ocultar(ruta); }), m_db(db),
      m_reloj(reloj)
{
}

TareasStore::~TareasStore()
{
    // A released store listens no more: no callback can reach it.
    ++m_generacion;
    m_listeners.clear();
}

// Counts days, not calendar years: from 20 March 2025, 730 days back is 21 March 2023, because 29
// February 2024 lies between. If the subtraction gives no valid date, the window starts today.
QDateTime TareasStore::inicioVentanaTareas(const QDateTime &ahora)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDateTime dia = TaCalendarioTrabajo::inicioDelDia(ahora, cal);
    const QDateTime r = dia.addDays(-730);
    return r.isValid() ? r : dia;
}

QDateTime TareasStore::inicioConsultasTareas(const QDateTime &inicioVentana)
{
    // Day 21 gives addDays(-20), the 1st of the same month; day 1 gives addDays(0) and stays. The
    // time of day is kept.
    const QDateTime r = inicioVentana.addDays(1 - inicioVentana.date().day());
    return r.isValid() ? r : inicioVentana;
}

bool TareasStore::enVentana(int tramo, const db::Document &d) const
{
    if (tramo == 0)
        return true;   // the open tasks: no window
    // Slot 1 is judged by its due time and slot 2 by its completion time. A missing field, or one
    // that is not a time, counts as inside; a time equal to the start is inside too.
    const db::Value *v = d.get(tramo == 1 ? "venceTs" : "completadaTs");
    // A time the service has not stamped yet (a completion just written) is now.
    return !v || !v->isTimestamp() || !(v->timestampValue() < m_inicioVentana);
}

void TareasStore::ponerSesion(const QString &uid, const QString &nombre)
{
    if (uid == m_sesionUid && nombre == m_sesionNombre)
        return;
    m_sesionUid = uid;
    m_sesionNombre = nombre;
    emit sesionCambio();
}

TareaPtr TareasStore::tarea(const QString &id) const
{
    return m_fusion.value(id);
}

// The generation goes up first, so a delivery already queued is dropped when it runs. `m_fusion`
// is emptied before `ponerTareas` signals, so a handler that calls `tarea` finds nothing stale.
// `m_ultimaEmpresa` is left alone, which lets `reintentar` work after a stop. The revision rises
// even if the list was already empty.
void TareasStore::stop()
{
    ++m_generacion;
    for (db::ListenerRegistration &l : m_listeners)
        l.remove();
    m_listeners.clear();
    m_tramos.clear();
    m_col.reset();
    m_fusion.clear();
    m_mapeadas.clear();
    m_conservadasDe.clear();
    ponerTareas({});
    ponerError(std::nullopt);
}

void TareasStore::soltarConservando(db::ConservarDocumentos limite)
{
    // Taken out before `stop`, which would clear them.
    QHash<QString, Mapeada> mapeadas = std::move(m_mapeadas);
    const QString de = m_ultimaEmpresa;
    stop();
    std::size_t bytes = 0;
    for (const Mapeada &m : std::as_const(mapeadas))
        bytes += m.documento.fields().memoria();
    // All or nothing: one document or one byte over the limit drops every record, not just the
    // excess.
    if (de.isEmpty() || std::size_t(mapeadas.size()) > limite.documentos || bytes > limite.bytes)
        return;
    m_mapeadas = std::move(mapeadas);
    m_conservadasDe = de;
}

// Acts only between `soltarConservando` and the next start or stop. While the store is listening
// `m_conservadasDe` is empty, so the records in use are not pruned.
void TareasStore::podarConservadas()
{
    if (m_conservadasDe.isEmpty())
        return;
    for (auto it = m_mapeadas.begin(); it != m_mapeadas.end();)
        it = m_db.retieneDocumento(it->documento) ? std::next(it) : m_mapeadas.erase(it);
    m_mapeadas.squeeze();
}

void TareasStore::reintentar()
{
    if (!m_ultimaEmpresa.isEmpty())
        start(m_ultimaEmpresa);
}

void TareasStore::start(const QString &empresaId)
{
    // The records kept for this company serve the documents delivered as they were read.
    QHash<QString, Mapeada> conservadas;
    // Must come before `stop`, which clears both the records and the company they belong to.
    if (!m_conservadasDe.isEmpty() && m_conservadasDe == empresaId)
        conservadas = std::move(m_mapeadas);
    stop();
    m_mapeadas = std::move(conservadas);
    m_ultimaEmpresa = empresaId;
    ponerCargando(true);
    ponerError(std::nullopt);
    const quint64 gen = ++m_generacion;
    m_col = m_db.collection("empresas/" + empresaId.toStdString() + "/tareas");
    const QDateTime ventana = inicioVentanaTareas(m_reloj.ahora());
    // The exact window start is kept for `enVentana`, while the queries below ask from the first
    // of its month; the listener drops the difference.
    m_inicioVentana = db::Timestamp::fromMillis(ventana.toMSecsSinceEpoch());
    const db::Value inicio(db::Timestamp::fromMillis(inicioConsultasTareas(ventana).toMSecsSinceEpoch()));
    const std::array<db::QueryReference, kTramos> consultas = {
        m_col->where(db::FieldPath{"hecha"}, db::Operator::Equal, db::Value(false)),
        m_col->where(db::FieldPath{"venceTs"}, db::Operator::GreaterOrEqual, inicio),
        m_col->where(db::FieldPath{"completadaTs"}, db::Operator::GreaterOrEqual, inicio),
    };
    // An empty optional means the query has not reported yet, which differs from a slot that
    // reported no tasks.
    m_tramos.assign(kTramos, std::nullopt);
    // The callbacks hold a guarded pointer, since one may still run after the store is gone.
    QPointer<TareasStore> yo(this);
    for (int i = 0; i < kTramos; ++i) {
        m_listeners.push_back(consultas[std::size_t(i)].addSnapshotListener(
            [yo, gen, i](const db::Result<db::QuerySnapshot> &r) {
                if (!yo || yo->m_generacion != gen)
                    return;
                Entrega e;
                if (r.ok()) {
                    e.conDatos = true;
                    // Only the documents the change set names are read again; one of the month
                    // before the window's start leaves the slot, as if the query had not brought it.
                    const std::vector<db::DocumentChange> &cambios = r->documentChanges();
                    const auto fuera = [&](const db::DocumentChange &c) {
                        return c.type != db::DocumentChange::Type::Removed && !yo->enVentana(i, c.document);
                    };
                    // When nothing falls outside the window the change set is used as it came,
                    // without copying it.
                    if (std::none_of(cambios.begin(), cambios.end(), fuera)) {
                        e.cambios = yo->mapeadas(cambios);
                    } else {
                        std::vector<db::DocumentChange> enVentana = cambios;
                        for (db::DocumentChange &c : enVentana)
                            if (fuera(c))
                                c.type = db::DocumentChange::Type::Removed;
                        e.cambios = yo->mapeadas(enVentana);
                    }
                } else {
                    e.error = QString::fromStdString(r.error().message());
                }
                // Applied after the callback returns: what it sets off may remove this listener.
                QMetaObject::invokeMethod(
                    yo,
                    [yo, gen, i, e = std::move(e)]() mutable {
                        // The generation is checked again inside `aplicar`, because a stop or
                        // another start may happen while the delivery waits in the queue.
                        if (yo)
                            yo->aplicar(i, gen, std::move(e));
                    },
                    Qt::QueuedConnection);
            }));
    }
}

// Works in three steps: look up known records here, map the rest on helper threads, then store
// them here. Results keep the order of `cambios`, and a removed document gives a null record.
std::vector<std::pair<QString, TareaPtr>> TareasStore::mapeadas(const std::vector<db::DocumentChange> &cambios)
{
    std::vector<std::pair<QString, TareaPtr>> r;
    r.reserve(cambios.size());
    std::vector<int> nuevas;   // the changes whose documents this store has not read as they are
    for (const db::DocumentChange &c : cambios) {
        const QString id = idDe(c.document.id());
        TareaPtr t;
        if (c.type != db::DocumentChange::Type::Removed) {
            // The same document (one shared version, pending writes included) maps to the same record.
            const auto it = m_mapeadas.constFind(id);
            // Compares addresses, not contents: only the very same shared fields reuse the record,
            // which keeps the test cheap.
            if (it != m_mapeadas.constEnd() && &it->documento.fields() == &c.document.fields())
                t = it->tarea;
            else
                nuevas.push_back(int(r.size()));
        }
        r.emplace_back(id, std::move(t));
    }
    // A listen's first answer reads every task of its query (a thousand on a large account,
    // before Trabajo's first frame): the records are made on a few threads at once. Each reads
    // its own document alone, and nothing changes the documents meanwhile.
    repartirEnHilos(int(nuevas.size()), kTareasPorBloque, kAyudantesMapeo, [&](int desde, int hasta) {
        for (int i = desde; i < hasta; ++i) {
            const size_t k = size_t(nuevas[size_t(i)]);
            // `r` already has its final size and each index in `nuevas` is distinct, so the
            // threads write to separate elements and nothing is reallocated.
            r[k].second = std::make_shared<const Tarea>(mapearTarea(r[k].first, cambios[k].document.fields()));
        }
    });
    // The hash and the counter are changed only here, after the helpers have finished, because
    // neither may be written from several threads.
    for (const int i : nuevas) {
        ++m_mapeos;
        m_mapeadas.insert(r[size_t(i)].first, Mapeada{cambios[size_t(i)].document, r[size_t(i)].second});
    }
    return r;
}

void TareasStore::entregarPendientes()
{
    m_db.entregarPendientes();
}

void TareasStore::aplicarPendientes()
{
    // The queued `aplicar` calls are meta-call events addressed to this store, so this runs them
    // now, in the order they were posted.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TareasStore::aplicar(int tramo, quint64 generacion, Entrega e)
{
    if (generacion != m_generacion || tramo < 0 || tramo >= int(m_tramos.size()))
        return;
    std::optional<Tramo> &slot = m_tramos[std::size_t(tramo)];
    // Read before the slot is filled; compared with `completo` below, it tells the delivery that
    // completes the set from later ones.
    const bool completoAntes = std::all_of(m_tramos.begin(), m_tramos.end(), [](const auto &t) { return t.has_value(); });
    if (e.conDatos) {
        if (!slot)
            slot.emplace();
        for (const auto &[id, t] : e.cambios) {
            if (t)
                slot->insert(id, t);
            else
                slot->remove(id);
        }
        ponerError(std::nullopt);
    } else {
        // A failed query counts as reported, so it does not hold back the other two. Tasks its
        // slot already had stay.
        if (!slot)
            slot.emplace();
        ponerError(e.error);
    }
    const bool completo = std::all_of(m_tramos.begin(), m_tramos.end(), [](const auto &t) { return t.has_value(); });
    if (!completo)
        return;
    if (!completoAntes)
        fusionarTodo();
    else if (e.conDatos) {
        std::vector<std::pair<TareaPtr, TareaPtr>> reemplazos;
        bool enSitio = true;
        // The list was edited in place, so this call hands it back to raise the revision and
        // signal. The replacements go along only if nothing was added, removed or moved.
        if (fusionarIds(e.cambios, reemplazos, enSitio))
            ponerTareas(m_tareas, enSitio ? &reemplazos : nullptr);
    }
    ponerCargando(false);
}

TareaPtr TareasStore::ganador(const QString &id) const
{
    // Searched from the last slot down. An open task due next week is in slots 0 and 1 and slot
    // 1's copy wins; if its date is cleared and it leaves slot 1, slot 0's copy takes over.
    for (int i = int(m_tramos.size()) - 1; i >= 0; --i) {
        const auto &t = m_tramos[std::size_t(i)];
        if (!t)
            continue;
        auto it = t->constFind(id);
        if (it != t->constEnd())
            return it.value();
    }
    return nullptr;
}

// Needs every slot filled, which `aplicar` checks first. Slots are inserted in ascending order and
// later ones overwrite, so the winners match those of `ganador`.
void TareasStore::fusionarTodo()
{
    QHash<QString, TareaPtr> fusion;
    qsizetype n = 0;
    for (const auto &t : m_tramos)
        n += t ? t->size() : 0;
    fusion.reserve(n);
    for (const auto &t : m_tramos)
        for (auto it = t->constBegin(); it != t->constEnd(); ++it)
            fusion.insert(it.key(), it.value());
    QList<TareaPtr> lista;
    lista.reserve(fusion.size());
    for (const TareaPtr &t : std::as_const(fusion))
        lista.append(t);
    std::sort(lista.begin(), lista.end(), antes);
    // An equal list is not published again: a company without tasks finishes loading with
    // `cargandoCambio` but no `tareasCambio`.
    const bool igual = std::equal(lista.begin(), lista.end(), m_tareas.begin(), m_tareas.end(),
                                  [](const TareaPtr &a, const TareaPtr &b) { return a == b || *a == *b; });
    m_fusion = std::move(fusion);
    if (!igual)
        ponerTareas(std::move(lista));
}

bool TareasStore::fusionarIds(const std::vector<std::pair<QString, TareaPtr>> &cambios,
                              std::vector<std::pair<TareaPtr, TareaPtr>> &reemplazos, bool &enSitio)
{
    bool cambio = false;
    for (const auto &[id, ignorado] : cambios) {
        (void)ignorado;
        // The delivered record is ignored and the slots are asked instead, since a task that left
        // one query may still be in another.
        const TareaPtr nuevo = ganador(id);
        const TareaPtr viejo = m_fusion.value(id);
        if (nuevo == viejo || (nuevo && viejo && *nuevo == *viejo)) {
            if (nuevo)
                m_fusion.insert(id, nuevo);   // same record: keep the list as it is
            continue;
        }
        cambio = true;
        if (viejo) {
            // The old record still has the time and id it was sorted by, so it finds its own
            // place.
            auto it = std::lower_bound(m_tareas.begin(), m_tareas.end(), viejo, antes);
            const bool esta = it != m_tareas.end() && (*it)->id == id;
            // The same creation time: the new record sorts where the old one was.
            if (esta && nuevo && nuevo->ts == viejo->ts) {
                // The record the list holds (an equal copy may have taken the old one's place in
                // the merge alone).
                if (enSitio)
                    reemplazos.emplace_back(*it, nuevo);
                *it = nuevo;
                m_fusion.insert(id, nuevo);
                continue;
            }
            if (esta)
                m_tareas.erase(it);
            m_fusion.remove(id);
        }
        // One such change spoils the whole delivery: if A was replaced in place and then B is
        // added, A's pair is discarded too and later ones are not collected.
        enSitio = false;
        reemplazos.clear();
        if (nuevo) {
            m_tareas.insert(std::lower_bound(m_tareas.begin(), m_tareas.end(), nuevo, antes), nuevo);
            m_fusion.insert(id, nuevo);
        }
    }
    return cambio;
}

void TareasStore::ponerTareas(QList<TareaPtr> l, std::vector<std::pair<TareaPtr, TareaPtr>> *reemplazos)
{
    // Taken before the revision goes up: at revision 7 `desde` becomes 7 and the new list is 8.
    // Both are set before the signal, so handlers can read them.
    m_enSitio.desde = reemplazos ? m_revision : -1;
    m_enSitio.reemplazos = reemplazos ? std::move(*reemplazos) : std::vector<std::pair<TareaPtr, TareaPtr>>{};
    m_tareas = std::move(l);
    ++m_revision;
    emit tareasCambio();
}

void TareasStore::ponerCargando(bool v)
{
    // `m_cargando` begins as true, so the first start sends no signal.
    if (v == m_cargando)
        return;
    m_cargando = v;
    emit cargandoCambio();
}

void TareasStore::ponerError(const std::optional<QString> &e)
{
    if (e == m_errorMsg)
        return;
    m_errorMsg = e;
    emit errorCambio();
}

std::optional<db::CollectionReference> TareasStore::actividadDe(const QString &tareaId) const
{
    if (!m_col || tareaId.isEmpty())
        return std::nullopt;
    return m_col->document(tareaId.toStdString()).collection("actividad");
}
