/*
 * Keeps a company's spaces live and carries out the writes on them, from creation with a companion
 * chat to deletion with its clean-up. start() opens the listener and sets the collection that most
 * writes need; after stop() those writes do nothing. Edits do not touch the local list: they go to
 * the database, and the listener brings the result back. Adding and removing people uses array
 * operations, while changing one milestone or risk goes through a transaction that rereads the
 * stored list. Deletion is a coroutine that checks first, deletes the space and then cleans up
 * what pointed to it.
 */
#include "work/EspaciosStore.h"

#include "model/chats/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "work/FechasTrabajo.h"
#include "work/Tarea.h"
#include "platform/base/Registro.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransactionContext.h"

#include <QPointer>

#include <algorithm>

using namespace LectorCampos;

// These constants are the texts eliminar returns with its result; they are built ahead because its
// body cannot build them in place.
const QString EspaciosStore::kSinEmpresa = QStringLiteral("No hay empresa activa.");
const QString EspaciosStore::kConTareas =
    QStringLiteral("Este espacio tiene tareas activas. Ciérralas o muévelas antes de eliminarlo.");
const QString EspaciosStore::kConEventos =
    QStringLiteral("Este espacio tiene eventos en su agenda. Quítalos antes de eliminarlo.");
const QString EspaciosStore::kSinComprobar =
    QStringLiteral("No se pudo comprobar si el espacio tiene tareas o eventos; no se ha eliminado nada. "
                   "Inténtalo de nuevo con conexión.");
// (QStringLiteral cannot be used inside a coroutine with this compiler: constants live here.)
static const QString kNoSeBorro = QStringLiteral("No se pudo eliminar el espacio: ");
// Goes with the partial result: the space itself is gone and only the clean-up after it fell
// short.
const QString EspaciosStore::kParcial =
    QStringLiteral("Espacio eliminado, pero algunos grupos o artículos no se pudieron limpiar (permisos).");

namespace {

// Shares its name with the reader that mapear uses: given a QString it makes a value to write,
// given a stored field it reads one.
db::Value texto(const QString &s)
{
    return db::Value(s.toStdString());
}

} // namespace

// The texts are stored as they stand and compared letter by letter in colorEstadoProyecto, so
// rewording one breaks the match with documents already written.
const QStringList &estadosProyecto()
{
    static const QStringList l{QStringLiteral("Planeación"), QStringLiteral("Activo"), QStringLiteral("Pausado"),
                               QStringLiteral("En riesgo"), QStringLiteral("Completado"), QStringLiteral("Cancelado")};
    return l;
}

ColorTrabajo colorEstadoProyecto(const QString &estado)
{
    struct Fila {
        const char *estado;
        ColorTrabajo color;
    };
    static const Fila filas[] = {
        {"Activo", {0xFF30D158, 0xFF34C759, QStringLiteral("verde")}},
        {"Pausado", {0xFFFF9F0A, 0xFFFF9500, QStringLiteral("naranja")}},
        {"En riesgo", {0xFFFF453A, 0xFFFF3B30, QStringLiteral("rojo")}},
        {"Completado", {0xFF0A84FF, 0xFF007AFF, QStringLiteral("azul")}},
        {"Cancelado", {0xFF98989D, 0xFF8E8E93, QStringLiteral("gris")}},
    };
    // "Planeación" has no row and takes the purple below, as does a state that is not known.
    for (const Fila &f : filas)
        if (estado == QString::fromUtf8(f.estado))
            return f.color;
    return {0xFFBF5AF2, 0xFFAF52DE, QStringLiteral("morado")};
}

const QStringList &nivelesRiesgo()
{
    // "Medio" is also what mapear gives a risk stored without a level, so the two must keep the
    // same spelling.
    static const QStringList l{QStringLiteral("Bajo"), QStringLiteral("Medio"), QStringLiteral("Alto")};
    return l;
}

const std::array<quint32, 8> &paletaUidTrabajo()
{
    // The order matters: colours are picked by position, so moving an entry recolours each space
    // and group whose document has no colour of its own.
    static constexpr std::array<quint32, 8> p = {0xFFE0533D, 0xFF2BAE66, 0xFF8E44AD, 0xFFF39C12,
                                                 0xFF16A2B8, 0xFFD81B60, 0xFF1F7AE0, 0xFF6C5CE7};
    return p;
}

