#pragma once
// The registers of the open company: commitments (empresas/{e}/acuerdos) and decisions
// (decisiones), each by "ts" descending, 200, live. GUI thread only.
#include "company/RegistrosEmpresa.h"
#include "platform/cliente/Async.h"
#include "platform/cliente/ListenerRegistration.h"

#include <QObject>

#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "platform/db/Error.h"
#endif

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

    // The writes. Each change and its activity entry are one batch: a change the service refuses
    // logs nothing, and a record that is gone takes no entry (the change is an update). The
    // result comes when the service answers; the listeners bring the change back.
    // A commitment fulfilled ("Cumplido", completadoTs now, the evidence text) or reopened
    // ("Pendiente"); nothing for a decision.
    db::Async<db::Status> fijarCumplido(const QString &empresaId, const RegistroMemoria &r, bool cumplido,
                                        const QString &nota, const QString &evidencia, const QStringList &evidencias,
                                        const QString &miUid, const QString &miNombre);
    // Another state ("Cancelado"...); "Cumplido" is fijarCumplido; the same state does nothing.
    db::Async<db::Status> fijarEstado(const QString &empresaId, const RegistroMemoria &r, const QString &estado,
                                      const QString &miUid, const QString &miNombre);
    // New responsible people (the first one also as responsableUid and its name as responsable).
    db::Async<db::Status> cambiarResponsables(const QString &empresaId, const RegistroMemoria &r,
                                              const QStringList &responsables, const QString &nombrePrimero,
                                              const QString &miUid, const QString &miNombre);
    db::Async<db::Status> borrar(const QString &empresaId, const RegistroMemoria &r);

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
