/*
 * Finds the stored record behind a chat card, shares one listener per record path among the cards,
 * and works out from the data whether a card offers closing, shows a closed label or keeps room.
 * VigiaRegistro::arrancar gets the path through resolver and then calls mirar; snapshots return
 * through the cambio signal, and vista supplies what estadoCierre needs. Each mirar needs one
 * matching soltar, because the user count protects an entry from being trimmed. Coroutines check a
 * QPointer after a wait before they touch their object again, since it may have been destroyed
 * meanwhile.
 */
#include "chat/hojas/RegistrosChat.h"

#include "company/solicitudes/SolicitudesStore.h"
#include "model/LectorCampos.h"
#include "permissions/TaAutorizacion.h"
#include "platform/cliente/Database.h"
#include "model/PausaReloj.h"

#include <QCoroFuture>
#include <QPointer>
#include <QPromise>

namespace {

using LectorCampos::campo;

std::string s(const QString &t) { return t.toStdString(); }

QString textoDe(const db::Value &d, std::string_view k) { return LectorCampos::texto(campo(d, k)).value_or(QString()); }

// Ids become parts of database paths, so they are checked before they are joined into one.
bool idValido(const QString &id) { return !id.isEmpty() && db::Path::isValidId(s(id)); }

const QStringList &tiposRegistro()
{
    static const QStringList l = {QStringLiteral("tarea"),  QStringLiteral("compromiso"), QStringLiteral("decision"),
                                  QStringLiteral("recordatorio"), QStringLiteral("evento"), QStringLiteral("solicitud")};
    return l;
}

DecisionCierre aviso(const char *titulo, const char *detalle, const char *simbolo)
{
    return {false, QString::fromUtf8(titulo), QString::fromUtf8(detalle), QString::fromUtf8(simbolo)};
}

const DecisionCierre kPuede{true, {}, {}, {}};

bool eliminado(const db::Value &datos)
{
    return LectorCampos::booleano(campo(datos, "eliminado")).value_or(false);
}

// A missing or non-timestamp "ts" gives the lowest possible number, which puts undated records
// behind dated ones.
std::int64_t msDe(const db::Value &datos)
{
    const db::Value *ts = campo(datos, "ts");
    return ts && ts->isTimestamp() ? ts->timestampValue().toMillis() : std::numeric_limits<std::int64_t>::min();
}

// The record of card message `m` among a chat's records, in the order received: one made from the
// message wins at once; else the newest (by "ts", none the oldest; ties in the order received) of
// those whose title field is exactly `clave`. Deleted ones never count.
const db::DocumentSnapshot *elegirRegistro(const std::vector<db::DocumentSnapshot> &docs, const QString &msgId,
                                           std::string_view campoTitulo, const QString &clave)
{
    // The result points into `docs`, so it is valid only while that vector lives.
    const db::DocumentSnapshot *mejor = nullptr;
    std::int64_t mejorMs = 0;
    for (const db::DocumentSnapshot &d : docs) {
        const db::Value datos = d.data();
        if (eliminado(datos))
            continue;
        if (textoDe(datos, "mensajeOrigenId") == msgId)
            return &d;
        // With an empty title key only a record made from the message can match; buscar relies on
        // this for its first read.
        if (clave.isEmpty())
            continue;
        const std::optional<QString> titulo = LectorCampos::texto(campo(datos, campoTitulo));
        if (!titulo || *titulo != clave)
            continue;
        const std::int64_t ms = msDe(datos);
        // `!mejor` lets the first match in even when it is undated, as its minimum value would not
        // beat the initial 0. For times 100, 300 and 300 the second record is kept, because an
        // equal time doesn't replace it.
        if (!mejor || ms > mejorMs) {
            mejor = &d;
            mejorMs = ms;
        }
    }
    return mejor;
}

std::optional<QString> rutaDe(const db::DocumentSnapshot *d)
{
    return d ? std::optional<QString>(QString::fromStdString(d->path().toString())) : std::nullopt;
}

} // namespace

QString taTipoRegistroDeCard(const Mensaje &m)
{
    const QString clave = m.claveCard();
    // `registroTipo` counts only when the card has no key. A key outside the known types gives an
    // empty type, with no second try through `registroTipo`.
    const QString t = clave.isEmpty() ? m.registroTipo : clave;
    return tiposRegistro().contains(t) ? t : QString();
}

