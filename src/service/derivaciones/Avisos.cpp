/*
 * Gathers the notices one commit gives rise to, person by person, and turns them into writes on
 * each person's inbox. avisar and avisarATodos filter a notice (membership, preference, right to
 * read its source), build it and queue it in m_porPersona; nothing reaches the batch until volcar.
 * That call drops notices from blocked senders, folds bursts, trims inboxes that have grown past
 * their mark, adds the mutations and the source index to the batch, and empties the queue, so it
 * comes after the calls that queue. Reads made through m_lector share one cache, m_leidos, which
 * the two preload methods fill in bulk.
 */
#include "service/derivaciones/Avisos.h"

#include "service/derivaciones/AvisosRetirados.h"
#include "service/derivaciones/Bloqueos.h"
#include "service/depositos/CamposDocumento.h"
#include "service/reglas/DireccionImagen.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>

namespace service::avisos {

using db::Value;

// Cuts a text to at most maximo code points, the ellipsis included, without splitting a grapheme.
// With maximo 6, "hola mundo" (10 points) keeps "hola " (5), loses the trailing space and comes
// back as "hola…". With maximo 0 the result is empty unless the text is.
std::string recortar(std::string_view texto, std::size_t maximo)
{
    const QString s = QString::fromUtf8(texto.data(), qsizetype(texto.size()));
    // Code points: a surrogate pair is one.
    auto puntos = [&s](qsizetype desde, qsizetype hasta) {
        std::size_t n = 0;
        for (qsizetype i = desde; i < hasta; ++i)
            if (!s[i].isLowSurrogate())
                ++n;
        return n;
    };
    if (puntos(0, s.size()) <= maximo)
        return s.toStdString();
    if (maximo == 0)
        return {};
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype corte = 0, previo = 0;
    std::size_t n = 0;
    while (true) {
        const qsizetype siguiente = f.toNextBoundary();
        if (siguiente < 0)
            break;
        // Graphemes set where a cut may fall, but the budget is counted in code points: an emoji
        // joined from several points uses up several. One point is kept for the ellipsis, and
        // maximo is at least 1 here, so the subtraction below cannot wrap. If the first grapheme
        // alone is too long, corte stays 0 and just the ellipsis is returned.
        n += puntos(previo, siguiente);
        if (n > maximo - 1)
            break;
        corte = siguiente;
        previo = siguiente;
    }
    qsizetype j = corte;
    while (j > 0 && (s[j - 1] == u' ' || s[j - 1] == u'\t' || s[j - 1] == u'\n'))
        --j;
    return (s.left(j) + QChar(0x2026)).toStdString();
}

// These types concern the person's own standing with a company, so avisar lets them through
// without a member record, a preference or a readable source.
bool esPersonal(std::string_view tipo)
{
    return tipo == "ingreso_aprobado" || tipo == "ingreso_rechazado" || tipo == "invitacion";
}

// The line that describes a type of notice, empty for a type not in the table, as the three of
// esPersonal are. The view points at a literal, so it stays valid after the call.
std::string_view lineaDelTipo(std::string_view tipo)
{
    static constexpr std::pair<std::string_view, std::string_view> kLineas[] = {
        {"mensajes", "Mensajes nuevos en tus chats"},
        {"menciones", "Cuando te etiquetan con @"},
        {"reconocimientos", "Cuando te reconocen en el Feed"},
        {"comentarios", "Actividad en tus publicaciones"},
        {"historias", "Cuando alguien de tu empresa publica una historia"},
        {"recordatorios", "Tus recordatorios personales"},
        {"tareas", "Cuando te asignan o vence una tarea"},
        {"tareas_completadas", "Cuando alguien termina una tarea que sigues"},
        {"solicitudes", "Cambios y nuevas solicitudes por revisar"},
        {"eventos", "Nuevos eventos en la agenda"},
        {"comunicados", "Comunicados oficiales del equipo"},
        {"acuerdos", "Avances y evidencia en tus compromisos"},
        {"decisiones", "Actividad en decisiones que sigues"},
        {"puestos", "Alguien entró sin puesto (si asignas puestos)"},
        {"ingresos", "Alguien pide unirse (si apruebas ingresos)"},
    };
    for (const auto &[clave, linea] : kLineas)
        if (clave == tipo)
            return linea;
    return {};
}

// Copies the text out, so the result outlives the document it was read from.
std::string textoDe(const db::Value *doc, std::string_view nombre)
{
    return std::string(texto(doc, nombre));
}

// Collects uids from fields that hold either one string or an array of them, skipping empty
// strings and other kinds of value. The result is sorted and without repeats: a field "b" and
// another ["a", "b", ""] give a, b.
std::vector<std::string> uidsDe(const db::Value *doc, std::initializer_list<std::string_view> campos)
{
    std::vector<std::string> r;
    for (std::string_view c : campos) {
        const Value *v = campo(doc, c);
        if (!v)
            continue;
        if (v->isString() && !v->stringValue().empty()) {
            r.push_back(v->stringValue());
        } else if (v->isArray()) {
            for (const Value &x : v->arrayValue())
                if (x.isString() && !x.stringValue().empty())
                    r.push_back(x.stringValue());
        }
    }
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

BandejaAvisos::BandejaAvisos(const ContextoDerivacion &c) : m_c(c)
{
    // The lambda holds this, so the object has to stay where it was built for as long as m_lector
    // is in use.
    m_lector = [this](const db::Path &p) -> const db::Value * {
        auto [it, nuevo] = m_leidos.try_emplace(p.toString());
        // A path is asked of despues once. When there is no document the empty entry stays in the
        // cache, and later reads answer null from it.
        if (nuevo)
            it->second = m_c.despues(p);
        return it->second ? &it->second->fields() : nullptr;
    };
}

const db::Value *BandejaAvisos::leer(const std::string &ruta) const
{
    return leerRuta(ruta, m_lector);
}

std::string BandejaAvisos::nombreDe(std::string_view e, std::string_view uid, std::string_view respaldo) const
{
    std::string nombre;
    // Both ids are checked before they are joined into a path, where a bad one could name some
    // other document. Without a usable name the fallback is respaldo, then "Alguien".
    if (!uid.empty() && db::Path::isValidId(uid) && db::Path::isValidId(e))
        nombre = textoDe(leer("empresas/" + std::string(e) + "/usuarios/" + std::string(uid)), "nombre");
    if (nombre.empty())
        nombre = std::string(respaldo);
    return nombre.empty() ? std::string("Alguien") : nombre;
}

// Reads a whole collection into the cache, once per collection, so that later reads of its
// documents need no look of their own.
void BandejaAvisos::precargar(const db::Path &coleccion)
{
    const std::string clave = coleccion.toString();
    if (!m_c.leerColeccion || std::find(m_precargadas.begin(), m_precargadas.end(), clave) != m_precargadas.end())
        return;
    m_precargadas.push_back(clave);
    std::set<std::string, std::less<>> delLote;
    // Documents this batch changes are left out: m_lector gets those from despues, and a row read
    // here would stand in for it. try_emplace likewise keeps whatever was read before.
    for (const db::DocumentUpdate &u : m_c.cambios)
        delLote.insert(u.path.toString());
    for (db::Document &d : m_c.leerColeccion(coleccion)) {
        std::string ruta = d.path().toString();
        if (!delLote.count(ruta))
            m_leidos.try_emplace(std::move(ruta), std::move(d));
    }
}

// The same for a list of scattered paths, read in one call. Paths of the batch, paths already
// cached and repeats are skipped.
void BandejaAvisos::precargarRutas(const std::vector<db::Path> &rutas)
{
    if (!m_c.leerVarios)
        return;
    std::set<std::string, std::less<>> delLote;
    for (const db::DocumentUpdate &u : m_c.cambios)
        delLote.insert(u.path.toString());
    std::vector<db::Path> faltan;
    for (const db::Path &p : rutas) {
        const std::string clave = p.toString();
        // The insertion leaves an empty entry, which the loop below fills for documents that are
        // found. A path that leerVarios does not return therefore counts as absent, and is not
        // looked up again.
        if (!delLote.count(clave) && m_leidos.try_emplace(clave).second)
            faltan.push_back(p);   // missing until read
    }
    if (faltan.empty())
        return;
    for (db::Document &d : m_c.leerVarios(faltan)) {
        const std::string clave = d.path().toString();
        m_leidos[clave] = std::move(d);
    }
}

// Queues one notice for one person and tells whether it was queued. Nobody is told of what he did
// himself, and a uid or company id unfit for a path is refused before any read.
bool BandejaAvisos::avisar(std::string_view uid, const Aviso &a)
{
    if (uid.empty() || !db::Path::isValidId(uid) || uid == a.actorUid || !db::Path::isValidId(a.empresaId))
        return false;
    const Identidad persona = Identidad::usuario(std::string(uid));
    if (!esPersonal(a.tipo)) {
        const db::Value *ficha = fichaDe(persona, a.empresaId, m_lector);
        if (!ficha)
            return false;
        // Only an explicit false silences a type; a missing preference, or one that is not a
        // boolean, lets the notice through.
        const db::Value *pref = campo(campo(ficha, "prefsNotif"), a.tipo);
        if (pref && pref->isBoolean() && !pref->boolValue())
            return false;
        // The rules are asked as the person to be told, so a notice does not carry the contents of
        // a document he may not read. A notice without a source is refused here.
        if (!a.fuente || !Reglas::permiteDocumento(persona, *a.fuente, Operacion::Leer, m_lector))
            return false;
    }
    std::vector<db::Value> &suyos = m_porPersona[std::string(uid)];
    // One commit tells him once of one thing (a batch that assigns a task and moves it again).
    for (const db::Value &v : suyos)
        if (texto(&v, "tipo") == a.tipo && texto(campo(&v, "destino"), "clase") == a.destino.clase &&
            texto(campo(&v, "destino"), "id") == a.destino.id &&
            texto(campo(&v, "destino"), "mensajeId") == a.destino.mensajeId)
            return false;
    suyos.push_back(construir(a));
    return true;
}

namespace {

// The actor of notice `v` when a block of him keeps it away: the answer to one's own join
// request is his, whoever gave it.
std::string_view bloqueable(const Value &v)
{
    // The answer is a view into v, so it must not outlive the notice. An empty one means no block
    // applies.
    const std::string_view tipo = texto(&v, "tipo");
    if (tipo == "ingreso_aprobado" || tipo == "ingreso_rechazado")
        return {};
    // An invitation names no actor: its sender is whoever invited (`remitente`).
    std::string_view actor = texto(&v, "actorUid");
    if (actor.empty())
        actor = texto(&v, "remitente");
    return db::Path::isValidId(actor) ? actor : std::string_view();
}

} // namespace

void BandejaAvisos::quitarBloqueados()
{
    // The block lists of everybody to be told counted in one look (conBloqueos); only a list
    // that holds somebody is read, one block at a time.
    std::vector<std::string> uids;
    // Only people with at least one blockable notice are asked about. conLista answers in the
    // order of uids, so the two are walked with one index.
    for (const auto &[uid, lista] : m_porPersona)
        if (std::any_of(lista.begin(), lista.end(), [](const Value &v) { return !bloqueable(v).empty(); }))
            uids.push_back(uid);
    const std::vector<bool> conLista = conBloqueos(m_c, uids);
    for (std::size_t i = 0; i < uids.size(); ++i) {
        if (!conLista[i])
            continue;
        const std::string lista = "bloqueos/" + uids[i] + "/personas/";
        std::vector<Value> &suyos = m_porPersona[uids[i]];
        suyos.erase(std::remove_if(suyos.begin(), suyos.end(),
                                   [&](const Value &v) {
                                       const std::string_view actor = bloqueable(v);
                                       // The block is the document's existence; its fields are not
                                       // looked at.
                                       return !actor.empty() && leer(lista + std::string(actor));
                                   }),
                    suyos.end());
        // A person left with nothing is taken out, so volcar neither counts nor trims his inbox
        // and he does not count towards kDifusion. The loop walks uids, not the map, so erasing
        // here is sound.
        if (suyos.empty())
            m_porPersona.erase(uids[i]);
    }
}

// Offers the notice to each member of the company, through the same checks as avisar. An empty
// admite admits everybody.
void BandejaAvisos::avisarATodos(const Aviso &a, const std::function<bool(std::string_view)> &admite)
{
    if (!m_c.documentosDe || !db::Path::isValidId(a.empresaId))
        return;
    const db::Result<db::Path> miembros = db::Path::fromSegments({"empresas", a.empresaId, "usuarios"});
    if (!miembros.ok())
        return;
    // Comes before the loop so that the member records avisar reads for each person are already
    // cached.
    precargar(*miembros);
    for (const db::Path &p : m_c.documentosDe(*miembros)) {
        const std::string_view uid = p.lastSegment();
        if (uid == a.actorUid || (admite && !admite(uid)))
            continue;
        avisar(uid, a);
    }
}

db::Value BandejaAvisos::construir(const Aviso &a) const
{
    std::string empresaNombre = textoDe(leer("empresas/" + a.empresaId), "nombre");
    if (empresaNombre.empty())
        empresaNombre = a.empresaId;
    db::MapEntries destino{{"clase", Value(a.destino.clase)}, {"id", Value(a.destino.id)}};
    if (!a.destino.mensajeId.empty())
        destino.emplace_back("mensajeId", Value(a.destino.mensajeId));
    if (!a.destino.seccion.empty())
        destino.emplace_back("seccion", Value(a.destino.seccion));
    if (!a.destino.conexionId.empty())
        destino.emplace_back("conexionId", Value(a.destino.conexionId));
    // The group leaves out mensajeId, so notices of different messages in chat c7 of company e1
    // share "chat/e1/c7".
    const std::string grupo = a.destino.clase == "chat" ? "chat/" + a.empresaId + "/" + a.destino.id
                                                        : a.destino.clase + "/" + a.empresaId + "/" + a.destino.id;
    db::MapEntries campos{{"tipo", Value(a.tipo)},
                          {"empresaId", Value(a.empresaId)},
                          {"empresaNombre", Value(empresaNombre)},
                          {"titulo", Value(recortar(a.titulo, kCaracteresTitulo))},
                          {"cuerpo", Value(recortar(a.cuerpo, kCaracteresCuerpo))},
                          {"destino", Value(std::move(destino))},
                          {"grupo", Value(grupo)},
                          {"creado", Value(m_c.hora)}};
    if (a.fuente)
        campos.emplace_back("fuente", Value(a.fuente->toString()));   // what deleting withdraws it (AvisosRetirados.h)
    if (!a.actorUid.empty()) {
        campos.emplace_back("actorUid", Value(a.actorUid));
        campos.emplace_back("actorNombre", Value(nombreDe(a.empresaId, a.actorUid, a.actorNombre)));
        const std::string foto =
            db::Path::isValidId(a.actorUid)
                ? textoDe(leer("empresas/" + a.empresaId + "/usuarios/" + a.actorUid), "fotoUrl")
                : std::string();
        // The address comes from a member's record, so it is copied into the notice only if it
        // passes the image address check.
        if (direccionImagenValida(foto))
            campos.emplace_back("actorFoto", Value(foto));
    } else if (db::Path::isValidId(a.remitenteUid)) {
        campos.emplace_back("remitente", Value(a.remitenteUid));   // for the bound and the blocks, not written
    }
    return Value(std::move(campos));
}

// The inbox size above which volcar trims, spread by uid so that inboxes filled by the same
// broadcasts do not all reach it in the same commit. The +1 makes the upper slack reachable:
// slacks of 10 and 19 would give h % 10, that is kMaximoPorPersona plus 10 to 19.
std::size_t marcaDe(std::string_view uid)
{
    // FNV-1a: the same mark for the same uid in every process and on every instance.
    std::uint32_t h = 2166136261u;
    for (const char ch : uid)
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    return kMaximoPorPersona + kHolguraMinima + h % (kHolguraMaxima - kHolguraMinima + 1);
}

// Blocks go first, since they decide who is still in m_porPersona and so whether this is a
// broadcast.
db::Status BandejaAvisos::volcar(db::Batch &salida)
{
    quitarBloqueados();
    // Time-ordered ids: the commit's time (unique and rising, Motor::horaDeCommit) and the
    // notice's place in it, fixed width, so that path order is the inbox's age order.
    char prefijo[32];
    // Zero padding makes text order equal number order: 42 becomes 0000000000000042, which sorts
    // before 0000000000000100.
    std::snprintf(prefijo, sizeof prefijo, "%016lld", static_cast<long long>(m_c.hora.toMicros()));
    // Every inbox counted in one look at the store where it can.
    std::vector<db::Path> bandejas;
    // bandejas[i] and cuantos[i] belong to the i-th person in the map's order, and the writing
    // loop below counts on it: no key may be added to or removed from m_porPersona in between.
    for (const auto &[uid, lista] : m_porPersona) {
        db::Result<db::Path> items = db::Path::fromSegments({"avisos", uid, "items"});
        if (!items.ok())
            return items.error();
        bandejas.push_back(std::move(*items));
    }
    IndiceAvisos indice;
    std::vector<std::size_t> cuantos;
    if (m_c.cuantosEnCada && bandejas.size() > 1)
        cuantos = m_c.cuantosEnCada(bandejas);
    // The senders' ledgers of every inbox, then the notices they name of this commit's senders,
    // each set in one look at the store.
    const bool difusion = m_porPersona.size() > kDifusion;
    // Two rounds, because the ids of the notices to read are known only once the ledgers have been
    // read. A broadcast does its own preloading further down.
    if (m_c.leerVarios && !m_porPersona.empty() && !difusion) {
        std::vector<db::Path> remitentes, ledgers;
        for (const auto &[uid, lista] : m_porPersona) {
            if (db::Result<db::Path> p = db::Path::fromSegments({"avisos", uid, "ritmo", "remitentes"}); p.ok())
                remitentes.push_back(std::move(*p));
            for (db::Path &p : lugaresDe(uid, lista))
                ledgers.push_back(std::move(p));
        }
        ledgers.insert(ledgers.end(), remitentes.begin(), remitentes.end());
        precargarRutas(ledgers);
        std::vector<db::Path> nombrados;
        // An id that is missing, not a string or unfit for a path is passed over; this list only
        // warms the cache.
        const auto nombrar = [&nombrados](const std::string &items, const db::Value *id) {
            if (id && id->isString())
                if (db::Result<db::Path> p = db::Path::parse(items + id->stringValue()); p.ok())
                    nombrados.push_back(std::move(*p));
        };
        for (const db::Path &r : remitentes) {
            const db::Value *doc = m_lector(r);
            const auto lista = m_porPersona.find(r.segment(1));
            if (!doc || !doc->isMap() || lista == m_porPersona.end())
                continue;
            const std::string items = "avisos/" + std::string(r.segment(1)) + "/items/";
            // A set, so that a sender with several notices in this commit has his ledger entry
            // gone through once.
            std::set<std::string_view> actores;
            for (const db::Value &v : lista->second)
                actores.insert(remitenteDe(v));
            for (std::string_view actor : actores) {
                const db::Value *suyo = actor.empty() ? nullptr : doc->get(actor);
                if (const db::Value *l = campo(suyo, "lugares"); l && l->isMap())
                    for (const auto &[clave, id] : l->mapValue())
                        nombrar(items, &id);
                nombrar(items, campo(suyo, "ultimo"));
            }
        }
        for (const auto &[uid, lista] : m_porPersona)
            for (db::Path &p : nombradosEnLugares(uid, lista, m_lector))
                nombrados.push_back(std::move(p));
        precargarRutas(nombrados);
    }
    // A commit that tells many: each sender's counted once for all of them (AvisosPlegados.cpp).
    PlegadoDifusion plegadoDifusion;
    if (difusion) {
        precargarRutas(remitentesDeDifusion(m_porPersona));
        // What it rewrites in place read in one look, for what each stood for and so that
        // applying the writes does not read them one by one.
        plegadoDifusion = plegarDifusion(m_porPersona, prefijo, m_c.hora, m_lector,
                                         [this](const std::vector<db::Path> &r) { precargarRutas(r); });
    }
    std::size_t i = 0;
    for (auto &[uid, lista] : m_porPersona) {
        const db::Path *items = &bandejas[i];
        // Keeps the last ones queued when a single commit brings more than an inbox holds.
        if (lista.size() > kMaximoPorPersona)
            lista.erase(lista.begin(), lista.end() - kMaximoPorPersona);
        // Takes the cheapest count on offer: the bulk one, then a count of this inbox, then the
        // length of its listing. With none of them it is 0.
        const std::size_t hay = i < cuantos.size() ? cuantos[i]
                                : m_c.cuantosEn    ? m_c.cuantosEn(*items)
                                : m_c.documentosDe ? m_c.documentosDe(*items).size()
                                                   : 0;
        ++i;
        // Each sender's burst folded (AvisosPlegados.cpp): what is left to create, and the
        // notices rewritten in place.
        Plegado plegado = difusion ? std::move(plegadoDifusion.porPersona[uid])
                                   : plegar(uid, std::move(lista), prefijo, m_c.hora, m_lector);
        lista = std::move(plegado.nuevos);
        // Nothing is removed up to the mark, then enough to come back down to kMaximoPorPersona,
        // so trimming is not repeated at each commit. With a maximum of 100 and a mark of 115, 113
        // stored and 2 new stay; 114 and 2 new make 116, and 16 go.
        if (hay + lista.size() > marcaDe(uid)) {
            const std::size_t sobran = hay + lista.size() - kMaximoPorPersona;
            std::vector<db::Path> viejos;
            if (m_c.leerColeccion) {
                // The oldest of whoever holds most go first; what this commit rewrites is as new.
                std::vector<db::Document> guardados = m_c.leerColeccion(*items);
                std::vector<db::Value> deAhora = lista;
                // Rewritten notices move from the stored side to the new side, so they are weighed
                // once, with their new fields, and are not chosen for deletion.
                for (const auto &[ruta, campos] : plegado.cambiados) {
                    std::erase_if(guardados, [&ruta](const db::Document &d) { return d.path() == ruta; });
                    deAhora.push_back(campos);
                }
                viejos = masViejosDeQuienMasTiene(guardados, deAhora, sobran);
            } else if (m_c.primerosDe) {
                // The first paths are the oldest notices, thanks to the fixed-width ids.
                viejos = m_c.primerosDe(*items, sobran);
            } else if (m_c.documentosDe) {
                viejos = m_c.documentosDe(*items);
                viejos.resize(std::min(viejos.size(), sobran));
            }
            for (db::Path &p : viejos) {
                // If a notice to be deleted was also to be rewritten, its rewrite is dropped; the
                // set, added later in the batch, would bring it back.
                std::erase_if(plegado.cambiados, [&p](const auto &c) { return c.first == p; });
                salida.mutations.push_back(db::Mutation::deleteDocument(std::move(p)));
            }
        }
        for (std::size_t k = 0; k < lista.size(); ++k) {
            char id[64];
            // Ids chosen by the folding are used first; the rest take their place in the list, so
            // the third notice ends in -002.
            if (k < plegado.ids.size())
                std::snprintf(id, sizeof id, "%s", plegado.ids[k].c_str());
            else
                std::snprintf(id, sizeof id, "%s-%03zu", prefijo, k);
            db::Result<db::Path> ruta = items->child(id);
            // An error here leaves salida with the mutations added so far and the queue not
            // cleared, so the batch is partial whenever the status is not ok.
            if (!ruta.ok())
                return ruta.error();
            if (m_c.nuevoSinLeer)
                m_c.nuevoSinLeer(*ruta);   // a fresh id: nothing there to look at
            // fuente is a view into lista[k], so it is indexed before the move below empties the
            // notice. The rewritten ones follow the same order, with ruta as well.
            if (const std::string_view fuente = texto(&lista[k], "fuente"); !fuente.empty())
                indice.anotar(fuente, uid, id);
            salida.mutations.push_back(db::Mutation::set(*ruta, std::move(lista[k])));
        }
        for (auto &[ruta, campos] : plegado.cambiados) {
            // A folded notice now tells of its newest event: indexed under it too, so deleting
            // that withdraws the notice.
            if (const std::string_view fuente = texto(&campos, "fuente"); !fuente.empty())
                indice.anotar(fuente, uid, ruta.lastSegment());
            salida.mutations.push_back(db::Mutation::set(std::move(ruta), std::move(campos)));
        }
        if (plegado.remitentes)
            salida.mutations.push_back(std::move(*plegado.remitentes));
        if (plegado.lugares)
            salida.mutations.push_back(std::move(*plegado.lugares));
    }
    for (db::Mutation &m : plegadoDifusion.remitentes)
        salida.mutations.push_back(std::move(m));
    // A second call would find nothing queued. The index is written last, once the notices of all
    // inboxes have been noted in it.
    m_porPersona.clear();
    return indice.volcar(salida);
}

} // namespace service::avisos
