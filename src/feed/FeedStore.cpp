#include "feed/FeedStore.h"
#include "feed/FeedAdjuntosMuro.h"

#include "model/LectorCampos.h"
#include "model/TaIdentidad.h"
#include "platform/base/Registro.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QCoroTask>
#include <QPointer>

#include <algorithm>
#include <functional>

using namespace LectorCampos;
using db::FieldPath;
using db::FieldValue;
using db::Value;

const QString FeedStore::kFalloReaccion = QStringLiteral("No se pudo registrar tu reacción. Revisa tu conexión.");
const QString FeedStore::kFalloGuardar = QStringLiteral("No se pudo guardar la publicación. Revisa tu conexión.");
const QString FeedStore::kFalloConfirmar = QStringLiteral("No se pudo confirmar la lectura. Revisa tu conexión.");
const QString FeedStore::kFalloFijar = QStringLiteral(
    "No se pudo fijar la publicación. Solo Dirección o alguien con permiso para moderar el feed puede.");
const QString FeedStore::kFalloEliminar = QStringLiteral(
    "No se pudo eliminar la publicación. Solo su autor, un admin o alguien con permiso para moderar el feed puede.");
const QString FeedStore::kPublicacionesSeguidas =
    QStringLiteral("Has publicado demasiadas veces seguidas. Espera un minuto y vuelve a intentarlo.");
const QString FeedStore::kFalloPublicar =
    QStringLiteral("No se pudo publicar. Tu publicación sigue en el borrador: revísala y vuelve a intentarlo.");

namespace {

Value val(const QString &s)
{
    return Value(s.toStdString());
}

using Mapear = std::function<FeedPostPtr(const QString &id, const db::Document &documento)>;
FeedStore::Entrega entregaDe(const db::Result<db::QuerySnapshot> &r, const Mapear &mapear);

} // namespace

FeedStore::FeedStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

FeedStore::~FeedStore()
{
    stop();
}

void FeedStore::stop()
{
    ++m_generacion;
    for (Pagina &p : m_paginas)
        p.listener.remove();
    m_listenerGuardados.remove();
    // What the screens were last told, as the listening stops (stopped again: left as it was).
    if (m_col)
        m_alParar = AlParar{m_version, m_hayMas, m_cargandoMas, m_error.has_value()};
    m_col.reset();
    m_cargandoMas = false;
    m_hayMas = false;
}

