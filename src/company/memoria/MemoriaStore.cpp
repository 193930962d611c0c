/*
 * Listens to a company's commitments and decisions and writes the changes made to them. empezar
 * opens one listener per register; what they deliver goes through aplicar, which replaces a list,
 * rebuilds the shared index and raises the revision that cached views depend on. The write methods
 * leave those lists alone and return the pending outcome. Creating, editing and changing state or
 * responsible people send the record and its activity entry in one batch, so both are stored or
 * neither is. Some writes pass through conAviso, which turns a refusal into a notice.
 */
#include "company/memoria/MemoriaStore.h"

#include "company/comun/ActividadEmpresa.h"
#include "company/comun/EscuchasEmpresa.h"
#include "model/LectorCampos.h"
#include "model/chats/Registros.h"
#include "platform/cliente/Database.h"
#include "platform/db/Timestamp.h"

#include "model/personas/TaIdentidad.h"
#include "platform/db/FieldValue.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>

MemoriaStore::MemoriaStore(db::Database &db, QObject *parent) : TiendaEmpresa(db, parent) {}



void MemoriaStore::empezar(const QString &empresaId)
{
    stop();
    if (!m_cargando) {
        m_cargando = true;
        emit cambio();
    }
    if (!m_error.isEmpty()) {
        m_error.clear();
        emit cambio();
    }
    m_ultimaEmpresa = empresaId;
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    const auto escuchar = [&](const char *coleccion, RegistroMemoria::Tipo tipo) {
        // Each register loads its 200 newest records by ts. With 250 commitments stored, the 50
        // oldest are not in the list, so por does not find them and the counts leave them out.
        const auto q = m_db.collection(escuchasEmpresa::ruta(empresaId, coleccion))
                           .orderBy(db::FieldPath::field("ts"), db::Direction::Descending)
                           .limit(200);
        escucharConsulta(q, [this, tipo](const std::vector<escuchasEmpresa::Doc> &docs, const QString &error) {
            aplicar(tipo, escuchasEmpresa::mapear<RegistroMemoria>(docs, tipo), error);
        });
    };
    escuchar("/acuerdos", RegistroMemoria::Tipo::compromiso);
    escuchar("/decisiones", RegistroMemoria::Tipo::decision);
}

// One delivery replaces one of the two lists. A list equal to the present one is no reason to emit
// cambio, yet the revision still goes up, so whatever is cached under it is worked out again when
// next read.
void MemoriaStore::aplicar(RegistroMemoria::Tipo tipo, QList<RegistroMemoria> lista, const QString &error)
{
    bool cambia = false;
    QList<RegistroMemoria> &destino = tipo == RegistroMemoria::Tipo::compromiso ? m_compromisos : m_decisiones;
    if (lista != destino) {
        destino = std::move(lista);
        cambia = true;
    }
    // Rebuilt on every delivery, as the views that cache by revision expect.
    QHash<QString, RegistroMemoria> indice;
    indice.reserve(m_compromisos.size() + m_decisiones.size());
    for (const QList<RegistroMemoria> *l : {&m_compromisos, &m_decisiones})
        for (const RegistroMemoria &r : *l)
            indice.insert(r.id(), r);
    m_indice = std::move(indice);
    ++m_revision;
    // The first delivery of either register ends the loading state, even while the other has yet
    // to arrive.
    if (m_cargando) {
        m_cargando = false;
        cambia = true;
    }
    // The commitments' delivery says whether there is a failure; a decisions' one only reports its own.
    if ((tipo == RegistroMemoria::Tipo::compromiso || !error.isEmpty()) && m_error != error) {
        m_error = error;
        cambia = true;
    }
    // Emitted last and at most once per delivery: a slot that reads por or the revision finds
    // lists, index and counter already in step.
    if (cambia)
        emit cambio();
}

std::optional<RegistroMemoria> MemoriaStore::por(const QString &id) const
{
    const auto it = m_indice.constFind(id);
    return it == m_indice.cend() ? std::nullopt : std::optional<RegistroMemoria>(*it);
}

bool MemoriaStore::enLinea() const
{
    return m_db.online();
}

