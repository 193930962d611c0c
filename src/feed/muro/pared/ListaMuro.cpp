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
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaFormaGuardada.h"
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
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

QList<FilaMuro> filasMuro(FeedModelo &modelo)
{
    QList<FilaMuro> r;
    if (modelo.empresaId().isEmpty())
        return r;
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
    r.reserve(r.size() + posts.size() + 1);
    for (const FeedPostPtr &p : posts)
        if (p)
            r.append({FilaMuro::Tipo::post, p->id, p});
    if (modelo.store().hayMas() && !posts.isEmpty() && modelo.filtro() != FeedFiltro::guardados)
        r.append({FilaMuro::Tipo::mas, QStringLiteral("#mas"), nullptr});
    return r;
}

ListaMuroModelo::ListaMuroModelo(FeedModelo &modelo, QObject *parent) : QAbstractListModel(parent), m_modelo(modelo) {}

void ListaMuroModelo::refrescar()
{
    if (m_aplicando) {
        m_releer = true;
        m_enCola.reset();
        return;
    }
    aplicar(leer());
}

QList<FilaMuro> ListaMuroModelo::leer()
{
    QList<FilaMuro> nuevas = filasMuro(m_modelo);
    m_enEspera.clear();
    if (!m_medida || m_filas.isEmpty() || m_filas.constLast().tipo != FilaMuro::Tipo::mas)
        return nuevas;
    // The posts shown must be the first posts of the new rows, in order: only then is what came
    // the next page (a post in or out above, a filter, a search: applied at once, as before).
    qsizetype i = 0;
    qsizetype mostrados = 0;
    for (const FilaMuro &f : std::as_const(m_filas)) {
        if (f.tipo != FilaMuro::Tipo::post)
            continue;
        while (i < nuevas.size() && nuevas.at(i).tipo != FilaMuro::Tipo::post)
            ++i;
        if (i == nuevas.size() || nuevas.at(i).id != f.id)
            return nuevas;
        ++i;
        ++mostrados;
    }
    if (mostrados == 0)
        return nuevas;
    const qsizetype desde = i;
    qsizetype hasta = desde;
    while (hasta < nuevas.size() && nuevas.at(hasta).tipo == FilaMuro::Tipo::post)
        ++hasta;
    bool todas = true;
    for (qsizetype k = desde; k < hasta && todas; ++k)
        todas = m_medida(nuevas.at(k));
    if (todas)
        return nuevas;
    m_enEspera = nuevas.mid(desde, hasta - desde);
    nuevas.remove(desde, hasta - desde);
    // The load-more row stays (the last page's answer took it away) and reads "Cargando…".
    if (nuevas.isEmpty() || nuevas.constLast().tipo != FilaMuro::Tipo::mas)
        nuevas.append(m_filas.constLast());
    QMetaObject::invokeMethod(this, &ListaMuroModelo::paginaEnEspera, Qt::QueuedConnection);
    return nuevas;
}

void ListaMuroModelo::aplicar(const QList<FilaMuro> &nuevas)
{
    if (m_aplicando) {
        m_enCola = nuevas;
        m_releer = false;
        return;
    }
    m_aplicando = true;
    aplicarAhora(nuevas);
    for (;;) {
        if (std::exchange(m_releer, false)) {
            aplicarAhora(leer());
        } else if (m_enCola) {
            const QList<FilaMuro> siguiente = *std::exchange(m_enCola, std::nullopt);
            aplicarAhora(siguiente);
        } else {
            break;
        }
    }
    m_aplicando = false;
}

