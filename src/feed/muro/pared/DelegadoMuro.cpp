// The wall delegate's layouts and kept pictures: each card laid out once per what it depends on,
// painted into its picture, made ahead in idle turns, and painted from the picture.
#include "feed/muro/pared/ListaMuro.h"

#include "feed/muro/FeedAccionIcono.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedComentario.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedFiltros.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPermisosStore.h"
#include "feed/FeedStore.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/pared/DeslizarMuro.h"
#include "feed/muro/pared/PiezasListaMuro.h"
#include "feed/muro/pared/PintorTarjetaPost.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "permissions/TaAutorizacion.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"
#include "theme/texto/TaMemoTextos.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaValorAnimado.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QCoroTask>
#include <QHelpEvent>
#include <QListView>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

DelegadoMuro::DelegadoMuro(ListaMuroModelo &filas, QListView *vista, UltimosComentarios *ultimos)
    : QStyledItemDelegate(vista), m_filas(filas), m_vista(vista), m_ultimos(ultimos)
{
    // A photo or avatar that arrives repaints the cards (their kept pictures drew the fallback).
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, [this] {
        for (Guardado &g : m_cache)
            g.clavePintura = 0;
        if (m_vista)
            m_vista->viewport()->update();
    });
    m_adelante.setSingleShot(true);
    m_adelante.setInterval(0);
    connect(&m_adelante, &QTimer::timeout, this, [this] { adelantar(); });
    m_finQuieto.setSingleShot(true);
    connect(&m_finQuieto, &QTimer::timeout, this, [this] { adelantar(); });
    m_visibles.setSingleShot(true);
    m_visibles.setInterval(0);
    connect(&m_visibles, &QTimer::timeout, this, [this] { adelantarVisiblesAhora(); });
    // What the cards made ahead depend on moved (an answer, the last comments): made again.
    const auto seguir = [this] {
        if (m_visiblesVigente && m_vista && !m_vista->isVisible() && !m_visibles.isActive())
            m_visibles.start();
    };
    connect(&m_filas.modelo(), &FeedModelo::cambio, this, seguir);
    connect(&m_filas, &QAbstractItemModel::dataChanged, this, seguir);
    connect(&m_filas, &QAbstractItemModel::rowsInserted, this, seguir);
    connect(&m_filas, &QAbstractItemModel::rowsRemoved, this, seguir);
    connect(&m_filas, &QAbstractItemModel::modelReset, this, seguir);
    m_hundir = new TaValorAnimado(0, this);
    connect(m_hundir, &TaValorAnimado::cambio, this, [this] {
        const int fila = m_filas.filaDe(m_filaHundida);
        if (m_vista && fila >= 0)
            m_vista->viewport()->update(m_vista->visualRect(m_filas.index(fila)));
        if (m_hundir->valor() == 0 && m_hundido.isEmpty())
            m_filaHundida.clear();
    });
    m_largo.setSingleShot(true);
    m_largo.setInterval(350);
    connect(&m_largo, &QTimer::timeout, this, [this] {
        const int fila = m_filas.filaDe(m_hundido);
        const QString id = m_hundido;
        hundir({});
        m_pulsada.clear();
        // The menu takes the press: its release neither clicks nor selects.
        m_deslizar->soltarRetenida();
        if (fila < 0 || !m_vista)
            return;
        m_vista->viewport()->update();
        emit pulsacionLarga(id, m_vista->visualRect(m_filas.index(fila)));
    });
    // The swipe actions: the post row under a point and the buttons of its edges.
    m_deslizar = new DeslizarMuro(
        [this](QPointF punto) -> std::optional<DeslizarMuro::Fila> {
            if (!m_vista)
                return std::nullopt;
            const QModelIndex i = m_vista->indexAt(punto.toPoint());
            if (!i.isValid() || i.row() >= m_filas.filas().size() || m_filas.filas().at(i.row()).tipo != FilaMuro::Tipo::post)
                return std::nullopt;
            const QRect r = m_vista->visualRect(i);
            const DisenoTarjetaPost &d = diseno(m_filas.filas().at(i.row()), r.width(), m_vista->selectionModel()->isSelected(i));
            if (!d.tarjeta.translated(r.topLeft()).contains(punto))
                return std::nullopt;
            return DeslizarMuro::Fila{m_filas.filas().at(i.row()).id, d.tarjeta.translated(r.topLeft())};
        },
        [this](const QString &id, bool iniciales) { return botonesDeslizar(id, iniciales); }, this);
    connect(m_deslizar, &DeslizarMuro::accion, this, &DelegadoMuro::accionDeslizar);
    connect(m_deslizar, &DeslizarMuro::empezo, this, [this] {
        // A sideways drag is no press of the card: no sinking, no long press, no zone click.
        m_largo.stop();
        hundir({});
        m_pulsada.clear();
    });
    connect(m_deslizar, &DeslizarMuro::movida, this, [this](const QString &id) {
        const int fila = m_filas.filaDe(id);
        if (m_vista && fila >= 0)
            m_vista->viewport()->update(m_vista->visualRect(m_filas.index(fila)));
    });
    if (m_vista) {
        m_vista->viewport()->installEventFilter(this);
        m_vista->viewport()->setMouseTracking(true);
        // The viewport paints all its pixels (the canvas colour where no card is, see
        // pintarLienzo), so a scroll moves what shows and paints only the strip it uncovers,
        // instead of the whole wall over the parent's background; but for its first paint after
        // it is shown, which the columns' own repaint would make twice.
        taOpacoTrasMostrarse(m_vista->viewport());
        // A scroll under a pointer that stays still brings another card's button under it: the
        // wash and the pointing hand follow (the list itself no longer tracks the row there).
        connect(m_vista->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            if (!m_vista || QGuiApplication::mouseButtons() != Qt::NoButton)
                return;
            const QPoint punto = m_vista->viewport()->mapFromGlobal(QCursor::pos());
            if (m_vista->viewport()->rect().contains(punto))
                seguirPuntero(punto);
            else
                ponerEncima({}, ZonaPost::abrir);
        });
    }
    if (m_ultimos)
        connect(m_ultimos, &UltimosComentarios::llegaron, this, [this](const QString &id) {
            m_cache.remove(id);
            m_filas.tocar(id);
        });
}

