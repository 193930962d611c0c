#pragma once
// The signed-in member's own presence in the active company's directory: while this client runs
// and reaches the service, `online` true and `ultVez` the server's time, written again every
// minute; on stop, `online` false and a last `ultVez`. Each write goes under the session of the
// user it is about: while the database acts as someone else (an account switch under way) it is
// dropped, since the service would refuse it; a switch says goodbye first. The other members'
// receipts read it: a message is "Recibido" once every other member is online or was seen after
// it. GUI thread only.
#include "model/personas/Persona.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace db {
class Database;
template <class T>
class Async;
template <class T>
class Result;
using Status = Result<void>;
} // namespace db

class PresenciaPropia : public QObject {
    Q_OBJECT
public:
    // Renewed well within the time a presence stands without one (TaPresencia::kVigenciaMs).
    static constexpr int kRenovarMs = int(TaPresencia::kRenovacionMs);

    explicit PresenciaPropia(db::Database &db, QObject *parent = nullptr);
    ~PresenciaPropia() override;

    void start(const QString &empresaId, const QString &uid);   // stops any previous run first
    // Writes `online` false once, unless another presence on the same database still runs for
    // the same member and company: the last one of them to stop says the goodbye.
    void stop();

    int escrituras() const { return m_escrituras; }   // writes sent (tests count them)

    // Stops every presence of this process that runs, each writing `online` false, and returns
    // once the service has taken those writes, or after `plazo` (offline, they stay queued). A
    // sign-out awaits it before it drops the token, since the service refuses a write after that.
    static QCoro::Task<> despedirTodas(std::chrono::milliseconds plazo = std::chrono::seconds(3));
    // After despedirTodas, when the session it was for stays (an account switch that failed):
    // each presence said goodbye for the user still signed in starts again.
    static void retomarTodas();

private:
    // None when there is nothing to write (no company or user).
    std::optional<db::Async<db::Status>> escribir(bool enLinea);
    std::optional<db::Async<db::Status>> detener();

    db::Database &m_db;
    QString m_empresaId;
    QString m_uid;
    QTimer m_renovar;
    int m_escrituras = 0;
    // The company and user of the last goodbye despedirTodas said, for retomarTodas.
    QString m_empresaDespedida;
    QString m_uidDespedido;
};
