/*
 * Opens the sheets behind a chat's message actions and carries out what they answer. abrir picks
 * the sheet from a type string and gives it callbacks; mostrar closes the previous sheet, so one
 * is open at a time. The callbacks write through the message store, the scheduled messages'
 * collection or, for records, convertir, which marks the message, creates the record and then
 * links the two or takes the mark back. The stores, the clock and the view's hooks come in one
 * context, m_ctx, and many are optional, so they are checked before use. Writes may answer after
 * the view has gone, hence the guarded pointers and copies.
 */
#include "chat/hojas/HojasAcciones.h"

#include "chat/conversacion/HojaListaMensajes.h"
#include "chat/hojas/HojaEmoji.h"
#include "chat/hojas/HojasCierre.h"
#include "chat/hojas/RegistrosChat.h"
#include "model/chats/CarpetasStore.h"
#include "model/chats/Chat.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "model/chats/ProgramadosStore.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"
#include "permissions/TaAutorizacion.h"
#include "permissions/TaBloqueo.h"
#include "permissions/TaGestoCatalogo.h"
#include "permissions/TaReglasPermisos.h"
#include "theme/controles/TaHoja.h"
#include "theme/texto/TaTituloLimpio.h"

#include <QCollator>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// The inverse of textoDeRegistro, found by trying each record type. No match means the string is
// not a record type, and abrir then returns null.
std::optional<RegistroDeChat> registroDe(const QString &tipo)
{
    for (RegistroDeChat r : todosRegistrosDeChat())
        if (textoDeRegistro(r) == tipo)
            return r;
    return std::nullopt;
}

// The record fields a message had before a conversion, to put back when it fails.
struct MarcaPrevia {
    QString tipo;
    QString titulo;
    // Empty when the message had no date; the undo then deletes the field instead of writing one.
    std::optional<QDateTime> cuando;
    QString registroId;
};

} // namespace

// These strings are the ones abrir compares against, so a new one needs a branch there or a record
// type whose text matches it.
const QStringList &HojasAcciones::tipos()
{
    static const QStringList l = {QStringLiteral("editar"),      QStringLiteral("reenviar"),     QStringLiteral("reacciones"),
                                  QStringLiteral("carpeta"),     QStringLiteral("irA"),          QStringLiteral("encuesta"),
                                  QStringLiteral("programar"),   QStringLiteral("tarea"),        QStringLiteral("recordatorio"),
                                  QStringLiteral("compromiso"),  QStringLiteral("decision"),     QStringLiteral("cerrarRegistro"), QStringLiteral("encuestas"),
                                  QStringLiteral("fijados"),     QStringLiteral("importantes"),  QStringLiteral("emoji")};
    return l;
}

HojasAcciones::HojasAcciones(ContextoHojas contexto, QWidget *padre)
    : QObject(padre), m_ctx(std::move(contexto)), m_padre(padre)
{
}

HojasAcciones::~HojasAcciones()
{
    // The sheet's answers call back into this object: it goes with it, now.
    delete m_hoja.data();
}

void HojasAcciones::cerrar()
{
    if (m_hoja)
        m_hoja->close(); // deletes itself
    m_hoja = nullptr;
}

// open() returns at once and the sheet stays up; its result arrives later through the callbacks it
// was built with, not through this return value.
QDialog *HojasAcciones::mostrar(QDialog *d)
{
    cerrar();
    m_hoja = d;
    d->open();
    return d;
}

// Without a directory the uid itself stands in for the name.
QString HojasAcciones::nombreDe(const QString &uid) const
{
    return m_ctx.dir ? m_ctx.dir->nombreVisible(uid) : uid;
}

const TaReglasPermisos &HojasAcciones::reglas() const
{
    return TaAutorizacion::reglasVigentes(m_ctx.reglas);
}

// Asks the rules about a list of responsibles holding just this person; no block in return means
// yes.
bool HojasAcciones::puedeEncargar(const QString &uid) const
{
    return !reglas().bloqueoDeLista(TaListaGenteTarea::responsables, {}, {uid}).has_value();
}

