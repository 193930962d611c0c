// The wall store's new posts, their photos and reports (FeedStore.h).
#include "feed/FeedCompartir.h"
#include "feed/FeedImagenes.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedReportes.h"
#include "feed/FeedStore.h"
#include "feed/FeedAdjuntosMuro.h"

#include "media/subidas/ColaInterfaces.h"
#include "media/subidas/TaSubidaMedios.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"

#include <QCoroTask>
#include <QPointer>

#include <cmath>

using db::FieldPath;
using db::FieldValue;
using db::Value;

// correrSubida puts the failure's own message between these two. The prefix carries its trailing
// space, while the space before the suffix is added where they are joined.
const QString FeedStore::kPrefijoFalloFoto = QStringLiteral("No se pudo subir la foto: ");
const QString FeedStore::kSufijoFalloFoto = QStringLiteral("La publicación se guardó; puedes reintentar desde su menú «⋯».");

namespace {

Value val(const QString &s)
{
    return Value(s.toStdString());
}

} // namespace

// Only text, booleans, integers and finite doubles are carried over. A value of another type, such
// as a nested map, a list or a null, is left out together with its key, and so is a NaN or
// infinite double. An empty map gives an empty map value.
Value feedValorDeMapa(const QVariantMap &m)
{
    db::MapEntries e;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        const QVariant &v = it.value();
        switch (v.typeId()) {
        case QMetaType::QString: e.emplace_back(it.key().toStdString(), val(v.toString())); break;
        case QMetaType::Bool: e.emplace_back(it.key().toStdString(), Value(v.toBool())); break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: e.emplace_back(it.key().toStdString(), Value(qint64(v.toLongLong()))); break;
        case QMetaType::Double:
            if (std::isfinite(v.toDouble()))
                e.emplace_back(it.key().toStdString(), Value(v.toDouble()));
            break;
        default: break;
        }
    }
    // The source map iterates in UTF-16 order, but the entries are ordered by the bytes of their
    // UTF-8 keys, and the two can differ: U+1F600 comes before U+FF01 in UTF-16 (D83D against
    // FF01) and after it in UTF-8 (F0 against EF).
    std::sort(e.begin(), e.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return Value(std::move(e));
}

QString feedTextoPublicado(const QString &texto) { return texto.trimmed(); }

