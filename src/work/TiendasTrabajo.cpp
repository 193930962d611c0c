/*
 * Keeps live, in-memory copies of a company's goals, task types, agenda events and mood answers,
 * and sends the user's changes to them back to the database. A start() builds a query and hands it
 * to escuchar(), which drops the previous listener and attaches a new one; each answer then goes
 * through recibir() to the store's aplicar(), where the mapear() functions turn documents into
 * structs, and cambio tells the views. A generation number shared by those steps discards answers
 * that belong to an earlier start. Writes go straight to the database and reach the published
 * lists by way of the listener. The remaining functions are lookups and calculations that the
 * views share, such as task type names, file kinds and attendance counts.
 */
#include "work/TiendasTrabajo.h"

#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "model/TaCalendarioTrabajo.h"
#include "work/FechasTrabajo.h"
#include "work/OrdenesTrabajo.h"

#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransactionContext.h"

#include <QPointer>

#include <limits>
#include <utility>

using namespace LectorCampos;

namespace {

// A value that is absent or cannot be read as a list of texts becomes an empty list, so the
// callers need no separate case for it.
QStringList textosDe(const db::Value *v)
{
    return listaTextos(v).value_or(QStringList());
}

} // namespace

// Builds an event from a stored document without ever rejecting it: a field that is missing or of
// another type takes its default. The lists differ in strictness: invitadosInfo and recordatorios
// are taken only when each element is a map, while archivos drops the bad elements one by one.
EventoAgenda EventoAgenda::mapear(const QString &id, const db::Value &datos)
{
    EventoAgenda e;
    e.id = id;
    e.titulo = texto(datos.get("titulo")).value_or(QStringLiteral("Evento"));
    e.creadorUid = texto(datos.get("creadorUid")).value_or(QString());
    e.invitados = textosDe(datos.get("invitados"));
    // Answers that are not text are skipped, so rsvp() counts those invitees as pending.
    if (const db::Value *c = datos.get("confirmaciones"); c && c->isMap())
        for (const auto &[uid, v] : c->mapValue())
            if (v.isString())
                e.confirmaciones.insert(qtexto(uid), qtexto(v.stringValue()));
    e.fecha = LectorCampos::fecha(datos.get("fecha"));
    e.espacioId = texto(datos.get("espacioId")).value_or(QString());
    e.tipo = texto(datos.get("tipo")).value_or(QStringLiteral("Evento"));
    e.notas = texto(datos.get("notas")).value_or(QString());
    e.ubicacion = texto(datos.get("ubicacion")).value_or(QString());
    e.link = texto(datos.get("link")).value_or(QString());
    e.horaFin = LectorCampos::fecha(datos.get("horaFin"));
    e.recurrencia = texto(datos.get("recurrencia")).value_or(QString());
    e.responsables = textosDe(datos.get("responsables"));
    if (const db::Value *i = datos.get("invitadosInfo"); i && i->isArray()) {
        const db::Array &a = i->arrayValue();
        if (std::all_of(a.begin(), a.end(), [](const db::Value &m) { return m.isMap(); }))
            e.invitadosInfo = QList<db::Value>(a.begin(), a.end());
    }
    e.observadores = textosDe(datos.get("observadores"));
    if (const db::Value *r = datos.get("recordatorios"); r && r->isArray()) {
        const db::Array &a = r->arrayValue();
        // One element that is not a map discards the whole list of reminders, so indice has no
        // gaps here and equals the position in e.recordatorios.
        if (std::all_of(a.begin(), a.end(), [](const db::Value &m) { return m.isMap(); }))
            for (std::size_t i = 0; i < a.size(); ++i) {
                RecordatorioTarea x;
                x.tipo = texto(a[i].get("tipo")).value_or(QStringLiteral("antes"));
                x.minutos = entero(a[i].get("minutos")).value_or(0);
                x.dias = entero(a[i].get("dias")).value_or(0);
                x.dia = entero(a[i].get("dia")).value_or(0);
                x.hora = texto(a[i].get("hora")).value_or(QString());
                x.indice = qint64(i);
                e.recordatorios.append(x);
            }
    }
    if (const db::Value *f = datos.get("archivos"); f && f->isArray()) {
        const db::Array &a = f->arrayValue();
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!a[i].isMap())
                continue;
            ArchivoEvento x;
            x.url = recortarBlancos(texto(a[i].get("url")).value_or(QString()));
            // A file without an address is left out, but indice below still takes the stored
            // position. With three stored files and the second one lacking its url, the list holds
            // indices 0 and 2. Keep it that way: ArchivoEvento::id() is built from indice, and
            // renumbering would no longer point at the stored element.
            if (x.url.isEmpty())
                continue;
            const QString nombre = recortarBlancos(texto(a[i].get("nombre")).value_or(QString()));
            x.nombre = nombre.isEmpty() ? QStringLiteral("Archivo") : nombre;
            x.tipo = recortarBlancos(texto(a[i].get("tipo")).value_or(QString()));
            // The kind is worked out from the stored name, not from the "Archivo" default in
            // x.nombre; a blank name has no extension and gives "archivo".
            if (x.tipo.isEmpty())
                x.tipo = tipoArchivoEvento(nombre);
            // A size may be stored as an integer or as a double. The finite and magnitude checks
            // come before the cast because converting NaN or an out-of-range double to qint64 is
            // undefined; the cast drops the fraction, so 1536.7 becomes 1536. Anything else leaves
            // 0.
            if (const db::Value *b = a[i].get("bytes"); b && b->isInteger())
                x.bytes = b->integerValue();
            else if (b && b->isDouble() && std::isfinite(b->doubleValue()) && std::abs(b->doubleValue()) < 9e15)
                x.bytes = qint64(b->doubleValue());
            x.indice = qint64(i);
            e.archivos.append(x);
        }
    }
    e.chatId = texto(datos.get("chatId")).value_or(QString());
    e.mensajeOrigenId = texto(datos.get("mensajeOrigenId")).value_or(QString());
    e.hiloPadreId = texto(datos.get("hiloPadreId")).value_or(QString());
    return e;
}