// Either sign is enough: "hecha" set to true, or the state "Completada" whatever its case and
// outer spaces. A false "hecha" doesn't overrule the state.
bool taTareaHechaDoc(const db::Value &datos)
{
    if (LectorCampos::booleano(campo(datos, "hecha")).value_or(false))
        return true;
    return textoDe(datos, "estado").simplified().compare(QLatin1String("Completada"), Qt::CaseInsensitive) == 0;
}

// The button needs an open task, a user involved in it and no pending acceptance of theirs. The
// creator counts as involved even when others are responsible.
bool taOfreceCompletarTareaEnChat(const db::Value &datos, const QString &miUid)
{
    const QString yo = miUid.trimmed();
    if (yo.isEmpty() || taTareaHechaDoc(datos))
        return false;
    const QString creador = textoDe(datos, "creadorUid");
    const QString asignado = textoDe(datos, "asignadoUid");
    QStringList gente = LectorCampos::listaTextosPorPosicion(campo(datos, "responsables"));
    gente.removeAll(QString());
    // The single-person fields stand in only when the list has no usable uid.
    if (gente.isEmpty())
        gente = {textoDe(datos, "responsableUid"), asignado};
    if (yo != creador && yo != asignado && !gente.contains(yo))
        return false;
    std::optional<QString> aceptacion;
    if (const db::Value *mapa = campo(datos, "aceptacion"))
        aceptacion = LectorCampos::texto(mapa->get(s(yo)));
    // The user's own entry in the acceptance map comes first; the older-style single field is read
    // only for the assignee and only without such an entry. Just the exact text "pendiente" holds
    // the button back, so a task with no acceptance data can be completed.
    if (!aceptacion && yo == asignado)
        aceptacion = LectorCampos::texto(campo(datos, "estadoAsignacion"));
    return aceptacion.value_or(QString()) != QLatin1String("pendiente");
}

// May return an empty list, which decidirCompromiso treats as nobody being responsible. Here
// "asignadoUid" is not consulted, unlike for tasks.
QStringList responsablesEfectivos(const db::Value &datos)
{
    QStringList r = LectorCampos::listaTextosPorPosicion(campo(datos, "responsables"));
    r.removeAll(QString());
    if (r.isEmpty()) {
        const QString uno = textoDe(datos, "responsableUid");
        if (!uno.isEmpty())
            r << uno;
    }
    return r;
}

DecisionCierre decidirCompromiso(const db::Value &datos, const QString &miUid)
{
    // Checked before the person, so even someone responsible is told it is already done.
    if (textoDe(datos, "estado") == QLatin1String("Cumplido"))
        return aviso("Ya está cumplido", "No hace falta hacer nada más.", "checkmark.seal");
    const QStringList resp = responsablesEfectivos(datos);
    if (!miUid.isEmpty() && resp.contains(miUid))
        return kPuede;
    // The creator may close it only while nobody is responsible. With creator "a" and no
    // responsible person, "a" can; once the list holds "b", only "b" can.
    if (resp.isEmpty() && !miUid.isEmpty() && textoDe(datos, "creadorUid") == miUid)
        return kPuede;
    return aviso("No puedes darlo por cumplido", "Solo quien tiene el compromiso puede darlo por cumplido.",
                 "person.crop.circle.badge.xmark");
}

// An admin passes without being a recipient, but an empty uid fails even for an admin. That first
// check also keeps an empty "destinatarioUid" from matching an unknown user.
bool solicitudPuedeDecidir(const db::Value &datos, const QString &miUid, bool esAdmin)
{
    if (miUid.isEmpty())
        return false;
    if (esAdmin)
        return true;
    QStringList para = LectorCampos::listaTextosPorPosicion(campo(datos, "destinatarios"));
    para << textoDe(datos, "destinatarioUid");
    return para.contains(miUid);
}

