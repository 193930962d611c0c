#pragma once
// The wall of one company: a live window of the newest posts of empresas/{e}/muro (25, growing
// by 25 on request), the posts I saved, every known post by id, the recognitions of the window
// and the announcements I have not confirmed; the actions on a post. GUI thread only.
//
// The window is a run of pages, each a listener of its own over a stretch of the wall's order
// (time descending, then the path): the last page is the next `limite` posts after the one
// before it, and once a page follows it, it is closed at its last post (every post up to it,
// however many come). So a page deep in the wall costs its own 25 posts, for the client and the
// service, at any depth; the top page takes every new post; a post moves, changes or goes within
// the page that holds it.
//
// Each listener's change set is applied to the lists as it comes: only the documents it names
// are mapped again, and posts are shared, so a new post on a long wall costs one mapping and
// one pass over pointers.
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedPost.h"
#include "feed/ListaEnVivo.h"

#include "platform/cliente/Async.h"
#include "platform/cliente/ListenerRegistration.h"
#include "platform/db/Document.h"
#include "platform/db/Error.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class QuerySnapshot;
class CollectionReference;
class DocumentReference;
}
class SubidaMedios;
class FeedArchivoMuro;
struct FeedNuevaPublicacionDatos;
namespace QCoro {
template <typename T>
class Task;
}

class FeedStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kPagina = 25;
    // The most a page's listener holds: a closed page that fills up (posts written with times
    // inside its stretch, or new posts on top) is split at its last post held, so no listener
    // holds more however many come, and nothing between two pages is left out.
    static constexpr int kTopePagina = 4 * kPagina;
    // The page listeners a window keeps before it joins closed pages two by one (each join within
    // kTopePagina posts): a window of 1,000 posts is 40 listeners, of 4,000 still about 40.
    static constexpr int kPaginasEscuchadas = 40;
    void fijarPaginasEscuchadas(int n) { m_paginasEscuchadas = n; }   // tests

    static const QString kFalloReaccion;
    static const QString kFalloGuardar;
    static const QString kFalloConfirmar;
    static const QString kFalloFijar;
    static const QString kFalloEliminar;
    // A post the service refuses for coming too fast after others (code 8).
    static const QString kPublicacionesSeguidas;
    // A new post the service refused otherwise (its draft comes back to the composer).
    static const QString kFalloPublicar;

    static const QString kPrefijoFalloFoto;
    static const QString kSufijoFalloFoto;

    using FabricaSubida = std::function<std::shared_ptr<SubidaMedios>()>;

    explicit FeedStore(db::Database &db, QObject *parent = nullptr);
    ~FeedStore() override;

    // How post photos reach storage (the chats' uploads); none: a photo fails with a message.
    FabricaSubida fabricaSubida;

    void start(const QString &empresaId, const QString &miUid);
    void stop();
    void cargarMas();
    // Stopped only (a running listener would bring them back): keeps the newest `cuantos` posts
    // of the window (whole pages, one at least) and asks for as many when started again, for a
    // wall left a while whose return starts at its top. The saved posts stay.
    void recortar(int cuantos);

    const QList<FeedPostPtr> &posts() const { return m_posts; }
    const QList<FeedPostPtr> &guardados() const { return m_guardados; }
    const QList<FeedPostPtr> &reconocimientos() const { return m_reconocimientos; }
    // Every post of both lists; the wall's copy when a post is in both.
    FeedPostPtr porId(const QString &id) const { return m_porId.value(id); }
    qsizetype cuantosPorId() const { return m_porId.size(); }
    bool cargando() const { return m_cargando; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &errorAccion() const { return m_errorAccion; }
    void limpiarErrorAccion() { ponerErrorAccion(std::nullopt); }
    const QString &empresaNombre() const { return m_empresaNombre; }
    int limite() const { return m_limite; }
    bool hayMas() const { return m_hayMas; }
    bool cargandoMas() const { return m_cargandoMas; }
    int noConfirmados() const { return m_noConfirmados; }
    qint64 version() const { return m_version; }
    bool iniciado() const { return m_col != nullptr; }
    // Announcements of the window that `uid` has not confirmed.
    int sinConfirmar(const QString &uid) const;

    // Actions: each writes the post document and changes nothing here; the listeners bring the
    // new state back. The toggles decide from the post as last delivered.
    void reaccionar(const FeedPost &post, const QString &emoji);
    void alternarGuardado(const FeedPost &post);
    void confirmarLectura(const FeedPost &post);
    void alternarFijada(const FeedPost &post);
    void editar(const FeedPost &post, const QString &contenido, const std::optional<QString> &titulo);
    // The post and its comments in one batch; when that is refused, the post alone.
    void eliminar(const FeedPost &post);
    void reconocer(const QString &paraUid, const QString &paraNombre, const QString &tipo, const QString &mensaje,
                   const QString &autorUid, const QString &autorNombre);

    // A new post: written at once (a post with a photo as "subiendo", with its ratio and preview),
    // then its photo uploaded and its URL written. Nothing without text, title, photo or files.
    // `archivos`: the composer's uploaded files, kept with the draft until the write is answered.
    void crearPublicacion(const FeedNuevaPublicacionDatos &datos, const QString &miUid, const QString &miNombre,
                          QList<std::shared_ptr<FeedArchivoMuro>> archivos = {});
    // A new post whose write was refused: everything typed, picked and attached, and why. The
    // composer takes it back (tomarBorradorFallido) and opens with it; its photo is not uploaded.
    struct BorradorFallido {
        FeedNuevaPublicacionDatos datos;
        QList<std::shared_ptr<FeedArchivoMuro>> archivos;
        QString motivo;
    };
    const std::optional<BorradorFallido> &borradorFallido() const { return m_borradorFallido; }
    std::optional<BorradorFallido> tomarBorradorFallido();
    // Post photos of this run: progress (while sending), cancel (the post is marked failed) and
    // retry (while this run still has the file and nothing runs).
    std::optional<double> progresoFoto(const QString &postId) const;
    void cancelarFoto(const QString &postId);
    bool puedeReintentarFoto(const QString &postId) const;
    void reintentarFoto(const FeedPost &post);
    bool subiendoFoto(const QString &postId) const { return m_subidasFoto.contains(postId); }
    // A post-card message in one of the user's chats, and the chat's last-message fields (not awaited).
    void compartir(const FeedPost &post, const QString &chatId, const QString &autorUid, const QString &autorNombre);
    // Files a report of another member's post: the write's answer; none when nothing is written.
    std::optional<db::Async<db::Status>> reportar(const FeedPost &post, const QString &motivo, const QString &notas, const QString &miNombre);

    // Posts whose photo is being uploaded by this run: an own post marked "subiendo" that is
    // not here was left by a run that ended mid-upload, and is marked failed.
    void anotarEnVuelo(const QString &postId) { m_enVuelo.insert(postId); }
    void quitarEnVuelo(const QString &postId) { m_enVuelo.remove(postId); }

    // For tests and benchmarks: applies a wall delivery as the listener does.
    struct Entrega {
        EntregaLista<FeedPost> lista;
        std::optional<QString> error;
        bool conDatos = false;
        std::optional<db::Document> ultimo;   // the result's last document: where the next page starts
    };
    // The whole window as one page of `pedido` posts (a store not started, as tests feed it).
    void aplicarMuro(Entrega e, int pedido);
    // The pages the window is listened in, and the most documents one page's answer held since the
    // store was made (tests, benchmarks).
    int paginas() const { return int(m_paginas.size()); }
    qsizetype mayorRespuesta() const { return m_mayorRespuesta; }
    // Posts mapped from their documents since the store was made (tests, benchmarks).
    int mapeos() const { return m_mapeos; }

signals:
    void cambio();
    void errorAccionCambio();
    // A post photo's upload started, moved or ended.
    void subidasCambio();
    // A new post's write was refused: its draft is waiting (borradorFallido).
    void borradorFallidoCambio();

private:
    // The post of a document's version, mapped once per version (see m_mapeados).
    FeedPostPtr mapeado(const QString &id, const db::Document &documento);
    // A listener's answer as a delivery: only the documents its change set names are mapped.
    using Mapear = std::function<FeedPostPtr(const QString &id, const db::Document &documento)>;
    static Entrega entregaDe(const db::Result<db::QuerySnapshot> &r, const Mapear &mapear);
    // One page of the window: its listener, the posts of its last answer and where it lies.
    struct Pagina {
        db::ListenerRegistration listener;
        QList<FeedPostPtr> posts;
        std::optional<db::Document> desde;   // starts after this post; none: the top of the wall
        std::optional<db::Document> hasta;   // closed at this post; none: the last page, `limite` posts
        int limite = kPagina;
        std::optional<db::Document> ultimo;  // the last post of its last answer
        std::optional<QString> error;
        bool llego = false;                  // answered since it was listened
        quint64 generacion = 0;              // of its listener (a page listened again drops earlier answers)
    };
    void suscribirMuro();
    void escucharPagina(Pagina &p);
    void aplicarPagina(quint64 generacion, Entrega e);
    void partirPagina(std::size_t i);
    // More past the window: its last page came full, or its pages hold posts past its size.
    bool masQueLaVentana() const;
    // Joins two neighbouring closed pages while the window has more than its listeners' share.
    void unirPaginas();
    // The window again from its pages, newest first, each post once.
    void juntarPaginas();
    // The window from its pages, its counts and its index by id: what a change of the pages asks.
    void rehacerVentana();
    void aplicarGuardados(Entrega e);
    void recontar();
    void reindexar();
    void marcarSubidasMuertas();
    template <class Campos>
    void escribir(const QString &postId, Campos campos, const QString &falla);
    void ponerErrorAccion(std::optional<QString> t);
    // A new post's write: refused, the action's error says why (kPublicacionesSeguidas for its
    // pace, else kFalloPublicar), its photo is not uploaded and its draft waits for the composer.
    // Without a draft (a recognition) only the pace is told.
    void seguirPublicacion(db::Async<db::Status> escritura, std::optional<BorradorFallido> borrador = std::nullopt,
                           QString postId = {});
    void subirFoto(const QString &postId);
    QCoro::Task<void> correrSubida(QString postId, std::shared_ptr<SubidaMedios> subida);

    db::Database &m_db;
    std::vector<Pagina> m_paginas;
    db::ListenerRegistration m_listenerGuardados;
    std::unique_ptr<db::CollectionReference> m_col;
    QString m_empresaId;
    QString m_miUid;
    QList<FeedPostPtr> m_posts;
    QList<FeedPostPtr> m_guardados;
    QList<FeedPostPtr> m_reconocimientos;
    QHash<QString, FeedPostPtr> m_porId;
    // The record mapped from each held post's last document version seen, kept with that version
    // (the client's shared copy): the same version delivered again is the same record.
    struct Mapeado {
        db::Document documento;
        FeedPostPtr post;
    };
    QHash<QString, Mapeado> m_mapeados;
    int m_mapeos = 0;
    int m_enCamino = 0;
    qsizetype m_mayorRespuesta = 0;
    qsizetype m_ocultos = 0;
    int m_paginasEscuchadas = kPaginasEscuchadas;   // posts the pages hold past the window's `limite`   // the pages' answers mapped and not yet applied
    bool m_cargando = true;
    std::optional<QString> m_error;
    std::optional<QString> m_errorAccion;
    std::optional<BorradorFallido> m_borradorFallido;
    QString m_empresaNombre;
    int m_limite = kPagina;
    bool m_hayMas = false;
    bool m_cargandoMas = false;
    int m_noConfirmados = 0;
    qint64 m_version = 0;
    struct AlParar {
        qint64 version = 0;
        bool hayMas = false, cargandoMas = false, error = false;
    };
    std::optional<AlParar> m_alParar;   // as the listening last stopped
    quint64 m_generacion = 0;
    quint64 m_generacionMuro = 0;
    QSet<QString> m_enVuelo;
    QSet<QString> m_yaMarcadas;
    struct ArchivoFoto {
        QString archivo;
        QString autorUid;   // muro/{uid} in storage
        std::shared_ptr<db::DocumentReference> ref;
    };
    QHash<QString, ArchivoFoto> m_archivosFoto;   // until the photo is on its post
    QHash<QString, std::shared_ptr<SubidaMedios>> m_subidasFoto;
};