// Only the text after the last slash is searched for a dot, so a dot in a folder name is not taken
// for an extension. "docs/informe.final.PDF" gives "pdf"; "v1.2/acta" and "acta." give an empty
// extension and so "archivo". The table is built once, on the first call, with lower-case keys,
// which is why the extension is lowered first.
QString tipoArchivoEvento(const QString &nombre)
{
    const QString ultimo = nombre.section(QLatin1Char('/'), -1);
    const qsizetype punto = ultimo.lastIndexOf(QLatin1Char('.'));
    const QString ext = punto < 0 ? QString() : ultimo.mid(punto + 1).toLower();
    static const QHash<QString, QString> tabla = [] {
        QHash<QString, QString> t;
        const std::pair<const char *, QStringList> filas[] = {
            {"imagen", {"jpg", "jpeg", "png", "heic", "gif", "webp"}},
            {"pdf", {"pdf"}},
            {"doc", {"doc", "docx", "txt", "rtf", "pages"}},
            {"hoja", {"xls", "xlsx", "csv", "numbers"}},
            {"presentacion", {"ppt", "pptx", "key"}},
            {"video", {"mp4", "mov", "m4v"}},
            {"audio", {"mp3", "m4a", "wav", "aac"}},
        };
        for (const auto &[tipo, exts] : filas)
            for (const QString &x : exts)
                t.insert(x, QString::fromUtf8(tipo));
        return t;
    }();
    return tabla.value(ext, QStringLiteral("archivo"));
}

// The first appearance decides the position: with creator A, responsables B and A, and invitees C
// and B, the result is A, B, C. The search is linear, which suits lists of people but not very
// long ones.
QStringList participantesDeEvento(const EventoAgenda &e, const QStringList &extra)
{
    QStringList r;
    const auto poner = [&](const QString &u) {
        if (!u.isEmpty() && !r.contains(u))
            r.append(u);
    };
    poner(e.creadorUid);
    for (const QStringList *l : {&e.responsables, &e.invitados, &e.observadores, &extra})
        for (const QString &u : *l)
            poner(u);
    return r;
}

// One copy of the calendar serves both calls, so a change of the shared calendar in between cannot
// mix two sets of rules. The added hour moves the instant inside the target day before it is cut
// back to that day's start. From any time on the 15th the result is the start of the 8th; if that
// cannot be computed, the start of today is used.
QDateTime inicioVentanaAgenda(const QDateTime &ahora)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(ahora, cal);
    // Seven calendar days back, at the start of that day (a clock change keeps it at 00:00).
    const QDateTime antes = TaCalendarioTrabajo::inicioDelDia(hoy.addDays(-7).addSecs(3600), cal);
    return antes.isValid() ? antes : hoy;
}

// The creator is counted first and then skipped among the invitees, so he counts once as attending
// whatever answer is stored for him. With creator A, invitees A, B, C and C, and a single "si"
// from B, the result is si 2, no 0, pendientes 1. Answers from people who are not on the invitee
// list are not counted.
EventoAgenda::Rsvp EventoAgenda::rsvp() const
{
    Rsvp r;
    r.si = creadorUid.isEmpty() ? 0 : 1;
    for (const QString &u : unicosOrdenados(invitados)) {
        if (u == creadorUid)
            continue;
        const QString respuesta = confirmaciones.value(u);
        if (respuesta == QLatin1String("si"))
            ++r.si;
        else if (respuesta == QLatin1String("no"))
            ++r.no;
        else
            ++r.pendientes;
    }
    return r;
}

