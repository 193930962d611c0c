/*
 * Turns stored habit documents into habits, groups and scores them, and keeps a live store of one
 * user's company and personal habits with their completion counts. The start method opens two list
 * listeners; each answer goes through publicar, which sorts the list and lets sincronizarChecks
 * match one counts listener to each listed habit. Those answers land in m_checks, which n, racha
 * and cumplidosUltimos read without asking the database. Writes do not touch that state: marcar,
 * guardar and archivar send them off, and the result comes back through the listeners. A
 * generation number, raised by stop and by the destructor, makes late answers fall away.
 */
#include "work/HabitosTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/OrdenesTrabajo.h"

#include "model/LectorCampos.h"

#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransactionContext.h"
#include "work/ValoresTarea.h"

#include <set>

#include <QSet>

#include <QPointer>

using namespace LectorCampos;

// The order counts: guardar falls back to the first entry when a draft names a category that is
// not here. The names are what gets stored and compared, so renaming one cuts it off from habits
// already saved.
const QList<CategoriaHabito> &categoriasHabito()
{
    static const QList<CategoriaHabito> l = {
        {QStringLiteral("Aptitud"), QStringLiteral("🚴"), 0xFF34C759},
        {QStringLiteral("Bienestar"), QStringLiteral("🍃"), 0xFF30B0C7},
        {QStringLiteral("Salud"), QStringLiteral("🩺"), 0xFF0A84FF},
        {QStringLiteral("Aprender"), QStringLiteral("🧠"), 0xFFFFCC00},
        {QStringLiteral("Creativo"), QStringLiteral("🔥"), 0xFFAF52DE},
        {QStringLiteral("Limpiar / Organizar"), QStringLiteral("✨"), 0xFFFF9500},
        {QStringLiteral("Comida y Bebidas"), QStringLiteral("🍽️"), 0xFFFF3B30},
        {QStringLiteral("Rutina"), QStringLiteral("🔁"), 0xFF8E8E93},
        {QStringLiteral("Relaciones"), QStringLiteral("❤️"), 0xFFFF2D55},
    };
    return l;
}

// These are the stored values that clavePeriodoHabito and gruposPorFrecuencia compare against, not
// texts to show; a new one needs a branch in both.
const QStringList &periodosHabito()
{
    static const QStringList l{QStringLiteral("dia"), QStringLiteral("semana"), QStringLiteral("mes")};
    return l;
}

// Any value other than the week and the month, unknown ones included, reads as the day, which
// matches how clavePeriodoHabito builds its key.
QString nombrePeriodoHabito(const QString &periodo)
{
    if (periodo == QLatin1String("semana") || periodo == QLatin1String("mes"))
        return periodo;
    return QStringLiteral("día");
}

// An empty or unknown moment gets the fallback. Empty is a normal value: guardar stores it as null
// and mapear reads it back as an empty string.
QString nombreMomentoHabito(const QString &grupo)
{
    static const QHash<QString, QString> n = {{QStringLiteral("manana"), QStringLiteral("Mañana")},
                                              {QStringLiteral("mediodia"), QStringLiteral("Medio día")},
                                              {QStringLiteral("tarde"), QStringLiteral("Tarde")},
                                              {QStringLiteral("noche"), QStringLiteral("Noche")}};
    return n.value(grupo, QStringLiteral("A cualquier hora"));
}

// Uses the same keys as nombreMomentoHabito, so a moment added to one table has to be added to the
// other.
QString iconoMomentoHabito(const QString &grupo)
{
    static const QHash<QString, QString> n = {{QStringLiteral("manana"), QStringLiteral("sunrise.fill")},
                                              {QStringLiteral("mediodia"), QStringLiteral("sun.max.fill")},
                                              {QStringLiteral("tarde"), QStringLiteral("sun.haze.fill")},
                                              {QStringLiteral("noche"), QStringLiteral("moon.fill")}};
    return n.value(grupo, QStringLiteral("clock"));
}

