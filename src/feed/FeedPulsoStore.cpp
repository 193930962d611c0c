/*
 * Holds live listens on a company's pulse and turns their answers into the figures the screens
 * read. start opens the listens for my answer, the day's result and the trend; the team's list has
 * its own, open only while the detail is shown. Each listener takes plain values out of its
 * snapshot and queues them to the store's thread, where a generation number drops what belongs to
 * an earlier start. The update then compares the visible state before and after, and emits cambio
 * only if it differs. registrar just writes: its value comes back through the listen.
 */
#include "feed/FeedPulsoStore.h"

#include "feed/FechasFeed.h"
#include "feed/FeedMiembrosStore.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace LectorCampos;
using db::FieldPath;
using db::FieldValue;
using db::Value;

// Ordered by value without gaps, so the mood of value v is at index v - 1.
const std::array<FeedMood, 10> kFeedMoods = {{
    {1, "😭", "Fatal"},
    {2, "😫", "Estresado"},
    {3, "😞", "Bajón"},
    {4, "😴", "Cansado"},
    {5, "😐", "Neutral"},
    {6, "🙂", "Bien"},
    {7, "😌", "Tranquilo"},
    {8, "😄", "Contento"},
    {9, "💪", "Motivado"},
    {10, "🤩", "Increíble"},
}};

// With valor 2 and escala 3: 6.67 rounds to 7. With valor 12 and escala 10 the clamp brings 12
// down to 10. A scale below 1 is never divided by: it gives 0, which the clamp raises to 1.
int feedV10(qint64 valor, qint64 escala)
{
    // The service rebuilds the day's result with the same rule (DerivacionMuro.cpp).
    const double r = escala < 1 ? 0.0 : std::round(double(valor) / double(escala) * 10.0);
    return int(std::clamp(r, 1.0, 10.0));
}

namespace {

// True for a placeholder stored where a name should be. Taken for a real name, it would win over
// the directory's display name in equipoHoy.
bool esRelleno(const QString &publico)
{
    const QString bajo = TaIdentidad::minusculasAscii(publico);
    return bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta");
}

// Rounded half away from zero; a number past what an int holds counts as its bound.
int redondear(double x)
{
    // The bounds are applied while the number is still a double: converting one that an int cannot
    // hold is undefined in C++, so a clamp after the cast would come too late.
    return int(std::clamp(std::round(x), -2147483648.0, 2147483647.0));
}

} // namespace

// Missing or mistyped fields take defaults, so a document with none of them still gives an answer:
// v10 1, "Sin nombre", empty uid and date.
FeedAnimo FeedAnimo::mapear(const QString &id, const db::Value &datos)
{
    FeedAnimo a;
    const qint64 valor = entero(datos.get("valor")).value_or(0);
    // An answer with no scale is read as given on three steps: 1, 2 and 3 become 3, 7 and 10.
    const qint64 escala = entero(datos.get("escala")).value_or(3);
    const QString publico = TaIdentidad::nombrePublico(texto(datos.get("nombre")).value_or(QString()));
    const QString real = esRelleno(publico) ? QString() : publico;
    a.id = id;
    a.uid = texto(datos.get("uid")).value_or(QString());
    a.nombre = real.isEmpty() ? QStringLiteral("Sin nombre") : real;
    a.fecha = texto(datos.get("fecha")).value_or(QString());
    a.v10 = feedV10(valor, escala);
    // Stays empty when no real name was stored, although nombre then holds "Sin nombre": equipoHoy
    // needs the difference to know when to look elsewhere.
    a.nombreReal = real;
    return a;
}

FeedPulsoStore::FeedPulsoStore(db::Database &db, Reloj &reloj, QObject *parent) : QObject(parent), m_db(db), m_reloj(reloj) {}

FeedPulsoStore::~FeedPulsoStore()
{
    stop();
}

// Ends the listens but keeps the figures and m_detalle: start relies on both, to leave the figures
// on screen and to reopen the team's list.
void FeedPulsoStore::stop()
{
    // Removing a listener does not take back an update it has already queued; the new number makes
    // that update drop itself on arrival.
    ++m_generacion;
    m_lMio.remove();
    m_lDia.remove();
    m_lTendencia.remove();
    m_lEquipo.remove();
    m_col.reset();
    m_colDia.reset();
}