// Overdue is counted among open tasks only, measured against the start of today and not the
// current minute. The share done runs from 0 to 1, so 3 done of 4 gives 0.75; an empty list gives
// 0 instead of a division by zero.
RepartoTareas repartirTareas(const QList<TareaPtr> &tareas, const QDateTime &ahora)
{
    RepartoTareas r;
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(ahora);
    for (const TareaPtr &t : tareas) {
        if (t->terminada()) {
            r.hechas.append(t);
            continue;
        }
        r.abiertas.append(t);
        if (t->vencidaDesde(hoy))
            ++r.vencidas;
    }
    r.avance = tareas.isEmpty() ? 0.0 : double(r.hechas.size()) / double(tareas.size());
    return r;
}

// Does not go through stop(): by now the derived part is gone, and vaciar() is pure virtual here.
// Raising the generation makes recibir() and fallar() return early if an answer still comes in
// before QObject's destructor clears the QPointers.
TiendaTrabajo::~TiendaTrabajo()
{
    ++m_generacion;
    m_listener.remove();
}

// Raising the generation first turns any answer still on its way into a stale one. m_empresaId is
// left as it was, and start(empresaId()) relies on that: it passes a reference to that very
// member, so clearing it here would empty the argument halfway through the restart.
void TiendaTrabajo::stop()
{
    ++m_generacion;
    m_listener.remove();
    vaciar();
    m_cargando = false;
    m_errorMsg.reset();
    ++m_revision;
    emit cambio();
}

// Being a template defined in this source file, it can only be instantiated by the stores
// implemented here; a store in another source file would need the definition moved to the header.
template <class Q>
void TiendaTrabajo::escuchar(const QString &empresaId, const Q &consulta)
{
    stop();
    m_empresaId = empresaId;
    // Without a company there is nothing to listen to (the query names no collection): the store
    // stays empty, neither loading nor failed.
    if (empresaId.isEmpty())
        return;
    // Read after stop(), which has just raised the number; a value taken earlier would make
    // recibir() refuse the answers of this very listener. m_cargando is also set before the
    // listener is attached, so that an answer delivered during that call would find it already
    // true.
    const quint64 gen = m_generacion;
    m_cargando = true;
    QPointer<TiendaTrabajo> yo(this);
    m_listener = consulta.addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
        if (!yo)
            return;
        if (r.ok())
            yo->recibir(gen, *r);
        else
            yo->fallar(gen, r.error().code() == db::Code::PermissionDenied
                                ? QStringLiteral("No tienes permiso para ver estos datos.")
                            : r.error().code() == db::Code::Unavailable || r.error().code() == db::Code::DeadlineExceeded
                                ? QStringLiteral("No hay conexión con el servidor. Revisa tu internet.")
                                : QStringLiteral("Algo salió mal al cargar los datos. Inténtalo de nuevo."));
    });
}

// The state before the answer matters as much as the list. For a company with no goals the first
// snapshot is empty, aplicar() finds nothing new and returns false, yet the views must learn that
// loading has ended; habia forces the signal in that case and when an error has just been cleared.
// aplicar() stands first in the condition so that it runs in both cases.
void TiendaTrabajo::recibir(quint64 gen, const db::QuerySnapshot &s)
{
    if (gen != m_generacion)
        return;
    const bool habia = m_cargando || m_errorMsg;
    m_cargando = false;
    m_errorMsg.reset();
    if (!aplicar(s) && !habia)
        return;
    ++m_revision;
    emit cambio();
}

// Shares m_errorMsg with the listener, so the next snapshot received clears this text too. Unlike
// fallar() it leaves the revision alone, and repeating the same text emits nothing.
void TiendaTrabajo::ponerError(const QString &texto)
{
    if (m_errorMsg == texto)
        return;
    m_errorMsg = texto;
    emit cambio();
}

// The list published so far stays in place: a failed listener changes the message and the revision
// but does not empty the store.
void TiendaTrabajo::fallar(quint64 gen, const QString &texto)
{
    if (gen != m_generacion)
        return;
    m_cargando = false;
    m_errorMsg = texto;
    ++m_revision;
    emit cambio();
}

namespace {

struct TipoFijo {
    const char *id;
    const char *nombre;
    const char *icono;
    const char *clave;
};

// The order here is the order tiposTarea() hands out. Ids must be unique, because tipoFijo() stops
// at the first match, and a new colour key must also be in clavesColorCatalogo(), because built-in
// keys are returned without being checked against it.
constexpr TipoFijo kTiposFijos[] = {
    {"general", "General", "checkmark.circle", ""},
    {"reunion", "Reunión", "person.2.fill", "azul"},
    {"entrega", "Entrega", "paperplane.fill", "rojo"},
    {"llamada", "Llamada", "phone.fill", "verde"},
    {"seguimiento", "Seguimiento", "arrow.triangle.2.circlepath", "naranja"},
    {"administrativo", "Administrativo", "doc.text.fill", "morado"},
    {"revision", "Revisión", "checkmark.seal.fill", "cian"},
    {"venta", "Venta", "cart.fill", "verde"},
    {"cobranza", "Cobranza", "dollarsign.circle.fill", "amarillo"},
    {"compra", "Compra", "bag.fill", "amarillo"},
    {"pago", "Pago", "creditcard.fill", "rojo"},
    {"soporte", "Soporte", "lifepreserver.fill", "cian"},
    {"mantenimiento", "Mantenimiento", "wrench.and.screwdriver.fill", "naranja"},
    {"visita", "Visita", "mappin.and.ellipse", "azul"},
    {"capacitacion", "Capacitación", "graduationcap.fill", "marca"},
    {"documento", "Documento", "doc.fill", "morado"},
};

const TipoFijo *tipoFijo(const QString &id)
{
    for (const TipoFijo &t : kTiposFijos)
        if (id == QLatin1String(t.id))
            return &t;
    return nullptr;
}

std::string coleccion(const QString &empresaId, const char *nombre)
{
    return "empresas/" + empresaId.toStdString() + "/" + nombre;
}

} // namespace