// The people who can be chosen in a sheet: the eligible ones from the directory, by visible name.
// Without a directory the list is empty.
QList<Persona> HojasAcciones::personas() const
{
    QList<Persona> l;
    if (!m_ctx.dir)
        return l;
    for (auto it = m_ctx.dir->personas().cbegin(); it != m_ctx.dir->personas().cend(); ++it) {
        if (!it->elegible())
            continue;
        // A copy, so the id and the visible name can be filled in without touching the directory's
        // own entry.
        Persona p = it.value();
        p.id = it.key();
        p.nombre = m_ctx.dir->nombreVisible(it.key());
        l << p;
    }
    // Spanish collation puts ñ right after n and handles accents, which a plain comparison of
    // characters would send past z. The stable sort leaves people with equal names in the order
    // the directory gave them.
    QCollator orden{QLocale(QLocale::Spanish)};
    orden.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(l.begin(), l.end(), [&](const Persona &a, const Persona &b) { return orden.compare(a.nombre, b.nombre) < 0; });
    return l;
}

// Returns the sheet it opened, or null when there is none. Null is not always a refusal: "irA"
// with a message jumps to it and opens nothing. The callbacks hold the store through a QPointer
// and the message by copy, because the user may answer after either has gone or changed.
QDialog *HojasAcciones::abrir(const QString &tipo, const Mensaje &m)
{
    QWidget *padre = m_padre.data();
    QPointer<MessageStore> msgs = m_ctx.msgs;
    if (tipo == QLatin1String("editar")) {
        const QString id = m.id;
        return mostrar(new HojaEditarMensaje(m, [msgs, id](const QString &t) {
            if (msgs)
                msgs->editar(id, t);
        }, padre));
    }
    if (tipo == QLatin1String("reenviar")) {
        const QList<Chat> chats = m_ctx.chats ? taChats(m_ctx.chats->chats()) : QList<Chat>{};
        return mostrar(new HojaReenviar(chats, 1, m, m_ctx.dir, [this, m](const Chat &c) { reenviar({m}, c); }, padre));
    }
    if (tipo == QLatin1String("reacciones")) {
        // Toggling one's reaction reads the message as the store has it now, and the list follows it.
        const QString id = m.id;
        const auto actual = [msgs, id, m]() -> Mensaje {
            if (msgs)
                for (const Mensaje &x : msgs->todoElChat())
                    if (x.id == id)
                        return x;
            // The message is no longer in the store, or the store is gone: the copy taken on
            // opening is the best there is.
            return m;
        };
        auto *h = new HojaReacciones(
            m, m_ctx.dir,
            [msgs, actual](const QString &emoji) {
                if (msgs)
                    msgs->toggleReaccion(actual(), emoji);
            },
            padre);
        // The sheet is the connection's context, so the connection ends with it and the lambda
        // never runs on a deleted sheet.
        if (msgs)
            connect(msgs, &MessageStore::cambio, h, [h, actual] { h->mostrar(actual()); });
        return mostrar(h);
    }
    if (tipo == QLatin1String("emoji")) {
        // The chosen emoji toggles my reaction on the message as the store has it then.
        const QString id = m.id;
        return mostrar(new HojaEmoji([msgs, id, m](const QString &emoji) {
            if (!msgs)
                return;
            Mensaje actual = m;
            for (const Mensaje &x : msgs->todoElChat())
                if (x.id == id)
                    actual = x;
            msgs->toggleReaccion(actual, emoji);
        }, padre));
    }
    if (tipo == QLatin1String("carpeta")) {
        if (!m_ctx.carpetas)
            return nullptr;
        auto *h = new HojaCarpeta(m, *m_ctx.carpetas, m_ctx.miUid, [msgs, m](const std::optional<QString> &c) {
            if (msgs)
                msgs->setCarpeta(m, c);
        }, padre);
        // Lacking this permission does not keep the sheet from opening; it is given the reason for
        // the block to show.
        if (const std::optional<TaBloqueo> b = reglas().bloqueo(TaPermiso::gestionarCarpetas))
            h->fijarBloqueoCrear(b->mensaje());
        return mostrar(h);
    }
    if (tipo == QLatin1String("irA")) {
        // With a message, the open sheet is closed before the jump so it does not cover the place.
        // Without one there is nowhere to go, and the list of pinned messages opens instead.
        if (!m.id.isEmpty()) {
            cerrar();
            if (m_ctx.irA)
                m_ctx.irA(m.id);
            return nullptr;
        }
        return abrir(QStringLiteral("fijados"), m);
    }
    if (tipo == QLatin1String("fijados") || tipo == QLatin1String("importantes")) {
        if (!msgs)
            return nullptr;
        // The hook is copied into the callback, so the list does not need this object to jump.
        auto *h = HojaListaMensajes::marcados(tipo == QLatin1String("fijados"), msgs, [irA = m_ctx.irA](const Mensaje &x) {
            if (irA)
                irA(x.id);
        }, padre);
        taHojaDeVentana(h);
        return mostrar(h);
    }
    if (tipo == QLatin1String("encuesta")) {
        const QString nombre = m_ctx.miNombre;
        return mostrar(new HojaNuevaEncuesta([msgs, nombre](const QString &p, const QStringList &ops) {
            if (msgs)
                msgs->enviarEncuesta(p, ops, nombre);
        }, padre));
    }
    if (tipo == QLatin1String("encuestas")) {
        auto *h = new HojaEncuestas(
            [irA = m_ctx.irA](const Mensaje &x) {
                if (irA)
                    irA(x.id);
            },
            [msgs](const Mensaje &x, int opcion) {
                if (msgs)
                    msgs->votar(x, opcion);
            },
            // Replaced in one step: after publishing, the list is not shown again.
            [this] {
                // Opening the next sheet closes this one, whose callback is still running; the
                // zero timer lets that callback return first. With this object as context, the
                // call is dropped if it has been deleted meanwhile.
                QTimer::singleShot(0, this, [this] {
                    if (m_ctx.nuevaEncuesta)
                        m_ctx.nuevaEncuesta();
                    else
                        abrir(QStringLiteral("encuesta"), Mensaje{});
                });
            },
            padre);
        if (msgs) {
            // Filled once by hand, since cambio only tells of later changes; after that each
            // change hands the whole chat over again, votes included.
            h->mostrar(taMensajes(msgs->todoElChat()));
            connect(msgs, &MessageStore::cambio, h, [h, msgs] { h->mostrar(taMensajes(msgs->todoElChat())); });
        }
        return mostrar(h);
    }
    if (tipo == QLatin1String("programar")) {
        // Proposes one hour ahead: opened at 10:15, it suggests 11:15.
        const QDateTime propuesta = m_ctx.reloj->ahora().addSecs(3600);
        return mostrar(new HojaProgramar(
            m.texto, propuesta, m_ctx.programados,
            [this](const QString &t, const QDateTime &d, const QString &f) { programar(t, d, f); },
            [this](const QString &id) { cancelarProgramado(id); }, *m_ctx.reloj, padre));
    }
    if (tipo == QLatin1String("cerrarRegistro")) {
        if (!m_ctx.db || !m_ctx.registros)
            return nullptr;
        EntradaCierre e;
        e.mensaje = m;
        e.empresaId = m_ctx.empresaId;
        e.chatId = m_ctx.chatId;
        e.miUid = m_ctx.miUid;
        e.miNombre = m_ctx.miNombre;
        // Asked once, on opening; without the hook the user counts as not approving requests.
        e.esAdminSolicitudes = m_ctx.apruebaSolicitudes && m_ctx.apruebaSolicitudes();
        return mostrar(new HojaCierreRegistro(*m_ctx.db, *m_ctx.registros, std::move(e), padre));
    }
    // Comes after the fixed types: task, reminder, commitment and decision share this one
    // conversion sheet and differ by clase.
    if (const std::optional<RegistroDeChat> r = registroDe(tipo)) {
        const QString titulo = m.tituloRegistro([](const QString &t) { return taTituloLimpio(t); });
        // A date the message already has wins over the proposal of one hour from now.
        const QDateTime propuesta = m.cuando.value_or(m_ctx.reloj->ahora().addSecs(3600));
        const RegistroDeChat clase = *r;
        // A task's responsible is one the user's position may name: himself always, others only
        // with the permission to assign tasks (checked again when the task is created).
        QList<Persona> gente = personas();
        QString pie;
        if (clase == RegistroDeChat::tarea) {
            gente.removeIf([this](const Persona &p) { return !puedeEncargar(p.id); });
            if (const std::optional<TaBloqueo> b = reglas().bloqueoDeGesto(TaGestoCatalogo::tareaUnResponsable))
                pie = b->mensaje();
        }
        // Shared by two callbacks: the one given to ofrecerObservadores writes the chosen
        // watchers, and the conversion reads them when the sheet is accepted. It has to outlive
        // this function, so a local variable would not do.
        auto observadores = std::make_shared<QStringList>();
        auto *hoja = new HojaConvertir(
            clase, titulo, propuesta, gente,
            [this, m, clase, observadores](const QString &t, const std::optional<QDateTime> &cuando, std::optional<QString> resp) {
                // If the rules no longer allow this person, the task is still created, but with
                // nobody responsible.
                if (clase == RegistroDeChat::tarea && resp && !puedeEncargar(*resp))
                    resp.reset();
                // Nobody waits for the result here; convertir undoes its own mark on failure and
                // reports the outcome through conversionTerminada.
                convertir(m, clase, t, cuando, resp, *observadores).then([](const std::optional<QString> &) {});
            },
            padre, m_ctx.chatTitulo, m_ctx.reloj ? *m_ctx.reloj : Reloj::sistema());
        hoja->ponerPieResponsable(pie);
        if (clase == RegistroDeChat::tarea)
            hoja->ofrecerObservadores(m_ctx.dir, [observadores](const QStringList &obs) { *observadores = obs; });
        return mostrar(hoja);
    }
    return nullptr;
}

