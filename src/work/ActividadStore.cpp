/*
 * Reads activity log documents into entries, gives each kind its wording and symbol, and keeps two
 * live lists: one task's log and one user's log across records. Both stores share the same cycle:
 * let the old listener go, take a generation number, listen, and apply a delivery only if that
 * number is still current. A delivery replaces the entries or sets an error text, ends the loading
 * and emits cambio. The presentation functions are plain lookups in one table and do not depend on
 * the stores.
 */
#include "work/ActividadStore.h"

#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"
#include "platform/cliente/Database.h"

#include <QPointer>

using namespace LectorCampos;

EntradaActividad EntradaActividad::mapear(const QString &id, const db::Value &datos)
{
    // A missing or unreadable text field becomes an empty text, so one incomplete document does
    // not cost the whole list.
    const auto txt = [&](std::string_view k) { return texto(datos.get(k)).value_or(QString()); };
    EntradaActividad e;
    e.id = id;
    e.uid = txt("uid");
    e.nombre = TaIdentidad::nombrePublico(texto(datos.get("nombre")));
    e.tipo = txt("tipo");
    e.nota = txt("nota");
    e.ts = fecha(datos.get("ts"));
    e.evidencia = txt("evidencia");
    for (const QString &s : listaTextos(datos.get("evidencias")).value_or(QStringList()))
        if (!s.isEmpty())
            e.evidencias.append(s);
    // The single link joins the list at its front unless already there: evidencia "a" with
    // evidencias ["b"] gives ["a", "b"]. It has to follow the loop, which fills the list it
    // searches.
    if (!e.evidencia.isEmpty() && !e.evidencias.contains(e.evidencia))
        e.evidencias.prepend(e.evidencia);
    e.empresaId = txt("empresaId");
    e.entidad = txt("entidad");
    e.docId = txt("docId");
    e.titulo = txt("titulo");
    e.participantes = listaTextos(datos.get("participantes")).value_or(QStringList());
    e.accion = txt("accion");
    return e;
}

// After mapear a non-empty evidencia is already in evidencias; the fallback serves entries filled
// in some other way.
QStringList EntradaActividad::urlsEvidencia() const
{
    if (!evidencias.isEmpty())
        return evidencias;
    return evidencia.isEmpty() ? QStringList() : QStringList{evidencia};
}

QString tipoEfectivoActividad(const QString &tipo, const QString &accion)
{
    // Only nudges are refined by their accion; another kind passes through whatever its accion
    // says. A nudge with an unlisted accion stays "nudge", and each kind returned below has its
    // own row in kFilas.
    if (tipo != QLatin1String("nudge"))
        return tipo;
    if (accion == QLatin1String("estatus"))
        return QStringLiteral("estatusSolicitado");
    if (accion == QLatin1String("explicacion"))
        return QStringLiteral("explicacionSolicitada");
    if (accion == QLatin1String("avance"))
        return QStringLiteral("avanceReportado");
    return tipo;
}

