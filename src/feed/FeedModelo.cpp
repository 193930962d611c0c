/*
 * Drives the feed's stores as one unit and turns their many change signals into a single `cambio`
 * for the screens. A session enters through iniciar or preparar, which take the company and person
 * in tomarSesion and then start the stores in arrancarTiendas; detener stops them and arms a timer
 * whose soltar trims what they still hold. Comments are fetched ahead of need through two separate
 * stores, one for a single anticipated post and one that works through a queue. The derived lists
 * and permissions are cached under text keys built from store versions, so they are recomputed on
 * demand, not on each signal.
 */
#include "feed/FeedModelo.h"

#include "feed/FechasFeed.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedComentariosStore.h"
#include "feed/FeedCompartir.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPermisosStore.h"
#include "feed/FeedPulsoStore.h"
#include "feed/FeedStore.h"
#include "feed/FeedTexto.h"
#include "model/chats/FuncionesComunes.h"
#include "platform/base/HilosFondo.h"
#include "platform/base/MemoriaSistema.h"
#include "platform/cliente/Database.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QtConcurrent/QtConcurrentRun>

FeedModelo::FeedModelo(db::Database &db, Reloj &reloj, QObject *parent)
    : QObject(parent), m_db(db), m_reloj(reloj), m_store(std::make_unique<FeedStore>(db)),
      m_pulso(std::make_unique<FeedPulsoStore>(db, reloj)), m_directorio(std::make_unique<FeedMiembrosStore>(db, reloj)),
      m_felicitaciones(std::make_unique<FeedFelicitacionesStore>(db)),
      m_historias(std::make_unique<FeedHistoriasStore>(db, reloj)), m_bloqueos(std::make_unique<FeedBloqueosStore>(db)),
      m_permisos(std::make_unique<FeedPermisosStore>(db)), m_cachePermisos(std::make_unique<FeedPermisos>())
{
    // The screens re-read what they derive when any store publishes; while the stores start
    // together, once after them all (iniciar, preparar), not after each.
    const auto publicar = [this] {
        if (m_arrancando)
            m_publicadoAlArrancar = true;
        else
            emit cambio();
    };
    connect(m_store.get(), &FeedStore::cambio, this, publicar);
    connect(m_pulso.get(), &FeedPulsoStore::cambio, this, publicar);
    connect(m_directorio.get(), &FeedMiembrosStore::cambio, this, publicar);
    connect(m_felicitaciones.get(), &FeedFelicitacionesStore::cambio, this, publicar);
    connect(m_historias.get(), &FeedHistoriasStore::cambio, this, [this, publicar] {
        publicar();
        // The id is moved out of the member before the call: abrirHistoria takes it by reference
        // and clears m_historiaPorAbrir first, so passing the member itself would hand it an id
        // that turns empty.
        if (!m_historiaPorAbrir.isEmpty() && !m_historias->cargando())
            abrirHistoria(std::exchange(m_historiaPorAbrir, QString()));
    });
    connect(m_bloqueos.get(), &FeedBloqueosStore::cambio, this, publicar);
    connect(m_permisos.get(), &FeedPermisosStore::cambio, this, publicar);
    // Armed by detener and cancelled when the stores start again, so a feed left and soon shown
    // again keeps what it held.
    m_soltar.setSingleShot(true);
    m_soltar.setInterval(m_esperaSoltar);
    connect(&m_soltar, &QTimer::timeout, this, &FeedModelo::soltar);
    // Scratch pictures left by publications that never finished, on the worker pool.
    (void)QtConcurrent::run(hilosFondo(), [] { feedBarrerTemporales(); });
}

FeedModelo::~FeedModelo()
{
    detener();
}

void FeedModelo::fijarSubidas(std::function<std::shared_ptr<SubidaMedios>()> fabrica)
{
    // Copied here and moved on the next line; the other way round this store would get an empty
    // factory.
    m_store->fabricaSubida = fabrica;
    m_historias->fabricaSubida = std::move(fabrica);
}