quint32 colorPaletaTrabajo(const QString &nombre)
{
    // Keeps the lowest three bits, which always gives 0 to 7: a hash of 13 gives 5, the sixth
    // colour. The mask is tied to a palette of eight; with another size some entries would be out
    // of reach or the index would run past the end. The cast to unsigned comes first so that a
    // negative hash cannot give a negative index.
    return paletaUidTrabajo()[quint32(taHashEstable(nombre)) & 7u];
}

namespace {

// The milestones or risks of a document: an array of maps, else none at all.
std::optional<db::Array> arrayDeMapas(const db::Value *v)
{
    // An absent field, one that is no array, or an array with a single element that is no map
    // gives none. The whole list is dropped then, not just the odd element: two maps and a text
    // between them count as no list. An empty array is valid and comes back empty.
    if (!v || !v->isArray())
        return std::nullopt;
    for (const db::Value &m : v->arrayValue())
        if (!m.isMap())
            return std::nullopt;
    return v->arrayValue();
}

// This shape is what gets stored, and agregarHito depends on it: array union compares whole
// elements, so another key or type would make an equal milestone look new.
db::Value mapaHito(const Hito &h)
{
    db::MapEntries m{{"titulo", texto(h.titulo)}, {"hecho", db::Value(h.hecho)}};
    // An undated milestone has no fechaTs key at all instead of a null one; reading it back gives
    // no date again.
    if (h.fecha)
        m.emplace_back("fechaTs", db::Value(db::Timestamp::fromMillis(h.fecha->toMSecsSinceEpoch())));
    return db::Value(std::move(m));
}

QString recortado(const QString &s)
{
    // Callers test the trimmed text for emptiness, so a name made only of spaces is refused like
    // an empty one.
    return s.trimmed();
}

// `a` without its first map that `es` picks; none when it has no such map.
std::optional<db::Array> sinElPrimero(const db::Array &a, const std::function<bool(const db::Value &)> &es)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].isMap() && es(a[i])) {
            // Works on a copy and removes a single element, so of two equal entries one survives.
            // The empty answer after the loop tells reescribir to write nothing.
            db::Array r = a;
            r.erase(r.begin() + std::ptrdiff_t(i));
            return r;
        }
    return std::nullopt;
}

} // namespace

Espacio Espacio::mapear(const QString &id, const db::Value &datos)
{
    Espacio e;
    e.id = id;
    // The name comes first because the initials and the colour are derived from it when the
    // document has none. A space without a name is "Espacio", and both follow from that word.
    e.nombre = texto(datos.get("nombre")).value_or(QStringLiteral("Espacio"));
    e.creadorUid = textoComun(datos.get("creadorUid")).value_or(QString());
    e.admins = unicosOrdenados(listaTextosPorPosicion(datos.get("admins")));
    e.responsableUid = textoComun(datos.get("responsableUid")).value_or(QString());
    e.tipo = textoComun(datos.get("tipo")).value_or(QStringLiteral("area"));
    e.estado = textoComun(datos.get("estado")).value_or(QStringLiteral("Planeación"));
    e.ts = fecha(datos.get("ts"));
    e.descripcion = texto(datos.get("descripcion")).value_or(QString());
    e.cliente = texto(datos.get("cliente")).value_or(QString());
    // The stored initials, else the name's (worked out only then: a few thousand instructions).
    if (std::optional<QString> i = texto(datos.get("iniciales")))
        e.iniciales = std::move(*i);
    else
        e.iniciales = inicialesDeNombre(e.nombre);
    // Only an integer counts as a stored colour; a number of another type falls back to the
    // palette. The cast keeps the low 32 bits, which hold the whole colour as armarEspacioNuevo
    // writes it.
    if (const db::Value *c = datos.get("color"); c && c->isInteger())
        e.color = quint32(c->integerValue());
    else
        e.color = colorPaletaTrabajo(e.nombre);
    e.miembros = unicosOrdenados(listaTextosPorPosicion(datos.get("miembros")));
    // A malformed list leaves e.hitos empty. Inside a valid one, a map without a title or flag
    // still gives a milestone, untitled and not done, so positions in e.hitos match those in the
    // stored array.
    if (const std::optional<db::Array> h = arrayDeMapas(datos.get("hitos")))
        for (const db::Value &m : *h)
            e.hitos.append({texto(m.get("titulo")).value_or(QString()), booleano(m.get("hecho")).value_or(false),
                            fecha(m.get("fechaTs"))});
    if (const std::optional<db::Array> r = arrayDeMapas(datos.get("riesgos")))
        for (const db::Value &m : *r)
            e.riesgos.append({texto(m.get("titulo")).value_or(QString()),
                              texto(m.get("nivel")).value_or(QStringLiteral("Medio"))});
    return e;
}

