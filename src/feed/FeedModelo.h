#pragma once
// The feed's area model: the seven stores that keep one company's feed live (wall, mood pulse,
// member directory, congratulations, stories, blocks, rights), started and stopped together, the
// state of the feed's screens (section, selection, search, filter, sort, open sheets) and what
// they derive from the stores (the selected post, my rights, the header's subtitle, the
// recognitions shown and the filtered wall), memoised on the stores' versions. The main window
// keeps one for its whole life. GUI thread only.
#include "feed/FeedCompartir.h"
#include "feed/FeedFiltros.h"
#include "feed/FeedImagenes.h"
#include "feed/FeedPost.h"
#include "platform/base/Reloj.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Database;
}
class FeedStore;
class SubidaMedios;
class FeedPulsoStore;
class FeedMiembrosStore;
class FeedFelicitacionesStore;
class FeedHistoriasStore;
class FeedBloqueosStore;
class FeedPermisosStore;
class FeedComentariosStore;
struct FeedPermisos;
struct FeedAnimo;

class FeedModelo : public QObject {
    Q_OBJECT
public:
    explicit FeedModelo(db::Database &db, Reloj &reloj = Reloj::sistema(), QObject *parent = nullptr);
    // Stops the stores first (a store's listeners go only with stop()).
    ~FeedModelo() override;

    // How post and story photos reach storage (the chats' uploads).
    void fijarSubidas(std::function<std::shared_ptr<SubidaMedios>()> fabrica);

