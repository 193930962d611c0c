/*
 * Keeps a live query on one company's stories, turns each snapshot into groups by author, and
 * writes new stories, seen marks, deletions and reports. Data goes from the listener through
 * feedMapearHistoria to aplicar, which regroups it and emits cambio only when something differs.
 * start must open the collection first: without m_col, text and photo stories answer with a
 * message, and seen marks and deletions do nothing. stop raises m_generacion, and by that number
 * queued deliveries and photo uploads find out that the listen they began under has ended.
 */
#include "feed/FeedHistoriasStore.h"

#include "feed/FeedPost.h"
#include "feed/FeedReportes.h"
#include "media/subidas/ColaInterfaces.h"
#include "media/visor/TaFiltroURL.h"
#include "media/subidas/TaSubidaMedios.h"
#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QPointer>

#include <algorithm>

using namespace LectorCampos;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {
// The query sorts by expiry, latest first, so with more than 200 live stories the ones closest to
// expiring are left out.
constexpr int kLimite = 200;
// In seconds, as addSecs takes it: 24 hours.
constexpr qint64 kVida = 86'400;

db::Timestamp sello(const QDateTime &t)
{
    return db::Timestamp::fromMillis(t.toMSecsSinceEpoch());
}
} // namespace

// A stored 0x00336699 gives 0xFF336699. Zero means no colour, and one is then derived from the
// shown name.
quint32 FeedHistoria::colorAvatar() const
{
    // Opaque whatever the author wrote: a stored colour without its alpha would draw no disc.
    return color != 0 ? 0xFF000000u | quint32(color) : feedColorInt(autor);
}

// There is no failure answer: a field that cannot be read takes a default, so each document yields
// a story.
FeedHistoria feedMapearHistoria(const QString &id, const db::Value &datos)
{
    FeedHistoria h;
    h.id = id;
    // autorReal may stay empty and is what reports carry; autor is the one with the placeholder,
    // for display.
    h.autorReal = TaIdentidad::nombreParaCopiar(texto(datos.get("autor")).value_or(QString()));
    h.autor = h.autorReal.isEmpty() ? QStringLiteral("Sin nombre") : h.autorReal;
    h.autorUid = texto(datos.get("autorUid")).value_or(QString());
    h.iniciales = texto(datos.get("iniciales")).value_or(feedIniciales(h.autorReal));
    // A colour is 32 bits; anything else reads as none stored.
    const qint64 c = entero(datos.get("color")).value_or(0);
    // Both -1 and 0x100000000 become 0, which colorAvatar takes as no colour.
    h.color = c >= 0 && c <= 0xFFFFFFFFLL ? c : 0;
    h.tipo = texto(datos.get("tipo")).value_or(QStringLiteral("texto"));
    h.texto = texto(datos.get("texto")).value_or(QString());
    h.bg = entero(datos.get("bg")).value_or(0);
    h.url = texto(datos.get("url")).value_or(QString());
    // A photo only from the app's own storage, as a post's (FeedPost.cpp): one at any other
    // address is never fetched and the story shows it as text.
    if (!h.url.isEmpty() && !TaFiltroURL::archivo(h.url)) {
        // A text "Hola" becomes "Hola", a blank line and the address; without a text the address
        // stands alone.
        h.texto = h.texto.isEmpty() ? h.url : h.texto + QStringLiteral("\n\n") + h.url;
        h.url.clear();
        // The type must change along with the url, or reportar would file the story as a photo and
        // leave its text out.
        h.tipo = QStringLiteral("texto");
    }
    h.ts = fecha(datos.get("ts"));
    h.expira = fecha(datos.get("expira"));
    const db::Value *vistas = datos.get("vistas");
    if (vistas && vistas->isMap()) {
        // Only the keys count, each the uid of someone who saw the story; the value stored under
        // it is ignored.
        for (const auto &[uid, v] : vistas->mapValue()) {
            (void)v;
            h.vistas << qtexto(uid);
        }
        // Stories are compared with ==, which minds the order of this list: a fixed order keeps
        // the same viewers from looking like a change.
        h.vistas.sort();
    }
    return h;
}