// Each missing field gets a default, so a document with no fields still gives a usable habit.
// Whether it is the company's is not read from the document; the caller knows it from the
// collection it listened to.
Habito Habito::mapear(const QString &id, const db::Value &datos, bool esEmpresa)
{
    Habito h;
    h.id = id;
    h.nombre = texto(datos.get("nombre")).value_or(QStringLiteral("Hábito"));
    h.categoria = texto(datos.get("categoria")).value_or(QStringLiteral("Rutina"));
    // Never below 1: the scores test count >= cantidad, and with 0 a day without any mark would
    // pass as fulfilled.
    h.cantidad = std::max<qint64>(entero(datos.get("cantidad")).value_or(1), 1);
    h.periodo = texto(datos.get("periodo")).value_or(QStringLiteral("dia"));
    h.grupo = texto(datos.get("grupo")).value_or(QString());
    h.recordatorioHora = texto(datos.get("recordatorioHora")).value_or(QString());
    h.esEmpresa = esEmpresa;
    h.creadorUid = texto(datos.get("creadorUid")).value_or(QString());
    h.emoji = texto(datos.get("emoji")).value_or(QStringLiteral("✅"));
    // Without an integer here the habit keeps the colour its type starts with.
    if (const db::Value *c = datos.get("color"); c && c->isInteger())
        h.color = quint32(c->integerValue());
    return h;
}

BorradorHabito BorradorHabito::nuevo(const QDateTime &ahora)
{
    BorradorHabito b;
    b.hora = TaCalendarioTrabajo::aLas9(ahora);
    return b;
}

// Starts from a new draft so that the hour has a default even when the habit has no reminder or
// its text cannot be read.
BorradorHabito BorradorHabito::desde(const Habito &h, const QDateTime &ahora)
{
    BorradorHabito b = nuevo(ahora);
    b.nombre = h.nombre;
    b.categoria = h.categoria;
    b.periodo = h.periodo;
    b.grupo = h.grupo;
    // The draft holds 1 to 50, so a stored 80 opens as 50.
    b.cantidad = std::clamp<qint64>(h.cantidad, 1, 50);
    b.conRecordatorio = !h.recordatorioHora.isEmpty();
    b.esEquipo = h.esEmpresa;
    // "08:30" gives two parts and becomes 08:30 on the default hour's local date; "0830" gives one
    // part and leaves the default.
    const QStringList partes = h.recordatorioHora.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (partes.size() == 2) {
        bool okH = false, okM = false;
        const int hora = partes[0].toInt(&okH, 10);
        const int minuto = partes[1].toInt(&okM, 10);
        const QDateTime local = b.hora.toLocalTime();
        const QDateTime r(local.date(), QTime(hora, minuto));
        // A failed toInt returns 0, so without the two flags "ab:30" would be taken as 00:30.
        if (okH && okM && r.isValid())
            b.hora = r;
    }
    return b;
}

// Orders by moment of the day, then by name in the work collation. The sort is stable, so habits
// equal in both keep the order they came in.
void ordenarHabitosCumplidos(QList<Habito> &l)
{
    const QCollator &c = colacionTrabajo();
    std::stable_sort(l.begin(), l.end(), [&](const Habito &a, const Habito &b) {
        const int pa = posicionMomento(a.grupo, 5), pb = posicionMomento(b.grupo, 5);
        if (pa != pb)
            return pa < pb;
        return c.compare(a.nombre, b.nombre) < 0;
    });
}

// Groups come out as daily, weekly, monthly and then any other period, and a group with no habits
// is left out. The id joins the prefix and the period, as in "x-semana" for the prefix "x".
QList<GrupoHabitos> gruposPorFrecuencia(const QList<Habito> &habitos, const QString &prefijo)
{
    QList<GrupoHabitos> r;
    const std::pair<const char *, const char *> periodos[] = {{"dia", "DIARIAMENTE"}, {"semana", "SEMANALMENTE"}, {"mes", "MENSUAL"}};
    QList<Habito> otros;
    for (const Habito &h : habitos)
        if (std::none_of(std::begin(periodos), std::end(periodos), [&](const auto &p) { return h.periodo == QLatin1String(p.first); }))
            otros.append(h);
    for (const auto &[periodo, titulo] : periodos) {
        QList<Habito> items;
        for (const Habito &h : habitos)
            if (h.periodo == QLatin1String(periodo))
                items.append(h);
        if (items.isEmpty())
            continue;
        // Just the daily group is sorted again, by moment and then name; the other groups keep the
        // order of the list passed in.
        if (QLatin1String(periodo) == QLatin1String("dia")) {
            const QCollator &c = colacionTrabajo();
            std::stable_sort(items.begin(), items.end(), [&](const Habito &a, const Habito &b) {
                const int pa = posicionMomento(a.grupo, 99), pb = posicionMomento(b.grupo, 99);
                if (pa != pb)
                    return pa < pb;
                return c.compare(a.nombre, b.nombre) < 0;
            });
        }
        // The last value is true for the first group added and false for the rest, since r is
        // still empty only then. With no daily habits, the weekly group gets it.
        r.append({prefijo + QLatin1Char('-') + QLatin1String(periodo), QString::fromUtf8(titulo), items, r.isEmpty()});
    }
    if (!otros.isEmpty())
        r.append({prefijo + QStringLiteral("-otros"), QStringLiteral("OTRA FRECUENCIA"), otros, r.isEmpty()});
    return r;
}

