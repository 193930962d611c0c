/*
 * Keeps a live, sorted list of one company's requests by listening to several queries, called legs
 * here, and merging their answers; it also writes the user's changes to the database. start and
 * revisarPermiso build the legs, escuchar attaches each one, and answers come back through
 * aplicarPata, which publishes nothing until every leg has answered or failed. The first
 * publication merges everything with unir; later ones use mezclar, which touches only what one leg
 * changed. m_solicitudes and m_indice hold the same requests and must change together. The write
 * methods leave both alone: their effect arrives through the legs.
 */
#include "company/solicitudes/SolicitudesStore.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/comun/EscuchasEmpresa.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "platform/db/Timestamp.h"

#include <QDateTime>
#include "platform/cliente/Database.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

// One request can match several legs, for example when the user made it and also observes it; the
// merge keeps a single copy per id. Without a uid there are no legs, which prepararPatas publishes
// at once as an empty list.
QList<PataSolicitudes> BandejaSolicitudesPlan::patas(const QString &miUid, bool todas, bool administradores)
{
    if (miUid.isEmpty())
        return {};
    QList<PataSolicitudes> r{{QStringLiteral("mias"), QStringLiteral("solicitanteUid"), false, miUid},
                             {QStringLiteral("recibidas"), QStringLiteral("destinatarios"), true, miUid},
                             {QStringLiteral("dirigidas"), QStringLiteral("dirigidaUid"), false, miUid},
                             {QStringLiteral("observadas"), QStringLiteral("observadores"), true, miUid},
                             {QStringLiteral("delegadas"), QStringLiteral("pasadasPor"), true, miUid}};
    if (administradores)
        r.append({QStringLiteral("administradores"), QStringLiteral("paraAdministradores"), false, {}, true});
    // This leg must stay last: prepararPatas tells whether all requests are asked for by looking
    // at the last leg alone. Its empty field is what marks it everywhere else.
    if (todas)
        r.append({QStringLiteral("todas"), {}, false, {}});
    return r;
}

// Turns a leg into the steps that consulta applies in order. A leg with a field filters by the
// mark being true, else by the list containing the uid, else by equality. Given a chat, the leg is
// narrowed to it and capped at 50 with no order; otherwise the cap is 300.
QList<PasoConsultaSolicitudes> BandejaSolicitudesPlan::pasos(const PataSolicitudes &p, const std::optional<QString> &chatId)
{
    using C = PasoConsultaSolicitudes::Clase;
    QList<PasoConsultaSolicitudes> r;
    if (!p.campo.isEmpty())
        r.append({p.marca ? C::cierto : p.lista ? C::contiene : C::igual, p.campo, p.uid});
    if (chatId) {
        r.append({C::igual, QStringLiteral("chatId"), *chatId});
        r.append({C::tope, {}, {}, false, 50});
        return r;
    }
    // Only the leg without a filter is ordered in the query, so its 300 are the newest by ts. The
    // others ask for no order and are sorted by antes after the merge.
    if (p.campo.isEmpty())
        r.append({C::orden, QStringLiteral("ts"), {}, true});
    r.append({C::tope, {}, {}, false, 300});
    return r;
}

// Requests without a date come first, then the newest, and equal dates go by ascending id. The id
// makes this a strict order with no ties between different requests, which the binary searches of
// quitarDeLista and ponerEnLista depend on.
bool BandejaSolicitudesPlan::antes(const SolicitudEmpresa &a, const SolicitudEmpresa &b)
{
    if (a.ts.has_value() != b.ts.has_value())
        return !a.ts.has_value();
    if (a.ts && *a.ts != *b.ts)
        return *a.ts > *b.ts;
    return a.id < b.id;
}

// Merges the legs into one list with one copy per id, the one from the leg that answered last.
// With freshness 3 and 5 both holding "x", the copy of 5 is kept whichever leg comes first; at
// equal freshness the later leg wins. Legs without documents are skipped.
QList<SolicitudEmpresa> BandejaSolicitudesPlan::unir(
    const std::vector<std::pair<std::optional<QList<SolicitudEmpresa>>, qint64>> &patas)
{
    QHash<QString, std::pair<qsizetype, qint64>> puesto;   // id -> (position in r, freshness)
    QList<SolicitudEmpresa> r;
    for (const auto &[docs, frescura] : patas) {
        if (!docs)
            continue;
        for (const SolicitudEmpresa &s : *docs) {
            const auto it = puesto.find(s.id);
            if (it == puesto.end()) {
                puesto.insert(s.id, {r.size(), frescura});
                r.append(s);
            } else if (frescura >= it->second) {
                // Replaced in place, so the positions stored in puesto stay valid; sorting has to
                // wait until every leg has been read.
                r[it->first] = s;
                it->second = frescura;
            }
        }
    }
    std::stable_sort(r.begin(), r.end(), antes);
    return r;
}