// May be called again at any time. Whether the old figures can stay is decided before the members
// that identify them are overwritten; the collections are made before the team's listen is
// reopened.
void FeedPulsoStore::start(const QString &empresaId, const QString &miUid)
{
    // What the screens were last told: started again with it kept, they are told nothing.
    const Vista antes = vista();
    const qint64 versionAntes = m_version;
    stop();
    const QDateTime ahora = m_reloj.ahora();
    // The three listens below are bound to this one day key until start runs again.
    const std::string hoy = feedClaveDia(ahora).toStdString();
    // The feed shown again: the figures it had for this company, this person and this day stay on
    // screen while the listens start again (their first answers come from the local cache a turn
    // later and replace them), instead of a frame of "Cargando…" between the two.
    const bool conservar = !empresaId.isEmpty() && empresaId == m_empresaId && miUid == m_miUid
                           && QString::fromStdString(hoy) == m_dia && m_listoMio && m_listoDia && !m_cargandoHistorico
                           && !m_error;
    m_miUid = miUid;
    m_empresaId = empresaId;
    m_dia = QString::fromStdString(hoy);
    m_cargandoEquipo = false;
    m_errorEquipo.reset();
    if (!conservar) {
        m_animos.clear();
        m_promedio.reset();
        m_mio.reset();
        m_respuestas = 0;
        m_distribucion.fill(0);
        m_tendencia.clear();
        m_promedioPeriodo.reset();
        m_felicidadHoy = 0;
        m_cargando = true;
        m_cargandoHistorico = true;
        m_listoMio = false;
        m_listoDia = false;
        m_error.reset();
        ++m_version;
    }
    // With no company there is nothing to wait for, so the loading flags go down. m_col stays
    // null, which makes abrirEquipo and registrar return without doing anything.
    if (empresaId.isEmpty()) {
        m_cargando = false;
        m_cargandoHistorico = false;
        emit cambio();
        return;
    }
    const std::string empresa = "empresas/" + empresaId.toStdString();
    m_col = std::make_unique<db::CollectionReference>(m_db.collection(empresa + "/pulso"));
    m_colDia = std::make_unique<db::CollectionReference>(m_db.collection(empresa + "/pulsoDia"));
    const quint64 gen = m_generacion;
    QPointer<FeedPulsoStore> yo(this);
    // Queued, so that the members are written on the store's own thread whichever thread the
    // listener is called on. The generation is captured now and compared on arrival; the QPointer
    // covers a store destroyed in between.
    const auto enCola = [yo, gen](auto f) {
        QMetaObject::invokeMethod(
            yo, [yo, gen, f = std::move(f)]() mutable { if (yo && yo->m_generacion == gen) f(*yo); }, Qt::QueuedConnection);
    };

    if (!miUid.isEmpty()) {
        m_lMio = m_col->where(FieldPath::field("uid"), db::Operator::Equal, Value(miUid.toStdString()))
                     .where(FieldPath::field("fecha"), db::Operator::Equal, Value(hoy))
                     .limit(1)
                     .addSnapshotListener([enCola](const db::Result<db::QuerySnapshot> &r) {
                         std::optional<QString> error;
                         std::optional<int> mio;
                         if (!r.ok())
                             error = QString::fromStdString(r.error().message());
                         else if (!r->empty())
                             mio = FeedAnimo::mapear(QString(), r->documents().front().data()).v10;
                         enCola([error, mio, ok = r.ok()](FeedPulsoStore &s) {
                             const Vista antes = s.vista();
                             const qint64 version = s.m_version;
                             // A failure leaves the last known answer in place beside the error.
                             if (!ok) {
                                 s.m_error = error;
                             } else {
                                 s.m_error.reset();
                                 s.m_mio = mio;
                             }
                             // A failure counts as a first answer too; otherwise m_cargando would
                             // stay true for as long as the listen kept failing.
                             s.m_listoMio = true;
                             s.m_cargando = !s.m_listoDia;
                             s.publicarSiCambio(antes, version);
                         });
                     });
    } else {
        // No query is made without a uid, so this part counts as answered; the day's listener
        // would otherwise leave m_cargando true.
        m_listoMio = true;
    }
    m_lDia = m_colDia->document(hoy).addSnapshotListener([enCola](const db::Result<db::DocumentSnapshot> &r) {
        std::optional<QString> error;
        std::optional<db::Value> datos;
        if (!r.ok())
            error = QString::fromStdString(r.error().message());
        else if (r->exists())
            datos = r->data();
        enCola([error, datos, ok = r.ok()](FeedPulsoStore &s) {
            const Vista antes = s.vista();
            const qint64 version = s.m_version;
            if (!ok) {
                s.m_error = error;
            } else {
                s.m_error.reset();
                // A day without a document is no error: the null pointer sets its figures to zero
                // or none. The pointer is good for this call only, and aplicarAgregado does not
                // keep it.
                s.aplicarAgregado(datos ? &*datos : nullptr);
            }
            s.m_listoDia = true;
            s.m_cargando = !s.m_listoMio;
            s.publicarSiCambio(antes, version);
        });
    });
    // The last 45 days, today the last: a result stored for a day ahead (or for no day: its id
    // sorts after the digits) is none of the trend's.
    const QDateTime desde = ahora.addDays(-44);
    // Range and order are both on the document id, so they rest on day keys whose text order is
    // date order. recalcularTendencia does not sort: the oldest day comes first because it does
    // here.
    m_lTendencia = m_colDia->whereDocumentId(db::Operator::GreaterOrEqual, Value(feedClaveDia(desde).toStdString()))
                       .whereDocumentId(db::Operator::LessOrEqual, Value(hoy))
                       .orderBy(FieldPath::documentId())
                       .limit(90)
                       .addSnapshotListener([enCola](const db::Result<db::QuerySnapshot> &r) {
                           std::vector<std::pair<QString, db::Value>> dias;
                           const QString error = r.ok() ? QString() : QString::fromStdString(r.error().message());
                           if (r.ok())
                               for (const db::DocumentSnapshot &d : r->documents())
                                   dias.emplace_back(qtexto(std::string(d.id())), d.data());
                           enCola([dias = std::move(dias), ok = r.ok(), error](FeedPulsoStore &s) {
                               const Vista antes = s.vista();
                               const qint64 version = s.m_version;
                               // Unlike the other two listens, a failure here empties what was
                               // shown.
                               if (ok) {
                                   s.recalcularTendencia(dias);
                               } else {
                                   // The trend's section says the history failed.
                                   s.m_error = error;
                                   s.m_tendencia.clear();
                                   s.m_promedioPeriodo.reset();
                               }
                               s.m_cargandoHistorico = false;
                               s.publicarSiCambio(antes, version);
                           });
                       });
    // The detail may have been open before the restart; stop removed its listen, and this opens
    // one under the new generation.
    if (m_detalle)
        abrirEquipo();
    // Covers everything changed since antes was taken, abrirEquipo's flags included, with at most
    // one signal.
    publicarSiCambio(antes, versionAntes);
}