// The sheet gets the number of messages and the first one; an empty selection gives 0 and no
// message. The selection mode ends only when a destination is chosen, so closing the sheet keeps
// the messages selected.
QDialog *HojasAcciones::abrirReenviarVarios(const QList<Mensaje> &mensajes)
{
    const QList<Chat> chats = m_ctx.chats ? taChats(m_ctx.chats->chats()) : QList<Chat>{};
    const std::optional<Mensaje> primero = mensajes.isEmpty() ? std::nullopt : std::optional<Mensaje>(mensajes.first());
    return mostrar(new HojaReenviar(chats, int(mensajes.size()), primero, m_ctx.dir, [this, mensajes](const Chat &c) {
        reenviar(mensajes, c);
        if (m_ctx.salirDeSeleccion)
            m_ctx.salirDeSeleccion();
    }, m_padre.data()));
}

// Starts one separate write per message, in the order of the list, so one may fail while the
// others arrive.
void HojasAcciones::reenviar(const QList<Mensaje> &mensajes, const Chat &destino)
{
    if (!m_ctx.db || destino.id.isEmpty())
        return;
    for (const Mensaje &m : mensajes)
        MessageStore::reenviar(*m_ctx.db, m, m_ctx.empresaId, destino.id, m_ctx.miUid, m_ctx.miNombre, *m_ctx.reloj);
}