QList<BotonDeslizarPost> DelegadoMuro::botonesDeslizar(const QString &id, bool iniciales) const
{
    const int fila = m_filas.filaDe(id);
    if (fila < 0 || !m_filas.filas().at(fila).post)
        return {};
    FeedModelo &m = m_filas.modelo();
    const FeedPost &p = *m_filas.filas().at(fila).post;
    return iniciales ? DeslizarPost::iniciales(p, m.miUid(), m.permisos())
                     : DeslizarPost::finales(p, m.miUid(), m.permisos(), TaAutorizacion::compartida().colorMarca());
}

double DelegadoMuro::hundimiento(const QString &id) const { return id == m_filaHundida ? m_hundir->valor() : 0; }

void DelegadoMuro::hundir(const QString &id)
{
    m_hundido = id;
    if (!id.isEmpty()) {
        if (m_filaHundida != id)
            m_hundir->fijar(0);
        m_filaHundida = id;
    }
    m_hundir->ir(id.isEmpty() ? 0 : 1, TaMovimiento::kPulsadoMs);
}

void DelegadoMuro::olvidar()
{
    m_cache.clear();
}

QStringList DelegadoMuro::conImagen() const
{
    QStringList r;
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it)
        if (!it->imagen.isNull())
            r << it.key();
    return r;
}

void DelegadoMuro::soloFilas()
{
    QSet<QString> ids;
    ids.reserve(m_filas.filas().size());
    for (const FilaMuro &f : m_filas.filas())
        ids.insert(f.id);
    m_cache.removeIf([&](const auto &par) { return !ids.contains(par.key()); });
    m_cache.squeeze();
    m_pedidas = {};
    soltarCartas();
}

