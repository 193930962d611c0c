#pragma once
// The notices the service leaves in each person's inbox, avisos/{uid}/items/{id} (docs/avisos.md):
// what one notice holds, and the writer that one commit's derivation fills and empties into its
// batch. The writer decides who is told: never the event's author, nor one who blocked him; for a
// company's kinds, an active member of it who did not switch the kind off (`prefsNotif.{tipo}`
// false on his member document) and who may read, under the company's rules, the document the
// notice tells of (Reglas::permiteDocumento, judged on the state the batch leaves). Each document
// it reads is read once per commit, so a message to a channel of a thousand reads each member once.
#include "service/derivaciones/Derivaciones.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace service::avisos {

// Notices one inbox keeps after a trim. An inbox runs past it up to its own mark (marcaDe) and
// the commit that takes it past that mark takes it back to this in one go, the oldest first: a
// notice does not cost the delete of another, and the inbox's oldest go together, side by side
// in the store, instead of one at a time in places of the file far apart.
inline constexpr std::size_t kMaximoPorPersona = 300;
// The marks lie between 300 + 25 and 300 + 74, spread by the uid: the members of one channel get
// the same notices, so with one mark for all every inbox would be trimmed in the same commit.
inline constexpr std::size_t kHolguraMinima = 25;
inline constexpr std::size_t kHolguraMaxima = 74;
// The most notices `uid`'s inbox holds: past it, it is trimmed back to kMaximoPorPersona.
std::size_t marcaDe(std::string_view uid);
// What one sender (the notice's actor) makes for one person in a window: the first
// kAvisosPorRemitente are notices of their own; past them each folds into his notice of the same
// kind and place, else into his newest for her, so a burst of his cannot bury what others told her.
// Kept in avisos/{uid}/ritmo/remitentes.
inline constexpr std::size_t kAvisosPorRemitente = 20;
inline constexpr std::chrono::seconds kVentanaRemitente{60};
// A commit that tells more people than this (a channel's message, a story or an announcement to a
// company) keeps no ledger: what its sender makes for each of them is bounded by the rate limits of
// the writes (LimitesEscritura.h) and the trim, so a message to a thousand does not read and write
// a thousand ledgers.
inline constexpr std::size_t kDifusion = 64;
// Such a commit counts each sender's notices once for all of them, in his own ledger
// avisos/{actor}/ritmo/difusion: the first kAvisosPorRemitente of his in the window are notices of
// their own for everybody told, the rest fold into his notice of the same kind and place, written
// in place under the same id in every inbox (ids that are the same for everybody in such a commit).
// What names no actor (what fell due, an invitation) counts under whoever caused it (the inviter,
// the one who gave a task falling due), else under the service (kRemitenteServicio: a reminder
// falling due), so nobody's folds into another's notice; and it always folds into her notice of
// the same kind and place while she keeps it: one pending invitation per company, one notice per
// task falling due however often its time is moved. Kept in avisos/{uid}/ritmo/lugares, at most
// kLugaresPropios places (the oldest notices' dropped first).
inline constexpr std::string_view kRemitenteServicio = "/servicio";   // never a uid: it holds a '/'
inline constexpr std::size_t kLugaresPropios = 64;
// The senders whose window the ledger keeps for one person (those of the oldest windows go first).
inline constexpr std::size_t kRemitentesPorPersona = 128;
// A notice's title and body, in characters (code points), the ellipsis included.
inline constexpr std::size_t kCaracteresTitulo = 120;
inline constexpr std::size_t kCaracteresCuerpo = 300;

// `texto` when it holds `maximo` characters or fewer; else its longest start that ends on a
// grapheme boundary and leaves room for "…", with that ellipsis (the spaces before the cut taken
// off). Invalid UTF-8 is cut as Qt reads it.
std::string recortar(std::string_view texto, std::size_t maximo);