// Counts the days whose mark count reaches the habit's amount, going back from the day of hasta,
// which is included: with 7 it looks at that day and the six before. Zero or fewer days give 0.
int cumplidosUltimos(const Habito &h, const ChecksHabito &checks, const QString &miUid, int dias, const QDateTime &hasta)
{
    if (dias <= 0)
        return 0;
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    // Starting from the beginning of the day in the work calendar makes each step of addDays land
    // on another calendar day, whatever the hour of hasta.
    const QDateTime fin = TaCalendarioTrabajo::inicioDelDia(hasta, cal);
    int n = 0;
    for (int k = 0; k < dias; ++k) {
        const QDateTime dia = fin.addDays(-k);
        if (!dia.isValid())
            continue;
        const QString clave = (h.esEmpresa ? miUid + QLatin1Char('_') : QString()) + claveDia(dia, cal);
        if (checks.value(clave, 0) >= h.cantidad)
            ++n;
    }
    return n;
}

// The instant is moved to the work calendar's zone before its date is taken, since near midnight
// the same instant can fall on another day, and so in another week or month, elsewhere.
QString clavePeriodoHabito(const QString &periodo, const QDateTime &fecha)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    return clavePeriodoHabito(periodo, TaCalendarioTrabajo::enZona(fecha, cal).date());
}

// The key names the whole period, so all its days share one count: 2026-03-12 gives "2026-03-12"
// by day, "w2026-03-09" by week and "m2026-03" by month. An unknown period is keyed by day, and an
// invalid date gives zeros. Stored counts are found by these texts, so changing the format loses
// them.
QString clavePeriodoHabito(const QString &periodo, QDate d)
{
    if (periodo == QLatin1String("semana")) {
        // dayOfWeek runs from 1 on Monday to 7 on Sunday, so Thursday 2026-01-01 goes back 3 days
        // to 2025-12-29, across the year. The week starts on Monday here, whatever first day the
        // calendar has.
        const QDate lunes = d.isValid() ? d.addDays(-(d.dayOfWeek() - 1)) : d;
        const QDate dia = lunes.isValid() ? lunes : d;
        return QStringLiteral("w") + QString::asprintf("%04d-%02d-%02d", dia.isValid() ? dia.year() : 0,
                                                       dia.isValid() ? dia.month() : 0, dia.isValid() ? dia.day() : 0);
    }
    if (periodo == QLatin1String("mes"))
        return QString::asprintf("m%04d-%02d", d.isValid() ? d.year() : 0, d.isValid() ? d.month() : 0);
    return QString::asprintf("%04d-%02d-%02d", d.isValid() ? d.year() : 0, d.isValid() ? d.month() : 0,
                             d.isValid() ? d.day() : 0);
}

// A company habit has one collection of counts for all its users, so the user id goes in front, as
// in "u1_2026-03-12". Personal ones already lie below their user. The readers and the listener
// ranges build the same prefix and must change along with it.
QString claveCheckHabito(const Habito &h, const QString &miUid, const QDateTime &fecha)
{
    return (h.esEmpresa ? miUid + QLatin1Char('_') : QString()) + clavePeriodoHabito(h.periodo, fecha);
}

namespace {

// The days before and after the day shown whose periods are heard: a streak looks 365 days back,
// the month and week of the day are inside; the margins let the day move a month either way
// (the day strip, midnight) without listening again.
constexpr int kDiasAntes = 400;
constexpr int kDiasDespues = 35;
// A window set for day D starts at D-400, so it serves days back to D-35, where the 365 days
// needed begin exactly at its first day, and forward to D+35.
constexpr int kDiasNecesarios = 365;

} // namespace

HabitosStore::HabitosStore(db::Database &db, Reloj &reloj, QObject *parent) : QObject(parent), m_db(db), m_reloj(reloj) {}

HabitosStore::~HabitosStore()
{
    // The registrations remove their listeners as they go; the generation drops what is on its way.
    ++m_generacion;
}

// Empties the lists and counts and signals it. The ids and the window of days stay, so a later
// start can go on with the day last shown.
void HabitosStore::stop()
{
    // Answers already on their way carry the old number and are dropped when they arrive, even if
    // removing the listener came too late for them.
    ++m_generacion;
    m_escuchaEmpresa.remove();
    m_escuchaPropios.remove();
    m_escuchasChecks.clear();
    m_empresa.clear();
    m_personales.clear();
    m_checks.clear();
    ++m_revision;
    emit cambio();
}

