/*
 * Turns a stored task document into a Tarea and writes its attachments, subtasks and reminders
 * back as maps. mapearTarea drives the reading: it settles pending server times, looks up the
 * top-level fields in one pass, then fills the record, handing nested maps to the desdeMapa
 * functions and state, kind and people lists to the normalising helpers. Missing or mistyped
 * fields mostly become defaults instead of failing the whole task. Some steps depend on earlier
 * ones: the state needs the done flag, and the co-responsible list needs the final list of
 * responsible people. The rest answers questions about a loaded task, such as whether it is
 * finished or overdue, and builds ids and labels.
 */
#include "work/Tarea.h"
#include "work/ValoresTarea.h"

#include "model/LectorCampos.h"
#include "model/TaCalendarioTrabajo.h"
#include "model/personas/TaIdentidad.h"

#include "platform/db/ServerTimestamp.h"

#include <QSet>

#include <algorithm>

using namespace LectorCampos;

namespace {

using trabajo::instante;

// The people lists: ids that every task of theirs names again, read as common texts.
QStringList textos(const db::Value *v)
{
    // A missing or unreadable list becomes an empty one, so callers need only test isEmpty().
    return unicosOrdenados(LectorCampos::listaTextosComunes(v).value_or(QStringList()));
}

// Every entry a map, or none at all.
const db::Array *arrayDeMapas(const db::Value *v)
{
    // One entry that is not a map rejects the whole array, whereas an empty array is accepted and
    // returned. The pointer leads into `v`, so it is valid only while that value lives.
    if (!v || !v->isArray())
        return nullptr;
    for (const db::Value &e : v->arrayValue())
        if (!e.isMap())
            return nullptr;
    return &v->arrayValue();
}

std::optional<QString> textoDe(const db::Value &m, std::string_view clave)
{
    return LectorCampos::texto(m.get(clave));
}

} // namespace

const QStringList &estadosTarea()
{
    // Built once and returned by reference. These spellings are the canonical ones that
    // estadoTareaCanonico returns, and terminada() compares with "Completada" exactly, so a
    // changed spelling here must be changed there too.
    static const QStringList l = {QStringLiteral("Pendiente"),   QStringLiteral("En progreso"),
                                  QStringLiteral("Esperando información"), QStringLiteral("En revisión"),
                                  QStringLiteral("Aprobada"),    QStringLiteral("Bloqueada"),
                                  QStringLiteral("Completada"),  QStringLiteral("Cancelada")};
    return l;
}

QString estadoTareaCanonico(const std::optional<QString> &estado, bool hecha)
{
    const QString t = estado.value_or(QString()).trimmed();
    // The done flag decides only when the state is blank. With hecha true and "Pendiente" stored
    // the result is still "Pendiente"; terminada() covers that case by testing both.
    if (t.isEmpty())
        return hecha ? QStringLiteral("Completada") : QStringLiteral("Pendiente");
    // Case and outer blanks are forgiven: " en PROGRESO " gives "En progreso". A state outside the
    // list is kept, trimmed, instead of being replaced by a default.
    for (const QString &c : estadosTarea())
        if (t.compare(c, Qt::CaseInsensitive) == 0)
            return c;
    return t;
}

// Drops empty texts and repeats, keeping the order of first appearance; nothing is sorted. {"b",
// "", "a", "b"} gives {"b", "a"}.
QStringList unicosOrdenados(const QStringList &l)
{
    QStringList r;
    if (l.size() <= 8) {
        // A task's people lists hold one to a few: the ones kept so far are the set. Most have
        // nothing to drop, and are kept as they came (one list, not a copy of it).
        const auto sobra = [&](qsizetype i) { return l[i].isEmpty() || l.indexOf(l[i]) < i; };
        // Looks for the first entry to drop: an empty one, or one whose first occurrence lies
        // before it. If the scan reaches the end the list is already clean, and returning `l`
        // itself shares its data through Qt's implicit sharing.
        qsizetype i = 0;
        while (i < l.size() && !sobra(i))
            ++i;
        if (i == l.size())
            return l;
        for (const QString &s : l)
            if (!s.isEmpty() && !r.contains(s))
                r.append(s);
        return r;
    }
    // Longer lists use a hash set for the repeats, since searching the kept entries for each text
    // would grow with the square of the length.
    QSet<QString> vistos;
    for (const QString &s : l) {
        if (s.isEmpty() || vistos.contains(s))
            continue;
        vistos.insert(s);
        r.append(s);
    }
    return r;
}