void FeedStore::start(const QString &empresaId, const QString &miUid)
{
    const bool mismo = empresaId == m_empresaId && miUid == m_miUid;
    stop();
    m_empresaId = empresaId;
    m_miUid = miUid;
    m_cargando = true;
    m_error.reset();
    m_yaMarcadas.clear();
    // The same wall started again (its area shown again) keeps what it shows until the new
    // listeners' first answers replace it, keeping the records that did not change: emptied
    // meanwhile, the wall lost its rows, and with them the scroll position and the current row,
    // whenever another answer came before the wall's.
    if (!mismo) {
        m_limite = kPagina;
        m_paginas.clear();
        m_ocultos = 0;
        m_posts.clear();
        m_guardados.clear();
        m_reconocimientos.clear();
        m_porId.clear();
        m_mapeados.clear();
        m_noConfirmados = 0;
    } else {
        // Its load-more row too: the pages' first answers bring the same posts, and with them the
        // same "more" (gone until then, the row came back a frame after the wall showed again and
        // the scroll bar moved).
        m_hayMas = masQueLaVentana();
    }
    // Nothing to show again: the same posts, their "more", no page on its way and no error, as
    // when it stopped with nothing published since (loading shows only on an empty wall).
    const std::optional<AlParar> alParar = std::exchange(m_alParar, std::nullopt);
    const bool comoEstaba = mismo && alParar && alParar->version == m_version && !alParar->error &&
                            !alParar->cargandoMas && alParar->hayMas == m_hayMas && !m_posts.isEmpty();
    // What is worked out from the lists (the model's filtered wall) is keyed by this version:
    // another company's wall emptied here must not be read from that as the last one's posts.
    if (!comoEstaba) {
        ++m_version;
        emit cambio();
    }
    if (empresaId.isEmpty())
        return;
    const std::string empresa = "empresas/" + empresaId.toStdString();
    m_col = std::make_unique<db::CollectionReference>(m_db.collection(empresa + "/muro"));
    suscribirMuro();

    const quint64 gen = m_generacion;
    QPointer<FeedStore> yo(this);
    if (!miUid.isEmpty()) {
        auto primera = std::make_shared<bool>(true);
        m_listenerGuardados = m_col->where(campoDeUsuario("guardados", miUid), db::Operator::Equal, Value(true))
                                  .addSnapshotListener([yo, gen, primera](const db::Result<db::QuerySnapshot> &r) {
                                      if (!yo || yo->m_generacion != gen)
                                          return;
                                      Entrega e = entregaDe(r, [&](const QString &id, const db::Document &d) {
                                          return yo->mapeado(id, d);
                                      });
                                      e.lista.primera = std::exchange(*primera, false);
                                      ++yo->m_enCamino;
                                      QMetaObject::invokeMethod(
                                          yo,
                                          [yo, gen, e = std::move(e)]() mutable {
                                              if (!yo)
                                                  return;
                                              --yo->m_enCamino;
                                              if (yo->m_generacion == gen)
                                                  yo->aplicarGuardados(std::move(e));
                                          },
                                          Qt::QueuedConnection);
                                  });
    }
    m_db.document(empresa).get().then([yo, gen](const db::Result<db::DocumentSnapshot> &r) {
        if (!yo || yo->m_generacion != gen)
            return;
        QString nombre;
        if (r.ok()) {
            const Value v = r->get(std::string_view("nombre"));
            nombre = texto(&v).value_or(QString());
        }
        if (nombre != yo->m_empresaNombre) {
            yo->m_empresaNombre = nombre;
            emit yo->cambio();
        }
    });
}

namespace {

FeedStore::Entrega entregaDe(const db::Result<db::QuerySnapshot> &r, const Mapear &mapear)
{
    FeedStore::Entrega e;
    if (!r.ok()) {
        e.error = QString::fromStdString(r.error().message());
        return e;
    }
    e.conDatos = true;
    e.lista.total = qsizetype(r->size());
    if (!r->empty())
        e.ultimo = r->documents().back().document();
    // Only the documents the change set names are mapped.
    e.lista.cambios.reserve(r->documentChanges().size());
    for (const db::DocumentChange &c : r->documentChanges()) {
        const QString id = qtexto(std::string(c.document.id()));
        FeedPostPtr p;
        if (c.type != db::DocumentChange::Type::Removed)
            p = mapear(id, c.document);
        e.lista.cambios.push_back({id, std::move(p), c.oldIndex, c.newIndex});
    }
    return e;
}

} // namespace

FeedPostPtr FeedStore::mapeado(const QString &id, const db::Document &documento)
{
    // The same version of a document (the client's one shared copy) maps to the same record: a
    // wider page's listener delivers every post of the window again, and only the new page's are
    // mapped.
    const auto it = m_mapeados.constFind(id);
    if (it != m_mapeados.constEnd() && &it->documento.fields() == &documento.fields())
        return it->post;
    ++m_mapeos;
    auto p = std::make_shared<const FeedPost>(feedMapearPost(id, documento.fields()));
    m_mapeados.insert(id, Mapeado{documento, p});
    return p;
}

void FeedStore::suscribirMuro()
{
    if (!m_col)
        return;
    // The same wall started again listens to the pages it had, each keeping its posts until its
    // first answer; otherwise one page of the window's size.
    if (m_paginas.empty()) {
        Pagina p;
        p.limite = m_limite;
        p.posts = m_posts;
        m_paginas.push_back(std::move(p));
    }
    for (Pagina &p : m_paginas)
        escucharPagina(p);
}