void FeedModelo::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    // The mark is used up by this call whatever happens, so only the first showing after preparar
    // can take the shortcut below; a later one goes through the stores' start.
    const bool preparado = std::exchange(m_preparado, false);
    if (preparado && m_store->iniciado() && empresaId == m_empresaId && miUid == m_miUid) {
        // Listening since the session's company was known: what they answered shows as it is.
        m_miNombre = miNombre;
        m_soltar.stop();
        emit cambio();
        return;
    }
    // The feed shown again for the same person and company: the stores that start again with
    // what they held, unchanged, publish nothing, and then neither does the model (every screen
    // would read itself again for the same answers, in the frame the feed shows in).
    const bool mismaSesion = !empresaId.isEmpty() && empresaId == m_empresaId && miUid == m_miUid && miNombre == m_miNombre;
    // Taken before tomarSesion and the start, since either may change what the versions are
    // compared with. arrancarTiendas must stay first in the condition below: it does the starting,
    // and `||` would skip it if an earlier term were true.
    const auto antes = versiones();
    tomarSesion(empresaId, miUid, miNombre);
    if (arrancarTiendas() || !mismaSesion || versiones() != antes)
        emit cambio();
}

bool FeedModelo::respondido() const
{
    // Posts kept from before count as an answer even while the wall loads again; the pulse, the
    // stories and the directory must have finished loading. Congratulations, blocks and
    // permissions are not waited for.
    return !m_empresaId.isEmpty() && m_store->iniciado() && (!m_store->cargando() || !m_store->posts().isEmpty())
           && !m_pulso->cargando() && !m_historias->cargando() && !m_directorio->cargando();
}

std::array<qint64, 6> FeedModelo::versiones() const
{
    // The stories store is not in the list: a change of its own during a start is noticed through
    // its signal, which arrancarTiendas reports in its result.
    return {m_store->version(), m_pulso->version(), m_directorio->version(), m_felicitaciones->version(),
            m_bloqueos->version(), m_permisos->version()};
}

void FeedModelo::preparar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    // Prepared already, on screen, or shown and left (stopped: a feed left keeps that rule).
    if (empresaId == m_empresaId && miUid == m_miUid)
        return;
    tomarSesion(empresaId, miUid, miNombre);
    // With no company nothing is marked as prepared, so the next iniciar does a full start.
    m_preparado = !empresaId.isEmpty();
    arrancarTiendas();
    emit cambio();
}

// Must run before arrancarTiendas, which reads the company and the person from the members. The
// comparison needs the old values, so they are overwritten last.
void FeedModelo::tomarSesion(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    // What was selected in another company, or by another person, does not carry over.
    if (empresaId != m_empresaId || miUid != m_miUid) {
        m_selId.reset();
        m_selHistoria.reset();
        m_selCultura.reset();
        soltarAnticipo();   // nor comments asked for in the other company
        m_precargados.clear();
    }
    m_empresaId = empresaId;
    m_miUid = miUid;
    m_miNombre = miNombre;
}

// Starts every store for the session held in the members and returns whether any of them published
// meanwhile. For example, a directory store that emits `cambio` inside its start only sets
// m_publicadoAlArrancar, and the caller then emits once for the whole group.
bool FeedModelo::arrancarTiendas()
{
    const QString &empresaId = m_empresaId;
    const QString &miUid = m_miUid;
    m_soltar.stop();
    // The caller publishes once they have all started.
    const QScopedValueRollback<bool> arrancando(m_arrancando, true);
    m_store->start(empresaId, miUid);
    m_pulso->start(empresaId, miUid);
    m_directorio->start(empresaId);
    m_felicitaciones->start(empresaId);
    m_historias->start(empresaId, miUid);
    m_bloqueos->start(miUid);
    m_permisos->start(empresaId);
    return std::exchange(m_publicadoAlArrancar, false);
}

void FeedModelo::aplicarPendientes()
{
    // Only while the wall has nothing to show: one kept from before shows that meanwhile.
    if (m_empresaId.isEmpty() || !m_store->iniciado() || !m_store->cargando() || !m_store->posts().isEmpty())
        return;
    // The order matters: the client hands out its waiting answers first, and only then can the
    // events they post be delivered to the stores. The directory has its own call because its data
    // passes through the shared directory before reaching it.
    m_db.entregarPendientes();
    m_directorio->aplicarPendientes();
    for (QObject *s : std::initializer_list<QObject *>{m_store.get(), m_pulso.get(), m_felicitaciones.get(),
                                                       m_historias.get(), m_bloqueos.get(), m_permisos.get()})
        QCoreApplication::sendPostedEvents(s, QEvent::MetaCall);
}