QString descripcionDeDoc(const db::Value &datos)
{
    // "notas" is consulted only when "descripcion" yields no text; with neither, the description
    // is empty.
    if (auto d = textoNoVacio(datos.get("descripcion")))
        return *d;
    return LectorCampos::texto(datos.get("notas")).value_or(QString());
}

const QList<std::pair<QString, QString>> &recurrenciasTarea()
{
    static const QList<std::pair<QString, QString>> r = {{QStringLiteral("unica"), QStringLiteral("Una vez")},
                                                         {QStringLiteral("diario"), QStringLiteral("Diario")},
                                                         {QStringLiteral("semanal"), QStringLiteral("Semanal")},
                                                         {QStringLiteral("mensual"), QStringLiteral("Mensual")}};
    return r;
}

QString nombreRecurrencia(const QString &valor)
{
    // An unknown value is shown as "Una vez", but mapearTarea keeps the stored text in the record,
    // so the label alone does not reveal it.
    for (const auto &[v, nombre] : recurrenciasTarea())
        if (v == valor)
            return nombre;
    return QStringLiteral("Una vez");
}

QString tipoTareaId(const db::Value *v)
{
    // A missing kind and one made only of blanks both become "general", so the id is never empty.
    const QString t = recortarBlancos(LectorCampos::textoComun(v).value_or(QString()));
    return t.isEmpty() ? QStringLiteral("general") : t;
}

QString recortarBlancos(const QString &s)
{
    qsizetype i = 0, j = s.size();
    // Narrower than QString::trimmed(): only tabs and Unicode space separators count, the no-break
    // space among them. Line breaks stay, and they also stop the trimming: in "a \n" the final
    // newline protects the space before it.
    const auto blanco = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    while (i < j && blanco(s[i]))
        ++i;
    while (j > i && blanco(s[j - 1]))
        --j;
    return s.mid(i, j - i);
}

bool Tarea::terminada() const
{
    // Either sign is enough, because the flag and the state are stored separately and may
    // disagree. The comparison is exact, which works for mapped tasks because their state has been
    // through estadoTareaCanonico.
    return hecha || estado == QLatin1String("Completada");
}

qsizetype Tarea::subHechas() const
{
    return std::count_if(subtareas.cbegin(), subtareas.cend(), [](const Subtarea &s) { return s.hecha; });
}

bool Tarea::vencida(const QDateTime &ahora) const
{
    // Overdue goes by whole days: a task due today at 09:00 is not overdue at 18:00, while one due
    // yesterday at 23:59 is. The first two tests are repeated in vencidaDesde, but here they spare
    // working out the start of the day for tasks that cannot be overdue.
    return venceTs && !terminada() && vencidaDesde(TaCalendarioTrabajo::inicioDelDia(ahora));
}

bool Tarea::vencidaDesde(const QDateTime &inicioHoy) const
{
    // `inicioHoy` starts a day: the due day starts before it exactly when the due instant does.
    return venceTs && !terminada() && *venceTs < inicioHoy;
}

// Attachments ---------------------------------------------------------------------------

db::Value AdjuntoTarea::campos() const
{
    // Kind and url are always written; the other fields only when they hold something, and
    // desdeMapa gives the omitted ones their defaults on reading. `indice` is not written, as it
    // is the position in the array that the caller supplies.
    db::MapEntries m{{"tipo", trabajo::texto(tipo)}, {"url", trabajo::texto(url)}};
    if (!nombre.isEmpty())
        m.emplace_back("nombre", trabajo::texto(nombre));
    if (dur >= 1)
        m.emplace_back("dur", db::Value(dur));
    // A ratio that is absent, zero, negative or NaN is left out, since NaN > 0 is false.
    if (ar && *ar > 0)
        m.emplace_back("ar", db::Value(*ar));
    if (tamano >= 1)
        m.emplace_back("tamano", db::Value(tamano));
    if (!preview.isEmpty())
        m.emplace_back("preview", trabajo::texto(preview));
    return db::Value(std::move(m));
}