void FeedStore::escucharPagina(Pagina &p)
{
    p.listener.remove();
    p.llego = false;
    p.generacion = ++m_generacionMuro;
    db::Query q = m_col->query().orderBy(FieldPath::field("ts"), db::Direction::Descending);
    if (p.desde)
        q = q.startAfter(*p.desde);
    q = p.hasta ? q.endAt(*p.hasta).limit(kTopePagina) : q.limit(p.limite);
    const quint64 gen = m_generacion;
    const quint64 genPagina = p.generacion;
    QPointer<FeedStore> yo(this);
    auto primera = std::make_shared<bool>(true);
    p.listener = db::QueryReference(&m_db, std::move(q))
                     .addSnapshotListener([yo, gen, genPagina, primera](const db::Result<db::QuerySnapshot> &r) {
                         if (!yo || yo->m_generacion != gen)
                             return;
                         Entrega e = entregaDe(r, [&](const QString &id, const db::Document &d) {
                             return yo->mapeado(id, d);
                         });
                         e.lista.primera = e.conDatos && std::exchange(*primera, false);
                         // Applied after the callback returns: what it sets off may replace this listener.
                         ++yo->m_enCamino;
                         QMetaObject::invokeMethod(
                             yo,
                             [yo, gen, genPagina, e = std::move(e)]() mutable {
                                 if (!yo)
                                     return;
                                 --yo->m_enCamino;
                                 if (yo->m_generacion == gen)
                                     yo->aplicarPagina(genPagina, std::move(e));
                             },
                             Qt::QueuedConnection);
                     });
}

void FeedStore::aplicarMuro(Entrega e, int pedido)
{
    if (m_paginas.size() != 1) {
        Pagina p;
        p.posts = m_posts;
        p.generacion = ++m_generacionMuro;
        m_paginas.clear();
        m_ocultos = 0;
        m_paginas.push_back(std::move(p));
    }
    m_paginas.front().limite = pedido;
    aplicarPagina(m_paginas.front().generacion, std::move(e));
}

void FeedStore::aplicarPagina(quint64 generacion, Entrega e)
{
    const auto it = std::find_if(m_paginas.begin(), m_paginas.end(),
                                 [&](const Pagina &p) { return p.generacion == generacion; });
    if (it == m_paginas.end())
        return;   // a page listened again since
    const std::size_t indice = std::size_t(it - m_paginas.begin());
    Pagina &p = *it;
    const bool ultima = &p == &m_paginas.back();
    // Loading shows only on an empty wall: the same wall started again ends it with nothing to
    // tell when its first answer brings what it showed.
    bool visible = (m_cargando && m_posts.isEmpty()) || (ultima && m_cargandoMas);
    m_cargando = false;
    if (ultima)
        m_cargandoMas = false;
    p.llego = true;
    m_mayorRespuesta = std::max(m_mayorRespuesta, e.lista.total);
    // Full up to its bound with its stretch going on past the last post it holds.
    const bool llena = e.conDatos && p.hasta && e.lista.total >= kTopePagina && e.ultimo &&
                       e.ultimo->path() != p.hasta->path();
    bool cambiaron = false;
    if (!e.conDatos) {
        p.error = e.error;
    } else {
        p.error.reset();
        p.ultimo = std::move(e.ultimo);
        // A page listened again (closed, or the wall started again) answers first with what it
        // showed: the same records, nothing to lay out or paint again.
        const QList<FeedPostPtr> antes = e.lista.primera ? p.posts : QList<FeedPostPtr>();
        cambiaron = aplicarEntrega(p.posts, e.lista) && !(e.lista.primera && p.posts == antes);
    }
    std::optional<QString> error;
    for (const Pagina &q : m_paginas)
        if (q.error) {
            error = q.error;
            break;
        }
    if (error != m_error) {
        m_error = std::move(error);
        visible = true;
    }
    if (cambiaron) {
        rehacerVentana();
        marcarSubidasMuertas();
    }
    const bool hayMas = masQueLaVentana();
    if (hayMas != m_hayMas) {
        m_hayMas = hayMas;
        visible = true;
    }
    if (llena)
        partirPagina(indice);
    ++m_version;
    if (visible || cambiaron)
        emit cambio();
}