// The kinds that are the person's own (his join request answered, an invitation): always sent,
// not switchable, and not about a document of the company he must be able to read.
bool esPersonal(std::string_view tipo);
// The kind's own line, as the notifications pane says it under the kind's switch ("Mensajes nuevos
// en tus chats"): what a folded notice says once it keeps the text of none of what it stands for.
// Empty for a kind that has no switch (the personal ones, one it does not know).
std::string_view lineaDelTipo(std::string_view tipo);

// Where the app takes him: `clase` ("chat", "tarea", "publicacion", "historia", "recordatorio",
// "solicitud", "evento", "registro", "empresa", "ajustes"), the document's `id`, and for some
// classes `mensajeId` (a chat) or `seccion` (a register, the company, settings); `conexionId` for
// a chat shared with a connected company (conexiones/{conexionId}/chats/{id}).
struct Destino {
    std::string clase;
    std::string id;
    std::string mensajeId;
    std::string seccion;
    std::string conexionId;
};

struct Aviso {
    std::string tipo;        // a preference id, or a personal kind (esPersonal)
    std::string empresaId;
    std::string titulo;
    std::string cuerpo;
    std::string actorUid;    // whoever did it (empty: the service's own, a reminder due)
    std::string actorNombre; // his name when the directory has none (one asking to join)
    // Who caused a notice that names no actor (an invitation's sender): the bound counts it under
    // him and a block of him keeps it away, though the notice does not show him.
    std::string remitenteUid;
    Destino destino;
    // The document it tells of: only whoever may read it is told (none: the personal kinds).
    std::optional<db::Path> fuente;
};

class BandejaAvisos {
public:
    explicit BandejaAvisos(const ContextoDerivacion &c);

    // The state the batch leaves, for the rules: each document read once in this commit.
    const Reglas::Lector &lector() const { return m_lector; }
    const db::Value *leer(const std::string &ruta) const;
    // The directory's name of `uid` in company `e` (`nombre` of his member document); else
    // `respaldo`; else "Alguien".
    std::string nombreDe(std::string_view e, std::string_view uid, std::string_view respaldo = {}) const;

    // Reads the whole collection `coleccion` at once into what leer() and lector() answer (the
    // documents the batch wrote keep the batch's state): before telling most of a company.
    void precargar(const db::Path &coleccion);
    // The same for the documents at `rutas`, in one look at the store where it can (those missing
    // are remembered missing): the inboxes' sender ledgers and the notices they may fold into.
    void precargarRutas(const std::vector<db::Path> &rutas);

    // Queues `a` for `uid` when he is to be told of it (see above); true when queued.
    bool avisar(std::string_view uid, const Aviso &a);
    // Every member of company `a.empresaId` but the actor, each as avisar() decides (a story, an
    // announcement, a join to those who may approve it). `admite`, when given, narrows them
    // further by their member document.
    void avisarATodos(const Aviso &a, const std::function<bool(std::string_view uid)> &admite = {});

    // The queued notices as writes, with the deletions that keep every inbox within its bound.
    db::Status volcar(db::Batch &salida);

private:
    db::Value construir(const Aviso &a) const;
    // Takes out what one queued for a person who blocked its actor
    // (bloqueos/{uid}/personas/{actorUid}): he hears nothing of a person he blocked.
    void quitarBloqueados();

    const ContextoDerivacion &m_c;
    // Node-based: the pointers the reader hands out stay valid for the whole commit.
    mutable std::unordered_map<std::string, std::optional<db::Document>> m_leidos;
    Reglas::Lector m_lector;
    std::map<std::string, std::vector<db::Value>, std::less<>> m_porPersona;
    std::vector<std::string> m_precargadas;   // collections read whole
};

