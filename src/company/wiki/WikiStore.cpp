/*
 * Keeps one company's wiki list live, writes its articles and loads the groups they can be
 * restricted to. empezar() opens the query and each answer enters through aplicar(), which
 * replaces the list and raises the revision that readers use to know when to derive again.
 * guardar() and eliminar() do not touch the list in memory; their effect shows when the query
 * answers again. cargarGrupos() runs apart, as a coroutine, and m_empresa tells it whether its
 * result is still wanted.
 */
#include "company/wiki/WikiStore.h"

#include "company/comun/EscuchasEmpresa.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "platform/cliente/Database.h"
#include "platform/db/Timestamp.h"

#include <QCollator>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>

WikiStore::WikiStore(db::Database &db, QObject *parent) : TiendaEmpresa(db, parent) {}


// Clearing m_empresa also makes a cargarGrupos() still in flight drop its result. The articles
// already held stay in memory.
void WikiStore::stop()
{
    terminarRun();
    m_empresa.clear();
}

void WikiStore::empezar(const QString &empresaId)
{
    stop();
    // Loading again is seen at once (the list shows its placeholder, not the last failure).
    m_cargando = true;
    m_error.clear();
    m_misGrupos.clear();
    m_grupos.clear();
    // Emptying the groups changes what the user may read even though the articles are the same, so
    // the revision has to move as well.
    ++m_revision;
    emit cambio();
    // With an invalid id no query is opened and m_empresa stays empty, so no group load can be
    // applied either.
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    m_empresa = empresaId;
    m_ultimaEmpresa = empresaId;
    const auto q = m_db.collection(escuchasEmpresa::ruta(empresaId, "/wiki"))
                       .orderBy(db::FieldPath::field("actualizado"), db::Direction::Descending)
                       .limit(200);
    escucharConsulta(q, [this](const std::vector<escuchasEmpresa::Doc> &docs, const QString &e) {
        aplicar(escuchasEmpresa::mapear<ArticuloWiki>(docs), e);
    });
}

void WikiStore::aplicar(QList<ArticuloWiki> lista, const QString &error)
{
    // Compared before the members are overwritten. m_cargando is part of the test so that the
    // first answer after a start is announced even when it equals the list already held, for
    // instance when both are empty.
    const bool cambia = lista != m_articulos || m_cargando || error != m_error;
    m_articulos = std::move(lista);
    // Raised on each answer, changed or not, so a reader's next look derives its list again even
    // where no signal was sent.
    ++m_revision;
    m_cargando = false;
    m_error = error;
    if (cambia)
        emit cambio();
}

