/*
 * Listens to one user's membership document and pending invitations, turns both into plain values,
 * and publishes them through cambio. Each listener callback maps its result at once and queues the
 * apply step on the event loop, tagged with the run's generation so results of a stopped run are
 * dropped. The actions call cloud functions as coroutines and report through m_aviso or
 * m_errorMsg. They leave the lists alone: the effects of joining, leaving or answering come back
 * through the listeners. Any action may outlive the store, so members are touched after a co_await
 * only behind a QPointer check.
 */
#include "gate/TaEspaciosStore.h"

#include "gate/TaEnlaces.h"
#include "model/LectorCampos.h"
#include "model/sesion/WorkspaceModel.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QPointer>

using namespace LectorCampos;

namespace {

const QString kPersonal = QStringLiteral("personal_");

// Whether a result is a failure, and which.
const TaFallo *falloDe(const TaResultado<QJsonObject> &r)
{
    // The pointer aims inside r and is null on success, so r must outlive its use.
    return std::get_if<TaFallo>(&r);
}

} // namespace

// Every field has a fallback, so an incomplete document still gives an invitation that can be
// shown and answered.
TaInvitacion TaInvitacion::mapear(const QString &docId, const db::Value &datos)
{
    TaInvitacion i;
    i.id = texto(campo(datos, "empresaId")).value_or(docId);
    i.empresaNombre = texto(campo(datos, "empresaNombre")).value_or(QStringLiteral("una empresa"));
    i.empresaHandle = texto(campo(datos, "empresaHandle")).value_or(QString());
    i.empresaFoto = texto(campo(datos, "empresaFoto")).value_or(QString());
    i.deNombre = TaIdentidad::nombrePublico(texto(campo(datos, "deNombre")));
    return i;
}

// Reads the companies first, because the meaning of the join note depends on them. For example, a
// note for "b1" marked "aprobado" gives an approval if "b1" is in the list and no note at all if
// it is not.
TaMembresiaLeida TaMembresiaLeida::mapear(const db::Value &datos)
{
    TaMembresiaLeida m;
    if (const db::Value *lista = campo(datos, "empresas"); lista && lista->isArray()) {
        for (const db::Value &e : lista->arrayValue()) {
            if (!e.isMap())
                continue;
            // The id is the key for everything done with a company later, so an entry without one
            // is dropped, while a missing name is replaced by the id.
            const std::optional<QString> id = textoNoVacio(e.get("id"));
            if (!id)
                continue;
            m.espacios.append({*id, texto(e.get("nombre")).value_or(*id)});
        }
    }
    m.ultima = texto(campo(datos, "ultima")).value_or(QString()).trimmed();
    if (const db::Value *p = campo(datos, "ingresoPendiente"); p && p->isMap()) {
        if (const std::optional<QString> id = textoNoVacio(p->get("id"))) {
            bool yaEsMiembro = false;
            for (const TaWorkspace &w : m.espacios)
                yaEsMiembro = yaEsMiembro || w.id == *id;
            const QString estado = texto(p->get("estado")).value_or(QString());
            using Estado = TaIngresoPendiente::Estado;
            // Left empty, it means there is nothing to tell the user. For a member only "aprobado"
            // sets it. For a non-member, a missing or unknown estado counts as still waiting,
            // which marcarPendiente relies on when it deletes that field.
            std::optional<Estado> e;
            if (yaEsMiembro)
                e = estado == u"aprobado" ? std::optional(Estado::aprobado) : std::nullopt;   // else: entered another way
            else if (estado == u"rechazado")
                e = Estado::rechazado;
            else if (estado != u"aprobado")   // approved but not his any more: he left since
                e = Estado::pendiente;
            if (e) {
                // A blank name gets a generic one, so the sentences built by texto() still read
                // well.
                const QString nombre = texto(p->get("nombre")).value_or(QString()).trimmed();
                m.pendiente = TaIngresoPendiente{*id, nombre.isEmpty() ? QStringLiteral("la empresa") : nombre, *e};
            }
        }
    }
    return m;
}

