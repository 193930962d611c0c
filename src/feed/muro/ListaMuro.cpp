/*
 * Turns the feed's current state into list rows, then sizes, paints and handles input for the post
 * cards in a list view. Rows go from filasMuro() into ListaMuroModelo, which tells the view just
 * the differences; the delegate reads the same rows by position. DelegadoMuro keeps one entry per
 * row id with the card's layout and its finished picture, and sizing, painting, hover, clicks and
 * tooltips go through that one layout, so they agree on where each zone lies. UltimosComentarios
 * reads a post's newest comments in the background and announces them by post id, which makes the
 * delegate drop that card's entry and touch its row. Mouse input meets the viewport's event filter
 * first (swipe, sinking, long press, hover); what it lets through reaches editorEvent(), which
 * pairs press and release on a zone and reports the click as a signal.
 */
#include "feed/muro/ListaMuro.h"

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
#include "feed/muro/DeslizarMuro.h"
#include "feed/muro/PiezasListaMuro.h"
#include "feed/muro/PintorTarjetaPost.h"

#include "media/TaCacheImagenes.h"
#include "permissions/TaAutorizacion.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"
#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaMarcaEmpresa.h"
#include "theme/TaEstilo.h"
#include "theme/TaFormaGuardada.h"
#include "theme/TaMovimiento.h"
#include "theme/TaPintura.h"
#include "theme/TaValorAnimado.h"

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

// Row order is fixed here: composer, stories and mood rows (left out during a search), the
// active-state chip, the posts or the empty notice, then the load-more row. Rows that are not
// posts carry ids starting with '#', which the model's comparison by id relies on to recognise
// them between two lists.
QList<FilaMuro> filasMuro(FeedModelo &modelo)
{
    QList<FilaMuro> r;
    if (modelo.empresaId().isEmpty())
        return r;
    // A search made of spaces alone counts as no search, so the three top rows stay.
    const bool sinBusqueda = modelo.busqueda().trimmed().isEmpty();
    if (sinBusqueda) {
        r.append({FilaMuro::Tipo::composer, QStringLiteral("#composer"), nullptr});
        r.append({FilaMuro::Tipo::historias, QStringLiteral("#historias"), nullptr});
        r.append({FilaMuro::Tipo::animo, QStringLiteral("#animo"), nullptr});
    }
    if (feedHayEstadoActivo(modelo))
        r.append({FilaMuro::Tipo::chip, QStringLiteral("#chip"), nullptr});
    const QList<FeedPostPtr> &posts = modelo.filtrados();
    if (posts.isEmpty())
        r.append({FilaMuro::Tipo::vacio, QStringLiteral("#vacio"), nullptr});
    // One slot beyond the posts is for the load-more row.
    r.reserve(r.size() + posts.size() + 1);
    for (const FeedPostPtr &p : posts)
        if (p)
            r.append({FilaMuro::Tipo::post, p->id, p});
    // The load-more row needs a store with more to give and at least one post showing; the saved
    // filter does not offer it.
    if (modelo.store().hayMas() && !posts.isEmpty() && modelo.filtro() != FeedFiltro::guardados)
        r.append({FilaMuro::Tipo::mas, QStringLiteral("#mas"), nullptr});
    return r;
}

ListaMuroModelo::ListaMuroModelo(FeedModelo &modelo, QObject *parent) : QAbstractListModel(parent), m_modelo(modelo) {}

void ListaMuroModelo::refrescar()
{
    // Slots connected to the model's signals run inside aplicarAhora() and may ask for a refresh
    // while rows are half changed. The request is only noted here; a queued list is dropped
    // because the re-read will take newer state than that list holds.
    if (m_aplicando) {
        m_releer = true;
        m_enCola.reset();
        return;
    }
    aplicar(filasMuro(m_modelo));
}

// Entry for a ready-made list. Nested calls do not recurse: the latest request wins, whether it is
// a list kept in m_enCola or a re-read flagged by m_releer, and each one cancels the other.
void ListaMuroModelo::aplicar(const QList<FilaMuro> &nuevas)
{
    if (m_aplicando) {
        m_enCola = nuevas;
        m_releer = false;
        return;
    }
    m_aplicando = true;
    aplicarAhora(nuevas);
    // Works off what arrived while the last list was being applied, until a pass leaves nothing
    // pending. m_aplicando stays true throughout, so requests made during these passes are noted
    // too.
    for (;;) {
        if (std::exchange(m_releer, false)) {
            aplicarAhora(filasMuro(m_modelo));
        } else if (m_enCola) {
            // Moved into a local first: a nested aplicar() may fill m_enCola again while this list
            // is still being read.
            const QList<FilaMuro> siguiente = *std::exchange(m_enCola, std::nullopt);
            aplicarAhora(siguiente);
        } else {
            break;
        }
    }
    m_aplicando = false;
}