void MetasStore::start(const QString &empresaId)
{
    escuchar(empresaId, m_db.collection(coleccion(empresaId, "metas")).where(db::FieldPath{"activo"}, db::Operator::Equal, db::Value(true)));
}

// Turns an absolute value into a change. From a copy that shows 5, asking for 7 queues +2, so a
// stored 6 ends as 8; asking for -3 counts as asking for 0 and queues -5.
void MetasStore::fijarValor(const Meta &m, qint64 valor)
{
    // The caller's copy may be stale (another person moved the counter meanwhile): his change is
    // applied to the stored value, so a tap is never lost and never undoes another's.
    sumarValor(m, std::max<qint64>(valor, 0) - m.valorActual);
}

// Queues the change and starts a transaction only when none is running for this goal; otherwise
// the running one picks the queue up when it ends. The key is the full document path, company
// included, so changes queued before a switch of company still go to the right goal.
void MetasStore::sumarValor(const Meta &m, qint64 delta)
{
    if (empresaId().isEmpty() || m.id.isEmpty())
        return;
    const QString ruta = QString::fromStdString(coleccion(empresaId(), "metas")) + u'/' + m.id;
    ColaContador &cola = m_contadores[ruta];
    cola.deltas.append(delta);
    if (!cola.enCurso)
        moverContador(ruta);
}

void MetasStore::moverContador(const QString &ruta)
{
    ColaContador &cola = m_contadores[ruta];
    // The waiting changes are taken out before the transaction starts, so taps that arrive while
    // it runs collect in a fresh list and go in the next one.
    const QList<qint64> deltas = std::exchange(cola.deltas, {});
    cola.enCurso = true;
    const db::DocumentReference ref = m_db.document(ruta.toStdString());
    QPointer<MetasStore> yo(this);
    m_db.runTransaction([ref, deltas](db::TransactionContext &tx) -> QCoro::Task<db::Status> {
            db::Result<db::DocumentSnapshot> snap = co_await tx.get(ref);
            if (!snap.ok())
                co_return snap.error();
            // A goal deleted meanwhile counts as success with nothing written: its changes are
            // dropped and not tried again.
            if (!snap->exists())
                co_return db::Status();
            const db::Value actual = snap->get(std::string_view("valorActual"));
            // A stored counter that is missing, not an integer or negative counts as 0. The
            // changes are then applied one at a time and not as a sum, because the floor at 0 acts
            // on each: from 2, the changes -5 and +3 give 0 and then 3, while their sum of -2
            // would give 0.
            qint64 valor = actual.isInteger() ? std::max<qint64>(actual.integerValue(), 0) : 0;
            // Each tap in turn, saturating both ways: never below 0, never past the integer's range.
            for (const qint64 delta : deltas) {
                qint64 despues = 0;
                if (__builtin_add_overflow(valor, delta, &despues))
                    despues = delta > 0 ? std::numeric_limits<qint64>::max() : 0;
                valor = std::max<qint64>(despues, 0);
            }
            tx.update(ref, {{db::FieldPath::field("valorActual"), db::Value(std::int64_t(valor))}});
            co_return db::Status();
        })
        .then([yo, ruta, deltas](const db::Status &s) {
            if (!yo)
                return;
            // Looked up again by path, since the reference used at the start may have been
            // invalidated by insertions or removals in the hash while the transaction ran.
            ColaContador &cola = yo->m_contadores[ruta];
            cola.enCurso = false;
            // The order of the conditions matters: rondas grows only on a collision. The first
            // seven in a row put the changes back ahead of the newer ones, which keeps the order
            // of the taps. The eighth, or a failure of another kind, gives these changes up with a
            // log line, and the count starts again for those that follow.
            if (!s.ok() && s.error().code() == db::Code::Aborted && ++cola.rondas < kRondasContador) {
                cola.deltas = deltas + cola.deltas;   // collided again: tried again, first
            } else {
                if (!s.ok())
                    qCDebug(lcWork) << "no se pudo mover el contador de la meta:" << QString::fromStdString(s.error().message());
                cola.rondas = 0;
            }
            // The entry is removed once nothing waits, so the hash holds only goals with work
            // pending. After the removal cola refers to nothing and must not be used.
            if (cola.deltas.isEmpty())
                yo->m_contadores.remove(ruta);
            else
                yo->moverContador(ruta);
        });
}