DecisionCierre decidirSolicitud(const db::Value &datos, const QString &miUid, bool esAdmin)
{
    const QString estado = textoDe(datos, "estado");
    static const QStringList abiertos = {QStringLiteral("Nueva"), QStringLiteral("Pendiente"), QStringLiteral("En revisión")};
    if (abiertos.contains(estado)) {
        // Comes before the admin check, so an admin who made the request can't mark it as done
        // either.
        if (!miUid.isEmpty() && textoDe(datos, "solicitanteUid") == miUid)
            return aviso("La pediste tú", "La marca como realizada quien la recibe.", "person.crop.circle.badge.xmark");
        if (solicitudPuedeDecidir(datos, miUid, esAdmin))
            return kPuede;
        return aviso("No puedes marcarla como realizada",
                     "Solo quien recibe la solicitud, o quien puede aprobar solicitudes, puede marcarla como realizada.",
                     "person.crop.circle.badge.xmark");
    }
    if (estado == QLatin1String("Rechazada"))
        return aviso("Ya se rechazó", "No hace falta hacer nada más.", "slash.circle");
    return aviso("Ya está resuelta", "No hace falta hacer nada más.", "checkmark.seal");
}

// At most one of `ofrece`, `reserva` and `rotulo` is set in the result; with none set the card has
// no close area.
EstadoCierreCard estadoCierre(const QString &tipo, bool conCerrar, const QString &empresaId, const QString &chatId,
                              const QString &miUid, const VistaRegistro &v, bool esAdminSolicitudes)
{
    EstadoCierreCard r;
    if (!conCerrar)
        return r;
    const bool hay = !empresaId.isEmpty() && !chatId.isEmpty();
    if (!hay) {
        // Outside a conversation: nothing is watched, the button always shows.
        r.ofrece = true;
        return r;
    }
    if (!v.datos) {
        // Room is kept while the lookup runs or a found record hasn't had its first snapshot. Once
        // a snapshot has come without data, as for a deleted record, `reserva` is false and the
        // area goes away.
        r.reserva = !v.resuelto || v.arrancando || (v.hayDocumento && !v.escuchado);
        return r;
    }
    const db::Value &d = *v.datos;
    // Without a user nothing is offered, yet the closed label below can still show. Types other
    // than these three get neither.
    if (!miUid.isEmpty()) {
        if (tipo == QLatin1String("tarea"))
            r.ofrece = taOfreceCompletarTareaEnChat(d, miUid);
        else if (tipo == QLatin1String("compromiso"))
            r.ofrece = decidirCompromiso(d, miUid).puede;
        else if (tipo == QLatin1String("solicitud"))
            r.ofrece = solicitudPuedeDecidir(d, miUid, esAdminSolicitudes) &&
                       decidirSolicitud(d, miUid, esAdminSolicitudes).puede;
    }
    if (r.ofrece)
        return r;
    if (tipo == QLatin1String("tarea") && taTareaHechaDoc(d))
        r.rotulo = QStringLiteral("Completada");
    else if (tipo == QLatin1String("compromiso") && textoDe(d, "estado") == QLatin1String("Cumplido"))
        r.rotulo = QStringLiteral("Cumplido");
    else if (tipo == QLatin1String("solicitud")) {
        static const QStringList hechas = {QStringLiteral("Realizada"), QStringLiteral("Aprobada"), QStringLiteral("Completada")};
        // "Rechazada" is not in this list, so a rejected request shows no label.
        if (hechas.contains(textoDe(d, "estado")))
            r.rotulo = QStringLiteral("Resuelta");
    }
    return r;
}

BotonCierre botonCierre(const QString &tipo)
{
    if (tipo == QLatin1String("compromiso"))
        return {QStringLiteral("Marcar como cumplido…"), QStringLiteral("checkmark.seal"), QStringLiteral("Se abre igual que en Memoria")};
    if (tipo == QLatin1String("solicitud"))
        return {QStringLiteral("Marcar realizada…"), QStringLiteral("checkmark.seal.fill"), QStringLiteral("Se abre igual que en Solicitudes")};
    // Also the answer for an empty or unknown type, which the placeholder and the symbol fallback
    // of cierreTarjeta make use of.
    return {QStringLiteral("Marcar como completada…"), QStringLiteral("checkmark.circle"), QStringLiteral("Se abre igual que en Trabajo")};
}

// --- The shared store ---

struct RegistrosChat::Pendiente {
    // One lookup in progress. The first caller fills the promise and later callers with the same
    // key wait on the future, so they share one search.
    QPromise<std::optional<QString>> promesa;
    QFuture<std::optional<QString>> futuro;
};

// The limit is raised to at least 1, so one unused record can stay open for a card that comes
// back.
RegistrosChat::RegistrosChat(db::Database &db, int maximo, QObject *parent)
    : QObject(parent), m_db(db), m_maximo(std::max(1, maximo)), m_relojCartas(&Reloj::sistema())
{
}