// Replaces the rows with the smallest single block of removals and insertions. Example: old a b c
// d, new a x c d gives cab = 1 and cola = 2, so row 1 (b) is removed and row 1 (x) inserted, while
// a, c and d keep their rows and with them the view's selection.
void ListaMuroModelo::aplicarAhora(const QList<FilaMuro> &nuevas)
{
    // With one side empty there is nothing to keep, so a plain reset does; two empty lists send no
    // signal at all.
    if (m_filas.isEmpty() || nuevas.isEmpty()) {
        if (m_filas.isEmpty() && nuevas.isEmpty())
            return;
        beginResetModel();
        m_filas = nuevas;
        endResetModel();
        ++m_reinicios;
        return;
    }
    // Common head and tail by id; the middle is removed and inserted. A post that changed in
    // place keeps its row and is reported changed.
    const qsizetype n = m_filas.size(), m = nuevas.size();
    qsizetype cab = 0;
    while (cab < n && cab < m && m_filas.at(cab).id == nuevas.at(cab).id)
        ++cab;
    // The tail may not reach into the head, hence the n - cab and m - cab limits. Going from one
    // row a to two rows a a gives cab = 1 and cola = 0, so exactly one row is inserted and no
    // count goes negative.
    qsizetype cola = 0;
    while (cola < n - cab && cola < m - cab && m_filas.at(n - 1 - cola).id == nuevas.at(m - 1 - cola).id)
        ++cola;
    auto avisarCambios = [this](qsizetype desde, qsizetype hasta, const QList<FilaMuro> &fuente, qsizetype desplazamiento) {
        for (qsizetype i = desde; i < hasta; ++i) {
            const FilaMuro &nueva = fuente.at(i + desplazamiento);
            // A change is recognised by the post pointer, not by content: an edited post has to
            // come as a new object to be reported here. A repaint without a new object goes
            // through tocar().
            if (m_filas.at(i).post != nueva.post) {
                m_filas[i] = nueva;
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
    };
    avisarCambios(0, cab, nuevas, 0);
    if (n - cab - cola > 0) {
        // The model's rule is begin, change, end: m_filas may change its length only between the
        // two calls. The last row is inclusive, hence the - 1.
        beginRemoveRows({}, int(cab), int(n - cola - 1));
        m_filas.remove(cab, n - cab - cola);
        endRemoveRows();
    }
    if (m - cab - cola > 0) {
        // After the removal m_filas holds just head and tail, so the new block starts at cab and
        // its positions are already those of the new list.
        beginInsertRows({}, int(cab), int(m - cola - 1));
        for (qsizetype i = cab; i < m - cola; ++i)
            m_filas.insert(i, nuevas.at(i));
        endInsertRows();
    }
    // The tail is checked last, once its rows stand at the same positions as in the new list;
    // before the removal and insertion the indexes would not line up.
    avisarCambios(m - cola, m, nuevas, 0);
}

// Linear search for the first row with this id, -1 when there is none. Callers look the row up
// again each time instead of keeping the number, since rows move whenever a list is applied.
int ListaMuroModelo::filaDe(const QString &id) const
{
    for (int i = 0; i < m_filas.size(); ++i)
        if (m_filas.at(i).id == id)
            return i;
    return -1;
}

// Makes the view ask for the row again although its post object is the same, for example when its
// comments have arrived. An id no longer in the list is ignored.
void ListaMuroModelo::tocar(const QString &id)
{
    const int i = filaDe(id);
    if (i >= 0)
        emit dataChanged(index(i), index(i));
}

// A flat list: a valid parent is a row, and rows have no children.
int ListaMuroModelo::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_filas.size()); }

QVariant ListaMuroModelo::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const FilaMuro &f = m_filas.at(indice.row());
    switch (rol) {
    case rolId:
        return f.id;
    case rolTipo:
        return int(f.tipo);
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
        // Accessibility tools read the post's summary from here; rows without a post answer with
        // an empty string.
        return f.post ? f.post->resumen() : QString();
    default:
        return {};
    }
}

Qt::ItemFlags ListaMuroModelo::flags(const QModelIndex &indice) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return Qt::NoItemFlags;
    // Posts alone can be selected; the other rows are enabled but a click on them leaves the
    // selection as it is.
    return m_filas.at(indice.row()).tipo == FilaMuro::Tipo::post ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                                 : Qt::ItemIsEnabled;
}

// ---------------------------------------------------------------------------------------------

UltimosComentarios::UltimosComentarios(db::Database &db, QObject *parent) : QObject(parent), m_db(db)
{
    m_temporizador.setSingleShot(true);
    m_temporizador.setInterval(250);
    connect(&m_temporizador, &QTimer::timeout, this, &UltimosComentarios::consultar);
}

