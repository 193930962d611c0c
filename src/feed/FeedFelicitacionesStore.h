#pragma once
// Who congratulated each occasion the feed celebrates: a birthday or work anniversary of the day
// (keyed by the celebration's id), the employee of the month ("emp-" + month key) and a
// recognition post ("recon-" + post id). One document per occasion in
// empresas/{e}/felicitaciones/{key}, whose "porUid" map holds one entry per member who
// congratulated, with that member's name. GUI thread only.
#include "platform/cliente/ListenerRegistration.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

namespace db {
class Database;
class CollectionReference;
class QuerySnapshot;
}

class FeedFelicitacionesStore : public QObject {
    Q_OBJECT
public:
    using Nombres = QMap<QString, QString>;   // uid -> name ("Sin nombre" when none)

    explicit FeedFelicitacionesStore(db::Database &db, QObject *parent = nullptr);
    ~FeedFelicitacionesStore() override;

    // What was published stays until the first delivery for the same company; another
    // company's goes at once.
    void start(const QString &empresaId);
    // Removes the listener; what was published stays.
    void stop();

    // The names of who congratulated for `key` (empty when none).
    Nombres quienes(const QString &key) const { return m_porKey.value(key); }
    const QMap<QString, Nombres> &porKey() const { return m_porKey; }
    qint64 version() const { return m_version; }

    // Adds my congratulation, or withdraws it when I already gave one. Not awaited: the
    // listener brings the result back.
    void alternarFelicitacion(const QString &key, const QString &tipo, const QString &targetUid, const QString &miUid,
                              const QString &miNombre);

    // The key of each occasion.
    static QString claveEmpleado(const QString &mes) { return QStringLiteral("emp-") + mes; }
    static QString claveReconocimiento(const QString &postId) { return QStringLiteral("recon-") + postId; }

    // One delivery's documents as published (for the listener and tests).
    static QMap<QString, Nombres> mapear(const db::QuerySnapshot &s);

signals:
    void cambio();

private:
    db::Database &m_db;
    db::ListenerRegistration m_listener;
    std::unique_ptr<db::CollectionReference> m_col;
    quint64 m_generacion = 0;
    QMap<QString, Nombres> m_porKey;
    QString m_empresaId;   // whose congratulations m_porKey holds
    qint64 m_version = 0;
};