EspaciosStore::EspaciosStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

EspaciosStore::~EspaciosStore()
{
    // Going through stop() means espaciosCambio is emitted one last time during destruction, with
    // the list already empty.
    stop();
}

void EspaciosStore::stop()
{
    // Every stop empties the list and moves the revision, also on a stopped store; the loading
    // state and the last failure stay as they were.
    ++m_generacion;
    // From here a late delivery is ignored and the methods that check m_col return at once.
    // m_empresaId is not cleared, so what needs only the company, such as armarGrupoDeEspacio,
    // still works after a stop.
    m_listener.remove();
    m_col.reset();
    m_espacios.clear();
    // The remembered documents go too; the next start maps everything afresh.
    m_mapeados.clear();
    ++m_revision;
    emit espaciosCambio();
}

void EspaciosStore::start(const QString &empresaId)
{
    stop();
    m_empresaId = empresaId;
    m_col = m_db.collection("empresas/" + empresaId.toStdString() + "/espacios");
    // Read after stop() has moved the number, so that this run's deliveries match it.
    const quint64 gen = m_generacion;
    m_cargando = !empresaId.isEmpty();
    m_errorMsg.reset();
    QPointer<EspaciosStore> yo(this);
    m_listener = m_col->limit(200).addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
        // Checked before anything else: the store may be destroyed, or may have moved to another
        // company, while a delivery was on its way.
        if (!yo || yo->m_generacion != gen)
            return;
        if (!r.ok()) {
            // The failure comes without documents: the list empties, the panel shows the failure
            // and offers a retry.
            yo->m_cargando = false;
            yo->m_espacios.clear();
            yo->m_errorMsg = r.error().code() == db::Code::PermissionDenied
                ? QStringLiteral("No tienes permiso para ver los espacios de esta empresa.")
                : QStringLiteral("Algo salió mal al cargar los espacios. Inténtalo de nuevo.");
            ++yo->m_revision;
            emit yo->espaciosCambio();
            return;
        }
        // Must be read before the next two lines reset it. A first answer with no spaces equals
        // the empty list already held, and without this flag the end of the loading would never be
        // announced.
        const bool habia = yo->m_cargando || yo->m_errorMsg;
        yo->m_cargando = false;
        yo->m_errorMsg.reset();
        // A document the last answer brought as it is (the cache's copy, which the service's answer
        // leaves in place when it did not change) gives the record it gave then.
        QHash<QString, Mapeado> antes = std::exchange(yo->m_mapeados, {});
        QList<Espacio> l;
        l.reserve(qsizetype(r->documents().size()));
        for (const db::DocumentSnapshot &d : r->documents()) {
            const QString id = qtexto(std::string(d.id()));
            const std::optional<db::Document> &doc = d.document();
            const auto it = antes.constFind(id);
            // Compares addresses, not contents: it holds only when the remembered document and the
            // new one share the same fields object. Equal contents at another address are simply
            // mapped again, which costs time but gives the same record.
            if (doc && it != antes.constEnd() && &it->documento.fields() == &doc->fields()) {
                l.append(it->espacio);
                yo->m_mapeados.insert(id, *it);
                continue;
            }
            l.append(Espacio::mapear(id, d.data()));
            // Counts real mappings only; a reused record does not move it.
            ++yo->m_mapeos;
            // Without a document there is nothing to compare next time, so the record is listed
            // but not remembered.
            if (doc)
                yo->m_mapeados.insert(id, Mapeado{*doc, l.constLast()});
        }
        // Newest first; undated last, in snapshot order.
        std::stable_sort(l.begin(), l.end(), [](const Espacio &a, const Espacio &b) {
            // An absent date counts as the smallest possible number, so in descending order it
            // falls behind every dated space. Two undated spaces compare equal, and the stable
            // sort leaves them as they came.
            const qint64 x = a.ts ? a.ts->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            const qint64 y = b.ts ? b.ts->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            return x > y;
        });
        // A snapshot that changes nothing visible ends here, without moving the revision or making
        // views redraw.
        if (l == yo->m_espacios && !habia)
            return;
        yo->m_espacios = std::move(l);
        ++yo->m_revision;
        emit yo->espaciosCambio();
    });
}