// Changes the company whose comments are read. Raising m_generacion makes answers still on their
// way for the previous company fall away when they arrive; asks not yet sent are dropped, and a
// timer still running then finds nothing to do.
void UltimosComentarios::fijarEmpresa(const QString &empresaId)
{
    if (empresaId == m_empresaId)
        return;
    m_empresaId = empresaId;
    ++m_generacion;
    m_entradas.clear();
    m_pendientes.clear();
}

// Answers at once with what is known, possibly the comments of an older count or none, and asks
// for fresh ones when the count differs. The count serves as the version: clave is the count the
// kept list belongs to, pedida the one last asked for. Going from 3 to 4 comments returns the list
// for 3 and queues one query; further calls with 4 add none.
QList<std::shared_ptr<const FeedComentario>> UltimosComentarios::de(const QString &postId, qint64 comentarios)
{
    if (comentarios < 1 || m_empresaId.isEmpty())
        return {};
    Entrada &e = m_entradas[postId];
    if (e.clave != comentarios && e.pedida != comentarios) {
        e.pedida = comentarios;
        m_pendientes.insert(postId, comentarios);
        m_temporizador.start();   // a burst of asks within 250 ms makes one query per post
    }
    return e.comentarios;
}

void UltimosComentarios::consultar()
{
    // The pending asks are taken out before the loop, so anything de() adds meanwhile goes to the
    // next round and does not disturb this iteration.
    const QHash<QString, qint64> pendientes = std::exchange(m_pendientes, {});
    const quint64 generacion = m_generacion;
    QPointer<UltimosComentarios> yo(this);
    for (auto it = pendientes.cbegin(); it != pendientes.cend(); ++it) {
        ++m_consultas;
        db::QueryReference q = m_db.collection("empresas/" + m_empresaId.toStdString() + "/muro/" + it.key().toStdString()
                                               + "/comentarios")
                                   .orderBy(db::FieldPath::field("ts"), db::Direction::Descending)
                                   .limit(2);
        // The coroutine gets all it needs as parameters, which are copied into its frame. The
        // lambda object itself is gone at the end of this statement, so captures would dangle
        // after the first co_await.
        [](QPointer<UltimosComentarios> yo, quint64 generacion, QString postId, qint64 cuenta,
           db::QueryReference q) -> QCoro::Task<void> {
            const db::Result<db::QuerySnapshot> r = co_await q.get();
            // While the query ran the object may have been destroyed or the company changed;
            // nothing of it may be touched before this check.
            if (!yo || yo->m_generacion != generacion)
                co_return;
            Entrada &e = yo->m_entradas[postId];
            // An answer for a count asked before a newer one does not replace the newer one.
            if (e.pedida != cuenta)
                co_return;
            QList<std::shared_ptr<const FeedComentario>> lista;
            if (r.ok())
                for (const db::DocumentSnapshot &d : r->documents())
                    lista.prepend(std::make_shared<const FeedComentario>(
                        feedMapearComentario(QString::fromStdString(std::string(d.id())), d.data())));
            // Set after a failed read too, with an empty list: the same count is then not asked
            // for again, and a new one is.
            e.clave = cuenta;
            e.comentarios = std::move(lista);
            emit yo->llegaron(postId);
        }(yo, generacion, it.key(), it.value(), q);
    }
}

// ---------------------------------------------------------------------------------------------

DelegadoMuro::DelegadoMuro(ListaMuroModelo &filas, QListView *vista, UltimosComentarios *ultimos)
    : QStyledItemDelegate(vista), m_filas(filas), m_vista(vista), m_ultimos(ultimos)
{
    // A photo or avatar that arrives repaints the cards (their kept pictures drew the fallback).
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, [this] {
        // Zero marks a picture as out of date while its layout is kept: clavePintura() cannot
        // return 0, so the next preparar() paints it anew.
        for (Guardado &g : m_cache)
            g.clavePintura = 0;
        if (m_vista)
            m_vista->viewport()->update();
    });
    // An interval of 0 runs the work once the event loop has dealt with what is waiting, so
    // preparing cards gives way to input and painting.
    m_adelante.setSingleShot(true);
    m_adelante.setInterval(0);
    connect(&m_adelante, &QTimer::timeout, this, [this] { adelantar(); });
    m_hundir = new TaValorAnimado(0, this);
    connect(m_hundir, &TaValorAnimado::cambio, this, [this] {
        const int fila = m_filas.filaDe(m_filaHundida);
        if (m_vista && fila >= 0)
            m_vista->viewport()->update(m_vista->visualRect(m_filas.index(fila)));
        // m_filaHundida outlives m_hundido: after the release the card still has to be drawn while
        // it rises, and its id is forgotten only when the value is back at 0.
        if (m_hundir->valor() == 0 && m_hundido.isEmpty())
            m_filaHundida.clear();
    });
    m_largo.setSingleShot(true);
    m_largo.setInterval(350);
    connect(&m_largo, &QTimer::timeout, this, [this] {
        const int fila = m_filas.filaDe(m_hundido);
        // The row and id are taken before hundir({}) empties m_hundido, which is what they are
        // read from.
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
            // A swipe starts on the card itself, not on the canvas around it within the row. The
            // layout is in row coordinates, hence the shift to the row's top left.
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
        // instead of the whole wall over the parent's background.
        m_vista->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        // A scroll under a pointer that stays still brings another card's button under it: the
        // wash and the pointing hand follow (the list itself no longer tracks the row there).
        connect(m_vista->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            // With a button held, a drag or press is under way and its own events decide what is
            // highlighted.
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
            // The entry goes before the row is touched: the touch makes the view ask for the size
            // again, and that has to come from a layout with the new comments.
            m_cache.remove(id);
            m_filas.tocar(id);
        });
}

