#pragma once
// The internal requests that concern the signed-in user, live: one query leg per way a request
// reaches him (his own, received, addressed, observed, passed on; all of them for whoever may
// approve requests), merged by id, newest first (no time last; equal times by id). GUI thread only.
#include "company/RegistrosEmpresa.h"
#include "platform/cliente/ListenerRegistration.h"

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