// May be called again to change company or user, since it stops first. The ids must be set before
// the listeners are added, because ruta and the count keys are built from them when the lists
// arrive.
void HabitosStore::start(const QString &empresaId, const QString &miUid)
{
    stop();
    m_cargando = true;
    m_errorMsg.reset();
    m_empresaId = empresaId;
    m_miUid = miUid;
    // A day given through verDia keeps its window across restarts; otherwise each start centres
    // the window on today by the store's clock.
    if (!m_diaDado || !m_ventanaDesde.isValid())
        ponerVentana(TaCalendarioTrabajo::enZona(m_reloj.ahora(), TaCalendarioTrabajo::compartido().copia()).date());
    // Taken after stop has raised it; the number from before would make the new listeners drop
    // their own answers.
    const quint64 gen = m_generacion;
    // The callbacks outlive this method, so they hold a guarded pointer and copies, nothing by
    // reference.
    QPointer<HabitosStore> yo(this);
    const auto escucha = [&](const std::string &ruta, bool deEmpresa) {
        return m_db.collection(ruta)
            .where(db::FieldPath{"activo"}, db::Operator::Equal, db::Value(true))
            .addSnapshotListener([yo, gen, deEmpresa](const db::Result<db::QuerySnapshot> &r) {
                if (!yo || yo->m_generacion != gen)
                    return;
                // A failed list reads as empty; the company's shows its error.
                QList<Habito> l;
                if (r.ok())
                    for (const db::DocumentSnapshot &d : r->documents())
                        l.append(Habito::mapear(qtexto(std::string(d.id())), d.data(), deEmpresa));
                std::optional<QString> error;
                if (!r.ok())
                    error = QString::fromStdString(r.error().message());
                yo->publicar(deEmpresa, std::move(l), std::move(error));
            });
    };
    m_escuchaEmpresa = escucha("empresas/" + empresaId.toStdString() + "/habitos", true);
    if (!miUid.isEmpty() && !empresaId.isEmpty()) {
        m_escuchaPropios = escucha("empresas/" + empresaId.toStdString() + "/usuarios/" + miUid.toStdString() + "/habitos", false);
        // Nobody waits for the result. The habits it copies arrive through the listener added just
        // above, and a failed move leaves no note, so the next start tries again.
        moverPersonales(empresaId, miUid).then([](bool) {});
    }
}

namespace {

// Constants of the coroutine below (QStringLiteral cannot be used inside one with this compiler).
const std::string kMarcaMovidos = "/migraciones/habitos";

// Sets `docs` (path, fields) in batches of 400 committed one after the other.
QCoro::Task<bool> escribirEnLotes(db::Database *base, std::vector<std::pair<std::string, db::Value>> docs)
{
    // 1000 documents go as 400, 400 and 200. A failed batch ends the work but those before it stay
    // written, so the caller's order decides what can be left half done. An empty list commits
    // nothing and succeeds.
    for (std::size_t i = 0; i < docs.size(); i += 400) {
        db::WriteBatch lote = base->batch();
        for (std::size_t j = i; j < std::min(docs.size(), i + 400); ++j)
            lote.set(base->document(docs[j].first), docs[j].second);
        const db::Status s = co_await lote.commit();
        if (!s.ok()) {
            qCDebug(lcWork) << "no se pudieron mover los hábitos personales:" << QString::fromStdString(s.error().message());
            co_return false;
        }
    }
    co_return true;
}

} // namespace

