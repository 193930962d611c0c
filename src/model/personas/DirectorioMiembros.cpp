#include "model/personas/DirectorioMiembros.h"

#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QHash>
#include <QPointer>

#include <algorithm>


namespace {

// The directories alive, by database and company: a second area asking for the same company of
// the same session gets the same one. A database's entries go with it.
using Directorios = QHash<QString, std::weak_ptr<DirectorioMiembros>>;

QHash<const db::Database *, Directorios> &vivos()
{
    static QHash<const db::Database *, Directorios> v;
    return v;
}

// The fields of a member document that say only where he is: his session writes them every
// minute, and most views read none of them.
bool esDePresencia(const std::string &clave)
{
    return clave == "online" || clave == "ultVez";
}

// Both documents hold the same fields but for presence.
bool igualSalvoPresencia(const db::Value &a, const db::Value &b)
{
    if (!a.isMap() || !b.isMap())
        return a == b;
    // Entries are sorted by key: walked side by side, presence skipped on both.
    const db::MapEntries &x = a.mapValue(), &y = b.mapValue();
    auto i = x.begin(), j = y.begin();
    while (true) {
        while (i != x.end() && esDePresencia(i->first))
            ++i;
        while (j != y.end() && esDePresencia(j->first))
            ++j;
        if (i == x.end() || j == y.end())
            return i == x.end() && j == y.end();
        if (i->first != j->first || !(i->second == j->second))
            return false;
        ++i;
        ++j;
    }
}

QString idDe(const db::DocumentSnapshot &d)
{
    return QString::fromUtf8(d.id().data(), qsizetype(d.id().size()));
}

} // namespace

std::shared_ptr<DirectorioMiembros> DirectorioMiembros::de(db::Database &db, const QString &empresaId, Reloj &reloj)
{
    if (empresaId.isEmpty() || !db::Path::isValidId(empresaId.toStdString()))
        return nullptr;
    QHash<const db::Database *, Directorios> &todos = vivos();
    if (!todos.contains(&db))
        QObject::connect(&db, &QObject::destroyed, [base = &db] { vivos().remove(base); });
    std::weak_ptr<DirectorioMiembros> &hueco = todos[&db][empresaId];
    if (std::shared_ptr<DirectorioMiembros> hay = hueco.lock())
        return hay;
    // The last holder lets go: the listener goes now, the object once the event loop is back (it
    // may be the one emitting).
    std::shared_ptr<DirectorioMiembros> nuevo(new DirectorioMiembros(db, empresaId, reloj), [](DirectorioMiembros *d) {
        ++d->m_generacion;
        ++d->m_generacionCaducidad;
        d->m_listener.remove();
        if (auto it = vivos().find(&d->m_db); it != vivos().end())
            if (const auto h = it->find(d->m_empresaId); h != it->end() && h->expired())
                it->erase(h);
        d->deleteLater();
    });
    hueco = nuevo;
    nuevo->escuchar();
    return nuevo;
}

DirectorioMiembros::DirectorioMiembros(db::Database &db, QString empresaId, Reloj &reloj)
    : m_db(db), m_empresaId(std::move(empresaId)), m_reloj(reloj)
{
}

DirectorioMiembros::~DirectorioMiembros()
{
    m_listener.remove();
}

const FichaMiembro *DirectorioMiembros::ficha(const QString &id) const
{
    const auto it = m_indice.constFind(id);
    return it == m_indice.cend() ? nullptr : &m_fichas[*it];
}

void DirectorioMiembros::reintentar()
{
    if (!m_listener.active())
        escuchar();
}

QMetaObject::Connection DirectorioMiembros::seguir(QObject *vista, std::function<void()> adoptar,
                                                  std::function<bool()> vigente)
{
    const bool listo = escuchando() && cargado();
    reintentar();
    QMetaObject::Connection c = connect(this, &DirectorioMiembros::cambio, vista, adoptar);
    if (listo)
        QMetaObject::invokeMethod(
            vista,
            [v = QPointer<QObject>(vista), adoptar = std::move(adoptar), vigente = std::move(vigente)] {
                if (v && vigente())
                    adoptar();
            },
            Qt::QueuedConnection);
    return c;
}