// What one commit leaves in `uid`'s inbox of the notices `lista` queued for him (in order), after
// folding each sender's as kAvisosPorRemitente says (AvisosPlegados.cpp): the notices to create,
// whose ids are `prefijo`-{their place}, the stored ones rewritten (a folded notice keeps its id:
// the new one's fields in its place, unseen, `creado` the commit's, its `grupo`, and in `cuenta`
// how many events it stands for), and the sender ledger's write when it changed.
struct Plegado {
    std::vector<db::Value> nuevos;
    std::vector<std::pair<db::Path, db::Value>> cambiados;
    std::optional<db::Mutation> remitentes;
    std::optional<db::Mutation> lugares;   // avisos/{uid}/ritmo/lugares, when it changed
    std::vector<std::string> ids;          // the ids of `nuevos` when not `prefijo`-{their place}
};
Plegado plegar(std::string_view uid, std::vector<db::Value> lista, std::string_view prefijo, db::Timestamp hora,
               const Reglas::Lector &leer);
// Whom the bound counts notice `aviso` under: its actor, else who caused it (`remitente`, taken off
// before it is written), else kRemitenteServicio.
std::string_view remitenteDe(const db::Value &aviso);
// The ledgers plegar reads for `uid` beside his senders' (avisos/{uid}/ritmo/lugares when `lista`
// holds a notice with no actor), and the stored notices that one names for `lista`'s places.
std::vector<db::Path> lugaresDe(std::string_view uid, const std::vector<db::Value> &lista);
std::vector<db::Path> nombradosEnLugares(std::string_view uid, const std::vector<db::Value> &lista,
                                         const Reglas::Lector &leer);
// The same for a commit that tells more than kDifusion people (`porPersona`, whose lists it
// empties): each sender's notices counted once for everybody in his avisos/{actor}/ritmo/difusion,
// what is left to create per person with ids the same for everybody, the folded ones rewritten in
// place (each keeping what that person's stood for), what names no actor folded by each person's
// places (her avisos/{uid}/ritmo/lugares), and the senders' ledgers' writes. What it reads (her
// places, then the notices it folds into) it hands to `precargar` first, all at once, then reads
// through `leer`.
struct PlegadoDifusion {
    std::map<std::string, Plegado, std::less<>> porPersona;
    std::vector<db::Mutation> remitentes;
};
PlegadoDifusion plegarDifusion(std::map<std::string, std::vector<db::Value>, std::less<>> &porPersona,
                               std::string_view prefijo, db::Timestamp hora, const Reglas::Lector &leer,
                               const std::function<void(const std::vector<db::Path> &)> &precargar = {});
// The senders' ledgers plegarDifusion reads for `porPersona`.
std::vector<db::Path> remitentesDeDifusion(const std::map<std::string, std::vector<db::Value>, std::less<>> &porPersona);
// Which `sobran` of an inbox's stored notices (`guardados`, in path order) a trim deletes, the
// inbox gaining `nuevos`: one at a time, the oldest of the sender who holds most of it then (the
// notices with no actor, what fell due, count as one sender), so one sender's burst takes his own
// out first and what others told him stays.
std::vector<db::Path> masViejosDeQuienMasTiene(const std::vector<db::Document> &guardados,
                                              const std::vector<db::Value> &nuevos, std::size_t sobran);

// What the derivation makes of one change of the batch, by family (DerivacionAvisos.cpp,
// AvisosDeTrabajo.cpp).
void avisosDeChats(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b);
void avisosDelMuro(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b);
void avisosDeTrabajo(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b);
void avisosDeEmpresa(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b);
// A thread's replies and the messages of the chats shared with connected companies
// (AvisosDeConversaciones.cpp).
void avisosDeConversaciones(const ContextoDerivacion &c, const db::DocumentUpdate &u, BandejaAvisos &b);

// Small readers the families share.
std::string textoDe(const db::Value *doc, std::string_view campo);
std::vector<std::string> uidsDe(const db::Value *doc, std::initializer_list<std::string_view> campos);
// `s` without the blanks around it.
std::string recortado(std::string s);
// What a notice of a message says of it: its text; what stands for a voice note, a file, a poll.
std::string cuerpoDeMensaje(const db::Value *m);
// Where a chat's notice says it happened: "#General" for a channel, the title of a group, nothing
// for a direct chat or one without a title.
std::string lugarDelChat(const db::Value *chat, std::string_view chatId);

} // namespace service::avisos