// Computes from plain lists the same outcome that aplicarPata and publicar reach on the live legs,
// so a change to the rules belongs in both places. With no legs the result is ready, empty and
// without error.
ResultadoPatasSolicitudes BandejaSolicitudesPlan::resultado(const QList<PataSolicitudes> &patas,
                                                            const std::vector<std::optional<QList<SolicitudEmpresa>>> &docs,
                                                            const std::vector<std::optional<QString>> &fallos,
                                                            const std::vector<qint64> &frescura)
{
    ResultadoPatasSolicitudes r;
    const std::size_t n = std::size_t(patas.size());
    bool alguno = false;
    for (std::size_t i = 0; i < n; ++i) {
        const bool datos = i < docs.size() && docs[i];
        // A leg with neither documents nor a failure is still pending, and a single one keeps the
        // whole result not ready.
        if (!datos && !(i < fallos.size() && fallos[i]))
            return r;   // not ready
        alguno = alguno || datos;
    }
    r.listo = true;
    // An error is reported only when no leg brought data, and it is the first failure in leg
    // order. If even one leg answered, its requests are shown and the failures surface only as
    // flags.
    if (!alguno) {
        for (std::size_t i = 0; i < n && r.error.isEmpty(); ++i)
            if (i < fallos.size() && fallos[i])
                r.error = *fallos[i];
        return r;
    }
    std::vector<std::pair<std::optional<QList<SolicitudEmpresa>>, qint64>> pares;
    for (std::size_t i = 0; i < n; ++i)
        pares.emplace_back(docs[i], docs[i] && i < frescura.size() ? frescura[i] : 0);
    r.items = unir(pares);
    for (std::size_t i = 0; i < n; ++i)
        if (patas[qsizetype(i)].campo.isEmpty()) {
            r.conTodas = bool(docs[i]);
            break;
        }
    // A failure of the leg without a field is not counted here, because conTodas already tells it.
    for (std::size_t i = 0; i < n; ++i)
        r.incompleta = r.incompleta || (!patas[qsizetype(i)].campo.isEmpty() && i < fallos.size() && fallos[i]);
    return r;
}

// Seconds to wait after that many failures in a row: 1, 2, 4, 8, 16, 32, then 60 from the seventh
// on. The test for more than 6 comes before the shift, so a long run of failures cannot overflow
// it.
int BandejaSolicitudesPlan::esperaReintento(int fallos)
{
    return fallos <= 1 ? 1 : fallos > 6 ? 60 : std::min(1 << (fallos - 1), 60);
}

// Each call returns a new query instead of changing q, so its result has to be assigned back or
// the step is lost.
db::QueryReference SolicitudesStore::consulta(const db::QueryReference &coleccion, const PataSolicitudes &pata,
                                              const std::optional<QString> &chatId)
{
    using C = PasoConsultaSolicitudes::Clase;
    db::QueryReference q = coleccion;
    for (const PasoConsultaSolicitudes &p : BandejaSolicitudesPlan::pasos(pata, chatId)) {
        switch (p.clase) {
        case C::igual:
            q = q.where(db::FieldPath::field(p.campo.toStdString()), db::Operator::Equal, db::Value(p.valor.toStdString()));
            break;
        case C::cierto:
            q = q.where(db::FieldPath::field(p.campo.toStdString()), db::Operator::Equal, db::Value(true));
            break;
        case C::contiene:
            q = q.where(db::FieldPath::field(p.campo.toStdString()), db::Operator::ArrayContains,
                        db::Value(p.valor.toStdString()));
            break;
        case C::orden:
            q = q.orderBy(db::FieldPath::field(p.campo.toStdString()),
                          p.descendente ? db::Direction::Descending : db::Direction::Ascending);
            break;
        case C::tope: q = q.limit(p.n); break;
        }
    }
    return q;
}