const QString MetasStore::kRenombreFallido =
    QStringLiteral("La meta se renombró, pero sus tareas conservaron el nombre anterior: ");

// The arguments are taken by value because the coroutine outlives the caller's expression. After
// each wait the store itself is reached only through yo, which is null if it was destroyed, while
// the database and the collection come from the locals taken beforehand. Only `de` is trimmed; `a`
// is stored as given.
QCoro::Task<int> MetasStore::rebautizarOrigenDeTareas(QString de, QString a)
{
    const QString viejo = de.trimmed();
    if (empresaId().isEmpty() || viejo.isEmpty())
        co_return 0;
    // Taken once: a change of company meanwhile does not redirect the rename.
    QPointer<MetasStore> yo(this);
    db::Database *base = &m_db;
    const db::CollectionReference tareas = base->collection(coleccion(empresaId(), "tareas"));
    const db::QueryReference q = tareas.where(db::FieldPath::field("origen"), db::Operator::Equal, db::Value(viejo.toStdString()));
    const db::Result<db::QuerySnapshot> r = co_await q.get();
    if (!r.ok()) {
        if (yo)
            yo->ponerError(kRenombreFallido + QString::fromStdString(r.error().message()));
        co_return 0;
    }
    const std::vector<db::DocumentSnapshot> &docs = r->documents();
    const db::Value nuevo(a.toStdString());
    int lotes = 0;
    // With 900 tasks the batches hold 400, 400 and 100, and the result is 3. If the second fails
    // the result is 1: the first 400 keep the new name, as batches already committed are not
    // undone.
    for (std::size_t i = 0; i < docs.size(); i += kLoteRenombre) {
        db::WriteBatch lote = base->batch();
        for (std::size_t j = i; j < std::min(docs.size(), i + kLoteRenombre); ++j) {
            const db::FieldInputs origen{{db::FieldPath::field("origen"), nuevo}};
            lote.update(tareas.document(std::string(docs[j].id())), origen);
        }
        const db::Status s = co_await lote.commit();
        if (!s.ok()) {
            if (yo)
                yo->ponerError(kRenombreFallido + QString::fromStdString(s.error().message()));
            co_return lotes;
        }
        ++lotes;
    }
    co_return lotes;
}

// Turns the goal's flag off and keeps its document; start() asks only for active goals. The local
// list is not touched here.
void MetasStore::archivar(const Meta &m)
{
    if (empresaId().isEmpty() || m.id.isEmpty())
        return;
    m_db.collection(coleccion(empresaId(), "metas"))
        .document(m.id.toStdString())
        .update({{db::FieldPath::field("activo"), db::Value(false)}});
}

// Removes only the goal's document; the tasks that carry its name in "origen" are left as they
// are.
void MetasStore::eliminar(const QString &metaId)
{
    if (empresaId().isEmpty() || metaId.isEmpty())
        return;
    m_db.collection(coleccion(empresaId(), "metas")).document(metaId.toStdString()).deleteDocument();
}

// No valorActual is written: Meta::mapear() and moverContador() both read a missing counter as 0.
// An empty objetivo likewise reads back as no target.
void MetasStore::crearDeLista(const QString &nombre, const QString &miUid)
{
    const QString limpio = nombre.trimmed();
    if (empresaId().isEmpty() || limpio.isEmpty())
        return;
    m_db.collection(coleccion(empresaId(), "metas"))
        .document()
        .set({{db::FieldPath::field("nombre"), db::Value(limpio.toStdString())},
              {db::FieldPath::field("tipo"), db::Value(std::string("tareas"))},
              {db::FieldPath::field("objetivo"), db::Value()},
              {db::FieldPath::field("color"), db::Value(std::string("marca"))},
              {db::FieldPath::field("icono"), db::Value(std::string())},
              {db::FieldPath::field("creadorUid"), db::Value(miUid.toStdString())},
              {db::FieldPath::field("creadoTs"), db::FieldValue::serverTimestamp()},
              {db::FieldPath::field("activo"), db::Value(true)}});
}

Meta Meta::mapear(const QString &id, const db::Value &datos)
{
    Meta m;
    m.id = id;
    m.nombre = texto(datos.get("nombre")).value_or(QStringLiteral("Meta"));
    m.tipo = texto(datos.get("tipo")) == QStringLiteral("numero") ? QStringLiteral("numero") : QStringLiteral("tareas");
    if (const db::Value *v = datos.get("valorActual"); v && v->isInteger())
        m.valorActual = v->integerValue();
    m.creadorUid = texto(datos.get("creadorUid")).value_or(QString());
    if (const db::Value *o = datos.get("objetivo"); o && o->isInteger())
        m.objetivo = o->integerValue();
    m.unidad = texto(datos.get("unidad")).value_or(QString());
    m.colorClave = texto(datos.get("color")).value_or(QString());
    m.icono = texto(datos.get("icono")).value_or(QString());
    m.activo = booleano(datos.get("activo")).value_or(true);
    return m;
}