FeedPulsoStore::Vista FeedPulsoStore::vista() const
{
    return Vista{m_mio,          m_respuestas,       m_promedio,       m_distribucion, m_felicidadHoy,
                 m_tendencia,    m_promedioPeriodo,  m_animos,         m_cargando,     m_cargandoHistorico,
                 m_cargandoEquipo, m_error,          m_errorEquipo};
}

// Sets the version from versionAntes instead of adding to it, so an update counts one step even if
// aplicarAgregado raised it on the way: from 7 it ends at 8 if something changed, at 7 if not. A
// figure left out of Vista would change without a signal.
void FeedPulsoStore::publicarSiCambio(const Vista &antes, qint64 versionAntes)
{
    // Nothing the screens read changed: the version stays too, so what is worked out from it holds.
    if (vista() == antes) {
        m_version = versionAntes;
        return;
    }
    m_version = versionAntes + 1;
    emit cambio();
}

// With answers and an average of 7.4, m_promedio is 7 and m_felicidadHoy 74: the percentage comes
// from the unrounded average. With n below 1 a stored average is ignored.
void FeedPulsoStore::aplicarAgregado(const db::Value *datos)
{
    const qint64 n = datos ? entero(datos->get("n")).value_or(0) : 0;
    const double prom = datos ? doble(datos->get("promedio")).value_or(0.0) : 0.0;
    // Starts at zero, so a short array leaves its last buckets empty; entries past the tenth are
    // ignored, and negative or mistyped ones count 0.
    std::array<qint64, 10> dist{};
    if (const db::Value *d = datos ? datos->get("distribucion") : nullptr; d && d->isArray())
        for (std::size_t i = 0; i < std::min<std::size_t>(10, d->arrayValue().size()); ++i)
            dist[i] = std::max<qint64>(0, entero(&d->arrayValue()[i]).value_or(0));
    m_respuestas = std::max<qint64>(n, 0);
    m_distribucion = dist;
    if (n >= 1) {
        m_promedio = std::clamp(redondear(prom), 1, 10);
        m_felicidadHoy = redondear(prom / 10.0 * 100.0);
    } else {
        m_promedio.reset();
        m_felicidadHoy = 0;
    }
    ++m_version;
}