// Buttons for one edge of a card: iniciales picks the set shown for a positive offset, the other
// set belongs to a negative one. An id that has left the list, or a row without a post, has none.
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

// A non-empty id presses that card, an empty one releases whichever is pressed. Pressing a
// different card starts from 0; pressing the same one again while it is still rising does not
// reset the value, so it does not jump.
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

// Width used for sizing rows: at least 200, so a view not yet laid out does not squeeze the text,
// and 600 when there is no view.
double DelegadoMuro::anchoVista() const
{
    return m_vista ? std::max(200, m_vista->viewport()->width()) : 600;
}

// Gathers what a card needs besides its post: the user, permissions, stores, colours and latest
// comments.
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
        // Comments by blocked people are left out here, not in the query, so a card may show fewer
        // than were read. A comment without an author id stays.
        for (const auto &cm : m_ultimos->de(postId, comentarios))
            if (cm && (cm->autorUid.isEmpty() || !bloqueados.contains(cm->autorUid)))
                c.ultimos.append(cm);
    }
    return c;
}

// Condenses the state outside the post that the layout depends on into one number; a different
// number makes diseno() lay the card out again. State newly used in contexto() has to be added
// here, or cards keep their old layout. Calling it also asks UltimosComentarios for missing
// comments.
quint64 DelegadoMuro::claveContexto(const FeedPost &post) const
{
    FeedModelo &m = m_filas.modelo();
    size_t h = qHash(m.directorio().version());
    h = qHashMulti(h, m.felicitaciones().version(), m.bloqueos().version(), m.permisosStore().version(), m.miUid(),
                   TaApariencia::compartida().oscuro(), TaColor::marca().actual().rgba());
    if (m_ultimos)
        h = qHashMulti(h, m_ultimos->de(post.id, post.comentarios).size(),
                       m_ultimos->de(post.id, post.comentarios).isEmpty()
                           ? QString()
                           : m_ultimos->de(post.id, post.comentarios).constLast()->id);
    // A photo being uploaded counts by whole percents: 0.427 gives 42, so the card is laid out
    // again when the percent changes and not at each small step. Without known progress the value
    // is -1.
    if (post.imagenUrl.isEmpty() && (post.subiendo || post.falloSubida)) {
        const std::optional<double> p = m.store().progresoFoto(post.id);
        h = qHashMulti(h, p ? int(*p * 100) : -1, m.store().puedeReintentarFoto(post.id));
    }
    return quint64(h);
}

// Returns the kept layout, made anew when the post object, width, selection or context key
// differs. There is one entry per id, so callers should pass the same width and selection for a
// row; alternating values would lay it out on each call. The reference points into m_cache and
// ends with its entry, which olvidar() or newly arrived comments remove.
const DisenoTarjetaPost &DelegadoMuro::diseno(const FilaMuro &fila, double ancho, bool seleccionado) const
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
        // A picture belongs to its layout: both go together.
        g.imagen = QImage();
        g.clavePintura = 0;
    }
    return g.d;
}