// Copies the user's habits and their counts from the old place to the one below the company, once
// per company and user. The old documents are left as they are. The parameters are taken by value
// and the database pointer before the first wait, so nothing of the store is used after it.
QCoro::Task<bool> HabitosStore::moverPersonales(QString empresaId, QString miUid)
{
    // Everything read from the service itself: a cache that does not hold the old habits must not
    // leave the note that they were moved.
    db::Database *base = &m_db;
    const std::string viejo = "usuarios/" + miUid.toStdString() + "/habitos";
    const std::string propio = "empresas/" + empresaId.toStdString() + "/usuarios/" + miUid.toStdString();
    const std::string nuevo = propio + "/habitos";
    const db::DocumentReference marca = base->document(propio + kMarcaMovidos);
    // The note decides alone: once it exists nothing else is read. An error is not the same as a
    // missing note, so it ends the attempt instead of starting a copy.
    const db::Result<db::DocumentSnapshot> hecho = co_await marca.get(db::Source::Server);
    if (!hecho.ok())
        co_return false;
    if (hecho->exists())
        co_return true;
    const db::CollectionReference antes = base->collection(viejo);
    // Read without the filter on active habits that the listeners use, so archived ones are moved
    // too.
    const db::Result<db::QuerySnapshot> habitos = co_await antes.get(db::Source::Server);
    if (!habitos.ok())
        co_return false;
    const db::CollectionReference despues = base->collection(nuevo);
    const db::Result<db::QuerySnapshot> yaMovidos = co_await despues.get(db::Source::Server);
    if (!yaMovidos.ok())
        co_return false;
    std::set<std::string> hay;
    for (const db::DocumentSnapshot &d : yaMovidos->documents())
        hay.insert(std::string(d.id()));
    std::vector<std::pair<std::string, db::Value>> copias;
    for (const db::DocumentSnapshot &d : habitos->documents()) {
        const std::string id(d.id());
        // One already there (an earlier try that stopped half-way) keeps what it holds now.
        if (hay.count(id))
            continue;
        copias.emplace_back(nuevo + "/" + id, d.data());
        const db::CollectionReference checks = base->collection(viejo + "/" + id + "/checks");
        const db::Result<db::QuerySnapshot> cs = co_await checks.get(db::Source::Server);
        if (!cs.ok())
            co_return false;
        for (const db::DocumentSnapshot &c : cs->documents())
            copias.emplace_back(nuevo + "/" + id + "/checks/" + std::string(c.id()), c.data());
    }
    // All the old habits are counted, also those skipped: with 3 old and 1 already there, 2 are
    // copied and the note says 3.
    const std::size_t cuantos = habitos->documents().size();
    // The note must stay last in the list: it then travels in the last batch, and a failure in an
    // earlier one leaves it unwritten.
    copias.emplace_back(propio + kMarcaMovidos,
                        db::Value(db::MapEntries{{"movidos", db::Value(std::int64_t(cuantos))},
                                                 {"desde", db::Value(viejo)}}));
    const bool bien = co_await escribirEnLotes(base, std::move(copias));
    co_return bien;
}

// Takes the answer of either list. Sorting before the comparison keeps a mere change in the order
// of arrival from counting as a change.
void HabitosStore::publicar(bool deEmpresa, QList<Habito> l, std::optional<QString> error)
{
    ordenarPorNombre(l, [](const Habito &h) { return h.nombre; });
    QList<Habito> &destino = deEmpresa ? m_empresa : m_personales;
    // The first answer ends the loading and has to be signalled even when its list is empty, or
    // the views would go on waiting.
    bool cambiado = m_cargando;
    m_cargando = false;
    if (deEmpresa && m_errorMsg != error) {
        m_errorMsg = std::move(error);
        cambiado = true;
    }
    // The revision follows the contents, so an answer equal to what is held raises nothing.
    if (l != destino) {
        destino = std::move(l);
        ++m_revision;
        cambiado = true;
    }
    // Runs after the new list is in place, because it reads both lists, and before the signal, so
    // that views find the counts of removed habits already gone.
    sincronizarChecks();
    if (cambiado)
        emit cambio();
}

// None when an id needed for the path is empty, which would leave an empty segment in it. Callers
// treat none as nothing to do, except guardar, which then creates the habit.
std::optional<std::string> HabitosStore::ruta(const Habito &h) const
{
    if (m_empresaId.isEmpty() || h.id.isEmpty())
        return std::nullopt;
    if (h.esEmpresa)
        return "empresas/" + m_empresaId.toStdString() + "/habitos/" + h.id.toStdString();
    if (m_miUid.isEmpty())
        return std::nullopt;
    return "empresas/" + m_empresaId.toStdString() + "/usuarios/" + m_miUid.toStdString() + "/habitos/" + h.id.toStdString();
}

void HabitosStore::ponerVentana(QDate dia)
{
    if (!dia.isValid())
        return;
    m_ventanaDesde = dia.addDays(-kDiasAntes);
    m_ventanaHasta = dia.addDays(kDiasDespues);
}

