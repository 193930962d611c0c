#pragma once
// The people the signed-in user has blocked: the ids of bloqueos/{uid}/personas, live, and
// blocking and unblocking. The main window keeps one while the user is signed in. GUI thread.
//
// A person is in (or out of) `bloqueados` at once, before the service confirms; the write is
// not awaited and the next snapshot corrects the set. A listener error empties the set.
// Listeners are removed by stop() and by start() (which stops first); a snapshot or answer
// that arrives after them does nothing.
#include "platform/cliente/ListenerRegistration.h"

#include <QObject>
#include <QSet>

#include <optional>

namespace db {
class Database;
}

class BloqueosStore : public QObject {
    Q_OBJECT
public:
    explicit BloqueosStore(db::Database &db, QObject *parent = nullptr);

    // Restarts for `uid` (even the same one): empty set, then the live one. Empty uid: nothing.
    void start(const QString &uid);
    void stop();

    const QSet<QString> &bloqueados() const { return m_bloqueados; }
    const QString &uid() const { return m_uid; }
    bool escuchando() const { return m_listener.active(); }

    // False for none, empty or my own uid.
    bool esta(const std::optional<QString> &otroUid) const;
    // `nombre`: the name the caller shows for them (stored in public form; placeholders empty).
    void bloquear(const QString &otroUid, const QString &nombre);
    void desbloquear(const QString &otroUid);

signals:
    void cambio(); // bloqueados changed

private:
    void ponerBloqueados(QSet<QString> s);

    db::Database &m_db;
    QSet<QString> m_bloqueados;
    db::ListenerRegistration m_listener;
    QString m_uid;
    quint64 m_generacion = 0;
};
