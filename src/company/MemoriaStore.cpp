/*
 * Keeps two live lists of company records, commitments and decisions, and sends changes to them.
 * The start method opens one query per list, and each answer goes through aplicar, which replaces
 * the list, raises the revision and emits cambio when the content differs. The write methods leave
 * both lists alone: they send the change to the database, and readers see it once a listener
 * answers. Ids are checked before a document path is built from them, and a call that writes
 * nothing returns a result that is already resolved.
 */
#include "company/MemoriaStore.h"

#include "company/ActividadEmpresa.h"
#include "company/EscuchasEmpresa.h"
#include "model/LectorCampos.h"
#include "platform/cliente/Database.h"
#include "platform/db/Timestamp.h"

#include <QDateTime>

MemoriaStore::MemoriaStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

MemoriaStore::~MemoriaStore()
{
    stop();
}

void MemoriaStore::stop()
{
    // Goes up before the listeners are removed. The queries were given this member, not a copy of
    // its value, so an answer belonging to an earlier start can be told from a current one. The
    // lists and the revision stay as they were, so readers still see the last records after a
    // stop.
    ++m_generacion;
    m_lCompromisos.remove();
    m_lDecisiones.remove();
}

void MemoriaStore::start(const QString &empresaId)
{
    // Runs before the id is checked, so an invalid id leaves the store stopped and not still
    // listening to the previous company.
    stop();
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    const auto escuchar = [&](const char *coleccion, RegistroMemoria::Tipo tipo) {
        const auto q = m_db.collection(escuchasEmpresa::ruta(empresaId, coleccion))
                           .orderBy(db::FieldPath::field("ts"), db::Direction::Descending)
                           .limit(200);
        return escuchasEmpresa::consulta(q, this, &MemoriaStore::m_generacion,
                                         [this, tipo](const std::vector<escuchasEmpresa::Doc> &docs, const QString &) {
                                             aplicar(tipo, escuchasEmpresa::mapear<RegistroMemoria>(docs, tipo));
                                         });
    };
    m_lCompromisos = escuchar("/acuerdos", RegistroMemoria::Tipo::compromiso);
    m_lDecisiones = escuchar("/decisiones", RegistroMemoria::Tipo::decision);
}

void MemoriaStore::aplicar(RegistroMemoria::Tipo tipo, QList<RegistroMemoria> lista)
{
    QList<RegistroMemoria> &destino = tipo == RegistroMemoria::Tipo::compromiso ? m_compromisos : m_decisiones;
    // An answer equal to what is held changes nothing: no new revision and no signal, so counts
    // cached by revision stay valid.
    if (lista == destino)
        return;
    destino = std::move(lista);
    // Raised before the signal, because a slot may read the revision to decide whether to count
    // again.
    ++m_revision;
    emit cambio();
}

namespace {

// A result resolved before it is returned, for calls that end without a write. The caller handles
// it like any other: an error code for bad arguments, Ok when there was nothing to change.
db::Async<db::Status> sinHacer(db::Code codigo = db::Code::InvalidArgument)
{
    auto [a, r] = db::Async<db::Status>::make();
    r.resolve(db::Status(db::Error(codigo)));
    return a;
}

} // namespace

db::Async<db::Status> MemoriaStore::fijarCumplido(const QString &empresaId, const RegistroMemoria &r, bool cumplido,
                                                  const QString &nota, const QString &evidencia,
                                                  const QStringList &evidencias, const QString &miUid,
                                                  const QString &miNombre)
{
    if (r.tipo != RegistroMemoria::Tipo::compromiso || !escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(r.id))
        return sinHacer();
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/acuerdos/") + r.id.toStdString());
    // Both fields are written together so they agree: fulfilled carries a time, taken from this
    // device's clock, and reopened overwrites that time with an empty value.
    db::FieldInputs f{{db::FieldPath::field("estado"), std::string(cumplido ? "Cumplido" : "Pendiente")},
                      {db::FieldPath::field("completadoTs"),
                       cumplido ? db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch())) : db::Value()}};
    // Blank evidence is left out of the update, so evidence already stored stays. Reopening does
    // not touch it either.
    if (cumplido && !evidencia.trimmed().isEmpty())
        f.push_back({db::FieldPath::field("evidencia"), evidencia.trimmed().toStdString()});
    db::WriteBatch lote = m_db.batch();
    lote.update(doc, f);
    anotarActividadEmp(lote, doc,
                       {cumplido ? QStringLiteral("completado") : QStringLiteral("reabierto"), miUid, miNombre,
                        QStringLiteral("acuerdo"), r.titulo, nota, cumplido ? evidencia.trimmed() : QString(),
                        cumplido ? evidencias : QStringList(), r.participantes(), empresaId});
    return lote.commit();
}