// These sentences also serve as keys: aplicarMembresia, olvidarIngreso and avisoNegativo compare
// them with m_aviso to tell whether the notice on show is about this request. The waiting sentence
// must stay identical to the one unirse composes.
QString TaIngresoPendiente::texto() const
{
    switch (estado) {
    case Estado::aprobado: return empresa + QStringLiteral(" aprobó tu solicitud: ya eres parte de la empresa.");
    case Estado::rechazado: return empresa + QStringLiteral(" no aceptó tu solicitud para entrar.");
    case Estado::pendiente: break;
    }
    return QStringLiteral("Solicitud enviada a ") + empresa + QStringLiteral(". Espera la aprobación.");
}

// Blank pieces vanish and order and duplicates are kept: " a, ,b," gives "a" and "b".
QStringList ajustesParseLista(const QString &texto)
{
    QStringList r;
    for (const QString &pieza : texto.split(u','))
        if (const QString t = pieza.trimmed(); !t.isEmpty())
            r.append(t);
    return r;
}

// An empty hash means the counters are not loaded, whereas a loaded company with nothing unread
// has an entry of 0. With two pending items and two others for one company, one of these an
// "invitacion", the count is 3 if c1 is set and 2 if not.
QHash<QString, int> ajustesNoLeidos(const QList<TaWorkspace> &espacios, const TaContadores &c)
{
    QHash<QString, int> r;
    if (!c.listo)
        return r;
    for (const TaWorkspace &w : espacios) {
        if (r.contains(w.id))
            continue;   // the first count wins
        int n = 0;
        for (const auto &p : c.pendientes)
            n += p.e == w.id;
        if (c.c1)
            for (const auto &o : c.otros)
                n += o.e == w.id && o.s != u"invitacion";
        r.insert(w.id, n);
    }
    return r;
}

// Nothing is listened to until start() is called; until then the loading flags keep their initial
// true.
TaEspaciosStore::TaEspaciosStore(db::Database &db, TaCanal canal, QObject *parent)
    : QObject(parent), m_db(db), m_canal(std::move(canal))
{
}

TaEspaciosStore::~TaEspaciosStore()
{
    stop();
}

// Ends the run but keeps the uid, the lists and the join note, so screens can go on showing them
// and reintentar() can start again. Actions already under way are not cancelled: they check that
// the store exists, not its generation.
void TaEspaciosStore::stop()
{
    // Apply steps already queued carry the old number, so this makes them return without effect
    // even though their listener callback has run.
    ++m_generacion;
    m_memListener.remove();
    m_invListener.remove();
    m_contadoresActivos = false;
    poner(m_corriendo, false);
}

// start() receives m_uid itself by reference here, so stop() must not clear it, or the restart
// would run with an empty uid.
void TaEspaciosStore::reintentar()
{
    if (!m_uid.isEmpty())
        start(m_uid);
}

// The previous lists stay in place until the first snapshots replace them; only the loading flags
// and the load error are reset.
void TaEspaciosStore::start(const QString &uid)
{
    stop();
    poner(m_uid, uid);
    poner(m_cargando, true);
    poner(m_invitacionesCargando, true);
    poner(m_errorCarga, std::optional<QString>());
    // Taken after stop() has raised the counter, so it identifies this run alone.
    const quint64 gen = m_generacion;
    QPointer<TaEspaciosStore> yo(this);
    // An unusable uid makes invalid references: both listeners then report
    // InvalidArgument through their callbacks, and the flags fall.
    const std::string u = uid.toStdString();
    // The result is mapped inside the callback because r is only a reference lent to it; the
    // queued step carries its own values.
    m_memListener = m_db.document("membresias/" + u).addSnapshotListener(
        [yo, gen](const db::Result<db::DocumentSnapshot> &r) {
            if (!yo)
                return;
            std::optional<QString> error;
            TaMembresiaLeida leida;
            if (r.ok())
                leida = TaMembresiaLeida::mapear(r->data());
            else
                error = qtexto(r.error().message());
            // After the callback returns: what it sets off may stop the store.
            QMetaObject::invokeMethod(
                yo, [yo, gen, leida = std::move(leida), error]() mutable {
                    if (yo)
                        yo->aplicarMembresia(gen, std::move(leida), error);
                },
                Qt::QueuedConnection);
        });
    // Works like the membership listener but has its own loading flag, since the two first answers
    // may come in either order.
    m_invListener = m_db.collection("invitaciones/" + u + "/pendientes")
                        .addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
                            if (!yo)
                                return;
                            std::optional<QString> error;
                            QList<TaInvitacion> lista;
                            if (r.ok()) {
                                for (const db::DocumentSnapshot &d : r->documents())
                                    lista.append(TaInvitacion::mapear(
                                        QString::fromUtf8(d.id().data(), qsizetype(d.id().size())), d.data()));
                            } else {
                                error = qtexto(r.error().message());
                            }
                            QMetaObject::invokeMethod(
                                yo, [yo, gen, lista = std::move(lista), error]() mutable {
                                    if (yo)
                                        yo->aplicarInvitaciones(gen, std::move(lista), error);
                                },
                                Qt::QueuedConnection);
                        });
    poner(m_corriendo, true);
}

