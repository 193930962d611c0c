/*
 * Keeps the set of blocked uids in step with a snapshot listener and writes each block or unblock
 * as a document in the collection it listens to. The writes leave the set alone: their answer
 * becomes a notice, and the change itself arrives through the listener. Both kinds of answer are
 * posted as queued calls and hold a QPointer, so what they change is changed from the store's
 * event loop and not from inside the database callback. Writes do nothing until start has accepted
 * a uid, because every path is built from it.
 */
#include "feed/FeedBloqueosStore.h"

#include "model/LectorCampos.h"
#include "model/RutasModelo.h"
#include "model/personas/TaIdentidad.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QPointer>

namespace {

QString nombreGuardable(const QString &nombre)
{
    return TaIdentidad::nombreParaCopiar(nombre);
}

QString rotuloDe(const QString &nombre)
{
    const QString n = nombreGuardable(nombre);
    // A name that reduces to nothing still has to read well in a sentence, as in "¿Bloquear a esta
    // persona?".
    return n.isEmpty() ? QStringLiteral("esta persona") : n;
}

} // namespace

QString FeedBloqueoPendiente::rotulo() const
{
    return rotuloDe(nombre);
}

QString FeedBloqueoPendiente::pregunta() const
{
    return (bloquear ? QStringLiteral("¿Bloquear a ") : QStringLiteral("¿Desbloquear a ")) + rotulo() + u'?';
}

FeedBloqueosStore::FeedBloqueosStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

FeedBloqueosStore::~FeedBloqueosStore()
{
    stop();
}

void FeedBloqueosStore::stop()
{
    // Callbacks compare the generation they captured with this one, so a delivery already queued
    // when the listener goes is dropped. m_miUid keeps its value, which is why m_iniciado is what
    // turns writes off.
    ++m_generacion;
    m_listener.remove();
    m_iniciado = false;
}

std::optional<std::string> FeedBloqueosStore::ruta(const QString &uid) const
{
    // An empty uid gives the collection itself, any other the person's document inside it. Both
    // read m_miUid, so start assigns it before asking for the path.
    if (uid.isEmpty())
        return rutaModelo({QStringLiteral("bloqueos"), m_miUid, QStringLiteral("personas")});
    return rutaModelo({QStringLiteral("bloqueos"), m_miUid, QStringLiteral("personas"), uid});
}

void FeedBloqueosStore::start(const QString &miUid)
{
    stop();
    m_miUid = miUid;
    const std::optional<std::string> col = ruta({});
    if (miUid.isEmpty() || !col)
        return;
    m_iniciado = true;
    const quint64 gen = m_generacion;
    QPointer<FeedBloqueosStore> yo(this);
    m_listener = m_db.collection(*col).addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
        if (!yo || yo->m_generacion != gen)
            return;
        // An error reads as an empty list: blocked content shows again until the next delivery.
        QSet<QString> ids;
        if (r.ok())
            for (const db::DocumentSnapshot &d : r->documents())
                ids.insert(LectorCampos::qtexto(std::string(d.id())));
        QMetaObject::invokeMethod(
            yo,
            [yo, gen, ids = std::move(ids)]() mutable {
                // Checked a second time because stop or start may have run while the call waited
                // in the queue. An equal set leaves the version as it was and emits nothing.
                if (!yo || yo->m_generacion != gen || ids == yo->m_bloqueados)
                    return;
                yo->m_bloqueados = std::move(ids);
                ++yo->m_version;
                emit yo->cambio();
            },
            Qt::QueuedConnection);
    });
}

void FeedBloqueosStore::ponerAviso(std::optional<QString> t)
{
    // Setting the same text again emits nothing: blocking two people both labelled "esta persona"
    // signals once unless the notice was cleared in between.
    if (t == m_aviso)
        return;
    m_aviso = std::move(t);
    emit cambio();
}

void FeedBloqueosStore::bloquear(const QString &uid, const QString &nombre)
{
    const std::optional<std::string> r = ruta(uid);
    // One's own uid is refused, so this store cannot put a member in his own list.
    if (!m_iniciado || uid.isEmpty() || uid == m_miUid || !r)
        return;
    const QString rotulo = rotuloDe(nombre);
    QPointer<FeedBloqueosStore> yo(this);
    // The document is keyed by uid, so blocking someone twice writes the same document again
    // instead of adding a second one.
    m_db.document(*r)
        .set(db::FieldInputs{{db::FieldPath::field("uid"), db::Value(uid.toStdString())},
                             {db::FieldPath::field("nombre"), db::Value(nombreGuardable(nombre).toStdString())},
                             {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()}})
        .then([yo, rotulo](const db::Status &s) {
            QMetaObject::invokeMethod(
                yo,
                [yo, rotulo, ok = s.ok()] {
                    if (yo)
                        yo->ponerAviso(ok ? QStringLiteral("Bloqueaste a ") + rotulo
                                          : QStringLiteral("No se pudo bloquear. Reintenta."));
                },
                Qt::QueuedConnection);
        });
}

void FeedBloqueosStore::desbloquear(const QString &uid, const QString &nombre)
{
    const std::optional<std::string> r = ruta(uid);
    if (!m_iniciado || uid.isEmpty() || !r)
        return;
    const QString rotulo = rotuloDe(nombre);
    QPointer<FeedBloqueosStore> yo(this);
    m_db.document(*r).deleteDocument().then([yo, rotulo](const db::Status &s) {
        QMetaObject::invokeMethod(
            yo,
            [yo, rotulo, ok = s.ok()] {
                if (yo)
                    yo->ponerAviso(ok ? QStringLiteral("Desbloqueaste a ") + rotulo
                                      : QStringLiteral("No se pudo desbloquear. Reintenta."));
            },
            Qt::QueuedConnection);
    });
}