SolicitudesStore::SolicitudesStore(db::Database &db, QObject *parent) : TiendaEmpresa(db, parent) {}

SolicitudesStore::~SolicitudesStore()
{
    stop();
}

// Detaches the listeners and cancels the pending retries, but keeps the legs' documents and the
// published list. Clearing the pointer after the delete matters, since prepararPatas and
// aplicarPata delete it again.
void SolicitudesStore::pararPatas()
{
    terminarRun();
    for (Pata &p : m_patas) {
        p.reg.remove();
        delete p.reintento;
        p.reintento = nullptr;
        p.espera = -1;
    }
}

void SolicitudesStore::stop()
{
    m_activo = false;
    pararPatas();
}

// Starts over for a company and a user. The list already published stays in place, flagged as
// loading, until all the new legs have answered or failed.
void SolicitudesStore::start(const QString &empresaId, const QString &miUid, bool todas, bool administradores)
{
    stop();
    // Worked out before the fields are overwritten, so the signal goes out only if the loading
    // flag or the error really changes. This local hides the signal of the same name, hence the
    // this-> below.
    const bool cambio = !m_cargando || !m_error.isEmpty();
    m_cargando = true;
    m_error.clear();
    m_ultimaEmpresa = empresaId;
    m_miUid = miUid;
    m_todas = todas;
    m_administradores = administradores;
    if (cambio)
        emit this->cambio();
    // With an invalid company id the store stays loading and inactive: no leg is built, and
    // revisarPermiso and escuchar do nothing.
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    m_activo = true;
    arrancarPatas();
}

// Rebuilds the legs only when one of the two permissions differs from those in use. Unlike start
// it does not go back to loading, so the current list remains on show until the new legs replace
// it.
void SolicitudesStore::revisarPermiso(bool todas, bool administradores)
{
    if (!m_activo || m_ultimaEmpresa.isEmpty() || (todas == m_todas && administradores == m_administradores))
        return;
    m_todas = todas;
    m_administradores = administradores;
    arrancarPatas();
}

std::optional<SolicitudEmpresa> SolicitudesStore::por(const QString &id) const
{
    const auto it = m_indice.constFind(id);
    return it == m_indice.cend() ? std::nullopt : std::optional<SolicitudEmpresa>(*it);
}

// Replaces the legs without listening to them yet. Clearing m_listo makes the next complete round
// of answers rebuild the list from scratch instead of being merged into the previous legs' list.
void SolicitudesStore::prepararPatas(const QList<PataSolicitudes> &patas)
{
    pararPatas();
    for (Pata &p : m_patas)
        delete p.reintento;
    m_patas.clear();
    m_patas.resize(std::size_t(patas.size()));
    for (qsizetype i = 0; i < patas.size(); ++i)
        m_patas[std::size_t(i)].pata = patas[i];
    if (!patas.isEmpty())
        m_todas = patas.back().campo.isEmpty();
    m_listo = false;
    // With no legs no answer will ever come to trigger a publication, so the empty list is
    // published here; otherwise the store would stay loading.
    if (m_patas.empty()) {
        m_listo = true;
        const bool difiere = !m_solicitudes.isEmpty();
        m_solicitudes.clear();
        m_indice.clear();
        publicar(difiere);
    }
}

// Builds n made-up legs that no query listens to, so answers can be handed straight to
// aplicarPata. They all have a field, so none counts as the leg of all requests.
void SolicitudesStore::prepararPatas(int n)
{
    QList<PataSolicitudes> l;
    for (int i = 0; i < n; ++i)
        l.append({QStringLiteral("p%1").arg(i), QStringLiteral("campo%1").arg(i), false, QStringLiteral("u")});
    prepararPatas(l);
}

void SolicitudesStore::arrancarPatas()
{
    prepararPatas(BandejaSolicitudesPlan::patas(m_miUid, m_todas, m_administradores));
    for (int i = 0; i < int(m_patas.size()); ++i)
        escuchar(i);
}

// Attaches one leg, or attaches it again after a failure, dropping its earlier listener first.
void SolicitudesStore::escuchar(int i)
{
    if (!m_activo || i < 0 || std::size_t(i) >= m_patas.size() || !escuchasEmpresa::idValido(m_ultimaEmpresa))
        return;
    Pata &p = m_patas[std::size_t(i)];
    p.reg.remove();
    const db::QueryReference q =
        consulta(m_db.collection(escuchasEmpresa::ruta(m_ultimaEmpresa, "/solicitudes")), p.pata);
    // The callback keeps the index and not the reference p, which would dangle once prepararPatas
    // rebuilds the vector.
    p.reg = escucharConsultaSuelta(q, [this, i](const std::vector<escuchasEmpresa::Doc> &docs, const QString &e) {
        aplicarPata(i, escuchasEmpresa::mapear<SolicitudEmpresa>(docs), e);
    });
}

