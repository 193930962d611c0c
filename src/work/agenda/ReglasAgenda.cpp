/*
 * Turns events, spaces, people and counts passed in by the caller into the groups, labels and
 * colours that the sheets display, keeping no changing state between calls. repartirAgenda sorts
 * events by combining ofreceRespuestaAgenda with respuestaAgenda, and subtituloAgenda then reads
 * its groups. The limit kPasadosAgenda is shared by pasadosMostradosAgenda and textoVerMasAgenda,
 * so the rows shown and the number on the button agree.
 */
#include "work/agenda/ReglasAgenda.h"

#include "work/FechasTrabajo.h"
#include "work/editores/PiezasEditor.h"

#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"


// --- agenda -----------------------------------------------------------------------------------

QString respuestaAgenda(const EventoAgenda &e, const QString &miUid)
{
    if (miUid.isEmpty())
        return {};
    const QString r = e.confirmaciones.value(miUid);
    // Any other stored value counts as no answer, so repartirAgenda keeps such an event among
    // those to answer.
    return r == QLatin1String("si") || r == QLatin1String("no") ? r : QString();
}

bool esPasadoAgenda(const EventoAgenda &e, const QDateTime &ahora)
{
    return e.fecha && *e.fecha < ahora;
}

bool ofreceRespuestaAgenda(const EventoAgenda &e, const QString &miUid, bool pasado)
{
    // Without the empty check, an empty id could match an empty entry in the guest list.
    return !miUid.isEmpty() && e.creadorUid != miUid && e.invitados.contains(miUid) && !pasado;
}

RepartoAgenda repartirAgenda(const QList<EventoAgenda> &eventos, const QList<Espacio> &espacios, const QString &miUid,
                             const QDateTime &ahora)
{
    RepartoAgenda r;
    for (const EventoAgenda &e : eventos) {
        // This is not the negation of esPasadoAgenda: an undated event fails both tests, and here
        // it goes to `pasados`.
        const bool proximo = e.fecha && *e.fecha >= ahora;
        if (!proximo)
            r.pasados.append(e);
        else if (ofreceRespuestaAgenda(e, miUid, false) && respuestaAgenda(e, miUid).isEmpty())
            r.porResponder.append(e);
        else
            r.proximos.append(e);
    }
    // The input is ascending, so past events were collected oldest first: 1 March, 3 March becomes
    // 3 March, 1 March.
    std::reverse(r.pasados.begin(), r.pasados.end());
    // QHash::insert would overwrite an existing name, hence the test that keeps the first one.
    for (const Espacio &s : espacios)
        if (!r.nombreEspacio.contains(s.id))
            r.nombreEspacio.insert(s.id, s.nombre);
    return r;
}

QString subtituloAgenda(const RepartoAgenda &r, qsizetype total)
{
    if (!r.porResponder.isEmpty())
        return QString::number(r.porResponder.size()) + QStringLiteral(" sin responder");
    return taConteo(total, QStringLiteral("evento"), QStringLiteral("eventos"));
}

QString cuandoEventoAgenda(const EventoAgenda &e)
{
    if (!e.fecha)
        return QStringLiteral("Sin fecha");
    return fechaCortaUI(*e.fecha) + QStringLiteral(" · ") + horaUI(*e.fecha);
}

QString resumenRsvpAgenda(const EventoAgenda &e)
{
    const EventoAgenda::Rsvp c = e.rsvp();
    // The verb is singular for exactly one: 0 gives "0 asistirán", 1 gives "1 asistirá".
    return QString::number(c.si) + QStringLiteral(" asistirá") + (c.si == 1 ? QString() : QStringLiteral("n")) +
           QStringLiteral(" · ") + QString::number(c.no) + QStringLiteral(" no · ") + QString::number(c.pendientes) +
           QStringLiteral(" sin responder");
}

qsizetype pasadosMostradosAgenda(qsizetype total, bool verTodos)
{
    // The explicit template argument is needed because kPasadosAgenda is an int and std::min can't
    // deduce one type from the two.
    return verTodos ? total : std::min<qsizetype>(total, kPasadosAgenda);
}

std::optional<QString> textoVerMasAgenda(qsizetype total, bool verTodos)
{
    if (total <= kPasadosAgenda)
        return std::nullopt;
    if (verTodos)
        return QStringLiteral("Ver menos");
    // The number is what remains hidden: 27 past events show 20 and give "Ver más (7)".
    return QStringLiteral("Ver más (%1)").arg(total - kPasadosAgenda);
}

// --- overdue review ---------------------------------------------------------------------------

QString textoBotonAtrasadas(qsizetype elegidas)
{
    return elegidas == 0 ? QStringLiteral("Traer a hoy") : QStringLiteral("Traer %1 a hoy").arg(elegidas);
}

QString listaTareaAtrasada(const QString &origen)
{
    const QString s = TaIdentidad::sinBlancosDeBorde(origen);
    return s.isEmpty() ? QStringLiteral("General") : s;
}

// --- space sheets -----------------------------------------------------------------------------

TaColor acentoGrupoEspacio(const QString &nombre)
{
    const QString s = TaIdentidad::sinBlancosDeBorde(nombre);
    if (s.isEmpty())
        return TaColor::cian();
    // The modulo relies on the palette having at least eight entries.
    const quint32 argb = paletaUidTrabajo()[std::size_t(taHashEstable(s) % 8)];
    return TaColor::deArgb(argb);
}

TaColor colorNivelRiesgo(const QString &nivel)
{
    if (nivel == QLatin1String("Alto"))
        return TaColor::rojo();
    if (nivel == QLatin1String("Bajo"))
        return TaColor::verde();
    return TaColor::naranja();
}

const QStringList &tiposEventoEspacio()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList t{QStringLiteral("Reunión"), QStringLiteral("Entrega"), QStringLiteral("Revisión"),
                               QStringLiteral("Recordatorio"), QStringLiteral("Otro")};
    return t;
}

bool administraEspacioTrabajo(const Espacio &e, const QString &miUid)
{
    // The empty check keeps an unknown user from matching a space whose creator id is empty too.
    return !miUid.isEmpty() && (e.admins.contains(miUid) || e.creadorUid == miUid);
}

RepartoMiembros repartirMiembros(const Espacio &e, const QList<Persona> &personas, const QString &busqueda)
{
    RepartoMiembros r;
    const QString q = TaIdentidad::sinBlancosDeBorde(busqueda);
    for (const Persona &p : personas) {
        // Membership is tested first, so a member stays in `dentro` even when the search doesn't
        // match the name or the person isn't eligible.
        if (e.miembros.contains(p.id))
            r.dentro.append(p);
        else if (p.elegible() && (q.isEmpty() || p.nombre.contains(q, Qt::CaseInsensitive)))
            r.fuera.append(p);
    }
    return r;
}

QString vacioDirectorioEspacio(const QString &busqueda)
{
    if (TaIdentidad::conTexto(busqueda))
        return QStringLiteral("Nadie coincide con «") + busqueda + QStringLiteral("»");
    return QStringLiteral("Todo el directorio ya está dentro");
}