void MemoriaStore::fijarAvisoNegado(std::optional<QString> aviso)
{
    if (aviso == m_avisoNegado)
        return;
    m_avisoNegado = std::move(aviso);
    emit cambio();
}

// Hands on the write's outcome unchanged and may set the notice on the way. PermissionDenied shows
// aviso, so an empty aviso means no notice for it; ResourceExhausted shows the service's message;
// other failures leave the notice as it was. The returned operation is resolved even when the
// store is already gone.
db::Async<db::Status> MemoriaStore::conAviso(db::Async<db::Status> escritura, const QString &aviso)
{
    auto [a, resolver] = db::Async<db::Status>::make();
    QPointer<MemoriaStore> yo(this);
    escritura.then([yo, aviso, resolver](const db::Status &st) {
        if (!st.ok() && st.error().code() == db::Code::PermissionDenied && yo && !aviso.isEmpty())
            yo->fijarAvisoNegado(aviso);
        // Too many records in a row: the service's own sentence.
        else if (!st.ok() && st.error().code() == db::Code::ResourceExhausted && yo)
            yo->fijarAvisoNegado(QString::fromStdString(st.error().message()));
        resolver.resolve(st);
    });
    return a;
}

namespace {

// An operation already resolved, for calls that stop before writing: InvalidArgument for unusable
// arguments, and Ok, passed by the caller, when there was nothing to change.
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
    if (r.tipo != RegistroMemoria::Tipo::compromiso || !escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(r.docId))
        return sinHacer();
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/acuerdos/") + r.docId.toStdString());
    // Completing stamps this device's current time; reopening writes null over it, so a commitment
    // back in Pendiente carries no completion time.
    db::FieldInputs f{{db::FieldPath::field("estado"), std::string(cumplido ? "Cumplido" : "Pendiente")},
                      {db::FieldPath::field("completadoTs"),
                       cumplido ? db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch())) : db::Value()}};
    // Blank evidence is left out of the update, so completing without any does not erase what the
    // record had. Reopening does not touch it either.
    if (cumplido && !evidencia.trimmed().isEmpty())
        f.push_back({db::FieldPath::field("evidencia"), evidencia.trimmed().toStdString()});
    db::WriteBatch lote = m_db.batch();
    lote.update(doc, f);
    anotarActividadEmp(lote, doc,
                       {cumplido ? QStringLiteral("completado") : QStringLiteral("reabierto"), miUid, miNombre,
                        QStringLiteral("acuerdo"), r.titulo, nota, cumplido ? evidencia.trimmed() : QString(),
                        cumplido ? evidencias : QStringList(), r.participantesDeRegistro(), empresaId});
    return lote.commit();
}

// Cumplido is handed to fijarCumplido, which sets the completion time; the other states clear it
// here. Pendiente to Cancelado logs "editado" with the note "Compromiso cancelado"; Cumplido to
// Pendiente logs "reabierto" without a note.
db::Async<db::Status> MemoriaStore::fijarEstado(const QString &empresaId, const RegistroMemoria &r, const QString &estado,
                                                const QString &miUid, const QString &miNombre)
{
    if (r.tipo != RegistroMemoria::Tipo::compromiso || estado == r.estado)
        return sinHacer(db::Code::Ok);
    if (estado == QLatin1String("Cumplido"))
        return fijarCumplido(empresaId, r, true, {}, {}, {}, miUid, miNombre);
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(r.docId))
        return sinHacer();
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/acuerdos/") + r.docId.toStdString());
    db::WriteBatch lote = m_db.batch();
    lote.update(doc, {{db::FieldPath::field("estado"), estado.toStdString()}, {db::FieldPath::field("completadoTs"), db::Value()}});
    anotarActividadEmp(lote, doc,
                       {r.estado == QLatin1String("Cumplido") ? QStringLiteral("reabierto") : QStringLiteral("editado"),
                        miUid, miNombre, QStringLiteral("acuerdo"), r.titulo,
                        estado == QLatin1String("Cancelado") ? QStringLiteral("Compromiso cancelado") : QString(), {}, {},
                        r.participantesDeRegistro(), empresaId});
    return lote.commit();
}