double DelegadoMuro::anchoVista() const
{
    return m_vista ? std::max(200, m_vista->viewport()->width()) : 600;
}

ContextoTarjeta DelegadoMuro::contexto(bool seleccionado, const QString &postId, qint64 comentarios) const
{
    FeedModelo &m = m_filas.modelo();
    ContextoTarjeta c;
    c.miUid = m.miUid();
    c.permisos = m.permisos();
    c.directorio = &m.directorio();
    c.felicitaciones = &m.felicitaciones();
    c.store = &m.store();
    c.enLista = true;
    c.seleccionado = seleccionado;
    c.oscuro = TaApariencia::compartida().oscuro();
    c.marca = TaColor::marca().actual();
    c.marcaSolida = TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual();
    if (m_ultimos) {
        const QSet<QString> &bloqueados = m.bloqueos().bloqueados();
        for (const auto &cm : m_ultimos->de(postId, comentarios))
            if (cm && (cm->autorUid.isEmpty() || !bloqueados.contains(cm->autorUid)))
                c.ultimos.append(cm);
    }
    return c;
}

quint64 DelegadoMuro::claveContexto(const FeedPost &post) const
{
    size_t h = DisenoPost::claveModelo(m_filas.modelo(), post);
    if (m_ultimos)
        h = qHashMulti(h, m_ultimos->de(post.id, post.comentarios).size(),
                       m_ultimos->de(post.id, post.comentarios).isEmpty()
                           ? QString()
                           : m_ultimos->de(post.id, post.comentarios).constLast()->id);
    return quint64(h);
}

DelegadoMuro::Guardado &DelegadoMuro::guardado(const FilaMuro &fila, double ancho, bool seleccionado) const
{
    Guardado &g = m_cache[fila.id];
    const quint64 clave = fila.post ? claveContexto(*fila.post) : 0;
    if (g.post != fila.post || g.ancho != ancho || g.sel != seleccionado || g.contexto != clave) {
        ++m_calculadas;
        g.post = fila.post;
        g.ancho = ancho;
        g.sel = seleccionado;
        g.contexto = clave;
        g.d = fila.post ? DisenoPost::disenar(*fila.post, contexto(seleccionado, fila.id, fila.post->comentarios), ancho)
                        : DisenoTarjetaPost{};
        g.alto = g.d.alto;
        g.conDiseno = true;
        g.imagen = QImage();
        g.clavePintura = 0;
    }
    return g;
}

const DisenoTarjetaPost &DelegadoMuro::diseno(const FilaMuro &fila, double ancho, bool seleccionado) const
{
    Guardado &g = guardado(fila, ancho, seleccionado);
    if (!g.conDiseno) {
        // Dropped while the card was far off: laid out again for the same key, so the same height.
        ++m_calculadas;
        g.d = fila.post ? DisenoPost::disenar(*fila.post, contexto(seleccionado, fila.id, fila.post->comentarios), ancho)
                        : DisenoTarjetaPost{};
        g.conDiseno = true;
    }
    return g.d;
}

bool DelegadoMuro::medida(const FilaMuro &fila, double ancho, bool seleccionado) const
{
    if (fila.tipo != FilaMuro::Tipo::post || !fila.post)
        return true;
    const auto it = m_cache.constFind(fila.id);
    return it != m_cache.constEnd() && it->post == fila.post && it->ancho == ancho && it->sel == seleccionado
        && it->contexto == claveContexto(*fila.post);
}

void DelegadoMuro::soltar(Guardado &g)
{
    g.imagen = QImage();
    g.clavePintura = 0;
    g.d = DisenoTarjetaPost{};
    g.conDiseno = false;
}

void DelegadoMuro::soltarCartas() const
{
    for (Guardado &g : m_cache)
        soltar(g);
    m_visiblesAntes = {-1, -1};
}