void DirectorioMiembros::escuchar()
{
    ++m_generacion;
    m_listener.remove();
    const quint64 gen = m_generacion;
    QPointer<DirectorioMiembros> yo(this);
    auto primera = std::make_shared<bool>(true);
    m_listener = m_db.collection("empresas/" + m_empresaId.toStdString() + "/usuarios")
                     .addSnapshotListener([yo, gen, primera](const db::Result<db::QuerySnapshot> &r) {
                         if (!yo || yo->m_generacion != gen)
                             return;
                         // The documents are the client's (shared values); only the ids are made here. A time the
                         // service is still to stamp reads as the client's estimate.
                         QList<FichaMiembro> fichas;
                         std::optional<QSet<QString>> cambiadas;
                         std::optional<QString> error;
                         if (r.ok()) {
                             fichas.reserve(qsizetype(r->size()));
                             for (const db::DocumentSnapshot &d : r->documents())
                                 fichas.append({idDe(d), d.data(db::ServerTimestampBehavior::Estimate)});
                             if (!std::exchange(*primera, false)) {
                                 cambiadas.emplace();
                                 for (const db::DocumentChange &c : r->documentChanges())
                                     cambiadas->insert(QString::fromUtf8(c.document.id().data(), qsizetype(c.document.id().size())));
                             }
                         } else {
                             error = QString::fromStdString(r.error().message());
                             qCDebug(lcModel) << "directorio de miembros:" << *error;
                         }
                         // After the callback returns: what it sets off may remove this listener.
                         QMetaObject::invokeMethod(
                             yo,
                             [yo, gen, fichas = std::move(fichas), cambiadas = std::move(cambiadas),
                              error = std::move(error)]() mutable {
                                 if (!yo || yo->m_generacion != gen)
                                     return;
                                 if (error)
                                     yo->aplicarError(*error);
                                 else
                                     yo->aplicar(std::move(fichas), std::move(cambiadas));
                             },
                             Qt::QueuedConnection);
                     });
}

void DirectorioMiembros::aplicar(QList<FichaMiembro> fichas, std::optional<QSet<QString>> cambiadas)
{
    // Presence alone: every document named stays, in its place, with its other fields as held.
    m_soloPresencia = cambiadas && m_cargado && !m_error && fichas.size() == m_fichas.size();
    if (m_soloPresencia)
        for (const QString &id : std::as_const(*cambiadas)) {
            const auto it = m_indice.constFind(id);
            if (it == m_indice.cend() || *it >= fichas.size() || fichas[*it].id != id
                || !igualSalvoPresencia(m_fichas[*it].datos, fichas[*it].datos)) {
                m_soloPresencia = false;
                break;
            }
        }
    m_fichas = std::move(fichas);
    // The same documents in the same places keep the index.
    if (!m_soloPresencia) {
        m_indice.clear();
        m_indice.reserve(m_fichas.size());
        for (qsizetype i = 0; i < m_fichas.size(); ++i)
            m_indice.insert(m_fichas[i].id, i);
    }
    m_completa = !cambiadas || !m_cargado;
    m_ahora = m_reloj.ahora();
    if (m_completa) {
        m_cambiadas.clear();
        QList<std::pair<QString, db::Value>> docs;
        docs.reserve(m_fichas.size());
        for (const FichaMiembro &f : std::as_const(m_fichas)) {
            m_cambiadas.insert(f.id);
            docs.append({f.id, f.datos});
        }
        m_dir = TaDirectorio::mapear(docs, m_ahora);
    } else {
        m_cambiadas = std::move(*cambiadas);
        // Only what changed is mapped, and a map is touched only where its entry differs: the
        // views holding the previous one compare it at once (the same data) when nothing did.
        for (const QString &id : std::as_const(m_cambiadas)) {
            const FichaMiembro *f = ficha(id);
            if (!f) {
                if (m_dir.personas.contains(id))
                    m_dir.personas.remove(id);
                if (m_dir.presencia.contains(id))
                    m_dir.presencia.remove(id);
                continue;
            }
            const Persona p = Persona::mapear(id, f->datos);
            if (const auto it = m_dir.personas.constFind(id); it == m_dir.personas.cend() || !(*it == p))
                m_dir.personas.insert(id, p);
            const TaPresencia pr = TaPresencia::mapear(f->datos, m_ahora);
            if (const auto it = m_dir.presencia.constFind(id); it == m_dir.presencia.cend() || !(*it == pr))
                m_dir.presencia.insert(id, pr);
        }
        // A wake-up due and not yet run: every presence is read at this same moment, and those
        // gone stale travel with the delivery (a presence change of documents that stay).
        if (m_caducaEn && *m_caducaEn <= m_ahora) {
            m_cambiadas.unite(releerPresencia());
            m_caducaEn.reset();
            programarCaducidad(true);
        } else {
            programarCaducidad(false, m_cambiadas);
        }
    }
    if (m_completa)
        programarCaducidad(true);
    m_cargado = true;
    m_error.reset();
    publicar();
}