db::Async<db::Status> MemoriaStore::cambiarResponsables(const QString &empresaId, const RegistroMemoria &r,
                                                        const QStringList &responsables, const QString &nombrePrimero,
                                                        const QString &miUid, const QString &miNombre)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(r.docId))
        return sinHacer();
    const db::DocumentReference doc =
        m_db.document(escuchasEmpresa::ruta(empresaId, "/") + r.coleccion().toStdString() + "/" + r.docId.toStdString());
    db::WriteBatch lote = m_db.batch();
    // Three fields describe the same people and have to move together: the whole list, the first
    // uid and the name of that first person. With u1 and u2, responsableUid is u1; with nobody it
    // becomes null.
    lote.update(doc, {{db::FieldPath::field("responsables"), LectorCampos::valorListaTextos(responsables)},
                      {db::FieldPath::field("responsableUid"),
                       responsables.isEmpty() ? db::Value() : db::Value(responsables.front().toStdString())},
                      {db::FieldPath::field("responsable"), nombrePrimero.trimmed().toStdString()}});
    anotarActividadEmp(lote, doc,
                       {QStringLiteral("editado"), miUid, miNombre,
                        r.tipo == RegistroMemoria::Tipo::decision ? QStringLiteral("decision") : QStringLiteral("acuerdo"),
                        r.titulo, {}, {}, {}, r.participantesDeRegistro(responsables), empresaId});
    return lote.commit();
}

// Works out the name stored beside the uids. With nobody responsible it comes from miNombre; with
// the user first in the list, from what nombreDe gives for them; for another person, from the
// public form of that name. Without a nombreDe function the looked-up name is empty.
QString MemoriaStore::nombreResponsable(const QStringList &responsables, const QString &miUid, const QString &miNombre,
                                       const std::function<QString(const QString &)> &nombreDe)
{
    if (responsables.isEmpty())
        return TaIdentidad::miNombreParaGuardar(miNombre);
    const QString primero = responsables.front();
    const QString nombre = nombreDe ? nombreDe(primero) : QString();
    if (!miUid.isEmpty() && primero == miUid)
        return TaIdentidad::miNombreParaGuardar(nombre);
    const QString p = TaIdentidad::nombrePublico(nombre);
    const QString bajo = TaIdentidad::minusculasAscii(p);
    // Compared in ASCII lower case, so "Sin nombre" or "CUENTA" is stored as an empty text instead
    // of passing for a person's name.
    return bajo == QLatin1String("sin nombre") || bajo == QLatin1String("cuenta") ? QString() : p;
}

namespace {

db::Value listaDeMapas(const QList<db::Value> &l)
{
    db::Array a;
    for (const db::Value &v : l)
        a.push_back(v);
    return db::Value(std::move(a));
}

db::Value recordatoriosAValor(const QList<RecordatorioEmp> &l)
{
    QList<db::Value> m;
    for (const RecordatorioEmp &r : l)
        m.append(r.aMapa());
    return listaDeMapas(m);
}

// No date becomes an explicit null, which in an update clears the stored one; leaving the field
// out would keep it.
db::Value cuando(const std::optional<QDateTime> &d)
{
    return d ? db::Value(db::Timestamp::fromMillis(d->toMSecsSinceEpoch())) : db::Value();
}

db::Value primeroOVacio(const QStringList &l)
{
    return l.isEmpty() ? db::Value() : db::Value(l.front().toStdString());
}

} // namespace