void ListaMuroModelo::aplicarAhora(const QList<FilaMuro> &nuevas)
{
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
    qsizetype cola = 0;
    while (cola < n - cab && cola < m - cab && m_filas.at(n - 1 - cola).id == nuevas.at(m - 1 - cola).id)
        ++cola;
    auto avisarCambios = [this](qsizetype desde, qsizetype hasta, const QList<FilaMuro> &fuente, qsizetype desplazamiento) {
        for (qsizetype i = desde; i < hasta; ++i) {
            const FilaMuro &nueva = fuente.at(i + desplazamiento);
            if (m_filas.at(i).post != nueva.post) {
                m_filas[i] = nueva;
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
    };
    avisarCambios(0, cab, nuevas, 0);
    if (n - cab - cola > 0) {
        beginRemoveRows({}, int(cab), int(n - cola - 1));
        m_filas.remove(cab, n - cab - cola);
        endRemoveRows();
    }
    if (m - cab - cola > 0) {
        beginInsertRows({}, int(cab), int(m - cola - 1));
        for (qsizetype i = cab; i < m - cola; ++i)
            m_filas.insert(i, nuevas.at(i));
        endInsertRows();
    }
    avisarCambios(m - cola, m, nuevas, 0);
}

int ListaMuroModelo::filaDe(const QString &id) const
{
    for (int i = 0; i < m_filas.size(); ++i)
        if (m_filas.at(i).id == id)
            return i;
    return -1;
}

void ListaMuroModelo::tocar(const QString &id)
{
    const int i = filaDe(id);
    if (i >= 0)
        emit dataChanged(index(i), index(i));
}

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
        return f.post ? f.post->resumen() : QString();
    default:
        return {};
    }
}

Qt::ItemFlags ListaMuroModelo::flags(const QModelIndex &indice) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return Qt::NoItemFlags;
    return m_filas.at(indice.row()).tipo == FilaMuro::Tipo::post ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                                 : Qt::ItemIsEnabled;
}

// ---------------------------------------------------------------------------------------------

UltimosComentarios::UltimosComentarios(db::Database &db, QObject *parent) : QObject(parent), m_db(db)
{
    m_temporizador.setSingleShot(true);
    connect(&m_temporizador, &QTimer::timeout, this, &UltimosComentarios::consultar);
}

void UltimosComentarios::fijarEmpresa(const QString &empresaId)
{
    if (empresaId == m_empresaId)
        return;
    m_empresaId = empresaId;
    ++m_generacion;
    m_entradas.clear();
    m_pendientes.clear();
}

void UltimosComentarios::soloDe(const QSet<QString> &postIds)
{
    m_entradas.removeIf([&](const auto &par) { return !postIds.contains(par.key()); });
    m_entradas.squeeze();
    m_pendientes.removeIf([&](const auto &par) { return !postIds.contains(par.key()); });
}

QList<std::shared_ptr<const FeedComentario>> UltimosComentarios::de(const QString &postId, qint64 comentarios)
{
    if (comentarios < 1 || m_empresaId.isEmpty())
        return {};
    Entrada &e = m_entradas[postId];
    if (e.clave != comentarios && e.pedida != comentarios) {
        const bool nueva = e.pedida < 0;
        e.pedida = comentarios;
        m_pendientes.insert(postId, comentarios);
        // A burst of asks within 250 ms makes one query per post; a card seen for the first time
        // is asked about on the next turn, with the rest of its page: the wall's first frame
        // waits for them (its height with every card's last comments).
        if (nueva)
            m_temporizador.start(0);
        else if (!m_temporizador.isActive())
            m_temporizador.start(250);
    }
    return e.comentarios;
}