namespace {

// The texts are UTF-8 literals, so readers must go through QString::fromUtf8 to keep the accents.
struct FilaActividad {
    const char *tipo;
    const char *verbo;
    const char *icono;
    const char *verboPropio;   // the same in the first person, after "Yo"
};

// One row per kind: its verb, its symbol and its verb in the first person.
constexpr FilaActividad kFilas[] = {
    {"creado", "creó", "plus.circle", "creé"},
    {"asignado", "asignó", "person.crop.circle.badge.checkmark", "asigné"},
    {"comenzado", "comenzó", "play.circle", "comencé"},
    {"completado", "completó", "checkmark.circle", "completé"},
    {"reabierto", "reabrió", "arrow.uturn.backward.circle", "reabrí"},
    {"comentado", "comentó", "text.bubble", "comenté"},
    {"evidencia", "agregó evidencia", "paperclip", "agregué evidencia"},
    {"adjunto", "adjuntó un archivo", "paperclip", "adjunté un archivo"},
    {"editado", "editó", "pencil.circle", "edité"},
    {"nudge", "mandó un recordatorio", "bell", "mandé un recordatorio"},
    {"aceptado", "aceptó", "hand.thumbsup", "acepté"},
    {"rechazado", "rechazó", "hand.thumbsdown", "rechacé"},
    {"estatusSolicitado", "preguntó cómo va", "questionmark.bubble", "pregunté cómo va"},
    {"avanceReportado", "reportó avance", "chart.bar.fill", "reporté avance"},
    {"explicacionSolicitada", "pidió más explicación", "exclamationmark.bubble", "pedí más explicación"},
    {"subtarea", "cambió las subtareas", "checklist", "cambié las subtareas"},
    {"fecha", "cambió la fecha", "calendar", "cambié la fecha"},
    {"prioridad", "cambió la prioridad", "flag.fill", "cambié la prioridad"},
    {"tipo", "cambió el tipo", "tag", "cambié el tipo"},
    {"progreso", "movió el avance", "percent", "moví el avance"},
    {"rsvp", "respondió", "calendar.badge.checkmark", "respondí"},
};

// Null for a kind without a row; the three lookups below then answer with their generic text. The
// first match wins, so a repeated kind would hide its later row.
const FilaActividad *fila(const QString &tipo)
{
    for (const FilaActividad &f : kFilas)
        if (tipo == QString::fromUtf8(f.tipo))
            return &f;
    return nullptr;
}

// A delivery of a log into a store's fields: its entries in the query's order (each one's id its
// document's id, or its whole path with `idPorRuta`) and no error, or the failure's text over the
// entries kept; the loading ends either way.
void aplicarEntrega(const db::Result<db::QuerySnapshot> &r, bool idPorRuta, QList<EntradaActividad> &entradas,
                    std::optional<QString> &error, bool &cargando)
{
    if (r.ok()) {
        QList<EntradaActividad> l;
        l.reserve(int(r->documents().size()));
        // Estimated times are asked for so that an entry whose ts the service has not settled yet
        // can still show a date.
        for (const db::DocumentSnapshot &d : r->documents())
            l.append(EntradaActividad::mapear(qtexto(idPorRuta ? d.path().toString() : std::string(d.id())),
                                              d.data(db::ServerTimestampBehavior::Estimate)));
        // The new list is built apart and moved in whole, so entradas is never seen half filled.
        entradas = std::move(l);
        error.reset();
    } else {
        error = mensajeErrorActividad(r.error());
    }
    cargando = false;
}

// A store's listener let go (a delivery already on its way finds another generation and is
// dropped) and its fields back to loading; whether that changed what the store shows.
bool soltarEscucha(quint64 &generacion, db::ListenerRegistration &listener, bool &cargando, std::optional<QString> &error)
{
    // The number moves before the listener is removed, so a delivery that still gets through
    // already fails its generation check.
    ++generacion;
    listener.remove();
    // Read before the two fields are reset. A store already loading and without an error gives
    // false, so a second stop() in a row emits nothing. The entries do not count because they are
    // left alone.
    const bool cambia = !cargando || error;
    cargando = true;
    error.reset();
    return cambia;
}

} // namespace

QString verboActividad(const QString &tipo)
{
    const FilaActividad *f = fila(tipo);
    return f ? QString::fromUtf8(f->verbo) : QStringLiteral("actualizó");
}

QString verboActividadPropio(const QString &tipo)
{
    const FilaActividad *f = fila(tipo);
    return f ? QString::fromUtf8(f->verboPropio) : QStringLiteral("actualicé");
}

QString iconoActividad(const QString &tipo)
{
    const FilaActividad *f = fila(tipo);
    return f ? QString::fromUtf8(f->icono) : QStringLiteral("circle");
}

// Several codes share one text when the user can do the same about them, as with a timeout and an
// unreachable service. Codes not listed fall to the general text, so the result is never empty.
QString mensajeErrorActividad(const db::Error &error)
{
    switch (error.code()) {
    case db::Code::DeadlineExceeded:
    case db::Code::Unavailable:
        return QStringLiteral("No hay conexión con el servidor. Revisa tu internet.");
    case db::Code::PermissionDenied:
        return QStringLiteral("El servidor no dejó leer la actividad. No es tu cuenta: hay que revisarlo de nuestro lado.");
    case db::Code::ResourceExhausted:
        return QStringLiteral("El servidor está saturado. Inténtalo en un momento.");
    case db::Code::FailedPrecondition:
        return QStringLiteral("El servidor todavía está preparando la actividad. Inténtalo en unos minutos.");
    case db::Code::Unauthenticated:
        return QStringLiteral("Tu sesión caducó. Vuelve a entrar.");
    default:
        return QStringLiteral("Algo salió mal al cargar la actividad. Inténtalo de nuevo.");
    }
}