// The post is written before its photo exists: it goes out with "subiendo" set, and correrSubida
// later adds the image address to the same document or marks the failure. Without a photo the
// first write is the whole job.
void FeedStore::crearPublicacion(const FeedNuevaPublicacionDatos &d, const QString &miUid, const QString &miNombre,
                                 QList<std::shared_ptr<FeedArchivoMuro>> archivos)
{
    const QString texto = feedTextoPublicado(d.texto);
    const QString titulo = feedTextoPublicado(d.titulo);
    // The texts are already trimmed here, so one made of blanks counts as empty. A title, a photo
    // or an attachment alone is enough to publish.
    if (!m_col || (texto.isEmpty() && titulo.isEmpty() && !d.imagen && d.adjuntos.isEmpty()))
        return;
    const QString autor = TaIdentidad::miNombreParaGuardar(miNombre);
    const bool comunicado = d.tipo == QLatin1String("comunicado");
    const Value vacio = Value::emptyMap();
    // A copy, because a photo or attachments further down reset it to 0 whatever the draft asked
    // for. That is why "fondo" is appended last, after both checks.
    qint64 fondo = d.fondo;
    // With no company name, "puesto" is trimmed to plain "Equipo". The colour is computed from the
    // author's name, or from the uid when the name is empty, except for a comunicado, which has a
    // fixed one. The time is the service's, so the wall's order by "ts" doesn't depend on this
    // device's clock.
    db::FieldInputs campos{
        {FieldPath::field("autor"), val(autor)},
        {FieldPath::field("autorUid"), val(miUid)},
        {FieldPath::field("puesto"),
         val(comunicado ? QStringLiteral("Comunicado oficial") : (QStringLiteral("Equipo ") + m_empresaNombre).trimmed())},
        {FieldPath::field("iniciales"), val(feedIniciales(autor))},
        {FieldPath::field("color"),
         Value(qint64(comunicado ? 0xFF27334FU : feedColorInt(autor.isEmpty() ? miUid : autor)))},
        {FieldPath::field("contenido"), val(texto)},
        {FieldPath::field("titulo"), val(titulo)},
        {FieldPath::field("fijada"), Value(false)},
        {FieldPath::field("tipo"), val(d.tipo)},
        {FieldPath::field("esComunicado"), Value(comunicado)},
        {FieldPath::field("ts"), FieldValue::serverTimestamp()},
        {FieldPath::field("likes"), vacio},
        {FieldPath::field("lecturas"), vacio},
        {FieldPath::field("guardados"), vacio},
        {FieldPath::field("comentarios"), Value(qint64(0))},
        {FieldPath::field("audiencia"),
         Value::map({{"tipo", val(d.audienciaTipo)}, {"uids", LectorCampos::valorListaTextos(d.audienciaUids)}})},
    };
    if (d.fondo >= 1 && !d.imagen && d.adjuntos.isEmpty()) {
        campos.emplace_back(FieldPath::field("textoFuente"), Value(d.fuente));
        campos.emplace_back(FieldPath::field("textoColor"), Value(d.colorTexto));
        campos.emplace_back(FieldPath::field("textoAlign"), Value(d.alineacion));
    }
    if (!d.adjuntos.isEmpty()) {
        db::Array lista;
        for (const QVariantMap &a : d.adjuntos)
            lista.push_back(feedValorDeMapa(a));
        campos.emplace_back(FieldPath::field("adjuntos"), Value(std::move(lista)));
        fondo = 0;
    }
    if (d.imagen) {
        fondo = 0;
        campos.emplace_back(FieldPath::field("subiendo"), Value(true));
        // Width over height, so 1200 by 800 gives 1.5. A height below 1 gives a square instead of
        // a division by zero.
        campos.emplace_back(FieldPath::field("ar"),
                            Value(d.imagen->alto < 1 ? 1.0 : double(d.imagen->ancho) / double(d.imagen->alto)));
        if (!d.imagen->preview.isEmpty())
            campos.emplace_back(FieldPath::field("preview"), val(d.imagen->preview));
    }
    campos.emplace_back(FieldPath::field("fondo"), Value(fondo));
    // The reference gets its id here, before anything is written, so the write, the upload maps
    // and the later updates all point at one document. It is shared because m_archivosFoto keeps
    // it for retries.
    auto ref = std::make_shared<db::DocumentReference>(m_col->document());
    const QString id = LectorCampos::qtexto(std::string(ref->id()));
    seguirPublicacion(ref->set(campos), BorradorFallido{d, std::move(archivos), QString()}, id);
    if (d.imagen) {
        // This entry has to be in place before subirFoto, which returns at once for a post it has
        // no file for.
        m_archivosFoto.insert(id, {d.imagen->archivo, miUid, ref});
        subirFoto(id);
    }
}

// Starts the upload for a new post and for a retry alike. The file stays in m_archivosFoto and
// membership of m_enVuelo allows one upload at a time per post, so a second call while one runs
// does nothing.
void FeedStore::subirFoto(const QString &postId)
{
    const auto it = m_archivosFoto.constFind(postId);
    if (!m_col || it == m_archivosFoto.cend() || m_enVuelo.contains(postId))
        return;
    // With no factory the upload is null and still goes through correrSubida, which takes its
    // failure path: the post is marked failed and can be retried.
    std::shared_ptr<SubidaMedios> subida = fabricaSubida ? fabricaSubida() : nullptr;
    // marcarSubidasMuertas skips the ids in this set. Without the entry, it would take this post's
    // "subiendo" for an upload cut off in an earlier run and mark it failed.
    m_enVuelo.insert(postId);
    if (subida) {
        m_subidasFoto.insert(postId, subida);
        QPointer<FeedStore> yo(this);
        subida->alCambiar = [yo] {
            if (yo)
                emit yo->subidasCambio();
        };
    }
    emit subidasCambio();
    correrSubida(postId, std::move(subida));
}

