/*
 * Keeps a local set of blocked ids, which the snapshot listener replaces whole and which blocking
 * and unblocking edit ahead of the service. start() ties the store to a uid, and the writes build
 * their paths from it, so they do nothing before it is set. Changes to the set go through
 * ponerBloqueados(), which signals them.
 */
#include "model/personas/BloqueosStore.h"

#include "model/LectorCampos.h"
#include "model/RutasModelo.h"
#include "model/personas/TaIdentidad.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QPointer>

BloqueosStore::BloqueosStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db)
{
}

void BloqueosStore::stop()
{
    // Removing the listener does not recall a result already queued. It carries the old number,
    // say 1 when this makes it 2, and is dropped when it runs.
    ++m_generacion;
    m_listener.remove();
}

void BloqueosStore::ponerBloqueados(QSet<QString> s)
{
    // The snapshot that confirms a block already shown here brings an equal set, so views get no
    // second cambio().
    if (s == m_bloqueados)
        return;
    m_bloqueados = std::move(s);
    emit cambio();
}

void BloqueosStore::start(const QString &uid)
{
    stop();
    ponerBloqueados({});
    m_uid = uid;
    const std::optional<std::string> ruta = rutaModelo({QStringLiteral("bloqueos"), uid, QStringLiteral("personas")});
    if (!ruta)
        return;
    const quint64 gen = m_generacion;
    QPointer<BloqueosStore> yo(this);
    m_listener = m_db.collection(*ruta).addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
        QSet<QString> ids;
        if (r.ok()) {
            for (const db::DocumentSnapshot &d : r->documents())
                ids.insert(LectorCampos::qtexto(std::string(d.id())));
        } else {
            qCDebug(lcModel) << "bloqueos:" << QString::fromStdString(r.error().message());
        }
        // The set is touched only in this queued call, on the store's thread. The generation is
        // compared there and not earlier, because start() or stop() may run while the call waits.
        QMetaObject::invokeMethod(
            yo,
            [yo, gen, ids = std::move(ids)]() mutable {
                if (yo && yo->m_generacion == gen)
                    yo->ponerBloqueados(std::move(ids));
            },
            Qt::QueuedConnection);
    });
}

bool BloqueosStore::esta(const std::optional<QString> &otroUid) const
{
    if (!otroUid || otroUid->isEmpty() || *otroUid == m_uid)
        return false;
    return m_bloqueados.contains(*otroUid);
}

void BloqueosStore::bloquear(const QString &otroUid, const QString &nombre)
{
    if (m_uid.isEmpty() || otroUid.isEmpty() || otroUid == m_uid)
        return;
    const std::optional<std::string> ruta =
        rutaModelo({QStringLiteral("bloqueos"), m_uid, QStringLiteral("personas"), otroUid});
    if (!ruta)
        return;
    // A copy is edited so that ponerBloqueados() still has the old set to compare with.
    QSet<QString> s = m_bloqueados;
    s.insert(otroUid);
    ponerBloqueados(std::move(s));
    m_db.document(*ruta).set(db::FieldInputs{{db::FieldPath::field("uid"), db::Value(otroUid.toStdString())},
                                             {db::FieldPath::field("nombre"),
                                              db::Value(TaIdentidad::nombreParaCopiar(nombre).toStdString())},
                                             {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()}},
                             true);
}

void BloqueosStore::desbloquear(const QString &otroUid)
{
    if (m_uid.isEmpty() || otroUid.isEmpty())
        return;
    const std::optional<std::string> ruta =
        rutaModelo({QStringLiteral("bloqueos"), m_uid, QStringLiteral("personas"), otroUid});
    if (!ruta)
        return;
    QSet<QString> s = m_bloqueados;
    s.remove(otroUid);
    ponerBloqueados(std::move(s));
    m_db.document(*ruta).deleteDocument();
}
