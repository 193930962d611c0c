#include "model/personas/PresenciaPropia.h"

#include "model/RutasModelo.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QCoroTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {
// Every presence of the process, for despedirTodas(). GUI thread only.
std::vector<PresenciaPropia *> &vivas()
{
    static std::vector<PresenciaPropia *> v;
    return v;
}
} // namespace

PresenciaPropia::PresenciaPropia(db::Database &db, QObject *parent) : QObject(parent), m_db(db)
{
    vivas().push_back(this);
    m_renovar.setInterval(kRenovarMs);
    connect(&m_renovar, &QTimer::timeout, this, [this] { escribir(true); });
    // Back on line after a cut: say so at once rather than at the next renewal.
    connect(&m_db, &db::Database::onlineChanged, this, [this](bool enLinea) {
        if (enLinea && m_renovar.isActive())
            escribir(true);
    });
}

PresenciaPropia::~PresenciaPropia()
{
    std::erase(vivas(), this);
    stop();
}

void PresenciaPropia::start(const QString &empresaId, const QString &uid)
{
    stop();
    m_empresaDespedida.clear();
    m_uidDespedido.clear();
    if (empresaId.isEmpty() || uid.isEmpty())
        return;
    m_empresaId = empresaId;
    m_uid = uid;
    escribir(true);
    m_renovar.start();
}

void PresenciaPropia::stop()
{
    detener();
}

std::optional<db::Async<db::Status>> PresenciaPropia::detener()
{
    if (m_uid.isEmpty())
        return std::nullopt;
    m_renovar.stop();
    // Another presence of this client still runs for the same member (the main window made
    // again while the one before goes): he has not left, and its goodbye is that one's to say.
    const bool otraSigue = std::any_of(vivas().begin(), vivas().end(), [this](const PresenciaPropia *p) {
        return p != this && &p->m_db == &m_db && p->m_uid == m_uid && p->m_empresaId == m_empresaId;
    });
    auto escrita = otraSigue ? std::nullopt : escribir(false);
    m_empresaId.clear();
    m_uid.clear();
    return escrita;
}

QCoro::Task<> PresenciaPropia::despedirTodas(std::chrono::milliseconds plazo)
{
    std::vector<db::Async<db::Status>> escritas;
    for (PresenciaPropia *p : std::vector<PresenciaPropia *>(vivas())) {
        p->m_empresaDespedida = p->m_empresaId;
        p->m_uidDespedido = p->m_uid;
        if (auto a = p->detener())
            escritas.push_back(*a);
    }
    QElapsedTimer reloj;
    reloj.start();
    const auto pendiente = [&] {
        return std::any_of(escritas.begin(), escritas.end(), [](const auto &a) { return !a.isReady(); });
    };
    while (pendiente() && reloj.elapsed() < plazo.count())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    if (pendiente())
        qCInfo(lcModel) << "presencia: la despedida sigue en cola al cerrar la sesión";
}

void PresenciaPropia::retomarTodas()
{
    for (PresenciaPropia *p : std::vector<PresenciaPropia *>(vivas())) {
        const QString empresa = std::exchange(p->m_empresaDespedida, QString());
        const QString uid = std::exchange(p->m_uidDespedido, QString());
        if (p->m_uid.isEmpty() && !uid.isEmpty() && p->m_db.uid() == uid.toStdString())
            p->start(empresa, uid);
    }
}

std::optional<db::Async<db::Status>> PresenciaPropia::escribir(bool enLinea)
{
    // Another session's token would carry it: the service refuses it, so it is not sent.
    if (m_db.uid() != m_uid.toStdString()) {
        qCInfo(lcModel) << "presencia de otra sesión; no se escribe";
        return std::nullopt;
    }
    const std::optional<std::string> ruta =
        rutaModelo({QStringLiteral("empresas"), m_empresaId, QStringLiteral("usuarios"), m_uid});
    if (!ruta)
        return std::nullopt;
    ++m_escrituras;
    // update: a member document that is gone (the member left) is not brought back.
    db::Async<db::Status> escrita = m_db.document(*ruta).update(
        {{db::FieldPath::field("online"), db::Value(enLinea)},
         {db::FieldPath::field("ultVez"), db::FieldValue::serverTimestamp()}});
    escrita.then([](const db::Status &r) {
        if (!r.ok())
            qCInfo(lcModel) << "presencia no guardada:" << QString::fromStdString(r.error().message());
    });
    return escrita;
}