QImage DelegadoMuro::fotoDe(const QString &url) const
{
    if (url.isEmpty())
        return {};
    QImage foto = FeedImagenCache::enMemoria(url);
    // Each address is requested once; m_pedidas keeps the many repaints before it arrives, or
    // after it failed, from asking again. Until then the caller gets a null image and paints
    // without the photo.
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

// Key of the state a kept picture was painted with. The | 1 keeps it from ever being 0, the value
// that marks a picture as out of date: a hash of 6 becomes 7, a hash of 0 becomes 1.
quint64 DelegadoMuro::clavePintura(bool seleccionado, bool conFoto, qreal ratio) const
{
    return quint64(qHashMulti(0, TaApariencia::compartida().oscuro(), ratio, !conFoto, seleccionado,
                              TaColor::marca().actual().rgba()))
        | 1;
}

// Gives the card's entry with an up-to-date picture. The layout is fetched first because a new one
// clears the picture, and because it makes sure the entry exists. m_pintadas counts real
// paintings, which adelantar() uses to tell work from a mere check.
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

// Switching off also cancels a turn already waiting; after switching on, the next painted card
// starts the work.
void DelegadoMuro::fijarAdelante(bool si)
{
    m_conAdelante = si;
    if (!si)
        m_adelante.stop();
}

// Tells whether painting the card now would be a plain copy, without laying out or painting
// anything. Its comparison mirrors the conditions in diseno() and preparar(), so a change to those
// has to be made here as well.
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

// One idle turn: drops pictures far from the visible rows, then prepares cards near them. With a
// viewport 800 high, pictures stay within 2400 above and below, while cards are prepared up to
// 1200 below and 400 above; the wider keeping range stops fresh pictures from being dropped at
// once.
void DelegadoMuro::adelantar() const
{
    if (!m_vista || !m_conAdelante || !m_vista->isVisible())
        return;
    QElapsedTimer reloj;
    reloj.start();
    const QList<FilaMuro> &filas = m_filas.filas();
    const QRect vp = m_vista->viewport()->rect();
    if (filas.isEmpty() || vp.height() <= 0)
        return;
    const QModelIndex arriba = m_vista->indexAt(QPoint(vp.center().x(), vp.top()));
    const QModelIndex abajo = m_vista->indexAt(QPoint(vp.center().x(), vp.bottom()));
    // No row at the top or bottom edge, as with a list shorter than the viewport, falls back to
    // the first or last row.
    const int primera = arriba.isValid() ? arriba.row() : 0;
    const int ultima = abajo.isValid() ? abajo.row() : int(filas.size()) - 1;
    const int alto = vp.height();
    // Kept pictures far from what shows are dropped (each is the card's pixels, up to a megabyte).
    if (m_visiblesAntes != std::pair{primera, ultima}) {
        // Remembered so that the clearing runs when the visible rows change, not on each turn.
        m_visiblesAntes = {primera, ultima};
        QSet<QString> cerca;
        for (int i = primera; i >= 0 && m_vista->visualRect(m_filas.index(i)).bottom() >= vp.top() - 3 * alto; --i)
            cerca.insert(filas.at(i).id);
        for (int i = primera + 1;
             i < filas.size() && m_vista->visualRect(m_filas.index(i)).top() <= vp.bottom() + 3 * alto; ++i)
            cerca.insert(filas.at(i).id);
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
            if (!it->imagen.isNull() && !cerca.contains(it.key())) {
                // Only the picture is released. The layout stays, so the row's height is still
                // known without laying the card out again.
                it->imagen = QImage();
                it->clavePintura = 0;
            }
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
        // The 2 ms are checked after a card, not before: each turn gets at least one card done,
        // and may run over by the length of that one.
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
    const qint64 ns = reloj.nsecsElapsed();
    m_nsAdelante += ns;
    m_peorTurnoNs = std::max(m_peorTurnoNs, ns);
    // The next turn starts again from the nearest card; those already prepared pass quickly
    // through preparar().
    if (!seguir)
        m_adelante.start();
}

// The button's box within its row: 220 wide, centred, 6 away from top and bottom. A row 600 wide
// gives x from 190 to 410. Painting, hover and click use this same box.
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
    const bool cargando = m.store().cargandoMas();
    QFont f = taFuente(TaEstilo::nota);
    if (!cargando)
        f.setWeight(QFont::DemiBold);
    taEstilo(p, TaEstilo::nota, cargando ? TaColor::etiqueta2() : TaColor::marca());
    p.setFont(f);
    p.drawText(b, Qt::AlignCenter, cargando ? QStringLiteral("Cargando más publicaciones…") : QStringLiteral("Cargar más publicaciones"));
}

// Paints post cards and the load-more row; other row types draw nothing here. For a post the cases
// are tried in order: swiped, pressed, at rest, and the hover wash belongs to the last one alone.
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
    // The swipe comes before the sinking: a card that is being moved sideways is drawn at its full
    // size.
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
        // The shrunken card uncovers a margin it had covered before, and the viewport is not
        // cleared by itself, so the whole row is filled first.
        p->fillRect(r, TaColor::lienzo().actual());
        const QPointF c = d.tarjeta.center() + r.topLeft();
        const double escala = 1 - 0.03 * k;
        // Moving to the centre, scaling and moving back keeps the centre in place. Halfway down, k
        // = 0.5 gives a scale of 0.985 and a wash of 0.035.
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
    // The wash goes over the kept picture and is not part of it, so moving the pointer from button
    // to button does not make the card be painted again.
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
            // The colour is in the key, so a theme change does not bring back a wash of the old
            // colour.
            k << 'w' << realce << FeedAccionIcono::kRadio;
            if (!TaFormaGuardada::pintar(*p, caja, k, lavar))
                lavar(*p, caja);
            p->restore();
        }
}