// Sorted before the comparison, so that both lists are in published order; comparing the raw
// document order could report changes that nobody would see.
bool MetasStore::aplicar(const db::QuerySnapshot &s)
{
    QList<Meta> l;
    for (const db::DocumentSnapshot &d : s.documents())
        l.append(Meta::mapear(qtexto(std::string(d.id())), d.data()));
    ordenarPorNombre(l, [](const Meta &m) { return m.nombre; });
    if (l == m_metas)
        return false;
    m_metas = std::move(l);
    return true;
}

TipoTareaEmpresa TipoTareaEmpresa::mapear(const QString &id, const db::Value &datos)
{
    TipoTareaEmpresa t;
    t.id = id;
    t.nombre = recortarBlancos(texto(datos.get("nombre")).value_or(QString()));
    if (t.nombre.isEmpty())
        t.nombre = capPrimeraUI(id);
    t.icono = texto(datos.get("icono")).value_or(QString());
    t.color = texto(datos.get("color")).value_or(QString());
    t.activo = booleano(datos.get("activo")).value_or(true);
    t.ts = LectorCampos::fecha(datos.get("ts"));
    return t;
}

// There is no filter on "activo", so types that were switched off are loaded too and tasks that
// still use them keep their name, icon and colour.
void TiposTareaStore::start(const QString &empresaId)
{
    escuchar(empresaId, m_db.collection(coleccion(empresaId, "tiposTarea")).limit(200));
}

bool TiposTareaStore::aplicar(const db::QuerySnapshot &s)
{
    QList<TipoTareaEmpresa> l;
    for (const db::DocumentSnapshot &d : s.documents())
        l.append(TipoTareaEmpresa::mapear(qtexto(std::string(d.id())), d.data()));
    ordenarPorNombre(l, [](const TipoTareaEmpresa &t) { return t.nombre; });
    if (l == m_tipos)
        return false;
    m_tipos = std::move(l);
    // Emptied before it is refilled so that types deleted from the collection disappear. The list
    // and the index must change together, as both are published from the same snapshot.
    m_tiposPorId.clear();
    for (const TipoTareaEmpresa &t : m_tipos)
        m_tiposPorId.insert(t.id, t);
    return true;
}

void AgendaEventosStore::start(const QString &empresaId)
{
    const QDateTime desde = inicioVentanaAgenda(m_reloj.ahora());
    escuchar(empresaId, m_db.collection(coleccion(empresaId, "eventos"))
                            .where(db::FieldPath{"fecha"}, db::Operator::GreaterOrEqual,
                                   db::Value(db::Timestamp::fromMillis(desde.toMSecsSinceEpoch())))
                            .orderBy(db::FieldPath{"fecha"})
                            .limit(300));
}

bool AgendaEventosStore::aplicar(const db::QuerySnapshot &s)
{
    QList<EventoAgenda> l;
    for (const db::DocumentSnapshot &d : s.documents())
        l.append(EventoAgenda::mapear(qtexto(std::string(d.id())), d.data()));
    // Every snapshot is assigned (the revision moves), also one equal to what is shown.
    m_eventos = std::move(l);
    // Comparing first, as the other stores do, would miss some changes: the equality of
    // EventoAgenda leaves out invitadosInfo, mensajeOrigenId and hiloPadreId.
    return true;
}

const QString AgendaEventosStore::kRespuestaFallida = QStringLiteral("No se pudo guardar tu respuesta: ");

void AgendaEventosStore::responder(const EventoAgenda &e, const QString &valor, const QString &miUid, const QString &miNombre)
{
    if (miUid.isEmpty() || empresaId().isEmpty() || !escuchando())
        return;
    // An old failure notice is cleared before the check for an unchanged answer, so tapping the
    // same answer again still dismisses it.
    if (m_avisoEscritura) {
        m_avisoEscritura.reset();
        emit cambio();
    }
    // A missing answer reads as empty text, so withdrawing with an empty `valor` when nothing was
    // answered writes nothing and logs no activity.
    if (e.confirmaciones.value(miUid) == valor)
        return;
    QPointer<AgendaEventosStore> yo(this);
    // The path names only this user's entry in the map of answers, and the uid is a segment of its
    // own, so its characters are not parsed as part of a path. A withdrawal stores `valor` as it
    // came, and rsvp() counts it as pending.
    m_db.collection(coleccion(empresaId(), "eventos"))
        .document(e.id.toStdString())
        .update({{db::FieldPath{"confirmaciones", miUid.toStdString()}, db::Value(valor.toStdString())}})
        .then([yo](const db::Status &st) {
            if (st.ok() || !yo)
                return;
            yo->m_avisoEscritura = kRespuestaFallida + QString::fromStdString(st.error().message());
            emit yo->cambio();
        });
    const QString nota = valor == QLatin1String("si") ? QStringLiteral("Confirmó que asistirá")
                         : valor == QLatin1String("no") ? QStringLiteral("Avisó que no puede asistir")
                                                        : QStringLiteral("Quitó su respuesta");
    registrarActividadEvento(e, QStringLiteral("rsvp"), nota, miUid, miNombre, {});
}