// True means the write was started, not that the service accepted it. A text with an unsuitable
// date returns false before the composer is emptied, so the user can correct it.
bool HojasAcciones::programar(const QString &texto, const QDateTime &enviarEn, const QString &frecuencia)
{
    const QString t = texto.trimmed();
    // Only for later (the service refuses a past time too): the composer keeps the text.
    if (!t.isEmpty() && !HojaProgramar::motivo(t, enviarEn, m_ctx.reloj->ahora()).isEmpty())
        return false;
    bool escrito = false;
    if (!t.isEmpty() && m_ctx.programados && m_ctx.programados->col() && enviarEn.isValid()) {
        // document() without an id names a new document, so scheduling the same text twice makes
        // two entries. The date goes out in milliseconds since the epoch, independent of the
        // user's time zone.
        auto escritura = m_ctx.programados->col()->document().set(db::FieldInputs{
            {db::FieldPath::field("chatId"), s(m_ctx.chatId)},
            {db::FieldPath::field("chatTitulo"), s(m_ctx.chatTitulo)},
            {db::FieldPath::field("texto"), s(t)},
            {db::FieldPath::field("autorUid"), s(m_ctx.miUid)},
            {db::FieldPath::field("autorNombre"), s(TaIdentidad::miNombreParaGuardar(m_ctx.miNombre))},
            {db::FieldPath::field("enviarEn"), db::Timestamp::fromMillis(enviarEn.toMSecsSinceEpoch())},
            {db::FieldPath::field("frecuencia"), s(frecuencia)},
            {db::FieldPath::field("creado"), db::FieldValue::serverTimestamp()}});
        // Not awaited by the sheet; a refusal gives the text back with the service's reason.
        [](db::Async<db::Status> w, QString texto, std::function<void(QString, QString)> rechazado) -> QCoro::Task<void> {
            // The write, the text and the hook come in as parameters because a coroutine keeps
            // those in its own frame; captures would belong to the temporary lambda, which is gone
            // by the time this resumes.
            const db::Status st = co_await std::move(w);
            if (st.ok())
                co_return;
            qCWarning(lcChat) << "programado rechazado:" << QString::fromStdString(st.error().message());
            // Gives back the text as typed, not the trimmed copy that was sent. Only a permission
            // refusal carries the service's own words; other errors get the general sentence.
            if (rechazado)
                rechazado(texto, st.error().code() == db::Code::PermissionDenied
                                     ? QString::fromStdString(st.error().message())
                                     : QStringLiteral("No se pudo programar el mensaje. Reintenta."));
        }(std::move(escritura), texto, m_ctx.programadoRechazado);
        escrito = true;
    }
    // Does not wait for the service: the composer empties now, and a refusal brings the text back
    // through programadoRechazado.
    if (m_ctx.vaciarComposer)
        m_ctx.vaciarComposer();
    return escrito;
}

