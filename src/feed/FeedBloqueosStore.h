#pragma once
// The people the member has blocked, as the feed sees them (bloqueos/{miUid}/personas, the same
// collection the chats block in): their posts, stories and recognitions are hidden from him.
// Unlike the chats' BloqueosStore the set changes only when the listener brings it, and each
// block or unblock leaves a notice (`aviso`) once the service answered. GUI thread only.
#include "platform/cliente/ListenerRegistration.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace db {
class Database;
}

// A block or unblock asked for and still to confirm.
struct FeedBloqueoPendiente {
    QString uid;
    QString nombre;
    bool bloquear = true;
    QString id() const { return (bloquear ? QStringLiteral("b") : QStringLiteral("d")) + QChar(0x00B7) + uid; }
    // "¿Bloquear a " + rotulo() + "?"
    QString rotulo() const;
    QString pregunta() const;
    friend bool operator==(const FeedBloqueoPendiente &, const FeedBloqueoPendiente &) = default;
};

class FeedBloqueosStore : public QObject {
    Q_OBJECT
public:
    explicit FeedBloqueosStore(db::Database &db, QObject *parent = nullptr);
    ~FeedBloqueosStore() override;

    void start(const QString &miUid);
    // Removes the listener; the set stays (blocked content stays hidden).
    void stop();

    void bloquear(const QString &uid, const QString &nombre);
    void desbloquear(const QString &uid, const QString &nombre);

    const QSet<QString> &bloqueados() const { return m_bloqueados; }
    qint64 version() const { return m_version; }
    const std::optional<QString> &aviso() const { return m_aviso; }
    void ponerAviso(std::optional<QString> t);

signals:
    void cambio();

private:
    std::optional<std::string> ruta(const QString &uid) const;

    db::Database &m_db;
    db::ListenerRegistration m_listener;
    QString m_miUid;
    bool m_iniciado = false;
    quint64 m_generacion = 0;
    QSet<QString> m_bloqueados;
    qint64 m_version = 0;
    std::optional<QString> m_aviso;
};