// Writes twice: the event gets the time and author of its last activity, and a new document with
// the details goes into its "actividad" subcollection. The user is passed as an extra participant,
// so he is listed even when the event does not name him. Title, note and links are added only when
// they have content, so a reader must expect those fields to be absent.
void AgendaEventosStore::registrarActividadEvento(const EventoAgenda &e, const QString &tipo, const QString &nota,
                                                  const QString &miUid, const QString &miNombre,
                                                  const QStringList &evidencias)
{
    if (miUid.isEmpty() || empresaId().isEmpty() || !escuchando())
        return;
    const db::DocumentReference ref = m_db.collection(coleccion(empresaId(), "eventos")).document(e.id.toStdString());
    ref.set({{db::FieldPath::field("ultimaActividadTs"), db::FieldValue::serverTimestamp()},
             {db::FieldPath::field("ultimaActividadUid"), db::Value(miUid.toStdString())}},
            true);
    db::FieldInputs c{{db::FieldPath::field("uid"), db::Value(miUid.toStdString())},
                      {db::FieldPath::field("nombre"), db::Value(TaIdentidad::miNombreParaGuardar(miNombre).toStdString())},
                      {db::FieldPath::field("tipo"), db::Value(tipo.toStdString())},
                      {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()},
                      {db::FieldPath::field("entidad"), db::Value(std::string("evento"))},
                      {db::FieldPath::field("docId"), db::Value(e.id.toStdString())},
                      {db::FieldPath::field("participantes"), valorListaTextos(participantesDeEvento(e, {miUid}))},
                      {db::FieldPath::field("empresaId"), db::Value(empresaId().toStdString())}};
    if (const QString t = e.titulo.trimmed(); !t.isEmpty())
        c.emplace_back(db::FieldPath::field("titulo"), db::Value(t.toStdString()));
    if (const QString n = nota.trimmed(); !n.isEmpty())
        c.emplace_back(db::FieldPath::field("nota"), db::Value(n.toStdString()));
    QStringList links;
    for (const QString &l : evidencias)
        if (!l.isEmpty())
            links.append(l);
    if (!links.isEmpty()) {
        // The first link is stored on its own as well as in the full list, so both fields must be
        // written together.
        c.emplace_back(db::FieldPath::field("evidencia"), db::Value(links.first().toStdString()));
        c.emplace_back(db::FieldPath::field("evidencias"), valorListaTextos(links));
    }
    ref.collection("actividad").document().set(c);
}

