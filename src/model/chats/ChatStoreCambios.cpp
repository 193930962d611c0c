// The chat list's writes: marks, read state, buzz, creation, members, emptying.
#include "model/chats/ChatStore.h"

#include "model/chats/FuncionesComunes.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "model/chats/TaMarcasLectura.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

using db::FieldInputs;
using db::FieldPath;
using db::FieldValue;
using db::Value;
using LectorCampos::campoDeUsuario;

namespace {

const char *const kTextoZumbido = "👋 Zumbido";
// More pages than any real chat holds; reaching it means messages keep coming.
constexpr int kMaxPaginasVaciado = 1000;

std::string s(const QString &t) { return t.toStdString(); }

// Built outside the coroutines: GCC 12 cannot keep string literals of a braced
// list in a coroutine frame.
FieldInputs camposEspacio(const QString &titulo, bool canal, const QString &iniciales, const QString &uid,
                          const QStringList &miembros)
{
    return FieldInputs{
        {FieldPath{"titulo"}, s(titulo)},
        {FieldPath{"detalle"}, std::string(canal ? "Canal oficial" : "Grupo")},
        {FieldPath{"iniciales"}, s(iniciales)},
        {FieldPath{"color"}, kPaletaArgb[std::size_t(indicePaleta(titulo, int(kPaletaArgb.size())))]},
        {FieldPath{"esCanal"}, canal},
        {FieldPath{"esGrupo"}, !canal},
        {FieldPath{"creadorUid"}, s(uid)},
        {FieldPath{"miembros"}, LectorCampos::valorListaTextos(miembros)},
        {FieldPath{"admins"}, LectorCampos::valorListaTextos({uid})},
        {FieldPath{"ultimoMensaje"}, std::string("👋 Espacio creado")},
        {FieldPath{"ultimoAutorUid"}, s(uid)},
        {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}};
}

// No `miembros` is written, so of the five legs it is the `soloUid` one that brings a note to the
// list. The last author is "sistema" and not the user, which is why the user's read mark is
// stamped in the same write: without it a new note would have somebody else's last message and no
// mark.
FieldInputs camposNota(const QString &titulo, const std::optional<QString> &tipo, const QString &uid)
{
    FieldInputs campos{{FieldPath{"titulo"}, s(titulo)},
                       {FieldPath{"detalle"}, std::string("Nota personal · Solo tú")},
                       {FieldPath{"iniciales"}, std::string("📝")},
                       {FieldPath{"color"}, qint64(0xFF1F7AE0)},
                       {FieldPath{"esCanal"}, false},
                       {FieldPath{"esGrupo"}, false},
                       {FieldPath{"esSolo"}, true},
                       {FieldPath{"soloUid"}, s(uid)},
                       {FieldPath{"creadorUid"}, s(uid)},
                       {FieldPath{"ultimoMensaje"}, std::string("Nota creada ✨")},
                       {FieldPath{"ultimoAutorUid"}, std::string("sistema")},
                       {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()},
                       {campoDeUsuario("leido", uid), FieldValue::serverTimestamp()}};
    // Always written: null for a note of no kind (read back as no kind).
    campos.push_back({FieldPath{"notaTipo"}, tipo ? Value(s(*tipo)) : Value()});
    return campos;
}

// The time is stamped anew rather than removed, because the list sorts by `ultimoTs` and a chat
// without one falls to the end. An emptied chat therefore moves up as if it had new activity. Read
// marks and unread counts are left alone.
FieldInputs camposVaciado()
{
    return {{FieldPath{"ultimoMensaje"}, std::string()},
            {FieldPath{"ultimoAutorUid"}, std::string("sistema")},
            {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}};
}

} // namespace

int indicePaleta(const QString &texto, int tamano)
{
    // Keeps the modulo below from dividing by zero; the 0 returned is no valid index into an empty
    // palette.
    if (tamano < 1)
        return 0;
    // With the 8 colours of kPaletaArgb, a hash of 13 gives index 5, 0xFF00A9C0. Changing the
    // palette's size changes the colour most names pick, but chats already created keep the one
    // stored in their `color`.
    return int(taHashEstable(texto) % tamano);
}

db::DocumentReference ChatStore::chat(const QString &chatId) const
{
    // The invalid reference stands for "no company yet" or "no chat id"; callers test valid()
    // before writing through it.
    if (!colValida() || chatId.isEmpty())
        return db::DocumentReference();
    return col().document(s(chatId));
}

