/*
 * Turns what a voice note's message carries into typed items and a summary, and decides whether
 * the row under the note is offered. Stored maps pass through deGuardado, which drops the invalid
 * ones, and guardados keeps the parsed lists in a cache keyed by message id. seOfrece asks the
 * shared stores in turn: earlier answers, stored items, transcription length, summary, then the
 * phrase test. Hiding a note with olvidar leaves its data in place, so the readers of items and
 * failures check m_ocultos before they answer.
 */
#include "chat/voz/AccionesDetectadas.h"

#include "model/chats/FuncionesComunes.h"
#include "model/TaCalendarioTrabajo.h"
#include "model/personas/TaIdentidad.h"

#include <QTextBoundaryFinder>

namespace {

constexpr qsizetype kMaxTitulo = 1024;   // what an item's texts keep
constexpr qsizetype kMaxDetalle = 2048;

struct Meta {
    TaTipoPendienteVoz tipo;
    const char *texto;
    const char *nombre;
    const char *simbolo;
    quint32 oscuro;
    quint32 claro;
};
// The same symbols and colours as the record cards of the same kind; a request item has its own.
const Meta kMetas[] = {
    {TaTipoPendienteVoz::tarea, "tarea", "Tarea", "checkmark.square.fill", 0xFFFF4245, 0xFFFF383C},
    {TaTipoPendienteVoz::compromiso, "compromiso", "Compromiso", "doc.text.fill", 0xFFFF9230, 0xFFFF8D28},
    {TaTipoPendienteVoz::decision, "decision", "Decisión", "checkmark.seal.fill", 0xFFDB34F2, 0xFFCB30E0},
    {TaTipoPendienteVoz::solicitud, "solicitud", "Solicitud", "tray.full", 0xFF7B79F0, 0xFF5457E6},
    {TaTipoPendienteVoz::recordatorio, "recordatorio", "Recordatorio", "bell.fill", 0xFF30D158, 0xFF34C759},
    {TaTipoPendienteVoz::evento, "evento", "Evento", "calendar", 0xFFFFD600, 0xFFFFCC00},
};

// Linear search of the table. The reference points into static data, so it stays valid; a kind
// with no row gets the first one, the task's.
const Meta &meta(TaTipoPendienteVoz t)
{
    for (const Meta &m : kMetas)
        if (m.tipo == t)
            return m;
    return kMetas[0];
}

// The hint phrases, already lower-case and without accents.
const char *const kPistas[] = {
    "hay que", "tenemos que", "tienes que", "necesito que", "necesitamos", "te encargo", "me encargas", "porfa",
    "por favor", "favor de", "manda", "mandame", "revisa", "revisar", "confirma", "confirmar", "avisa", "avisame",
    "entrega", "entregar", "cotiza", "agenda", "agendar", "pendiente", "urge", "acordamos", "decidimos", "quedamos en",
    "se decide", "va a ser", "ya quedo", "de acuerdo en", "recuerda", "recordar", "no se te olvide", "no se me olvide",
    "acuerdate", "avisale", "necesito", "me puedes", "me pueden", "me prestas", "me autorizas", "solicito", "les pido",
    "te pido", "reembolso", "permiso", "vacaciones", "junta", "reunion", "cita", "visita", "nos vemos",
    "quedamos a las", "conferencia", "capacitacion",
};

// Counts what a reader sees as characters, not UTF-16 units: an emoji made of several units counts
// once. The finder starts at 0 and gives -1 past the end, so an empty text counts 0.
int grafemas(const QString &t)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
    int n = 0;
    while (f.toNextBoundary() != -1)
        ++n;
    return n;
}

} // namespace

namespace TaTiposPendienteVoz {
const QList<TaTipoPendienteVoz> &todos()
{
    static const QList<TaTipoPendienteVoz> l = {TaTipoPendienteVoz::tarea,     TaTipoPendienteVoz::compromiso,
                                                TaTipoPendienteVoz::decision,  TaTipoPendienteVoz::solicitud,
                                                TaTipoPendienteVoz::recordatorio, TaTipoPendienteVoz::evento};
    return l;
}
QString texto(TaTipoPendienteVoz t) { return QString::fromLatin1(meta(t).texto); }
// Exact, case-sensitive match on the stored word: "tarea" gives its kind, "Tarea" gives none.
std::optional<TaTipoPendienteVoz> deTexto(const QString &t)
{
    for (const Meta &m : kMetas)
        if (t == QLatin1String(m.texto))
            return m.tipo;
    return std::nullopt;
}
// Read as UTF-8 because "Decisión" has an accent; the stored words and symbol names are plain
// ASCII, so Latin-1 is enough for them.
QString nombre(TaTipoPendienteVoz t) { return QString::fromUtf8(meta(t).nombre); }
QString simbolo(TaTipoPendienteVoz t) { return QString::fromLatin1(meta(t).simbolo); }
TaColor color(TaTipoPendienteVoz t) { return taDinamico(meta(t).oscuro, meta(t).claro); }
} // namespace TaTiposPendienteVoz