RegistrosChat::~RegistrosChat()
{
    for (const auto &e : std::as_const(m_entradas))
        e->escucha.remove();
    // Unfinished lookups are completed with no result; otherwise coroutines waiting on these
    // futures would stay suspended.
    for (const auto &p : std::as_const(m_pendientes))
        if (!p->futuro.isFinished()) {
            p->promesa.addResult(std::nullopt);
            p->promesa.finish();
        }
}

// An empty result means there is nowhere to look, and buscar then gives up. Reminders live under
// the user, as in "empresas/e1/usuarios/u1/recordatorios", so they alone need a valid uid.
QString RegistrosChat::coleccionDe(const QString &tipo, const QString &empresaId, const QString &miUid)
{
    if (!idValido(empresaId))
        return {};
    const QString base = QStringLiteral("empresas/") + empresaId;
    if (tipo == QLatin1String("tarea"))
        return base + QStringLiteral("/tareas");
    if (tipo == QLatin1String("compromiso"))
        return base + QStringLiteral("/acuerdos");
    if (tipo == QLatin1String("decision"))
        return base + QStringLiteral("/decisiones");
    if (tipo == QLatin1String("solicitud"))
        return base + QStringLiteral("/solicitudes");
    if (tipo == QLatin1String("evento"))
        return base + QStringLiteral("/eventos");
    if (tipo == QLatin1String("recordatorio") && idValido(miUid))
        return base + QStringLiteral("/usuarios/") + miUid + QStringLiteral("/recordatorios");
    return {};
}

// Answers from memory, else joins a lookup of the same key, else starts one. The parameters are
// taken by value because the coroutine can outlive the caller's objects.
QCoro::Task<std::optional<QString>> RegistrosChat::resolver(Mensaje m, QString empresaId, QString chatId)
{
    const QString clave = claveDe(m, empresaId, chatId);
    if (const auto it = m_resueltos.constFind(clave); it != m_resueltos.cend())
        co_return *it;
    if (const std::shared_ptr<Pendiente> p = m_pendientes.value(clave)) {
        // The same message is being looked up already: wait for that answer.
        QFuture<std::optional<QString>> f = p->futuro;
        co_await f;
        // A future can end without a result, for instance when cancelled, and reading one then is
        // not allowed.
        co_return f.resultCount() > 0 ? f.result() : std::nullopt;
    }
    auto p = std::make_shared<Pendiente>();
    p->futuro = p->promesa.future();
    p->promesa.start();
    // Entered before the first wait, so a second call made during the search finds it and joins.
    m_pendientes.insert(clave, p);
    QPointer<RegistrosChat> yo = this;
    const std::optional<QString> r = co_await buscar(m, empresaId, chatId);
    // Published before the check on `yo`: the coroutine shares ownership of `p`, so waiters can be
    // answered even if the store is gone.
    p->promesa.addResult(r);
    p->promesa.finish();
    if (!yo)
        co_return r;
    m_pendientes.remove(clave);
    // Only found records are remembered: a card can show before its record is written.
    if (r)
        recordar(clave, *r);
    co_return r;
}

// Builds keys such as "e1/c1/m1/tarea/r1". As the type and record id are part of it, a message
// that later gains a record id is looked up afresh.
QString RegistrosChat::claveDe(const Mensaje &m, const QString &empresaId, const QString &chatId)
{
    return empresaId + QLatin1Char('/') + chatId + QLatin1Char('/') + m.id + QLatin1Char('/') + taTipoRegistroDeCard(m) +
           QLatin1Char('/') + m.registroId;
}

void RegistrosChat::recordar(const QString &clave, const QString &ruta)
{
    // A key is queued once: remembering it again replaces the path but keeps its age, and the
    // oldest keys leave first.
    if (!m_resueltos.contains(clave))
        m_ordenResueltos.append(clave);
    m_resueltos.insert(clave, ruta);
    while (m_ordenResueltos.size() > kMaximoResueltos)
        m_resueltos.remove(m_ordenResueltos.takeFirst());
}

void RegistrosChat::anotarRegistro(const Mensaje &m, const QString &empresaId, const QString &chatId, const QString &ruta)
{
    if (m.id.isEmpty() || ruta.isEmpty())
        return;
    // Remembered before the signal, so a card that looks again in response gets this path without
    // a query.
    recordar(claveDe(m, empresaId, chatId), ruta);
    emit registroAnotado(m.id);
}