void UltimosComentarios::consultar()
{
    const QHash<QString, qint64> pendientes = std::exchange(m_pendientes, {});
    const quint64 generacion = m_generacion;
    QPointer<UltimosComentarios> yo(this);
    for (auto it = pendientes.cbegin(); it != pendientes.cend(); ++it) {
        ++m_consultas;
        ++m_enVuelo;
        db::QueryReference q = m_db.collection("empresas/" + m_empresaId.toStdString() + "/muro/" + it.key().toStdString()
                                               + "/comentarios")
                                   .orderBy(db::FieldPath::field("ts"), db::Direction::Descending)
                                   .limit(2);
        [](QPointer<UltimosComentarios> yo, quint64 generacion, QString postId, qint64 cuenta,
           db::QueryReference q) -> QCoro::Task<void> {
            // What the client kept of them first (the card laid out with them at once, as it was
            // last seen), then the service's.
            bool llegaron = false;
            const auto tomar = [&](const db::Result<db::QuerySnapshot> &r, bool deCache) {
                if (!yo || yo->m_generacion != generacion)
                    return;
                Entrada &e = yo->m_entradas[postId];
                // An answer for a count asked before a newer one does not replace the newer one;
                // the service's failure does not empty what the client kept.
                if (e.pedida != cuenta || (!r.ok() && (deCache || llegaron)) || (deCache && r->documents().empty()))
                    return;
                QList<std::shared_ptr<const FeedComentario>> lista;
                if (r.ok())
                    for (const db::DocumentSnapshot &d : r->documents())
                        lista.prepend(std::make_shared<const FeedComentario>(
                            feedMapearComentario(QString::fromStdString(std::string(d.id())), d.data())));
                const auto ids = [](const QList<std::shared_ptr<const FeedComentario>> &l) {
                    QStringList r;
                    for (const auto &c : l)
                        r << c->id;
                    return r;
                };
                const bool igual = e.clave == cuenta && ids(e.comentarios) == ids(lista);
                e.clave = cuenta;
                e.comentarios = std::move(lista);
                if (!llegaron) {
                    llegaron = true;
                    --yo->m_enVuelo;
                }
                if (!igual)
                    emit yo->llegaron(postId);
            };
            tomar(co_await q.get(db::Source::Cache), true);
            if (!yo)
                co_return;
            const db::Result<db::QuerySnapshot> r = co_await q.get();
            if (!yo)
                co_return;
            tomar(r, false);
            if (!llegaron)
                --yo->m_enVuelo;   // for another company, or an older count: nothing taken
        }(yo, generacion, it.key(), it.value(), q);
    }
}

void VistaMuro::verticalScrollbarValueChanged(int valor)
{
    // What QAbstractItemView does there, without tracking the row under the pointer.
    if (model() && verticalScrollBar()->maximum() == valor && model()->canFetchMore(rootIndex()))
        model()->fetchMore(rootIndex());
    // A move of the layout's own (a range clamped, the place put back) is no new place.
    if (!m_colocando)
        leerAnclas();
}

QModelIndex VistaMuro::moveCursor(CursorAction accion, Qt::KeyboardModifiers modificadores)
{
    // Home and End are the wall's two ends, whatever row is current. QListView moves from the
    // current row, and with none (the load-more row End went to leaves with the page it brought)
    // it takes the first row: End again sent the wall back to its top.
    if ((accion != MoveHome && accion != MoveEnd) || !model())
        return QListView::moveCursor(accion, modificadores);
    const int n = model()->rowCount(rootIndex());
    const int paso = accion == MoveEnd ? -1 : 1;
    for (int i = accion == MoveEnd ? n - 1 : 0; i >= 0 && i < n; i += paso) {
        const QModelIndex indice = model()->index(i, 0, rootIndex());
        if (!isRowHidden(i) && (indice.flags() & Qt::ItemIsEnabled))
            return indice;
    }
    return {};
}

void VistaMuro::keyPressEvent(QKeyEvent *evento)
{
    QListView::keyPressEvent(evento);
    // The load-more row stays the last one while its page comes in above it: End with it current
    // already is no move of the current row, and the wall is still to go to its new bottom.
    if (evento->modifiers() == Qt::NoModifier) {
        if (evento->key() == Qt::Key_End)
            scrollToBottom();
        else if (evento->key() == Qt::Key_Home)
            scrollToTop();
    }
}

void VistaMuro::leerAnclas()
{
    m_anclas.clear();
    if (!model())
        return;
    const bool antes = std::exchange(m_colocando, true);
    executeDelayedItemsLayout();
    m_colocando = antes;
    const QRect vp = viewport()->rect();
    const QModelIndex primera = indexAt(QPoint(vp.center().x(), vp.top()));
    const int filas = model()->rowCount(rootIndex());
    for (int i = primera.isValid() ? primera.row() : 0; i < filas && m_anclas.size() < 8; ++i) {
        const QModelIndex indice = model()->index(i, 0, rootIndex());
        const QRect r = visualRect(indice);
        if (r.top() > vp.bottom())
            break;
        if (r.bottom() >= vp.top())
            m_anclas.append({indice.data(ListaMuroModelo::rolId).toString(), r.top()});
    }
}