int SolicitudesStore::reintentoPendiente(int pata) const
{
    return pata < 0 || std::size_t(pata) >= m_patas.size() ? -1 : m_patas[std::size_t(pata)].espera;
}

// Finds the request by date and id, so s must be the copy that is in the list: a newer one with
// another ts would search the wrong place and fall back to the full scan by id.
void SolicitudesStore::quitarDeLista(const SolicitudEmpresa &s)
{
    auto it = std::lower_bound(m_solicitudes.begin(), m_solicitudes.end(), s, BandejaSolicitudesPlan::antes);
    if (it != m_solicitudes.end() && it->id == s.id)
        m_solicitudes.erase(it);
    else
        m_solicitudes.removeIf([&](const SolicitudEmpresa &x) { return x.id == s.id; });   // out of step: by id
}

// Keeps the list sorted without sorting it again. The caller must have removed any earlier copy,
// because nothing here checks for a duplicate id.
void SolicitudesStore::ponerEnLista(const SolicitudEmpresa &s)
{
    m_solicitudes.insert(std::lower_bound(m_solicitudes.begin(), m_solicitudes.end(), s, BandejaSolicitudesPlan::antes), s);
}

// Takes a leg's answer, which is its whole current list and not a difference, or its error. A
// failed leg loses its documents, so its requests leave the published list unless another leg
// holds them.
void SolicitudesStore::aplicarPata(int pata, QList<SolicitudEmpresa> lista, const QString &error)
{
    if (pata < 0 || std::size_t(pata) >= m_patas.size())
        return;
    Pata &p = m_patas[std::size_t(pata)];
    std::optional<QHash<QString, SolicitudEmpresa>> viejo = std::move(p.docs);
    // Moving from an optional leaves it engaged with an emptied value, so without this reset a
    // failed leg would still count as having answered.
    p.docs.reset();
    delete p.reintento;
    p.reintento = nullptr;
    p.espera = -1;
    if (!error.isEmpty()) {
        p.fallo = error;
        ++p.intentos;
        // In milliseconds: the third failure in a row waits 4000. The count goes back to zero with
        // the first good answer.
        p.espera = BandejaSolicitudesPlan::esperaReintento(p.intentos) * 1000;
        p.reintento = new QTimer(this);
        p.reintento->setSingleShot(true);
        const quint64 gen = m_generacion;
        // The generation is compared when the timer fires, so a retry set up under an earlier one
        // does nothing.
        connect(p.reintento, &QTimer::timeout, this, [this, pata, gen] {
            if (gen != m_generacion || std::size_t(pata) >= m_patas.size())
                return;
            Pata &x = m_patas[std::size_t(pata)];
            // Deleted later because the timer is still emitting its signal, and the pointer is
            // cleared before escuchar so that an answer does not delete it a second time. The leg
            // keeps its failure until it answers, so the other legs go on publishing during the
            // retry.
            x.reintento->deleteLater();
            x.reintento = nullptr;
            x.espera = -1;
            escuchar(pata);
        });
        p.reintento->start(p.espera);
    } else {
        QHash<QString, SolicitudEmpresa> nuevo;
        nuevo.reserve(lista.size());
        for (SolicitudEmpresa &s : lista)
            nuevo.insert(s.id, std::move(s));   // a later copy of an id wins, as in the merge
        p.docs = std::move(nuevo);
        p.fallo.reset();
        p.intentos = 0;
        // The counter only grows, so a higher value means a later answer and no two good answers
        // share one.
        p.frescura = ++m_reloj;
    }
    for (const Pata &x : m_patas)
        if (!x.docs && !x.fallo)
            return;   // a leg has not answered yet: nothing is published
    // First complete round for these legs: everything is merged and the index rebuilt from the
    // list. From then on only the leg that answered is compared.
    if (!m_listo) {
        m_listo = true;
        std::vector<std::pair<std::optional<QList<SolicitudEmpresa>>, qint64>> pares;
        for (const Pata &x : m_patas)
            pares.emplace_back(x.docs ? std::optional<QList<SolicitudEmpresa>>(x.docs->values()) : std::nullopt, x.frescura);
        QList<SolicitudEmpresa> l = BandejaSolicitudesPlan::unir(pares);
        m_solicitudes = std::move(l);
        m_indice.clear();
        m_indice.reserve(m_solicitudes.size());
        for (const SolicitudEmpresa &s : m_solicitudes)
            m_indice.insert(s.id, s);
        // Told even when the list is the one kept: it is now the new legs' (listo).
        publicar(true);
        return;
    }
    publicar(mezclar(pata, viejo));
}

