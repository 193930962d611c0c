/*
 * Turns chat documents into share destinations, keeps a live sorted list of them, and writes
 * direct messages into a chat. Each listener delivery passes its documents through feedDestinoDe,
 * sorts the ones accepted and publishes them in a queued call, while a generation counter drops
 * deliveries that belong to an earlier start. Sending a message follows a fixed order: open the
 * chat, write the message, then update the chat's last-message fields. A failure in the first two
 * steps ends the task with a reason for the user; the result of the third is not looked at.
 */
#include "feed/FeedCompartir.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedNuevaPublicacion.h"
#include "model/chats/ChatStore.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "model/personas/TaPrivacidad.h"

#include "platform/base/ExtractoCompartido.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QCollator>
#include <QPointer>

#include <algorithm>

using namespace LectorCampos;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// A field that yields no boolean reads as false, so a chat document needs to carry only the flags
// that are set.
bool si(const db::Value *v)
{
    return booleano(v).value_or(false);
}

QString tituloDeChat(const db::Value &d)
{
    // "titulo" wins when both fields are present; the literal is used when neither yields a text.
    if (auto t = texto(d.get("titulo")))
        return *t;
    if (auto t = texto(d.get("nombre")))
        return *t;
    return QStringLiteral("Chat");
}

} // namespace

QString FeedChatDestino::tituloVisible(const FeedMiembrosStore &dir) const
{
    // A direct chat in which no other member was found has an empty otroUid, so it takes the title
    // path below like a group does.
    if (!otroUid.isEmpty())
        return dir.nombreVisible(otroUid, titulo);
    return titulo.isEmpty() ? QStringLiteral("Chat") : titulo;
}

std::optional<FeedChatDestino> feedDestinoDe(const QString &id, const db::Value &d, const QString &miUid, bool soyAdmin)
{
    if (si(d.get("esSolo")))
        return std::nullopt;
    // Either sign is enough: a chat with id "dm_x" and no esDirecto flag is still handled as
    // direct.
    const bool directo = si(d.get("esDirecto")) || id.startsWith(QLatin1String("dm_"));
    const QString espacio = texto(d.get("espacioId")).value_or(QString());
    // A chat that names a space is refused unless it is flagged as a group of that space. This
    // runs before the kind is chosen, so it holds for direct chats and channels too.
    if (!espacio.isEmpty() && !si(d.get("grupoDeEspacio")))
        return std::nullopt;
    if (si(d.get("esCanal"))) {
        const QStringList admins = listaTextos(d.get("admins")).value_or(QStringList());
        // Any one of three grounds admits the user: being listed in admins, being the creator, or
        // soyAdmin. A missing creadorUid compares unequal to miUid, so it admits nobody.
        if (!admins.contains(miUid) && texto(d.get("creadorUid")) != miUid && !soyAdmin)
            return std::nullopt;
    }
    FeedChatDestino r;
    r.id = id;
    if (directo) {
        // The first member that is neither empty nor me becomes the other side: with me = "a", the
        // list "", "a", "b" gives "b". If there is none, otroUid stays empty.
        for (const QString &m : listaTextosPorPosicion(d.get("miembros")))
            if (!m.isEmpty() && m != miUid) {
                r.otroUid = m;
                break;
            }
        const db::Value *nombres = d.get("nombres");
        // The name is looked up only when there is a uid to look for and "nombres" really is a
        // map; in the other cases the title comes out of an empty string.
        const db::Value *suyo = r.otroUid.isEmpty() || !nombres || !nombres->isMap()
                                    ? nullptr
                                    : nombres->get(r.otroUid.toStdString());
        // No "Chat" is filled in here. An empty title is kept, and tituloVisible settles the text
        // when it is shown.
        r.titulo = TaIdentidad::nombreParaCopiar(texto(suyo).value_or(QString()));
        r.seccion = QStringLiteral("Directos");
        r.simbolo = QStringLiteral("person.fill");
    } else if (si(d.get("esCanal"))) {
        r.titulo = tituloDeChat(d);
        r.seccion = QStringLiteral("Canales");
        r.simbolo = QStringLiteral("megaphone.fill");
    } else if (si(d.get("grupoDeEspacio"))) {
        r.titulo = tituloDeChat(d);
        r.seccion = QStringLiteral("Grupos de espacio");
        r.simbolo = QStringLiteral("square.stack.3d.up.fill");
    } else {
        r.titulo = tituloDeChat(d);
        r.seccion = QStringLiteral("Grupos");
        r.simbolo = QStringLiteral("person.2.fill");
    }
    return r;
}

