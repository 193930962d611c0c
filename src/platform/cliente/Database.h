#pragma once
// The document database client every store calls. GUI thread only.
//
// - Reads and listeners see the service's documents with this client's pending writes laid
//   over them (latency compensation): a write shows at once in every matching listener with
//   hasPendingWrites set, then the acknowledgement replaces it with the service's version; a
//   refused write is rolled back and the listeners fire again.
// - Listener callbacks run on the GUI thread from the event loop, never inside the call that
//   caused them (a write, an addSnapshotListener, a remove()).
// - The cache keeps the last-known documents of every listened query and read, and the pending
//   writes: in a LevelDB folder (see Database::carpetaCache) or in memory. An offline start shows
//   cached data (isFromCache) and pending writes survive a restart; they are sent, in order, when
//   the service is reachable again.
// - Offline: Source::Server reads fail with Unavailable (14); Source::Default falls back to the
//   cache; listeners keep working on the cache and resume when the connection returns.
#include "platform/cliente/Almacen.h"
#include "platform/cliente/Async.h"
#include "platform/cliente/References.h"
#include "platform/cliente/TransactionContext.h"
#include "platform/cliente/Transporte.h"
#include "platform/db/QueryView.h"

#include <QCoreApplication>
#include <QObject>
#include <QElapsedTimer>
#include <QTimer>

#include <deque>
#include <optional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace db {

class TextosRepetidos;

struct DatabaseSettings {
    // The cache folder, chosen by the start-up; empty: a cache in memory only.
    std::string cacheFolder;
};

// What a release of the parsed documents keeps (Database::soltarDocumentosSinEscucha): none by default.
struct ConservarDocumentos {
    std::size_t documentos = 0;
    std::size_t bytes = 0;
};

class Database : public QObject, private Transporte::Receptor {
    Q_OBJECT
public:
    Database(std::unique_ptr<Transporte> transporte, DatabaseSettings settings = {}, QObject *parent = nullptr);
    ~Database() override;

    // soporte/"firestore"/app/proyecto/"main": the folder the start-up checks and locks.
    static std::string carpetaCache(const std::string &soporte, const std::string &app, const std::string &proyecto);

    // False when memory was asked for, or the folder could not be opened (held by another
    // process, unreadable): the client then runs on a memory cache and says so in the log.
    bool cacheEnDisco() const { return m_almacen->enDisco(); }
    bool online() const { return m_conectado; }

    DocumentReference document(std::string_view path);
    CollectionReference collection(std::string_view path);
    QueryReference collectionGroup(std::string collectionId);
    WriteBatch batch() { return WriteBatch(this); }

    // The signed-in user (empty uid: nobody) and its ID token. Pending writes belong to the user
    // who made them: only the current user's are shown and sent, and only once the service took
    // the token. A token it refuses (expired while offline, revoked) leaves the client offline
    // with its writes pending, and asks for a fresh one (necesitaToken).
    void setUser(const std::string &uid, const std::string &idToken);
    const std::string &uid() const { return m_uid; }
    // The service refused the token and has not taken one since.
    bool esperandoToken() const { return m_esperandoToken; }
    // Whether the app is on screen (its window shown): a dropped channel is then retried every
    // second or so, so that the offline band goes soon after the service is back; otherwise
    // the retries back off to half a minute. On screen until told otherwise.
    void fijarPrimerPlano(bool primerPlano);

    // Reads and writes that apply together only if nothing read changed meanwhile. Online only
    // (Unavailable offline); no latency compensation: listeners see the writes once committed.
    Async<Status> runTransaction(TransactionFunction function);