// Replaces the stored list whole with the one given, so milestones added elsewhere since the
// caller read it are lost, and so are map keys that Hito does not carry. The methods that change a
// single milestone reread the stored list instead.
void EspaciosStore::fijarHitos(const Espacio &e, const QList<Hito> &hitos)
{
    if (!m_col)
        return;
    db::Array a;
    for (const Hito &h : hitos)
        a.push_back(mapaHito(h));
    m_col->document(e.id.toStdString()).update({{db::FieldPath::field("hitos"), db::Value(std::move(a))}});
}

// Only prepares the writes: nothing reaches the database until the caller commits the returned
// batch. The space and its chat share that batch, so one is not created without the other. None
// comes back for a blank name or a store that has not been started.
std::optional<EspacioNuevo> EspaciosStore::armarEspacioNuevo(const QString &nombre, const QString &descripcion,
                                                             bool esProyecto, const QString &cliente,
                                                             const QString &miUid)
{
    const QString limpio = recortado(nombre);
    if (limpio.isEmpty() || !m_col || m_empresaId.isEmpty())
        return std::nullopt;
    // Widened from an unsigned value, so the stored number stays positive: 0xFFE0533D is written
    // as 4292891453.
    const std::int64_t color = colorPaletaTrabajo(limpio);
    const QString iniciales = inicialesDeNombre(limpio);
    // The reference has its new id before anything is written, which lets the chat below carry
    // that id in the same batch.
    const db::DocumentReference ref = m_col->document();
    const std::string id(ref.id());
    EspacioNuevo r{m_db.batch(), QString::fromStdString(id)};
    // The creator starts as the only admin and the only member.
    const db::Value yo(db::Array{texto(miUid)});
    db::FieldInputs espacio{{db::FieldPath::field("nombre"), texto(limpio)},
                            {db::FieldPath::field("descripcion"), texto(recortado(descripcion))},
                            {db::FieldPath::field("color"), db::Value(color)},
                            {db::FieldPath::field("iniciales"), texto(iniciales)},
                            {db::FieldPath::field("tipo"), texto(esProyecto ? QStringLiteral("proyecto") : QStringLiteral("area"))},
                            {db::FieldPath::field("creadorUid"), texto(miUid)},
                            {db::FieldPath::field("admins"), yo},
                            {db::FieldPath::field("miembros"), yo},
                            {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()}};
    // An area gets neither field. Reading one back still gives the state "Planeación", which there
    // is just the default of mapear.
    if (esProyecto) {
        espacio.push_back({db::FieldPath::field("cliente"), texto(recortado(cliente))});
        espacio.push_back({db::FieldPath::field("estado"), texto(QStringLiteral("Planeación"))});
    }
    r.lote.set(ref, espacio);
    // Title, initials and colour repeat those of the space; actualizar has to keep both copies in
    // step. espacioId is what eliminar searches by.
    const db::FieldInputs chat{
        {db::FieldPath::field("titulo"), texto(limpio)},
        {db::FieldPath::field("detalle"), texto(esProyecto ? QStringLiteral("Proyecto") : QStringLiteral("Espacio de trabajo"))},
        {db::FieldPath::field("iniciales"), texto(iniciales)},
        {db::FieldPath::field("color"), db::Value(color)},
        {db::FieldPath::field("esGrupo"), db::Value(true)},
        {db::FieldPath::field("esCanal"), db::Value(false)},
        {db::FieldPath::field("espacioId"), db::Value(id)},
        {db::FieldPath::field("abierto"), db::Value(true)},
        {db::FieldPath::field("creadorUid"), texto(miUid)},
        {db::FieldPath::field("ultimoMensaje"),
         texto(esProyecto ? QStringLiteral("🏗️ Proyecto creado") : QStringLiteral("🚀 Espacio creado"))},
        {db::FieldPath::field("ultimoAutorUid"), db::Value(std::string("sistema"))},
        {db::FieldPath::field("ultimoTs"), db::FieldValue::serverTimestamp()},
        // Read by whoever made it: the chat is news to the rest of the company, not to its creator.
        {campoDeUsuario("leido", miUid), db::FieldValue::serverTimestamp()}};
    // The chat's id is built from the space's, so actualizar and eliminar reach it without a
    // query, and the list of groups can recognise it by its prefix and leave it out.
    r.lote.set(m_db.collection("empresas/" + m_empresaId.toStdString() + "/chats").document("espacio-" + id), chat);
    return r;
}