void feedOrdenarDestinos(QList<FeedChatDestino> &l)
{
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Titles that compare equal keep the order in which they were delivered, so two chats with the
    // same name do not swap places through the sort itself.
    std::stable_sort(l.begin(), l.end(),
                     [&](const FeedChatDestino &a, const FeedChatDestino &b) { return c.compare(a.titulo, b.titulo) < 0; });
}

FeedChatsStore::FeedChatsStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

FeedChatsStore::~FeedChatsStore()
{
    ++m_generacion;
    m_listener.remove();
}

void FeedChatsStore::stop()
{
    // Removing the listener does not recall a publication already queued on the event loop. The
    // new generation makes that one fail its check and return without touching the store.
    ++m_generacion;
    m_listener.remove();
}

// Replaces any running listener. The previous list stays readable while the new one loads. With
// unusable ids nothing is listened to: the loading state ends, and the list and error stay as they
// were.
void FeedChatsStore::start(const QString &empresaId, const QString &miUid, bool soyAdmin)
{
    ++m_generacion;
    m_listener.remove();
    // The company id becomes a segment of the collection path below, so it has to be valid before
    // the path is built.
    if (miUid.isEmpty() || empresaId.isEmpty() || !db::Path::isValidId(empresaId.toStdString())) {
        if (m_cargando) {
            m_cargando = false;
            emit cambio();
        }
        return;
    }
    m_cargando = true;
    m_error.reset();
    emit cambio();
    const quint64 gen = m_generacion;
    QPointer<FeedChatsStore> yo(this);
    m_listener = m_db.collection("empresas/" + empresaId.toStdString() + "/chats")
                     .where(FieldPath::field("miembros"), db::Operator::ArrayContains, Value(miUid.toStdString()))
                     .addSnapshotListener([yo, gen, miUid, soyAdmin](const db::Result<db::QuerySnapshot> &r) {
                         // yo is null once the store is destroyed, and the generation differs
                         // after a later start or stop. The null test must come first, since the
                         // second one reads through yo.
                         if (!yo || yo->m_generacion != gen)
                             return;
                         QList<FeedChatDestino> lista;
                         std::optional<QString> error;
                         if (r.ok()) {
                             for (const db::DocumentSnapshot &d : r->documents())
                                 if (auto x = feedDestinoDe(qtexto(std::string(d.id())), d.data(), miUid, soyAdmin))
                                     lista << std::move(*x);
                             feedOrdenarDestinos(lista);
                         } else {
                             error = QString::fromStdString(r.error().message());
                         }
                         // Publishing waits for a later turn of the event loop, so cambio is not
                         // emitted from inside the listener's callback. The checks are repeated
                         // there because a start or stop may run in between.
                         QMetaObject::invokeMethod(
                             yo,
                             [yo, gen, lista = std::move(lista), error]() mutable {
                                 if (!yo || yo->m_generacion != gen)
                                     return;
                                 // Must be worked out before the fields below are overwritten. The
                                 // first delivery after start counts as a change even with an
                                 // empty list, because m_cargando is still true; on an error the
                                 // lists are not compared, as the old one is kept.
                                 const bool igual = yo->m_error == error && !yo->m_cargando &&
                                                    (error || yo->m_chats == lista);
                                 yo->m_error = error;
                                 // An error leaves the last good list in place, so error() and
                                 // chats() can both hold something.
                                 if (!error)
                                     yo->m_chats = std::move(lista);
                                 yo->m_cargando = false;
                                 if (!igual)
                                     emit yo->cambio();
                             },
                             Qt::QueuedConnection);
                     });
}

QString feedTextoCompartido(const QString &contenido)
{
    return extractoCompartido(contenido);
}

namespace {

// Keeps the promise that an unsent message has a reason: siNoHay stands in for an empty motivo, so
// callers must pass a non-empty sentence there.
FeedEnvioDm noEnviado(const QString &motivo, const QString &siNoHay)
{
    return {false, motivo.isEmpty() ? siNoHay : motivo};
}

} // namespace