void HabitosStore::verDia(const QDateTime &dia)
{
    // Set even if the day proves invalid below; start also asks for a valid window, so today is
    // used in that case.
    m_diaDado = true;
    const QDate f = TaCalendarioTrabajo::enZona(dia, TaCalendarioTrabajo::compartido().copia()).date();
    if (!f.isValid())
        return;
    // The window of 2026-03-12 runs from 2025-02-05 to 2026-04-16, so any day from 2026-02-05 to
    // 2026-04-16 returns here with the listeners untouched.
    if (m_ventanaDesde.isValid() && f.addDays(-kDiasNecesarios) >= m_ventanaDesde && f <= m_ventanaHasta)
        return;
    ponerVentana(f);
    // Every listener hears the new window; the counts stay until its first answer replaces them.
    m_escuchasChecks.clear();
    sincronizarChecks();
}

// Brings the count listeners in line with the two lists: first removes those that no longer fit,
// then adds the missing ones. Calling it again with nothing changed does nothing, so publicar can
// call it on each answer.
void HabitosStore::sincronizarChecks()
{
    QHash<QString, QString> listados;   // habit id -> its period
    for (const QList<Habito> *l : {&m_personales, &m_empresa})
        for (const Habito &h : *l)
            listados.insert(h.id, h.periodo);
    bool quitados = false;
    for (auto it = m_escuchasChecks.begin(); it != m_escuchasChecks.end();) {
        const auto listado = listados.constFind(it->first);
        // The period is compared as well because the listener's range of keys was built from it.
        if (listado != listados.cend() && *listado == it->second.periodo) {
            ++it;
            continue;
        }
        // Gone, or of another period now (its keys are others): listened to again below.
        if (listado == listados.cend())
            quitados = m_checks.remove(it->first) > 0 || quitados;
        // Counts are removed just for habits no longer listed; after a change of period the old
        // ones stay until the new listener answers. erase returns the next entry, so the loop must
        // not advance as well.
        it = m_escuchasChecks.erase(it);
    }
    // No signal from here: a habit can only have gone because publicar changed a list, and
    // publicar signals that itself.
    if (quitados)
        ++m_revision;
    const quint64 gen = m_generacion;
    QPointer<HabitosStore> yo(this);
    for (const QList<Habito> *l : {&m_personales, &m_empresa}) {
        for (const Habito &h : *l) {
            if (m_escuchasChecks.count(h.id) != 0)
                continue;
            const std::optional<std::string> r = ruta(h);
            if (!r || !m_ventanaDesde.isValid())
                continue;
            // This user's keys of the habit's period, from the window's first day to its last: the
            // keys of one period read in date order (fixed width), the user's prefix in front.
            const QString prefijo = h.esEmpresa ? m_miUid + QLatin1Char('_') : QString();
            // For the window from 2025-02-05 to 2026-04-16, a daily company habit of user u1 asks
            // from "u1_2025-02-05" to "u1_2026-04-16", and a personal weekly one from
            // "w2025-02-03" to "w2026-04-13". The ends are period keys, so the periods at both
            // edges are inside.
            const std::string desde = (prefijo + clavePeriodoHabito(h.periodo, m_ventanaDesde)).toStdString();
            const std::string hasta = (prefijo + clavePeriodoHabito(h.periodo, m_ventanaHasta)).toStdString();
            const QString id = h.id;
            // The generation tells one start from another; this number tells apart two listeners
            // of the same habit within one start. After verDia replaces them, a late answer of the
            // old window no longer matches and is dropped.
            const quint64 serie = ++m_serieChecks;
            EscuchaChecks e;
            e.periodo = h.periodo;
            e.serie = serie;
            e.registro = m_db.collection(*r + "/checks")
                             .whereDocumentId(db::Operator::GreaterOrEqual, db::Value(desde))
                             .whereDocumentId(db::Operator::LessOrEqual, db::Value(hasta))
                             .orderBy(db::FieldPath::documentId(), db::Direction::Descending)
                             .addSnapshotListener([yo, gen, id, serie](const db::Result<db::QuerySnapshot> &res) {
                                 if (!yo || yo->m_generacion != gen)
                                     return;
                                 const auto it = yo->m_escuchasChecks.find(id);
                                 if (it == yo->m_escuchasChecks.end() || it->second.serie != serie)
                                     return;
                                 // A failed listener leaves the habit without counts.
                                 ChecksHabito checks;
                                 if (res.ok())
                                     for (const db::DocumentSnapshot &d : res->documents())
                                         checks.insert(qtexto(std::string(d.id())), entero(d.data().get("n")).value_or(0));
                                 yo->ponerChecks(id, std::move(checks));
                             });
            // The callback looks itself up in this map, so its answers count only from here on.
            m_escuchasChecks.emplace(id, std::move(e));
        }
    }
}

