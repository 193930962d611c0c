/*
 * Keeps a live map from each occasion to the names of those who congratulated, and toggles the
 * user's own entry. Every accepted delivery is mapped whole and replaces the published map in a
 * queued call. The toggle reads that map to choose between adding and withdrawing, and then only
 * writes; it leaves the map itself to the listener. It needs a start with a company first, because
 * stop drops the collection reference it writes through.
 */
#include "feed/FeedFelicitacionesStore.h"

#include "model/LectorCampos.h"
#include "model/personas/TaIdentidad.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QPointer>

using namespace LectorCampos;
using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// A value that is not text, or that comes out empty, still gets a name, so that member is not lost
// from the list.
QString nombreGuardado(const db::Value &v)
{
    const QString n = v.isString() ? TaIdentidad::nombreParaCopiar(qtexto(v.stringValue())) : QString();
    return n.isEmpty() ? QStringLiteral("Sin nombre") : n;
}

} // namespace

FeedFelicitacionesStore::FeedFelicitacionesStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

FeedFelicitacionesStore::~FeedFelicitacionesStore()
{
    stop();
}

void FeedFelicitacionesStore::stop()
{
    // Makes a delivery that is already queued fail its generation check, which removing the
    // listener alone would not do.
    ++m_generacion;
    m_listener.remove();
    m_col.reset();
}

QMap<QString, FeedFelicitacionesStore::Nombres> FeedFelicitacionesStore::mapear(const db::QuerySnapshot &s)
{
    QMap<QString, Nombres> r;
    for (const db::DocumentSnapshot &d : s.documents()) {
        Nombres n;
        const db::Value *por = d.data().get("porUid");
        // Without a "porUid" map the occasion is still published, with no names.
        if (por && por->isMap())
            for (const auto &[uid, valor] : por->mapValue())
                n.insert(qtexto(uid), nombreGuardado(valor));
        r.insert(qtexto(std::string(d.id())), std::move(n));
    }
    return r;
}

void FeedFelicitacionesStore::start(const QString &empresaId)
{
    stop();
    if (empresaId != m_empresaId) {
        m_empresaId = empresaId;
        if (!m_porKey.isEmpty()) {
            m_porKey.clear();
            // The map changed without a delivery, so the version moves here as well.
            ++m_version;
            emit cambio();
        }
    }
    if (empresaId.isEmpty())
        return;
    m_col = std::make_unique<db::CollectionReference>(
        m_db.collection("empresas/" + empresaId.toStdString() + "/felicitaciones"));
    const quint64 gen = m_generacion;
    QPointer<FeedFelicitacionesStore> yo(this);
    m_listener = m_col->addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
        if (!yo || yo->m_generacion != gen)
            return;
        // An error shows no congratulations until the next delivery.
        QMap<QString, Nombres> mapa = r.ok() ? mapear(*r) : QMap<QString, Nombres>();
        QMetaObject::invokeMethod(
            yo,
            [yo, gen, mapa = std::move(mapa)]() mutable {
                if (!yo || yo->m_generacion != gen)
                    return;
                // Counts deliveries, not changes: one that repeats the published map raises the
                // version but emits no cambio.
                ++yo->m_version;
                if (mapa == yo->m_porKey)
                    return;
                yo->m_porKey = std::move(mapa);
                emit yo->cambio();
            },
            Qt::QueuedConnection);
    });
}

void FeedFelicitacionesStore::alternarFelicitacion(const QString &key, const QString &tipo, const QString &targetUid,
                                                   const QString &miUid, const QString &miNombre)
{
    if (!m_col || miUid.isEmpty() || key.isEmpty() || !db::Path::isValidId(key.toStdString()))
        return;
    const db::DocumentReference ref = m_col->document(key.toStdString());
    // The published map decides, so the direction follows what the views currently show.
    if (quienes(key).contains(miUid)) {
        // Names just my entry and merges, so the other members' entries and the remaining fields
        // stay.
        ref.set({{campoDeUsuario("porUid", miUid), FieldValue::deleteField()}}, true);
        return;
    }
    const QString nombre = TaIdentidad::miNombreParaGuardar(miNombre);
    ref.set({{FieldPath::field("tipo"), Value(tipo.toStdString())},
             {FieldPath::field("targetUid"), Value(targetUid.toStdString())},
             {campoDeUsuario("porUid", miUid), Value(nombre.toStdString())},
             {FieldPath::field("ts"), FieldValue::serverTimestamp()}},
            true);
}