// Publishes the state first and calls the two hooks last, so whoever is told already finds the
// store up to date.
void TaEspaciosStore::aplicarMembresia(quint64 gen, TaMembresiaLeida leida, std::optional<QString> error)
{
    if (gen != m_generacion)
        return;
    // A failed read keeps the last known companies and join note, and only ends the loading state.
    if (error) {
        qCDebug(lcGate) << "membresía:" << *error;
        poner(m_errorCarga, error);
        poner(m_cargando, false);
        return;
    }
    poner(m_espacios, ajustesUnicos(leida.espacios));
    poner(m_cargando, false);
    poner(m_errorCarga, std::optional<QString>());
    // A change of name alone is not published.
    const QString antes = m_ingresoPendiente ? m_ingresoPendiente->empresaId : QString();
    const QString ahora = leida.pendiente ? leida.pendiente->empresaId : QString();
    // With both notes present, only a different company or state counts. Equal has_value() results
    // are established before m_ingresoPendiente is dereferenced, so that access has a value behind
    // it.
    if (m_ingresoPendiente.has_value() != leida.pendiente.has_value() || antes != ahora ||
        (leida.pendiente && m_ingresoPendiente->estado != leida.pendiente->estado)) {
        // The answer arrives while the notice still says to wait: it takes its place.
        bool respondida = false;
        // Rebuilds the waiting sentence for the same company and compares it with the notice on
        // show. If "Solicitud enviada a Beta. Espera la aprobación." is still there, Beta's answer
        // replaces it; any other notice, or none, is left alone.
        if (leida.pendiente && leida.pendiente->estado != TaIngresoPendiente::Estado::pendiente) {
            TaIngresoPendiente esperando = *leida.pendiente;
            esperando.estado = TaIngresoPendiente::Estado::pendiente;
            respondida = m_aviso == esperando.texto();
        }
        // The note goes before the notice, so that when the new notice is announced
        // avisoNegativo() can already match it against the answered request.
        poner(m_ingresoPendiente, leida.pendiente);
        if (respondida)
            poner(m_aviso, std::optional<QString>(leida.pendiente->texto()));
    }
    // The first hook may destroy, stop or restart the store. The pointer is tested before the
    // generation because m_generacion is itself a member.
    QPointer<TaEspaciosStore> yo(this);
    if (alCambiarEspacios)
        alCambiarEspacios(m_espacios);
    if (yo && gen == m_generacion && alCambiarMembresia)
        alCambiarMembresia(m_espacios, leida.ultima);
}

// On failure the last loaded invitations stay. On success the whole list is replaced, which is how
// an answered invitation disappears.
void TaEspaciosStore::aplicarInvitaciones(quint64 gen, QList<TaInvitacion> lista,
                                               std::optional<QString> error)
{
    if (gen != m_generacion)
        return;
    if (error) {
        qCDebug(lcGate) << "invitaciones:" << *error;
        poner(m_errorCarga, error);
        poner(m_invitacionesCargando, false);
        return;
    }
    poner(m_invitaciones, ajustesUnicos(lista));
    poner(m_invitacionesCargando, false);
}

int TaEspaciosStore::empresasReales() const
{
    int n = 0;
    for (const TaWorkspace &w : m_espacios)
        n += !w.personal();
    return n;
}

// A count rather than a flag, because actions can overlap: with two running, cambio is emitted
// when the first begins and when the last ends.
void TaEspaciosStore::empezarTrabajo()
{
    if (m_trabajando++ == 0)
        emit cambio();
}

void TaEspaciosStore::terminarTrabajo()
{
    // The test for a positive count keeps an unmatched call from driving it below zero, which
    // would upset the next 0 to 1 step.
    if (m_trabajando > 0 && --m_trabajando == 0)
        emit cambio();
}