std::optional<MemoriaStore::Creado> MemoriaStore::crear(const QString &empresaId, const Nuevo &n, const QString &miUid,
                                                        const QString &miNombre,
                                                        const std::function<QString(const QString &)> &nombreDe)
{
    const QString titulo = n.titulo.trimmed();
    if (titulo.isEmpty() || !escuchasEmpresa::idValido(empresaId))
        return std::nullopt;
    const bool compromiso = n.tipo == RegistroMemoria::Tipo::compromiso;
    // The reference gets its id here, before anything is sent, which is why Creado can carry the
    // id together with a commit that is still pending.
    const db::DocumentReference doc =
        m_db.collection(escuchasEmpresa::ruta(empresaId, compromiso ? "/acuerdos" : "/decisiones")).document();
    // ts is filled in by the server, so the order that empezar asks for does not depend on the
    // clock of each device.
    db::FieldInputs f{
        {db::FieldPath::field("titulo"), titulo.toStdString()},
        {db::FieldPath::field("responsables"), LectorCampos::valorListaTextos(n.responsables)},
        {db::FieldPath::field("observadores"), LectorCampos::valorListaTextos(n.observadores)},
        {db::FieldPath::field("responsable"), nombreResponsable(n.responsables, miUid, miNombre, nombreDe).toStdString()},
        {db::FieldPath::field("responsableUid"), primeroOVacio(n.responsables)},
        {db::FieldPath::field("creadorUid"), miUid.toStdString()},
        {db::FieldPath::field("origen"), (n.origen.isEmpty() ? QStringLiteral("Escritorio") : n.origen).toStdString()},
        {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()},
    };
    if (!n.chatId.isEmpty())
        f.push_back({db::FieldPath::field("chatId"), n.chatId.toStdString()});
    if (!n.adjuntos.isEmpty()) {
        QList<db::Value> m;
        for (const MedioTarea &a : n.adjuntos)
            m.append(a.mapa());
        f.push_back({db::FieldPath::field("adjuntos"), listaDeMapas(m)});
    }
    // Left out when blank, as a new record has nothing to erase. editar writes the field even when
    // empty, because there an empty text has to replace the old one.
    if (const QString ev = n.evidencia.trimmed(); !ev.isEmpty())
        f.push_back({db::FieldPath::field("evidencia"), ev.toStdString()});
    // The registers part here. A commitment starts as Pendiente and gets venceTs even without a
    // date, as null; a decision gets no state, but its justification and an empty participantes
    // list.
    if (compromiso) {
        f.push_back({db::FieldPath::field("estado"), std::string("Pendiente")});
        f.push_back({db::FieldPath::field("venceTs"), cuando(n.vence)});
        if (!n.recordatorios.isEmpty())
            f.push_back({db::FieldPath::field("recordatorios"), recordatoriosAValor(n.recordatorios)});
    } else {
        f.push_back({db::FieldPath::field("justificacion"), n.justificacion.trimmed().toStdString()});
        f.push_back({db::FieldPath::field("participantes"), db::Value(db::Array{})});
    }
    db::WriteBatch lote = m_db.batch();
    lote.set(doc, f);
    // Responsible people, observers and the creator are merged without repeats: u1 responsible, u1
    // and u2 observing and u3 creating make three uids, not four.
    anotarActividadEmp(lote, doc,
                       {QStringLiteral("creado"), miUid, miNombre, compromiso ? QStringLiteral("acuerdo") : QStringLiteral("decision"),
                        titulo, {}, {}, {}, uidsSinRepetir({n.responsables, n.observadores, {miUid}}), empresaId});
    return Creado{QString::fromUtf8(doc.id().data(), qsizetype(doc.id().size())), lote.commit()};
}

