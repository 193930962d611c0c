/*
 * Sends due scheduled messages into their chats and refuses members' batches that schedule for a
 * past time. PasadasAlVencer runs entregarVencidos on its thread; that reads the due schedules as
 * the server, page by page, and hands them to entregar, which checks chat, membership and text
 * before it builds one transaction. siguienteVez decides whether that transaction moves the
 * schedule or deletes it. The time a pass returns tells the thread when to come back.
 */
#include "service/derivaciones/EntregaProgramados.h"

#include "platform/base/Registro.h"
#include "service/derivaciones/DerivacionHilos.h"
#include "service/funciones/FuncionesReglas.h"
#include "service/Servicio.h"

#include <algorithm>

namespace service {

namespace {

// Page size of one query, not the cap of a pass: entregarVencidos asks up to ten times, so one
// call handles at most 1,000 schedules.
constexpr int kPorPasada = 100;

std::string textoDe(const db::Document &d, std::string_view campo)
{
    const db::Value *v = d.get(campo);
    return v && v->isString() ? v->stringValue() : std::string();
}

QDateTime fechaDe(const db::Timestamp &t)
{
    return QDateTime::fromMSecsSinceEpoch(t.seconds * 1000 + t.nanos / 1'000'000, Qt::UTC);
}

db::Timestamp marcaDe(const QDateTime &f)
{
    return db::Timestamp::fromMillis(f.toMSecsSinceEpoch());
}

// A collection group query matches collections called "programados" wherever they hang, so the
// path is checked here. entregar relies on it when it takes segments 1, 3 and 5 as company, member
// and schedule id.
bool esProgramado(const db::Path &p)
{
    return p.segmentCount() == 6 && p.segment(0) == "empresas" && p.segment(2) == "usuarios" &&
           p.segment(4) == "programados";
}

} // namespace

Derivador derivacionProgramados()
{
    return {"programados", [](const ContextoDerivacion &c, db::Batch &) -> db::Status {
                if (c.quien.servidor)
                    return {};
                for (const db::DocumentUpdate &u : c.cambios) {
                    if (!u.document || !esProgramado(u.path))
                        continue;
                    const db::Value &d = u.document->fields();
                    const db::Value *previo = c.previo(u.path);
                    const db::Value *nuevo = d.get("enviarEn");
                    const db::Value *viejo = previo ? previo->get("enviarEn") : nullptr;
                    // Two missing values are equal pointers, so an edit of a schedule that had no
                    // time and still has none passes too. A creation has no previo and goes on to
                    // the checks below.
                    if (previo && (nuevo == viejo || (nuevo && viejo && *nuevo == *viejo)))
                        continue; // the time stays: the rest is the member's
                    if (!nuevo || !nuevo->isTimestamp())
                        return db::Error(db::Code::PermissionDenied, "El mensaje programado necesita una hora de envío.");
                    // A time equal to the commit's is refused too: with a commit at 10:00:00.000,
                    // 10:00:00.000 fails and 10:00:00.001 passes.
                    if (nuevo->timestampValue() <= c.hora)
                        return db::Error(db::Code::PermissionDenied, "La hora de envío ya pasó. Elige una hora futura.");
                }
                return {};
            }};
}

EntregaProgramados::EntregaProgramados(Servicio &servicio)
    : m_servicio(servicio), m_pasadas(servicio, "programados", [this](const QDateTime &ahora) { return entregarVencidos(ahora); })
{
}

EntregaProgramados::~EntregaProgramados()
{
    detener();
}

void EntregaProgramados::arrancar()
{
    m_pasadas.arrancar();
}

void EntregaProgramados::detener()
{
    m_pasadas.detener();
}

// Steps in local time, so a daily 09:00 stays at 09:00 when the clocks change. The big step can
// land short, and the next round then adds one period: daily from 1 March 09:00, with now at 5
// March 10:00, goes 4 days to 5 March 09:00 and 1 more to 6 March. Weekly from 1 March, with now
// at 20 March, goes 14 days to the 15th, then 7 to the 22nd.
std::optional<QDateTime> EntregaProgramados::siguienteVez(const QString &frecuencia, const QDateTime &desde,
                                                          const QDateTime &ahora)
{
    QDateTime t = desde.toLocalTime();
    const QDateTime limite = ahora.toLocalTime();
    // Bounded: a schedule years behind moves in one big step first.
    for (int i = 0; i < 10'000 && t <= limite; ++i) {
        if (frecuencia == QLatin1String("diaria"))
            t = t.addDays(std::max<qint64>(1, t.daysTo(limite)));
        else if (frecuencia == QLatin1String("semanal"))
            t = t.addDays(7 * std::max<qint64>(1, t.daysTo(limite) / 7));
        else if (frecuencia == QLatin1String("mensual"))
            t = t.addMonths(1);
        else
            return std::nullopt;
    }
    if (t <= limite)
        return std::nullopt;
    return t.toUTC();
}

std::optional<QDateTime> EntregaProgramados::entregarVencidos(const QDateTime &ahora)
{
    const Identidad servidor = Identidad::delServidor();
    const db::FieldPath enviarEn = db::FieldPath::field("enviarEn");
    const db::Query vencidos = db::Query::collectionGroup("programados")
                                   .where(enviarEn, db::Operator::LessOrEqual, db::Value(marcaDe(ahora)))
                                   .orderBy(enviarEn)
                                   .limit(kPorPasada);
    for (int vuelta = 0; vuelta < 10; ++vuelta) {
        auto r = m_servicio.consultarAhora(servidor, vencidos);
        if (!r.ok()) {
            qCWarning(lcService) << "programados: no se pudieron leer:" << r.error().message().c_str();
            return ahora.addSecs(30);
        }
        int entregados = 0;
        for (const db::Document &d : *r) {
            if (esProgramado(d.path()) && entregar(d, ahora))
                ++entregados;
        }
        // A short page was the last one. A full page from which nothing was sent or removed would
        // come back the same, so the loop stops instead of retrying it at once.
        if (int(r->size()) < kPorPasada || entregados == 0)
            break;
    }
    auto r = m_servicio.consultarAhora(servidor, db::Query::collectionGroup("programados")
                                                     .where(enviarEn, db::Operator::Greater, db::Value(marcaDe(ahora)))
                                                     .orderBy(enviarEn)
                                                     .limit(1));
    if (!r.ok() || r->empty())
        return std::nullopt;
    const db::Value *v = r->front().get("enviarEn");
    return v && v->isTimestamp() ? std::optional<QDateTime>(fechaDe(v->timestampValue())) : std::nullopt;
}

bool EntregaProgramados::entregar(const db::Document &p, const QDateTime &ahora)
{
    const Identidad servidor = Identidad::delServidor();
    const std::string empresa(p.path().segment(1)), uid(p.path().segment(3)), id(p.path().segment(5));
    const std::string chatId = textoDe(p, "chatId");
    const std::string texto = QString::fromStdString(textoDe(p, "texto")).trimmed().toStdString();
    const db::Value *cuando = p.get("enviarEn");
    const QDateTime enviarEn = cuando && cuando->isTimestamp() ? fechaDe(cuando->timestampValue()) : ahora;

    db::Transaction tx;
    tx.reads.push_back(db::ReadVersion{p.path(), p.updateTime()});
    // Moves tx away, so each caller returns right after it. The read version already in tx still
    // applies: a schedule edited meanwhile is not removed, and the result is false.
    auto quitar = [&](const char *motivo) {
        qCInfo(lcService, "programados: se quita %s sin enviar: %s", id.c_str(), motivo);
        tx.writes.mutations.push_back(db::Mutation::deleteDocument(p.path()));
        auto r = m_servicio.confirmarAhora(servidor, std::move(tx));
        return r.ok();
    };

    auto rutaChat = db::Path::fromSegments({"empresas", empresa, "chats", chatId});
    if (!rutaChat.ok())
        return quitar("sin chat");
    auto chat = m_servicio.leerAhora(servidor, *rutaChat);
    // A failed read says nothing about the chat, so the schedule is kept for another pass; only a
    // chat known to be missing removes it.
    if (!chat.ok())
        return false;
    if (!*chat)
        return quitar("el chat ya no existe");
    const std::vector<std::string> miembros = hilos::miembrosDe(&(*chat)->fields());
    // The binary search needs the list from miembrosDe to be sorted.
    if (!std::binary_search(miembros.begin(), miembros.end(), uid))
        return quitar("su autor ya no es miembro del chat");
    if (texto.empty())
        return quitar("sin texto");
    // Ties the commit to the chat as read: if the author is taken out of it in between, the commit
    // fails and a later pass checks membership again.
    tx.reads.push_back(db::ReadVersion{*rutaChat, (*chat)->updateTime()});

    auto ficha = m_servicio.leerAhora(servidor, *db::Path::fromSegments({"empresas", empresa, "usuarios", uid}));
    const std::string autorNombre =
        ficha.ok() && *ficha ? reglas::nombrePublico(textoDe(**ficha, "nombre")) : std::string();
    const bool esNota = [&] {
        const db::Value *v = (*chat)->get("esSolo");
        return v && v->boolValue();
    }();

    // The message id follows from the schedule and its time: even a repeated commit would
    // write the same message, never a second one.
    const std::string idMensaje = id + "-" + std::to_string(enviarEn.toMSecsSinceEpoch());
    auto rutaMensaje = rutaChat->child("mensajes", idMensaje);
    if (!rutaMensaje.ok())
        return quitar("id de mensaje no válido");
    // ts is the moment of the commit and tsLocal the planned time: a message planned for 09:00 and
    // sent at 09:20 carries both.
    const db::FieldPath ts = db::FieldPath::field("ts");
    tx.writes.mutations.push_back(
        db::Mutation::set(*rutaMensaje, db::Value::map({{"texto", db::Value(texto)},
                                                        {"autorUid", db::Value(uid)},
                                                        {"autorNombre", db::Value(autorNombre)},
                                                        {"tsLocal", db::Value(marcaDe(enviarEn))}}))
            .withTransform(ts, db::FieldValue::serverTimestamp()));
    // The nested paths touch just this member's entry in leido and escribiendo; the other members'
    // marks stay.
    db::FieldInputs resumen = {
        {db::FieldPath::field("ultimoMensaje"), db::Value(esNota ? std::string("Nota actualizada") : texto)},
        {db::FieldPath::field("ultimoAutorUid"), db::Value(uid)},
        {db::FieldPath::field("ultimoTs"), db::FieldValue::serverTimestamp()},
        {db::FieldPath({"leido", uid}), db::FieldValue::serverTimestamp()},
        {db::FieldPath({"escribiendo", uid}), db::FieldValue::deleteField()},
    };
    if (!esNota)
        resumen.emplace_back(db::FieldPath::field("ultimoAutorNombre"), db::Value(autorNombre));
    auto actualizar = db::Mutation::update(*rutaChat, resumen);
    if (!actualizar.ok())
        return quitar("resumen no válido");
    tx.writes.mutations.push_back(std::move(*actualizar));

    // Counts on from the planned time, not from now, so a late delivery does not shift the hour of
    // the following ones.
    if (const std::optional<QDateTime> otra =
            siguienteVez(QString::fromStdString(textoDe(p, "frecuencia")), enviarEn, ahora)) {
        auto mover = db::Mutation::update(p.path(), {{db::FieldPath::field("enviarEn"), db::Value(marcaDe(*otra))}});
        tx.writes.mutations.push_back(std::move(*mover));
    } else {
        tx.writes.mutations.push_back(db::Mutation::deleteDocument(p.path()));
    }
    auto r = m_servicio.confirmarAhora(servidor, std::move(tx));
    if (!r.ok()) {
        // Aborted is the expected conflict with another write and goes unlogged; nothing was
        // written, so the schedule is still due.
        if (r.error().code() != db::Code::Aborted)
            qCWarning(lcService, "programados: no se entregó %s: %s", id.c_str(), r.error().message().c_str());
        return false;
    }
    return true;
}

} // namespace service