std::optional<std::pair<int, int>> DelegadoMuro::filasALaVista() const
{
    const QRect vp = m_vista->viewport()->rect();
    const int filas = int(m_filas.filas().size());
    if (filas == 0 || vp.height() <= 0)
        return std::nullopt;
    const QModelIndex arriba = m_vista->indexAt(QPoint(vp.center().x(), vp.top()));
    const QModelIndex abajo = m_vista->indexAt(QPoint(vp.center().x(), vp.bottom()));
    return std::pair{arriba.isValid() ? arriba.row() : 0, abajo.isValid() ? abajo.row() : filas - 1};
}

void DelegadoMuro::anotarALaVista()
{
    m_aLaVista.clear();
    const auto vistas = filasALaVista();
    if (!vistas)
        return;
    for (int i = vistas->first; i <= vistas->second; ++i)
        m_aLaVista.append(m_filas.filas().at(i).id);
}

void DelegadoMuro::soltarCartasSalvoVisibles() const
{
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        if (!m_aLaVista.contains(it.key()))
            soltar(*it);
    m_visiblesAntes = {-1, -1};
}

int DelegadoMuro::disenosGuardados() const
{
    return int(std::count_if(m_cache.cbegin(), m_cache.cend(), [](const Guardado &g) { return g.conDiseno; }));
}

QImage DelegadoMuro::fotoDe(const QString &url) const
{
    if (url.isEmpty())
        return {};
    QImage foto = FeedImagenCache::enMemoria(url);
    if (foto.isNull() && !m_pedidas.contains(url)) {
        m_pedidas.insert(url, true);
        QPointer<QListView> vista = m_vista;
        FeedImagenCache::cargar(url, const_cast<DelegadoMuro *>(this), [this, vista](const QImage &img) {
            // None to be had: the kept pictures drew the fallback and still would.
            if (img.isNull())
                return;
            for (Guardado &x : m_cache)
                x.clavePintura = 0;
            if (vista)
                vista->viewport()->update();
        });
    }
    return foto;
}

quint64 DelegadoMuro::clavePintura(bool seleccionado, bool conFoto, qreal ratio) const
{
    return quint64(qHashMulti(0, TaApariencia::compartida().oscuro(), ratio, !conFoto, seleccionado,
                              TaColor::marca().actual().rgba()))
        | 1;
}

DelegadoMuro::Guardado &DelegadoMuro::preparar(const FilaMuro &fila, double ancho, bool seleccionado, qreal ratio) const
{
    const DisenoTarjetaPost &d = diseno(fila, ancho, seleccionado);
    Guardado &g = m_cache[fila.id];
    const QImage foto = fotoDe(fila.post ? fila.post->imagenUrl : QString());
    const quint64 clave = clavePintura(seleccionado, !foto.isNull(), ratio);
    if (g.imagen.isNull() || g.clavePintura != clave || g.imagen.devicePixelRatio() != ratio) {
        ++m_pintadas;
        // The card alone (the list's canvas shows around it), opaque on the canvas colour at its
        // corners: a kept card is then a plain copy, not a blend.
        g.imagen = PintorPost::imagenTarjeta(d, ratio, seleccionado, TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual(),
                                             TaColor::lienzo().actual(), [&foto](const QString &) { return foto; });
        g.clavePintura = clave;
    }
    return g;
}

void DelegadoMuro::fijarAdelante(bool si)
{
    m_conAdelante = si;
    if (!si)
        m_adelante.stop();
}

bool DelegadoMuro::preparada(const QString &id) const
{
    const int fila = m_filas.filaDe(id);
    if (!m_vista || fila < 0 || !m_filas.filas().at(fila).post)
        return false;
    const auto it = m_cache.constFind(id);
    if (it == m_cache.constEnd() || it->imagen.isNull())
        return false;
    const FilaMuro &f = m_filas.filas().at(fila);
    const QModelIndex i = m_filas.index(fila);
    const bool sel = m_vista->selectionModel() && m_vista->selectionModel()->isSelected(i);
    const qreal ratio = m_vista->viewport()->devicePixelRatioF();
    const QString &url = f.post->imagenUrl;
    const bool conFoto = !url.isEmpty() && !FeedImagenCache::enMemoria(url).isNull();
    return it->post == f.post && it->ancho == m_vista->visualRect(i).width() && it->sel == sel
        && it->contexto == claveContexto(*f.post) && it->clavePintura == clavePintura(sel, conFoto, ratio)
        && it->imagen.devicePixelRatio() == ratio;
}