// Brings the published list up to date with one leg's answer and returns whether anything changed.
// It keeps the rule unir sets, that each id shows the copy of the freshest leg holding it, while
// moving only the requests that differ. viejo is what the leg held before; without it nothing can
// have gone.
bool SolicitudesStore::mezclar(int i, const std::optional<QHash<QString, SolicitudEmpresa>> &viejo)
{
    const Pata &p = m_patas[std::size_t(i)];
    bool hubo = false;
    if (p.docs) {
        // The leg that answered last: its copy of each of its requests is the one shown.
        for (auto it = p.docs->cbegin(); it != p.docs->cend(); ++it) {
            const auto publicado = m_indice.find(it.key());
            if (publicado == m_indice.end()) {
                m_indice.insert(it.key(), *it);
                ponerEnLista(*it);
                hubo = true;
            } else if (!(*publicado == *it)) {
                // The order matters: the old copy is needed to find its place in the list, so the
                // index entry is overwritten last.
                quitarDeLista(*publicado);
                ponerEnLista(*it);
                *publicado = *it;
                hubo = true;
            }
        }
    }
    if (!viejo)
        return hubo;
    // Second pass, over what the leg held before and no longer holds. If legs with freshness 4 and
    // 7 still have the request, the copy of 7 is shown; if none has it, it leaves both the list
    // and the index. After a failure this covers everything the leg held.
    for (auto it = viejo->cbegin(); it != viejo->cend(); ++it) {
        if (p.docs && p.docs->contains(it.key()))
            continue;
        // Gone from this leg: the copy of the freshest other leg that holds it, else gone.
        const SolicitudEmpresa *otra = nullptr;
        qint64 frescura = -1;
        for (std::size_t j = 0; j < m_patas.size(); ++j) {
            const Pata &x = m_patas[j];
            if (int(j) == i || !x.docs || x.frescura < frescura)
                continue;
            if (const auto e = x.docs->constFind(it.key()); e != x.docs->cend()) {
                otra = &*e;
                frescura = x.frescura;
            }
        }
        const auto publicado = m_indice.find(it.key());
        if (publicado == m_indice.end())
            continue;
        if (!otra) {
            quitarDeLista(*publicado);
            m_indice.erase(publicado);
            hubo = true;
        } else if (!(*publicado == *otra)) {
            quitarDeLista(*publicado);
            ponerEnLista(*otra);
            *publicado = *otra;
            hubo = true;
        }
    }
    return hubo;
}

// Derives the error and the flags from the legs and tells the screen. All fields are settled
// before the signal goes out, so whoever receives it reads a consistent state.
void SolicitudesStore::publicar(bool cambioLista)
{
    bool datos = false;
    QString error;
    bool conTodas = false, todasVista = false, incompleta = false;
    for (const Pata &p : m_patas) {
        datos = datos || p.docs;
        if (error.isEmpty() && p.fallo)
            error = *p.fallo;
        if (p.pata.campo.isEmpty() && !todasVista) {
            todasVista = true;
            conTodas = bool(p.docs);
        }
        incompleta = incompleta || (!p.pata.campo.isEmpty() && p.fallo);
    }
    // Data from any leg silences the error, and the failures remain visible through incompleta and
    // conTodas. Without data only the error counts.
    if (datos)
        error.clear();
    else
        conTodas = incompleta = false;
    // Raised on every call, even when no signal follows, so values cached by revision are computed
    // again after each answer.
    ++m_revision;
    // Compared with the old values before they are replaced. Leaving the loading state is a change
    // in itself, even if the list is equal.
    const bool otro = cambioLista || conTodas != m_conTodas || incompleta != m_incompleta || error != m_error || m_cargando;
    m_conTodas = conTodas;
    m_incompleta = incompleta;
    m_error = error;
    m_cargando = false;
    if (otro)
        emit cambio();
}