// Days without answers are left out instead of counting as 0 %. The period's figure is the mean of
// the days' rounded percentages, each day weighing the same however many answered: 80 and 61 give
// 70.5, so 71. Raising m_version is left to the caller.
void FeedPulsoStore::recalcularTendencia(const std::vector<std::pair<QString, db::Value>> &dias)
{
    QList<FeedPuntoTendencia> puntos;
    for (const auto &[dia, m] : dias) {
        const std::optional<qint64> n = entero(m.get("n"));
        if (!n || *n <= 0)
            continue;
        puntos.append({dia, redondear(doble(m.get("promedio")).value_or(0.0) / 10.0 * 100.0), *n});
    }
    m_tendencia = puntos;
    if (puntos.isEmpty()) {
        m_promedioPeriodo.reset();
    } else {
        double suma = 0;
        for (const FeedPuntoTendencia &p : std::as_const(puntos))
            suma += p.pct;
        m_promedioPeriodo = redondear(suma / double(puntos.size()));
    }
}

// Replaces the team's listen. It emits nothing itself: start and verDetalle do so after calling
// it.
void FeedPulsoStore::abrirEquipo()
{
    if (!m_col)
        return;
    m_lEquipo.remove();
    m_errorEquipo.reset();
    m_cargandoEquipo = true;
    const quint64 gen = m_generacion;
    // m_generacion changes only in stop, so it cannot tell two openings of the detail apart; this
    // second number can.
    const quint64 genEquipo = ++m_generacionEquipo;
    QPointer<FeedPulsoStore> yo(this);
    m_lEquipo = m_col->where(FieldPath::field("fecha"), db::Operator::Equal, Value(feedClaveDia(m_reloj.ahora()).toStdString()))
                    .addSnapshotListener([yo, gen, genEquipo](const db::Result<db::QuerySnapshot> &r) {
                        QList<FeedAnimo> lista;
                        std::optional<QString> error;
                        if (r.ok())
                            for (const db::DocumentSnapshot &d : r->documents())
                                lista.append(FeedAnimo::mapear(qtexto(std::string(d.id())), d.data()));
                        else
                            error = QString::fromStdString(r.error().message());
                        QMetaObject::invokeMethod(
                            yo,
                            [yo, gen, genEquipo, lista = std::move(lista), error]() mutable {
                                if (!yo || yo->m_generacion != gen || yo->m_generacionEquipo != genEquipo)
                                    return;
                                const Vista antes = yo->vista();
                                const qint64 version = yo->m_version;
                                yo->m_errorEquipo = error;
                                // On failure the list is empty, so the error replaces the earlier
                                // answers.
                                yo->m_animos = std::move(lista);
                                yo->m_cargandoEquipo = false;
                                yo->publicarSiCambio(antes, version);
                            },
                            Qt::QueuedConnection);
                    });
}