QCoro::Task<std::optional<QString>> RegistrosChat::buscar(Mensaje m, QString empresaId, QString chatId)
{
    const QString tipo = taTipoRegistroDeCard(m);
    const QString col = coleccionDe(tipo, empresaId, m.miUid);
    if (col.isEmpty() || !idValido(chatId))
        co_return std::nullopt;
    // A usable id settles the path without a read, so the record may turn out not to exist; the
    // listener finds that out. An event's own id goes before `registroId`.
    const QString directo = tipo == QLatin1String("evento") && !m.eventoId.isEmpty() ? m.eventoId : m.registroId;
    if (idValido(directo))
        co_return col + QLatin1Char('/') + directo;
    if (!idValido(m.id))
        co_return std::nullopt;
    // Counts searches that get past the direct id, once each, even if two reads follow.
    ++m_consultas;
    // Else a record of this chat: the one made from the message, or one titled as its card.
    const QString clave = !m.titulo.isEmpty() ? m.titulo : m.texto;
    const std::string_view campoTitulo = tipo == QLatin1String("recordatorio") ? "texto" : "titulo";
    if (tipo == QLatin1String("solicitud")) {
        const bool todas = m_todasSolicitudes ? m_todasSolicitudes()
                                              : TaAutorizacion::compartida().esAdmin()
                                                    || TaAutorizacion::compartida().resuelto(TaPermiso::aprobarSolicitudes);
        // Requests are read leg by leg according to what the user may see, and the match is then
        // picked in memory.
        const std::optional<std::vector<db::DocumentSnapshot>> candidatas =
            co_await solicitudesDelChat(col, chatId, m.miUid, todas);
        if (!candidatas)
            co_return std::nullopt;
        co_return rutaDe(elegirRegistro(*candidatas, m.id, campoTitulo, clave));
    }
    // Two bounded reads of the chat's records: those made from the message, then (none found)
    // those titled as the card, so a chat with many records still finds its own.
    QPointer<RegistrosChat> yo = this;
    const db::CollectionReference coleccion = m_db.collection(s(col));
    const db::FieldPath chat = db::FieldPath::field("chatId");
    const auto deMensaje = co_await coleccion.where(chat, db::Operator::Equal, db::Value(s(chatId)))
                               .where(db::FieldPath::field("mensajeOrigenId"), db::Operator::Equal, db::Value(s(m.id)))
                               .limit(10)
                               .get();
    // A failed read ends as not found, which resolver doesn't remember, so a later call tries
    // again.
    if (!yo || !deMensaje.ok())
        co_return std::nullopt;
    if (const db::DocumentSnapshot *d = elegirRegistro(deMensaje.value().documents(), m.id, campoTitulo, {}))
        co_return rutaDe(d);
    if (clave.isEmpty())
        co_return std::nullopt;
    const auto deTitulo = co_await m_db.collection(s(col))
                              .where(chat, db::Operator::Equal, db::Value(s(chatId)))
                              .where(db::FieldPath::field(std::string(campoTitulo)), db::Operator::Equal, db::Value(s(clave)))
                              .limit(50)
                              .get();
    if (!yo || !deTitulo.ok())
        co_return std::nullopt;
    co_return rutaDe(elegirRegistro(deTitulo.value().documents(), m.id, campoTitulo, clave));
}

QCoro::Task<std::optional<std::vector<db::DocumentSnapshot>>> RegistrosChat::solicitudesDelChat(QString col, QString chatId,
                                                                                                QString miUid, bool todas)
{
    const QList<PataSolicitudes> patas = BandejaSolicitudesPlan::patas(miUid, todas);
    if (patas.isEmpty() || col.isEmpty() || !idValido(chatId))
        co_return std::nullopt;
    QPointer<RegistrosChat> yo = this;
    std::vector<db::DocumentSnapshot> docs;
    // A request can come from several legs. The later copy replaces the earlier one in place: a, b
    // and then b, c give a, b, c with the second b.
    QHash<QString, std::size_t> porId;
    bool respondio = false;
    for (const PataSolicitudes &p : patas) {
        const auto r = co_await SolicitudesStore::consulta(m_db.collection(s(col)), p, chatId).get();
        if (!yo)
            co_return std::nullopt;
        if (!r.ok())
            continue;   // refused (no right to that leg) or unreachable: the others still count
        respondio = true;
        for (const db::DocumentSnapshot &d : r.value().documents()) {
            const QString id = QString::fromStdString(std::string(d.id()));
            if (const auto it = porId.constFind(id); it != porId.cend())
                docs[*it] = d;
            else {
                porId.insert(id, docs.size());
                docs.push_back(d);
            }
        }
    }
    // No answer from any leg gives nothing, while legs that answered without matches give an empty
    // list.
    if (!respondio)
        co_return std::nullopt;
    co_return docs;
}