// deGuardado does not consult this, so a stored decision or request that has a date still comes
// out with cuando set.
bool TaAccionDetectada::admiteFecha() const
{
    return tipo != TaTipoPendienteVoz::decision && tipo != TaTipoPendienteVoz::solicitud;
}

std::optional<TaAccionDetectada> TaAccionDetectada::deGuardado(const QMap<QString, QString> &g)
{
    const std::optional<TaTipoPendienteVoz> tipo = TaTiposPendienteVoz::deTexto(g.value(QStringLiteral("tipo")));
    if (!tipo)
        return std::nullopt;
    // Trimmed before the cut, so leading blanks do not use up the limit. A title of blanks ends up
    // empty and rejects the whole item.
    const QString titulo = g.value(QStringLiteral("titulo")).trimmed().left(kMaxTitulo);
    if (titulo.isEmpty())
        return std::nullopt;
    TaAccionDetectada a;
    a.id = QUuid::createUuid();
    a.tipo = *tipo;
    a.titulo = titulo;
    // A date that fits neither format is dropped alone: the item is kept, with cuando unset and
    // conHora false.
    const QString fecha = g.value(QStringLiteral("fecha"));
    if (!fecha.isEmpty()) {
        const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
        const auto enZona = [&](QDateTime d) {
            // setTimeZone keeps the clock reading and changes the instant: "2030-05-06T09:30"
            // stays 09:30 in the work zone, whatever the computer's zone. toTimeZone would shift
            // the hour instead.
            if (cal.zona.isValid())
                d.setTimeZone(cal.zona);
            return d;
        };
        // Each format must match the whole string, so a text fits one of them at most.
        // "2030-05-06" fails here and passes as dia, which leaves conHora false and cuando at the
        // start of that day.
        const QDateTime conHora = QDateTime::fromString(fecha, QStringLiteral("yyyy-MM-dd'T'HH:mm"));
        const QDate dia = QDate::fromString(fecha, QStringLiteral("yyyy-MM-dd"));
        if (conHora.isValid()) {
            a.cuando = enZona(conHora);
            a.conHora = true;
        } else if (dia.isValid()) {
            a.cuando = enZona(dia.startOfDay());
        }
    }
    // Presence of the key is what counts here: an empty "detalle" gives an optional holding an
    // empty string, not an unset one. The same goes for the two fields below.
    if (g.contains(QStringLiteral("detalle")))
        a.detalle = g.value(QStringLiteral("detalle")).left(kMaxDetalle);
    if (g.contains(QStringLiteral("responsableUid")))
        a.responsableUid = g.value(QStringLiteral("responsableUid")).left(128);
    if (g.contains(QStringLiteral("responsable")))
        a.responsableNombre = g.value(QStringLiteral("responsable")).left(kMaxTitulo);
    return a;
}

namespace TaFechasDichas {
bool hayDetector() { return false; }
std::optional<Fecha> primera(const QString &texto)
{
    if (!hayDetector() || texto.isEmpty())
        return std::nullopt;
    return std::nullopt;
}
} // namespace TaFechasDichas

// Tests run in order and the first hit wins. The minimum is 8 visible characters after trimming:
// "urge ya" has 7 and is refused before any phrase is looked at, while "urge hoy" has 8 and passes
// through "urge".
bool taHayPistaDeAccion(const QString &texto)
{
    const QString t = texto.trimmed();
    if (grafemas(t) < 8)
        return false;
    if (pareceCompromiso(t))
        return true;
    // Folded once for the whole loop, since the phrases are stored folded. They match anywhere,
    // even inside a longer word: "felicitaciones" counts through "cita".
    const QString plegado = taPlegar(t);
    for (const char *p : kPistas)
        if (plegado.contains(QLatin1String(p)))
            return true;
    return TaFechasDichas::primera(t).has_value();
}

TaPistaAccion &TaPistaAccion::compartida()
{
    static TaPistaAccion p;
    return p;
}

// The answer is remembered under clave alone: a later call with the same key and another text gets
// the first answer until the memo is emptied.
bool TaPistaAccion::hay(const QString &clave, const QString &texto)
{
    if (const auto it = m_memo.constFind(clave); it != m_memo.constEnd())
        return *it;
    // Emptied whole, and only on a miss, before the insertion: with 501 answers held, the next new
    // key leaves just its own, so the size never passes kMaximo.
    if (m_memo.size() >= kMaximo)
        m_memo.clear();
    const bool r = taHayPistaDeAccion(texto);
    m_memo.insert(clave, r);
    return r;
}

TaResumenesVoz &TaResumenesVoz::compartida()
{
    static TaResumenesVoz r;
    return r;
}

// An entry in m_resumenes wins and is returned as it stands; only the message's own text is
// trimmed and refused when blank.
std::optional<QString> TaResumenesVoz::resumen(const Mensaje &m) const
{
    if (const auto it = m_resumenes.constFind(m.id); it != m_resumenes.constEnd())
        return *it;
    const QString r = m.resumenIA.trimmed();
    if (r.isEmpty())
        return std::nullopt;
    return r;
}