AdjuntoTarea AdjuntoTarea::desdeMapa(const db::Value &m, qint64 indice, const QString &nombrePorOmision)
{
    AdjuntoTarea a;
    a.url = textoDe(m, "url").value_or(QString());
    a.tipo = textoDe(m, "tipo").value_or(QStringLiteral("archivo"));
    // The caller picks the name for an unnamed attachment; mapearTarea passes an empty one for
    // those of comments.
    a.nombre = textoDe(m, "nombre").value_or(nombrePorOmision);
    a.indice = indice;
    a.dur = entero(m.get("dur")).value_or(0);
    a.ar = doble(m.get("ar"));
    a.tamano = entero(m.get("tamano")).value_or(0);
    a.preview = textoDe(m, "preview").value_or(QString());
    return a;
}

QString AdjuntoTarea::etiqueta(const QStringList &tipos)
{
    if (tipos.isEmpty())
        return {};
    // Kinds other than photo, video and voice count as files, so {"pdf", "zip"} is a uniform list
    // and gives "2 archivos".
    const auto clase = [](const QString &t) {
        return t == QLatin1String("foto") || t == QLatin1String("video") || t == QLatin1String("voz")
                   ? t
                   : QStringLiteral("archivo");
    };
    const QString primera = clase(tipos.first());
    // Kinds are compared after this grouping: {"foto", "foto"} gives "2 fotos", and {"foto",
    // "pdf"} gives "2 adjuntos".
    const bool una = std::all_of(tipos.begin(), tipos.end(), [&](const QString &t) { return clase(t) == primera; });
    const QString n = QString::number(tipos.size());
    if (!una)
        return n + QStringLiteral(" adjuntos");
    if (tipos.size() == 1) {
        if (primera == QLatin1String("foto"))
            return QStringLiteral("una foto");
        if (primera == QLatin1String("video"))
            return QStringLiteral("un video");
        if (primera == QLatin1String("voz"))
            return QStringLiteral("una nota de voz");
        return QStringLiteral("un archivo");
    }
    if (primera == QLatin1String("foto"))
        return n + QStringLiteral(" fotos");
    if (primera == QLatin1String("video"))
        return n + QStringLiteral(" videos");
    if (primera == QLatin1String("voz"))
        return n + QStringLiteral(" notas de voz");
    return n + QStringLiteral(" archivos");
}

// Subtasks, comments, reminders ----------------------------------------------------------

db::Value Subtarea::mapa() const
{
    // The text, the done flag and the id are always written, even when empty or false; the person
    // and the dates only when set.
    db::MapEntries m{{"texto", trabajo::texto(this->texto)}, {"hecha", db::Value(hecha)}, {"id", trabajo::texto(id)}};
    if (!responsableUid.isEmpty())
        m.emplace_back("responsableUid", trabajo::texto(responsableUid));
    if (venceTs)
        m.emplace_back("venceTs", instante(*venceTs));
    if (ts)
        m.emplace_back("ts", instante(*ts));
    return db::Value(std::move(m));
}

Subtarea Subtarea::desdeMapa(const db::Value &m, qint64 indice)
{
    // Read in one walk of the map: a task brings a handful of these with every version.
    static constexpr Claves<6> k({"id", "texto", "hecha", "responsableUid", "venceTs", "ts"});
    const auto c = k.leer(m);
    Subtarea s;
    // The reader is called with its namespace because the member `texto` would hide it inside this
    // class.
    s.id = recortarBlancos(LectorCampos::texto(c[k.de("id")]).value_or(QString()));
    // A subtask without an id gets one from its position, such as "sub-2" for the third entry. It
    // depends on the array's order until mapa() writes it out with the subtask.
    if (s.id.isEmpty())
        s.id = QStringLiteral("sub-") + QString::number(indice);
    s.texto = LectorCampos::texto(c[k.de("texto")]).value_or(QString());
    s.hecha = booleano(c[k.de("hecha")]).value_or(false);
    s.responsableUid = LectorCampos::textoComun(c[k.de("responsableUid")]).value_or(QString()).trimmed();
    s.venceTs = fecha(c[k.de("venceTs")]);
    s.ts = fecha(c[k.de("ts")]);
    return s;
}