int HabitosStore::escuchasDeChecks() const
{
    return int(std::count_if(m_escuchasChecks.begin(), m_escuchasChecks.end(), [](const auto &e) { return e.second.registro.active(); }));
}

// Equal counts are not signalled again. A first answer without counts is, since a habit with no
// entry differs from one with an empty entry.
void HabitosStore::ponerChecks(const QString &habitoId, ChecksHabito checks)
{
    const auto it = m_checks.constFind(habitoId);
    if (it != m_checks.cend() && *it == checks)
        return;
    m_checks.insert(habitoId, std::move(checks));
    ++m_revision;
    emit cambio();
}

int HabitosStore::cumplidosUltimos(const Habito &h, int dias, const QDateTime &hasta) const
{
    // The leading colons reach the free function; the member of the same name hides it here.
    return ::cumplidosUltimos(h, m_checks.value(h.id), m_miUid, dias, hasta);
}

// Keeps the last conversion, as views ask for the count and streak of many habits on one day. It
// is redone when the instant, its time spec or the calendar's zone differs. The cache is written
// from a const method without a lock, so calls must not run at the same time.
QDate HabitosStore::fechaDe(const QDateTime &dia) const
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QByteArray zona = cal.zona.isValid() ? cal.zona.id() : QByteArray();
    // The counter at 0 means nothing is kept yet; the zone is compared so that a change of work
    // calendar does not go on giving the old date.
    if (m_conversionesDia == 0 || dia != m_diaConvertido || dia.timeSpec() != m_diaConvertido.timeSpec() ||
        zona != m_zonaConvertida) {
        ++m_conversionesDia;
        m_diaConvertido = dia;
        m_zonaConvertida = zona;
        m_fechaConvertida = TaCalendarioTrabajo::enZona(dia, cal).date();
    }
    return m_fechaConvertida;
}

// The count of the whole period around the day, so a weekly habit gives the same number from
// Monday to Sunday. No counts yet, or a day outside the window heard, reads as 0.
qint64 HabitosStore::n(const Habito &h, const QDateTime &dia) const
{
    const auto it = m_checks.constFind(h.id);
    if (it == m_checks.cend())
        return 0;
    const QString prefijo = h.esEmpresa ? m_miUid + QLatin1Char('_') : QString();
    return it->value(prefijo + clavePeriodoHabito(h.periodo, fechaDe(dia)), 0);
}

// Days in a row that reach the amount, ending on the given day; habits that are not daily have
// none. With an amount of 2 and counts 2, 3, 1 going back, the result is 2. If the given day
// itself falls short it is 0.
qint64 HabitosStore::racha(const Habito &h, const QDateTime &dia) const
{
    if (h.periodo != QLatin1String("dia"))
        return 0;
    const auto it = m_checks.constFind(h.id);
    if (it == m_checks.cend())
        return 0;
    const QString prefijo = h.esEmpresa ? m_miUid + QLatin1Char('_') : QString();
    const QDate inicio = fechaDe(dia);
    qint64 r = 0;
    // At most 365 days, which the window covers for the day shown. Stepping dates rather than
    // instants needs one zone conversion for the whole streak.
    for (int i = 0; i < 365; ++i) {
        const QDate f = inicio.addDays(-i);
        if (!f.isValid() || it->value(prefijo + clavePeriodoHabito(h.periodo, f), 0) < h.cantidad)
            break;
        ++r;
    }
    return r;
}

// Nothing is deleted: the habit leaves the lists because their listeners ask for active ones, and
// its counts stay stored.
void HabitosStore::archivar(const Habito &h)
{
    if (const std::optional<std::string> r = ruta(h))
        m_db.document(*r).update({{trabajo::campo("activo"), db::Value(false)}});
}