db::Async<db::Status> MemoriaStore::fijarEstado(const QString &empresaId, const RegistroMemoria &r, const QString &estado,
                                                const QString &miUid, const QString &miNombre)
{
    // Tested before the ids, so a decision or an unchanged state answers Ok even with an invalid
    // id. The comparison is with the caller's copy of the record, not with the stored document.
    if (r.tipo != RegistroMemoria::Tipo::compromiso || estado == r.estado)
        return sinHacer(db::Code::Ok);
    if (estado == QLatin1String("Cumplido"))
        return fijarCumplido(empresaId, r, true, {}, {}, {}, miUid, miNombre);
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(r.id))
        return sinHacer();
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/acuerdos/") + r.id.toStdString());
    db::WriteBatch lote = m_db.batch();
    lote.update(doc, {{db::FieldPath::field("estado"), estado.toStdString()}, {db::FieldPath::field("completadoTs"), db::Value()}});
    // The entry depends on the state being left: "Cumplido" to "Pendiente" is logged as
    // "reabierto", while "Pendiente" to "Cancelado" is logged as "editado" with a note.
    anotarActividadEmp(lote, doc,
                       {r.estado == QLatin1String("Cumplido") ? QStringLiteral("reabierto") : QStringLiteral("editado"),
                        miUid, miNombre, QStringLiteral("acuerdo"), r.titulo,
                        estado == QLatin1String("Cancelado") ? QStringLiteral("Compromiso cancelado") : QString(), {}, {},
                        r.participantes(), empresaId});
    return lote.commit();
}

db::Async<db::Status> MemoriaStore::cambiarResponsables(const QString &empresaId, const RegistroMemoria &r,
                                                        const QStringList &responsables, const QString &nombrePrimero,
                                                        const QString &miUid, const QString &miNombre)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(r.id))
        return sinHacer();
    const db::DocumentReference doc =
        m_db.document(escuchasEmpresa::ruta(empresaId, "/") + r.coleccion().toStdString() + "/" + r.id.toStdString());
    db::WriteBatch lote = m_db.batch();
    // The three fields describe the same people and must change together. An empty list empties
    // responsableUid, but the name is still whatever the caller passed, so it should pass an empty
    // one.
    lote.update(doc, {{db::FieldPath::field("responsables"), LectorCampos::valorListaTextos(responsables)},
                      {db::FieldPath::field("responsableUid"),
                       responsables.isEmpty() ? db::Value() : db::Value(responsables.front().toStdString())},
                      {db::FieldPath::field("responsable"), nombrePrimero.trimmed().toStdString()}});
    anotarActividadEmp(lote, doc,
                       {QStringLiteral("editado"), miUid, miNombre,
                        r.tipo == RegistroMemoria::Tipo::decision ? QStringLiteral("decision") : QStringLiteral("acuerdo"),
                        r.titulo, {}, {}, {}, r.participantes(responsables), empresaId});
    return lote.commit();
}

db::Async<db::Status> MemoriaStore::borrar(const QString &empresaId, const RegistroMemoria &r)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(r.id))
        return sinHacer();
    // A plain delete, outside a batch and without an activity entry.
    return m_db.document(escuchasEmpresa::ruta(empresaId, "/") + r.coleccion().toStdString() + "/" + r.id.toStdString())
        .deleteDocument();
}