QString ChatStore::rutaDe(const QString &chatId) const
{
    return QString::fromStdString(chat(chatId).path().toString());
}

// An invalid reference is skipped in silence, so writers that do nothing else with the chat can
// call this without checking the id first. The result of the update is dropped.
void ChatStore::actualizar(const QString &chatId, const FieldInputs &campos) const
{
    const db::DocumentReference ref = chat(chatId);
    if (ref.valid())
        ref.update(campos);
}

// `actual` is the mark as it stands now, not the one wanted: true deletes the user's entry, false
// writes true. Unset is thus the absence of the key, never a stored false.
void ChatStore::toggleMarca(const QString &chatId, const QString &campo, bool actual)
{
    if (m_uid.isEmpty() || campo.isEmpty())
        return;
    actualizar(chatId, {{FieldPath{s(campo), s(m_uid)}, actual ? db::FieldInput(FieldValue::deleteField()) : db::FieldInput(true)}});
}

// `noLeido` is the state before the call: true means the chat is unread and becomes read (mark
// stamped), false means it is read and becomes unread (mark deleted).
void ChatStore::marcarLeido(const QString &chatId, bool noLeido, bool resetContador)
{
    if (m_uid.isEmpty() || !chat(chatId).valid())
        return;
    actualizar(chatId, {{campoDeUsuario("leido", m_uid),
                         noLeido ? FieldValue::serverTimestamp() : FieldValue::deleteField()}});
    // A second update, apart from the mark, so one may be refused while the other stands. The
    // count is never touched when the chat is being marked unread.
    if (resetContador && noLeido)
        actualizar(chatId, {{campoDeUsuario("noLeidos", m_uid), 0}});
    // The registry of marks is optional and is told at once, without waiting for the update's
    // result. It is keyed by the document's full path, not by the chat id alone.
    if (auto *marcas = TaMarcasLectura::instalada()) {
        if (noLeido)
            marcas->leido(rutaDe(chatId));
        else
            marcas->mostrar(rutaDe(chatId));
    }
}

void ChatStore::abrirChat(const QString &chatId)
{
    if (m_uid.isEmpty() || !chat(chatId).valid())
        return;
    // Mark, count and buzz go in one update, whatever their state before. The buzz's seen entry is
    // a three-segment path, so the other members' entries in `vistoPor` stay.
    actualizar(chatId, {{campoDeUsuario("leido", m_uid), FieldValue::serverTimestamp()},
                        {campoDeUsuario("noLeidos", m_uid), 0},
                        {FieldPath{"zumbido", "vistoPor", s(m_uid)}, FieldValue::serverTimestamp()}});
    if (auto *marcas = TaMarcasLectura::instalada())
        marcas->leido(rutaDe(chatId));
}

void ChatStore::enviarZumbido(const QString &chatId, const QString &autorNombre)
{
    const db::DocumentReference ref = chat(chatId);
    if (m_uid.isEmpty() || !ref.valid())
        return;
    const db::Timestamp local = db::Timestamp::fromMillis(m_reloj.ahora().toMSecsSinceEpoch());
    // The message and the chat's summary below are separate writes and neither is awaited, so one
    // can arrive without the other. `ts` is the server's time, `tsLocal` this client's clock at
    // the moment of sending.
    ref.collection("mensajes").document().set(
        FieldInputs{{FieldPath{"tipo"}, "zumbido"},
                    {FieldPath{"texto"}, kTextoZumbido},
                    {FieldPath{"autorUid"}, s(m_uid)},
                    {FieldPath{"autorNombre"}, s(TaIdentidad::miNombreParaGuardar(autorNombre))},
                    {FieldPath{"ts"}, FieldValue::serverTimestamp()},
                    {FieldPath{"tsLocal"}, local}});

    // The buzz map is replaced whole (earlier seen marks go), its time stamped by the server.
    auto m = db::Mutation::update(ref.path(),
                                  FieldInputs{{FieldPath{"zumbido"},
                                               Value::map({{"de", s(m_uid)}, {"vistoPor", Value::map({{s(m_uid), true}})}})},
                                              {FieldPath{"ultimoMensaje"}, kTextoZumbido},
                                              {FieldPath{"ultimoAutorUid"}, s(m_uid)},
                                              {FieldPath{"ultimoTs"}, FieldValue::serverTimestamp()}});
    if (!m.ok())
        return;
    db::Batch b;
    // The server time is a transform on the nested `ts`, applied over the map the update has just
    // replaced. The sender starts in `vistoPor` with true, while abrirChat adds the others with a
    // timestamp, so a reader of that map must accept both kinds of value.
    b.mutations.push_back(m.value().withTransform(FieldPath{"zumbido", "ts"}, FieldValue::serverTimestamp()));
    m_db.commit(std::move(b));
}