QString ComentarioTarea::id() const
{
    // Position, author and time together form the id. A comment without a time uses 0, so entry 3
    // by "u1" gives "3-u1-0.0". Three decimals keep the milliseconds: 12500 ms is first "12.500"
    // and then "12.5".
    const double segundos = ts ? double(ts->toMSecsSinceEpoch()) / 1000.0 : 0.0;
    QString s = QString::number(segundos, 'f', 3);
    // Decimal seconds with at least one fractional digit ("12.5", "0.0").
    while (s.endsWith(QLatin1Char('0')) && !s.endsWith(QLatin1String(".0")))
        s.chop(1);
    return QString::number(indice) + QLatin1Char('-') + uid + QLatin1Char('-') + s;
}

QString RecordatorioTarea::id() const
{
    // Every field takes part, whatever the kind, so unused ones show as 0 or nothing: a first
    // reminder of 30 minutes before gives "0-antes-30-0-0-", ending in a dash for its empty hour.
    return QStringList{QString::number(indice), tipo, QString::number(minutos), QString::number(dias),
                       QString::number(dia), hora}
        .join(QLatin1Char('-'));
}

db::Value RecordatorioTarea::mapa() const
{
    // Only the fields that belong to the kind are written. A kind not listed below is written as
    // its `tipo` alone.
    db::MapEntries m{{"tipo", trabajo::texto(tipo)}};
    if (tipo == QLatin1String("antes")) {
        m.emplace_back("minutos", db::Value(minutos));
    } else if (tipo == QLatin1String("diario")) {
        m.emplace_back("hora", trabajo::texto(hora));
    } else if (tipo == QLatin1String("antesDia")) {
        m.emplace_back("dias", db::Value(dias));
        m.emplace_back("hora", trabajo::texto(hora));
    } else if (tipo == QLatin1String("semanal") || tipo == QLatin1String("mensual")) {
        m.emplace_back("dia", db::Value(dia));
        m.emplace_back("hora", trabajo::texto(hora));
    }
    return db::Value(std::move(m));
}

// The mapper ------------------------------------------------------------------------------

