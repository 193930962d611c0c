// The attachment queue's document writes: where a chat's or thread's messages live, the message
// written for an uploaded file, the fields that complete a placeholder, the trail a new message
// leaves on its chat (or on its thread's parent message) and how that trail is put back after a
// message is withdrawn. Writes are issued without waiting; a failed write is not retried.
#include "chat/ColaAdjuntos.h"

#include "model/chats/Chat.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "platform/cliente/Database.h"

#include <QDateTime>
#include <QFileInfo>

using db::FieldInputs;
using db::FieldPath;
using db::FieldValue;
using LectorCampos::campoDeUsuario;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// The values the queue writes: texts, whole numbers, decimals and yes/no.
db::Value valorDe(const QVariant &v)
{
    // Whole numbers of either signedness end up as one signed 64-bit value, and lists and maps are
    // converted element by element by calling this function again. The order of the cases does not
    // matter, but a type without a case falls to the default and is stored as its toString() text,
    // so an invalid variant becomes an empty string, not a null. A new kind of value needs its own
    // case here before a field map may carry it.
    switch (v.typeId()) {
    case QMetaType::Bool: return db::Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return db::Value(std::int64_t(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return db::Value(v.toDouble());
    case QMetaType::QVariantList: {
        db::Array a;
        for (const QVariant &x : v.toList())
            a.push_back(valorDe(x));
        return db::Value(a);
    }
    case QMetaType::QVariantMap: {
        std::map<std::string, db::Value> m;
        const QVariantMap mapa = v.toMap();
        for (auto it = mapa.cbegin(); it != mapa.cend(); ++it)
            m.emplace(s(it.key()), valorDe(it.value()));
        return db::Value(m);
    }
    default: return db::Value(s(v.toString()));
    }
}

FieldInputs entradas(const QVariantMap &campos)
{
    // Each map key becomes a path of one segment, so this reaches top-level fields only. Server
    // timestamps, increments and deletions have no QVariant form here, which is why callers append
    // those entries to the result afterwards.
    FieldInputs r;
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        r.push_back({FieldPath{s(it.key())}, valorDe(it.value())});
    return r;
}

// The writes of the trail's restoration, outside the coroutine that reads what they need.
void reponerUltimo(db::Database &base, const QString &chat, const DestinoAdjuntoChat &d, const QString &resumen)
{
    // A note's real text is replaced by the fixed kResumenNota, but an empty summary stays empty,
    // so a chat left without messages does not go on announcing a note.
    const QString texto = d.esNota && !resumen.isEmpty() ? kResumenNota : resumen;
    base.document(s(chat)).update(FieldInputs{{FieldPath{"ultimoMensaje"}, s(texto)}});
}

void reponerPadre(const db::DocumentReference &padre, const db::Result<db::DocumentSnapshot> &leido,
                  const DestinoAdjuntoChat &d, const std::optional<QString> &resumen)
{
    FieldInputs c;
    // Stays null when the read failed, the document does not exist or the field is absent; in
    // those cases the count is lowered all the same.
    const db::Value *hilo = leido.ok() && leido.value().exists() ? leido.value().data().get("hilo") : nullptr;
    // A cached count already below 1 is not lowered; anything else (unread, missing) is.
    if (!(hilo && hilo->isNumber() && hilo->numberValue() < 1)) {
        // Both counters go down together because dejarRastro raised both for the same message.
        // With a cached count of 3, each gets -1; with a cached 0, neither is touched, which keeps
        // the total from going negative.
        c.push_back({FieldPath{"hilo"}, FieldValue::increment(std::int64_t(-1))});
        c.push_back({campoDeUsuario("hiloVistoN", d.miUid), FieldValue::increment(std::int64_t(-1))});
    }
    // No value means the thread's messages could not be read, so the stored text is kept. An empty
    // string is a real result and clears it.
    if (resumen)
        c.push_back({FieldPath{"hiloUltimoTexto"}, s(*resumen)});
    // The list is empty only when the count was already below 1 and the summary is unknown.
    if (!c.empty())
        padre.update(c);
}

// The quote a message carries: its id, its author's public name ("" for "sin nombre" and
// "cuenta") and its text.
QVariantMap respuestaA(const MsgCita &cita)
{
    QString autor = TaIdentidad::nombrePublico(cita.autor);
    const QString bajo = TaIdentidad::minusculasAscii(autor);
    if (bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta"))
        autor.clear();
    return QVariantMap{{QStringLiteral("id"), cita.id}, {QStringLiteral("autor"), autor}, {QStringLiteral("texto"), cita.texto}};
}

// Two messages are enough to find the newest one that remains, since at most one of them is the
// withdrawn message. If the newest two are A and B and A was withdrawn, B supplies the trail; if A
// is already gone from the collection, the first result does.
db::QueryReference ultimosDos(db::Database &base, const QString &coleccion)
{
    return base.collection(s(coleccion)).orderBy(FieldPath{"ts"}, db::Direction::Descending).limit(2);
}

} // namespace

QString ColaAdjuntos::arbol(const QString &empresaId, const std::optional<QString> &conexionId)
{
    // An empty connection id counts as none, so the path never ends in a bare "conexiones/".
    if (conexionId && !conexionId->isEmpty())
        return QStringLiteral("conexiones/") + *conexionId;
    return QStringLiteral("empresas/") + empresaId;
}

QString ColaAdjuntos::baseDe(const EnvioAdjunto &item)
{
    return item.enDiario ? arbol(item.destino.empresaId, item.conexionId) : arbol(item.destino.empresaId, std::nullopt);
}

QString ColaAdjuntos::coleccion(const DestinoAdjuntoChat &d)
{
    // Chat c1 of company e1 gives empresas/e1/chats/c1/mensajes, and its thread under message m7
    // gives empresas/e1/chats/c1/mensajes/m7/hilo. Both ids go in through a single arg call, so a
    // percent sign inside the first is not taken for a place marker.
    const QString mensajes = QStringLiteral("empresas/%1/chats/%2/mensajes").arg(d.empresaId, d.chatId);
    return d.hiloDe.isEmpty() ? mensajes : mensajes + QLatin1Char('/') + d.hiloDe + QStringLiteral("/hilo");
}

QString ColaAdjuntos::resumenDe(const MedioSubido &medio, const EnvioAdjunto &item)
{
    QString r;
    // A file uploaded as plan.pdf with the caption "v2" yields "📄 plan.pdf · v2". The item's own
    // name is used only when the upload record has none, and without a caption the separator is
    // left out too.
    switch (medio.tipo) {
    case TipoMedio::imagen: r = QStringLiteral("📷 Foto"); break;
    case TipoMedio::video: r = QStringLiteral("🎬 Video"); break;
    case TipoMedio::audio: r = QStringLiteral("🎤 Nota de voz"); break;
    case TipoMedio::archivo: r = QStringLiteral("📄 ") + medio.nombre.value_or(item.nombre); break;
    }
    if (!item.pie.isEmpty())
        r += QStringLiteral(" · ") + item.pie;
    return r;
}

QVariantMap ColaAdjuntos::camposMensaje(const MedioSubido &medio, const EnvioAdjunto &item,
                                        const DestinoAdjuntoChat &destino)
{
    // The upload record's fields go in first, so the inserts below win if a key appears in both.
    QVariantMap c = medio.camposMensaje();
    c.insert(QStringLiteral("texto"), item.pie);
    c.insert(QStringLiteral("autorUid"), destino.miUid);
    c.insert(QStringLiteral("autorNombre"), TaIdentidad::miNombreParaGuardar(destino.miNombre));
    if (item.cita)
        c.insert(QStringLiteral("replyTo"), respuestaA(*item.cita));
    // The view-once mark is written for images only; on any other kind the item's flag is ignored.
    if (item.verUnaVez && medio.tipo == TipoMedio::imagen)
        c.insert(QStringLiteral("verUnaVez"), true);
    return c;
}

QVariantMap ColaAdjuntos::camposAlCompletar(const MedioSubido &medio)
{
    QVariantMap c = medio.camposMensaje();
    // The placeholder already got its kind, and its name when it is not an image, from
    // camposMarcador. Removing both here keeps the completing update from overwriting them.
    c.remove(QStringLiteral("tipo"));
    c.remove(QStringLiteral("nombre"));
    return c;
}

QVariantMap ColaAdjuntos::camposMarcador(const EnvioAdjunto &item, TipoMedio tipo, std::optional<double> ar,
                                         std::optional<QString> preview, std::optional<int> duracion)
{
    // `subiendo` is what marks the document as a placeholder. It goes away in completarDocumento
    // or marcarFalloDocumento, and comes back with marcarSubiendoDocumento or escribirRetoma.
    QVariantMap c{{QStringLiteral("tipo"), TipoMedios::texto(tipo)},
                  {QStringLiteral("texto"), item.pie},
                  {QStringLiteral("autorUid"), item.destino.miUid},
                  {QStringLiteral("autorNombre"), TaIdentidad::miNombreParaGuardar(item.destino.miNombre)},
                  {QStringLiteral("subiendo"), true}};
    if (tipo != TipoMedio::imagen)
        c.insert(QStringLiteral("nombre"), QFileInfo(item.origen).fileName());
    // Ratio, preview and duration are optional hints: a zero or negative ratio, an empty preview
    // or a duration below 1 is left out, so a reader finds either a usable value or no field.
    if (ar && *ar > 0)
        c.insert(QStringLiteral("ar"), *ar);
    if (preview && !preview->isEmpty())
        c.insert(QStringLiteral("preview"), *preview);
    if (duracion && *duracion >= 1)
        c.insert(QStringLiteral("duracion"), *duracion);
    if (item.cita)
        c.insert(QStringLiteral("replyTo"), respuestaA(*item.cita));
    return c;
}

QString ColaAdjuntos::escribirMarcador(const EnvioAdjunto &item, const QVariantMap &campos)
{
    // An empty path tells the caller that no placeholder was written.
    if (!m_db)
        return {};
    FieldInputs c = entradas(campos);
    c.push_back({FieldPath{"ts"}, FieldValue::serverTimestamp()});
    c.push_back({FieldPath{"tsLocal"}, db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch())});
    // The reference gets its new id before anything is written, so the path can be returned at
    // once although the write is not awaited.
    const db::DocumentReference doc = m_db->collection(s(coleccion(item.destino))).document();
    if (!doc.valid())
        return {};
    doc.set(c);
    return QString::fromStdString(doc.path().toString());
}

void ColaAdjuntos::escribirPreview(const QString &ruta, const QString &preview)
{
    if (m_db)
        m_db->document(s(ruta)).update(FieldInputs{{FieldPath{"preview"}, s(preview)}});
}

void ColaAdjuntos::publicar(const MedioSubido &medio, const EnvioAdjunto &item, const DestinoAdjuntoChat &destino)
{
    if (!m_db)
        return;
    // The message and its trail share this prefix, so both land in the same tree.
    const QString chat = baseDe(item) + QStringLiteral("/chats/") + destino.chatId;
    FieldInputs campos = entradas(camposMensaje(medio, item, destino));
    campos.push_back({FieldPath{"ts"}, FieldValue::serverTimestamp()});
    campos.push_back({FieldPath{"tsLocal"}, db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch())});
    const QString mensajes = destino.hiloDe.isEmpty() ? chat + QStringLiteral("/mensajes")
                                                      : chat + QStringLiteral("/mensajes/") + destino.hiloDe + QStringLiteral("/hilo");
    m_db->collection(s(mensajes)).document().set(campos);
    dejarRastro(resumenDe(medio, item), chat, destino);
}

