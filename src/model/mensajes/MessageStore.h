#pragma once
// The live state of one conversation: one chat, or the thread of one message.
// GUI thread only.
//
// - A live window of the newest 300 messages (one listener, retried on failure
//   after 1, 2, 4, 8, 16 s, then every 30 s), older pages of 100 fetched on
//   request (`cargarMas`), both merged by TaHistorialMensajes, plus the
//   messages this process is still sending (the outbox), published as
//   `mensajes`.
// - Pending sends live in process-wide registries keyed by the conversation
//   key ("{empresaId}/{chatId}/{padreId}", the last part empty for a chat):
//   `salidas` (the outboxes), `cuerpos` (the bodies, kept for a retry) and
//   `vivas` (the store last started for a key). They outlive the store, so a
//   write that completes after the view closed still settles its message.
// - Every run has its generation: `stop` raises it, and every listener
//   callback, page, retry and re-read made under an older one does nothing.
//   Listeners are removed only by `stop` (and `start`, which stops first) and
//   by the destructor, which stops.
// - Paths are built only from non-empty, valid ids: a store started without a
//   company or a chat has no collection, and writes nothing.
#include "model/mensajes/Mensaje.h"
#include "model/personas/Persona.h"
#include "model/mensajes/TaBuzonSalida.h"
#include "model/mensajes/TaCuerpoEnvio.h"
#include "model/mensajes/TaEscribiendoEscritor.h"
#include "model/mensajes/TaHistorialMensajes.h"
#include "platform/base/Reloj.h"
#include "platform/cliente/References.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <optional>

namespace db {
class Database;
}

class MessageStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kEnVivo = 300;       // size of the live window
    static constexpr int kPagina = 100;       // older messages per page, and per reveal
    static constexpr int kMaxReacciones = 5;  // per user and message

    explicit MessageStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~MessageStore() override;

    // Points the store at a chat (`hiloDe` absent) or the thread of message
    // `hiloDe`, after stopping any previous run. Pending sends made before any
    // start move to the conversation's key.
    void start(const QString &empresaId, const QString &chatId, const QString &uid,
               const std::optional<QString> &hiloDe = std::nullopt, bool esNota = false);
    // Detaches the store: listeners gone, lists emptied, generation raised.
    // Pending sends stay in the registries.
    void stop();

    // --- Published state (signal `cambio` when any of it changes). ---
    // The records are shared with the history (and whatever shows them): nothing is copied.
    const QList<MensajeCompartido> &mensajes() const { return m_mensajes; }
    const QList<MensajeCompartido> &todoElChat() const { return m_todoElChat; }
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &error() const { return m_error; }
    bool hayMas() const { return m_hayMas; }
    bool cargandoMas() const { return m_cargandoMas; }
    const std::optional<QString> &avisoEnvio() const { return m_avisoEnvio; }
    // The messages flagged important, and those with thread replies (not deleted).
    QList<Mensaje> importantes() const;
    QList<Mensaje> conHilo() const;
    QList<Mensaje> fijados() const { return TaHistorialMensajes::fijados(m_todoElChat); }

    // --- Internal state, read by tests and the views' diagnostics. ---
    const QString &clave() const { return m_clave; }
    quint64 generacion() const { return m_generacion; }
    int intentos() const { return m_intentos; }
    bool escuchando() const { return m_listener.active(); }
    bool reintentoPendiente() const { return m_reintento != 0; }
    bool pidiendoPagina() const { return m_pidiendoPagina; }
    const TaHistorialMensajes &historial() const { return m_historial; }
    std::optional<QString> anclaId() const;
    const QString &uid() const { return m_uid; }
    const QString &empresaId() const { return m_empresaId; }
    const QString &chatId() const { return m_chatId; }
    const std::optional<QString> &padreId() const { return m_padreId; }
    bool esNota() const { return m_esNota; }
    // The conversation's collection (a chat's `mensajes`, a thread's `hilo`);
    // none when the store has none.
    const std::optional<db::CollectionReference> &ref() const { return m_ref; }
    TaEscribiendoEscritor &escribiendo() { return m_escribiendo; }

    // empresas/{empresaId}/chats/{chatId}/mensajes/{msgId}; not valid() when
    // any id is empty or not a valid id (never "empresas//chats...").
    static db::DocumentReference refMensaje(db::Database &db, const QString &empresaId, const QString &chatId,
                                            const QString &msgId);
    static db::DocumentReference refChat(db::Database &db, const QString &empresaId, const QString &chatId);
    // The conversation key of a started store.
    static QString claveDe(const QString &empresaId, const QString &chatId, const std::optional<QString> &padreId);
    // Seconds before the re-attach that follows the n-th consecutive failure.
    static int demoraReintento(int intentos);

    // --- Paging (older messages) and re-reading them after a change. ---
    void cargarMas();
    void refrescarViejos(const QStringList &ids);

    // Rebuilds the published lists from the history and the outbox; `cambio` when they changed,
    // or when `estadoCambiado` (the state the caller set with them: a view sees both at once).
    void publicar(bool estadoCambiado = false);

    // --- Sending. ---
    // The whole send of a composer: trims `texto` (nothing is sent when
    // empty), writes the message under a fresh id shown at once from the
    // outbox, updates the chat's summary (or the thread's counters) and
    // writes the mention documents. Returns the message id, or none.
    std::optional<QString> enviarTexto(const QString &texto, const QString &miNombre,
                                       const std::optional<MsgCita> &cita, const QString &chatTitulo,
                                       const QStringList &miembros, const QHash<QString, Persona> &personas);
    // Makes sure the store has a collection before a send.
    bool reenganchar();
    // Writes the pending body of `id`.
    void escribir(const QString &id);
    // A thread reply: its body and the parent's counters in one batch; the mentions kept for it
    // go out once the batch is in.
    void escribirRespuesta(const QString &id);
    // The mentions of a message or a thread reply waiting for it to be written: the service takes a
    // mention only of a message that exists, by its author (one document per message and person,
    // named after the message).
    struct MencionesPendientes {
        QStringList uids;
        QString empresaId;
        QString chatId;
        QString padreId;   // the thread's parent message; empty for a message of the chat
        QString deUid;
        QString autorNombre;
        QString texto;
        QString chatTitulo;
    };
    static QHash<QString, QHash<QString, MencionesPendientes>> &mencionesPendientes();
    // Settles a finished write (works after the store is gone).
    static void termino(const QString &clave, const QString &id, const std::optional<QString> &fallo);
    // The chat's last-message fields, or the thread's counters on its parent.
    void actualizarUltimo(const QString &resumen, const QString &autorNombre);
    // A failed message back to sending, or discarded with its body.
    void reintentar(const QString &id);
    void descartarEnvio(const QString &id);

    // --- Mentions. ---
    // The folded words written after an at-sign that starts a mention.
    static QSet<QString> tokensArroba(const QString &texto);
    // The members the text mentions, without `excepto` and without repeats.
    static QStringList uidsMencionados(const QString &texto, const QStringList &miembros,
                                       const QHash<QString, Persona> &personas, const QString &excepto);

    // --- Message actions (fire and forget; the listener or a re-read shows them). ---
    void editar(const QString &msgId, const QString &nuevoTexto);
    void borrarParaTodos(const QString &msgId);
    void borrarParaMi(const QString &msgId);
    void toggleReaccion(const Mensaje &m, const QString &emoji);
    void togglePin(const Mensaje &m);
    void toggleImportante(const Mensaje &m);
    void borrarVarios(const QList<Mensaje> &seleccion);
    void convertirRegistro(const Mensaje &m, const QString &tipo, const QString &titulo,
                           const std::optional<QDateTime> &cuando);
    void quitarConversion(const Mensaje &m);
    void setCarpeta(const Mensaje &m, const std::optional<QString> &carpetaId);
    // Names the thread under `padre`: `hiloTitulo` is the name trimmed of white space and line
    // breaks, or removed when nothing is left (the thread goes back to its automatic name).
    void nombrarHilo(const Mensaje &padre, const QString &nombre);
    void votar(const Mensaje &m, int opcion);
    void confirmarLectura(const Mensaje &m);
    void enviarEncuesta(const QString &pregunta, const QStringList &opciones, const QString &autorNombre);
    void marcarHiloVisto(const Mensaje &padre);
    // Copies a message into another chat of the company; needs no open store.
    static void reenviar(db::Database &db, const Mensaje &m, const QString &empresaId, const QString &aChatId,
                         const QString &autorUid, const QString &autorNombre, const Reloj &reloj = Reloj::sistema());

    // --- Process-wide registries (GUI thread only). ---
    static QHash<QString, TaBuzonSalida<Mensaje>> &salidas();
    static QHash<QString, QHash<QString, TaCuerpoEnvio>> &cuerpos();
    static QHash<QString, QPointer<MessageStore>> &vivas();