db::Async<db::Status> MemoriaStore::editar(const QString &empresaId, const RegistroMemoria &r, const Edicion &e,
                                           const QString &miUid, const QString &miNombre,
                                           const std::function<QString(const QString &)> &nombreDe)
{
    const QString titulo = e.titulo.trimmed();
    // A blank title ends the edit with nothing written, the other fields included.
    if (titulo.isEmpty())
        return sinHacer(db::Code::Ok);
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(r.docId))
        return sinHacer();
    const bool compromiso = r.tipo == RegistroMemoria::Tipo::compromiso;
    const QStringList antes = r.responsablesEfectivos();
    // Compared as sets, so order and repeats do not count: u1, u2 against u2, u1 is no change, and
    // the responsible fields stay out of the update. The result also decides which notice a denied
    // write sets at the end.
    const bool cambianResponsables =
        QSet<QString>(antes.begin(), antes.end()) != QSet<QString>(e.responsables.begin(), e.responsables.end());
    db::FieldInputs f{{db::FieldPath::field("titulo"), titulo.toStdString()}};
    if (cambianResponsables) {
        f.push_back({db::FieldPath::field("responsables"), LectorCampos::valorListaTextos(e.responsables)});
        f.push_back({db::FieldPath::field("observadores"), LectorCampos::valorListaTextos(e.observadores)});
        f.push_back({db::FieldPath::field("responsable"),
                     nombreResponsable(e.responsables, miUid, miNombre, nombreDe).toStdString()});
        f.push_back({db::FieldPath::field("responsableUid"), primeroOVacio(e.responsables)});
    } else {
        f.push_back({db::FieldPath::field("observadores"), LectorCampos::valorListaTextos(e.observadores)});
    }
    f.push_back({db::FieldPath::field("evidencia"), e.evidencia.trimmed().toStdString()});
    const bool cambiaEstado = compromiso && e.estado != r.estado;
    if (compromiso) {
        f.push_back({db::FieldPath::field("estado"), e.estado.toStdString()});
        f.push_back({db::FieldPath::field("venceTs"), cuando(e.vence)});
        f.push_back({db::FieldPath::field("recordatorios"), recordatoriosAValor(e.recordatorios)});
        // Touched only when the state changes; otherwise correcting the title of a completed
        // commitment would move its completion time to now.
        if (cambiaEstado)
            f.push_back({db::FieldPath::field("completadoTs"),
                         e.estado == QLatin1String("Cumplido") ? cuando(QDateTime::currentDateTimeUtc()) : db::Value()});
    } else {
        f.push_back({db::FieldPath::field("justificacion"), e.justificacion.trimmed().toStdString()});
    }
    const db::DocumentReference doc =
        m_db.document(escuchasEmpresa::ruta(empresaId, "/") + r.coleccion().toStdString() + "/" + r.docId.toStdString());
    db::WriteBatch lote = m_db.batch();
    lote.update(doc, f);
    const QStringList participantes =
        uidsSinRepetir({e.responsables, e.observadores, {r.creadorUid}, r.participantes});
    anotarActividadEmp(lote, doc, {QStringLiteral("editado"), miUid, miNombre, r.entidad(), titulo, {}, {}, {}, participantes, empresaId});
    // A second entry is added on entering or leaving Cumplido. Pendiente to Cumplido logs
    // "editado" and "completado", Cumplido to Pendiente logs "editado" and "reabierto", and
    // Pendiente to Cancelado logs "editado" alone.
    if (cambiaEstado && (e.estado == QLatin1String("Cumplido") || r.estado == QLatin1String("Cumplido")))
        anotarActividadEmp(lote, doc,
                           {e.estado == QLatin1String("Cumplido") ? QStringLiteral("completado") : QStringLiteral("reabierto"),
                            miUid, miNombre, r.entidad(), titulo, {}, {}, {}, participantes, empresaId});
    // kAvisoResponsables is for a commitment whose responsible people change. In other edits the
    // text is empty, so a denied permission shows in the returned status but sets no notice.
    return conAviso(lote.commit(), compromiso && cambianResponsables ? kAvisoResponsables : QString());
}

db::Async<db::Status> MemoriaStore::agregarAdjunto(const RegistroMemoria &r, const MedioTarea &medio, const QString &empresaId)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(r.docId) || medio.url.isEmpty())
        return sinHacer();
    // arrayUnion adds the entry without reading the list first, so two members attaching at once
    // both keep theirs, and an entry equal in all its fields is not added twice. Removal matches
    // by url alone, which is why empQuitarAdjuntoRegistro has to read the list in a transaction.
    return m_db.document(escuchasEmpresa::ruta(empresaId, "/") + r.coleccion().toStdString() + "/" + r.docId.toStdString())
        .update({{db::FieldPath::field("adjuntos"), db::FieldValue::arrayUnion({medio.mapa()})}});
}

db::Async<db::Status> MemoriaStore::eliminar(const QString &empresaId, const RegistroMemoria &r)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(r.docId))
        return sinHacer();
    // Deletes the record alone, with no activity entry beside it. A denied permission sets
    // kAvisoBorrar for a commitment and no notice for a decision.
    return conAviso(
        m_db.document(escuchasEmpresa::ruta(empresaId, "/") + r.coleccion().toStdString() + "/" + r.docId.toStdString())
            .deleteDocument(),
        r.tipo == RegistroMemoria::Tipo::compromiso ? kAvisoBorrar : QString());
}
