#pragma once
// The open company's reports of content and people (empresas/{e}/reportes by "ts", 200), live
// while the user administers the company; `nuevos` counts those still "nuevo". GUI thread only.
#include "platform/cliente/ListenerRegistration.h"

#include <QObject>
#include <QString>

namespace db {
class Database;
}

class ReportesStore : public QObject {
    Q_OBJECT
public:
    explicit ReportesStore(db::Database &db, QObject *parent = nullptr);
    ~ReportesStore() override;
    void start(const QString &empresaId);
    // Removes the listener and empties the counts.
    void stop();
    int total() const { return m_total; }
    int nuevos() const { return m_nuevos; }
    qint64 revision() const { return m_revision; }

signals:
    void cambio();

private:
    void aplicar(int total, int nuevos);
    db::Database &m_db;
    db::ListenerRegistration m_listener;
    quint64 m_generacion = 0;
    int m_total = 0;
    int m_nuevos = 0;
    qint64 m_revision = 0;
};
