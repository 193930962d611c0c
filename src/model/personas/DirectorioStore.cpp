/*
 * Holds one view's copy of a company's people and presence, taken from the shared
 * DirectorioMiembros, and signals each half only when it differs. start() takes hold of the
 * directory and subscribes; adoptar() then settles presence-only deliveries itself and passes the
 * others to aplicar(). stop() lets go of the directory but keeps the copy, so after a restart the
 * signals tell only what differs from it.
 */
#include "model/personas/DirectorioStore.h"

#include "model/personas/DirectorioMiembros.h"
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
    // Cancels the first adoptar() that seguir() may have queued; disconnecting stops only those
    // that come through cambio().
    ++m_generacion;
    disconnect(m_conexion);
    m_miembros.reset();
    // Zero stands for nothing seen yet: soloPresenciaDesde(0) is false, so the next delivery is
    // compared in full.
    m_revisionVista = 0;
}

bool DirectorioStore::escuchando() const
{
    return m_miembros && m_miembros->escuchando();
}

void DirectorioStore::start(const QString &empresaId)
{
    stop();
    if (m_empresaId != empresaId) {
        m_empresaId = empresaId;
        emit empresaCambio();
    }
    m_miembros = DirectorioMiembros::de(m_db, empresaId);
    if (!m_miembros)
        return;   // no company: nothing to listen to
    // Every delivery in the directory's turn, so the areas reading it change together.
    const quint64 gen = m_generacion;
    m_conexion = m_miembros->seguir(this, [this] { adoptar(); }, [this, gen] { return m_generacion == gen; });
}

void DirectorioStore::adoptar()
{
    if (!m_miembros)
        return;
    const DirectorioMiembros &d = *m_miembros;
    // A member's presence renewed (every minute for each one online): the people stay, and the
    // presence is told only when an entry it named reads otherwise.
    if (d.soloPresenciaDesde(m_revisionVista)) {
        // Asked with the old revision, before it moves on. Having seen 7, a directory at 8 names
        // only the last delivery's ids, and one at 9 names those of the whole presence-only run.
        const QSet<QString> &nombradas = d.presenciaCambiadaDesde(m_revisionVista);
        m_revisionVista = d.revision();
        const QHash<QString, TaPresencia> &nueva = d.directorio().presencia;
        for (const QString &id : nombradas) {
            const auto a = m_dir.presencia.constFind(id), b = nueva.constFind(id);
            // The first test leaves both entries present or both absent, so checking b is enough
            // before reading *a.
            if ((a == m_dir.presencia.cend()) != (b == nueva.cend()) || (b != nueva.cend() && !(*a == *b))) {
                // The first difference takes the whole map, so one signal covers the remaining
                // ids.
                m_dir.presencia = nueva;
                emit presenciaCambio();
                return;
            }
        }
        return;
    }
    m_revisionVista = d.revision();
    aplicar(m_generacion, d.directorio());
}

void DirectorioStore::aplicar(quint64 generacion, TaDirectorio dir)
{
    if (generacion != m_generacion)
        return;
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
        // A refusal is queued like a real answer, so listo does not run inside the caller's own
        // call.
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