void ColaAdjuntos::publicarGaleria(const QList<EnvioPtr> &items, const DestinoAdjuntoChat &destino)
{
    // These plain pointers stay valid because `items` holds the shared owners and nothing in this
    // method suspends.
    QList<const EnvioAdjunto *> conArchivo;
    for (const EnvioPtr &e : items) {
        if (e->subido)
            conArchivo << e.get();
    }
    // A gallery needs at least two uploaded items; with fewer, neither a message nor a trail is
    // written. Passing this check also proves that `items` is not empty, which the call to first()
    // below relies on.
    if (!m_db || conArchivo.size() < 2)
        return;
    const QString chat = baseDe(*items.first()) + QStringLiteral("/chats/") + destino.chatId;
    db::Array imagenes, pies, previews;
    QString texto;
    bool conPrevia = false, unaVez = false;
    // The three arrays run in parallel: entry i of each belongs to the same photo, so missing
    // captions and previews are stored as empty strings instead of being skipped. With captions
    // "", "playa" and "sol", `pies` keeps all three and `texto` becomes "playa", the first that is
    // not empty.
    for (const EnvioAdjunto *e : std::as_const(conArchivo)) {
        imagenes.push_back(db::Value(s(e->subido->url)));
        pies.push_back(db::Value(s(e->pie)));
        if (texto.isEmpty())
            texto = e->pie;
        const QString previa = e->subido->preview.value_or(QString());
        conPrevia = conPrevia || !previa.isEmpty();
        previews.push_back(db::Value(s(previa)));
        unaVez = unaVez || e->verUnaVez;
    }
    // The first item that has a file, which may not be the first of the album. It supplies the
    // quote, the preview and the ratio.
    const EnvioAdjunto &primero = *conArchivo.first();
    // The quote and the author as a single file's message has them.
    QVariantMap base = camposMensaje(*primero.subido, primero, destino);
    FieldInputs campos{{FieldPath{"tipo"}, db::Value("galeria")},
                       {FieldPath{"imagenes"}, db::Value(imagenes)},
                       {FieldPath{"pies"}, db::Value(pies)},
                       {FieldPath{"texto"}, s(texto)},
                       {FieldPath{"autorUid"}, s(destino.miUid)},
                       {FieldPath{"autorNombre"}, s(TaIdentidad::miNombreParaGuardar(destino.miNombre))},
                       {FieldPath{"ts"}, FieldValue::serverTimestamp()},
                       {FieldPath{"tsLocal"}, db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch())}};
    if (primero.subido->preview && !primero.subido->preview->isEmpty())
        campos.push_back({FieldPath{"preview"}, s(*primero.subido->preview)});
    if (primero.subido->ar && *primero.subido->ar > 0)
        campos.push_back({FieldPath{"ar"}, *primero.subido->ar});
    // Written only when at least one photo has a preview; otherwise the array would hold nothing
    // but empty strings.
    if (conPrevia)
        campos.push_back({FieldPath{"previews"}, db::Value(previews)});
    if (base.contains(QStringLiteral("replyTo")))
        campos.push_back({FieldPath{"replyTo"}, valorDe(base.value(QStringLiteral("replyTo")))});
    // One view-once photo is enough to mark the whole gallery.
    if (unaVez)
        campos.push_back({FieldPath{"verUnaVez"}, db::Value(true)});
    const QString mensajes = destino.hiloDe.isEmpty() ? chat + QStringLiteral("/mensajes")
                                                      : chat + QStringLiteral("/mensajes/") + destino.hiloDe + QStringLiteral("/hilo");
    m_db->collection(s(mensajes)).document().set(campos);
    // Counts uploaded photos only: an album of five with one failure reads "📷 4 fotos".
    dejarRastro(QStringLiteral("📷 %1 fotos").arg(conArchivo.size()), chat, destino);
}