void RegistrosChat::mirar(const QString &ruta)
{
    if (ruta.isEmpty())
        return;
    std::shared_ptr<Entrada> &e = m_entradas[ruta];
    if (!e)
        e = std::make_shared<Entrada>();
    // Counted before the early return, so a card that joins an open listener still holds the
    // record.
    ++e->usuarios;
    if (e->escucha.active())
        return;
    // The entry owns the listener, so a shared pointer captured in the callback would form a cycle
    // and keep both alive.
    std::weak_ptr<Entrada> debil = e;
    QPointer<RegistrosChat> yo = this;
    e->escucha = m_db.document(s(ruta)).addSnapshotListener([yo, debil, ruta](const db::Result<db::DocumentSnapshot> &r) {
        const std::shared_ptr<Entrada> en = debil.lock();
        if (!yo || !en)
            return;
        if (r.ok() && r.value().exists())
            en->datos = r.value().data(db::ServerTimestampBehavior::Estimate);
        else
            en->datos.reset(); // deleted, or no longer readable
        // Set for errors and missing records too; otherwise cards would keep an empty placeholder
        // forever.
        en->escuchado = true;
        emit yo->cambio(ruta);
    });
    recortar();
}

void RegistrosChat::soltar(const QString &ruta)
{
    const std::shared_ptr<Entrada> e = m_entradas.value(ruta);
    // An unknown path or a release too many is ignored, which keeps the count from going below
    // zero.
    if (!e || e->usuarios == 0)
        return;
    // The last release only stamps the entry with a growing number. Its listener stays open within
    // the limit, so a card scrolled back into view has its data at once.
    if (--e->usuarios == 0)
        e->uso = ++m_reloj;
    recortar();
}

// Closes the longest-unused records until the limit holds. With a limit of 2, A unused at stamp 3,
// B unused at stamp 1 and C in use, B goes.
void RegistrosChat::recortar()
{
    while (m_entradas.size() > m_maximo) {
        QString viejo;
        quint64 menor = std::numeric_limits<quint64>::max();
        for (auto it = m_entradas.cbegin(); it != m_entradas.cend(); ++it)
            if (it.value()->usuarios == 0 && it.value()->uso < menor) {
                menor = it.value()->uso;
                viejo = it.key();
            }
        if (viejo.isEmpty())
            return; // every record kept is on screen
        m_entradas.take(viejo)->escucha.remove();
    }
}

// No value can mean an unknown path, no snapshot yet or a record that is gone; `escuchado`
// separates the waiting case.
std::optional<db::Value> RegistrosChat::datos(const QString &ruta) const
{
    const std::shared_ptr<Entrada> e = m_entradas.value(ruta);
    return e ? e->datos : std::nullopt;
}

bool RegistrosChat::escuchado(const QString &ruta) const
{
    const std::shared_ptr<Entrada> e = m_entradas.value(ruta);
    return e && e->escuchado;
}

int RegistrosChat::usuarios(const QString &ruta) const
{
    const std::shared_ptr<Entrada> e = m_entradas.value(ruta);
    return e ? e->usuarios : 0;
}

int RegistrosChat::escuchas() const
{
    int n = 0;
    for (const auto &e : m_entradas)
        n += e->escucha.active() ? 1 : 0;
    return n;
}

void RegistrosChat::anotarCierreEnMenu(const QString &mensajeId, bool ofrece)
{
    if (mensajeId.isEmpty())
        return;
    const auto it = m_cierreEnMenu.constFind(mensajeId);
    // Signals only a real change, so repeating the same value during a repaint causes no further
    // update. A first note counts as a change even when false.
    if (it != m_cierreEnMenu.cend() && *it == ofrece)
        return;
    m_cierreEnMenu.insert(mensajeId, ofrece);
    emit cierreEnMenuCambio(mensajeId);
}

