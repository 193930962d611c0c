#pragma once
// The signed-in member's own presence in the active company's directory: while this client runs
// and reaches the service, `online` true and `ultVez` the server's time, written again every
// minute; on stop, `online` false and a last `ultVez`. The other members' receipts read it: a
// message is "Recibido" once every other member is online or was seen after it. GUI thread only.
#include <QObject>
#include <QString>
#include <QTimer>

namespace db {
class Database;
}

class PresenciaPropia : public QObject {
    Q_OBJECT
public:
    static constexpr int kRenovarMs = 60'000;

    explicit PresenciaPropia(db::Database &db, QObject *parent = nullptr);
    ~PresenciaPropia() override { stop(); }

    void start(const QString &empresaId, const QString &uid);   // stops any previous run first
    void stop();                                                 // writes `online` false once

    int escrituras() const { return m_escrituras; }   // writes sent (tests count them)

private:
    void escribir(bool enLinea);

    db::Database &m_db;
    QString m_empresaId;
    QString m_uid;
    QTimer m_renovar;
    int m_escrituras = 0;
};
