/*
 * Keeps a live, sorted list of one chat's scheduled messages. start() opens a query listener whose
 * callback builds a list from each snapshot and posts it to ponerItems(), which signals only a
 * real change. stop() raises the generation number, and a posted list that carries an older number
 * is dropped.
 */
#include "model/chats/ProgramadosStore.h"

#include "model/LectorCampos.h"
#include "model/RutasModelo.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QPointer>

#include <algorithm>

Programado Programado::mapear(const QString &id, const db::Value &datos)
{
    using namespace LectorCampos;
    Programado p;
    p.id = id;
    p.texto = LectorCampos::texto(campo(datos, "texto")).value_or(QString());
    p.enviarEn = fecha(campo(datos, "enviarEn"));
    p.frecuencia = LectorCampos::texto(campo(datos, "frecuencia")).value_or(QStringLiteral("unica"));
    return p;
}

QString Programado::etiquetaFrecuencia() const
{
    if (frecuencia == QLatin1String("diaria"))
        return QStringLiteral("Cada día");
    if (frecuencia == QLatin1String("semanal"))
        return QStringLiteral("Cada semana");
    if (frecuencia == QLatin1String("mensual"))
        return QStringLiteral("Cada mes");
    return QStringLiteral("Una vez");
}

void Programado::ordenar(QList<Programado> &l)
{
    // Two undated entries count as equal and a dated one goes before an undated one, so the
    // comparison stays a valid ordering for the sort: 9:00, none, 8:00 becomes 8:00, 9:00, none.
    std::stable_sort(l.begin(), l.end(), [](const Programado &a, const Programado &b) {
        if (!a.enviarEn || !b.enviarEn)
            return a.enviarEn.has_value() && !b.enviarEn.has_value();
        return *a.enviarEn < *b.enviarEn;
    });
}

ProgramadosStore::ProgramadosStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db)
{
}

void ProgramadosStore::ponerItems(QList<Programado> l)
{
    if (l == m_items)
        return;
    m_items = std::move(l);
    emit cambio();
}

void ProgramadosStore::stop()
{
    // Raised before the list is emptied, so that a list the old listener has already queued fails
    // the check in start() and cannot refill the store.
    ++m_generacion;
    m_listener.remove();
    m_col.reset();
    ponerItems({});
}

void ProgramadosStore::start(const QString &empresaId, const QString &chatId, const QString &uid)
{
    stop();
    const std::optional<std::string> ruta = rutaModelo(
        {QStringLiteral("empresas"), empresaId, QStringLiteral("usuarios"), uid, QStringLiteral("programados")});
    if (!ruta || chatId.isEmpty())
        return;
    m_col = m_db.collection(*ruta);
    // Read after stop() has raised it, so this listener's lists match until the next stop().
    const quint64 gen = m_generacion;
    QPointer<ProgramadosStore> yo(this);
    m_listener = m_col->where(db::FieldPath::field("chatId"), db::Operator::Equal, db::Value(chatId.toStdString()))
                     .addSnapshotListener([yo, gen](const db::Result<db::QuerySnapshot> &r) {
                         QList<Programado> l;
                         if (r.ok()) {
                             for (const db::DocumentSnapshot &d : r->documents())
                                 l.append(Programado::mapear(LectorCampos::qtexto(std::string(d.id())), d.data()));
                             Programado::ordenar(l);
                         } else {
                             qCDebug(lcModel) << "programados:" << QString::fromStdString(r.error().message());
                         }
                         // Queued, so the list is set from the event loop and not inside the
                         // listener's callback. The generation is compared when the call runs,
                         // because a stop() can fall between the posting and the run.
                         QMetaObject::invokeMethod(
                             yo,
                             [yo, gen, l = std::move(l)]() mutable {
                                 if (yo && yo->m_generacion == gen)
                                     yo->ponerItems(std::move(l));
                             },
                             Qt::QueuedConnection);
                     });
}