signals:
    void cambio();
    // A chat's thread was marked read: `n` replies seen by `uid`.
    void hiloVisto(const QString &empresaId, const QString &uid, const QString &chatId, const QString &msgId, qint64 n);

private:
    void suscribir();
    void anotarMenciones(const QString &id, const QString &texto, const QString &autorNombre,
                         const QString &chatTitulo, const QStringList &miembros,
                         const QHash<QString, Persona> &personas);
    // Mention documents for the members the text names, all in one batch.
    static void repartirMencionesA(db::Database &db, const MencionesPendientes &m, const QString &msgId);
    // Once message `id` of store `clave` is written (no `fallo`), the mentions it waited with go out;
    // a refused one keeps them for its retry.
    static void mencionarTrasEscribir(db::Database &db, const QString &clave, const QString &id,
                                      const std::optional<QString> &fallo);
    void fallo(quint64 generacion, const QString &mensaje);
    void aplicarVivos(quint64 generacion, QList<MensajeCompartido> lista, bool lleno, bool delServidor,
                      std::optional<db::DocumentSnapshot> primero);
    void anotarAncla(const std::optional<db::DocumentSnapshot> &doc);
    void pedirPagina();
    void tomarPagina(quint64 generacion, qint64 epoca, const db::Result<db::QuerySnapshot> &r);
    void releerViejoDelServidor(const QString &id, quint64 generacion);
    void reemplazarViejo(const db::DocumentSnapshot &doc);
    void moverPendientes(const QString &desde, const QString &hasta);
    // One partial update of ref/{msgId}, then the re-read of the older pages.
    void actualizarMensaje(const QString &msgId, const db::FieldInputs &campos);
    void borrarRastroSiEsUltimo(const QStringList &borrados);
    std::function<void(const db::Status &)> avisarSiFalla(const QString &que);
    void ponerCargando(bool v);
    void ponerError(std::optional<QString> e);
    void ponerHayMas(bool v);
    void ponerCargandoMas(bool v);
    void ponerAviso(std::optional<QString> v);

    db::Database &m_db;
    Reloj &m_reloj;
    QList<MensajeCompartido> m_mensajes;
    QList<MensajeCompartido> m_todoElChat;
    bool m_cargando = true;
    std::optional<QString> m_error;
    bool m_hayMas = false;
    bool m_cargandoMas = false;
    db::ListenerRegistration m_listener;
    TaHistorialMensajes m_historial;
    std::optional<db::DocumentSnapshot> m_ancla;
    bool m_pidiendoPagina = false;
    std::optional<db::CollectionReference> m_ref;
    db::DocumentReference m_chatRef;
    db::DocumentReference m_padreRef;
    QString m_uid;
    bool m_esNota = false;
    QString m_empresaId;
    QString m_chatId;
    int m_intentos = 0;
    quint64 m_reintento = 0;   // id of the pending re-attach; 0 when none
    quint64 m_siguienteReintento = 1;
    quint64 m_generacion = 0;
    std::optional<QString> m_avisoEnvio;
    QString m_clave;
    std::optional<QString> m_padreId;
    TaEscribiendoEscritor m_escribiendo;
};