void DelegadoMuro::adelantar() const
{
    if (!m_vista || !m_conAdelante || !m_vista->isVisible())
        return;
    QElapsedTimer reloj;
    reloj.start();
    const QList<FilaMuro> &filas = m_filas.filas();
    const QRect vp = m_vista->viewport()->rect();
    const auto vistas = filasALaVista();
    if (!vistas)
        return;
    const auto [primera, ultima] = *vistas;
    const int alto = vp.height();
    // The wall's last screen is kept made too, wherever the wall shows: End goes there from
    // anywhere, and its frame painted every card it found there for the first time (7–13 ms).
    const int fin = m_vista->visualRect(m_filas.index(int(filas.size()) - 1)).bottom();
    const auto alFinal = [&](const QRect &r) { return r.bottom() >= fin - alto; };
    // The same bottom in the list's own coordinates, which a scroll does not move.
    const int finEnLista = fin + m_vista->verticalScrollBar()->value();
    // Kept pictures and layouts far from what shows are dropped (a picture is the card's pixels,
    // up to a megabyte; a layout its shaped texts): what stays is each card's height. Two screens
    // above what shows and three below, the last screen aside: the screen above left for it keeps
    // what the wall holds as it was (a scroll down the wall held three above).
    if (m_visiblesAntes != std::pair{primera, ultima} || m_finAntes != finEnLista) {
        m_visiblesAntes = {primera, ultima};
        m_finAntes = finEnLista;
        QSet<QString> cerca;
        for (int i = primera; i >= 0 && m_vista->visualRect(m_filas.index(i)).bottom() >= vp.top() - 2 * alto; --i)
            cerca.insert(filas.at(i).id);
        for (int i = primera + 1;
             i < filas.size() && m_vista->visualRect(m_filas.index(i)).top() <= vp.bottom() + 3 * alto; ++i)
            cerca.insert(filas.at(i).id);
        for (int i = int(filas.size()) - 1; i > ultima && alFinal(m_vista->visualRect(m_filas.index(i))); --i)
            cerca.insert(filas.at(i).id);
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
            if (!cerca.contains(it.key()))
                soltar(*it);
    }
    const qreal ratio = m_vista->viewport()->devicePixelRatioF();
    QItemSelectionModel *seleccion = m_vista->selectionModel();
    // One card; false once the turn's budget is spent (the rest waits for the next turn).
    auto hacer = [&](int i, const QRect &r) {
        const FilaMuro &f = filas.at(i);
        if (f.tipo != FilaMuro::Tipo::post || !f.post)
            return true;
        const int antes = m_pintadas;
        preparar(f, r.width(), seleccion && seleccion->isSelected(m_filas.index(i)), ratio);
        if (m_pintadas != antes)
            ++m_adelantadas;
        return reloj.nsecsElapsed() < 2'000'000;
    };
    bool seguir = true;
    // Below first (where a scroll usually goes), nearest first; then above.
    for (int i = ultima + 1; seguir && i < filas.size(); ++i) {
        const QRect r = m_vista->visualRect(m_filas.index(i));
        if (r.top() > vp.bottom() + alto * 3 / 2)
            break;
        seguir = hacer(i, r);
    }
    for (int i = primera - 1; seguir && i >= 0; --i) {
        const QRect r = m_vista->visualRect(m_filas.index(i));
        if (r.bottom() < vp.top() - alto / 2)
            break;
        seguir = hacer(i, r);
    }
    // Then the last screen, last card first, once the wall's bottom has stood still for a while:
    // a page that just came in is what the wheel goes into, and its turns come first.
    if (finEnLista != m_finVisto) {
        m_finVisto = finEnLista;
        m_finDesde.start();
    }
    const qint64 quieto = m_finDesde.elapsed();
    const bool finQuieto = quieto >= kFinQuietoMs;
    if (seguir && !finQuieto && !m_finQuieto.isActive())
        m_finQuieto.start(int(kFinQuietoMs - quieto));
    for (int i = int(filas.size()) - 1; seguir && finQuieto && i > ultima; --i) {
        const QRect r = m_vista->visualRect(m_filas.index(i));
        if (!alFinal(r))
            break;
        seguir = hacer(i, r);
    }
    const qint64 ns = reloj.nsecsElapsed();
    m_nsAdelante += ns;
    m_peorTurnoNs = std::max(m_peorTurnoNs, ns);
    if (!seguir)
        m_adelante.start();
}