// The arguments are taken by value because the coroutine outlives its caller's references once it
// suspends. The store can be destroyed during either wait, so `yo` is checked after each one
// before a member is touched.
QCoro::Task<void> FeedStore::correrSubida(QString postId, std::shared_ptr<SubidaMedios> subida)
{
    QPointer<FeedStore> yo(this);
    // Copied out of the map, so the file and the document reference stay usable whatever happens
    // to the entry during the waits.
    const ArchivoFoto foto = m_archivosFoto.value(postId);
    ResultadoSubida r;
    if (subida) {
        PeticionSubida p;
        p.archivo = foto.archivo;
        p.empresaId = m_empresaId;
        p.destino = DestinoMedio::muro(foto.autorUid);
        r = co_await subida->subir(p);
    } else {
        r.error = ErrorMedio{ErrorMedio::Tipo::otro};
    }
    if (!yo)
        co_return;
    std::optional<QString> fallo;
    bool cancelada = false;
    if (r.medio) {
        // Fields built before the co_await (GCC 12 cannot keep a braced list across it).
        db::FieldInputs lista;
        // The address and the removal of both marks travel in one update, so no reader sees the
        // image in place with the post still marked as uploading or failed.
        lista.emplace_back(FieldPath::field("imagenUrl"), val(r.medio->url));
        lista.emplace_back(FieldPath::field("subiendo"), FieldValue::deleteField());
        lista.emplace_back(FieldPath::field("falloSubida"), FieldValue::deleteField());
        const db::Status s = co_await foto.ref->update(lista);
        if (!yo)
            co_return;
        if (s.ok()) {
            // The local file and its entry go only once the address is stored. If that update
            // fails they stay, and a retry uploads the file again.
            feedBorrarTemporal(foto.archivo);
            m_archivosFoto.remove(postId);
            ponerErrorAccion(std::nullopt);
        } else {
            fallo = QString::fromStdString(s.error().message());
        }
    } else {
        // A result with neither a medium nor an error still counts as a failure, with a default
        // error. A cancelled upload marks the post like other failures but shows no error message,
        // as the last check below tells them apart.
        const ErrorMedio e = r.error.value_or(ErrorMedio{});
        cancelada = e.tipo == ErrorMedio::Tipo::cancelada;
        fallo = e.mensaje();
    }
    if (fallo) {
        // The post stays, marked failed; what this run still holds lets it be retried. The mark
        // shows at once (the write is seen locally before the service confirms it), so the upload
        // stops being in flight at the same moment: a retry pressed as soon as the post reads as
        // failed starts, instead of being ignored until the confirmation came.
        db::FieldInputs marcas;
        marcas.emplace_back(FieldPath::field("subiendo"), FieldValue::deleteField());
        marcas.emplace_back(FieldPath::field("falloSubida"), Value(true));
        foto.ref->update(marcas);
        if (!cancelada)
            ponerErrorAccion(kPrefijoFalloFoto + *fallo + u' ' + kSufijoFalloFoto);
    }
    // Success, failure and cancellation all end here. Both entries are removed before the signal,
    // so whoever reacts to it already reads the upload as finished.
    m_subidasFoto.remove(postId);
    m_enVuelo.remove(postId);
    emit subidasCambio();
}