// --- One card's watch ---

VigiaRegistro::VigiaRegistro(RegistrosChat &registros, QObject *parent) : QObject(parent), m_registros(registros)
{
    connect(&m_registros, &RegistrosChat::cambio, this, [this](const QString &ruta) {
        // The store announces changes of every watched path, so each card filters for its own.
        if (!m_mirando || m_ruta != ruta)
            return;
        m_datos = m_registros.datos(ruta);
        emit cambio();
    });
    // A record made after this card looked for it: look again.
    connect(&m_registros, &RegistrosChat::registroAnotado, this, [this](const QString &msgId) {
        // Only a card whose lookup ended empty-handed starts again; one still searching or already
        // watching needs no restart.
        if (msgId != m_mensaje.id || m_mirando || m_arrancando || !m_resuelto)
            return;
        arrancar(m_mensaje, m_empresaId, m_chatId);
    });
}

VigiaRegistro::~VigiaRegistro() { parar(); }

// Ignored while a lookup or watch is under way, so moving to another message takes a parar first.
void VigiaRegistro::arrancar(const Mensaje &m, const QString &empresaId, const QString &chatId)
{
    if (m_mirando || m_arrancando)
        return;
    m_mensaje = m;
    m_empresaId = empresaId;
    m_chatId = chatId;
    m_arrancando = true;
    emit cambio();
    resolverY(m, empresaId, chatId, m_generacion).then([] {});
}

// The generation is the one current at the start. A different value after a wait means parar was
// called, and this run must leave the state alone.
QCoro::Task<> VigiaRegistro::resolverY(Mensaje m, QString empresaId, QString chatId, quint64 generacion)
{
    QPointer<VigiaRegistro> yo = this;
    QPointer<RegistrosChat> registros = &m_registros;
    if (!registros)
        co_return;
    Reloj &reloj = registros->reloj();
    // A card shown soon after its message may come before its record: it looks again twice.
    const bool reciente = m.ts && m.ts->msecsTo(reloj.ahora()) < RegistrosChat::kRecienteMs;
    std::optional<QString> ruta = co_await registros->resolver(m, empresaId, chatId);
    if (!yo || !registros || generacion != m_generacion)
        co_return; // stopped meanwhile
    // Tells the card that a first answer exists, though `m_arrancando` stays true during the
    // retries and so the room is still kept.
    if (!m_resuelto) {
        m_resuelto = true;
        emit cambio();
    }
    // Ends at the first path found. Misses aren't remembered, so each round really searches again.
    for (std::size_t i = 0; !ruta && reciente && i < std::size(RegistrosChat::kEsperasMs); ++i) {
        co_await pausaEn(reloj, RegistrosChat::kEsperasMs[i]);
        if (!yo || !registros || generacion != m_generacion)
            co_return;
        ruta = co_await registros->resolver(m, empresaId, chatId);
        if (!yo || !registros || generacion != m_generacion)
            co_return;
    }
    m_arrancando = false;
    m_resuelto = true;
    m_ruta = ruta;
    if (ruta) {
        // State is set before mirar, so a change signalled during that call already passes this
        // card's filter.
        m_mirando = true;
        m_registros.mirar(*ruta);
        // Another card may have opened this record earlier, in which case no new snapshot is due
        // and the data has to be read here.
        if (m_registros.escuchado(*ruta))
            m_datos = m_registros.datos(*ruta);
    }
    emit cambio();
}

void VigiaRegistro::parar()
{
    // Makes a suspended resolverY quit at its next check. The last data and `m_resuelto` are kept,
    // so vista still has them after a stop and no placeholder flashes on restart.
    ++m_generacion;
    m_arrancando = false;
    // Releases only what this card took through mirar, and clearing `m_mirando` makes a second
    // parar harmless to the count.
    if (m_mirando && m_ruta)
        m_registros.soltar(*m_ruta);
    m_mirando = false;
    m_ruta.reset();
}

VistaRegistro VigiaRegistro::vista() const
{
    VistaRegistro v;
    v.datos = m_datos;
    v.resuelto = m_resuelto;
    v.arrancando = m_arrancando;
    v.hayDocumento = m_ruta.has_value();
    // Asked from the store at each call, because the first snapshot can arrive through a listener
    // shared with other cards.
    v.escuchado = m_ruta && m_registros.escuchado(*m_ruta);
    return v;
}