// Drops what has expired, sorts the rest by creation time, then gathers it by author in order of
// first appearance. It depends on `ahora`, so the same list can give other groups later.
QList<FeedGrupoHistorias> feedAgruparHistorias(const QList<FeedHistoria> &historias, const QString &miUid,
                                               const QDateTime &ahora)
{
    QList<const FeedHistoria *> vivas;
    vivas.reserve(historias.size());
    // A story without an expiry is treated as ending one second from now, so it stays in. One that
    // expires exactly at `ahora` is out.
    const QDateTime sinExpira = ahora.addSecs(1);
    for (const FeedHistoria &h : historias)
        if (h.expira.value_or(sinExpira) > ahora)
            vivas << &h;
    // No creation time yet (the server's time is pending): the most distant past.
    std::stable_sort(vivas.begin(), vivas.end(), [](const FeedHistoria *a, const FeedHistoria *b) {
        // True only when a has no time and b has one. Two stories without a time compare as equal
        // and keep their delivered order, as the sort needs a consistent rule.
        if (!a->ts || !b->ts)
            return !a->ts && b->ts;
        return *a->ts < *b->ts;
    });
    // The hash has no useful order, so this list keeps it: as the stories come oldest first,
    // authors line up by their oldest live story.
    QStringList autores;
    QHash<QString, QList<FeedHistoria>> porAutor;
    for (const FeedHistoria *h : vivas) {
        auto it = porAutor.find(h->autorUid);
        if (it == porAutor.end()) {
            autores << h->autorUid;
            it = porAutor.insert(h->autorUid, {});
        }
        it->append(*h);
    }
    // Moves the user to the front without disturbing the others: B, me, C becomes me, B, C.
    std::stable_partition(autores.begin(), autores.end(), [&](const QString &u) { return u == miUid; });
    QList<FeedGrupoHistorias> grupos;
    grupos.reserve(autores.size());
    for (const QString &u : autores) {
        const QList<FeedHistoria> &lista = porAutor[u];
        // An author enters the list only together with a first story, so no group is empty. The
        // name, initials and colour shown are those of the oldest live story.
        const FeedHistoria &primera = lista.first();
        FeedGrupoHistorias g;
        g.id = u;
        g.autor = primera.autor;
        g.iniciales = primera.iniciales;
        g.color = primera.colorAvatar();
        g.autorReal = primera.autorReal;
        g.historias = lista;
        // Without a user nothing counts as seen.
        g.todasVistas = !miUid.isEmpty() && std::all_of(lista.begin(), lista.end(), [&](const FeedHistoria &h) {
            return h.vistas.contains(miUid);
        });
        grupos << std::move(g);
    }
    return grupos;
}

FeedHistoriasStore::FeedHistoriasStore(db::Database &db, Reloj &reloj, QObject *parent)
    : QObject(parent), m_db(db), m_reloj(reloj)
{
}

FeedHistoriasStore::~FeedHistoriasStore()
{
    stop();
}

void FeedHistoriasStore::stop()
{
    // Removing the listener does not take back deliveries already queued; the new number makes
    // them be dropped. The company, user and stories stay, so that start can tell whether it is
    // the same bar again. A photo upload is not cancelled here: subirFoto notices the change once
    // the upload ends.
    ++m_generacion;
    m_listener.remove();
    m_col.reset();
}

void FeedHistoriasStore::start(const QString &empresaId, const QString &miUid)
{
    // The same bar started again (the feed shown again) keeps its stories until the listen's first
    // answer, which tells the screens only what changed: emptied, it was a refresh of every screen
    // of the feed after the frame, and a frame, for the same stories.
    const bool otraVez = !empresaId.isEmpty() && empresaId == m_empresaId && miUid == m_miUid && !m_cargando;
    // Must come before the generation is copied for the new listener, since it raises the number.
    stop();
    m_empresaId = empresaId;
    m_miUid = miUid;
    // Another company or user, or a first load still unanswered: old stories must not show under
    // the new bar.
    if (!otraVez) {
        m_cargando = true;
        m_historias.clear();
        m_grupos.clear();
        emit cambio();
    }
    if (empresaId.isEmpty() || !db::Path::isValidId(empresaId.toStdString()))
        return;
    // Set only for a usable company id; the writing methods take its presence as the sign that the
    // wall is open.
    m_col = std::make_unique<db::CollectionReference>(
        m_db.collection("empresas/" + empresaId.toStdString() + "/historias"));
    const quint64 gen = m_generacion;
    QPointer<FeedHistoriasStore> yo(this);
    // The time bound is fixed when the listen starts. Stories that expire later can still be
    // delivered, and feedAgruparHistorias leaves them out of the groups.
    m_listener = m_col->where(FieldPath::field("expira"), db::Operator::Greater, Value(sello(m_reloj.ahora())))
                     .orderBy(FieldPath::field("expira"), db::Direction::Descending)
                     .limit(kLimite)
                     .addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
                         if (!yo || yo->m_generacion != gen)
                             return;
                         // An error empties the bar until the next delivery; it is not shown.
                         QList<FeedHistoria> lista;
                         if (r.ok())
                             for (const db::DocumentSnapshot &d : r->documents())
                                 lista << feedMapearHistoria(qtexto(std::string(d.id())), d.data());
                         // The result is handed over through the store's event queue, so aplicar
                         // runs on the store's own thread. stop or start may run while the call
                         // waits there, hence the second check of the generation.
                         QMetaObject::invokeMethod(
                             yo,
                             [yo, gen, lista = std::move(lista)]() mutable {
                                 if (yo && yo->m_generacion == gen)
                                     yo->aplicar(std::move(lista));
                             },
                             Qt::QueuedConnection);
                     });
}