QCoro::Task<std::optional<QString>> ChatStore::crearEspacio(QString nombre, bool canal, QStringList miembros)
{
    // The arguments come by value and the user and collection are copied before the first wait;
    // nothing after co_await reads the store, which may be gone by then.
    const QString titulo = nombre.trimmed();
    const db::CollectionReference c = col();
    const QString uid = m_uid;
    if (titulo.isEmpty() || uid.isEmpty() || !colValida())
        co_return std::nullopt;
    // The creator goes first and once. With uid "a" and members "b", "a", "", "b" a group stores
    // "a", "b", "b"; a channel ignores the given members and stores "a" alone.
    QStringList todos{uid};
    if (!canal)
        for (const QString &m : miembros)
            if (!m.isEmpty() && m != uid)
                todos.append(m);   // repeats stay, as given
    // First letters of the first two words: "Equipo de ventas" gives "ED". Runs of spaces add no
    // empty words.
    QString iniciales;
    const QStringList partes = titulo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < partes.size() && i < 2; ++i)
        iniciales += taPrimeraLetraMayuscula(partes[i]);
    if (iniciales.isEmpty())
        iniciales = QStringLiteral("?");

    // The id is chosen here, before the write, so it can be returned without reading the document
    // back.
    const db::DocumentReference ref = c.document();
    const db::Status r = co_await ref.set(camposEspacio(titulo, canal, iniciales, uid, todos));
    if (!r.ok()) {
        qCDebug(lcModel) << "crearEspacio falló:" << QString::fromStdString(r.error().message());
        co_return std::nullopt;
    }
    co_return QString::fromUtf8(ref.id().data(), qsizetype(ref.id().size()));
}

QCoro::Task<std::optional<QString>> ChatStore::crearNota(QString tituloDado, std::optional<QString> tipo)
{
    const QString titulo = tituloDado.trimmed();
    const db::CollectionReference c = col();
    const QString uid = m_uid;
    if (titulo.isEmpty() || uid.isEmpty() || !colValida())
        co_return std::nullopt;
    const FieldInputs campos = camposNota(titulo, tipo, uid);
    const db::DocumentReference ref = c.document();
    const db::Status r = co_await ref.set(campos);
    if (!r.ok())
        co_return std::nullopt;
    co_return QString::fromUtf8(ref.id().data(), qsizetype(ref.id().size()));
}

QCoro::Task<std::optional<QString>> ChatStore::crearDirecto(QString otroUid, QString otroNombre, QString miNombre)
{
    // Both outcome fields describe the latest call only, so they are cleared before waiting and
    // should be read as soon as the task ends: another call overwrites them.
    m_ultimoDirectoBloqueadoPorNivel = false;
    m_ultimoDirectoError.reset();
    QPointer<ChatStore> yo(this);
    const ResultadoDirecto r = co_await abrirDirecto(col(), m_uid, otroUid, otroNombre, miNombre);
    // The store may have been destroyed during the wait, and the lines below write its members.
    if (!yo)
        co_return std::nullopt;
    if (const auto *a = std::get_if<Abierto>(&r))
        co_return a->chatId;
    if (const auto *f = std::get_if<Fallo>(&r)) {
        // An empty message leaves the error unset: the caller then gets no id, no error and no
        // level block.
        if (!f->mensaje.isEmpty())
            m_ultimoDirectoError = f->mensaje;
    } else {
        m_ultimoDirectoBloqueadoPorNivel = true;
    }
    co_return std::nullopt;
}

void ChatStore::responderSolicitud(const QString &chatId, bool aceptar)
{
    actualizar(chatId, {{FieldPath{"solicitudEstado"}, aceptar ? "aceptada" : "rechazada"},
                        {FieldPath{"solicitudRespondidaTs"}, FieldValue::serverTimestamp()}});
}

void ChatStore::renombrar(const QString &chatId, const QString &titulo, const QString &detalle)
{
    // A blank title cancels the whole change, the detail included. The detail is stored as given,
    // and an empty one clears it.
    const QString t = titulo.trimmed();
    if (t.isEmpty())
        return;
    actualizar(chatId, {{FieldPath{"titulo"}, s(t)}, {FieldPath{"detalle"}, s(detalle)}});
}