void FeedModelo::abrirHistoria(const QString &id)
{
    // A new request replaces one still waiting, so the last story asked for wins. An id found in
    // no group once the stories are loaded is dropped without a signal.
    m_historiaPorAbrir.clear();
    if (id.isEmpty())
        return;
    if (m_historias->cargando()) {
        m_historiaPorAbrir = id;
        return;
    }
    for (const FeedGrupoHistorias &g : m_historias->grupos())
        for (const FeedHistoria &h : g.historias)
            if (h.id == id) {
                // The selection is the group's id, while the story itself is kept apart as the one
                // to begin with.
                m_historiaInicial = id;
                m_selHistoria = g.id;
                emit cambio();
                return;
            }
}

void FeedModelo::detener()
{
    m_historiaPorAbrir.clear();
    m_preparado = false;
    m_store->stop();
    m_pulso->stop();
    m_directorio->stop();
    m_felicitaciones->stop();
    m_historias->stop();
    m_bloqueos->stop();
    m_permisos->stop();
    soltarAnticipo();
    // No timer without a company: olvidar empties the session before it calls detener, so nothing
    // is left to release later.
    if (!m_empresaId.isEmpty())
        m_soltar.start();
}

// Clearing the two ids also disarms the queued calls that still carry an old one, as they compare
// it before acting. m_precargados is kept, so posts already asked for are not fetched again in the
// same session.
void FeedModelo::soltarAnticipo()
{
    if (m_anticipo)
        m_anticipo->stop();
    m_anticipado.clear();
    if (m_precarga)
        m_precarga->stop();
    m_colaPrecarga.clear();
    m_precargandoId.clear();
}

// Replaces the queue but lets the post in progress finish. With "b" in progress and [a, b, a]
// requested, the queue becomes [a], provided "a" was not preloaded before.
void FeedModelo::precargarComentarios(const QStringList &postIds)
{
    m_colaPrecarga.clear();
    if (m_empresaId.isEmpty())
        return;
    for (const QString &id : postIds)
        if (!id.isEmpty() && !m_precargados.contains(id) && id != m_precargandoId && !m_colaPrecarga.contains(id))
            m_colaPrecarga << id;
    if (m_precargandoId.isEmpty())
        siguientePrecarga();
}

// Takes the next useful post from the queue, one at a time through a single store. When the queue
// runs dry m_precargandoId stays empty, which is how precargarComentarios knows it has to set
// things going again.
void FeedModelo::siguientePrecarga()
{
    m_precargandoId.clear();
    while (!m_colaPrecarga.isEmpty()) {
        const QString id = m_colaPrecarga.takeFirst();
        // The detail listens to its own post already, and the pointer's rest asked for another.
        if (id == m_selId || id == m_anticipado || !m_store->porId(id))
            continue;
        if (!m_precarga) {
            m_precarga = new FeedComentariosStore(m_db, this);
            // The next one in a turn of its own, once answered (or refused), never inside the
            // store's own delivery.
            connect(m_precarga, &FeedComentariosStore::cambio, this, [this] {
                if (m_precargandoId.isEmpty() || m_precarga->cargando())
                    return;
                QMetaObject::invokeMethod(
                    this,
                    [this, id = m_precargandoId] {
                        // By the time this turn comes the store may be on another post or stopped.
                        // Several signals for one post also queue several calls; the first moves
                        // on and the rest find a different id.
                        if (m_precargandoId != id || m_precarga->cargando())
                            return;
                        m_precarga->stop();
                        siguientePrecarga();
                    },
                    Qt::QueuedConnection);
            });
        }
        // Recorded when asked for, not when answered, so a refused post is not retried at once.
        // Past kPrecargadosMax the oldest id leaves and may be preloaded again.
        m_precargados << id;
        if (m_precargados.size() > kPrecargadosMax)
            m_precargados.removeFirst();
        // Set before the start, because the handler ignores signals while this id is empty.
        m_precargandoId = id;
        m_precarga->start(m_empresaId, id);
        return;
    }
}

