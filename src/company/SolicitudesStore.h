#pragma once
// The internal requests that concern the signed-in user, live: one query leg per way a request
// reaches him (his own, received, addressed, observed, passed on; all of them for whoever may
// approve requests), merged by id, newest first (no time last; equal times by id). GUI thread only.
#include "company/RegistrosEmpresa.h"
#include "platform/cliente/Async.h"
#include "platform/cliente/ListenerRegistration.h"

#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "platform/db/Error.h"
#endif

#include <QHash>
#include <QObject>

#include <vector>

namespace db {
class Database;
}

struct PataSolicitudes {
    QString nombre;   // "mias", "recibidas", "dirigidas", "observadas", "delegadas", "todas"
    QString campo;    // empty: no filter
    bool lista = false;
    friend bool operator==(const PataSolicitudes &, const PataSolicitudes &) = default;
};

namespace BandejaSolicitudesPlan {
// The legs for a user; none for an empty uid; "todas" last when `todas`.
QList<PataSolicitudes> patas(const QString &miUid, bool todas);
} // namespace BandejaSolicitudesPlan

class SolicitudesStore : public QObject {
    Q_OBJECT
public:
    explicit SolicitudesStore(db::Database &db, QObject *parent = nullptr);
    ~SolicitudesStore() override;
    // `todas`: the whole company's requests too (an administrator, or the right to approve them).
    void start(const QString &empresaId, const QString &miUid, bool todas);
    void stop();
    const QList<SolicitudEmpresa> &solicitudes() const { return m_solicitudes; }
    qint64 revision() const { return m_revision; }
    bool pideTodas() const { return m_todas; }
    const QString &error() const { return m_error; }
    // One leg's delivery (all its documents). Public for tests and benchmarks.
    void aplicarPata(int pata, QList<SolicitudEmpresa> lista, const QString &error);
    // Prepares `n` empty legs without listening (benchmarks and tests).
    void prepararPatas(int n);

    // The writes. Each one and its activity entry are one batch (a refused write logs nothing;
    // a request that is gone takes no entry). The listeners bring the change back.
    struct Nueva {
        QString tipo;
        QString titulo;
        QString descripcion;
        QString prioridad;
        QStringList destinatarios;
        QString nombrePrimero;   // the first recipient's name
        QStringList observadores;
    };
    // "Nueva", the requester, the first recipient as the one deciding, the first history entry.
    db::Async<db::Status> crear(const QString &empresaId, const Nueva &n, const QString &miUid, const QString &miNombre);
    // A new state with its history entry; "Realizada", "Rechazada" and "Aprobada" stamp resueltaTs.
    db::Async<db::Status> cambiarEstado(const QString &empresaId, const SolicitudEmpresa &s, const QString &estado,
                                        const QString &motivo, const QString &nota, const QString &miUid,
                                        const QString &miNombre);
    // The requester closes it: "Completada" with "Confirmada por el solicitante".
    db::Async<db::Status> confirmarCierre(const QString &empresaId, const SolicitudEmpresa &s, const QString &miUid,
                                          const QString &miNombre);
    db::Async<db::Status> agregarObservadores(const QString &empresaId, const SolicitudEmpresa &s, const QStringList &uids);
    db::Async<db::Status> cancelar(const QString &empresaId, const SolicitudEmpresa &s);

signals:
    void cambio();

private:
    db::Database &m_db;
    // Each leg's documents by id, and how many legs hold each id: a delivery changes the published
    // list by what differs from that leg's previous delivery, never re-sorting the whole list.
    std::vector<db::ListenerRegistration> m_patas;
    std::vector<QHash<QString, SolicitudEmpresa>> m_porPata;
    QHash<QString, int> m_legsDe;
    void quitar(const SolicitudEmpresa &s);
    void poner(const SolicitudEmpresa &s);
    quint64 m_generacion = 0;
    QList<SolicitudEmpresa> m_solicitudes;
    qint64 m_revision = 0;
    bool m_todas = false;
    QString m_error;
};