void DelegadoMuro::adelantarVisibles(std::function<bool()> vigente)
{
    m_visiblesVigente = std::move(vigente);
    m_visibles.start();
}

void DelegadoMuro::adelantarVisiblesAhora()
{
    // Shown: its paints make what shows, and the cards around it are made as after any frame.
    if (!m_vista || m_vista->isVisible() || !m_conAdelante || !m_visiblesVigente) {
        m_visiblesVigente = {};
        return;
    }
    // What was made for posts no longer among the rows (another company's) goes; and for another
    // company made active nothing more is made.
    soloFilas();
    if (!m_visiblesVigente()) {
        m_visiblesVigente = {};
        return;
    }
    QElapsedTimer reloj;
    reloj.start();
    const auto fin = [&] {
        const qint64 ns = reloj.nsecsElapsed();
        m_nsAdelante += ns;
        m_peorTurnoNs = std::max(m_peorTurnoNs, ns);
        m_visibles.start();
    };
    const QList<FilaMuro> &filas = m_filas.filas();
    QItemSelectionModel *seleccion = m_vista->selectionModel();
    const auto sel = [&](int i) { return seleccion && seleccion->isSelected(m_filas.index(i)); };
    // The rows' heights first, as the show's layout asks for them (sizeHint): what answered since
    // the rows were laid out (the directory, the rights…) lays a card out again.
    const int antes = m_calculadas;
    for (int i = 0; i < filas.size(); ++i) {
        const FilaMuro &f = filas.at(i);
        if (f.tipo != FilaMuro::Tipo::post || !f.post)
            continue;
        guardado(f, anchoVista(), sel(i));
        if (reloj.nsecsElapsed() >= 2'000'000)
            return fin();
    }
    if (m_calculadas != antes)
        m_vista->doItemsLayout();   // the rows where the show will place them
    const QRect vp = m_vista->viewport()->rect();
    const qreal ratio = m_vista->viewport()->devicePixelRatioF();
    for (int i = 0; i < filas.size(); ++i) {
        const QRect r = m_vista->visualRect(m_filas.index(i));
        if (r.top() > vp.bottom())
            break;
        const FilaMuro &f = filas.at(i);
        if (r.bottom() < vp.top() || f.tipo != FilaMuro::Tipo::post || !f.post)
            continue;
        const int pintadas = m_pintadas;
        preparar(f, r.width(), sel(i), ratio);
        m_adelantadas += m_pintadas != pintadas;
        if (reloj.nsecsElapsed() >= 2'000'000)
            return fin();
    }
    const qint64 ns = reloj.nsecsElapsed();
    m_nsAdelante += ns;
    m_peorTurnoNs = std::max(m_peorTurnoNs, ns);
}

QRectF DelegadoMuro::botonMas(const QRectF &fila)
{
    return QRectF(fila.center().x() - 110, fila.top() + 6, 220, fila.height() - 12);
}

void DelegadoMuro::pintarMas(QPainter &p, const QRectF &r) const
{
    FeedModelo &m = m_filas.modelo();
    const QRectF b = botonMas(r);
    p.setPen(Qt::NoPen);
    p.setBrush(TaColor::superficie().actual());
    p.drawPath(TaPintura::capsula(b));
    // A page that came in and waits for its cards to be laid out is still coming.
    const bool cargando = m.store().cargandoMas() || !m_filas.enEspera().isEmpty();
    QFont f = taFuente(TaEstilo::nota);
    if (!cargando)
        f.setWeight(QFont::DemiBold);
    taEstilo(p, TaEstilo::nota, cargando ? TaColor::etiqueta2() : TaColor::marca());
    p.setFont(f);
    p.drawText(b, Qt::AlignCenter, cargando ? QStringLiteral("Cargando más publicaciones…") : QStringLiteral("Cargar más publicaciones"));
}