bool FeedStore::masQueLaVentana() const
{
    if (m_paginas.empty())
        return false;
    const Pagina &fin = m_paginas.back();
    return (fin.llego && !fin.error && !fin.hasta && fin.posts.size() >= fin.limite) || m_ocultos > 0;
}

void FeedStore::partirPagina(std::size_t i)
{
    // The rest of the stretch after the last post held is a page of its own, and the full page
    // ends at that post (listened again: the same posts, nothing changes).
    Pagina resto;
    resto.desde = m_paginas[i].ultimo;
    resto.hasta = m_paginas[i].hasta;
    m_paginas[i].hasta = m_paginas[i].ultimo;
    m_paginas.insert(m_paginas.begin() + std::ptrdiff_t(i) + 1, std::move(resto));
    escucharPagina(m_paginas[i + 1]);
    escucharPagina(m_paginas[i]);
}

void FeedStore::rehacerVentana()
{
    juntarPaginas();
    recontar();
    reindexar();
}

void FeedStore::juntarPaginas()
{
    m_ocultos = 0;
    if (m_paginas.size() == 1) {
        m_posts = m_paginas.front().posts;
        return;
    }
    // A post whose time moved it to another page is in both until the other page answers. The
    // window is the newest `limite` posts, as one listener of that size would give: a new post on
    // top pushes the oldest out of sight (its page keeps it, and the next page shows it again).
    QList<FeedPostPtr> todos;
    QSet<QString> vistos;
    qsizetype n = 0;
    for (const Pagina &p : m_paginas)
        n += p.posts.size();
    todos.reserve(n);
    vistos.reserve(n);
    for (const Pagina &p : m_paginas)
        for (const FeedPostPtr &post : p.posts) {
            if (vistos.contains(post->id))
                continue;
            vistos.insert(post->id);
            if (todos.size() < m_limite)
                todos.append(post);
            else
                ++m_ocultos;
        }
    m_posts = std::move(todos);
}

void FeedStore::aplicarGuardados(Entrega e)
{
    bool cambiaron;
    if (!e.conDatos) {
        // A failed listener reads as nothing saved.
        cambiaron = !m_guardados.isEmpty();
        m_guardados.clear();
    } else {
        // Listened again (the wall started again), its first answer brings what it held.
        const QList<FeedPostPtr> antes = e.lista.primera ? m_guardados : QList<FeedPostPtr>();
        cambiaron = aplicarEntrega(m_guardados, e.lista) && !(e.lista.primera && m_guardados == antes);
    }
    if (cambiaron)
        reindexar();
    ++m_version;
    if (cambiaron)
        emit cambio();
}

void FeedStore::recontar()
{
    QList<FeedPostPtr> recon;
    int sin = 0;
    for (const FeedPostPtr &p : std::as_const(m_posts)) {
        if (p->esReconocimiento)
            recon.append(p);
        if (p->esComunicado && !std::binary_search(p->lecturas.begin(), p->lecturas.end(), m_miUid))
            ++sin;
    }
    m_reconocimientos = std::move(recon);
    m_noConfirmados = sin;
}

int FeedStore::sinConfirmar(const QString &uid) const
{
    if (uid == m_miUid)
        return m_noConfirmados;
    return int(std::count_if(m_posts.begin(), m_posts.end(), [&](const FeedPostPtr &p) {
        return p->esComunicado && !std::binary_search(p->lecturas.begin(), p->lecturas.end(), uid);
    }));
}

