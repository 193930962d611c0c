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

    // Listens to the company's document; the configuration held stays until its first delivery
    // when it is this company's (another company's goes at once: every right at its default).
    // No company: the listener goes, the configuration stays.
    void start(const QString &empresaId);
    void stop();
    // Every right back at its default, for no company (what was held is no longer anybody's).
    void vaciar();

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
    QString m_empresaId;        // whose configuration m_config is
    bool m_respondida = false;  // a delivery came for it
    qint64 m_version = 0;
};
