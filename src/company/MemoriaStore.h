#pragma once
// The registers of the open company: commitments (empresas/{e}/acuerdos) and decisions
// (decisiones), each by "ts" descending, 200, live. GUI thread only.
#include "company/RegistrosEmpresa.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QObject>

namespace db {
class Database;
}

class MemoriaStore : public QObject {
    Q_OBJECT
public:
    explicit MemoriaStore(db::Database &db, QObject *parent = nullptr);
    ~MemoriaStore() override;
    void start(const QString &empresaId);
    void stop();
    const QList<RegistroMemoria> &compromisos() const { return m_compromisos; }
    const QList<RegistroMemoria> &decisiones() const { return m_decisiones; }
    qint64 revision() const { return m_revision; }
    void aplicar(RegistroMemoria::Tipo tipo, QList<RegistroMemoria> lista);

signals:
    void cambio();

private:
    db::Database &m_db;
    db::ListenerRegistration m_lCompromisos;
    db::ListenerRegistration m_lDecisiones;
    quint64 m_generacion = 0;
    QList<RegistroMemoria> m_compromisos;
    QList<RegistroMemoria> m_decisiones;
    qint64 m_revision = 0;
};
