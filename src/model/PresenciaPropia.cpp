#include "model/PresenciaPropia.h"

#include "model/RutasModelo.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

PresenciaPropia::PresenciaPropia(db::Database &db, QObject *parent) : QObject(parent), m_db(db)
{
    m_renovar.setInterval(kRenovarMs);
    connect(&m_renovar, &QTimer::timeout, this, [this] { escribir(true); });
    // Back on line after a cut: say so at once rather than at the next renewal.
    connect(&m_db, &db::Database::onlineChanged, this, [this](bool enLinea) {
        if (enLinea && m_renovar.isActive())
            escribir(true);
    });
}

void PresenciaPropia::start(const QString &empresaId, const QString &uid)
{
    stop();
    if (empresaId.isEmpty() || uid.isEmpty())
        return;
    m_empresaId = empresaId;
    m_uid = uid;
    escribir(true);
    m_renovar.start();
}

void PresenciaPropia::stop()
{
    if (m_uid.isEmpty())
        return;
    m_renovar.stop();
    escribir(false);
    m_empresaId.clear();
    m_uid.clear();
}

void PresenciaPropia::escribir(bool enLinea)
{
    const std::optional<std::string> ruta =
        rutaModelo({QStringLiteral("empresas"), m_empresaId, QStringLiteral("usuarios"), m_uid});
    if (!ruta)
        return;
    ++m_escrituras;
    // update: a member document that is gone (the member left) is not brought back.
    m_db.document(*ruta)
        .update({{db::FieldPath::field("online"), db::Value(enLinea)},
                 {db::FieldPath::field("ultVez"), db::FieldValue::serverTimestamp()}})
        .then([](const db::Status &r) {
            if (!r.ok())
                qCInfo(lcModel) << "presencia no guardada:" << QString::fromStdString(r.error().message());
        });
}
