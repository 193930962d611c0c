#pragma once
// The chat list of the current company, live, and the changes a user makes to
// chats. GUI thread only.
//
// The list is five queries ("legs") on empresas/{empresaId}/chats, each with
// its own listener, slice, failure count and retry schedule; the slices merge
// into `chats` without duplicates, latest activity first. Each chat is held
// once: the legs, the merged list and whoever keeps it share one record
// (ChatCompartido) per version of its document. A leg that fails is
// retried on its own (1, 2, 4, 8, 16 s, then every 30 s) while the other legs
// keep working. Every listener, answer and retry carries the run's generation
// and does nothing once the run is over (stop() or a new start()). The store's
// destructor stops it, so nothing reaches a destroyed store.
//
// Writers do nothing before start() (no company, so no valid path) and those
// that need the user do nothing without one. Per-user map entries are written
// as two-segment field paths, so a uid with a "." stays one key.
#include "model/chats/Chat.h"
#include "platform/base/Reloj.h"
#include "platform/cliente/References.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <variant>

namespace db {
class Database;
}

// The palette of new groups and channels, and the index a name picks in a palette.
inline constexpr std::array<qint64, 8> kPaletaArgb = {0xFF2E5BFF, 0xFF7C4DFF, 0xFFE91E8C, 0xFFFF8A00,
                                                      0xFF00B37E, 0xFF00A9C0, 0xFF5856D6, 0xFFE5484D};
int indicePaleta(const QString &texto, int tamano);

class ChatStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kPatas = 5;
    static constexpr int kPaginaVaciado = 300;

    explicit ChatStore(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    ~ChatStore() override;
    // The database it reads (the window reads other documents of the company through it).
    db::Database &database() const { return m_db; }

    // Stops any previous run and listens to the five legs of this company.
    // The previous company's chats stay in `chats` until a leg of the new run answers.
    void start(const QString &empresaId, const QString &uid);
    // Removes the listeners, cancels the retries, forgets the legs' state and
    // raises the generation. `chats`, `cargando` and `error` keep their values.
    void stop();

    const QList<ChatCompartido> &chats() const { return m_chats; }
    // Goes up by one each time `chats` changes, and only then: what is worked out from the list
    // keys on it.
    quint64 revision() const { return m_revision; }
    // The chats whose record in `chats` changed from revision `desde` to this one (came in,
    // changed or left the list), by id, so what is worked out from the list can follow those
    // alone; nothing when the store cannot tell: further back than its last kRevisionesContadas
    // revisions, a revision that changed more than kCambiosContados chats, or one made by a new
    // run, a leg's first answer or failure, or a leg handed in whole (aplicar). A superset at
    // times (a chat whose document changed in a way the list does not keep).
    static constexpr int kRevisionesContadas = 16;
    static constexpr int kCambiosContados = 64;
    std::optional<QSet<QString>> cambiadosDesde(quint64 desde) const;
    // The record `chats` holds for chat `id` (null when none), found in the legs the way the list
    // is merged from them, without walking it.
    const ChatCompartido *enLista(const QString &id) const;
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &empresaId() const { return m_empresaId; }
    const QString &uid() const { return m_uid; }
    quint64 generacion() const { return m_generacion; }
    bool ultimoDirectoBloqueadoPorNivel() const { return m_ultimoDirectoBloqueadoPorNivel; }
    const std::optional<QString> &ultimoDirectoError() const { return m_ultimoDirectoError; }

    // empresas/{empresaId}/chats; not valid() before start().
    db::CollectionReference col() const;
    bool colValida() const;

    // What a leg is doing (for the error panel and tests).
    int intentos(int pata) const;
    bool escuchando(int pata) const;
    bool reintentoPendiente(int pata) const;

    // One leg's answer (document id -> chat) and one leg's failure, as its
    // listener hands them over; stale generations are ignored. Public so that
    // tests can drive a leg without a server.
    void aplicar(int pata, quint64 generacion, const QHash<QString, Chat> &mapa);
    void fallo(int pata, quint64 generacion, const QString &mensaje, bool denegado);
    // The slices merged into `chats`.
    void recomponer();

    // --- Changes to chats (fire-and-forget unless they return something). ---
    // `campo`: "fijadoPor", "silenciadoPor" or "archivadoPor".
    void toggleMarca(const QString &chatId, const QString &campo, bool actual);
    void marcarLeido(const QString &chatId, bool noLeido, bool resetContador);
    void abrirChat(const QString &chatId);
    void enviarZumbido(const QString &chatId, const QString &autorNombre);
    QCoro::Task<std::optional<QString>> crearEspacio(QString nombre, bool canal, QStringList miembros);
    QCoro::Task<std::optional<QString>> crearNota(QString titulo, std::optional<QString> tipo);
    QCoro::Task<std::optional<QString>> crearDirecto(QString otroUid, QString otroNombre, QString miNombre);
    void responderSolicitud(const QString &chatId, bool aceptar);
    void renombrar(const QString &chatId, const QString &titulo, const QString &detalle);
    void agregarMiembros(const QString &chatId, const QStringList &uids, const QMap<QString, QString> &nombres,
                         std::function<void()> alNegar = {});
    void quitarMiembro(const QString &chatId, const QString &uid);
    // Adds `uid` to the chat's `admins`, or removes it (the service refuses leaving a group with none).
    void fijarAdmin(const QString &chatId, const QString &uid, bool admin);
    // Deletes the chat's messages page by page and clears its last-message
    // fields. True only when no message is left.
    QCoro::Task<bool> vaciarChat(QString chatId);

    // The outcome of opening a direct chat.
    struct Abierto { QString chatId; };
    struct Fallo { QString mensaje; };
    struct BloqueadoPorNivel {};
    using ResultadoDirecto = std::variant<Abierto, Fallo, BloqueadoPorNivel>;
    // Finds or creates the direct chat between `yo` and `otro` in `col` (a
    // company's chats or a connection's), or a contact request, following the
    // other person's privacy.
    static QCoro::Task<ResultadoDirecto> abrirDirecto(db::CollectionReference col, QString yo, QString otro,
                                                      QString otroNombre, QString miNombre);

signals:
    // `chats`, `cargando` or `error` changed.
    void cambio();

private:
    struct Pata {
        db::QueryReference consulta;
        db::ListenerRegistration escucha;
        std::optional<QHash<QString, ChatCompartido>> resultado;
        int intentos = 0;
        quint64 reintento = 0;          // id of the pending retry; 0 when none
        std::optional<QString> error;   // a lasting refusal
    };

    void suscribir(int pata);
    void cancelarReintento(Pata &p);
    std::optional<QString> algunError() const;
    void ponerCargando(bool v);
    void ponerError(std::optional<QString> e);
    db::DocumentReference chat(const QString &chatId) const;
    // Update that nobody waits for; its failure comes back through the listeners.
    void actualizar(const QString &chatId, const db::FieldInputs &campos) const;
    QString rutaDe(const QString &chatId) const;
    // A leg's answer as its listener maps it: one record per chat, with the ids of the documents
    // its change set names (none: not known).
    void aplicarRegistros(int pata, quint64 generacion, QHash<QString, ChatCompartido> mapa,
                          std::optional<QSet<QString>> cambiados);
    // Chats changed since the last merge (none: not known), for the next revision's entry.
    void anotarCambios(const std::optional<QSet<QString>> &ids);
    // The record a leg holds for chat `id`, if any leg does.
    const ChatCompartido *registro(const QString &id) const;

    db::Database &m_db;
    Reloj &m_reloj;
    QList<ChatCompartido> m_chats;
    quint64 m_revision = 0;
    // What each of the last revisions changed (cambiadosDesde), oldest first, and what the legs'
    // answers changed since the last merge; the leg merged whole, since which copy of a chat the
    // list holds follows it; whether `chats` is made of the legs (not after stop(), which keeps
    // the list until the new run answers).
    struct Cambios {
        quint64 revision = 0;
        std::optional<QSet<QString>> ids;
    };
    std::deque<Cambios> m_cambios;
    std::optional<QSet<QString>> m_porPublicar;
    int m_mayor = -1;
    bool m_deLasPatas = false;
    bool m_cargando = true;
    std::optional<QString> m_error;
    std::array<Pata, kPatas> m_patas;
    bool m_activa = false;   // the five queries exist (a run is on)
    QString m_empresaId;
    QString m_uid;
    quint64 m_generacion = 0;
    quint64 m_siguienteReintento = 1;
    bool m_ultimoDirectoBloqueadoPorNivel = false;
    std::optional<QString> m_ultimoDirectoError;
};