void ColaAdjuntos::dejarRastro(const QString &resumen, const QString &chat, const DestinoAdjuntoChat &d)
{
    if (!m_db)
        return;
    const QString autor = TaIdentidad::miNombreParaGuardar(d.miNombre);
    // A thread message leaves its trail on the parent message alone, and the chat's own
    // last-message fields stay as they were. The sender's seen count rises with the total, so
    // their own message adds nothing unread: 4 of 4 becomes 5 of 5. Increments and the array union
    // let several people write at once without overwriting each other's counts.
    if (!d.hiloDe.isEmpty()) {
        m_db->document(s(chat + QStringLiteral("/mensajes/") + d.hiloDe))
            .update(FieldInputs{{FieldPath{"hilo"}, FieldValue::increment(std::int64_t(1))},
                                {FieldPath{"hiloUltimoTs"}, FieldValue::serverTimestamp()},
                                {FieldPath{"hiloUltimoTexto"}, s(resumen)},
                                {FieldPath{"hiloUltimoAutor"}, s(autor)},
                                {FieldPath{"hiloParticipantes"}, FieldValue::arrayUnion({db::Value(s(d.miUid))})},
                                {campoDeUsuario("hiloVistoN", d.miUid), FieldValue::increment(std::int64_t(1))}});
        return;
    }
    // The same update marks the chat as read by the sender and removes their `escribiendo` entry.
    // For a note, the chat list gets the fixed text instead of the summary, and the author's name
    // is not written.
    FieldInputs c{{FieldPath{"ultimoMensaje"}, s(d.esNota ? kResumenNota : resumen)},
                  {FieldPath{"ultimoAutorUid"}, s(d.miUid)},
                  {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()},
                  {campoDeUsuario("leido", d.miUid), FieldValue::serverTimestamp()},
                  {campoDeUsuario("escribiendo", d.miUid), FieldValue::deleteField()}};
    if (!d.esNota)
        c.push_back({FieldPath{"ultimoAutorNombre"}, s(autor)});
    m_db->document(s(chat)).update(c);
}