void DelegadoMuro::paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const
{
    const int fila = indice.row();
    if (fila < 0 || fila >= m_filas.filas().size())
        return;
    const FilaMuro &f = m_filas.filas().at(fila);
    if (f.tipo == FilaMuro::Tipo::mas) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        pintarMas(*p, opcion.rect);
        p->restore();
        return;
    }
    if (f.tipo != FilaMuro::Tipo::post || !f.post)
        return;
    const bool sel = opcion.state & QStyle::State_Selected;
    const QRectF r = opcion.rect;
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    Guardado &g = preparar(f, r.width(), sel, ratio);
    const DisenoTarjetaPost &d = g.d;
    // After this frame, the cards around it are made in idle turns.
    if (m_conAdelante && !m_adelante.isActive())
        m_adelante.start();
    const QPointF esquina = r.topLeft() + d.tarjeta.topLeft();
    if (const double dx = m_deslizar->desplazamiento(f.id); dx != 0) {
        // Swiped: the edge's buttons under the card, the card moved by the offset.
        p->save();
        p->setClipRect(r);
        p->fillRect(r, TaColor::lienzo().actual());
        const QRectF tarjeta = d.tarjeta.translated(r.topLeft());
        DeslizarPost::pintar(*p, tarjeta, DisenoPost::kRadio, dx, botonesDeslizar(f.id, dx > 0));
        p->drawImage(esquina + QPointF(dx, 0), g.imagen);
        p->restore();
        return;
    }
    if (const double k = m_filaHundida == f.id ? m_hundir->valor() : 0; k > 0) {
        // Pressed: the card sinks to 0.97 about its centre under a faint wash of the label colour,
        // eased in and out over 0.18 s (at once under reduced motion).
        p->save();
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->fillRect(r, TaColor::lienzo().actual());
        const QPointF c = d.tarjeta.center() + r.topLeft();
        const double escala = 1 - 0.03 * k;
        p->translate(c);
        p->scale(escala, escala);
        p->translate(-c);
        p->drawImage(esquina, g.imagen);
        QColor velo = TaColor::etiqueta().actual();
        velo.setAlphaF(0.07 * k);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(velo);
        p->drawPath(TaPintura::redondeado(d.tarjeta.translated(r.topLeft()), DisenoPost::kRadio));
        p->restore();
        return;
    }
    p->drawImage(esquina, g.imagen);
    if (m_encimaId == f.id)
        if (const ZonaTarjeta *z = d.zona(m_encimaZona); z && z->activa) {
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            const QRectF caja = z->rect.translated(r.topLeft());
            const QColor realce = FeedAccionIcono::colorRealce();
            auto lavar = [&realce](QPainter &q, const QRectF &x) {
                q.setPen(Qt::NoPen);
                q.setBrush(realce);
                q.drawPath(TaPintura::redondeado(x, FeedAccionIcono::kRadio));
            };
            // From a kept picture of the wash (a fill blends the same copied): rasterising the
            // rounded box was most of a hover's repaint.
            TaFormaGuardada::Clave k;
            k << 'w' << realce << FeedAccionIcono::kRadio;
            if (!TaFormaGuardada::pintar(*p, caja, k, lavar))
                lavar(*p, caja);
            p->restore();
        }
}