namespace {

// An already resolved result with InvalidArgument, so callers handle bad input just like a write
// that failed. Nothing reaches the database.
db::Async<db::Status> sinHacer()
{
    auto [a, r] = db::Async<db::Status>::make();
    r.resolve(db::Status(db::Error(db::Code::InvalidArgument)));
    return a;
}

// The time comes from this device's clock, unlike the server times of the request's own fields, so
// the two need not agree. A blank note is left out rather than stored empty.
db::Value entradaHistorial(const QString &estado, const QString &uid, const QString &nombre, const QString &nota)
{
    db::MapEntries e{{"estado", estado.toStdString()},
                     {"porUid", uid.toStdString()},
                     {"porNombre", TaIdentidad::miNombreParaGuardar(nombre).toStdString()},
                     {"ts", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}};
    if (const QString n = nota.trimmed(); !n.isEmpty())
        e.emplace_back("nota", n.toStdString());
    return db::Value(std::move(e));
}

// The name stored for whom a request goes to: the public form of the name shown, none for a
// placeholder ("Sin nombre", "Cuenta").
QString nombreDeQuienDecide(const QString &mostrado)
{
    const QString n = TaIdentidad::nombrePublico(mostrado);
    const QString bajo = n.toLatin1().toLower();
    return bajo == "sin nombre" || bajo == "cuenta" ? QString() : n;
}

db::Value marca(const QDateTime &f)
{
    return db::Value(db::Timestamp::fromMillis(f.toMSecsSinceEpoch()));
}

} // namespace

bool SolicitudesStore::enLinea() const
{
    return m_db.online();
}

// Writes the request and its activity entry. A blank title, an empty uid or an invalid company id
// writes nothing.
db::Async<db::Status> SolicitudesStore::crear(const QString &empresaId, const Nueva &n, const QString &miUid,
                                              const QString &miNombre)
{
    const QString titulo = n.titulo.trimmed();
    if (!escuchasEmpresa::idValido(empresaId) || titulo.isEmpty() || miUid.isEmpty())
        return sinHacer();
    const TipoSolicitud tipo = tipoSolicitudInfo(n.tipo);
    db::MapEntries datos;
    // Only the details that the request's type uses are stored; values typed for another type are
    // dropped without an error.
    if (tipo.fechas) {
        if (n.fechaInicio)
            datos.emplace_back("fechaInicio", marca(*n.fechaInicio));
        if (n.fechaFin)
            datos.emplace_back("fechaFin", marca(*n.fechaFin));
        // Counts calendar days in local time with both ends included: the 3rd to the 5th gives 3,
        // and a single day gives 1. Hours do not matter, so 23:00 to 01:00 of the next day counts
        // 2.
        if (n.fechaInicio && n.fechaFin)
            datos.emplace_back("dias", std::int64_t(n.fechaInicio->toLocalTime().date().daysTo(n.fechaFin->toLocalTime().date()) + 1));
    }
    if (tipo.monto && n.monto)
        datos.emplace_back("monto", *n.monto);
    if (const QString x = n.extra.trimmed(); tipo.extra && !x.isEmpty())
        datos.emplace_back("extra", x.toStdString());
    // The user cannot be a recipient of his own request. If nobody is left after this filter, the
    // request goes to the administrators.
    QStringList destinatarios;
    for (const QString &u : n.destinatarios)
        if (!u.isEmpty() && u != miUid)
            destinatarios.append(u);
    QStringList observadores;
    for (const QString &u : n.observadores)
        if (!u.isEmpty())
            observadores.append(u);

    // The reference gets its id here, before anything is written, so the activity entry can point
    // to the request within the same batch.
    const db::DocumentReference doc = m_db.collection(escuchasEmpresa::ruta(empresaId, "/solicitudes")).document();
    db::FieldInputs f{{db::FieldPath::field("tipo"), tipo.nombre.toStdString()},
                      {db::FieldPath::field("titulo"), titulo.toStdString()},
                      {db::FieldPath::field("descripcion"), n.descripcion.trimmed().toStdString()},
                      {db::FieldPath::field("prioridad"), n.prioridad.toStdString()},
                      {db::FieldPath::field("solicitante"), TaIdentidad::miNombreParaGuardar(miNombre).toStdString()},
                      {db::FieldPath::field("solicitanteUid"), miUid.toStdString()},
                      {db::FieldPath::field("estado"), std::string("Nueva")},
                      {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()},
                      {db::FieldPath::field("historial"),
                       db::Value::array({entradaHistorial("Nueva", miUid, miNombre, QStringLiteral("Solicitud creada"))})}};
    // A partial copy that is never stored: it carries only the people involved, for
    // participantesDeSolicitud to work out who takes part.
    SolicitudEmpresa s;
    s.solicitanteUid = miUid;
    s.observadores = observadores;
    if (!destinatarios.isEmpty()) {
        // The first recipient becomes both the approver and the one it is addressed to, so the
        // order of the recipients matters. The rest appear only in destinatarios.
        const QString &r = destinatarios.front();
        f.push_back({db::FieldPath::field("aprobadorUid"), r.toStdString()});
        f.push_back({db::FieldPath::field("aprobador"), nombreDeQuienDecide(n.nombreDe ? n.nombreDe(r) : QString()).toStdString()});
        f.push_back({db::FieldPath::field("dirigidaUid"), r.toStdString()});
        f.push_back({db::FieldPath::field("destinatarios"), LectorCampos::valorListaTextos(destinatarios)});
        s.destinatarios = destinatarios;
        s.dirigidaUid = s.aprobadorUid = r;
    } else {
        // Routed to the administrators: the mark their leg asks for (nothing else names them).
        f.push_back({db::FieldPath::field("paraAdministradores"), true});
    }
    if (!observadores.isEmpty())
        f.push_back({db::FieldPath::field("observadores"), LectorCampos::valorListaTextos(observadores)});
    if (!datos.empty())
        f.push_back({db::FieldPath::field("datos"), db::Value(std::move(datos))});
    if (!n.adjuntos.isEmpty())
        f.push_back({db::FieldPath::field("adjuntos"), mapaAdjuntosEmp(n.adjuntos)});
    if (escuchasEmpresa::idValido(n.chatId))
        f.push_back({db::FieldPath::field("chatId"), n.chatId.toStdString()});
    // One batch for both writes, so there is never a request without its entry or an entry without
    // its request.
    db::WriteBatch lote = m_db.batch();
    lote.set(doc, f);
    anotarActividadEmp(lote, doc,
                       {QStringLiteral("creado"), miUid, miNombre, QStringLiteral("solicitud"), titulo,
                        QStringLiteral("Solicitud creada"), {}, {}, participantesDeSolicitud(s), empresaId});
    return lote.commit();
}