// Adds one to the count of the day's period. It reads and writes in a transaction, so marks made
// at once on two devices do not overwrite each other, and the new count reaches the views through
// the listener.
void HabitosStore::marcar(const Habito &h, const QDateTime &dia)
{
    const std::optional<std::string> r = ruta(h);
    if (!r)
        return;
    const db::DocumentReference ref = m_db.document(*r + "/checks/" + claveCheckHabito(h, m_miUid, dia).toStdString());
    const qint64 cantidad = std::max<qint64>(h.cantidad, 1);
    // The day marked, which need not be the one in the document's id: a weekly habit marked on
    // 2026-03-12 is stored under "w2026-03-09" with this date inside.
    const std::string fecha = claveDia(dia).toStdString();
    const std::string uid = h.esEmpresa ? m_miUid.toStdString() : std::string();
    m_db.runTransaction([ref, cantidad, fecha, uid](db::TransactionContext &tx) -> QCoro::Task<db::Status> {
            db::Result<db::DocumentSnapshot> snap = co_await tx.get(ref);
            if (!snap.ok())
                co_return snap.error();
            const db::Value guardado = snap->get(std::string_view("n"));
            const qint64 actual = guardado.isInteger() ? guardado.integerValue() : 0;
            // Goes round: with an amount of 3 the marks give 1, 2, 3 and then 0 again, so marking
            // a finished habit clears it. A negative count, or one above a lowered amount, also
            // goes to 0.
            const qint64 nuevo = actual >= 0 && actual < cantidad ? actual + 1 : 0;
            db::FieldInputs campos{{db::FieldPath::field("n"), db::Value(std::int64_t(nuevo))},
                                   {db::FieldPath::field("fecha"), db::Value(fecha)},
                                   {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()}};
            if (!uid.empty())
                campos.emplace_back(db::FieldPath::field("uid"), db::Value(uid));
            tx.set(ref, campos, true);
            co_return db::Status();
        })
        .then([](const db::Status &s) {
            if (!s.ok())
                qCDebug(lcWork) << "no se pudo marcar el hábito:" << QString::fromStdString(s.error().message());
        });
}

// Returns the id of a newly created habit. None means either that nothing was written or that an
// existing habit was updated, so callers cannot take it as a failure.
std::optional<QString> HabitosStore::guardar(const BorradorHabito &b, const std::optional<Habito> &editando, const QString &miUid)
{
    const QString nombre = b.nombre.trimmed();
    if (nombre.isEmpty() || m_empresaId.isEmpty())
        return std::nullopt;
    const QList<CategoriaHabito> &cats = categoriasHabito();
    const auto it = std::find_if(cats.begin(), cats.end(), [&](const CategoriaHabito &c) { return c.nombre == b.categoria; });
    // The emoji and colour are copied from the category into the habit; they are not taken from
    // the draft.
    const CategoriaHabito &cat = it == cats.end() ? cats.first() : *it;
    QString hora;
    if (b.conRecordatorio) {
        const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
        const QTime t = TaCalendarioTrabajo::enZona(b.hora, cal).time();
        // Two digits each, as in "09:05", the form that BorradorHabito::desde splits when the
        // habit is opened again.
        hora = QString::asprintf("%02d:%02d", t.isValid() ? t.hour() : 0, t.isValid() ? t.minute() : 0);
    }
    db::FieldInputs campos{{trabajo::campo("nombre"), trabajo::texto(nombre)},
                           {trabajo::campo("emoji"), trabajo::texto(cat.emoji)},
                           {trabajo::campo("color"), db::Value(std::int64_t(cat.color))},
                           {trabajo::campo("categoria"), trabajo::texto(cat.nombre)},
                           {trabajo::campo("cantidad"), db::Value(std::int64_t(std::max<qint64>(b.cantidad, 1)))},
                           {trabajo::campo("periodo"), trabajo::texto(b.periodo)},
                           {trabajo::campo("grupo"), b.grupo.isEmpty() ? db::Value() : trabajo::texto(b.grupo)},
                           {trabajo::campo("recordatorioHora"), hora.isEmpty() ? db::Value() : trabajo::texto(hora)},
                           {trabajo::campo("compartido"), db::Value(b.esEquipo)},
                           {trabajo::campo("activo"), db::Value(true)}};
    // An update touches the listed fields alone, so the creator and creation time stay. An empty
    // moment or reminder is written as null, which clears an earlier one. A habit without a path
    // goes on below and is created as new.
    if (editando) {
        if (const std::optional<std::string> r = ruta(*editando)) {
            m_db.document(*r).update(campos);
            return std::nullopt;
        }
    }
    const std::string col = b.esEquipo ? "empresas/" + m_empresaId.toStdString() + "/habitos"
                                       : "empresas/" + m_empresaId.toStdString() + "/usuarios/" + miUid.toStdString() + "/habitos";
    // A personal habit needs the user's id, which is part of its path; a team one does not.
    if (!b.esEquipo && miUid.isEmpty())
        return std::nullopt;
    campos.emplace_back(trabajo::campo("creadorUid"), trabajo::texto(miUid));
    campos.emplace_back(trabajo::campo("creadoTs"), db::FieldValue::serverTimestamp());
    // The id is chosen here without asking the service, so it can be returned at once while the
    // write is still on its way.
    db::DocumentReference doc = m_db.collection(col).document();
    doc.set(campos);
    return QString::fromStdString(std::string(doc.id()));
}