void FeedHistoriasStore::aplicar(QList<FeedHistoria> lista)
{
    QList<FeedGrupoHistorias> grupos = feedAgruparHistorias(lista, m_miUid, m_reloj.ahora());
    // The groups are compared as well because time alone can change them: an equal list may have
    // lost an expired story. The first answer after loading is always announced, even an empty
    // one, so that screens leave the loading state.
    const bool igual = !m_cargando && lista == m_historias && grupos == m_grupos;
    m_historias = std::move(lista);
    m_grupos = std::move(grupos);
    m_cargando = false;
    if (!igual)
        emit cambio();
}

// Without an upload there is no progress. The state is checked only for a TaSubidaMedios; another
// kind of upload gives its fraction at once.
std::optional<double> FeedHistoriasStore::progresoFoto() const
{
    if (!m_subida)
        return std::nullopt;
    // Only while it sends (not while the picture is prepared or once it ended).
    if (const auto *t = dynamic_cast<const TaSubidaMedios *>(m_subida.get()); t && t->estado() != TaSubidaMedios::Estado::subiendo)
        return std::nullopt;
    return m_subida->fraccion();
}

void FeedHistoriasStore::ponerErrorFoto(std::optional<QString> t)
{
    if (t == m_errorFoto)
        return;
    m_errorFoto = std::move(t);
    emit cambio();
}

// The fields shared by text and photo stories; subirFoto adds the url later. The creation time
// comes from the server, while the expiry is counted from the local clock, the same one start and
// aplicar compare it with.
db::FieldInputs FeedHistoriasStore::camposNuevos(const QString &texto, qint64 bg, const QString &autorUid,
                                                 const QString &autorNombre, const QString &tipo) const
{
    // When this comes out empty the colour is derived from the uid instead.
    const QString nombre = TaIdentidad::miNombreParaGuardar(autorNombre);
    return {{FieldPath::field("autorUid"), Value(autorUid.toStdString())},
            {FieldPath::field("autor"), Value(nombre.toStdString())},
            {FieldPath::field("iniciales"), Value(feedIniciales(nombre).toStdString())},
            {FieldPath::field("color"), Value(qint64(feedColorInt(nombre.isEmpty() ? autorUid : nombre)))},
            {FieldPath::field("ts"), FieldValue::serverTimestamp()},
            {FieldPath::field("expira"), Value(sello(m_reloj.ahora().addSecs(kVida)))},
            {FieldPath::field("vistas"), Value::emptyMap()},
            {FieldPath::field("tipo"), Value(tipo.toStdString())},
            {FieldPath::field("texto"), Value(texto.toStdString())},
            {FieldPath::field("bg"), Value(bg)}};
}

namespace {

const QString kSinEmpresa = QStringLiteral("No se pudo publicar la historia: el muro todavía no ha abierto tu empresa. "
                                           "Vuelve a intentarlo en un momento.");

} // namespace

std::optional<QString> FeedHistoriasStore::crearTexto(const QString &texto, qint64 bg, const QString &autorUid,
                                                      const QString &autorNombre)
{
    if (!m_col)
        return kSinEmpresa;
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The write is not awaited: an empty answer means it was handed over, not that it was stored.
    m_col->document().set(camposNuevos(t, bg, autorUid, autorNombre, QStringLiteral("texto")));
    return std::nullopt;
}

std::optional<QString> FeedHistoriasStore::crearImagen(const FeedImagenElegida &imagen, const QString &texto,
                                                       const QString &autorUid, const QString &autorNombre)
{
    if (!m_col || m_empresaId.isEmpty())
        return kSinEmpresa;
    // One photo at a time, as the flag, the error and m_subida have room for a single upload.
    if (m_subiendoFoto)
        return QStringLiteral("Ya se está subiendo otra historia. Espera a que termine para publicar esta.");
    // Set before the coroutine is called, because it runs at once up to its first wait: without a
    // factory it ends inside the call and clears the flag there.
    m_subiendoFoto = true;
    m_errorFoto.reset();
    emit cambio();
    // The fields are built now, so the 24 hours count from this call and not from the end of the
    // upload.
    subirFoto(imagen, camposNuevos(texto.trimmed(), 0, autorUid, autorNombre, QStringLiteral("imagen")));
    return std::nullopt;
}