// Both parameters are taken by value because the coroutine goes on after the caller's arguments
// may be gone.
QCoro::Task<> ColaAdjuntos::reponerRastro(QString tras, DestinoAdjuntoChat d)
{
    if (!m_db)
        co_return;
    // The queue can be destroyed while a read is pending. This copy of the flag outlives it and is
    // checked after each wait, before anything else is done; `base` is a local copy for the same
    // reason.
    const std::shared_ptr<bool> vivo = m_vivo;
    db::Database *base = m_db;
    const QString chat = QStringLiteral("empresas/%1/chats/%2").arg(d.empresaId, d.chatId);
    const db::QueryReference consulta = ultimosDos(*base, coleccion(d));
    auto lectura = consulta.get();
    const auto r = co_await lectura;
    if (!*vivo)
        co_return;
    // Three outcomes are kept apart: no value when the read failed, an empty text when no other
    // message remains, and otherwise the summary of the newest one left.
    std::optional<QString> resumen;
    if (r.ok()) {
        resumen = QString();
        for (const db::DocumentSnapshot &doc : r.value().documents()) {
            const QString id = QString::fromStdString(std::string(doc.id()));
            // The withdrawn message may still be among the results, so it is passed over by id.
            if (id == tras)
                continue;
            resumen = Mensaje::mapear(id, doc.data(), d.miUid).resumen();
            break;
        }
    }
    if (d.hiloDe.isEmpty()) {
        if (resumen)
            reponerUltimo(*base, chat, d, *resumen);
        co_return;
    }
    const db::DocumentReference padre = base->document(s(chat + QStringLiteral("/mensajes/") + d.hiloDe));
    // The parent is read from the cache alone, since its count only decides whether to lower the
    // counters; a failed read is left to reponerPadre.
    auto lecturaPadre = padre.get(db::Source::Cache);
    const auto p = co_await lecturaPadre;
    if (!*vivo)
        co_return;
    reponerPadre(padre, p, d, resumen);
}