// Moves the request to a new state and makes whoever does it the approver, replacing the one
// stored before. It does not check that the move makes sense from the current state.
db::Async<db::Status> SolicitudesStore::cambiarEstado(const QString &empresaId, const SolicitudEmpresa &s,
                                                      const QString &estado, const QString &motivo, const QString &nota,
                                                      const QString &miUid, const QString &miNombre,
                                                      const QString &evidencia, const QStringList &evidencias)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(s.id) || estado.isEmpty())
        return sinHacer();
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/solicitudes/") + s.id.toStdString());
    // The history entry is added with a union instead of rewriting the array, so entries written
    // meanwhile by others are kept.
    db::FieldInputs f{{db::FieldPath::field("estado"), estado.toStdString()},
                      {db::FieldPath::field("aprobadorUid"), miUid.toStdString()},
                      {db::FieldPath::field("aprobador"), TaIdentidad::miNombreParaGuardar(miNombre).toStdString()},
                      {db::FieldPath::field("actualizadaTs"), db::FieldValue::serverTimestamp()},
                      {db::FieldPath::field("historial"), db::FieldValue::arrayUnion({entradaHistorial(estado, miUid, miNombre, nota)})}};
    if (const QString m = motivo.trimmed(); !m.isEmpty())
        f.push_back({db::FieldPath::field("motivo"), m.toStdString()});
    // These three states stamp the resolution time; any other leaves a stored one as it was.
    const bool resuelta = estado == QLatin1String("Realizada") || estado == QLatin1String("Rechazada") ||
                          estado == QLatin1String("Aprobada");
    if (resuelta)
        f.push_back({db::FieldPath::field("resueltaTs"), db::FieldValue::serverTimestamp()});
    // A state without a type here still updates the request but leaves no activity entry. The
    // accented state is compared as UTF-16, since a Latin-1 literal would read the accent's two
    // UTF-8 bytes as two characters.
    const QString tipo = estado == QLatin1String("Rechazada") ? QStringLiteral("rechazado")
                         : resuelta                           ? QStringLiteral("completado")
                         : estado == u"En revisión"           ? QStringLiteral("comenzado")
                                                              : QString();
    // A refusal with an empty note, or one of only spaces and tabs, gets a standard sentence in
    // the activity entry. The history keeps the original note, which entradaHistorial omits when
    // blank.
    QString notaEntrada = nota;
    if (estado == QLatin1String("Rechazada")) {
        bool vacia = true;
        for (const QChar c : nota)
            vacia = vacia && (c == QLatin1Char(' ') || c == QLatin1Char('\t'));
        if (vacia)
            notaEntrada = QStringLiteral("Solicitud rechazada");
    }
    db::WriteBatch lote = m_db.batch();
    lote.update(doc, f);
    if (!tipo.isEmpty())
        anotarActividadEmp(lote, doc, {tipo, miUid, miNombre, QStringLiteral("solicitud"), s.titulo, notaEntrada, evidencia,
                                       evidencias, participantesDeSolicitud(s, miUid), empresaId});
    return lote.commit();
}