    // Writes not yet acknowledged by the service (all users).
    std::size_t pendingWriteCount() const { return m_lotes.size(); }
    // Listeners attached and not yet removed (lets an owner's tests see that it let them go).
    std::size_t listenerCount() const { return m_escuchas.size(); }
    // Of those, the query listeners on the collection `collection` (any filter; groups aside).
    std::size_t listenerCount(const Path &collection) const;
    // Documents of the service held parsed in memory besides the cache: those listened to,
    // pending or read while listened (a one-off read of others keeps none; lets tests see it).
    std::size_t documentsInMemory() const { return m_remotos.size(); }
    // Whether the client holds `d` parsed as it is, the very copy it delivered (not one equal to
    // it): what was read from it stays right for it.
    bool retieneDocumento(const Document &d) const;
    // Query listens whose first answer took over the view a listener of the same target let go
    // of, rather than building one from the cache's documents (lets tests see it).
    std::uint64_t vistasRetomadas() const { return m_vistasRetomadas; }
    // Members of the query listens whose path is a copy of its own, not the path of the document
    // held for it (lets tests see that the member lists the cache and the service name share it).
    std::size_t miembrosConRutaPropia() const;
    // The targets let go of that keep their view (the newest), and the documents those hold at most.
    static constexpr std::size_t kVistasRecordadas = 8;
    // (The three task queries of a 1,000-task account hold more than 1,000 together, an open task
    // due in the window being in two; a view costs some 130 bytes a document besides the
    // documents, which the client holds anyway until a release.)
    static constexpr std::size_t kDocumentosEnVistas = 3000;
    // Lets go of the parsed documents that no listener holds and no pending write touches (those
    // of listeners removed since): they stay in the cache and are read from it again when asked
    // for. For an area left a while; a listener attached again soon finds them parsed otherwise.
    // How many went.
    //
    // `conservar`: the query targets let go of last, newest first, keep their members' documents
    // parsed and stay remembered (with the views they kept) while those documents come to at most
    // `documentos` and `bytes` (as Value::memoria counts their fields) in all; a target that would
    // pass either bound, and every older one, go as without it. Listened to again, such a target
    // is answered from memory as in the minutes before the release (no read of the disk cache, no
    // documents decoded); what the cache holds of it is the same, as every write of a document
    // goes through the copy held here.
    using Conservar = ConservarDocumentos;
    std::size_t soltarDocumentosSinEscucha(Conservar conservar = {});

    // The operations behind the references.
    Async<Result<DocumentSnapshot>> getDocument(const Path &path, Source source);
    Async<Result<QuerySnapshot>> getQuery(const Query &query, Source source);
    Async<Result<std::int64_t>> count(const Query &query, Source source);
    Async<Status> commit(Batch batch);
    ListenerRegistration listen(const Path &document, ListenOptions options, DocumentListener listener);
    ListenerRegistration listen(const Query &query, ListenOptions options, QueryListener listener);
    // Hands out now what is waiting for the event loop to reach the listeners (answers from the
    // cache of listeners just attached, local writes), for a screen that shows them in the frame
    // it opens in. Nothing while a hand-out is already under way (a listener calling it).
    void entregarPendientes();
    // An Async resolved from the event loop with `value` (for errors found before any work).
    template <class T>
    static Async<T> later(QObject *ctx, T value);

signals:
    void onlineChanged(bool online);
    // The service refused the ID token given to setUser: call setUser again with a fresh one
    // (Plataforma asks the authentication client for it). Nothing is lost meanwhile.
    void necesitaToken();

private:
    friend class ListenerRegistration;
    friend class TransactionContext;
    void leerParaTransaccion(const Path &path, std::function<void(Result<std::optional<Document>>)> fin);
    QCoro::Task<> correrTransaccion(TransactionFunction function, Async<Status>::Resolver res);
    struct Escucha;
    struct Lote {
        std::uint64_t seq = 0;
        std::string idEscritura;   // sent with every attempt, so the service applies it once
        std::string uid;
        Timestamp hora;
        Batch batch;
        std::vector<Async<Status>::Resolver> avisos;
        bool enviado = false;
    };
    struct Remoto {
        bool conocido = false;
        std::optional<Document> doc;
    };

    // Transporte::Receptor
    void alConectar() override;
    void alDesconectar() override;
    void alRechazarToken() override;
    void alCambiar(int objetivo, CambiosObjetivo cambios) override;
    void alFallarObjetivo(int objetivo, Error error) override;

    void quitar(int id);
    bool existe(int id) const { return m_escuchas.count(id) != 0; }

    // What the disk cache's entry of document `path` says of it (none: no entry).
    // `textos`: shared with the other documents of a batch read (leerRemotos).
    static Remoto remotoDe(const Path &path, std::optional<std::string_view> bytes, TextosRepetidos *textos = nullptr);
    const Remoto &remoto(const Path &path);
    // Reads from the disk cache, in one pass over its keys, the documents of `paths` not read yet:
    // a listen's members, read one by one, cost a lookup from the top of the store each.
    void leerRemotos(const std::vector<Path> &paths);
    void guardarRemotos(const std::vector<DocumentUpdate> &docs, bool conocidosAunqueFalten);
    // A document the service sent again as it is held (the same version in another query's answer)
    // becomes the held copy: the listeners' results and the records read from them share it.
    void compartirVersion(DocumentUpdate &u) const;
    // The path as the copy held here carries it (or `p` when none is held): a listen's members,
    // named again by the cache's keys or by the service's answers, share the documents' paths
    // instead of each holding one more copy of the text (some 200 bytes a member).
    Path rutaTenida(const Path &p) const;
    std::optional<Document> local(const Path &path);
    bool pendiente(const Path &path) const;
    std::vector<Document> locales(const std::vector<Path> &paths);
    std::vector<Path> cacheDeColeccion(const Query &query);
    std::vector<Document> consultaLocal(const Query &query, std::vector<Path> base);

