/*
 * Keeps the list of blocked people in step with a live query and removes one person ahead of the
 * server's answer. Snapshots and unblocks both pass through aplicar() and ponerError(), which
 * signal only a real difference. A run number, raised by stop() and so by start() too, is captured
 * by each callback and compared before the callback touches the store. An unblock holds on to the
 * list from before it, to restore it if the delete fails.
 */
#include "settings/tiendas/AjustesBloqueosStore.h"
#include "settings/privacidad/AjustesListaBloqueados.h"

#include "model/LectorCampos.h"
#include "model/RutasModelo.h"
#include "model/personas/TaIdentidad.h"
#include "platform/cliente/Database.h"

#include <QPointer>

using namespace LectorCampos;

AjustesBloqueosStore::AjustesBloqueosStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

AjustesBloqueosStore::~AjustesBloqueosStore() { stop(); }

void AjustesBloqueosStore::aplicar(QList<AjustesBloqueado> lista)
{
    // With [A, B] at version 4, unblocking B gives [A] at version 5; the snapshot that confirms it
    // brings an equal list, so the version stays at 5 and nothing is signalled.
    if (lista == m_personas)
        return;
    m_personas = std::move(lista);
    ++m_version;
    emit cambio();
}

void AjustesBloqueosStore::ponerError(std::optional<QString> e)
{
    if (e == m_errorMsg)
        return;
    m_errorMsg = std::move(e);
    emit cambio();
}

void AjustesBloqueosStore::stop()
{
    // Raised even when nothing runs, so whatever is still queued or awaited from earlier no longer
    // matches. The uid, the list and the error stay, which lets reintentar() start again after a
    // stop.
    ++m_generacion;
    m_listener.remove();
    if (m_corriendo) {
        m_corriendo = false;
        emit cambio();
    }
}

void AjustesBloqueosStore::start(const QString &uid)
{
    stop();
    // Compared before m_uid takes the new value. A retry for the same uid keeps the memo.
    if (uid != m_uid)
        AjustesMemoBloqueados::olvidar();   // nobody sees another account's list
    m_uid = uid;
    m_cargando = true;
    m_corriendo = true;
    emit cambio();
    const std::optional<std::string> ruta = rutaModelo({QStringLiteral("bloqueos"), uid, QStringLiteral("personas")});
    // No listener will exist to end the loading state, so it ends here.
    if (!ruta) {
        m_cargando = false;
        emit cambio();
        return;
    }
    // Read after stop() raised it: this is the number of the new run.
    const quint64 gen = m_generacion;
    QPointer<AjustesBloqueosStore> yo(this);
    m_listener = m_db.collection(*ruta)
                     .orderBy(db::FieldPath::field("ts"), db::Direction::Descending)
                     .addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
                         std::optional<QList<AjustesBloqueado>> lista;
                         std::optional<QString> error;
                         if (r.ok()) {
                             lista.emplace();
                             for (const db::DocumentSnapshot &d : r->documents()) {
                                 const db::Value datos = d.data();
                                 AjustesBloqueado b;
                                 b.id = qtexto(std::string(d.id()));
                                 b.nombre = TaIdentidad::nombrePublico(texto(campo(datos, "nombre")));
                                 if (b.nombre.isEmpty())
                                     b.nombre = QStringLiteral("Sin nombre");
                                 b.ts = fecha(campo(datos, "ts"));
                                 lista->append(b);
                             }
                         } else {
                             error = qtexto(r.error().message());
                         }
                         // Queued, so the store changes in its own thread's event loop. The run is
                         // checked there and not in the listener, because a stop() can come
                         // between the two.
                         QMetaObject::invokeMethod(
                             yo,
                             [yo, gen, lista = std::move(lista), error = std::move(error)]() mutable {
                                 if (!yo || yo->m_generacion != gen)
                                     return;
                                 // A failed snapshot leaves the last list in place. The list goes
                                 // in before loading ends, so nobody told of the end of loading
                                 // still reads the previous list.
                                 if (lista)
                                     yo->aplicar(ajustesUnicos(*lista));
                                 if (yo->m_cargando) {
                                     yo->m_cargando = false;
                                     emit yo->cambio();
                                 }
                                 // A good snapshot carries no error and so clears the one shown,
                                 // also one left by a failed unblock.
                                 yo->ponerError(std::move(error));
                             },
                             Qt::QueuedConnection);
                     });
}

void AjustesBloqueosStore::reintentar()
{
    if (!m_uid.isEmpty())
        start(m_uid);
}

void AjustesBloqueosStore::desbloquear(const AjustesBloqueado &p)
{
    // No user or no person: nobody to unblock (and no path with an empty segment).
    if (m_uid.isEmpty() || p.id.isEmpty())
        return;
    const std::optional<std::string> ruta = rutaModelo({QStringLiteral("bloqueos"), m_uid, QStringLiteral("personas"), p.id});
    if (!ruta)
        return;
    // The full list, with its order, for the failure path below.
    const QList<AjustesBloqueado> antes = m_personas;
    QList<AjustesBloqueado> sin;
    for (const AjustesBloqueado &x : antes)
        if (x.id != p.id)
            sin.append(x);
    aplicar(std::move(sin));
    ponerError(std::nullopt);
    QPointer<AjustesBloqueosStore> yo(this);
    const quint64 gen = m_generacion;
    m_db.document(*ruta).deleteDocument().then([yo, gen, id = p.id, antes](const db::Status &s) {
        // Success needs nothing more: the person is already off the list.
        if (s.ok() || !yo || yo->m_generacion != gen)
            return;
        auto tiene = [&id](const QList<AjustesBloqueado> &l) {
            return std::any_of(l.begin(), l.end(), [&id](const AjustesBloqueado &x) { return x.id == id; });
        };
        // Skipped when a snapshot has put him back meanwhile, as that list is newer, or when he
        // was not listed to begin with.
        if (!tiene(yo->m_personas) && tiene(antes))
            yo->aplicar(antes);
        yo->ponerError(qtexto(s.error().message()));
    });
}