// The base method is not called, so the fetching of more rows at the very end has to be done here.
// Hover after a scroll is handled by the delegate's own connection to the scroll bar.
void VistaMuro::verticalScrollbarValueChanged(int valor)
{
    // What QAbstractItemView does there, without tracking the row under the pointer.
    if (model() && verticalScrollBar()->maximum() == valor && model()->canFetchMore(rootIndex()))
        model()->fetchMore(rootIndex());
}

void VistaMuro::resizeEvent(QResizeEvent *evento)
{
    // The base class goes first. On a first resize the old width is negative, and there is no
    // earlier layout to correct; otherwise the new layout is scheduled, not run inside the event.
    QListView::resizeEvent(evento);
    // QListView lays its rows out again when its height changes, not its width, and not at all
    // while the scroll bar its own layout brings narrows it; a card's height follows the width
    // (a caption takes a line more), and a row laid out at the old width left the next one where
    // the shorter card had ended, the taller card covering its top. A narrower list is at least as
    // tall, so the scroll bar stays and this settles at once.
    if (evento->oldSize().width() >= 0 && evento->size().width() != evento->oldSize().width())
        scheduleDelayedItemsLayout();
}

// Moves the hover wash to another zone, or removes it with an empty id. The new state is stored
// before the repaint is asked for, since paint() reads it.
void DelegadoMuro::ponerEncima(const QString &id, ZonaPost zona)
{
    if (id == m_encimaId && (id.isEmpty() || zona == m_encimaZona))
        return;
    const QString antes = m_encimaId;
    const ZonaPost zonaAntes = m_encimaZona;
    m_encimaId = id;
    m_encimaZona = zona;
    if (!m_vista)
        return;
    // Only the buttons' boxes change (the wash under the pointer): the card around them is the
    // same kept picture, so only those boxes are painted again (one rectangle when both are on
    // one card: the list paints one rectangle as a plain copy of the picture's rows).
    auto caja = [this](const QString &x, ZonaPost z) -> QRect {
        const int fila = x.isEmpty() ? -1 : m_filas.filaDe(x);
        if (fila < 0)
            return {};
        const QRect r = m_vista->visualRect(m_filas.index(fila));
        const auto it = m_cache.constFind(x);
        const ZonaTarjeta *zt = it == m_cache.constEnd() ? nullptr : it->d.zona(z);
        // The box is rounded outwards and grown by a pixel for its smoothed edges, then cut to the
        // row: 10.4 to 50.2 becomes 9 to 52. When the layout or the zone is no longer there, the
        // whole row is repainted.
        return zt ? zt->rect.translated(r.topLeft()).toAlignedRect().adjusted(-1, -1, 1, 1) & r : r;
    };
    const QRect a = caja(antes, zonaAntes), b = caja(id, zona);
    if (antes == id)
        m_vista->viewport()->update(a | b);
    else
        for (const QRect &x : {a, b})
            if (!x.isEmpty())
                m_vista->viewport()->update(x);
}

void DelegadoMuro::seguirPuntero(QPointF punto)
{
    // The pointing hand over what takes a click, and the wash of the icon button under the pointer.
    const QModelIndex i = m_vista->indexAt(punto.toPoint());
    bool mano = false;
    QString encima;
    ZonaPost zonaEncima = ZonaPost::abrir;
    if (i.isValid() && i.row() < m_filas.filas().size()) {
        const FilaMuro &f = m_filas.filas().at(i.row());
        const QRect r = m_vista->visualRect(i);
        if (f.tipo == FilaMuro::Tipo::post) {
            const ZonaTarjeta *z = diseno(f, r.width(), m_vista->selectionModel()->isSelected(i))
                                       .zonaEn(punto - QPointF(r.topLeft()));
            // The hand and the wash are decided apart: a zone can show the hand without being one
            // of the five icon buttons that get a wash.
            mano = z && z->mano;
            if (z && z->activa
                && (z->tipo == ZonaPost::reaccionar || z->tipo == ZonaPost::emojis || z->tipo == ZonaPost::comentar
                    || z->tipo == ZonaPost::compartir || z->tipo == ZonaPost::guardar)) {
                encima = f.id;
                zonaEncima = z->tipo;
            }
        } else if (f.tipo == FilaMuro::Tipo::mas)
            mano = botonMas(r).contains(punto);
    }
    ponerEncima(encima, zonaEncima);
    const Qt::CursorShape forma = mano ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // Set only on a change, as this runs for each mouse move.
    if (m_vista->viewport()->cursor().shape() != forma)
        m_vista->viewport()->setCursor(forma);
}