bool FeedModelo::comentariosAnticipadosListos() const
{
    return !m_anticipado.isEmpty() && m_anticipo && !m_anticipo->cargando();
}

void FeedModelo::anticiparComentarios(const QString &postId)
{
    if (postId.isEmpty() || m_selId == postId || m_empresaId.isEmpty() || !m_store->porId(postId))
        return;
    // Emitted even when the post is the one already anticipated; only the fetch below is skipped
    // then.
    emit anticipado(postId);
    if (postId == m_anticipado)
        return;
    if (!m_anticipo) {
        m_anticipo = new FeedComentariosStore(m_db, this);
        // Let go in a turn of its own, once answered (or refused), never inside its own delivery.
        connect(m_anticipo, &FeedComentariosStore::cambio, this, [this] {
            if (m_anticipo->cargando())
                return;
            QMetaObject::invokeMethod(
                this,
                [this, id = m_anticipado] {
                    // The id is compared because another post may have been anticipated since this
                    // call was queued, and its listening must not be cut. m_anticipado stays set
                    // after the stop, so the same post is not fetched twice in a row.
                    if (m_anticipado == id && !m_anticipo->cargando())
                        m_anticipo->stop();
                },
                Qt::QueuedConnection);
        });
    }
    m_anticipado = postId;
    m_anticipo->start(m_empresaId, postId);
}

void FeedModelo::olvidar()
{
    m_preparado = false;
    // Started for no company, each store empties what it held (a store stopped keeps it).
    iniciar(QString(), QString(), QString());
    // Must follow iniciar, which leaves the stores started, though for no company.
    detener();
    m_permisos->vaciar();
}

void FeedModelo::fijarEsperaSoltar(int ms)
{
    m_esperaSoltar = ms;
    // On a timer already running, Qt starts the wait over with the new interval.
    m_soltar.setInterval(ms);
}

void FeedModelo::soltar()
{
    m_soltar.stop();
    // A feed started again since the timer was armed keeps everything.
    if (m_store->iniciado())
        return;
    m_store->recortar(kPostsTrasSoltar);
    // Trimming may have dropped the selected post, so this check has to come after it; a selection
    // with no post behind it is cleared and the screens are told.
    if (m_selId && !m_store->porId(*m_selId)) {
        m_selId.reset();
        emit cambio();
    }
    // Read again from the stores when asked (each holds its own copies of the posts).
    m_claveFiltrados = QStringLiteral("-");
    // The key "-" matches no real one, since those always contain bars, so the next call rebuilds
    // the list.
    m_cacheFiltrados = {};
    m_claveRecon = QStringLiteral("-");
    m_cacheRecon = {};
    FeedTextoCache::vaciar();
    emit soltado();
    m_db.soltarDocumentosSinEscucha();
    m_precargados.clear();   // what the client answered them is let go with the rest
    MemoriaSistema::devolver(true);
}

QString FeedModelo::mesActual() const { return feedMesActual(m_reloj.ahora()); }

void FeedModelo::reintentar()
{
    // Copies are passed because iniciar takes references and tomarSesion assigns to these same
    // members.
    if (!m_empresaId.isEmpty())
        iniciar(QString(m_empresaId), QString(m_miUid), QString(m_miNombre));
}

FeedPostPtr FeedModelo::seleccionado() const
{
    return m_selId ? m_store->porId(*m_selId) : nullptr;
}

// The key joins person, position, admin flag and the store's version, such as "u1|p3|true|7".
// Someone the directory does not know yet has no position and is no admin. The returned reference
// stays valid, but its contents are replaced when a later call finds another key.
const FeedPermisos &FeedModelo::permisos()
{
    const FeedMiembro *yo = m_directorio->miembro(m_miUid);
    const QString puesto = yo ? yo->puestoId : QString();
    const bool admin = yo && yo->rol == QLatin1String("admin");
    const QString clave = m_miUid + u'|' + puesto + u'|' + (admin ? QStringLiteral("true") : QStringLiteral("false")) +
                          u'|' + QString::number(m_permisos->version());
    if (clave != m_clavePermisos) {
        *m_cachePermisos = FeedPermisos{m_miUid, puesto, admin, m_permisos->config()};
        m_clavePermisos = clave;
    }
    return *m_cachePermisos;
}