db::Async<db::Status> WikiStore::guardar(const QString &empresaId, const std::optional<ArticuloWiki> &original,
                                         const QString &titulo, const QString &contenido, const QString &tipo,
                                         const QString &modo, const QStringList &valores, const QList<AdjuntoEmp> &adjuntos, const QString &miUid,
                                         const QString &miNombre)
{
    const QString t = titulo.trimmed();
    // A refusal comes back as an already resolved result, so callers handle it exactly like one
    // from the service.
    if (!escuchasEmpresa::idValido(empresaId) || t.isEmpty() || (original && !escuchasEmpresa::idValido(original->id))) {
        auto [a, r] = db::Async<db::Status>::make();
        r.resolve(db::Status(db::Error(db::Code::InvalidArgument)));
        return a;
    }
    const QString efectivo = valores.isEmpty() ? QStringLiteral("todos") : modo;
    QStringList visiblePara;
    // Only "personas" fills visiblePara. Whoever saves is appended, so they keep access, and
    // repeats are dropped: values u2, u3, u2 saved by u1 give u2, u3, u1. In other modes the empty
    // list is still written, which clears the one left by an earlier save.
    if (efectivo == QLatin1String("personas")) {
        QSet<QString> vistos;
        QStringList todos = valores;   // named: a range over `QStringList(valores) << miUid` would dangle
        todos.append(miUid);
        for (const QString &u : todos)
            if (!u.isEmpty() && !vistos.contains(u)) {
                vistos.insert(u);
                visiblePara.append(u);
            }
    }
    db::FieldInputs f{{db::FieldPath::field("titulo"), t.toStdString()},
                      {db::FieldPath::field("tipo"), tipo.toStdString()},
                      {db::FieldPath::field("contenido"), contenido.toStdString()},
                      {db::FieldPath::field("adjuntos"), mapaAdjuntosEmp(adjuntos)},
                      {db::FieldPath::field("visibilidadModo"), efectivo.toStdString()},
                      {db::FieldPath::field("visibilidadValores"),
                       LectorCampos::valorListaTextos(efectivo == QLatin1String("todos") ? QStringList() : valores)},
                      {db::FieldPath::field("visiblePara"), LectorCampos::valorListaTextos(visiblePara)},
                      {db::FieldPath::field("actualizado"), db::FieldValue::serverTimestamp()}};
    const auto coleccion = m_db.collection(escuchasEmpresa::ruta(empresaId, "/wiki"));
    // The author and the creation time are set only here. An update never sends them, so an
    // administrator's edit does not change who the author is.
    if (!original) {
        f.push_back({db::FieldPath::field("autor"), TaIdentidad::miNombreParaGuardar(miNombre).toStdString()});
        f.push_back({db::FieldPath::field("autorUid"), miUid.toStdString()});
        f.push_back({db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()});
        return coleccion.document().set(f);
    }
    // A change of attachments or visibility alone adds no version; the stored history is then not
    // sent and stays as it is.
    if (t != original->titulo || contenido != original->contenido || tipo != original->tipo) {
        db::Array versiones;
        // The history in memory is walked from back to front and the replaced text is added at the
        // end, so the stored array runs from oldest to newest. The trimming below relies on that
        // order.
        for (auto it = original->versiones.crbegin(); it != original->versiones.crend(); ++it) {
            // Placeholder names are stored as an empty text, so that they do not pass for a real
            // person's name.
            const QString bajo = TaIdentidad::minusculasAscii(TaIdentidad::nombrePublico(it->porNombre));
            db::MapEntries m{{"titulo", it->titulo.toStdString()},
                             {"contenido", it->contenido.toStdString()},
                             {"tipo", it->tipo.toStdString()},
                             {"porNombre", bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta")
                                               ? std::string()
                                               : TaIdentidad::nombrePublico(it->porNombre).toStdString()}};
            if (!it->porUid.isEmpty())
                m.emplace_back("porUid", it->porUid.toStdString());
            if (it->ts)
                m.emplace_back("ts", db::Value(db::Timestamp::fromMillis(it->ts->toMSecsSinceEpoch())));
            versiones.push_back(db::Value(std::move(m)));
        }
        // The replaced version is dated by its own last update, not by this save; the local clock
        // serves only when the article has no such date. The name and uid stored with it are those
        // of the user who replaces it.
        const qint64 cuando = original->actualizado ? original->actualizado->toMSecsSinceEpoch()
                                                    : QDateTime::currentMSecsSinceEpoch();
        versiones.push_back(db::Value::map({{"titulo", original->titulo.toStdString()},
                                            {"contenido", original->contenido.toStdString()},
                                            {"tipo", original->tipo.toStdString()},
                                            {"porNombre", TaIdentidad::miNombreParaGuardar(miNombre).toStdString()},
                                            {"porUid", miUid.toStdString()},
                                            {"ts", db::Value(db::Timestamp::fromMillis(cuando))}}));
        constexpr std::size_t kVersiones = 20;
        // With 20 versions held, the new one makes 21 and the first, the oldest, is erased. The
        // size test also keeps the unsigned subtraction from wrapping.
        if (versiones.size() > kVersiones)
            versiones.erase(versiones.begin(), versiones.begin() + std::ptrdiff_t(versiones.size() - kVersiones));
        f.push_back({db::FieldPath::field("versiones"), db::Value(std::move(versiones))});
    }
    return coleccion.document(original->id.toStdString()).update(f);
}

db::Async<db::Status> WikiStore::eliminar(const QString &empresaId, const QString &id)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(id)) {
        auto [a, r] = db::Async<db::Status>::make();
        r.resolve(db::Status(db::Error(db::Code::InvalidArgument)));
        return a;
    }
    return m_db.document(escuchasEmpresa::ruta(empresaId, "/wiki/") + id.toStdString()).deleteDocument();
}