void ColaAdjuntos::completarDocumento(const QString &ruta, const QVariantMap &campos)
{
    if (!m_db)
        return;
    // The file's fields and the removal of both upload marks travel in one update, so no reader
    // sees a finished file still marked as uploading or failed.
    FieldInputs c = entradas(campos);
    c.push_back({FieldPath{"subiendo"}, FieldValue::deleteField()});
    c.push_back({FieldPath{"falloSubida"}, FieldValue::deleteField()});
    m_db->document(s(ruta)).update(c);
}

void ColaAdjuntos::marcarFalloDocumento(const QString &ruta)
{
    // `subiendo` and `falloSubida` exclude each other: each write that sets one deletes the other.
    if (m_db)
        m_db->document(s(ruta)).update(FieldInputs{{FieldPath{"subiendo"}, FieldValue::deleteField()},
                                                  {FieldPath{"falloSubida"}, db::Value(true)}});
}

void ColaAdjuntos::marcarSubiendoDocumento(const QString &ruta)
{
    if (m_db)
        m_db->document(s(ruta)).update(FieldInputs{{FieldPath{"subiendo"}, db::Value(true)},
                                                  {FieldPath{"falloSubida"}, FieldValue::deleteField()}});
}

void ColaAdjuntos::escribirLatido(const QString &ruta, const QString &por)
{
    // The two-part paths set `ts` and `por` inside the `latidoSubida` map. The time comes from the
    // server, so beats from machines with different clocks can be compared.
    if (m_db)
        m_db->document(s(ruta)).update(FieldInputs{{FieldPath{"latidoSubida", "ts"}, FieldValue::serverTimestamp()},
                                                  {FieldPath{"latidoSubida", "por"}, s(por)}});
}

void ColaAdjuntos::escribirRetoma(const QString &ruta, const QString &por)
{
    // Joins the changes of marcarSubiendoDocumento and escribirLatido in a single update, so the
    // document is never seen as uploading again with only an old beat.
    if (m_db)
        m_db->document(s(ruta)).update(FieldInputs{{FieldPath{"subiendo"}, db::Value(true)},
                                                  {FieldPath{"falloSubida"}, FieldValue::deleteField()},
                                                  {FieldPath{"latidoSubida", "ts"}, FieldValue::serverTimestamp()},
                                                  {FieldPath{"latidoSubida", "por"}, s(por)}});
}