// Empty means there is no progress to show: no upload object is held for the post, or a
// TaSubidaMedios is in a state other than uploading. Other implementations of the interface are
// asked for their fraction directly.
std::optional<double> FeedStore::progresoFoto(const QString &postId) const
{
    const std::shared_ptr<SubidaMedios> s = m_subidasFoto.value(postId);
    if (!s)
        return std::nullopt;
    if (const auto *t = dynamic_cast<const TaSubidaMedios *>(s.get()); t && t->estado() != TaSubidaMedios::Estado::subiendo)
        return std::nullopt;
    return s->fraccion();
}

// The maps aren't touched here; correrSubida clears them when the upload's wait returns. With no
// upload held for the post, nothing happens.
void FeedStore::cancelarFoto(const QString &postId)
{
    if (const std::shared_ptr<SubidaMedios> s = m_subidasFoto.value(postId))
        s->cancelar();
}

// The file is known only for posts created in this run and is forgotten after a successful upload,
// so a failed post from an earlier run can't be retried.
bool FeedStore::puedeReintentarFoto(const QString &postId) const
{
    return m_archivosFoto.contains(postId) && !m_enVuelo.contains(postId);
}

// Repeats subirFoto's checks because the post is marked as uploading first. If subirFoto then
// declined to start, that mark would stay with no upload behind it.
void FeedStore::reintentarFoto(const FeedPost &post)
{
    const auto it = m_archivosFoto.constFind(post.id);
    if (!m_col || it == m_archivosFoto.cend() || m_enVuelo.contains(post.id))
        return;
    it->ref->update({{FieldPath::field("subiendo"), Value(true)}, {FieldPath::field("falloSubida"), FieldValue::deleteField()}});
    subirFoto(post.id);
}

// An empty result means no report was written: the company or the user is unknown, or the post is
// the user's own.
std::optional<db::Async<db::Status>> FeedStore::reportar(const FeedPost &post, const QString &motivo, const QString &notas,
                                                        const QString &miNombre)
{
    if (m_empresaId.isEmpty() || m_miUid.isEmpty() || post.autorUid == m_miUid)
        return std::nullopt;
    return feedEscribirReporte(m_db, {m_empresaId, QStringLiteral("publicacion"), post.autorUid, post.autorReal, post.id,
                               QStringLiteral("empresas/%1/muro/%2").arg(m_empresaId, post.id),
                               feedFuenteReportePost(post.titulo, post.contenido), motivo, notas, m_miUid, miNombre});
}

// Two separate writes, neither waited for: the message, then the chat's last-message summary. The
// message holds copies of the post's text, author and image address, so later edits to the post
// don't reach it.
void FeedStore::compartir(const FeedPost &post, const QString &chatId, const QString &autorUid, const QString &autorNombre)
{
    // The chat id becomes part of a document path, so it is validated before the path is built.
    if (m_empresaId.isEmpty() || chatId.isEmpty() || !db::Path::isValidId(chatId.toStdString()))
        return;
    const db::DocumentReference chat = m_db.document("empresas/" + m_empresaId.toStdString() + "/chats/" + chatId.toStdString());
    chat.collection("mensajes").document().set(db::FieldInputs{
        {FieldPath::field("tipo"), val(QStringLiteral("post"))},
        {FieldPath::field("postId"), val(post.id)},
        {FieldPath::field("texto"), val(feedTextoCompartido(post.contenido))},
        {FieldPath::field("postAutor"), val(feedNombreParaCopiar(post.autorReal))},
        {FieldPath::field("postImagen"), val(post.imagenUrl)},
        {FieldPath::field("autorUid"), val(autorUid)},
        {FieldPath::field("autorNombre"), val(TaIdentidad::miNombreParaGuardar(autorNombre))},
        {FieldPath::field("ts"), FieldValue::serverTimestamp()},
        {FieldPath::field("reenviado"), Value(true)},
    });
    chat.update({{FieldPath::field("ultimoMensaje"), val(QStringLiteral("📣 Publicación"))},
                 {FieldPath::field("ultimoAutorUid"), val(autorUid)},
                 {FieldPath::field("ultimoTs"), FieldValue::serverTimestamp()}});
}
