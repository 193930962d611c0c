/*
 * Keeps one company's rights configuration live and works out whether a person holds a right.
 * start() opens a listener whose deliveries are queued to the store, where aplicar() replaces the
 * configuration, raises the version and emits cambio(). A generation number that stop() moves on
 * ties each delivery to the listen that asked for it, so a late one from an earlier listen is
 * dropped.
 */
#include "feed/FeedPermisosStore.h"
#include "feed/FeedPermisos.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/Snapshots.h"

#include <QPointer>

QString feedClavePermiso(FeedPermiso p)
{
    switch (p) {
    case FeedPermiso::publicarMuro: return QStringLiteral("publicarMuro");
    case FeedPermiso::publicarComunicados: return QStringLiteral("publicarComunicados");
    case FeedPermiso::comentarMuro: return QStringLiteral("comentarMuro");
    case FeedPermiso::moderarMuro: return QStringLiteral("moderarMuro");
    case FeedPermiso::publicarHistorias: return QStringLiteral("publicarHistorias");
    case FeedPermiso::reconocer: return QStringLiteral("reconocer");
    case FeedPermiso::nombrarEmpleadoMes: return QStringLiteral("nombrarEmpleadoMes");
    }
    return {};
}

// A level answers only when its map holds this very key; one holding other keys passes the
// question on. With {reconocer: false} for the person and {publicarMuro: false} for his position,
// the first refuses reconocer and the second publicarMuro, even where the company allows both.
bool FeedPermisos::puedo(FeedPermiso p) const
{
    if (esAdmin)
        return true;
    const QString k = feedClavePermiso(p);
    const auto persona = config.personas.constFind(miUid);
    if (!miUid.isEmpty() && persona != config.personas.cend() && persona->contains(k))
        return persona->value(k);
    if (!miPuestoId.isEmpty()) {
        const auto puesto = config.puestos.constFind(miPuestoId);
        if (puesto != config.puestos.cend() && puesto->contains(k))
            return puesto->value(k);
    }
    if (config.base.contains(k))
        return config.base.value(k);
    return p != FeedPermiso::moderarMuro && p != FeedPermiso::nombrarEmpleadoMes;
}

FeedPermisosStore::FeedPermisosStore(db::Database &db, QObject *parent)
    : QObject(parent), m_db(db), m_config(std::make_unique<TaConfigPermisos>())
{
}

FeedPermisosStore::~FeedPermisosStore()
{
    stop();
}

void FeedPermisosStore::stop()
{
    // Removing the listener does not take back a delivery already queued; the new number makes it
    // fail the check in start().
    ++m_generacion;
    m_listener.remove();
}

void FeedPermisosStore::aplicar(const db::Value *datos)
{
    TaConfigPermisos c = TaConfigPermisos::desde(datos);
    // The first delivery always counts, even an empty one.
    if (m_respondida && c == *m_config)
        return;
    m_respondida = true;
    *m_config = std::move(c);
    ++m_version;
    emit cambio();
}

void FeedPermisosStore::vaciar()
{
    m_empresaId.clear();
    m_respondida = false;
    if (*m_config == TaConfigPermisos{})
        return;
    *m_config = TaConfigPermisos{};
    ++m_version;
    emit cambio();
}

void FeedPermisosStore::start(const QString &empresaId)
{
    stop();
    if (!empresaId.isEmpty() && empresaId != m_empresaId) {
        vaciar();
        m_empresaId = empresaId;
    }
    // Comes after the change of company, so an id that cannot form a path still clears the other
    // company's configuration.
    if (empresaId.isEmpty() || !db::Path::isValidId(empresaId.toStdString()))
        return;
    // Read after stop() has moved it on; taken earlier, this listen's own deliveries would be
    // refused.
    const quint64 gen = m_generacion;
    QPointer<FeedPermisosStore> yo(this);
    m_listener = m_db.document("empresas/" + empresaId.toStdString() + "/config/permisos")
                     .addSnapshotListener([yo, gen](const db::Result<db::DocumentSnapshot> &r) {
                         if (!yo || yo->m_generacion != gen)
                             return;
                         // An error or no document: every right at its default.
                         std::optional<db::Value> datos;
                         if (r.ok() && r->exists())
                             datos = r->data();
                         QMetaObject::invokeMethod(
                             yo,
                             [yo, gen, datos = std::move(datos)] {
                                 // Checked again, as a stop() or another start() may have run
                                 // while this call was queued.
                                 if (yo && yo->m_generacion == gen)
                                     yo->aplicar(datos ? &*datos : nullptr);
                             },
                             Qt::QueuedConnection);
                     });
}