// The requester's closing of the request. It has its own time field and leaves the approver and
// the resolution time untouched, so who resolved it and when are not lost.
db::Async<db::Status> SolicitudesStore::confirmarCierre(const QString &empresaId, const SolicitudEmpresa &s,
                                                        const QString &miUid, const QString &miNombre)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(s.id))
        return sinHacer();
    const QString nota = QStringLiteral("Confirmada por el solicitante");
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/solicitudes/") + s.id.toStdString());
    db::WriteBatch lote = m_db.batch();
    lote.update(doc, {{db::FieldPath::field("estado"), std::string("Completada")},
                      {db::FieldPath::field("completadaTs"), db::FieldValue::serverTimestamp()},
                      {db::FieldPath::field("historial"),
                       db::FieldValue::arrayUnion({entradaHistorial("Completada", miUid, miNombre, nota)})}});
    anotarActividadEmp(lote, doc, {QStringLiteral("completado"), miUid, miNombre, QStringLiteral("solicitud"), s.titulo,
                                   nota, {}, {}, participantesDeSolicitud(s), empresaId});
    return lote.commit();
}

// The comment goes only into the activity entry: neither the state nor the history of the request
// is written here. A blank text is refused.
db::Async<db::Status> SolicitudesStore::comentar(const QString &empresaId, const SolicitudEmpresa &s, const QString &texto,
                                                 const QString &miUid, const QString &miNombre)
{
    const QString nota = texto.trimmed();
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(s.id) || nota.isEmpty() || miUid.isEmpty())
        return sinHacer();
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/solicitudes/") + s.id.toStdString());
    db::WriteBatch lote = m_db.batch();
    anotarActividadEmp(lote, doc, {QStringLiteral("comentado"), miUid, miNombre, QStringLiteral("solicitud"), s.titulo, nota,
                                   {}, {}, participantesDeSolicitud(s, std::nullopt, std::nullopt, {miUid}), empresaId});
    return lote.commit();
}

// The union skips uids already observing and keeps those added meanwhile from elsewhere. No
// history or activity entry is written.
db::Async<db::Status> SolicitudesStore::agregarObservadores(const QString &empresaId, const SolicitudEmpresa &s,
                                                            const QStringList &uids)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(s.id) || uids.isEmpty())
        return sinHacer();
    db::Array a;
    for (const QString &u : uids)
        if (!u.isEmpty())
            a.push_back(db::Value(u.toStdString()));
    return m_db.document(escuchasEmpresa::ruta(empresaId, "/solicitudes/") + s.id.toStdString())
        .update({{db::FieldPath::field("observadores"), db::FieldValue::arrayUnion(std::move(a))}});
}

// Cancelling deletes the document instead of setting a state, so the request leaves the list once
// the legs holding it report it gone. No history or activity entry is written here.
db::Async<db::Status> SolicitudesStore::cancelar(const QString &empresaId, const SolicitudEmpresa &s)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(s.id))
        return sinHacer();
    return m_db.document(escuchasEmpresa::ruta(empresaId, "/solicitudes/") + s.id.toStdString()).deleteDocument();
}
