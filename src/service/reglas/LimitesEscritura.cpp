/*
 * Limits how fast a person may write by turning a batch into counts per kind and charging them to
 * token buckets. LimitesEscritura::admite has recontar compare the updates with the state before
 * the batch, then asks every set of buckets whether its count fits, and charges them only when all
 * agree. A LimiteRafaga keeps one bucket per uid, created at the first charge and refilled from
 * the elapsed time when it is used, so no timer is needed.
 */
#include "service/reglas/LimitesEscritura.h"
#include "service/depositos/CamposDocumento.h"
#include "service/reglas/ReglasTrabajo.h"
#include "service/reglas/SellosChats.h"

#include <algorithm>

namespace service {

// Works out the tokens at `ahora` without storing them: what was left plus the intervals gone by,
// fractions included, capped at the burst. With a burst of 30 and an interval of 2,000 ms, a
// bucket left at 0 holds 2.5 after 5 seconds. A time before `visto` earns nothing.
double LimiteRafaga::fichas(const Cubo &c, Reloj::time_point ahora) const
{
    const double ganadas = std::chrono::duration<double>(ahora - c.visto) / std::chrono::duration<double>(m_intervalo);
    return std::min<double>(m_rafaga, c.fichas + std::max(0.0, ganadas));
}

bool LimiteRafaga::cabe(const std::string &uid, int n, Reloj::time_point ahora) const
{
    if (n <= 0)
        return true;
    const auto it = m_cubos.find(uid);
    // An unknown uid counts as a full bucket, which is why admite can drop full ones without
    // changing an answer. An `n` above the burst never fits, however long the wait: 31 against a
    // burst of 30.
    return (it == m_cubos.end() ? double(m_rafaga) : fichas(it->second, ahora)) >= n;
}

bool LimiteRafaga::admite(const std::string &uid, int n, Reloj::time_point ahora)
{
    if (n <= 0)
        return true;
    auto [it, nuevo] = m_cubos.try_emplace(uid);
    Cubo &c = it->second;
    if (nuevo) {
        c.fichas = m_rafaga;
        c.visto = ahora;
    }
    // The refill must come before `visto` moves, or the elapsed time would read as zero. A refusal
    // below keeps the refill and takes nothing.
    c.fichas = fichas(c, ahora);
    // Taking the later time keeps the mark from going back, which would let the same stretch be
    // earned twice.
    c.visto = std::max(c.visto, ahora);
    if (c.fichas < n)
        return false;
    c.fichas -= n;
    // Buckets that are full again hold nothing worth keeping.
    if (m_cubos.size() > 4096)
        std::erase_if(m_cubos, [&](const auto &e) { return fichas(e.second, ahora) >= m_rafaga; });
    return true;
}

namespace {

// empresas/{e}/muro/{post} (4 segments) or empresas/{e}/muro/{post}/comentarios/{c} (6).
bool delMuro(const db::Path &p, std::size_t segmentos)
{
    // `segmentos` must be 4 or 6; segment(4) is read only for the longer path.
    return p.segmentCount() == segmentos && p.segment(0) == "empresas" && p.segment(2) == "muro" &&
           (segmentos == 4 || p.segment(4) == "comentarios");
}

// empresas/{e}/{coleccion}/{id}.
bool de(const db::Path &p, std::string_view coleccion)
{
    return p.segmentCount() == 4 && p.segment(0) == "empresas" && p.segment(2) == coleccion;
}

// A message or a thread reply of a company's chat or a connection's:
// {empresas|conexiones}/{x}/chats/{c}/mensajes/{m}[/hilo/{r}].
bool esMensaje(const db::Path &p)
{
    const std::size_t n = p.segmentCount();
    return (n == 6 || (n == 8 && p.segment(6) == "hilo")) && (p.segment(0) == "empresas" || p.segment(0) == "conexiones") &&
           p.segment(2) == "chats" && p.segment(4) == "mensajes";
}

// Whether the caller's own reaction on a post (`likes.{uid}`) differs before and after.
bool cambiaSuReaccion(const std::string &uid, const db::Value *antes, const db::Value &despues)
{
    const db::Value *previa = campo(campo(antes, "likes"), uid);
    const db::Value *nueva = campo(campo(&despues, "likes"), uid);
    // True when the reaction is set, replaced or removed; absent on both sides is no change.
    return previa ? !nueva || !(*previa == *nueva) : nueva != nullptr;
}

// A change of a commitment or decision beyond its last-activity marks.
bool cambiaElRegistro(const db::Value *antes, const db::Value &despues)
{
    for (std::string_view k : cambiados(antes, despues))
        if (k != "ultimaActividadTs" && k != "ultimaActividadUid")
            return true;
    return false;
}

} // namespace

RecuentoEscritura recontar(const Identidad &quien, const std::vector<db::DocumentUpdate> &cambios,
                           const Reglas::Lector &antes)
{
    RecuentoEscritura r;
    r.chats = chat::chatsNuevos(cambios, antes);
    for (const db::DocumentUpdate &u : cambios) {
        if (!u.document)
            continue;
        if (esMensaje(u.path)) {
            // Only a message absent before the batch counts; a change to an existing one does not.
            if (!antes(u.path))
                ++r.mensajes;
        } else if (de(u.path, "historias") || de(u.path, "eventos")) {
            if (!antes(u.path))
                ++(u.path.segment(2) == "historias" ? r.historias : r.eventos);
        } else if ((de(u.path, "acuerdos") || de(u.path, "decisiones")) && antes(u.path)) {
            // An existing record ends in this branch even when only its activity marks moved; a
            // new one fails the branch's condition and reaches the `registros` count below.
            if (cambiaElRegistro(antes(u.path), u.document->fields()))
                ++r.cambiosRegistros;
        } else if (delMuro(u.path, 4) && antes(u.path)) {
            // Reached only for an existing post; a new one is counted as a post further down,
            // whatever reactions it carries.
            if (cambiaSuReaccion(quien.uid, antes(u.path), u.document->fields()))
                ++r.reacciones;
        } else if (de(u.path, "tareas")) {
            if (trabajo::daAOtros(quien.uid, antes(u.path), u.document->fields()))
                ++r.tareasAjenas;
        } else if (de(u.path, "reportes") || de(u.path, "solicitudes") || de(u.path, "acuerdos") ||
                   de(u.path, "decisiones")) {
            if (antes(u.path))
                continue;
            const std::string_view c = u.path.segment(2);
            ++(c == "reportes" ? r.reportes : c == "solicitudes" ? r.solicitudes : r.registros);
        } else if (delMuro(u.path, 4) || delMuro(u.path, 6)) {
            if (antes(u.path))
                continue;
            ++(u.path.segmentCount() == 4 ? r.posts : r.comentarios);
        }
    }
    return r;
}

LimitesEscritura::LimitesEscritura()
    : m_chats(chat::LimiteChatsNuevos::kRafaga, chat::LimiteChatsNuevos::kIntervalo),
      m_posts(limites::kRafagaPosts, limites::kIntervaloPosts),
      m_comentarios(limites::kRafagaComentarios, limites::kIntervaloComentarios),
      m_tareas(limites::kRafagaTareasAjenas, limites::kIntervaloTareasAjenas),
      m_reportes(limites::kRafagaReportes, limites::kIntervaloReportes),
      m_solicitudes(limites::kRafagaSolicitudes, limites::kIntervaloSolicitudes),
      m_registros(limites::kRafagaRegistros, limites::kIntervaloRegistros),
      m_mensajes(limites::kRafagaMensajes, limites::kIntervaloMensajes),
      m_historias(limites::kRafagaHistorias, limites::kIntervaloHistorias),
      m_eventos(limites::kRafagaEventos, limites::kIntervaloEventos),
      m_reacciones(limites::kRafagaReacciones, limites::kIntervaloReacciones),
      m_cambiosRegistros(limites::kRafagaCambiosRegistros, limites::kIntervaloCambiosRegistros)
{
}

std::optional<db::Error> LimitesEscritura::admite(const Identidad &quien, const std::vector<db::DocumentUpdate> &cambios,
                                                  const Reglas::Lector &antes, Reloj::time_point ahora)
{
    if (quien.servidor || !m_activo)
        return std::nullopt;
    const RecuentoEscritura r = recontar(quien, cambios, antes);
    // The buckets are held by reference so that the charges reach the members. The order of the
    // rows decides which sentence a batch over several limits gets.
    const struct {
        LimiteRafaga &cubo;
        int n;
        std::string_view frase;
    } tipos[] = {{m_chats, r.chats, limites::kChatsSeguidos},
                 {m_posts, r.posts, limites::kPostsSeguidos},
                 {m_comentarios, r.comentarios, limites::kComentariosSeguidos},
                 {m_tareas, r.tareasAjenas, limites::kTareasSeguidas},
                 {m_reportes, r.reportes, limites::kReportesSeguidos},
                 {m_solicitudes, r.solicitudes, limites::kSolicitudesSeguidas},
                 {m_registros, r.registros, limites::kRegistrosSeguidos},
                 {m_mensajes, r.mensajes, limites::kMensajesSeguidos},
                 {m_historias, r.historias, limites::kHistoriasSeguidas},
                 {m_eventos, r.eventos, limites::kEventosSeguidos},
                 {m_reacciones, r.reacciones, limites::kReaccionesSeguidas},
                 {m_cambiosRegistros, r.cambiosRegistros, limites::kCambiosRegistrosSeguidos}};
    // Every kind is checked before any is charged, so a batch with one post and too many comments
    // does not use up a post.
    for (const auto &t : tipos)
        if (!t.cubo.cabe(quien.uid, t.n, ahora))
            return db::Error(db::Code::ResourceExhausted, std::string(t.frase));
    // These charges cannot be refused: each row has its own buckets, and the same `ahora` gives
    // the answer cabe has just given.
    for (const auto &t : tipos)
        t.cubo.admite(quien.uid, t.n, ahora);
    return std::nullopt;
}

} // namespace service
