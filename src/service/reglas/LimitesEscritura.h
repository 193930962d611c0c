#pragma once
// How fast one member may create what lands on other people's screens: chats, messages, posts of
// the wall, reactions on them, comments, stories, agenda events, tasks given to somebody else,
// reports, internal requests, commitments and decisions (created, and changed). Each kind is a
// bucket per person: a burst
// at once, then one more every interval. A batch past any of them is refused whole
// (ResourceExhausted, 8) with the sentence of its kind, and counts for none. Documented in
// docs/reglas.md ("Ritmo de escritura").
#include "service/Identidad.h"
#include "service/reglas/Reglas.h"

#include "platform/db/Document.h"
#include "platform/db/Error.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace service {

// One person's bucket per uid: `rafaga` at once, then one more every `intervalo`. Store thread
// only (one per engine: instances of a shared store each count their own).
class LimiteRafaga {
public:
    using Reloj = std::chrono::steady_clock;

    LimiteRafaga(int rafaga, std::chrono::milliseconds intervalo) : m_rafaga(rafaga), m_intervalo(intervalo) {}

    // Whether `uid` may take `n` more at `ahora`; when so, they are counted.
    bool admite(const std::string &uid, int n, Reloj::time_point ahora = Reloj::now());
    // Whether he could, counting nothing.
    bool cabe(const std::string &uid, int n, Reloj::time_point ahora = Reloj::now()) const;

private:
    struct Cubo {
        double fichas = 0;
        Reloj::time_point visto;
    };
    double fichas(const Cubo &c, Reloj::time_point ahora) const;

    int m_rafaga;
    std::chrono::milliseconds m_intervalo;
    std::unordered_map<std::string, Cubo> m_cubos;
};

namespace limites {
// Posts of the wall (empresas/{e}/muro/{post}) a member creates.
inline constexpr int kRafagaPosts = 30;
inline constexpr std::chrono::milliseconds kIntervaloPosts{2000};
// Comments on the wall's posts (…/muro/{post}/comentarios/{c}).
inline constexpr int kRafagaComentarios = 40;
inline constexpr std::chrono::milliseconds kIntervaloComentarios{1500};
// Tasks a batch gives to somebody other than the caller (a task created or changed whose
// responsables, co-responsables, responsableUid or asignadoUid gain another person): one each.
inline constexpr int kRafagaTareasAjenas = 30;
inline constexpr std::chrono::milliseconds kIntervaloTareasAjenas{2000};

// Reports of content (empresas/{e}/reportes/{r}), each in the administrators' inbox.
inline constexpr int kRafagaReportes = 20;
inline constexpr std::chrono::milliseconds kIntervaloReportes{3000};
// Internal requests (empresas/{e}/solicitudes/{s}), each in its recipients' inbox.
inline constexpr int kRafagaSolicitudes = 30;
inline constexpr std::chrono::milliseconds kIntervaloSolicitudes{2000};
// Commitments and decisions (empresas/{e}/acuerdos/{d}, decisiones/{d}), one bucket for both.
inline constexpr int kRafagaRegistros = 30;
inline constexpr std::chrono::milliseconds kIntervaloRegistros{2000};
// Messages and thread replies (…/chats/{c}/mensajes/{m}, …/mensajes/{m}/hilo/{r}).
inline constexpr int kRafagaMensajes = 60;
inline constexpr std::chrono::milliseconds kIntervaloMensajes{1000};
// Stories (empresas/{e}/historias/{h}).
inline constexpr int kRafagaHistorias = 20;
inline constexpr std::chrono::milliseconds kIntervaloHistorias{3000};
// Agenda events (empresas/{e}/eventos/{ev}).
inline constexpr int kRafagaEventos = 30;
inline constexpr std::chrono::milliseconds kIntervaloEventos{2000};
// Reactions on posts: each post whose `likes.{uid}` of the caller a batch sets, changes or removes.
inline constexpr int kRafagaReacciones = 60;
inline constexpr std::chrono::milliseconds kIntervaloReacciones{1000};
// Changes to commitments and decisions that exist (their last-activity marks alone are none).
inline constexpr int kRafagaCambiosRegistros = 60;
inline constexpr std::chrono::milliseconds kIntervaloCambiosRegistros{1000};

inline constexpr std::string_view kChatsSeguidos =
    "Has creado demasiados chats seguidos. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kPostsSeguidos =
    "Has publicado demasiadas veces seguidas. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kComentariosSeguidos =
    "Has comentado demasiadas veces seguidas. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kTareasSeguidas =
    "Has asignado demasiadas tareas seguidas. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kReportesSeguidos =
    "Has enviado demasiados reportes seguidos. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kSolicitudesSeguidas =
    "Has creado demasiadas solicitudes seguidas. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kRegistrosSeguidos =
    "Has registrado demasiados compromisos o decisiones seguidos. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kMensajesSeguidos =
    "Has enviado demasiados mensajes seguidos. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kHistoriasSeguidas =
    "Has publicado demasiadas historias seguidas. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kEventosSeguidos =
    "Has creado demasiados eventos seguidos. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kReaccionesSeguidas =
    "Has reaccionado demasiadas veces seguidas. Espera un minuto y vuelve a intentarlo.";
inline constexpr std::string_view kCambiosRegistrosSeguidos =
    "Has cambiado demasiados compromisos o decisiones seguidos. Espera un minuto y vuelve a intentarlo.";
} // namespace limites

// What a client's batch (`cambios`, applied over the committed state `antes`) creates of each
// limited kind.
struct RecuentoEscritura {
    int chats = 0;
    int posts = 0;
    int comentarios = 0;
    int tareasAjenas = 0;
    int reportes = 0;
    int solicitudes = 0;
    int registros = 0;   // commitments and decisions
    int mensajes = 0;    // messages and thread replies
    int historias = 0;
    int eventos = 0;
    int reacciones = 0;  // posts whose reaction of the caller changes
    int cambiosRegistros = 0;   // commitments and decisions changed
};
RecuentoEscritura recontar(const Identidad &quien, const std::vector<db::DocumentUpdate> &cambios,
                           const Reglas::Lector &antes);

// The buckets of one engine.
class LimitesEscritura {
public:
    using Reloj = LimiteRafaga::Reloj;
    LimitesEscritura();
    // Off: every batch passes and nothing is counted (a load measurement; see
    // OpcionesServicio::ritmoEscritura).
    void activar(bool activo) { m_activo = activo; }

    // None when the batch passes (and it is counted in every bucket); otherwise the refusal of
    // the first kind it passes, and nothing is counted. The server's batches always pass.
    std::optional<db::Error> admite(const Identidad &quien, const std::vector<db::DocumentUpdate> &cambios,
                                    const Reglas::Lector &antes, Reloj::time_point ahora = Reloj::now());

private:
    LimiteRafaga m_chats;
    LimiteRafaga m_posts;
    LimiteRafaga m_comentarios;
    LimiteRafaga m_tareas;
    LimiteRafaga m_reportes;
    LimiteRafaga m_solicitudes;
    LimiteRafaga m_registros;
    LimiteRafaga m_mensajes;
    LimiteRafaga m_historias;
    LimiteRafaga m_eventos;
    LimiteRafaga m_reacciones;
    LimiteRafaga m_cambiosRegistros;
    bool m_activo = true;
};

} // namespace service