    void tocar(const std::vector<Path> &paths);
    void soltarRemotos(const std::vector<Path> &paths);
    void programarEntrega();
    void entregar();
    void entregarConsulta(Escucha &e);
    void entregarDocumento(Escucha &e);
    void enviarEscucha(Escucha &e);
    ListenerRegistration registrar(std::unique_ptr<Escucha> e, std::optional<Error> invalida);
    void cargarDesdeCache(Escucha &e);

    void cargarLotes();
    void enviarLotes();
    void alConfirmar(std::uint64_t seq, Result<std::vector<DocumentUpdate>> r);
    std::vector<Path> caminosDe(const Batch &b) const;
    void contarTocados(const Lote &l, int delta);

    std::string claveObjetivo(const Escucha &e) const;
    // `guardados`: the members the cache lists for the target, when known (else read from it).
    void persistirObjetivo(Escucha &e, const std::vector<DocumentUpdate> &cambios, bool reinicio,
                           const std::set<Path> *guardados = nullptr);
    void recordarObjetivo(Escucha &e);
    // Drops what the disk cache and the remembered targets hold of `e`'s target.
    void olvidarObjetivo(Escucha &e);

    // What the disk cache holds of the query targets listened to lately and let go (a chat left):
    // the resume token and the result's members, as stored. Listening to one of them again (the
    // chat opened again) starts from here instead of walking the cache's keys for its members.
    // A target another listener stores meanwhile is forgotten: the cache has it then.
    // The newest few also keep the listener's view of the result as it was let go: a listen again
    // whose cache answer holds the same documents takes it over instead of building one from
    // them (300 messages: sorted into a tree and diffed, about 1.2 M instructions of a chat
    // switch). Kept for at most kVistasRecordadas targets holding kDocumentosEnVistas documents
    // in all (the documents are shared with the cache's copies, and a chat's last two listens
    // keep their records anyway: docs/cliente.md).
    struct ObjetivoRecordado {
        std::string clave;
        std::string reanudacion;
        std::set<Path> miembros;
        std::unique_ptr<QueryView> vista;
    };
    static constexpr std::size_t kObjetivosRecordados = 16;
    // Views taken over by a listen again (tests).
    std::uint64_t m_vistasRetomadas = 0;
    std::deque<ObjetivoRecordado> m_recordados;   // the newest last

    std::unique_ptr<Transporte> m_transporte;
    std::unique_ptr<cliente::Almacen> m_almacen;
    bool m_conectado = false;
    bool m_esperandoToken = false;

    // Reads asked for while the channel opens wait for it (see esperaConexion).
    bool esperaConexion(Source source) const;
    void trasConexion(std::function<void()> lectura);
    void revisarEspera();
    // Where a one-off read (getDocument, getQuery, count) goes before the server: it waits for the
    // channel when it is opening (`otraVez` reads again then), answers from the cache
    // (`desdeCache`) for Source::Cache and for Source::Default offline, and fails Unavailable for
    // Source::Server offline. None: the read goes to the server.
    template <class R>
    std::optional<Async<R>> sinServidor(Source source, const std::function<R()> &desdeCache,
                                        std::function<Async<R>()> otraVez);
    std::vector<std::function<void()>> m_trasConexion;
    QTimer m_vigiaConexion;
    QElapsedTimer m_esperaDesde;
    bool m_sinEsperarConexion = false;
    std::string m_uid;
    std::string m_token;

    int m_siguienteId = 1;
    int m_siguienteObjetivo = 1;
    std::unordered_map<int, int> m_objetivos;   // listen target of the transport -> listener id
    std::map<int, std::unique_ptr<Escucha>> m_escuchas;
    bool m_entregaProgramada = false;
    bool m_entregando = false;   // entregar() is under way

    std::unordered_map<Path, Remoto> m_remotos;
    std::deque<Lote> m_lotes;
    std::uint64_t m_siguienteLote = 1;
    std::unordered_map<Path, int> m_tocados;   // pending batches of the current user touching each path
};

template <class T>
Async<T> Database::later(QObject *ctx, T value)
{
    auto [a, r] = Async<T>::make();
    // A reference made without a database (default-constructed) still answers, from the event loop.
    QTimer::singleShot(0, ctx ? ctx : QCoreApplication::instance(), [r = r, v = std::move(value)]() mutable { r.resolve(std::move(v)); });
    return a;
}

} // namespace db