QString FeedModelo::subtitulo()
{
    if (m_seccion == FeedSeccion::cultura) {
        const qsizetype c = m_directorio->celebracionesHoy().size();
        return c == 0 ? QStringLiteral("Reconocimientos, celebraciones y ánimo")
                      : QStringLiteral("Hoy celebramos a ") + QString::number(c);
    }
    const qsizetype n = filtrados().size();
    QString t = taConteo(n, QStringLiteral("publicación"), QStringLiteral("publicaciones"));
    // Counted by the store for this person, so the filter and search that shape the first number
    // do not lower this one.
    const int s = m_store->sinConfirmar(m_miUid);
    if (s >= 1)
        t += QStringLiteral(" · ") + QString::number(s) + QStringLiteral(" sin confirmar");
    return t;
}

const QList<FeedPostPtr> &FeedModelo::reconocimientosVisibles()
{
    const QString q = feedRecortarBusqueda(m_busqueda);
    // The search text goes last, so a bar typed in it cannot be confused with the separators
    // before it.
    const QString clave = QString::number(m_store->version()) + u'|' + QString::number(m_bloqueos->version()) + u'|' + q;
    if (clave == m_claveRecon)
        return m_cacheRecon;
    QList<FeedPostPtr> r;
    for (const FeedPostPtr &p : m_store->reconocimientos()) {
        // A post without an author id is never treated as blocked.
        if (!p->autorUid.isEmpty() && m_bloqueos->bloqueados().contains(p->autorUid))
            continue;
        if (!q.isEmpty() && !p->paraNombre.contains(q, Qt::CaseInsensitive) && !p->autor.contains(q, Qt::CaseInsensitive) &&
            !p->contenido.contains(q, Qt::CaseInsensitive))
            continue;
        r.append(p);
    }
    m_claveRecon = clave;
    m_cacheRecon = std::move(r);
    return m_cacheRecon;
}

const QList<FeedPostPtr> &FeedModelo::filtrados()
{
    // Whatever feedFiltrar depends on must be reflected in this key; an input left out would keep
    // returning the old list after it changed.
    const QString clave = QString::number(m_store->version()) + u'|' + feedIdFiltro(m_filtro) + u'|' + feedIdOrden(m_orden) +
                          u'|' + QString::number(m_bloqueos->version()) + u'|' + m_miUid + u'|' + m_busqueda;
    if (clave == m_claveFiltrados)
        return m_cacheFiltrados;
    m_cacheFiltrados = feedFiltrar({&m_store->posts(), &m_store->guardados(), &m_bloqueos->bloqueados(), m_miUid, m_busqueda,
                                    m_filtro, m_orden});
    m_claveFiltrados = clave;
    return m_cacheFiltrados;
}

void FeedModelo::alternarGuardados()
{
    ponerSeccion(FeedSeccion::muro);
    // From the saved posts it goes back to everything; from any other filter it goes to the saved
    // posts, so the earlier filter is not restored.
    ponerFiltro(m_filtro == FeedFiltro::guardados ? FeedFiltro::todo : FeedFiltro::guardados);
}

void FeedModelo::verEnMuro(const FeedPost &post)
{
    // The filter is opened first, since the current one could hide the post; the section changes
    // last, with selection and target already set.
    ponerFiltro(FeedFiltro::todo);
    ponerSelId(post.id);
    ponerIrA(post.id);
    ponerSeccion(FeedSeccion::muro);
}

QCoro::Task<FeedEnvioDm> FeedModelo::enviarAnimo(const FeedAnimo &animo, const QString &texto)
{
    // The message goes from the session's person to the one celebrated; the task is returned as it
    // is, so the caller awaits the sending itself and gets its result.
    return feedEnviarDm(m_db, m_empresaId, m_miUid, m_miNombre, animo.uid, animo.nombreReal, texto);
}