// The zero padding is part of the key, since start() looks for an exact match: 7 March 2025 gives
// "2025-03-07".
QString AnimoTrabajoStore::clavePulso(const QDateTime &fecha)
{
    const QDate d = fecha.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

// On a scale of 3, a 2 gives 6.67 and so 7, a 0 gives 0 and is raised to 1, and a 5 gives 17 and
// is cut to 10. The test on `escala` avoids dividing by zero.
int AnimoTrabajoStore::valorEnDiez(qint64 valor, qint64 escala)
{
    const long v = escala > 0 ? std::lround(double(valor) / double(escala) * 10.0) : 0;
    return int(std::clamp<long>(v, 1, 10));
}

// At 23:59:50 the wait is 15 seconds. The five extra seconds make the wake-up fall after the
// change of day and not on its edge. The one-hour fallback only delays the next check, as
// vigilarDia() compares the day again on waking.
qint64 AnimoTrabajoStore::esperaHastaMananaMs(const QDateTime &ahora)
{
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(ahora, cal);
    // The start of the next day (the first existing instant of it), five seconds on.
    const QDateTime manana = hoy.isValid() ? TaCalendarioTrabajo::inicioDelDia(hoy.addDays(1).addSecs(3600), cal) : QDateTime();
    if (!manana.isValid() || manana <= ahora)
        return 3600 * 1000;
    return std::max<qint64>(ahora.msecsTo(manana.addSecs(5)), 1000);
}

void AnimoTrabajoStore::start(const QString &empresaId)
{
    if (empresaId.isEmpty()) {
        stop();
        return;
    }
    // Read once, so that the query and m_claveArmada name the same day even if midnight passes
    // between the two lines.
    const QString clave = clavePulso(m_reloj.ahora());
    escuchar(empresaId, m_db.collection(coleccion(empresaId, "pulso"))
                            .where(db::FieldPath{"fecha"}, db::Operator::Equal, db::Value(clave.toStdString())));
    // Must come after escuchar(): its stop() calls vaciar(), which clears this key and raises
    // m_turnoVigia. Set earlier, the key would be lost and the watcher would carry an outdated
    // turn.
    m_claveArmada = clave;
    vigilarDia(m_turnoVigia);
}

// Keeps a single chain of timers alive. A pending timer is not cancelled on a stop or restart; it
// wakes, sees that its turn no longer matches m_turnoVigia, and ends there.
void AnimoTrabajoStore::vigilarDia(quint64 turno)
{
    QPointer<AnimoTrabajoStore> yo(this);
    m_reloj.programar(esperaHastaMananaMs(m_reloj.ahora()), this, [yo, turno] {
        if (!yo || yo->m_turnoVigia != turno || yo->empresaId().isEmpty())
            return;
        if (clavePulso(yo->m_reloj.ahora()) != yo->m_claveArmada)
            yo->start(yo->empresaId());   // a new day: listens to it, with a watcher of its own
        else
            yo->vigilarDia(turno);   // woken early (the clock was set back): sleeps again
    });
}

bool AnimoTrabajoStore::aplicar(const db::QuerySnapshot &s)
{
    QHash<QString, int> m;
    for (const db::DocumentSnapshot &d : s.documents()) {
        const db::Value datos = d.data();
        const QString uid = texto(datos.get("uid")).value_or(QString());
        if (uid.isEmpty())
            continue;
        // If a member has several answers, the last document read wins. A missing scale counts as
        // 3 and a missing value as 0, which valorEnDiez() raises to 1.
        m.insert(uid, valorEnDiez(entero(datos.get("valor")).value_or(0), entero(datos.get("escala")).value_or(3)));
    }
    // The day changed since the listener was attached: start over for the new day, after this
    // answer is applied (not from inside the listener's own callback).
    if (!m_claveArmada.isEmpty() && clavePulso(m_reloj.ahora()) != m_claveArmada) {
        QPointer<AnimoTrabajoStore> yo(this);
        // Ties the queued restart to the present listener. If two late snapshots each queue one,
        // the first restart raises the turn and the second does nothing; a stop() in between
        // cancels both in the same way.
        const quint64 turno = m_turnoVigia;
        QMetaObject::invokeMethod(
            this,
            [yo, turno] {
                if (yo && yo->m_turnoVigia == turno && !yo->empresaId().isEmpty())
                    yo->start(yo->empresaId());
            },
            Qt::QueuedConnection);
    }
    if (m == m_deHoy)
        return false;
    m_deHoy = std::move(m);
    return true;
}

const QStringList &tiposTarea()
{
    static const QStringList ids = [] {
        QStringList l;
        for (const TipoFijo &t : kTiposFijos)
            l.append(QString::fromUtf8(t.id));
        return l;
    }();
    return ids;
}

const QStringList &clavesColorCatalogo()
{
    static const QStringList claves = {"marca", "azul", "verde", "naranja", "morado", "rojo", "cian", "amarillo"};
    return claves;
}

// Tries the built-in name, then the company's own, then the id itself, so a type that was deleted
// still shows something readable: an unknown "poda" becomes "Poda" and a blank id "General".
// Whether the company type is active is not considered.
QString nombreTipoTarea(const QString &id, const QHash<QString, TipoTareaEmpresa> &propios)
{
    if (const TipoFijo *f = tipoFijo(id))
        return QString::fromUtf8(f->nombre);
    if (const auto it = propios.constFind(id); it != propios.constEnd())
        if (const QString nombre = recortarBlancos(it->nombre); !nombre.isEmpty())
            return nombre;
    const QString limpio = recortarBlancos(id);
    return limpio.isEmpty() ? QStringLiteral("General") : capPrimeraUI(limpio);
}

QString iconoTipoTarea(const QString &id, const QHash<QString, TipoTareaEmpresa> &propios)
{
    if (const TipoFijo *f = tipoFijo(id))
        return QString::fromUtf8(f->icono);
    if (const auto it = propios.constFind(id); it != propios.constEnd())
        if (const QString icono = recortarBlancos(it->icono); !icono.isEmpty())
            return icono;
    return QStringLiteral("tag");
}

QString claveColorTipoTarea(const QString &id, const QHash<QString, TipoTareaEmpresa> &propios)
{
    // Returns even when the key is empty: "general" has no colour, and a company type with that id
    // cannot give it one.
    if (const TipoFijo *f = tipoFijo(id))
        return QString::fromUtf8(f->clave);
    if (const auto it = propios.constFind(id); it != propios.constEnd()) {
        const QString clave = recortarBlancos(it->color);
        if (clavesColorCatalogo().contains(clave))
            return clave;
    }
    return {};
}

// For "pago" this gives "Pago|creditcard.fill|rojo". Both separators are present even without a
// colour, as in "General|checkmark.circle|".
QString huellaTipoTrabajo(const QString &id, const QHash<QString, TipoTareaEmpresa> &propios)
{
    return nombreTipoTarea(id, propios) + QLatin1Char('|') + iconoTipoTarea(id, propios) + QLatin1Char('|')
        + claveColorTipoTarea(id, propios);
}
