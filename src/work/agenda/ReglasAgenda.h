#pragma once
// What the agenda and the work area's small sheets decide, as pure functions
// (tested as tables): the agenda's split into events to answer, upcoming and past ones with its
// texts; the overdue review's texts; the group editor's accent; the members sheet's two lists
// and who may change them. GUI thread only (dates in the work area's locale).
#include "work/EspaciosStore.h"
#include "work/TiendasTrabajo.h"

#include "model/personas/Persona.h"
#include "theme/color/TaColor.h"

#include <QDateTime>
#include <QHash>
#include <QList>

// --- agenda -----------------------------------------------------------------------------------

struct RepartoAgenda {
    QList<EventoAgenda> porResponder;   // upcoming, invited, not the creator, no answer; by date
    QList<EventoAgenda> proximos;       // every other upcoming event; by date
    QList<EventoAgenda> pasados;        // earlier than `ahora` or undated; most recent first
    QHash<QString, QString> nombreEspacio;   // space id -> name (the first space of an id wins)
};

// The split of `eventos` (ascending by date, as the store publishes them) at `ahora`. An event
// dated exactly `ahora` is upcoming; with an empty `miUid` nothing waits for an answer.
RepartoAgenda repartirAgenda(const QList<EventoAgenda> &eventos, const QList<Espacio> &espacios, const QString &miUid,
                             const QDateTime &ahora);
// "n sin responder" while something waits, else "n evento" / "n eventos".
QString subtituloAgenda(const RepartoAgenda &r, qsizetype total);
// The user's stored answer: "si", "no", or empty for anything else or none.
QString respuestaAgenda(const EventoAgenda &e, const QString &miUid);
// Earlier than `ahora`; an undated event never is.
bool esPasadoAgenda(const EventoAgenda &e, const QDateTime &ahora);
// The answer buttons show: a user who is invited, not its creator, to an event not past.
bool ofreceRespuestaAgenda(const EventoAgenda &e, const QString &miUid, bool pasado);
// "12 mar · 10:00", or "Sin fecha".
QString cuandoEventoAgenda(const EventoAgenda &e);
// "2 asistirán · 1 no · 3 sin responder" (from EventoAgenda::rsvp).
QString resumenRsvpAgenda(const EventoAgenda &e);

// The past events shown: the first 20 unless all are asked for.
inline constexpr int kPasadosAgenda = 20;
qsizetype pasadosMostradosAgenda(qsizetype total, bool verTodos);
// The show-more button's label ("Ver más (n)", "Ver menos"); none with 20 past events or fewer.
std::optional<QString> textoVerMasAgenda(qsizetype total, bool verTodos);

// --- overdue review ---------------------------------------------------------------------------

// "Traer a hoy", or "Traer n a hoy" with n chosen.
QString textoBotonAtrasadas(qsizetype elegidas);
// The task's list: `origen` trimmed of spaces and tabs, else "General".
QString listaTareaAtrasada(const QString &origen);

// --- space sheets -----------------------------------------------------------------------------

// The group editor's accent: the palette colour of the name trimmed of spaces and tabs
// (taHashEstable % 8, the colour the new chat stores), teal for an empty name.
TaColor acentoGrupoEspacio(const QString &nombre);
// A risk level's colour: red for "Alto", green for "Bajo", orange for anything else.
TaColor colorNivelRiesgo(const QString &nivel);
// The risk levels and event types the editors offer, in order.
const QStringList &tiposEventoEspacio();

// The space's creator or one of its administrators (a company administrator is not enough).
bool administraEspacioTrabajo(const Espacio &e, const QString &miUid);

struct RepartoMiembros {
    QList<Persona> dentro;   // the directory's people listed in `miembros`, in directory order
    // The others a picker may offer (Persona::elegible) whose name contains the trimmed search
    // (all of them without one).
    QList<Persona> fuera;
};
RepartoMiembros repartirMiembros(const Espacio &e, const QList<Persona> &personas, const QString &busqueda);
// The directory group's empty text: "Nadie coincide con «…»" for a search (as typed), else
// "Todo el directorio ya está dentro".
QString vacioDirectorioEspacio(const QString &busqueda);