void FeedStore::reindexar()
{
    QHash<QString, FeedPostPtr> m;
    m.reserve(m_guardados.size() + m_posts.size());
    for (const FeedPostPtr &p : std::as_const(m_guardados))
        m.insert(p->id, p);
    for (const FeedPostPtr &p : std::as_const(m_posts))
        m.insert(p->id, p);
    m_porId = std::move(m);
    // What was mapped is kept for the posts still held only, once no page's answer mapped for it
    // waits to be applied (pages answer one at a time: another page's apply must not drop them).
    if (m_enCamino == 0)
        m_mapeados.removeIf([&](const auto &par) { return !m_porId.contains(par.key()); });
}

void FeedStore::marcarSubidasMuertas()
{
    // Only the author's own client, and once per post and run: a photo still "subiendo" with no
    // upload of this run behind it was cut off when the app ended, and would spin forever.
    if (m_miUid.isEmpty() || !m_col)
        return;
    for (const FeedPostPtr &p : std::as_const(m_posts)) {
        if (!p->subiendo || p->autorUid != m_miUid || m_enVuelo.contains(p->id) || m_yaMarcadas.contains(p->id))
            continue;
        m_yaMarcadas.insert(p->id);
        m_col->document(p->id.toStdString())
            .update({{FieldPath::field("subiendo"), Value(false)}, {FieldPath::field("falloSubida"), Value(true)}});
    }
}

void FeedStore::cargarMas()
{
    if (!m_hayMas || m_cargandoMas || !m_col || m_paginas.empty())
        return;
    m_limite += kPagina;
    // The pages hold more than the window showed (new posts on top pushed them out of it): a
    // page's worth of them is shown at once; fewer are shown as the next page from the service
    // comes, which the window then fills to its new size (a short page was the load-more's last).
    if (m_ocultos >= kPagina || (m_ocultos > 0 && !m_paginas.back().ultimo)) {
        rehacerVentana();
        m_hayMas = masQueLaVentana();
        ++m_version;
        emit cambio();
        return;
    }
    if (!m_paginas.back().ultimo) {
        m_limite -= kPagina;
        return;
    }
    if (m_ocultos > 0) {
        // The few held are shown now, whatever the service's page brings.
        rehacerVentana();
        ++m_version;
    }
    m_cargandoMas = true;
    // The next 25 after the last page's last post are a page of their own, listened first so that
    // they come first; the last page is closed at that post (listened again: it keeps its posts
    // meanwhile, and its answer brings the same ones).
    Pagina nueva;
    nueva.desde = m_paginas.back().ultimo;
    m_paginas.back().hasta = m_paginas.back().ultimo;
    m_paginas.push_back(std::move(nueva));
    escucharPagina(m_paginas.back());
    escucharPagina(m_paginas[m_paginas.size() - 2]);
    unirPaginas();
    emit cambio();
}

void FeedStore::unirPaginas()
{
    // The closed pages only (the last one is open), the first two that fit in one page: its
    // listener over both stretches answers with the posts both held.
    for (std::size_t i = 0; int(m_paginas.size()) > m_paginasEscuchadas && i + 2 < m_paginas.size();) {
        Pagina &a = m_paginas[i];
        Pagina &b = m_paginas[i + 1];
        if (a.posts.size() + b.posts.size() > kTopePagina || !a.llego || !b.llego) {
            ++i;
            continue;
        }
        a.hasta = b.hasta;
        a.ultimo = b.ultimo;
        a.posts += b.posts;
        m_paginas.erase(m_paginas.begin() + std::ptrdiff_t(i) + 1);
        escucharPagina(m_paginas[i]);
    }
}