// The invitation is taken by value so that it lives in the coroutine frame while the call is
// suspended. m_enCurso carries its id meanwhile and is cleared on either outcome.
QCoro::Task<> TaEspaciosStore::responder(TaInvitacion inv, bool aceptar)
{
    QPointer<TaEspaciosStore> yo(this);
    empezarTrabajo();
    poner(m_enCurso, std::optional<QString>(inv.id));
    poner(m_errorMsg, std::optional<QString>());
    poner(m_aviso, std::optional<QString>());
    const QString funcion = QStringLiteral("responderInvitacion");
    QJsonObject datos;
    datos.insert(QLatin1String("empresaId"), inv.id);
    datos.insert(QLatin1String("aceptar"), aceptar);
    const TaResultado<QJsonObject> r = co_await ajustesCallable(m_canal, funcion, datos);
    if (!yo)
        co_return;
    if (const TaFallo *f = falloDe(r)) {
        poner(m_errorMsg, std::optional<QString>(ajustesMensajeError(
                              *f, aceptar ? QStringLiteral("No se pudo aceptar la invitación. Inténtalo de nuevo.")
                                          : QStringLiteral("No se pudo rechazar la invitación. Inténtalo de nuevo."))));
    } else {
        // Done only on success, so a failed answer keeps its badge item. The route has the same
        // shape as the collection the listener reads.
        if (ocultarPendiente)
            ocultarPendiente(QStringLiteral("invitaciones/") + m_uid + QStringLiteral("/pendientes/") + inv.id);
        poner(m_aviso, std::optional<QString>(aceptar ? QStringLiteral("¡Bienvenido a ") + inv.empresaNombre + u'!'
                                                      : QStringLiteral("Invitación rechazada")));
    }
    poner(m_enCurso, std::optional<QString>());
    terminarTrabajo();
}

// The guard counts all entries of m_espacios, personal ones included. The company is not removed
// here; it goes with the membership snapshot that no longer has it.
QCoro::Task<> TaEspaciosStore::salir(TaWorkspace ws)
{
    // Neither the personal space nor the last company can be left.
    if (ws.personal() || m_espacios.size() < 2)
        co_return;
    QPointer<TaEspaciosStore> yo(this);
    empezarTrabajo();
    poner(m_errorMsg, std::optional<QString>());
    poner(m_aviso, std::optional<QString>());
    const QString funcion = QStringLiteral("salirDeEmpresa");
    QJsonObject datos;
    datos.insert(QLatin1String("empresaId"), ws.id);
    // Marked before the call because the snapshot without this company may arrive while the
    // coroutine is suspended. A failure withdraws the mark below.
    WorkspaceModel::salidaPropia(ws.id);   // its going from the list is his own doing
    const TaResultado<QJsonObject> r = co_await ajustesCallable(m_canal, funcion, datos);
    if (!yo)
        co_return;
    if (const TaFallo *f = falloDe(r)) {
        WorkspaceModel::salidaPropia(ws.id, false);
        poner(m_errorMsg, std::optional<QString>(ajustesMensajeError(
                              *f, QStringLiteral("No se pudo salir de ") + ws.nombre + QStringLiteral(". Intenta de nuevo."))));
    } else
        poner(m_aviso, std::optional<QString>(QStringLiteral("Saliste de ") + ws.nombre));
    terminarTrabajo();
}