void ChatStore::agregarMiembros(const QString &chatId, const QStringList &uids, const QMap<QString, QString> &nombres,
                                std::function<void()> alNegar)
{
    const db::DocumentReference ref = chat(chatId);
    if (uids.isEmpty() || !ref.valid())
        return;
    db::Array nuevos;
    for (const QString &u : uids)
        nuevos.emplace_back(s(u));
    // A union adds only the uids not yet in the list, so repeats or present members do no harm,
    // and two clients adding people at once do not erase each other's.
    FieldInputs campos{{FieldPath{"miembros"}, FieldValue::arrayUnion(std::move(nuevos))}};
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it) {
        const QString nombre = TaIdentidad::nombreParaCopiar(it.value());
        // An entry whose name comes back empty is left out, so a name already stored for that uid
        // is not blanked.
        if (!nombre.isEmpty() && !it.key().isEmpty())
            campos.push_back({campoDeUsuario("nombres", it.key()), s(nombre)});
    }
    QPointer<ChatStore> yo(this);
    // Only a permission refusal reaches `alNegar`; other failures end here. The call is queued on
    // the store, and `yo` is checked again because the store may go before the event runs.
    ref.update(campos).then([yo, alNegar = std::move(alNegar)](const db::Status &r) {
        if (r.ok() || r.error().code() != db::Code::PermissionDenied || !alNegar || !yo)
            return;
        QMetaObject::invokeMethod(
            yo, [yo, alNegar] {
                if (yo)
                    alNegar();
            },
            Qt::QueuedConnection);
    });
}

void ChatStore::quitarMiembro(const QString &chatId, const QString &uid)
{
    if (uid.isEmpty())
        return;
    // Both lists change in one update, so the person removed does not remain an admin. Their entry
    // in `nombres` stays.
    actualizar(chatId, {{FieldPath{"miembros"}, FieldValue::arrayRemove({Value(s(uid))})},
                        {FieldPath{"admins"}, FieldValue::arrayRemove({Value(s(uid))})}});
}

void ChatStore::fijarAdmin(const QString &chatId, const QString &uid, bool admin)
{
    if (uid.isEmpty())
        return;
    db::Array uno{Value(s(uid))};
    // Touches `admins` alone: naming an admin does not make the uid a member. Only the chosen
    // branch runs, so `uno` is moved once.
    actualizar(chatId, {{FieldPath{"admins"}, admin ? FieldValue::arrayUnion(std::move(uno)) : FieldValue::arrayRemove(std::move(uno))}});
}

QCoro::Task<bool> ChatStore::vaciarChat(QString chatId)
{
    const db::DocumentReference ref = chat(chatId);
    if (!ref.valid())
        co_return false;
    // Taken before the first wait so the loop does not go through the store; the database itself
    // must outlive the task.
    db::Database *base = &m_db;
    // No cursor is needed: each pass deletes the page it read, so the same query then gives the
    // next one. 650 messages take pages of 300, 300 and 50, and a fourth read that comes back
    // empty.
    const db::QueryReference pagina = ref.collection("mensajes").limit(kPaginaVaciado);
    bool vacio = false;
    for (int n = 0; n < kMaxPaginasVaciado && !vacio; ++n) {
        // From the service: a page read from the cache could miss messages.
        const db::Result<db::QuerySnapshot> leida = co_await pagina.get(db::Source::Server);
        if (!leida.ok())
            co_return false;
        // Only an empty page ends the work; a short one may be followed by messages written
        // meanwhile.
        if (leida->empty()) {
            vacio = true;
            break;
        }
        db::WriteBatch lote = base->batch();
        for (const db::DocumentSnapshot &d : leida->documents())
            lote.deleteDocument(base->document(d.path().toString()));
        // The deletion has to finish before the next read, or the same documents would come back.
        // A failure here leaves the earlier pages deleted and the chat's last-message fields as
        // they were.
        const db::Status borrado = co_await lote.commit();
        if (!borrado.ok())
            co_return false;
    }
    if (!vacio) {
        qCWarning(lcModel) << "vaciarChat: siguen llegando mensajes a" << chatId;
        co_return false;
    }
    // Its result is not looked at: true speaks of the messages, which are gone by now, not of
    // these fields.
    co_await ref.update(camposVaciado());
    co_return true;
}
