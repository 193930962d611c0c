/*
 * Keeps a directory of one company's `usuarios` collection up to date and writes the `fondoChat`
 * field of a user's document. Each snapshot is mapped inside the listener's callback, then handed
 * to `aplicar` through a queued call, which stores what changed and emits the signals.
 * `m_generacion` ties a queued result to the listener that produced it, so one left over from
 * before a `stop` or a new `start` is dropped.
 */
#include "model/DirectorioStore.h"

#include "model/RutasModelo.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QPointer>

DirectorioStore::DirectorioStore(db::Database &db, QObject *parent)
    : QObject(parent), m_db(db)
{
}

DirectorioStore::~DirectorioStore()
{
    stop();
}

void DirectorioStore::stop()
{
    // Removing the listener does not recall a result already queued. One queued under generation 3
    // finds 4 here and `aplicar` ignores it.
    ++m_generacion;
    m_listener.remove();
}

void DirectorioStore::start(const QString &empresaId)
{
    stop();
    if (m_empresaId != empresaId) {
        m_empresaId = empresaId;
        emit empresaCambio();
    }
    // Read after `stop` has raised it, so it marks the results of the listener added below.
    const quint64 gen = m_generacion;
    if (empresaId.isEmpty() || !db::Path::isValidId(empresaId.toStdString()))
        return;   // no company: nothing to listen to
    QPointer<DirectorioStore> yo(this);
    m_listener = m_db.collection("empresas/" + empresaId.toStdString() + "/usuarios")
                     .addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
                         if (!yo)
                             return;
                         // On an error this stays empty, and the empty directory is applied like
                         // any other result.
                         TaDirectorio dir;
                         if (r.ok()) {
                             QList<std::pair<QString, db::Value>> docs;
                             docs.reserve(qsizetype(r->size()));
                             for (const db::DocumentSnapshot &d : r->documents())
                                 docs.append({QString::fromUtf8(d.id().data(), qsizetype(d.id().size())), d.data()});
                             dir = TaDirectorio::mapear(docs);
                         } else {
                             qCDebug(lcModel) << "directorio:" << QString::fromStdString(r.error().message());
                         }
                         // After the callback returns: what it sets off may remove this listener.
                         QMetaObject::invokeMethod(
                             yo, [yo, gen, dir = std::move(dir)]() mutable {
                                 if (yo)
                                     yo->aplicar(gen, std::move(dir));
                             },
                             Qt::QueuedConnection);
                     });
}

void DirectorioStore::aplicar(quint64 generacion, TaDirectorio dir)
{
    if (generacion != m_generacion)
        return;
    // People and presence are compared separately, so a change of presence alone does not make
    // listeners of `personasCambio` rebuild.
    if (dir.personas != m_dir.personas) {
        m_dir.personas = std::move(dir.personas);
        emit personasCambio();
    }
    if (dir.presencia != m_dir.presencia) {
        m_dir.presencia = std::move(dir.presencia);
        emit presenciaCambio();
    }
}

void DirectorioStore::guardarFondoChat(const QString &uid, const QString &presetId, std::function<void(bool)> listo)
{
    const std::optional<std::string> ruta = rutaModelo({QStringLiteral("empresas"), m_empresaId, QStringLiteral("usuarios"), uid});
    if (!ruta || presetId.isEmpty()) {
        // Queued even for a refusal, so `listo` is never called before this method returns.
        if (listo)
            QMetaObject::invokeMethod(this, [listo] { listo(false); }, Qt::QueuedConnection);
        return;
    }
    QPointer<DirectorioStore> yo(this);
    m_db.document(*ruta)
        .update({{db::FieldPath{"fondoChat"}, db::Value(presetId.toStdString())}})
        .then([yo, listo = std::move(listo)](const db::Status &r) {
            if (!r.ok())
                qCWarning(lcModel) << "fondoChat no guardado:" << QString::fromStdString(r.error().message());
            // Once the store is gone, `listo` is not called at all.
            if (!listo || !yo)
                return;
            const bool ok = r.ok();
            QMetaObject::invokeMethod(
                yo, [yo, listo, ok] {
                    if (yo)
                        listo(ok);
                },
                Qt::QueuedConnection);
        });
}