void DirectorioMiembros::publicar()
{
    ++m_revision;
    if (m_soloPresencia) {
        m_presenciaNombradas.unite(m_cambiadas);
    } else {
        m_presenciaDesde = m_revision;
        m_presenciaNombradas.clear();
    }
    emit cambio();
}

QSet<QString> DirectorioMiembros::releerPresencia()
{
    QSet<QString> cambiadas;
    for (const FichaMiembro &f : std::as_const(m_fichas)) {
        const TaPresencia pr = TaPresencia::mapear(f.datos, m_ahora);
        if (const auto it = m_dir.presencia.constFind(f.id); it != m_dir.presencia.cend() && !(*it == pr)) {
            m_dir.presencia.insert(f.id, pr);
            cambiadas.insert(f.id);
        }
    }
    return cambiadas;
}

void DirectorioMiembros::programarCaducidad(bool todas, const QSet<QString> &ids)
{
    if (todas)
        m_caducaEn.reset();
    std::optional<QDateTime> antes = m_caducaEn;
    const auto mirar = [&](const TaPresencia &p) {
        if (!p.online)
            return;
        const std::optional<QDateTime> fin = TaPresencia::caduca(p.online, p.ultVez);
        if (fin && (!m_caducaEn || *fin < *m_caducaEn))
            m_caducaEn = fin;
    };
    if (todas) {
        for (const TaPresencia &p : std::as_const(m_dir.presencia))
            mirar(p);
    } else {
        for (const QString &id : ids)
            if (const auto it = m_dir.presencia.constFind(id); it != m_dir.presencia.cend())
                mirar(*it);
    }
    if (!m_caducaEn || (!todas && antes == m_caducaEn))
        return;
    // The one wake-up asked for: an older one that still comes finds another generation.
    const quint64 gen = ++m_generacionCaducidad;
    const qint64 ms = std::max<qint64>(1, m_reloj.ahora().msecsTo(*m_caducaEn) + 1);
    QPointer<DirectorioMiembros> yo(this);
    m_reloj.programar(ms, this, [yo, gen] {
        if (yo && yo->m_generacionCaducidad == gen)
            yo->alCaducar();
    });
}

void DirectorioMiembros::alCaducar()
{
    if (!m_cargado || m_error)
        return;
    m_ahora = m_reloj.ahora();
    QSet<QString> idos = releerPresencia();
    programarCaducidad(true);
    if (idos.isEmpty())
        return;   // renewed meanwhile: the next one is asked for
    // A presence-only delivery: the same documents in their places, the stale ones named.
    m_cambiadas = std::move(idos);
    m_completa = false;
    m_soloPresencia = true;
    publicar();
}

void DirectorioMiembros::aplicarError(const QString &texto)
{
    ++m_generacion;
    ++m_generacionCaducidad;
    m_caducaEn.reset();
    m_listener.remove();   // not attached again until reintentar()
    m_fichas.clear();
    m_indice.clear();
    m_cambiadas.clear();
    m_completa = true;
    m_soloPresencia = false;
    m_dir = TaDirectorio{};
    m_cargado = true;
    m_error = texto;
    publicar();
}