    // Records the company and user and (re)starts every store; another company clears the
    // selection and every store drops what it held. Stores already prepared for this company and
    // person (preparar) are taken as they are: their listens keep running, nothing is asked again.
    // Started again for the same person and company with nothing changed (no store published as
    // it started, the same versions), it tells the screens nothing.
    void iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre);
    // The feed not shown yet: starts now, quietly, the stores its first show reads (the wall's
    // first page and my saved posts, today's mood and my answer with the trend, the stories,
    // congratulations, blocks and rights; the members are the session's directory, listened
    // already), so that show finds their answers in memory and paints them in its first frame.
    // Nothing when the feed was prepared or started for this company and person already (a feed
    // shown and left stays stopped). Another company or person drops what was held first.
    // Stopped by detener(), as a feed shown and left.
    void preparar(const QString &empresaId, const QString &miUid, const QString &miNombre);
    // Started by preparar() and not shown since.
    bool preparado() const { return m_preparado; }
    // Started, and what the wall's first screen shows has come: its posts (or the ones it kept),
    // today's mood with my answer, the stories and the members.
    bool respondido() const;
    // Stops every store and drops what they hold (the company prepared for, or shown and left, is
    // no longer the active one): nothing of it shows when the feed is next shown.
    void olvidar();
    // Applies now what the client's cache holds for the started stores' listens (the company
    // shown before, in this run or the last), each store's answer posted to itself, for the wall
    // shown in the frame it opens in: its posts, their counts and the rail, not placeholder rows
    // that the answers replace a turn or two later. Nothing waits for the service; a wall never
    // listened to still shows its loading rows. Only while the wall has no posts to show (one kept
    // from before shows them meanwhile). The screen calls it when it shows.
    void aplicarPendientes();
    // Stops every store; what they hold stays for a quick return (the wall where it was left)
    // until the feed has been stopped `esperaSoltar()`, when soltar() runs.
    void detener();
    void reintentar();
    // The comments of the post under the pointer, asked for ahead of a click: the detail that
    // opens it finds them in the client's cache and shows them in its first frame, as it does for
    // a post opened before. One listen at a time, let go once it has answered (the client
    // remembers what it answered); none for the post shown in the detail, which listens already.
    void anticiparComentarios(const QString &postId);
    // The post asked for last; empty after a stop. Whether its answer came (tests).
    const QString &comentariosAnticipados() const { return m_anticipado; }
    bool comentariosAnticipadosListos() const;
    // The comments of the posts the wall shows now, asked for once the wall has stood still a
    // moment (FeedContenido::kPrecargarTrasMs), so that a click on any card in sight opens with
    // them whole, the pointer rested on it or not. In the order given, one listen at a time, each
    // let go once answered, as anticiparComentarios; a post asked for once this session (the
    // newest kPrecargadosMax) is not asked for again, nor the one the detail shows. A new call
    // replaces what was still waiting.
    void precargarComentarios(const QStringList &postIds);
    static constexpr int kPrecargadosMax = 200;
    // The posts asked for so far, newest last, and whether one is still waiting (tests).
    const QStringList &comentariosPrecargados() const { return m_precargados; }
    bool precargando() const { return !m_colaPrecarga.isEmpty() || !m_precargandoId.isEmpty(); }

    // A feed stopped this long lets go of what nobody sees (soltar).
    static constexpr int kSoltarTrasMs = 30'000;
    // The newest posts the wall keeps then, which its return shows at once.
    static constexpr int kPostsTrasSoltar = 25;
    int esperaSoltar() const { return m_esperaSoltar; }
    void fijarEsperaSoltar(int ms);   // tests
    // Stopped only: the wall keeps its newest kPostsTrasSoltar posts and asks for as many when
    // started again (the selection goes when its post does), the memos of what was shown go,
    // the screens let go of theirs (soltado), then the client lets go of the documents no
    // listener holds and the freed pages go back to the system.
    void soltar();

    db::Database &db() const { return m_db; }
    Reloj &reloj() const { return m_reloj; }
    // The current month's name ("Junio"), on the model's clock.
    QString mesActual() const;
    FeedStore &store() const { return *m_store; }
    FeedPulsoStore &pulso() const { return *m_pulso; }
    FeedMiembrosStore &directorio() const { return *m_directorio; }
    FeedFelicitacionesStore &felicitaciones() const { return *m_felicitaciones; }
    FeedHistoriasStore &historias() const { return *m_historias; }
    FeedBloqueosStore &bloqueos() const { return *m_bloqueos; }
    FeedPermisosStore &permisosStore() const { return *m_permisos; }

    const QString &empresaId() const { return m_empresaId; }
    const QString &miUid() const { return m_miUid; }
    const QString &miNombre() const { return m_miNombre; }

    // The screens' state. Each setter notifies only when the value changes.
    FeedSeccion seccion() const { return m_seccion; }
    void ponerSeccion(FeedSeccion s) { poner(m_seccion, s); }
    const std::optional<QString> &selId() const { return m_selId; }
    void ponerSelId(std::optional<QString> id) { poner(m_selId, std::move(id)); }
    const std::optional<FeedCulturaSeccion> &selCultura() const { return m_selCultura; }
    void ponerSelCultura(std::optional<FeedCulturaSeccion> s) { poner(m_selCultura, s); }
    const std::optional<QString> &selHistoria() const { return m_selHistoria; }
    // An author picked (the story ring) opens on his oldest story.
    void ponerSelHistoria(std::optional<QString> id)
    {
        m_historiaInicial.clear();
        poner(m_selHistoria, std::move(id));
    }
    // A story a notice opens: the viewer on its author's stories at it, once the stories store
    // has read them; one gone (expired, deleted) leaves the feed as it is.
    void abrirHistoria(const QString &id);
    // The story the viewer opens at for the selected author (none: his oldest).
    const QString &historiaInicial() const { return m_historiaInicial; }
    const QString &busqueda() const { return m_busqueda; }
    void ponerBusqueda(QString q) { poner(m_busqueda, std::move(q)); }
    FeedFiltro filtro() const { return m_filtro; }
    void ponerFiltro(FeedFiltro f) { poner(m_filtro, f); }
    FeedOrden orden() const { return m_orden; }
    void ponerOrden(FeedOrden o) { poner(m_orden, o); }
    bool creando() const { return m_creando; }
    void ponerCreando(bool b) { poner(m_creando, b); }
    const std::optional<FeedImagenElegida> &fotoNueva() const { return m_fotoNueva; }
    void ponerFotoNueva(std::optional<FeedImagenElegida> f) { poner(m_fotoNueva, std::move(f)); }
    bool reconociendo() const { return m_reconociendo; }
    void ponerReconociendo(bool b) { poner(m_reconociendo, b); }
    bool nuevaHistoria() const { return m_nuevaHistoria; }
    void ponerNuevaHistoria(bool b) { poner(m_nuevaHistoria, b); }
    bool nombrandoEmpleado() const { return m_nombrandoEmpleado; }
    void ponerNombrandoEmpleado(bool b) { poner(m_nombrandoEmpleado, b); }
    const std::optional<FeedPost> &borrando() const { return m_borrando; }
    void ponerBorrando(std::optional<FeedPost> p) { poner(m_borrando, std::move(p)); }
    const std::optional<FeedPost> &reportandoLista() const { return m_reportandoLista; }
    void ponerReportandoLista(std::optional<FeedPost> p) { poner(m_reportandoLista, std::move(p)); }
    const std::optional<FeedPost> &compartiendoLista() const { return m_compartiendoLista; }
    void ponerCompartiendoLista(std::optional<FeedPost> p) { poner(m_compartiendoLista, std::move(p)); }
    const std::optional<FeedPost> &editandoFeed() const { return m_editandoFeed; }
    void ponerEditandoFeed(std::optional<FeedPost> p) { poner(m_editandoFeed, std::move(p)); }
    const QString &textoEditFeed() const { return m_textoEditFeed; }
    void ponerTextoEditFeed(QString t) { poner(m_textoEditFeed, std::move(t)); }
    const QString &tituloEditFeed() const { return m_tituloEditFeed; }
    void ponerTituloEditFeed(QString t) { poner(m_tituloEditFeed, std::move(t)); }
    const std::optional<FeedPost> &fotoFeed() const { return m_fotoFeed; }
    void ponerFotoFeed(std::optional<FeedPost> p) { poner(m_fotoFeed, std::move(p)); }
    const std::optional<QString> &irA() const { return m_irA; }
    void ponerIrA(std::optional<QString> id) { poner(m_irA, std::move(id)); }

    // Derived.
    FeedPostPtr seleccionado() const;
    const FeedPermisos &permisos();
    QString subtitulo();
    const QList<FeedPostPtr> &reconocimientosVisibles();
    const QList<FeedPostPtr> &filtrados();

    void alternarGuardados();
    void verEnMuro(const FeedPost &post);
    // A direct message to whoever gave a mood answer: sent once the service took it, else why not.
    QCoro::Task<FeedEnvioDm> enviarAnimo(const FeedAnimo &animo, const QString &texto);