void FeedStore::recortar(int cuantos)
{
    if (iniciado())
        return;
    cuantos = std::max(kPagina, (cuantos + kPagina - 1) / kPagina * kPagina);
    if (m_posts.size() <= cuantos && m_limite <= cuantos)
        return;
    m_limite = std::min(m_limite, cuantos);
    if (m_posts.size() > cuantos) {
        m_posts.resize(cuantos);
        m_posts.squeeze();
        recontar();
        reindexar();
    }
    // One page of the newest again, as a first start has, holding what its answer held.
    m_paginas.clear();
    m_ocultos = 0;
    Pagina p;
    p.limite = m_limite;
    p.posts = m_posts;
    p.llego = true;
    m_paginas.push_back(std::move(p));
    ++m_version;
    emit cambio();
}

void FeedStore::ponerErrorAccion(std::optional<QString> t)
{
    if (t == m_errorAccion)
        return;
    m_errorAccion = std::move(t);
    emit errorAccionCambio();
}

template <class Campos>
void FeedStore::escribir(const QString &postId, Campos campos, const QString &falla)
{
    if (!m_col)
        return;
    QPointer<FeedStore> yo(this);
    m_col->document(postId.toStdString()).update(campos).then([yo, falla](const db::Status &s) {
        if (!s.ok() && yo)
            QMetaObject::invokeMethod(
                yo, [yo, falla] { if (yo) yo->ponerErrorAccion(falla); }, Qt::QueuedConnection);
    });
}

void FeedStore::reaccionar(const FeedPost &post, const QString &emoji)
{
    if (!m_col || m_miUid.isEmpty())
        return;
    const auto it = post.likes.constFind(m_miUid);
    const bool quitar = it != post.likes.cend() && *it == emoji;
    escribir(post.id, db::FieldInputs{{campoDeUsuario("likes", m_miUid), quitar ? db::FieldInput(FieldValue::deleteField()) : db::FieldInput(val(emoji))}},
             kFalloReaccion);
}

void FeedStore::alternarGuardado(const FeedPost &post)
{
    if (!m_col || m_miUid.isEmpty())
        return;
    const bool quitar = post.guardados.contains(m_miUid);
    escribir(post.id, db::FieldInputs{{campoDeUsuario("guardados", m_miUid), quitar ? db::FieldInput(FieldValue::deleteField()) : db::FieldInput(Value(true))}},
             kFalloGuardar);
}

void FeedStore::confirmarLectura(const FeedPost &post)
{
    if (!m_col || m_miUid.isEmpty() || post.lecturas.contains(m_miUid))
        return;
    escribir(post.id, db::FieldInputs{{campoDeUsuario("lecturas", m_miUid), FieldValue::serverTimestamp()}}, kFalloConfirmar);
}

void FeedStore::alternarFijada(const FeedPost &post)
{
    if (!m_col)
        return;
    escribir(post.id, db::FieldInputs{{FieldPath::field("fijada"), Value(!post.fijada)}}, kFalloFijar);
}

void FeedStore::editar(const FeedPost &post, const QString &contenido, const std::optional<QString> &titulo)
{
    const QString c = contenido.trimmed();
    if (!m_col || c.isEmpty())
        return;
    db::FieldInputs campos{{FieldPath::field("contenido"), val(c)}, {FieldPath::field("editada"), Value(true)}};
    if (titulo)
        campos.emplace_back(FieldPath::field("titulo"), val(titulo->trimmed()));
    m_col->document(post.id.toStdString()).update(campos);
}

