#pragma once
// The company's choices for the feed's rights (empresas/{e}/config/permisos), read live; the
// rule that answers them is FeedPermisos (feed/FeedPermisos.h). GUI thread only.
#include "platform/cliente/ListenerRegistration.h"

#include <QObject>
#include <QString>

#include <memory>

namespace db {
class Database;
class Value;
}
struct TaConfigPermisos;

class FeedPermisosStore : public QObject {
    Q_OBJECT
public:
    explicit FeedPermisosStore(db::Database &db, QObject *parent = nullptr);
    ~FeedPermisosStore() override;

    // Listens to the company's document; the configuration held stays until its first delivery.
    void start(const QString &empresaId);
    void stop();

    const TaConfigPermisos &config() const { return *m_config; }
    qint64 version() const { return m_version; }
    // Applies a delivery (none: no document or an error), as the listener does.
    void aplicar(const db::Value *datos);

signals:
    void cambio();

private:
    db::Database &m_db;
    db::ListenerRegistration m_listener;
    quint64 m_generacion = 0;
    std::unique_ptr<TaConfigPermisos> m_config;
    qint64 m_version = 0;
};