Tarea mapearTarea(const QString &id, const db::Value &entrada)
{
    // Server times still pending read as absent; the copy is only made when there are some.
    const db::Value resuelto = db::hasPendingServerTimestamps(entrada)
                                   ? db::resolveServerTimestamps(entrada, db::ServerTimestampBehavior::None)
                                   : db::Value();
    // The field pointers read below lead into this value, so `resuelto` must stay in scope for the
    // whole function. The null default doubles as the mark that no copy was made.
    const db::Value &datos = resuelto.isNull() ? entrada : resuelto;

    // The number in Claves<39> must match the count of names. The description is not among them:
    // descripcionDeDoc looks up its two fields itself.
    static constexpr Claves<39> k({"titulo",        "estado",         "prioridad",         "tipoTarea",
                                   "hecha",         "favorito",       "retrasada",         "venceTs",
                                   "conHora",       "completadaTs",   "ts",                "creadorUid",
                                   "responsables",  "observadores",   "corresponsables",   "aceptacion",
                                   "responsableUid", "responsable",   "asignadoUid",       "asignadoNombre",
                                   "asignadorUid",  "asignadorNombre", "asignadaTs",       "estadoAsignacion",
                                   "espacioId",     "chatId",         "origen",            "ubicacion",
                                   "recurrencia",   "tiempoSegundos", "avance",            "subtareas",
                                   "comentarios",   "recordatorios",  "adjuntos",          "ultimaActividadTs",
                                   "ultimaActividadUid", "vistoPor",  "pideEntrega"});
    const auto c = k.leer(datos);
    const auto txt = [&](int i) { return LectorCampos::texto(c[i]).value_or(QString()); };
    // The ids and kinds that the tasks of a list name alike: one text shared by their records.
    const auto comun = [&](int i) { return LectorCampos::textoComun(c[i]).value_or(QString()); };

    Tarea t;
    t.id = id;
    t.titulo = LectorCampos::texto(c[k.de("titulo")]).value_or(QStringLiteral("(Sin título)"));
    t.descripcion = descripcionDeDoc(datos);
    t.hecha = booleano(c[k.de("hecha")]).value_or(false);
    // `hecha` has to be read first, as it supplies the state when none is stored.
    t.estado = estadoTareaCanonico(LectorCampos::textoComun(c[k.de("estado")]), t.hecha);
    t.prioridad = LectorCampos::textoComun(c[k.de("prioridad")]).value_or(QStringLiteral("Media"));
    t.tipoTarea = tipoTareaId(c[k.de("tipoTarea")]);
    t.favorito = booleano(c[k.de("favorito")]).value_or(false);
    t.retrasada = booleano(c[k.de("retrasada")]).value_or(false);
    t.venceTs = fecha(c[k.de("venceTs")]);
    t.conHora = booleano(c[k.de("conHora")]).value_or(false);
    t.completadaTs = fecha(c[k.de("completadaTs")]);
    t.ts = fecha(c[k.de("ts")]);
    t.creadorUid = comun(k.de("creadorUid"));
    t.responsableUid = comun(k.de("responsableUid"));
    t.asignadoUid = comun(k.de("asignadoUid"));

    t.responsables = textos(c[k.de("responsables")]);
    // Without a usable list, the single-person fields stand in: first the responsible, then the
    // assignee unless it is the same person. A list that has entries wins, and these two fields
    // then add nobody to it.
    if (t.responsables.isEmpty()) {
        if (!t.responsableUid.isEmpty())
            t.responsables.append(t.responsableUid);
        if (!t.asignadoUid.isEmpty() && !t.responsables.contains(t.asignadoUid))
            t.responsables.append(t.asignadoUid);
    }
    t.observadores = textos(c[k.de("observadores")]);
    // Must follow the fallback above, so that a person who became responsible through it is not
    // also listed as co-responsible.
    for (const QString &u : textos(c[k.de("corresponsables")]))
        if (!t.responsables.contains(u))
            t.corresponsables.append(u);
    // Answers that are not text, or are empty, are skipped one by one; the others are still kept.
    if (const db::Value *a = c[k.de("aceptacion")]; a && a->isMap())
        for (const auto &[uid, v] : a->mapValue())
            if (v.isString() && !v.stringValue().empty())
                t.aceptacion.insert(qtexto(uid), qtexto(v.stringValue()));

    t.responsableNombre = TaIdentidad::nombrePublico(LectorCampos::texto(c[k.de("responsable")]));
    t.asignadoNombre = TaIdentidad::nombrePublico(LectorCampos::texto(c[k.de("asignadoNombre")]));
    t.asignadorUid = comun(k.de("asignadorUid"));
    t.asignadorNombre = TaIdentidad::nombrePublico(LectorCampos::texto(c[k.de("asignadorNombre")]));
    t.asignadaTs = fecha(c[k.de("asignadaTs")]);
    t.estadoAsignacion = comun(k.de("estadoAsignacion"));
    t.espacioId = comun(k.de("espacioId"));
    t.chatId = txt(k.de("chatId"));
    t.origen = comun(k.de("origen"));
    t.ubicacion = txt(k.de("ubicacion"));
    t.recurrencia = LectorCampos::textoComun(c[k.de("recurrencia")]).value_or(QStringLiteral("unica"));
    // Whole numbers are taken as they are, and a double only when it is finite and has no
    // fraction: 90.0 is accepted, while 90.5 leaves the field at its initial value.
    if (const db::Value *v = c[k.de("tiempoSegundos")]; v && v->isInteger())
        t.tiempoSegundos = v->integerValue();
    else if (v && v->isDouble() && std::isfinite(v->doubleValue()) && v->doubleValue() == std::trunc(v->doubleValue()))
        t.tiempoSegundos = entero(v).value_or(0);
    if (const db::Value *v = c[k.de("avance")]; v && (v->isInteger() || v->isDouble())) {
        // Progress is held within 0 to 100, so 150 becomes 100. A double that `entero` cannot turn
        // into an integer, such as infinity, goes to the end its sign points to; NaN leaves the
        // initial value.
        if (auto n = entero(v))
            t.avance = std::clamp<qint64>(*n, 0, 100);
        else if (v->isDouble() && !std::isnan(v->doubleValue()))
            t.avance = v->doubleValue() > 0 ? 100 : 0;
    }

    if (const db::Value *v = c[k.de("subtareas")]; v && v->isArray()) {
        qint64 p = 0;
        // Unlike the lists read through arrayDeMapas, an entry that is not a map is skipped here
        // without losing the rest. The position still advances past it, so `indice` and the "sub-"
        // ids match the places in the stored array.
        for (const db::Value &e : v->arrayValue()) {
            if (e.isMap())
                t.subtareas.append(Subtarea::desdeMapa(e, p));
            ++p;
        }
    }
    if (const db::Array *a = arrayDeMapas(c[k.de("comentarios")])) {
        qint64 p = 0;
        static constexpr Claves<6> kc({"uid", "nombre", "foto", "texto", "ts", "adjuntos"});
        for (const db::Value &e : *a) {
            const auto ce = kc.leer(e);
            ComentarioTarea cm;
            cm.uid = LectorCampos::textoComun(ce[kc.de("uid")]).value_or(QString());
            cm.nombre = TaIdentidad::nombrePublico(LectorCampos::texto(ce[kc.de("nombre")]));
            cm.foto = LectorCampos::texto(ce[kc.de("foto")]).value_or(QString());
            cm.texto = LectorCampos::texto(ce[kc.de("texto")]).value_or(QString());
            cm.ts = fecha(ce[kc.de("ts")]);
            // The position is taken before the sorting below, so it keeps naming the place in the
            // stored array and the comment's id does not depend on the display order.
            cm.indice = p++;
            if (const db::Array *adj = arrayDeMapas(ce[kc.de("adjuntos")])) {
                qint64 q = 0;
                for (const db::Value &m : *adj)
                    cm.adjuntos.append(AdjuntoTarea::desdeMapa(m, q++, QString()));
            }
            t.comentarios.append(std::move(cm));
        }
        // Oldest first. A comment without a time, which includes one whose server time is still
        // pending, gets the smallest possible key and goes to the front. The stable sort keeps
        // equal times in stored order.
        std::stable_sort(t.comentarios.begin(), t.comentarios.end(), [](const ComentarioTarea &a, const ComentarioTarea &b) {
            const qint64 x = a.ts ? a.ts->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            const qint64 y = b.ts ? b.ts->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            return x < y;
        });
    }
    if (const db::Array *a = arrayDeMapas(c[k.de("recordatorios")])) {
        qint64 p = 0;
        for (const db::Value &e : *a) {
            RecordatorioTarea r;
            // A reminder without a kind is taken as "antes"; its numbers default to 0 and its hour
            // to empty, whichever of them the kind uses.
            r.tipo = textoDe(e, "tipo").value_or(QStringLiteral("antes"));
            r.minutos = entero(e.get("minutos")).value_or(0);
            r.dias = entero(e.get("dias")).value_or(0);
            r.dia = entero(e.get("dia")).value_or(0);
            r.hora = textoDe(e, "hora").value_or(QString());
            r.indice = p++;
            t.recordatorios.append(std::move(r));
        }
    }
    if (const db::Array *a = arrayDeMapas(c[k.de("adjuntos")])) {
        qint64 p = 0;
        for (const db::Value &e : *a) {
            // The task's own attachments keep only url, kind and name.
            AdjuntoTarea adj;
            adj.url = textoDe(e, "url").value_or(QString());
            adj.tipo = textoDe(e, "tipo").value_or(QStringLiteral("archivo"));
            adj.nombre = textoDe(e, "nombre").value_or(QStringLiteral("Adjunto"));
            adj.indice = p++;
            t.adjuntos.append(std::move(adj));
        }
    }
    t.ultimaActividadTs = fecha(c[k.de("ultimaActividadTs")]);
    t.ultimaActividadUid = comun(k.de("ultimaActividadUid"));
    // Entries whose value does not read as a date are left out, so a person appears here only with
    // a time.
    if (const db::Value *v = c[k.de("vistoPor")]; v && v->isMap())
        for (const auto &[uid, f] : v->mapValue())
            if (auto d = fecha(&f))
                t.vistoPor.insert(qtexto(uid), *d);
    // Stored without a default, so a missing answer remains distinct from an explicit false.
    t.pideEntrega = booleano(c[k.de("pideEntrega")]);
    return t;
}