// An id that could not name a document is ignored here, before a reference is built from it.
void HojasAcciones::cancelarProgramado(const QString &id)
{
    if (!m_ctx.programados || !m_ctx.programados->col() || id.isEmpty() || !db::Path::isValidId(s(id)))
        return;
    m_ctx.programados->col()->document(s(id)).deleteDocument();
}

// Runs in a fixed order: remember the message's old fields, mark it, create the record, then write
// the record's id on it or undo the mark. Returns the new record's id, or nothing when it was not
// created. The parameters are taken by value because they must survive the wait.
QCoro::Task<std::optional<QString>> HojasAcciones::convertir(Mensaje m, RegistroDeChat tipo, QString titulo,
                                                                 std::optional<QDateTime> cuando,
                                                                 std::optional<QString> responsable,
                                                                 QStringList observadores)
{
    // Everything the record needs is copied now: the sheet, the view and this object may be gone
    // by the time the write answers.
    const QString t = titulo.trimmed();
    QPointer<MessageStore> msgs = m_ctx.msgs;
    db::Database *base = m_ctx.db;
    // Leaves before the message is touched; conversionTerminada is not emitted on this path.
    if (t.isEmpty() || !msgs || !base)
        co_return std::nullopt;
    // After the wait the code works from this copy; m_ctx is reached only through yo, once it is
    // known to be alive.
    const ContextoHojas ctx = m_ctx;
    QPointer<HojasAcciones> yo = this;
    const MarcaPrevia previa{m.registroTipo, m.titulo, m.cuando, m.registroId};
    const QString clase = textoDeRegistro(tipo);
    // The conversation's collection: the undo reaches the message even if the view has closed.
    const std::optional<db::CollectionReference> coleccion = msgs->ref();
    // A reminder is the user's own: the message stays as it was for everybody (a task, commitment
    // or decision card is the chat's).
    const bool marca = tipo != RegistroDeChat::recordatorio;
    // Marked before the record exists, so the card does not wait for the service. The price is the
    // undo below when the creation fails.
    if (marca)
        msgs->convertirRegistro(m, clase, t, cuando);

    // The name is stored in the record next to the uid; it stays unset without a responsible or
    // without a directory.
    std::optional<QString> nombreResp;
    if (responsable && !responsable->isEmpty() && ctx.dir)
        nombreResp = ctx.dir->nombre(*responsable, QString());
    const std::optional<QString> origenId = m.id.isEmpty() ? std::nullopt : std::optional<QString>(m.id);

    std::optional<QString> id;
    switch (tipo) {
    case RegistroDeChat::tarea: {
        Registros::Tarea r;
        r.empresaId = ctx.empresaId;
        r.titulo = t;
        r.chatId = ctx.chatId;
        r.origen = ctx.chatTitulo;
        r.creadorUid = ctx.miUid;
        r.responsableUid = responsable;
        r.responsableNombre = nombreResp;
        r.mensajeOrigenId = origenId;
        r.vence = cuando; // the date the user chose is the task's due date
        r.observadores = observadores;
        r.hiloPadreId = ctx.hiloPadreId;
        id = co_await Registros::crearTarea(*base, r, *ctx.reloj);
        break;
    }
    case RegistroDeChat::recordatorio: {
        Registros::Recordatorio r;
        r.empresaId = ctx.empresaId;
        r.uid = ctx.miUid;
        r.texto = t;
        r.fecha = cuando;
        r.chatId = ctx.chatId;
        r.mensajeOrigenId = origenId;
        r.hiloPadreId = ctx.hiloPadreId;
        id = co_await Registros::crearRecordatorio(*base, r, *ctx.reloj);
        break;
    }
    // Both are kept as the same kind of record and told apart by r.tipo. The watchers are not
    // passed on: only a task has them.
    case RegistroDeChat::compromiso:
    case RegistroDeChat::decision: {
        Registros::Memoria r;
        r.empresaId = ctx.empresaId;
        r.tipo = clase;
        r.titulo = t;
        r.chatId = ctx.chatId;
        r.origen = ctx.chatTitulo;
        r.creadorUid = ctx.miUid;
        r.responsableUid = responsable;
        r.responsableNombre = nombreResp;
        r.mensajeOrigenId = origenId;
        r.vence = cuando;
        r.hiloPadreId = ctx.hiloPadreId;
        id = co_await Registros::crearMemoria(*base, r);
        break;
    }
    }
    // A failed reminder needs no undo, because it never marked the message.
    if (!id && marca) {
        // No record: the card must not stay. Put back what the message had.
        const bool nada = previa.tipo.isEmpty() || previa.titulo.trimmed().isEmpty();
        // While the write was pending the store may have gone or moved to another chat; comparing
        // the paths tells whether it still shows the conversation that was marked.
        const bool mismaConversacion = msgs && msgs->ref() && coleccion && msgs->ref()->path() == coleccion->path();
        // If the message was not a record before and its chat is still the one shown, the store
        // removes the mark itself.
        if (mismaConversacion && nada) {
            msgs->quitarConversion(m);
        } else if (coleccion && db::Path::isValidId(s(m.id))) {
            // Otherwise the fields are written through the collection saved at the start, which
            // does not depend on the view.
            db::FieldInputs campos;
            if (nada) {
                // There was no earlier record, so the fields of the mark are deleted rather than
                // left as empty strings.
                for (const char *k : {"registroTipo", "titulo", "cuando", "registroId"})
                    campos.push_back({db::FieldPath::field(k), db::FieldValue::deleteField()});
            } else {
                // The message was already a record. One that was a "tarea" titled "Enviar informe"
                // with no date, turned into a dated decision, gets its type and title back and
                // loses the date.
                campos.push_back({db::FieldPath::field("registroTipo"), s(previa.tipo)});
                campos.push_back({db::FieldPath::field("titulo"), s(previa.titulo)});
                // An earlier record may have had no id on the message; an empty one is not
                // written.
                if (db::Path::isValidId(s(previa.registroId)))
                    campos.push_back({db::FieldPath::field("registroId"), s(previa.registroId)});
                if (previa.cuando)
                    campos.push_back({db::FieldPath::field("cuando"),
                                      db::Timestamp::fromMillis(previa.cuando->toMSecsSinceEpoch())});
                else
                    campos.push_back({db::FieldPath::field("cuando"), db::FieldValue::deleteField()});
            }
            coleccion->document(s(m.id)).update(campos);
            if (mismaConversacion)
                msgs->refrescarViejos({m.id});
        }
    }
    // The message names its record, so every member's card finds it without a lookup. Through the
    // collection the mark went to: it reaches the message even if the view has closed.
    if (id && marca && coleccion && db::Path::isValidId(s(m.id)))
        coleccion->document(s(m.id)).update(db::FieldInputs{{db::FieldPath::field("registroId"), s(*id)}});
    if (id && marca && yo && yo->m_ctx.registros) {
        const QString col = RegistrosChat::coleccionDe(clase, ctx.empresaId, ctx.miUid);
        // A copy with the new type and no old id, so the note is not tied to a record the message
        // named before. The path of the new one is passed apart, as the collection, a slash and
        // the id.
        Mensaje marcado = m; // as its card shows it now
        marcado.registroTipo = clase;
        marcado.registroId.clear();
        if (!col.isEmpty())
            yo->m_ctx.registros->anotarRegistro(marcado, ctx.empresaId, ctx.chatId, col + QLatin1Char('/') + *id);
    }
    // The listeners of this signal learn of success and failure alike; if this object has gone,
    // there is nobody to emit it.
    if (yo)
        emit yo->conversionTerminada(m.id, id.has_value());
    co_return id;
}
