// Commitments, decisions and reminders made from chat messages (Registros.h).
#include "model/LectorCampos.h"
#include "model/chats/Registros.h"
#include "model/TaCalendarioTrabajo.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

using db::FieldInputs;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

bool dado(const std::optional<QString> &x) { return x && !x->isEmpty(); }

bool idValido(const QString &id) { return !id.isEmpty() && db::Path::isValidId(s(id)); }

QString idDe(const db::DocumentReference &doc) { return QString::fromUtf8(doc.id().data(), qsizetype(doc.id().size())); }

// The responsible person's public name; empty for the placeholder names of accounts without one.
QString nombreResponsable(const std::optional<QString> &nombre)
{
    if (!nombre)
        return {};
    // The words are looked for anywhere in the name, whatever the case of its ASCII letters: "Sin
    // Nombre" and "Mi Cuenta" both give an empty name.
    const QString bajo = TaIdentidad::minusculasAscii(*nombre);
    if (bajo.contains(QLatin1String("sin nombre")) || bajo.contains(QLatin1String("cuenta")))
        return {};
    return TaIdentidad::nombrePublico(*nombre);
}

} // namespace

namespace Registros {

QCoro::Task<std::optional<QString>> crearMemoria(db::Database &db, Memoria m)
{
    const QString titulo = m.titulo.trimmed();
    if (titulo.isEmpty() || !idValido(m.empresaId))
        co_return std::nullopt;
    const bool decision = m.tipo == QLatin1String("decision");
    const bool conResponsable = dado(m.responsableUid);
    db::MapEntries mapa;
    FieldInputs escritura;
    // One call fills both lists, so the participants that apuntarCreado() works out come from the
    // same values that were written. The server timestamp below goes into the write alone.
    const auto poner = [&](const char *clave, Value v) {
        mapa.emplace_back(clave, v);
        escritura.push_back({FieldPath::field(clave), std::move(v)});
    };
    poner("titulo", s(titulo));
    // Without a responsible person the fields are still written, as an empty list and an empty
    // value, whereas a task leaves them out.
    poner("responsables", LectorCampos::valorListaTextos(conResponsable ? QStringList{*m.responsableUid} : QStringList{}));
    poner("observadores", Value::array({}));
    poner("responsableUid", conResponsable ? Value(s(*m.responsableUid)) : Value());
    // Written whether or not there is a uid, and as "" when nombreResponsable() finds no public
    // name.
    poner("responsable", s(nombreResponsable(m.responsableNombre)));
    poner("creadorUid", s(m.creadorUid));
    poner("chatId", s(m.chatId));
    poner("origen", s(m.origen));
    escritura.push_back({FieldPath::field("ts"), FieldValue::serverTimestamp()});
    // A decision has neither state nor due date, so `vence` is ignored for it. A commitment gets
    // "venceTs" in either case, with an empty value when the date is missing or invalid.
    if (decision) {
        poner("justificacion", std::string());
        poner("participantes", Value::array({}));
    } else {
        poner("estado", "Pendiente");
        if (m.vence && m.vence->isValid())
            poner("venceTs", db::Timestamp::fromMillis(TaCalendarioTrabajo::aLas9(*m.vence).toMSecsSinceEpoch()));
        else
            poner("venceTs", Value());
    }
    if (dado(m.mensajeOrigenId))
        poner("mensajeOrigenId", s(*m.mensajeOrigenId));
    if (dado(m.hiloPadreId))
        poner("hiloPadreId", s(*m.hiloPadreId));
    const db::DocumentReference doc =
        db.collection("empresas/" + s(m.empresaId) + (decision ? "/decisiones" : "/acuerdos")).document();
    const db::Status r = co_await doc.set(escritura);
    if (!r.ok()) {
        qCDebug(lcModel) << "crearMemoria falló:" << QString::fromStdString(r.error().message());
        co_return std::nullopt;
    }
    // The kind is singular although the collections are plural: participantesActividadEmp()
    // compares these exact words, and with another one the responsible person would be missing
    // from the participants. The map is moved because this is its last use.
    apuntarCreado(db, doc, decision ? QStringLiteral("decision") : QStringLiteral("acuerdo"), m.empresaId, titulo,
                  Value(std::move(mapa)), m.creadorUid);
    co_return idDe(doc);
}

// Builds only the write and no map beside it, because the entry's sole participant is given
// directly and not worked out from the fields.
QCoro::Task<std::optional<QString>> crearRecordatorio(db::Database &db, Recordatorio r, const Reloj &reloj)
{
    // Both ids become pieces of the path below. The text is not checked, so a reminder with an
    // empty text is still written, and its entry then has no title.
    if (!idValido(r.empresaId) || !idValido(r.uid))
        co_return std::nullopt;
    // An invalid date is treated like a missing one. The given time is kept as it is, not moved to
    // 09:00 as a commitment's is.
    const QDateTime fecha = r.fecha && r.fecha->isValid() ? *r.fecha : reloj.ahora();
    FieldInputs campos{{FieldPath::field("texto"), s(r.texto)},
                       {FieldPath::field("fecha"), db::Timestamp::fromMillis(fecha.toMSecsSinceEpoch())},
                       {FieldPath::field("hecho"), false},
                       {FieldPath::field("chatId"), s(r.chatId)},
                       {FieldPath::field("ts"), FieldValue::serverTimestamp()}};
    if (dado(r.mensajeOrigenId))
        campos.push_back({FieldPath::field("mensajeOrigenId"), s(*r.mensajeOrigenId)});
    if (dado(r.hiloPadreId))
        campos.push_back({FieldPath::field("hiloPadreId"), s(*r.hiloPadreId)});
    const db::DocumentReference doc =
        db.collection("empresas/" + s(r.empresaId) + "/usuarios/" + s(r.uid) + "/recordatorios").document();
    const db::Status st = co_await doc.set(campos);
    // A refused write returns here, before the entry, so no activity is recorded for a reminder
    // that was not accepted.
    if (!st.ok()) {
        qCDebug(lcModel) << "crearRecordatorio falló:" << QString::fromStdString(st.error().message());
        co_return std::nullopt;
    }
    // A personal record: its only participant is its owner, who writes the entry.
    registrarActividadRecordatorio(doc, QStringLiteral("creado"), db.uid().empty() ? r.uid : QString::fromStdString(db.uid()),
                                   r.texto);
    co_return idDe(doc);
}

} // namespace Registros