void FeedStore::seguirPublicacion(db::Async<db::Status> escritura, std::optional<BorradorFallido> borrador, QString postId)
{
    QPointer<FeedStore> yo(this);
    if (!borrador) {
        escritura.then([yo](const db::Status &s) {
            if (!s.ok() && s.error().code() == db::Code::ResourceExhausted && yo)
                QMetaObject::invokeMethod(yo, [yo] { if (yo) yo->ponerErrorAccion(kPublicacionesSeguidas); }, Qt::QueuedConnection);
        });
        return;
    }
    auto guardado = std::make_shared<BorradorFallido>(std::move(*borrador));
    escritura.then([yo, guardado, postId](const db::Status &s) {
        if (s.ok() || !yo)
            return;
        const QString motivo = s.error().code() == db::Code::ResourceExhausted ? kPublicacionesSeguidas : kFalloPublicar;
        QMetaObject::invokeMethod(
            yo,
            [yo, guardado, postId, motivo] {
                if (!yo)
                    return;
                // The photo goes back to the draft, not to a post that is not there.
                yo->m_archivosFoto.remove(postId);
                yo->cancelarFoto(postId);
                guardado->motivo = motivo;
                yo->m_borradorFallido = std::move(*guardado);
                yo->ponerErrorAccion(motivo);
                emit yo->borradorFallidoCambio();
            },
            Qt::QueuedConnection);
    });
}

std::optional<FeedStore::BorradorFallido> FeedStore::tomarBorradorFallido()
{
    std::optional<BorradorFallido> r = std::exchange(m_borradorFallido, std::nullopt);
    if (r)
        emit borradorFallidoCambio();
    return r;
}

void FeedStore::eliminar(const FeedPost &post)
{
    if (!m_col)
        return;
    const db::DocumentReference ref = m_col->document(post.id.toStdString());
    QPointer<FeedStore> yo(this);
    db::Database *base = &m_db;
    [](QPointer<FeedStore> yo, db::Database *base, db::DocumentReference ref) -> QCoro::Task<void> {
        const db::CollectionReference comentarios = ref.collection("comentarios");
        const db::Result<db::QuerySnapshot> leidos = co_await comentarios.get();
        db::WriteBatch b = base->batch();
        if (leidos.ok())
            for (const db::DocumentSnapshot &d : leidos->documents())
                b.deleteDocument(comentarios.document(d.id()));
        b.deleteDocument(ref);
        db::Status s = co_await b.commit();
        if (!s.ok())
            s = co_await ref.deleteDocument();
        if (yo)
            yo->ponerErrorAccion(s.ok() ? std::nullopt : std::optional<QString>(kFalloEliminar));
    }(yo, base, ref);
}

void FeedStore::reconocer(const QString &paraUid, const QString &paraNombre, const QString &tipo, const QString &mensaje,
                          const QString &autorUid, const QString &autorNombre)
{
    if (!m_col || paraUid.isEmpty())
        return;
    const QString autor = TaIdentidad::miNombreParaGuardar(autorNombre);
    const db::Value vacio = Value(db::MapEntries{});
    seguirPublicacion(m_col->document().set(db::FieldInputs{
        {FieldPath::field("autor"), val(autor)},
        {FieldPath::field("autorUid"), val(autorUid)},
        {FieldPath::field("iniciales"), val(feedIniciales(autor))},
        {FieldPath::field("color"), Value(qint64(feedColorInt(autor.isEmpty() ? autorUid : autor)))},
        {FieldPath::field("puesto"), val(QStringLiteral("Reconocimiento"))},
        {FieldPath::field("contenido"), val(mensaje.trimmed())},
        {FieldPath::field("esComunicado"), Value(false)},
        {FieldPath::field("esReconocimiento"), Value(true)},
        {FieldPath::field("tipoReconocimiento"), val(tipo)},
        {FieldPath::field("paraUid"), val(paraUid)},
        {FieldPath::field("paraNombre"), val(TaIdentidad::nombreParaCopiar(paraNombre))},
        {FieldPath::field("fijada"), Value(false)},
        {FieldPath::field("ts"), FieldValue::serverTimestamp()},
        {FieldPath::field("likes"), vacio},
        {FieldPath::field("lecturas"), vacio},
        {FieldPath::field("guardados"), vacio},
        {FieldPath::field("comentarios"), Value(qint64(0))},
    }));
}