ActividadStore::ActividadStore(QObject *parent) : QObject(parent) {}

// Does the same release as stop() but without the signal, so no receiver is called while the store
// is being destroyed.
ActividadStore::~ActividadStore()
{
    ++m_generacion;
    m_listener.remove();
}

void ActividadStore::stop()
{
    if (soltarEscucha(m_generacion, m_listener, m_cargando, m_errorMsg))
        emit cambio();
}

void ActividadStore::reintentar()
{
    // stop() leaves m_ultimaCol in place, which lets a stopped store be started again from here.
    // The argument refers to that very member, so start() must not clear it before using it.
    if (m_ultimaCol)
        start(*m_ultimaCol);
}

void ActividadStore::start(const db::CollectionReference &col)
{
    // The entries of the previous collection stay readable, with cargando true, until the first
    // delivery replaces them.
    stop();
    m_ultimaCol = col;
    // Taken after stop(), which has just moved the number; taken earlier, every delivery of the
    // new listener would look outdated.
    const quint64 gen = m_generacion;
    // The guarded pointer turns null when the store is destroyed, so the callback can check it
    // before touching a member.
    QPointer<ActividadStore> yo(this);
    m_listener = col.orderBy(db::FieldPath{"ts"}, db::Direction::Descending)
                     .limit(40)
                     .addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
                         // The null test must come first, since the generation is read through the
                         // pointer.
                         if (!yo || yo->m_generacion != gen)
                             return;
                         // The short document id is enough here: within one collection it is
                         // unique.
                         aplicarEntrega(r, false, yo->m_entradas, yo->m_errorMsg, yo->m_cargando);
                         emit yo->cambio();
                     });
}

RegistroGlobalStore::RegistroGlobalStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

// Releases the listener without emitting cambio, as the other store's destructor does.
RegistroGlobalStore::~RegistroGlobalStore()
{
    ++m_generacion;
    m_listener.remove();
}

void RegistroGlobalStore::stop()
{
    if (soltarEscucha(m_generacion, m_listener, m_cargando, m_errorMsg))
        emit cambio();
}

db::QueryReference RegistroGlobalStore::consulta(const QString &miUid, const FiltroEntidadActividad &entidad) const
{
    db::QueryReference q = m_db.collectionGroup("actividad").where(db::FieldPath{"participantes"},
                                                                     db::Operator::ArrayContains,
                                                                     db::Value(miUid.toStdString()));
    // A filter holding an empty text counts as no filter; otherwise it would ask for entries whose
    // entidad is empty.
    if (entidad.solo && !entidad.solo->isEmpty())
        q = q.where(db::FieldPath{"entidad"}, db::Operator::Equal, db::Value(entidad.solo->toStdString()));
    return q.orderBy(db::FieldPath{"ts"}, db::Direction::Descending).limit(kTope);
}

void RegistroGlobalStore::start(const QString &miUid, const FiltroEntidadActividad &entidad)
{
    stop();
    // Without a user the store ends idle instead of loading for ever. The remembered user and
    // filter stay those of the last real start, and so do the entries.
    if (miUid.isEmpty()) {
        m_cargando = false;
        emit cambio();
        return;
    }
    m_ultimoUid = miUid;
    m_ultimaEntidad = entidad;
    // stop() already moved the number; moving it once more is harmless, as the callback only needs
    // the value that is current once start() returns.
    const quint64 gen = ++m_generacion;
    QPointer<RegistroGlobalStore> yo(this);
    m_listener = consulta(miUid, entidad).addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
        if (!yo || yo->m_generacion != gen)
            return;
        // Whole paths serve as ids because this list mixes subcollections, where two documents may
        // share a short id.
        aplicarEntrega(r, true, yo->m_entradas, yo->m_errorMsg, yo->m_cargando);
        emit yo->cambio();
    });
}
