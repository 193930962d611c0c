#pragma once
// What every store over a company's documents is besides its records: what listens (OyenteEmpresa:
// the database, the run it listens in, the one signal, escucharConsulta / escucharDocumento),
// whether nothing has answered yet, the listeners' failure, the company last started with its
// retry, and the start that ends the run before. GUI thread only.
#include "company/comun/OyenteEmpresa.h"

#include <QString>

class TiendaEmpresa : public OyenteEmpresa {
    Q_OBJECT
public:
    // Listens to that company, the run before ended first: the store's own `empezar`. A store
    // started with more than the company (the join requests, the requests) has a start of its own
    // that takes the rest, and its `empezar` starts again with what it was given last.
    void start(const QString &empresaId) { empezar(empresaId); }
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
            empezar(m_ultimaEmpresa);
    }

protected:
    TiendaEmpresa(db::Database &db, QObject *parent) : OyenteEmpresa(db, parent) {}

    // The store's own start over that company, with whatever else it was last started with.
    virtual void empezar(const QString &empresaId) = 0;

    bool m_cargando = true;
    QString m_error;
    QString m_ultimaEmpresa;
};
