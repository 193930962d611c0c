/*
 * Follows the newest comments of one post through a listener and writes comments, edits, reactions
 * and deletions to the same collection. The list changes when a delivery arrives, not when a write
 * is asked for; a write reports back through the action error, which has its own signal.
 * Deliveries are mapped inside the database callback and applied in a queued call, and two
 * generation counters discard those of an earlier post or an earlier page size. start must come
 * first: stop drops the references, and without them the writes do nothing.
 */
#include "feed/FeedComentariosStore.h"

#include "feed/FeedPost.h"
#include "feed/FeedReportes.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QCoreApplication>
#include <QPointer>

using namespace LectorCampos;
using db::FieldPath;
using db::FieldValue;
using db::Value;

const QString FeedComentariosStore::kFalloEditar = QStringLiteral("No se pudo editar el comentario.");
const QString FeedComentariosStore::kFalloReaccion = QStringLiteral("No se pudo registrar tu reacción.");
const QString FeedComentariosStore::kFalloEliminar =
    QStringLiteral("No se pudo eliminar el comentario. Solo su autor o un administrador puede.");
const QString FeedComentariosStore::kComentariosSeguidos =
    QStringLiteral("Has comentado demasiadas veces seguidas. Espera un minuto y vuelve a intentarlo.");

FeedComentariosStore::FeedComentariosStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

FeedComentariosStore::~FeedComentariosStore()
{
    stop();
}

void FeedComentariosStore::stop()
{
    // Makes deliveries already queued discard themselves. The loaded comments are kept here; start
    // is what empties them.
    ++m_generacion;
    m_listener.remove();
    m_col.reset();
    m_postRef.reset();
    m_empresaId.clear();
    m_postId.clear();
    m_hayAnteriores = false;
}

void FeedComentariosStore::start(const QString &empresaId, const QString &postId)
{
    stop();
    m_cargando = true;
    m_error.reset();
    m_comentarios.clear();
    m_limite = kPagina;
    m_empresaId = empresaId;
    m_postId = postId;
    // Emitted before the subscription so that views drop the previous post's comments at once and
    // show the loading state.
    emit cambio();
    if (empresaId.isEmpty() || postId.isEmpty())
        return;
    m_postRef = std::make_unique<db::DocumentReference>(
        m_db.document("empresas/" + empresaId.toStdString() + "/muro/" + postId.toStdString()));
    m_col = std::make_unique<db::CollectionReference>(m_postRef->collection("comentarios"));
    suscribir();
}

void FeedComentariosStore::reintentar()
{
    // The ids are passed as copies because start takes references and its first step, stop, clears
    // these very members; passed directly, they would be empty by the time start read them.
    if (!m_empresaId.isEmpty() && !m_postId.isEmpty())
        start(QString(m_empresaId), QString(m_postId));
}

