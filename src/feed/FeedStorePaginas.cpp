// The wall store's window: its pages, each a listener of its own, how their answers make the
// window, and how pages are split, joined and cut (FeedStore.h).
#include "feed/FeedStore.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QPointer>

#include <algorithm>

using db::FieldPath;
using db::Value;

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