// Fills the canvas around the cards before the list paints. It is needed because the viewport is
// marked as opaque: pixels nobody paints would keep old content.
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
    // Without a row at the top of the region no card is taken out and the whole region is filled;
    // the cards are painted over it afterwards.
    for (int i = primera.isValid() ? primera.row() : int(filas.size()); i < filas.size(); ++i) {
        const QModelIndex indice = m_filas.index(i);
        const QRect r = m_vista->visualRect(indice);
        if (r.top() > caja.bottom())
            break;
        const FilaMuro &f = filas.at(i);
        if (f.tipo != FilaMuro::Tipo::post || !f.post || r.isEmpty())
            continue;
        const QRectF t = diseno(f, r.width(), seleccion && seleccion->isSelected(indice)).tarjeta.translated(r.topLeft());
        // Rounded inwards, so pixels a card covers just in part still get the canvas colour. A
        // card from 12.5 to 587.5 takes out 13 to 586, as QRect's corners are inclusive.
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

// Sees the viewport's events before the list does; returning true keeps an event from it. The
// swipe is asked before the delegate's own press and hover handling.
bool DelegadoMuro::eventFilter(QObject *objeto, QEvent *evento)
{
    if (!m_vista || objeto != m_vista->viewport())
        return QStyledItemDelegate::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::Paint:
        pintarLienzo(static_cast<QPaintEvent *>(evento)->region());
        // The event goes on to the list, which paints the cards over this. The painter in
        // pintarLienzo() has ended by then, so the list can open its own on the viewport.
        return false;
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        // The cards show no hover state of their row (the wash of the button under the pointer
        // follows the mouse moves below): the list's own hover tracking would paint both whole
        // cards again each time the pointer goes from one to the next.
        return true;
    default:
        break;
    }
    // A held press being handed to the list went through this filter already.
    if (m_deslizar->reenviando())
        return false;
    const bool tomado = m_deslizar->filtrar(m_vista->viewport(), evento);
    // A press the swipe holds back still sinks the card and starts the long press.
    if (tomado && !(evento->type() == QEvent::MouseButtonPress && m_deslizar->reteniendo()))
        return true;
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto *raton = static_cast<QMouseEvent *>(evento);
        const QModelIndex i = m_vista->indexAt(raton->position().toPoint());
        if (raton->button() == Qt::LeftButton && i.isValid() && i.row() < m_filas.filas().size()
            && m_filas.filas().at(i.row()).tipo == FilaMuro::Tipo::post) {
            hundir(m_filas.filas().at(i.row()).id);
            m_puntoPulsado = raton->position();
            // Started on each press of a card; release, leaving the viewport, a swipe or a larger
            // move stops it before its 350 ms are over.
            m_largo.start();
            m_vista->viewport()->update(m_vista->visualRect(i));
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *raton = static_cast<QMouseEvent *>(evento);
        // Small trembling does not end the press. The distance is the sum of both axes: 3 and 3
        // make 6 and still count as a press, 4 and 3 make 7 and cancel it.
        if (!m_hundido.isEmpty() && (raton->position() - m_puntoPulsado).manhattanLength() > 6) {
            m_largo.stop();
            hundir({});
            m_vista->viewport()->update();
        }
        seguirPuntero(raton->position());
        // A move with no button held is the pointer passing over the cards: the list would only
        // track its hover row with it, painting both whole cards again from one to the next.
        if (raton->buttons() == Qt::NoButton)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
        if (evento->type() == QEvent::Leave)
            ponerEncima({}, ZonaPost::abrir);
        // Ends the sinking and the long press, but the release itself goes on to the list, so that
        // editorEvent() can finish a click.
        if (!m_hundido.isEmpty()) {
            m_largo.stop();
            hundir({});
            m_vista->viewport()->update();
        }
        break;
    default:
        break;
    }
    // A press held back by the swipe has been dealt with above and still must not reach the list.
    return tomado || QStyledItemDelegate::eventFilter(objeto, evento);
}

// Fixed heights for the rows that are not posts; a post's height comes from its layout.
QSize DelegadoMuro::sizeHint(const QStyleOptionViewItem &, const QModelIndex &indice) const
{
    const int fila = indice.row();
    const double ancho = anchoVista();
    if (fila < 0 || fila >= m_filas.filas().size())
        return {};
    const FilaMuro &f = m_filas.filas().at(fila);
    switch (f.tipo) {
    case FilaMuro::Tipo::composer:
        return QSize(int(ancho), kAltoComposer);
    case FilaMuro::Tipo::historias:
        return QSize(int(ancho), kAltoHistorias);
    case FilaMuro::Tipo::animo:
        return QSize(int(ancho), kAltoAnimo);
    case FilaMuro::Tipo::mas:
        return QSize(int(ancho), kAltoMas);
    case FilaMuro::Tipo::chip:
        return QSize(int(ancho), kAltoChip);
    case FilaMuro::Tipo::vacio:
        return QSize(int(ancho), kAltoVacio);
    case FilaMuro::Tipo::post:
        break;
    }
    // The real selection state is used although the height is all that is wanted: the same state
    // as in paint() finds the kept layout instead of replacing it.
    const bool sel = m_vista && m_vista->selectionModel() && m_vista->selectionModel()->isSelected(indice);
    // Rounded up, so that a height of 312.2 gets 313 and the card's lower edge is not cut off.
    return QSize(int(ancho), int(std::ceil(diseno(f, ancho, sel).alto)));
}