// Only asks for it: subirFoto clears the state when the upload answers, and a cancelled one leaves
// no error.
void FeedHistoriasStore::cancelarFoto()
{
    if (m_subida)
        m_subida->cancelar();
}

// The arguments are taken by value because the coroutine goes on after crearImagen has returned.
// The photo is uploaded first and the document written after, so no story is published without its
// picture.
QCoro::Task<> FeedHistoriasStore::subirFoto(FeedImagenElegida imagen, db::FieldInputs campos)
{
    QPointer<FeedHistoriasStore> yo(this);
    const quint64 gen = m_generacion;
    // Each ending passes through here while the store exists, so the flag and the upload are
    // released together before screens hear of it.
    const auto terminar = [yo](std::optional<QString> error) {
        if (!yo)
            return;
        yo->m_subida.reset();
        yo->m_subiendoFoto = false;
        yo->m_errorFoto = std::move(error);
        emit yo->cambio();
    };
    const QString prefijo = QStringLiteral("No se pudo subir la historia: ");
    std::shared_ptr<SubidaMedios> subida = fabricaSubida ? fabricaSubida() : nullptr;
    if (!subida) {
        terminar(prefijo + ErrorMedio{ErrorMedio::Tipo::otro}.mensaje());
        co_return;
    }
    // Shared with the store so cancelarFoto and progresoFoto can reach it; the local copy keeps it
    // alive during the wait if the store goes away.
    m_subida = subida;
    subida->alCambiar = [yo] {
        if (yo)
            emit yo->cambio();
    };
    PeticionSubida p;
    p.archivo = imagen.archivo;
    p.empresaId = m_empresaId;
    p.destino = DestinoMedio{DestinoMedio::Tipo::historia, {}};
    const ResultadoSubida r = co_await subida->subir(p);
    if (!yo)
        co_return;
    if (!r.medio) {
        const ErrorMedio e = r.error.value_or(ErrorMedio{});
        terminar(e.tipo == ErrorMedio::Tipo::cancelada ? std::nullopt : std::optional<QString>(prefijo + e.mensaje()));
        co_return;
    }
    // The store may have been stopped or moved to another company meanwhile: the story belongs
    // to the company it was started for.
    if (gen != m_generacion || !m_col) {
        terminar(prefijo + QStringLiteral("el muro se cerró antes de publicarla."));
        co_return;
    }
    campos.emplace_back(FieldPath::field("url"), Value(r.medio->url.toStdString()));
    const db::Status s = co_await m_col->document().set(campos);
    if (!yo)
        co_return;
    if (!s.ok()) {
        terminar(prefijo + QString::fromStdString(s.error().message()));
        co_return;
    }
    // Deleted only once the story is stored. After a failure or a cancellation the copy stays in
    // the scratch folder, where feedBarrerTemporales can remove it later.
    feedBorrarTemporal(imagen.archivo);
    terminar(std::nullopt);
}

void FeedHistoriasStore::marcarVista(const FeedHistoria &h)
{
    if (!m_col || m_miUid.isEmpty() || h.vistas.contains(m_miUid) || h.id.isEmpty())
        return;
    // Writes just the user's own entry and not the whole map, which would overwrite marks others
    // add meanwhile.
    m_col->document(h.id.toStdString()).update({{campoDeUsuario("vistas", m_miUid), Value(true)}});
}

void FeedHistoriasStore::eliminar(const QString &id)
{
    if (!m_col || id.isEmpty() || !db::Path::isValidId(id.toStdString()))
        return;
    // The local list is left alone; the story leaves the bar with the listener's next delivery.
    m_col->document(id.toStdString()).deleteDocument();
}

std::optional<db::Async<db::Status>> FeedHistoriasStore::reportar(const FeedHistoria &h, const QString &motivo,
                                                                 const QString &notas, const QString &miUid,
                                                                 const QString &miNombre)
{
    if (m_empresaId.isEmpty() || miUid.isEmpty() || h.autorUid.isEmpty() || h.autorUid == miUid)
        return std::nullopt;
    // Needs the company id but not the open collection, so it still works after stop. For company
    // e1 and story h7 the path is "empresas/e1/historias/h7". A photo story is described by a
    // fixed label in place of its text.
    return feedEscribirReporte(m_db, {m_empresaId, QStringLiteral("historia"), h.autorUid, h.autorReal, h.id,
                               QStringLiteral("empresas/%1/historias/%2").arg(m_empresaId, h.id),
                               h.tipo == QLatin1String("imagen") ? QStringLiteral("Historia con foto") : h.texto, motivo,
                               notas, miUid, miNombre});
}