std::optional<std::pair<db::DocumentReference, db::FieldInputs>>
EspaciosStore::armarGrupoDeEspacio(const QString &nombre, const QString &espacioId, const QString &miUid)
{
    // Like the creation of a space, this only prepares a write and leaves it to the caller. It
    // needs the company but not the listener's collection.
    const QString limpio = recortado(nombre);
    if (limpio.isEmpty() || espacioId.isEmpty() || m_empresaId.isEmpty())
        return std::nullopt;
    QString delEspacio;
    // The space's name is looked up in the loaded list. If the space is not there, or its name is
    // empty, the detail says "Grupo del espacio" without a name.
    for (const Espacio &e : m_espacios)
        if (e.id == espacioId) {
            delEspacio = e.nombre;
            break;
        }
    // A group gets a generated id, with no "espacio-" prefix; that is how it is told from the
    // space's own chat, as both carry the same espacioId.
    const db::DocumentReference ref = m_db.collection("empresas/" + m_empresaId.toStdString() + "/chats").document();
    db::FieldInputs f{
        {db::FieldPath::field("titulo"), texto(limpio)},
        {db::FieldPath::field("detalle"),
         texto(delEspacio.isEmpty() ? QStringLiteral("Grupo del espacio") : QStringLiteral("Grupo de ") + delEspacio)},
        {db::FieldPath::field("iniciales"), texto(inicialesDeNombre(limpio))},
        {db::FieldPath::field("color"), db::Value(std::int64_t(colorPaletaTrabajo(limpio)))},
        {db::FieldPath::field("esGrupo"), db::Value(true)},
        {db::FieldPath::field("esCanal"), db::Value(false)},
        {db::FieldPath::field("espacioId"), texto(espacioId)},
        {db::FieldPath::field("grupoDeEspacio"), db::Value(true)},
        {db::FieldPath::field("creadorUid"), texto(miUid)},
        {db::FieldPath::field("admins"), db::Value(db::Array{texto(miUid)})},
        {db::FieldPath::field("ultimoMensaje"), texto(QStringLiteral("👥 Grupo creado"))},
        {db::FieldPath::field("ultimoAutorUid"), db::Value(std::string("sistema"))},
        {db::FieldPath::field("ultimoTs"), db::FieldValue::serverTimestamp()},
        {campoDeUsuario("leido", miUid), db::FieldValue::serverTimestamp()}};
    return std::make_pair(ref, std::move(f));
}

void EspaciosStore::actualizar(const Espacio &e, const QString &nombre, const QString &descripcion,
                               const QString &cliente)
{
    const QString limpio = recortado(nombre);
    if (limpio.isEmpty())
        return;
    // Colour and initials follow the name: each save recomputes them and overwrites whatever was
    // stored, even a colour that did not come from the palette.
    const std::int64_t color = colorPaletaTrabajo(limpio);
    const QString iniciales = inicialesDeNombre(limpio);
    if (m_col) {
        db::FieldInputs campos{{db::FieldPath::field("nombre"), texto(limpio)},
                               {db::FieldPath::field("descripcion"), texto(recortado(descripcion))},
                               {db::FieldPath::field("iniciales"), texto(iniciales)},
                               {db::FieldPath::field("color"), db::Value(color)}};
        // For an area the cliente argument is ignored and nothing is written for it.
        if (e.tipo == QLatin1String("proyecto"))
            campos.push_back({db::FieldPath::field("cliente"), texto(recortado(cliente))});
        m_col->document(e.id.toStdString()).update(campos);
    }
    // A separate update, not a batch with the one above: either can fail while the other goes
    // through. It depends only on the company, so it also runs on a stopped store.
    if (!m_empresaId.isEmpty())
        m_db.collection("empresas/" + m_empresaId.toStdString() + "/chats")
            .document("espacio-" + e.id.toStdString())
            .update({{db::FieldPath::field("titulo"), texto(limpio)},
                     {db::FieldPath::field("iniciales"), texto(iniciales)},
                     {db::FieldPath::field("color"), db::Value(color)}});
}

