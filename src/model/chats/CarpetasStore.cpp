/*
 * Keeps a live, sorted list of one chat's folders and writes new and renamed ones to its
 * collection. start attaches a listener whose snapshots are mapped and sorted in the callback,
 * then queued to the store's thread, where publicar swaps the list in. Writes leave the list
 * alone: their effect arrives with a snapshot. A generation number, raised by stop, ties callbacks
 * to the start they came from.
 */
#include "model/chats/CarpetasStore.h"

#include "model/LectorCampos.h"
#include "model/RutasModelo.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QCollator>
#include <QPointer>

#include <algorithm>

CarpetaChat CarpetaChat::mapear(const QString &id, const db::Value &datos)
{
    return {id, LectorCampos::texto(LectorCampos::campo(datos, "nombre")).value_or(QStringLiteral("Carpeta")),
            LectorCampos::texto(LectorCampos::campo(datos, "creadorUid")).value_or(QString())};
}

void CarpetaChat::ordenar(QList<CarpetaChat> &carpetas)
{
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ just in case compare equal, so a stable sort is needed to keep them from
    // swapping places.
    std::stable_sort(carpetas.begin(), carpetas.end(),
                     [&c](const CarpetaChat &a, const CarpetaChat &b) { return c.compare(a.nombre, b.nombre) < 0; });
}

CarpetasStore::CarpetasStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db)
{
}

void CarpetasStore::stop()
{
    // Removing the listener does not take back deliveries already queued; the new number makes
    // them fall through when they run.
    ++m_generacion;
    m_listener.remove();
    m_col.reset();
    // `cargando` is left alone so that start, which calls this first, can go from one loading chat
    // to another without a false "loaded" in between.
    if (!m_carpetas.isEmpty()) {
        m_carpetas.clear();
        emit cambio();
    }
}

void CarpetasStore::publicar(QList<CarpetaChat> l)
{
    // Compared before the move empties `l`. `cargando` counts too: the first snapshot of a chat
    // without folders leaves the list equal, yet it must announce that loading ended.
    const bool cambia = l != m_carpetas || m_cargando;
    m_carpetas = std::move(l);
    m_cargando = false;
    if (cambia)
        emit cambio();
}

void CarpetasStore::start(const QString &empresaId, const QString &chatId)
{
    stop();
    const std::optional<std::string> ruta = rutaModelo(
        {QStringLiteral("empresas"), empresaId, QStringLiteral("chats"), chatId, QStringLiteral("carpetas")});
    // Waiting for a first snapshot only when there is something to listen to.
    if (m_cargando != ruta.has_value()) {
        m_cargando = ruta.has_value();
        emit cambio();
    }
    if (!ruta)
        return;
    m_col = m_db.collection(*ruta);
    const quint64 gen = m_generacion;
    QPointer<CarpetasStore> yo(this);
    m_listener = m_col->addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
        // On an error `l` stays empty and is published all the same, which ends the loading state.
        QList<CarpetaChat> l;
        if (r.ok()) {
            for (const db::DocumentSnapshot &d : r->documents())
                l.append(CarpetaChat::mapear(LectorCampos::qtexto(std::string(d.id())), d.data()));
            CarpetaChat::ordenar(l);
        } else {
            qCDebug(lcModel) << "carpetas:" << QString::fromStdString(r.error().message());
        }
        QMetaObject::invokeMethod(
            yo,
            [yo, gen, l = std::move(l)]() mutable {
                // Checked on delivery, not on posting, since stop() may have run while the call
                // waited in the queue.
                if (yo && yo->m_generacion == gen)
                    yo->publicar(std::move(l));
            },
            Qt::QueuedConnection);
    });
}

const QString CarpetasStore::kAvisoPorPersona =
    QStringLiteral("Ya tienes %1 carpetas en este chat, el máximo. Borra alguna para crear otra.").arg(kPorPersona);
const QString CarpetasStore::kAvisoPorChat =
    QStringLiteral("Este chat ya tiene %1 carpetas, el máximo. Borra alguna para crear otra.").arg(kPorChat);
const QString CarpetasStore::kAvisoFallo = QStringLiteral("No se pudo crear la carpeta. Reintenta.");

void CarpetasStore::ponerAviso(const QString &aviso)
{
    if (m_aviso == aviso)
        return;
    m_aviso = aviso;
    emit cambio();
}

bool CarpetasStore::crear(const QString &nombre, const QString &uid)
{
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty() || !m_col)
        return false;
    // Counted on the last snapshot, so folders just written may be missing from it; the service's
    // refusal is handled below.
    const auto suyas = std::count_if(m_carpetas.begin(), m_carpetas.end(), [&](const CarpetaChat &c) { return c.creadorUid == uid; });
    if (m_carpetas.size() >= kPorChat || suyas >= kPorPersona) {
        // The chat's bound is told first: with 200 folders, 50 of them his, the notice is the
        // chat's.
        ponerAviso(m_carpetas.size() >= kPorChat ? kAvisoPorChat : kAvisoPorPersona);
        return false;
    }
    ponerAviso(QString());
    const quint64 gen = m_generacion;
    QPointer<CarpetasStore> yo(this);
    m_col->document()
        .set(db::FieldInputs{{db::FieldPath::field("nombre"), db::Value(limpio.toStdString())},
                             {db::FieldPath::field("creadorUid"), db::Value(uid.toStdString())},
                             {db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()}})
        .then([yo, gen](const db::Status &st) {
            // A failure that comes after stop() or another start() is dropped, so one chat's
            // notice does not show up in the next.
            if (st.ok() || !yo || yo->m_generacion != gen)
                return;
            qCWarning(lcModel) << "carpeta sin crear:" << QString::fromStdString(st.error().message());
            // The service's bound (one written by another copy of the app in the meantime).
            const bool tope = st.error().code() == db::Code::ResourceExhausted;
            // Both bounds come with the same error code, so the words "Este chat" in the service's
            // message tell them apart; without them the notice is the per-person one.
            yo->ponerAviso(!tope ? kAvisoFallo
                                 : QString::fromStdString(st.error().message()).contains(QStringLiteral("Este chat"))
                                       ? kAvisoPorChat
                                       : kAvisoPorPersona);
        });
    // True means the write was sent; a refusal comes later through `aviso`.
    return true;
}

void CarpetasStore::renombrar(const QString &id, const QString &nombre)
{
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty() || !m_col || id.isEmpty())
        return;
    // An update of this one field leaves the folder's creator and timestamp as they were.
    m_col->document(id.toStdString()).update({{db::FieldPath::field("nombre"), db::Value(limpio.toStdString())}});
}