std::optional<QString> TaResumenesVoz::fallo(const QString &msgId) const
{
    const auto it = m_fallos.constFind(msgId);
    return it == m_fallos.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

TaAccionesDetectadas &TaAccionesDetectadas::compartida()
{
    static TaAccionesDetectadas a;
    return a;
}

bool TaAccionesDetectadas::aplica(const Mensaje &m)
{
    return m.tipo == QLatin1String("audio") && !m.transcripcion.isEmpty() && !m.eliminado;
}

// A search in progress counts even for a hidden note, so that test comes first. Otherwise a hidden
// note answers false, though its result or failure is still held.
bool TaAccionesDetectadas::yaSePregunto(const QString &msgId) const
{
    if (m_enCurso.contains(msgId))
        return true;
    if (m_ocultos.contains(msgId))
        return false;
    return m_resultados.contains(msgId) || m_fallos.contains(msgId);
}

// A returned list has at least one item, so callers can test the optional alone. The checks before
// the cache make a hidden note, or one whose list is now empty, give none even if it was parsed
// earlier.
std::optional<QList<TaAccionDetectada>> TaAccionesDetectadas::guardados(const Mensaje &m)
{
    if (m_ocultos.contains(m.id) || m.pendientesIA.isEmpty())
        return std::nullopt;
    // The pointer belongs to the cache and a later insert may delete it, so a copy is returned. An
    // empty cached list means the note was parsed and had nothing valid.
    if (const QList<TaAccionDetectada> *leidos = m_hidratados.object(m.id))
        return leidos->isEmpty() ? std::nullopt : std::optional<QList<TaAccionDetectada>>(*leidos);
    QList<TaAccionDetectada> r;
    qsizetype coste = 1;   // a note with nothing valid is remembered too
    for (const QMap<QString, QString> &g : m.pendientesIA) {
        // The limit counts valid items; rejected maps do not use it up.
        if (r.size() >= kMaxGuardados)
            break;
        if (std::optional<TaAccionDetectada> a = TaAccionDetectada::deGuardado(g)) {
            // A cost of 32 per item plus its text lengths: one item titled "Llamar" and nothing
            // else gives 1 + 32 + 6 = 39.
            coste += 32 + a->titulo.size() + a->detalle.value_or(QString()).size() + a->responsableUid.value_or(QString()).size() +
                     a->responsableNombre.value_or(QString()).size();
            r << *a;
        }
    }
    // The cache takes ownership of the new list and would delete it at once if its cost passed
    // kMaxLeido. The field limits prevent that: 50 items of at most 32 + 1024 + 2048 + 128 + 1024
    // = 4256 give 212,801.
    m_hidratados.insert(m.id, new QList<TaAccionDetectada>(r), coste);
    return r.isEmpty() ? std::nullopt : std::optional<QList<TaAccionDetectada>>(r);
}

// A result in m_resultados replaces the stored items and may be an empty list, which guardados
// never returns.
std::optional<QList<TaAccionDetectada>> TaAccionesDetectadas::loEncontrado(const Mensaje &m)
{
    if (m_ocultos.contains(m.id))
        return std::nullopt;
    if (const auto it = m_resultados.constFind(m.id); it != m_resultados.constEnd())
        return *it;
    return guardados(m);
}

std::optional<QString> TaAccionesDetectadas::fallo(const QString &msgId) const
{
    if (m_ocultos.contains(msgId))
        return std::nullopt;
    const auto it = m_fallos.constFind(msgId);
    return it == m_fallos.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

// Signals only the first time a note is hidden, so repeated calls cause no further work in
// listeners.
void TaAccionesDetectadas::olvidar(const QString &msgId)
{
    if (m_ocultos.contains(msgId))
        return;
    m_ocultos.insert(msgId);
    emit cambio();
}

// Cheaper lookups come first; the phrase test, which folds the text, is the last resort.
bool TaAccionesDetectadas::seOfrece(const Mensaje &m)
{
    if (m.tipo != QLatin1String("audio"))
        return false;
    if (m.transcripcion.isEmpty() || m.eliminado)
        return false;
    TaAccionesDetectadas &a = compartida();
    if (a.yaSePregunto(m.id))
        return true;
    if (a.guardados(m))
        return true;
    // From 80 UTF-16 units after trimming, the length alone is enough. A text of 79 goes on to the
    // summary and phrase tests.
    if (aplica(m) && m.transcripcion.trimmed().size() > 79)
        return true;
    if (TaResumenesVoz::compartida().resumen(m))
        return true;
    return TaPistaAccion::compartida().hay(m.id, m.transcripcion);
}

namespace TaFilaAccionesVoz {
bool ofreceResumen(const Mensaje &m)
{
    return m.tipo == QLatin1String("audio") && !m.transcripcion.isEmpty() && !m.eliminado &&
           TaResumenesVoz::compartida().resumen(m).has_value();
}
QString etiquetaResumen(bool abierto)
{
    return abierto ? QStringLiteral("Ocultar el resumen") : QStringLiteral("Mostrar el resumen");
}
} // namespace TaFilaAccionesVoz