void EspaciosStore::agregarHito(const Espacio &e, const QString &titulo, const std::optional<QDateTime> &fecha)
{
    const QString limpio = recortado(titulo);
    if (limpio.isEmpty() || !m_col)
        return;
    // Array union adds to the stored list without reading it first, so two people adding at once
    // do not overwrite each other. An element equal in title, flag and date is not added twice.
    m_col->document(e.id.toStdString())
        .update({{db::FieldPath::field("hitos"), db::FieldValue::arrayUnion({mapaHito({limpio, false, fecha})})}});
}

void EspaciosStore::agregarRiesgo(const Espacio &e, const QString &titulo, const QString &nivel)
{
    const QString limpio = recortado(titulo);
    if (limpio.isEmpty() || !m_col)
        return;
    // The level is stored as received; it is not checked against nivelesRiesgo.
    const db::Value riesgo(db::MapEntries{{"titulo", texto(limpio)}, {"nivel", texto(nivel)}});
    m_col->document(e.id.toStdString()).update({{db::FieldPath::field("riesgos"), db::FieldValue::arrayUnion({riesgo})}});
}

void EspaciosStore::agregarMiembro(const Espacio &e, const QString &uid)
{
    if (!m_col)
        return;
    // Adding someone who is already a member changes nothing, since the union skips equal
    // elements.
    m_col->document(e.id.toStdString()).update({{db::FieldPath::field("miembros"), db::FieldValue::arrayUnion({texto(uid)})}});
}

void EspaciosStore::quitarMiembro(const Espacio &e, const QString &uid)
{
    if (!m_col)
        return;
    // Both lists change in one update, so nobody who has left the space is still listed as its
    // admin.
    m_col->document(e.id.toStdString())
        .update({{db::FieldPath::field("miembros"), db::FieldValue::arrayRemove({texto(uid)})},
                 {db::FieldPath::field("admins"), db::FieldValue::arrayRemove({texto(uid)})}});
}

// The direction comes from the space as the caller holds it, not from the stored list. Two calls
// with the same unrefreshed record repeat the same operation instead of undoing each other.
void EspaciosStore::alternarAdmin(const Espacio &e, const QString &uid)
{
    if (!m_col)
        return;
    const db::Array lista{texto(uid)};
    m_col->document(e.id.toStdString())
        .update({{db::FieldPath::field("admins"),
                  e.admins.contains(uid) ? db::FieldValue::arrayRemove(lista) : db::FieldValue::arrayUnion(lista)}});
}

// Changes one list of a space inside a transaction, so the change is worked out from what is
// stored at that moment and not from the copy on screen. cambiar gets the stored list and returns
// the new one, or none to leave it alone. A transaction may be run again after a conflict, so
// cambiar must depend only on its argument and on values it captured by copy.
void EspaciosStore::reescribir(const Espacio &e, const char *clave,
                               std::function<std::optional<db::Array>(const db::Array &)> cambiar)
{
    if (!m_col)
        return;
    // The reference and the key are copied into the callback because the work goes on after this
    // method returns, perhaps after a change of company.
    const db::DocumentReference ref = m_col->document(e.id.toStdString());
    const std::string nombre(clave);
    m_db.runTransaction([ref, nombre, cambiar](db::TransactionContext &tx) -> QCoro::Task<db::Status> {
            db::Result<db::DocumentSnapshot> snap = co_await tx.get(ref);
            if (!snap.ok())
                co_return snap.error();
            // A space deleted meanwhile ends the transaction quietly, as a success with nothing
            // written.
            if (!snap->exists())
                co_return db::Status();
            const db::Value actual = snap->get(std::string_view(nombre));
            // A missing field, or one that is no array, is handed over as an empty list.
            std::optional<db::Array> nuevo = cambiar(actual.isArray() ? actual.arrayValue() : db::Array{});
            if (nuevo)
                tx.update(ref, {{db::FieldPath::field(nombre), db::Value(std::move(*nuevo))}});
            co_return db::Status();
        })
        .then([](const db::Status &s) {
            // A failure is only logged; the caller is not told, and the list on screen stays as
            // the listener last gave it.
            if (!s.ok())
                qCDebug(lcWork) << "no se pudo cambiar una lista del espacio:" << QString::fromStdString(s.error().message());
        });
}