// Turned on before start, it is only remembered, and start opens the listen. m_detalle is not part
// of Vista, hence the direct signal.
void FeedPulsoStore::verDetalle(bool on)
{
    if (on == m_detalle)
        return;
    m_detalle = on;
    if (on) {
        abrirEquipo();
    } else {
        // An answer already queued would otherwise fill the list again after the detail was
        // closed.
        ++m_generacionEquipo;
        m_lEquipo.remove();
        m_animos.clear();
        m_errorEquipo.reset();
        m_cargandoEquipo = false;
        // The list was emptied, so equipoOrdenado's key has to change or it would go on returning
        // the cached team.
        ++m_version;
    }
    emit cambio();
}

// The document id is uid and day, so a second answer on the same day replaces the first. The scale
// is stored with the value because mapear assumes 3 without it: a 4 would come back as 10.
void FeedPulsoStore::registrar(int valor, const QString &nombre)
{
    if (!m_col || m_miUid.isEmpty())
        return;
    const std::string dia = feedClaveDia(m_reloj.ahora()).toStdString();
    m_col->document(m_miUid.toStdString() + "_" + dia)
        .set(db::FieldInputs{{FieldPath::field("uid"), Value(m_miUid.toStdString())},
                             {FieldPath::field("valor"), Value(valor)},
                             {FieldPath::field("escala"), Value(10)},
                             {FieldPath::field("fecha"), Value(dia)},
                             {FieldPath::field("ts"), FieldValue::serverTimestamp()},
                             {FieldPath::field("nombre"), Value(TaIdentidad::miNombreParaGuardar(nombre).toStdString())}});
}

// Works on copies, so m_animos keeps the names as stored. Answers without a uid are left out.
QList<FeedAnimo> FeedPulsoStore::equipoHoy(const FeedMiembrosStore &dir) const
{
    QList<FeedAnimo> r;
    for (FeedAnimo a : m_animos) {
        if (a.uid.isEmpty())
            continue;
        const FeedMiembro *m = dir.miembro(a.uid);
        // The name is the first of these that is there: the directory's real name, the one stored
        // with the answer, the directory's display name, "Sin nombre".
        const QString real = m && !m->nombreReal.isEmpty() ? m->nombreReal : a.nombreReal;
        a.nombreReal = real;
        a.nombre = !real.isEmpty() ? real : m ? m->nombre : QStringLiteral("Sin nombre");
        r.append(std::move(a));
    }
    std::stable_sort(r.begin(), r.end(), [](const FeedAnimo &x, const FeedAnimo &y) {
        if (x.v10 != y.v10)
            return x.v10 > y.v10;
        return x.nombre < y.nombre;   // code-point order, as stored
    });
    return r;
}

// The reference is to the cache, whose contents are replaced when a call finds another key: use it
// at once or copy it. The directory's version is in the key because the names come from there.
const QList<FeedAnimo> &FeedPulsoStore::equipoOrdenado(const FeedMiembrosStore &dir, FeedOrdenEquipo orden)
{
    const QString clave = QString::number(m_version) + QLatin1Char('|') + QString::number(dir.version()) + QLatin1Char('|') +
                          (orden == FeedOrdenEquipo::animo ? QStringLiteral("animo") : QStringLiteral("nombre"));
    if (clave == m_cacheClave)
        return m_cache;
    QList<FeedAnimo> lista = equipoHoy(dir);
    // equipoHoy already gives the mood order. The stable sort below keeps it among names the
    // collator holds equal, such as "Ana" and "ana": the higher mood stays first.
    if (orden == FeedOrdenEquipo::nombre) {
        // One sort key per name, made once, instead of the collator's work at every comparison.
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<std::pair<QCollatorSortKey, qsizetype>> claves;
        claves.reserve(size_t(lista.size()));
        for (qsizetype i = 0; i < lista.size(); ++i)
            claves.emplace_back(c.sortKey(lista.at(i).nombre), i);
        std::stable_sort(claves.begin(), claves.end(), [](const auto &x, const auto &y) { return x.first.compare(y.first) < 0; });
        QList<FeedAnimo> ordenada;
        ordenada.reserve(lista.size());
        // Each index appears once in claves, so no element is moved from twice.
        for (const auto &[clave, i] : claves)
            ordenada.append(std::move(lista[i]));
        lista = std::move(ordenada);
    }
    m_cacheClave = clave;
    m_cache = std::move(lista);
    return m_cache;
}
