/*
 * Reads and writes the per-person privacy document, works out whether a lower-level colleague may
 * write, and opens direct chats on top of both. abrirDirecto ties the pieces together: it derives
 * the shared chat id, looks for an existing chat, asks politicaNivelMenor unless the collection
 * lies under conexiones/, and then creates the document. If the plain chat is refused, it tries
 * once more as a contact request. The readers turn a failed read, a missing document or a wrongly
 * typed field into the permissive answer, so a read problem does not by itself stop a chat from
 * being tried.
 */
#include "model/personas/TaPrivacidad.h"

#include "model/chats/ChatStore.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

using db::FieldInputs;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// Folds a failed read and a missing document into nullopt, so callers need one test for both. uid
// must not be empty, because it becomes the last segment of the path; both callers check that
// first.
QCoro::Task<std::optional<db::DocumentSnapshot>> leerPrivacidad(db::Database &db, QString uid)
{
    const db::Result<db::DocumentSnapshot> r = co_await db.document("privacidad/" + s(uid)).get();
    if (!r.ok() || !r->exists())
        co_return std::nullopt;
    co_return r.value();
}

// Only an integer counts as a level. One stored as text or as a double reads as none, and
// politicaNivelMenor then answers "permitir".
std::optional<std::int64_t> nivelDe(const db::Result<db::DocumentSnapshot> &r)
{
    if (!r.ok() || !r->exists())
        return std::nullopt;
    const Value v = r->get("nivel");
    if (!v.isInteger())
        return std::nullopt;
    return v.integerValue();
}

// Outside the coroutine (GCC 12 and string literals in a coroutine's braced lists).
FieldInputs camposDirecto(const QString &yo, const QStringList &miembros, const db::MapEntries &nombres)
{
    // miembros must hold two uids, since both are indexed without a check. abrirDirecto passes
    // them in ascending order, so the stored array is the same whichever of the two opens the
    // chat.
    return {{FieldPath{"esDirecto"}, true},
            {FieldPath{"esGrupo"}, false},
            {FieldPath{"esCanal"}, false},
            {FieldPath{"miembros"}, Value(db::Array{Value(s(miembros[0])), Value(s(miembros[1]))})},
            {FieldPath{"nombres"}, Value(nombres)},
            {FieldPath{"creadorUid"}, s(yo)},
            {FieldPath{"ultimoMensaje"}, std::string()},
            {FieldPath{"ultimoAutorUid"}, std::string("sistema")},
            {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}};
}

// Asks for the id and for yo among the members together, so a document with that id that does not
// list yo comes back as no result.
db::QueryReference consultaDirecto(const db::CollectionReference &col, const QString &yo, const QString &chatId)
{
    return col.where(FieldPath::field("miembros"), db::Operator::ArrayContains, s(yo))
        .whereDocumentId(db::Operator::Equal, s(chatId))
        .limit(1);
}

} // namespace

namespace TaPrivacidad {

bool esPoliticaValida(const QString &p)
{
    return p == u"permitir" || p == u"solicitud" || p == u"bloquear";
}

QCoro::Task<bool> aceptaDesconocidos(db::Database &db, QString uid)
{
    if (uid.isEmpty())
        co_return true;
    const std::optional<db::DocumentSnapshot> d = co_await leerPrivacidad(db, uid);
    if (!d)
        co_return true;
    const Value v = d->get("aceptaDesconocidos");
    // Only a stored boolean is taken: a 0 or the text "false" in this field still answers true.
    co_return v.isBoolean() ? v.boolValue() : true;
}

QCoro::Task<QString> nivelMenor(db::Database &db, QString uid)
{
    const QString permitir = QStringLiteral("permitir");
    if (uid.isEmpty())
        co_return permitir;
    const std::optional<db::DocumentSnapshot> d = co_await leerPrivacidad(db, uid);
    if (!d)
        co_return permitir;
    const Value v = d->get("nivelMenor");
    // A value that is not text becomes an empty string, which esPoliticaValida rejects, so it ends
    // as "permitir" just like an unknown policy.
    const QString p = v.isString() ? QString::fromStdString(v.stringValue()) : QString();
    co_return esPoliticaValida(p) ? p : permitir;
}

void poner(db::Database &db, bool acepta, const QString &uid)
{
    if (uid.isEmpty())
        return;
    db.document("privacidad/" + s(uid))
        .set(FieldInputs{{FieldPath{"aceptaDesconocidos"}, acepta}, {FieldPath{"ts"}, FieldValue::serverTimestamp()}},
             true);
}

void ponerNivelMenor(db::Database &db, const QString &politica, const QString &uid)
{
    // The check is exact, so "Bloquear" writes nothing, and what does get stored here is a text
    // that nivelMenor gives back unchanged.
    if (uid.isEmpty() || !esPoliticaValida(politica))
        return;
    db.document("privacidad/" + s(uid))
        .set(FieldInputs{{FieldPath{"nivelMenor"}, s(politica)}, {FieldPath{"ts"}, FieldValue::serverTimestamp()}},
             true);
}

// Compares the two levels first and reads the policy of otro only when both are known and otro
// ranks above yo. The uids are taken by value because otro is needed again after the reads have
// been awaited.
QCoro::Task<QString> politicaNivelMenor(db::Database &db, QString yo, QString otro,
                                        std::optional<db::DocumentReference> empresa)
{
    const QString permitir = QStringLiteral("permitir");
    if (!empresa || !empresa->valid() || yo.isEmpty() || otro.isEmpty())
        co_return permitir;
    // Both reads at once; a failed read counts as no document.
    const db::CollectionReference usuarios = empresa->collection("usuarios");
    const db::Async<db::Result<db::DocumentSnapshot>> mia = usuarios.document(s(yo)).get();
    const db::Async<db::Result<db::DocumentSnapshot>> suya = usuarios.document(s(otro)).get();
    const std::optional<std::int64_t> miNivel = nivelDe(co_await db::Async(mia));
    const std::optional<std::int64_t> suNivel = nivelDe(co_await db::Async(suya));
    // With yo at 3 and otro at 1, 1 >= 3 is false and the policy of otro is read. Equal levels, or
    // yo at 1 and otro at 3, end here with "permitir".
    if (!miNivel || !suNivel || *suNivel >= *miNivel)
        co_return permitir;
    // The other is of a higher level (a smaller number): their policy decides.
    co_return co_await nivelMenor(db, otro);
}

QString avisoBloqueadoPorNivel(const QString &nombre)
{
    return (nombre.isEmpty() ? QStringLiteral("Esta persona") : nombre) +
           QStringLiteral(" no recibe mensajes directos de personas que están por debajo en el organigrama.");
}

} // namespace TaPrivacidad

