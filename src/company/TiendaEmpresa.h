#pragma once
// What every store over a company's documents is besides its records: the database, the run it
// listens in (a stop or a new start ends it: its listeners are removed and a delivery of an
// earlier run is dropped), whether nothing has answered yet, the listeners' failure, the company
// last started with its retry, and the one signal. A store listens through escucharConsulta /
// escucharDocumento, which keep each listener for as long as the run lasts. GUI thread only.
#include "platform/cliente/ListenerRegistration.h"

#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "company/EscuchasEmpresa.h"
#endif

#include <QObject>
#include <QString>

#include <vector>

namespace db {
class Database;
}

class TiendaEmpresa : public QObject {
    Q_OBJECT
public:
    ~TiendaEmpresa() override { terminarRun(); }

    // Ends the run (each start does it first); what the store holds, cargando and error stay.
    virtual void stop() { terminarRun(); }

    bool cargando() const { return m_cargando; }
    const QString &error() const { return m_error; }
    // The company last started; empty before any start (and, for some stores, after a stop).
    const QString &ultimaEmpresa() const { return m_ultimaEmpresa; }
    // Listens again to the company last started (after a failure, the "Toca para reintentar"
    // row); nothing before any start.
    void reintentar()
    {
        if (!m_ultimaEmpresa.isEmpty())
            empezarDeNuevo(m_ultimaEmpresa);
    }

signals:
    void cambio();

protected:
    TiendaEmpresa(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

    // The store's own start over that company, with whatever else it was last started with.
    virtual void empezarDeNuevo(const QString &empresaId) = 0;
    // Ends the run: its listeners are removed, and a delivery already on its way is dropped.
    void terminarRun()
    {
        ++m_generacion;
        m_escuchas.clear();
    }

#ifndef Q_MOC_RUN
    // `aplicar(std::vector<escuchasEmpresa::Doc>, QString error)`, for as long as this run lasts.
    template <class Aplicar> void escucharConsulta(const db::QueryReference &q, Aplicar aplicar)
    {
        m_escuchas.push_back(escucharConsultaSuelta(q, std::move(aplicar)));
    }
    // `aplicar(std::optional<db::Value>, QString error)`, for as long as this run lasts.
    template <class Aplicar> void escucharDocumento(const db::DocumentReference &ref, Aplicar aplicar)
    {
        m_escuchas.push_back(escuchasEmpresa::documento(ref, this, &TiendaEmpresa::m_generacion, std::move(aplicar)));
    }
    // A listener the store holds and removes by itself (one of several legs listened to again):
    // still delivered only while this run lasts.
    template <class Aplicar>
    db::ListenerRegistration escucharConsultaSuelta(const db::QueryReference &q, Aplicar aplicar)
    {
        return escuchasEmpresa::consulta(q, this, &TiendaEmpresa::m_generacion, std::move(aplicar));
    }
#endif

    db::Database &m_db;
    quint64 m_generacion = 0;
    bool m_cargando = true;
    QString m_error;
    QString m_ultimaEmpresa;

private:
    std::vector<db::ListenerRegistration> m_escuchas;
};