void EspaciosStore::cambiarEstado(const Espacio &e, const QString &estado)
{
    if (!m_col)
        return;
    // The text is written unchecked; one outside estadosProyecto would be stored and shown in the
    // fallback colour.
    m_col->document(e.id.toStdString()).update({{db::FieldPath::field("estado"), texto(estado)}});
}

void EspaciosStore::alternarHito(const Espacio &e, int indice)
{
    // The index belongs to the record the caller holds and is only used to pick the milestone. The
    // stored list may have changed since, so the position itself is never sent.
    if (indice < 0 || indice >= e.hitos.size())
        return;
    const Hito h = e.hitos[indice];
    // The stored milestone that matches the one shown (title and date), the first such.
    reescribir(e, "hitos", [h](const db::Array &a) -> std::optional<db::Array> {
        // The done flag is left out of the match, so a milestone that someone else has just ticked
        // is still found. Two undated milestones with the same title match too, and the first is
        // taken.
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!a[i].isMap() || texto(a[i].get("titulo")).value_or(QString()) != h.titulo ||
                fecha(a[i].get("fechaTs")) != h.fecha)
                continue;
            db::Array r = a;
            db::MapEntries m = a[i].mapValue();
            // Only this key is replaced and the rest of the map is kept as stored. The new value
            // is the opposite of the stored flag, not of the one shown: if the screen shows it
            // pending but it is stored as done, it becomes pending.
            std::erase_if(m, [](const auto &kv) { return kv.first == "hecho"; });
            m.emplace_back("hecho", db::Value(!booleano(a[i].get("hecho")).value_or(false)));
            r[i] = db::Value(std::move(m));
            return r;
        }
        // No match, perhaps because the milestone was renamed or removed meanwhile: nothing is
        // written.
        return std::nullopt;
    });
}

void EspaciosStore::quitarHito(const Espacio &e, int indice)
{
    if (indice < 0 || indice >= e.hitos.size())
        return;
    const Hito h = e.hitos[indice];
    // Here the done flag does take part in the match: a milestone ticked elsewhere since it was
    // shown no longer matches and is kept.
    reescribir(e, "hitos", [h](const db::Array &a) {
        return sinElPrimero(a, [&h](const db::Value &x) {
            return texto(x.get("titulo")).value_or(QString()) == h.titulo && fecha(x.get("fechaTs")) == h.fecha &&
                   booleano(x.get("hecho")).value_or(false) == h.hecho;
        });
    });
}

void EspaciosStore::quitarRiesgo(const Espacio &e, int indice)
{
    if (indice < 0 || indice >= e.riesgos.size())
        return;
    // Copied so that the transaction can use it after e is gone.
    const Riesgo q = e.riesgos[indice];
    reescribir(e, "riesgos", [q](const db::Array &a) {
        return sinElPrimero(a, [&q](const db::Value &x) {
            return texto(x.get("titulo")).value_or(QString()) == q.titulo &&
                   texto(x.get("nivel")).value_or(QString()) == q.nivel;
        });
    });
}

