// The wall store's actions on a post: reactions, saving, confirming, pinning, editing, deleting,
// recognitions, and how a new post's write is followed (FeedStore.h).
#include "feed/FeedStore.h"

#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"

#include <QCoroTask>
#include <QPointer>

using namespace LectorCampos;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

Value val(const QString &s)
{
    return Value(s.toStdString());
}

} // namespace

// Setting the text already held emits nothing, so the same failure twice in a row signals once
// unless the error was cleared in between.
void FeedStore::ponerErrorAccion(std::optional<QString> t)
{
    if (t == m_errorAccion)
        return;
    m_errorAccion = std::move(t);
    emit errorAccionCambio();
}

// Shared path of the single-field actions. A stopped store has no m_col and writes nothing.
// Success leaves an earlier action error in place; a failure sets `falla` through a queued call,
// and `yo` is tested again there because the store can be destroyed while that call waits.
template <class Campos>
void FeedStore::escribir(const QString &postId, Campos campos, const QString &falla)
{
    if (!m_col)
        return;
    QPointer<FeedStore> yo(this);
    m_col->document(postId.toStdString()).update(campos).then([yo, falla](const db::Status &s) {
        if (!s.ok() && yo)
            QMetaObject::invokeMethod(
                yo, [yo, falla] { if (yo) yo->ponerErrorAccion(falla); }, Qt::QueuedConnection);
    });
}

void FeedStore::reaccionar(const FeedPost &post, const QString &emoji)
{
    if (!m_col || m_miUid.isEmpty())
        return;
    const auto it = post.likes.constFind(m_miUid);
    // Picking the emoji already stored removes the reaction; a different one overwrites it, so a
    // user holds one reaction per post.
    const bool quitar = it != post.likes.cend() && *it == emoji;
    escribir(post.id, db::FieldInputs{{campoDeUsuario("likes", m_miUid), quitar ? db::FieldInput(FieldValue::deleteField()) : db::FieldInput(val(emoji))}},
             kFalloReaccion);
}

void FeedStore::alternarGuardado(const FeedPost &post)
{
    if (!m_col || m_miUid.isEmpty())
        return;
    const bool quitar = post.guardados.contains(m_miUid);
    // Saved is stored as true because the listener in start() asks for entries equal to true;
    // unsaving deletes the entry, and the post drops out of that query.
    escribir(post.id, db::FieldInputs{{campoDeUsuario("guardados", m_miUid), quitar ? db::FieldInput(FieldValue::deleteField()) : db::FieldInput(Value(true))}},
             kFalloGuardar);
}

void FeedStore::confirmarLectura(const FeedPost &post)
{
    // A reading already confirmed is not written again, which keeps the time of the first
    // confirmation.
    if (!m_col || m_miUid.isEmpty() || post.lecturas.contains(m_miUid))
        return;
    escribir(post.id, db::FieldInputs{{campoDeUsuario("lecturas", m_miUid), FieldValue::serverTimestamp()}}, kFalloConfirmar);
}

void FeedStore::alternarFijada(const FeedPost &post)
{
    if (!m_col)
        return;
    // The new value is the opposite of the post passed in, not of the stored one: two calls with
    // the same record write the same value.
    escribir(post.id, db::FieldInputs{{FieldPath::field("fijada"), Value(!post.fijada)}}, kFalloFijar);
}

void FeedStore::editar(const FeedPost &post, const QString &contenido, const std::optional<QString> &titulo)
{
    const QString c = contenido.trimmed();
    if (!m_col || c.isEmpty())
        return;
    db::FieldInputs campos{{FieldPath::field("contenido"), val(c)}, {FieldPath::field("editada"), Value(true)}};
    // No title given leaves the stored one alone; a given but blank title is written as an empty
    // string.
    if (titulo)
        campos.emplace_back(FieldPath::field("titulo"), val(titulo->trimmed()));
    m_col->document(post.id.toStdString()).update(campos);
}