bool DelegadoMuro::editorEvent(QEvent *evento, QAbstractItemModel *modelo, const QStyleOptionViewItem &opcion,
                               const QModelIndex &indice)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseButtonRelease && tipo != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    auto *raton = static_cast<QMouseEvent *>(evento);
    const int fila = indice.row();
    if (raton->button() != Qt::LeftButton || fila < 0 || fila >= m_filas.filas().size())
        return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    const FilaMuro &f = m_filas.filas().at(fila);
    if (f.tipo == FilaMuro::Tipo::mas) {
        // Loading starts on the release inside the button, and not while a load is running; the
        // row takes its left-button presses and releases either way.
        if (tipo == QEvent::MouseButtonRelease && botonMas(opcion.rect).contains(raton->position())
            && !m_filas.modelo().store().cargandoMas())
            emit cargarMas();
        return true;
    }
    if (f.tipo != FilaMuro::Tipo::post)
        return true;
    const DisenoTarjetaPost &d = diseno(f, opcion.rect.width(), opcion.state & QStyle::State_Selected);
    const QPointF punto = raton->position() - opcion.rect.topLeft();
    const ZonaTarjeta *z = d.zonaEn(punto);
    // Outside the clickable zones, and on the zone that opens the post, the base class gets the
    // event and the list handles it as a click on the row.
    if (!z || z->tipo == ZonaPost::abrir || !z->mano)
        return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
    // The zones take the whole click: pressing them does not select the row.
    const QString llave = f.id + QLatin1Char('|') + QString::number(int(z->tipo)) + QLatin1Char('|') + QString::number(z->indice);
    if (tipo == QEvent::MouseButtonDblClick) {
        // The double click replaces the second press and leaves m_pulsada empty, so the release
        // after it does nothing. m_dobleEn tells the waiting timer of the first click that it
        // became a double click.
        if (z->tipo == ZonaPost::foto) {
            m_pulsada.clear();
            m_dobleEn = llave;
            emit dobleClicFoto(f.id);
        }
        return true;
    }
    if (tipo == QEvent::MouseButtonPress) {
        m_pulsada = llave;
        return true;
    }
    // Released on another zone, after a long press or swipe, or on a zone that is not active: no
    // action, but the event is still taken.
    if (m_pulsada != llave || !z->activa) {
        m_pulsada.clear();
        return true;
    }
    m_pulsada.clear();
    const QPoint global = raton->globalPosition().toPoint();
    if (z->tipo == ZonaPost::foto) {
        // The viewer opens once no second click came: a double click reacts instead.
        m_dobleEn.clear();
        // The id is copied because the timer fires later, when the list may have changed and f may
        // no longer be valid.
        const QString id = f.id;
        QTimer::singleShot(QApplication::doubleClickInterval(), this, [this, id, llave, global] {
            if (m_dobleEn == llave) {
                m_dobleEn.clear();
                return;
            }
            // Nothing once the card is gone (the post deleted, blocked or filtered out meanwhile).
            const int fila = m_filas.filaDe(id);
            if (fila < 0 || !m_filas.filas().at(fila).post || m_filas.filas().at(fila).post->imagenUrl.isEmpty())
                return;
            emit accion(id, ZonaPost::foto, -1, global);
        });
        return true;
    }
    emit accion(f.id, z->tipo, z->indice, global);
    return true;
}

// Shows the help text of the zone under the pointer. A zone without text, or no zone, hides a
// tooltip left over from the one before.
bool DelegadoMuro::helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                             const QModelIndex &indice)
{
    const int fila = indice.row();
    if (evento->type() != QEvent::ToolTip || fila < 0 || fila >= m_filas.filas().size()
        || m_filas.filas().at(fila).tipo != FilaMuro::Tipo::post)
        return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    const DisenoTarjetaPost &d = diseno(m_filas.filas().at(fila), opcion.rect.width(), opcion.state & QStyle::State_Selected);
    const ZonaTarjeta *z = d.zonaEn(QPointF(evento->pos()) - opcion.rect.topLeft());
    if (!z || z->ayuda.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // With the zone's rectangle given, Qt hides the tooltip once the pointer leaves that zone, not
    // only when it leaves the card.
    QToolTip::showText(evento->globalPos(), z->ayuda, vista->viewport(), z->rect.translated(opcion.rect.topLeft()).toRect());
    return true;
}