// The space is taken by value because the coroutine outlives the caller's statement; a reference
// could dangle after the first co_await. The result tells four outcomes apart: bloqueado when
// tasks or events stand in the way, fallo when the space was not deleted, parcial when only the
// clean-up failed, and listo.
QCoro::Task<ResultadoBorradoEspacio> EspaciosStore::eliminar(Espacio e)
{
    using T = ResultadoBorradoEspacio::Tipo;
    if (!m_col || m_empresaId.isEmpty())
        co_return ResultadoBorradoEspacio{T::fallo, kSinEmpresa};
    // Taken once: a change of company meanwhile does not redirect the later steps.
    db::Database *base = &m_db;
    const std::string empresa = "empresas/" + m_empresaId.toStdString();
    const db::CollectionReference espacios = *m_col;
    const std::string id = e.id.toStdString();
    const db::Value valorId(id);

    // The checks must come from the service: a failed read or one answered from the cache says
    // nothing about the space's tasks, and deleting on it could orphan them.
    // (Queries are built before each co_await: GCC 12 cannot keep a braced list of texts across one.)
    const db::FieldPath porEspacio = db::FieldPath::field("espacioId");
    // The query has no limit because finished tasks do not block: each one must be looked at until
    // an open one turns up.
    const db::QueryReference qTareas = base->collection(empresa + "/tareas").where(porEspacio, db::Operator::Equal, valorId);
    const db::Result<db::QuerySnapshot> tareas = co_await qTareas.get(db::Source::Server);
    if (!tareas.ok() || tareas->metadata().isFromCache)
        co_return ResultadoBorradoEspacio{T::fallo, kSinComprobar};
    for (const db::DocumentSnapshot &d : tareas->documents()) {
        // Done: the flag, or the state "Completada".
        const db::Value hecha = d.get(std::string_view("hecha"));
        const db::Value estado = d.get(std::string_view("estado"));
        // Either sign is enough. A field of another type counts as absent, so a doubtful task is
        // taken as open and blocks the deletion.
        const bool terminada = (hecha.isBoolean() && hecha.boolValue()) ||
                               (estado.isString() && estado.stringValue() == "Completada");
        if (!terminada)
            co_return ResultadoBorradoEspacio{T::bloqueado, kConTareas};
    }
    // One event is enough to refuse, whatever its date, so a single document is asked for.
    const db::QueryReference qEventos =
        base->collection(empresa + "/eventos").where(porEspacio, db::Operator::Equal, valorId).limit(1);
    const db::Result<db::QuerySnapshot> eventos = co_await qEventos.get(db::Source::Server);
    if (!eventos.ok() || eventos->metadata().isFromCache)
        co_return ResultadoBorradoEspacio{T::fallo, kSinComprobar};
    if (!eventos->empty())
        co_return ResultadoBorradoEspacio{T::bloqueado, kConEventos};

    // The space goes before its dependants: if this fails, nothing has been touched and the user
    // can simply try again. From here on there is no way back, so later failures are counted
    // instead of ending the work.
    const db::Status borrado = co_await espacios.document(id).deleteDocument();
    if (!borrado.ok())
        co_return ResultadoBorradoEspacio{T::fallo, kNoSeBorro +
                                                        QString::fromStdString(borrado.error().message())};
    int fallos = 0;
    const db::CollectionReference chats = base->collection(empresa + "/chats");
    const std::string propio = "espacio-" + id;
    if (!(co_await chats.document(propio).deleteDocument()).ok())
        ++fallos;
    const db::QueryReference qGrupos = chats.where(porEspacio, db::Operator::Equal, valorId);
    // Unlike the checks above, this read does not insist on the service: what it misses leaves a
    // leftover group but does not decide whether the space may be deleted.
    const db::Result<db::QuerySnapshot> grupos = co_await qGrupos.get();
    if (!grupos.ok()) {
        ++fallos;
    } else {
        // The space's own chat carries the same espacioId and can appear in this answer; skipping
        // it avoids a second delete. Each group is awaited in turn, and one that fails does not
        // stop the next.
        for (const db::DocumentSnapshot &g : grupos->documents())
            if (g.id() != propio && !(co_await chats.document(g.id()).deleteDocument()).ok())
                ++fallos;
    }
    const db::CollectionReference wiki = base->collection(empresa + "/wiki");
    const db::QueryReference qWiki = wiki.where(porEspacio, db::Operator::Equal, valorId);
    const db::Result<db::QuerySnapshot> articulos = co_await qWiki.get();
    if (!articulos.ok()) {
        // A failed read counts as one failure, however many articles it would have brought.
        ++fallos;
    } else {
        for (const db::DocumentSnapshot &a : articulos->documents())
        {
            // Articles outlive the space: only their link to it is removed and the text stays in
            // the company's wiki.
            const db::FieldInputs sinEspacio{{porEspacio, db::FieldValue::deleteField()}};
            if (!(co_await wiki.document(a.id()).update(sinEspacio)).ok())
                ++fallos;
        }
    }
    // A single failure already makes the result partial: nine groups deleted and one refused gives
    // parcial, with the same text as if all had failed.
    co_return fallos > 0 ? ResultadoBorradoEspacio{T::parcial, kParcial} : ResultadoBorradoEspacio{T::listo, {}};
}