// Run it once the store has started on the same company, since the result is dropped if m_empresa
// differs at the end. The ids are taken by value because the coroutine outlives the caller's
// arguments when it suspends.
QCoro::Task<> WikiStore::cargarGrupos(QString empresaId, QString miUid)
{
    if (!escuchasEmpresa::idValido(empresaId) || miUid.isEmpty())
        co_return;
    // The store may be destroyed during a wait, so this pointer is tested after each co_await
    // before any member is used.
    QPointer<WikiStore> yo(this);
    const std::string uid = miUid.toStdString();
    const auto chats = m_db.collection(escuchasEmpresa::ruta(empresaId, "/chats"));
    QHash<QString, GrupoWikiEmp> porId;
    QStringList orden;
    // Merges by id, since one chat can answer several queries. The first sighting fixes the place
    // in orden and the last one fixes the content: a space with a chat's id keeps the chat's place
    // but brings its own name and mark.
    const auto guardar = [&](GrupoWikiEmp g) {
        if (!porId.contains(g.id))
            orden.append(g.id);
        porId.insert(g.id, std::move(g));
    };
    const std::vector<db::QueryReference> consultas{
        chats.where(db::FieldPath::field("miembros"), db::Operator::ArrayContains, db::Value(uid)),
        chats.where(db::FieldPath::field("esCanal"), db::Operator::Equal, db::Value(true)),
        chats.where(db::FieldPath::field("soloUid"), db::Operator::Equal, db::Value(uid)),
        chats.where(db::FieldPath::field("grupoDeEspacio"), db::Operator::Equal, db::Value(true)),
        chats.where(db::FieldPath::field("abierto"), db::Operator::Equal, db::Value(true)),
    };
    for (const db::QueryReference &q : consultas) {
        auto pedido = q.get();
        const db::Result<db::QuerySnapshot> r = co_await std::move(pedido);
        if (!yo)
            co_return;
        if (!r.ok())
            continue;   // a refused query: the others still count
        for (const db::DocumentSnapshot &d : r.value().documents()) {
            const QString id = LectorCampos::qtexto(std::string(d.id()));
            const db::Value datos = d.data();
            if (LectorCampos::booleano(datos.get("esDirecto")).value_or(false) || id.startsWith(QLatin1String("dm_")) ||
                LectorCampos::booleano(datos.get("esSolo")).value_or(false))
                continue;
            // A chat with a missing or empty member list is accepted; only a list that names
            // others and not the user excludes it.
            const std::optional<QStringList> miembros = LectorCampos::listaTextos(datos.get("miembros"));
            if (miembros && !miembros->isEmpty() && !miembros->contains(miUid))
                continue;
            guardar({id, LectorCampos::texto(datos.get("nombre")).value_or(QStringLiteral("Grupo")), false});
        }
    }
    auto espacios = m_db.collection(escuchasEmpresa::ruta(empresaId, "/espacios")).get();
    const db::Result<db::QuerySnapshot> r = co_await std::move(espacios);
    if (!yo)
        co_return;
    if (r.ok())
        for (const db::DocumentSnapshot &d : r.value().documents()) {
            const db::Value datos = d.data();
            const std::optional<QStringList> miembros = LectorCampos::listaTextos(datos.get("miembros"));
            // Stricter than for chats: a space without a member list is left out.
            if (!miembros || !miembros->contains(miUid))
                continue;
            guardar({LectorCampos::qtexto(std::string(d.id())),
                     LectorCampos::texto(datos.get("nombre")).value_or(QStringLiteral("Espacio")), true});
        }
    if (m_empresa != empresaId)   // stopped or moved to another company meanwhile
        co_return;
    QList<GrupoWikiEmp> lista;
    for (const QString &id : std::as_const(orden))
        lista.append(porId.value(id));
    // Numeric mode puts "Grupo 2" before "Grupo 10". Equal names keep the order in which they were
    // found, thanks to the stable sort.
    QCollator natural;
    natural.setNumericMode(true);
    natural.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(lista.begin(), lista.end(),
                     [&](const GrupoWikiEmp &a, const GrupoWikiEmp &b) { return natural.compare(a.nombre, b.nombre) < 0; });
    QSet<QString> ids(orden.begin(), orden.end());
    if (ids == m_misGrupos && lista == m_grupos)   // nothing new: nothing to redraw or count again
        co_return;
    m_misGrupos = std::move(ids);
    m_grupos = std::move(lista);
    // The group ids feed the reading rule, so lists derived with the old ones have to be
    // recomputed.
    ++m_revision;
    emit cambio();
}