// Follows the write of a new post. The draft is kept alive by the answer's callback, and goes back
// to the store only when the write is refused; on success it is dropped with the callback.
void FeedStore::seguirPublicacion(db::Async<db::Status> escritura, std::optional<BorradorFallido> borrador, QString postId)
{
    QPointer<FeedStore> yo(this);
    // Without a draft there is nothing to give back, so a refusal for any reason but the pace
    // passes without a message.
    if (!borrador) {
        escritura.then([yo](const db::Status &s) {
            if (!s.ok() && s.error().code() == db::Code::ResourceExhausted && yo)
                QMetaObject::invokeMethod(yo, [yo] { if (yo) yo->ponerErrorAccion(kPublicacionesSeguidas); }, Qt::QueuedConnection);
        });
        return;
    }
    auto guardado = std::make_shared<BorradorFallido>(std::move(*borrador));
    escritura.then([yo, guardado, postId](const db::Status &s) {
        if (s.ok() || !yo)
            return;
        const QString motivo = s.error().code() == db::Code::ResourceExhausted ? kPublicacionesSeguidas : kFalloPublicar;
        QMetaObject::invokeMethod(
            yo,
            [yo, guardado, postId, motivo] {
                if (!yo)
                    return;
                // The photo goes back to the draft, not to a post that is not there.
                yo->m_archivosFoto.remove(postId);
                yo->cancelarFoto(postId);
                // The reason is set before the draft is moved out, and the signal comes last, so a
                // slot that calls tomarBorradorFallido finds the draft complete.
                guardado->motivo = motivo;
                yo->m_borradorFallido = std::move(*guardado);
                yo->ponerErrorAccion(motivo);
                emit yo->borradorFallidoCambio();
            },
            Qt::QueuedConnection);
    });
}

std::optional<FeedStore::BorradorFallido> FeedStore::tomarBorradorFallido()
{
    // Emptied before the signal, so slots already see no draft waiting; a second call returns none
    // and emits nothing.
    std::optional<BorradorFallido> r = std::exchange(m_borradorFallido, std::nullopt);
    if (r)
        emit borradorFallidoCambio();
    return r;
}

void FeedStore::eliminar(const FeedPost &post)
{
    if (!m_col)
        return;
    const db::DocumentReference ref = m_col->document(post.id.toStdString());
    QPointer<FeedStore> yo(this);
    db::Database *base = &m_db;
    // The values are parameters, not captures: a coroutine copies its parameters into its own
    // frame, while captures would die with this temporary lambda at the first suspension. The task
    // is not kept by the caller and runs on by itself.
    [](QPointer<FeedStore> yo, db::Database *base, db::DocumentReference ref) -> QCoro::Task<void> {
        const db::CollectionReference comentarios = ref.collection("comentarios");
        const db::Result<db::QuerySnapshot> leidos = co_await comentarios.get();
        db::WriteBatch b = base->batch();
        // If the comments cannot be read, the batch holds the post alone.
        if (leidos.ok())
            for (const db::DocumentSnapshot &d : leidos->documents())
                b.deleteDocument(comentarios.document(d.id()));
        b.deleteDocument(ref);
        db::Status s = co_await b.commit();
        // A batch is all or nothing, so one refused comment would also keep the post. The second
        // try deletes just the post, and its answer replaces the batch's.
        if (!s.ok())
            s = co_await ref.deleteDocument();
        // Success also clears an earlier action error, unlike escribir.
        if (yo)
            yo->ponerErrorAccion(s.ok() ? std::nullopt : std::optional<QString>(kFalloEliminar));
    }(yo, base, ref);
}

void FeedStore::reconocer(const QString &paraUid, const QString &paraNombre, const QString &tipo, const QString &mensaje,
                          const QString &autorUid, const QString &autorNombre)
{
    if (!m_col || paraUid.isEmpty())
        return;
    const QString autor = TaIdentidad::miNombreParaGuardar(autorNombre);
    const db::Value vacio = Value(db::MapEntries{});
    // No draft is passed, so only a refusal for pace reaches the user. The color comes from the
    // author's name, or from the uid when that name is empty. Reactions, readings and saves start
    // as empty maps and the comment count at 0.
    seguirPublicacion(m_col->document().set(db::FieldInputs{
        {FieldPath::field("autor"), val(autor)},
        {FieldPath::field("autorUid"), val(autorUid)},
        {FieldPath::field("iniciales"), val(feedIniciales(autor))},
        {FieldPath::field("color"), Value(qint64(feedColorInt(autor.isEmpty() ? autorUid : autor)))},
        {FieldPath::field("puesto"), val(QStringLiteral("Reconocimiento"))},
        {FieldPath::field("contenido"), val(mensaje.trimmed())},
        {FieldPath::field("esComunicado"), Value(false)},
        {FieldPath::field("esReconocimiento"), Value(true)},
        {FieldPath::field("tipoReconocimiento"), val(tipo)},
        {FieldPath::field("paraUid"), val(paraUid)},
        {FieldPath::field("paraNombre"), val(TaIdentidad::nombreParaCopiar(paraNombre))},
        {FieldPath::field("fijada"), Value(false)},
        {FieldPath::field("ts"), FieldValue::serverTimestamp()},
        {FieldPath::field("likes"), vacio},
        {FieldPath::field("lecturas"), vacio},
        {FieldPath::field("guardados"), vacio},
        {FieldPath::field("comentarios"), Value(qint64(0))},
    }));
}