signals:
    void cambio();
    // The feed let go of what nobody sees (soltar): a screen drops what it keeps for posts that
    // are no longer there and goes back to the wall's top.
    void soltado();
    // The pointer rested on a post's card of the wall (anticiparComentarios): a view that opens
    // it may make ready what its click shows.
    void anticipado(const QString &postId);

private:
    template <class T>
    void poner(T &campo, T valor)
    {
        if (campo == valor)
            return;
        campo = std::move(valor);
        emit cambio();
    }

    db::Database &m_db;
    Reloj &m_reloj;
    QTimer m_soltar;
    int m_esperaSoltar = kSoltarTrasMs;
    std::unique_ptr<FeedStore> m_store;
    std::unique_ptr<FeedPulsoStore> m_pulso;
    std::unique_ptr<FeedMiembrosStore> m_directorio;
    std::unique_ptr<FeedFelicitacionesStore> m_felicitaciones;
    std::unique_ptr<FeedHistoriasStore> m_historias;
    std::unique_ptr<FeedBloqueosStore> m_bloqueos;
    std::unique_ptr<FeedPermisosStore> m_permisos;
    FeedComentariosStore *m_anticipo = nullptr;
    QString m_anticipado;
    void soltarAnticipo();
    FeedComentariosStore *m_precarga = nullptr;
    QStringList m_colaPrecarga;
    QStringList m_precargados;
    QString m_precargandoId;   // the post whose comments are being asked for now
    void siguientePrecarga();

    // The company and person it works for; a selection made for others is dropped.
    void tomarSesion(const QString &empresaId, const QString &miUid, const QString &miNombre);
    // Starts every store; whether any of them published as it started.
    bool arrancarTiendas();
    // The stores' versions (the stories have none: they publish what they change).
    std::array<qint64, 6> versiones() const;

    QString m_empresaId, m_miUid, m_miNombre;
    bool m_preparado = false;
    bool m_arrancando = false;   // the stores starting together: their changes are published after
    bool m_publicadoAlArrancar = false;
    FeedSeccion m_seccion = FeedSeccion::muro;
    std::optional<QString> m_selId;
    std::optional<FeedCulturaSeccion> m_selCultura;
    std::optional<QString> m_selHistoria;
    QString m_historiaInicial;
    QString m_historiaPorAbrir;   // until the stories store has read its list
    QString m_busqueda;
    FeedFiltro m_filtro = FeedFiltro::todo;
    FeedOrden m_orden = FeedOrden::recientes;
    bool m_creando = false;
    std::optional<FeedImagenElegida> m_fotoNueva;
    bool m_reconociendo = false;
    bool m_nuevaHistoria = false;
    bool m_nombrandoEmpleado = false;
    std::optional<FeedPost> m_borrando, m_reportandoLista, m_compartiendoLista, m_editandoFeed, m_fotoFeed;
    QString m_textoEditFeed, m_tituloEditFeed;
    std::optional<QString> m_irA;

    QString m_clavePermisos;
    std::unique_ptr<FeedPermisos> m_cachePermisos;
    QString m_claveFiltrados = QStringLiteral("-");
    QList<FeedPostPtr> m_cacheFiltrados;
    QString m_claveRecon = QStringLiteral("-");
    QList<FeedPostPtr> m_cacheRecon;
};