void DelegadoMuro::pintarLienzo(const QRegion &region) const
{
    if (!m_vista || region.isEmpty())
        return;
    // The cards cover their rectangles with their kept pictures (opaque, their rounded corners
    // over the canvas colour): the canvas is filled only around them.
    QRegion resto = region;
    const QRect caja = region.boundingRect();
    const QList<FilaMuro> &filas = m_filas.filas();
    const QModelIndex primera = m_vista->indexAt(QPoint(m_vista->viewport()->width() / 2, caja.top()));
    QItemSelectionModel *seleccion = m_vista->selectionModel();
    for (int i = primera.isValid() ? primera.row() : int(filas.size()); i < filas.size(); ++i) {
        const QModelIndex indice = m_filas.index(i);
        const QRect r = m_vista->visualRect(indice);
        if (r.top() > caja.bottom())
            break;
        const FilaMuro &f = filas.at(i);
        if (f.tipo != FilaMuro::Tipo::post || !f.post || r.isEmpty())
            continue;
        const QRectF t = diseno(f, r.width(), seleccion && seleccion->isSelected(indice)).tarjeta.translated(r.topLeft());
        resto -= QRect(QPoint(int(std::ceil(t.left())), int(std::ceil(t.top()))),
                       QPoint(int(std::floor(t.right())) - 1, int(std::floor(t.bottom())) - 1));
    }
    if (resto.isEmpty())
        return;
    QPainter p(m_vista->viewport());
    const QColor lienzo = TaColor::lienzo().actual();
    for (const QRect &x : resto)
        p.fillRect(x, lienzo);
}

QSize DelegadoMuro::sizeHint(const QStyleOptionViewItem &, const QModelIndex &indice) const
{
    const int fila = indice.row();
    const double ancho = anchoVista();
    if (fila < 0 || fila >= m_filas.filas().size())
        return {};
    const FilaMuro &f = m_filas.filas().at(fila);
    if (const std::optional<int> alto = altoFijo(f, ancho))
        return QSize(int(ancho), *alto);
    const bool sel = m_vista && m_vista->selectionModel() && m_vista->selectionModel()->isSelected(indice);
    // The height alone: a card far off keeps it after its layout was dropped.
    const int antes = m_calculadas;
    // Laid out for its height while the wall is not on screen (made ahead, every card of the
    // page): the layout goes again, the height stays. The first frame lays out the cards in view;
    // of those past its first screen (most of a page's 25) the texts laid out are not kept in the
    // shared memo either.
    const bool aparte = m_vista && !m_vista->isVisible();
    std::optional<TaMemoTextos::SinGuardarTextos> sinGuardar;
    if (aparte && !enLaPrimeraPantalla(fila, ancho))
        sinGuardar.emplace();
    Guardado &g = guardado(f, ancho, sel);
    if (m_calculadas != antes && aparte)
        soltar(g);
    return QSize(int(ancho), int(std::ceil(g.alto)));
}

std::optional<int> DelegadoMuro::altoFijo(const FilaMuro &f, double ancho) const
{
    switch (f.tipo) {
    case FilaMuro::Tipo::composer:
        return altoComposer ? altoComposer(ancho) : kAltoComposer;
    case FilaMuro::Tipo::historias:
        return kAltoHistorias;
    case FilaMuro::Tipo::animo:
        return altoAnimo ? altoAnimo(ancho) : kAltoAnimo;
    case FilaMuro::Tipo::mas:
        return kAltoMas;
    case FilaMuro::Tipo::chip:
        return kAltoChip;
    case FilaMuro::Tipo::vacio:
        return kAltoVacio;
    case FilaMuro::Tipo::post:
        break;
    }
    return std::nullopt;
}

bool DelegadoMuro::enLaPrimeraPantalla(int fila, double ancho) const
{
    const int alto = m_vista ? m_vista->viewport()->height() : 0;
    const int espacio = m_vista ? m_vista->spacing() : 0;
    const QList<FilaMuro> &filas = m_filas.filas();
    double y = 0;
    for (int i = 0; i < fila && i < filas.size() && y < alto; ++i) {
        const FilaMuro &f = filas.at(i);
        if (const std::optional<int> fijo = altoFijo(f, ancho))
            y += *fijo;
        else if (const auto it = m_cache.constFind(f.id); it != m_cache.cend() && it->ancho == ancho)
            y += it->alto;
        y += 2 * espacio;
    }
    return y < alto;
}