void VistaMuro::volverAlAncla()
{
    auto *filas = qobject_cast<ListaMuroModelo *>(model());
    if (!filas || m_anclas.isEmpty())
        return;
    // The first of the rows that were on screen that is still there (the others went meanwhile).
    for (const Ancla &a : std::as_const(m_anclas)) {
        const int fila = filas->filaDe(a.id);
        if (fila < 0)
            continue;
        const QModelIndex indice = filas->index(fila);
        const int diferencia = visualRect(indice).top() - a.arriba;
        if (diferencia != 0) {
            const bool antes = std::exchange(m_colocando, true);
            verticalScrollBar()->setValue(verticalScrollBar()->value() + diferencia);
            m_colocando = antes;
        }
        // Back in place: the rows on screen now are the place. Not reached (the range too
        // short for now): the place is kept for the next layout.
        if (visualRect(indice).top() == a.arriba)
            leerAnclas();
        return;
    }
}

void VistaMuro::setModel(QAbstractItemModel *modelo)
{
    for (const QMetaObject::Connection &c : std::as_const(m_conexionesModelo))
        disconnect(c);
    m_conexionesModelo.clear();
    m_entrada.reset();
    TaListaAltoPorAncho::setModel(modelo);
    if (!modelo)
        return;
    m_conexionesModelo << connect(modelo, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                  [this](const QModelIndex &padre, int desde, int) {
                                      if (padre.isValid() || m_entrada)
                                          m_entrada = Entrada{.todo = true};
                                      else
                                          anotarEntrada(desde);
                                  });
    auto otroCambio = [this] { m_entrada = Entrada{.todo = true}; };
    m_conexionesModelo << connect(modelo, &QAbstractItemModel::rowsAboutToBeRemoved, this, otroCambio)
                       << connect(modelo, &QAbstractItemModel::rowsAboutToBeMoved, this, otroCambio)
                       << connect(modelo, &QAbstractItemModel::modelAboutToBeReset, this, otroCambio)
                       << connect(modelo, &QAbstractItemModel::layoutAboutToBeChanged, this, otroCambio);
}

void VistaMuro::anotarEntrada(int desde)
{
    // The rows as they are on screen now (the model not changed yet; a layout pending is done
    // first, and repaints as ever).
    const int filas = model()->rowCount(rootIndex());
    int arriba = 0;
    if (desde < filas) {
        arriba = visualRect(model()->index(desde, 0, rootIndex())).top();
    } else if (filas > 0) {
        arriba = visualRect(model()->index(filas - 1, 0, rootIndex())).bottom() + 1;
    }
    m_entrada = Entrada{desde, arriba, verticalScrollBar()->value(), viewport()->size(), false};
}

void VistaMuro::doItemsLayout()
{
    const bool antes = std::exchange(m_colocando, true);
    std::optional<Entrada> entrada = std::exchange(m_entrada, std::nullopt);
    const bool solo = entrada && !entrada->todo && entrada->valor == verticalScrollBar()->value() &&
                      entrada->vp == viewport()->size() && viewport()->updatesEnabled();
    if (solo) {
        // Only rows that went in: what shows above where they went stays where it is.
        viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
        QListView::doItemsLayout();
        viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
        const QModelIndex primera = model()->index(entrada->fila, 0, rootIndex());
        const int arriba = std::min(entrada->arriba, primera.isValid() ? visualRect(primera).top() : entrada->arriba);
        if (verticalScrollBar()->value() != entrada->valor)
            viewport()->update();
        else if (arriba < viewport()->height())
            viewport()->update(QRect(0, std::max(arriba, 0), viewport()->width(), viewport()->height() - std::max(arriba, 0)));
    } else {
        QListView::doItemsLayout();
    }
    m_colocando = antes;
    if (!antes)
        volverAlAncla();
}

void VistaMuro::updateGeometries()
{
    const bool antes = std::exchange(m_colocando, true);
    QListView::updateGeometries();
    m_colocando = antes;
}

void VistaMuro::reset()
{
    // Other rows altogether (the first fill, another company): no place to keep.
    m_anclas.clear();
    QListView::reset();
}