void FeedComentariosStore::aplicarCache()
{
    if (!m_col)
        return;
    // The order matters: the listener hands its result over as a queued call to this object, so
    // whatever this line delivers has first to be posted before the next one can run it. Sending
    // the MetaCall events then applies it without waiting for the event loop.
    m_db.entregarPendientes();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void FeedComentariosStore::verAnteriores()
{
    if (!m_hayAnteriores || !m_col)
        return;
    // One page at a time: until its answer says whether there are more, a second ask (a double
    // click, a key held) would ask past the end and bring the last page again.
    m_hayAnteriores = false;
    // The new subscription asks for the whole enlarged window, not just the added page, so the
    // comments already shown remain covered by later deliveries.
    m_limite += kPagina;
    suscribir();
    emit cambio();
}

void FeedComentariosStore::suscribir()
{
    if (!m_col)
        return;
    m_listener.remove();
    const int n = m_limite;
    const quint64 gen = m_generacion;
    // m_generacion changes with the post, this one with each subscription. After verAnteriores the
    // post is the same, so this is what rejects late answers for the smaller window.
    const quint64 genLista = ++m_generacionLista;
    QPointer<FeedComentariosStore> yo(this);
    // Shared by the calls of this one listener: true for its first good delivery and false
    // afterwards; an error does not use it up. aplicarEntrega receives it because a new listener
    // starts over while m_comentarios may still hold the previous window.
    auto primera = std::make_shared<bool>(true);
    // Ascending by time and cut from the end: the newest n comments, with the oldest of them
    // first.
    m_listener = m_col->orderBy(FieldPath::field("ts")).limitToLast(n).addSnapshotListener(
        [yo, gen, genLista, n, primera](const db::Result<db::QuerySnapshot> &r) {
            if (!yo || yo->m_generacion != gen || yo->m_generacionLista != genLista)
                return;
            std::optional<QString> error;
            EntregaLista<FeedComentario> e;
            if (r.ok()) {
                e.primera = std::exchange(*primera, false);
                e.total = qsizetype(r->size());
                for (const db::DocumentChange &c : r->documentChanges()) {
                    const QString id = qtexto(std::string(c.document.id()));
                    FeedComentarioPtr p;
                    // A removal needs no content, so its pointer stays null and the id and indexes
                    // say what goes.
                    if (c.type != db::DocumentChange::Type::Removed)
                        p = std::make_shared<const FeedComentario>(feedMapearComentario(id, c.document.fields()));
                    e.cambios.push_back({id, std::move(p), c.oldIndex, c.newIndex});
                }
            } else {
                error = QString::fromStdString(r.error().message());
            }
            QMetaObject::invokeMethod(
                yo,
                [yo, gen, genLista, n, error, e = std::move(e)] {
                    if (!yo || yo->m_generacion != gen || yo->m_generacionLista != genLista)
                        return;
                    // A good delivery clears the earlier error; a failed one sets it and leaves
                    // the loaded comments on screen.
                    yo->m_error = error;
                    if (!error) {
                        aplicarEntrega(yo->m_comentarios, e);
                        // A full window is taken as a sign of more: if n were 10, ten comments
                        // would set this and nine would not. When the post has exactly n, the next
                        // ask brings nothing new, and its total, now below the larger limit, turns
                        // this off.
                        yo->m_hayAnteriores = e.total >= n;
                    }
                    yo->m_cargando = false;
                    emit yo->cambio();
                },
                Qt::QueuedConnection);
        });
}

void FeedComentariosStore::ponerErrorAccion(std::optional<QString> t)
{
    if (t == m_errorAccion)
        return;
    m_errorAccion = std::move(t);
    emit errorAccionCambio();
}

void FeedComentariosStore::enviar(const QString &texto, const QString &autorUid, const QString &autorNombre,
                                  const QStringList &menciones)
{
    const QString t = texto.trimmed();
    if (!m_col || !m_postRef || t.isEmpty())
        return;
    // Initials and colour are computed from this stored form of the name, so they match what
    // readers will see.
    const QString nombre = TaIdentidad::miNombreParaGuardar(autorNombre);
    db::FieldInputs campos{{FieldPath::field("texto"), Value(t.toStdString())},
                           {FieldPath::field("autor"), Value(nombre.toStdString())},
                           {FieldPath::field("autorUid"), Value(autorUid.toStdString())},
                           {FieldPath::field("iniciales"), Value(feedIniciales(nombre).toStdString())},
                           {FieldPath::field("color"), Value(qint64(feedColorInt(nombre.isEmpty() ? autorUid : nombre)))},
                           {FieldPath::field("ts"), FieldValue::serverTimestamp()}};
    if (!menciones.isEmpty())
        campos.emplace_back(FieldPath::field("menciones"), valorListaTextos(menciones));
    // One batch: a comment the service refuses leaves the count where it was.
    db::WriteBatch b = m_db.batch();
    // document() without an argument makes a new id, so each send is a separate comment even when
    // the text repeats.
    b.set(m_col->document(), campos);
    b.update(*m_postRef, {{FieldPath::field("comentarios"), FieldValue::increment(std::int64_t(1))}});
    QPointer<FeedComentariosStore> yo(this);
    b.commit().then([yo](const db::Status &s) {
        // Running into the service's limit is the one failure that leaves a notice here, as its
        // text tells the member to wait.
        if (!s.ok() && s.error().code() == db::Code::ResourceExhausted && yo)
            QMetaObject::invokeMethod(yo, [yo] { if (yo) yo->ponerErrorAccion(kComentariosSeguidos); }, Qt::QueuedConnection);
    });
}

void FeedComentariosStore::editar(const FeedComentario &c, const QString &texto)
{
    const QString t = texto.trimmed();
    if (!m_col || t.isEmpty())
        return;
    QPointer<FeedComentariosStore> yo(this);
    // update touches these two fields alone; ts stays, so an edited comment keeps its place in the
    // order.
    m_col->document(c.id.toStdString())
        .update({{FieldPath::field("texto"), Value(t.toStdString())}, {FieldPath::field("editado"), Value(true)}})
        .then([yo](const db::Status &s) {
            if (!s.ok() && yo)
                QMetaObject::invokeMethod(yo, [yo] { if (yo) yo->ponerErrorAccion(kFalloEditar); }, Qt::QueuedConnection);
        });
}

void FeedComentariosStore::reaccionar(const FeedComentario &c, const QString &emoji, const QString &miUid)
{
    if (!m_col || miUid.isEmpty())
        return;
    const auto it = c.likes.constFind(miUid);
    const bool quitar = it != c.likes.cend() && *it == emoji;
    QPointer<FeedComentariosStore> yo(this);
    // The path names my own entry inside likes, so reactions others add at the same moment are not
    // overwritten.
    m_col->document(c.id.toStdString())
        .update({{campoDeUsuario("likes", miUid), quitar ? db::FieldInput(FieldValue::deleteField()) : db::FieldInput(Value(emoji.toStdString()))}})
        .then([yo](const db::Status &s) {
            if (!s.ok() && yo)
                QMetaObject::invokeMethod(yo, [yo] { if (yo) yo->ponerErrorAccion(kFalloReaccion); }, Qt::QueuedConnection);
        });
}

void FeedComentariosStore::eliminar(const FeedComentario &c)
{
    if (!m_col || !m_postRef)
        return;
    QPointer<FeedComentariosStore> yo(this);
    // The counterpart of enviar: deletion and decrement go together, so a refused deletion does
    // not lower the post's count.
    db::WriteBatch b = m_db.batch();
    b.deleteDocument(m_col->document(c.id.toStdString()));
    b.update(*m_postRef, {{FieldPath::field("comentarios"), FieldValue::increment(std::int64_t(-1))}});
    b.commit().then([yo](const db::Status &s) {
        if (!s.ok() && yo)
            QMetaObject::invokeMethod(yo, [yo] { if (yo) yo->ponerErrorAccion(kFalloEliminar); }, Qt::QueuedConnection);
    });
}

std::optional<db::Async<db::Status>> FeedComentariosStore::reportar(const FeedComentario &c, const QString &motivo,
                                                                   const QString &notas, const QString &miUid,
                                                                   const QString &miNombre)
{
    // Nothing is written without a reporter, an author or an open post, nor for one's own comment;
    // the caller can tell by the empty result. Otherwise it receives the pending write and handles
    // its outcome, as this method sets no action error.
    if (m_empresaId.isEmpty() || m_postId.isEmpty() || miUid.isEmpty() || c.autorUid.isEmpty() || c.autorUid == miUid)
        return std::nullopt;
    return feedEscribirReporte(m_db, {m_empresaId, QStringLiteral("comentario"), c.autorUid, c.autorReal, c.id,
                               QStringLiteral("empresas/%1/muro/%2/comentarios/%3").arg(m_empresaId, m_postId, c.id),
                               c.texto, motivo, notas, miUid, miNombre});
}