// The strings and the map are taken by value so that the coroutine owns them across each
// suspension. db is a reference and must outlive the task.
QCoro::Task<FeedEnvioDm> feedEnviarDm(db::Database &db, QString empresaId, QString miUid, QString miNombre, QString paraUid,
                                      QString paraNombre, QString texto, QVariantMap extra)
{
    const QString noSeEnvio = QStringLiteral("No se pudo enviar el mensaje.");
    const QString t = texto.trimmed();
    // The trimmed text is what is tested and stored, so a message of blanks only is refused, as is
    // one addressed to oneself.
    if (empresaId.isEmpty() || miUid.isEmpty() || paraUid.isEmpty() || paraUid == miUid || t.isEmpty() ||
        !db::Path::isValidId(empresaId.toStdString()))
        co_return noEnviado({}, noSeEnvio);
    const QString nombre = TaIdentidad::miNombreParaGuardar(miNombre);
    const db::CollectionReference chats = db.collection("empresas/" + empresaId.toStdString() + "/chats");
    const ChatStore::ResultadoDirecto r = co_await ChatStore::abrirDirecto(chats, miUid, paraUid, paraNombre, miNombre);
    if (std::holds_alternative<ChatStore::BloqueadoPorNivel>(r))
        co_return noEnviado(TaPrivacidad::avisoBloqueadoPorNivel(TaIdentidad::nombreParaCopiar(paraNombre)), noSeEnvio);
    if (const auto *f = std::get_if<ChatStore::Fallo>(&r))
        co_return noEnviado(f->mensaje, QStringLiteral("No se pudo abrir la conversación con esta persona."));
    const auto *abierto = std::get_if<ChatStore::Abierto>(&r);
    // Reached when the result is neither a block nor a failure. An empty chat id counts as not
    // opened, since the message path is built from it.
    if (!abierto || abierto->chatId.isEmpty())
        co_return noEnviado({}, QStringLiteral("No se pudo abrir la conversación con esta persona."));
    const db::DocumentReference chat = chats.document(abierto->chatId.toStdString());
    // Built before each co_await (GCC 12 cannot keep a braced list across it).
    db::FieldInputs campos;
    campos.emplace_back(FieldPath::field("texto"), Value(t.toStdString()));
    campos.emplace_back(FieldPath::field("autorUid"), Value(miUid.toStdString()));
    campos.emplace_back(FieldPath::field("autorNombre"), Value(nombre.toStdString()));
    campos.emplace_back(FieldPath::field("ts"), FieldValue::serverTimestamp());
    const Value extras = feedValorDeMapa(extra);
    for (const auto &[k, v] : extras.mapValue()) {
        const FieldPath p = FieldPath::field(k);
        // Erasing the same path first leaves one value per field, with the extra one winning. An
        // extra "texto" therefore replaces t in the message, while ultimoMensaje below still takes
        // t.
        std::erase_if(campos, [&](const auto &c) { return c.first == p; });
        campos.emplace_back(p, v);
    }
    const db::Status escrito = co_await chat.collection("mensajes").document().set(campos);
    if (!escrito.ok())
        co_return noEnviado(QString::fromStdString(escrito.error().message()), noSeEnvio);
    // Built only after the message was written, so a failed write leaves the chat's last-message
    // fields alone.
    db::FieldInputs ultimo;
    ultimo.emplace_back(FieldPath::field("ultimoMensaje"), Value(t.toStdString()));
    ultimo.emplace_back(FieldPath::field("ultimoAutorUid"), Value(miUid.toStdString()));
    ultimo.emplace_back(FieldPath::field("ultimoAutorNombre"), Value(nombre.toStdString()));
    ultimo.emplace_back(FieldPath::field("ultimoTs"), FieldValue::serverTimestamp());
    // Stamps the sender's own entry under "leido" in the same update as ultimoTs.
    ultimo.emplace_back(campoDeUsuario("leido", miUid), FieldValue::serverTimestamp());
    // The message is in: the chat's last line is the list's business and no reason to call it unsent.
    co_await chat.update(ultimo);
    co_return FeedEnvioDm{true, {}};
}