// Blank input returns before any state changes, so an earlier notice survives. Past
// empezarTrabajo(), each exit with the store still alive must call terminarTrabajo(), or
// trabajando() would stay true.
QCoro::Task<> TaEspaciosStore::unirse(QString entrada)
{
    const QString texto = entrada.trimmed();
    if (texto.isEmpty())
        co_return;
    QPointer<TaEspaciosStore> yo(this);
    empezarTrabajo();
    poner(m_errorMsg, std::optional<QString>());
    poner(m_aviso, std::optional<QString>());
    poner(m_ultimoIngresoId, std::optional<QString>());

    const TaLecturaUnirse l = ajustesLeerInvitacion(texto);
    if (l.vacia()) {
        poner(m_errorMsg,
              std::optional<QString>(QStringLiteral("No reconocimos ese @ ni ese código. Revísalo e intenta de nuevo.")));
        terminarTrabajo();
        co_return;
    }
    // An invitation is sent alone; without one, handle and code may go together.
    QJsonObject datos;
    if (!l.invitacion.isEmpty()) {
        datos.insert(QStringLiteral("invitacion"), l.invitacion);
    } else {
        if (!l.handle.isEmpty())
            datos.insert(QStringLiteral("handle"), l.handle);
        if (!l.codigo.isEmpty())
            datos.insert(QStringLiteral("codigo"), l.codigo);
    }
    const QString funcion = QStringLiteral("unirseAEmpresa");
    const TaResultado<QJsonObject> r = co_await ajustesCallable(m_canal, funcion, datos);
    if (!yo)
        co_return;
    if (const TaFallo *f = falloDe(r)) {
        poner(m_errorMsg,
              std::optional<QString>(ajustesMensajeError(*f, QStringLiteral("No se pudo entrar. Inténtalo de nuevo."))));
        terminarTrabajo();
        co_return;
    }
    const QJsonObject &res = std::get<QJsonObject>(r);
    // A reply without a text name still gets a notice. Without an id, neither the join note nor
    // m_ultimoIngresoId is written.
    const QJsonValue n = res.value(QStringLiteral("nombre"));
    const QString nombre = n.isString() ? n.toString() : QStringLiteral("la empresa");
    const QJsonValue i = res.value(QStringLiteral("id"));
    const QString id = i.isString() ? i.toString() : QString();
    // A missing or non-boolean "pendiente" counts as having entered at once.
    if (res.value(QStringLiteral("pendiente")).toBool(false)) {
        poner(m_aviso, std::optional<QString>(QStringLiteral("Solicitud enviada a ") + nombre +
                                              QStringLiteral(". Espera la aprobación.")));
        if (!id.isEmpty()) {
            // Awaited so the store stays busy until the note is written, and the store may be gone
            // again afterwards.
            co_await marcarPendiente(id, nombre);
            if (!yo)
                co_return;
        }
    } else {
        poner(m_aviso, std::optional<QString>(QStringLiteral("Listo: ") + nombre));
        if (!id.isEmpty())
            poner(m_ultimoIngresoId, std::optional<QString>(id));
    }
    terminarTrabajo();
}

// Writes to the document the membership listener watches, so m_ingresoPendiente is updated by the
// snapshot and not here. No member is touched after the co_await; code added there would need a
// QPointer check.
QCoro::Task<> TaEspaciosStore::marcarPendiente(QString empresaId, QString empresa)
{
    if (m_uid.isEmpty())
        co_return;
    db::FieldInputs campos{{db::FieldPath{"ingresoPendiente", "id"}, db::Value(empresaId.toStdString())},
                           {db::FieldPath{"ingresoPendiente", "nombre"}, db::Value(empresa.toStdString())},
                           {db::FieldPath{"ingresoPendiente", "ts"}, db::FieldValue::serverTimestamp()},
                           // A new request: the answer to an earlier one does not carry over.
                           {db::FieldPath{"ingresoPendiente", "estado"}, db::FieldValue::deleteField()}};
    const db::Status st = co_await m_db.document("membresias/" + m_uid.toStdString()).set(campos, true);
    if (!st.ok())
        qCDebug(lcGate) << "ingresoPendiente no se guardó:" << qtexto(st.error().message());   // ignored
}

// A request still waiting keeps its note, since the answer is yet to come. The local copy goes
// with the next snapshot that lacks the field.
QCoro::Task<> TaEspaciosStore::olvidarIngreso()
{
    if (m_uid.isEmpty() || !m_ingresoPendiente || m_ingresoPendiente->estado == TaIngresoPendiente::Estado::pendiente)
        co_return;
    QPointer<TaEspaciosStore> yo(this);
    // Only the notice of this very answer is cleared; one from another action stays.
    if (m_aviso == m_ingresoPendiente->texto())
        poner(m_aviso, std::optional<QString>());
    db::FieldInputs campos{{db::FieldPath{"ingresoPendiente"}, db::FieldValue::deleteField()}};
    const db::Status st = co_await m_db.document("membresias/" + m_uid.toStdString()).set(campos, true);
    if (!st.ok())
        qCDebug(lcGate) << "ingresoPendiente no se quitó:" << qtexto(st.error().message());   // the note stays
}