namespace TaDirectoPlan {

// id("b7", "a2") and id("a2", "b7") both give "dm_a2_b7". abrirDirecto looks up existing chats by
// this text, so a change of order or format would make it miss the chats already stored.
QString id(const QString &a, const QString &b)
{
    return a < b ? QStringLiteral("dm_") + a + u'_' + b : QStringLiteral("dm_") + b + u'_' + a;
}

FieldInputs solicitud(const QString &yo, const QString &motivo)
{
    return {{FieldPath{"solicitudDe"}, s(yo)},
            {FieldPath{"solicitudEstado"}, "pendiente"},
            {FieldPath{"solicitudTs"}, FieldValue::serverTimestamp()},
            {FieldPath{"solicitudMotivo"}, s(motivo)}};
}

} // namespace TaDirectoPlan

// Ends as Abierto with the chat id, BloqueadoPorNivel or Fallo. A chat that already exists is
// returned before any policy is read, so a policy set later does not close it here.
QCoro::Task<ChatStore::ResultadoDirecto> ChatStore::abrirDirecto(db::CollectionReference col, QString yo, QString otro,
                                                                 QString otroNombre, QString miNombre)
{
    // A chat with oneself is refused too. The database and path tests come first because the code
    // below dereferences the one and takes the parent of the other.
    if (yo.isEmpty() || otro.isEmpty() || yo == otro || !col.database() || col.path().isRoot())
        co_return ResultadoDirecto(Fallo{});
    db::Database &db = *col.database();
    const QString chatId = TaDirectoPlan::id(yo, otro);

    // An existing chat of mine with that id (a failed look is no chat).
    const db::Result<db::QuerySnapshot> hay = co_await consultaDirecto(col, yo, chatId).get();
    if (hay.ok() && !hay->empty())
        co_return ResultadoDirecto(Abierto{chatId});

    // For a collection at conexiones/x/c the parent is conexiones/x and conexion is true. rfind
    // with start position 0 can match only at the beginning, so it works as a prefix test.
    const db::Path empresa = col.path().parent();
    const bool conexion = empresa.toString().rfind("conexiones/", 0) == 0;
    bool conSolicitud = false;
    // Used only if the chat goes out as a request, either by policy or after a refusal; it ends up
    // in solicitudMotivo.
    const QString motivo = conexion ? QStringLiteral("desconocido") : QStringLiteral("nivel");
    if (!conexion) {
        const QString politica =
            co_await TaPrivacidad::politicaNivelMenor(db, yo, otro, db.document(empresa.toString()));
        if (politica == u"bloquear")
            co_return ResultadoDirecto(BloqueadoPorNivel{});
        conSolicitud = politica == u"solicitud";
    }

    // An empty name is left out instead of being stored as empty text, so the map can have no, one
    // or two entries.
    db::MapEntries nombres;
    const QString mio = TaIdentidad::miNombreParaGuardar(miNombre);
    if (!mio.isEmpty())
        nombres.emplace_back(s(yo), s(mio));
    const QString suyo = TaIdentidad::nombreParaCopiar(otroNombre);
    if (!suyo.isEmpty())
        nombres.emplace_back(s(otro), s(suyo));
    const QStringList miembros = yo < otro ? QStringList{yo, otro} : QStringList{otro, yo};

    const db::DocumentReference ref = col.document(s(chatId));
    // When the policy did not already ask for a request, pass 0 writes a plain chat and a
    // PermissionDenied leads to pass 1 with the request fields. When it did, the first refusal is
    // final. The fields are rebuilt on each pass, so the request fields are never appended twice.
    for (int intento = 0; intento < 2; ++intento) {
        FieldInputs campos = camposDirecto(yo, miembros, nombres);
        if (conSolicitud)
            for (auto &c : TaDirectoPlan::solicitud(yo, motivo))
                campos.push_back(std::move(c));
        const db::Status r = co_await ref.set(campos);
        if (r.ok())
            co_return ResultadoDirecto(Abierto{chatId});
        // Only a refusal can be answered with a contact request; any other error ends the attempt
        // with its own message.
        if (r.error().code() != db::Code::PermissionDenied)
            co_return ResultadoDirecto(Fallo{QString::fromStdString(r.error().message())});
        if (conSolicitud)
            co_return ResultadoDirecto(Fallo{QStringLiteral("No se pudo abrir la conversación con esta persona.")});
        // Refused as a plain chat: ask for contact instead, once.
        conSolicitud = true;
    }
    co_return ResultadoDirecto(Fallo{QStringLiteral("No se pudo abrir la conversación con esta persona.")});
}
