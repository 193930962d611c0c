#pragma once
// What every store over a company's documents is besides its records: the database, the run it
// listens in (a stop or a new start bumps it, so a delivery of an earlier run is dropped), whether
// nothing has answered yet, the listeners' failure, the company last started (for reintentar) and
// the one signal. A store listens through escucharConsulta / escucharDocumento, which tie each
// listener to the run. GUI thread only.
#include "platform/cliente/ListenerRegistration.h"

#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "company/EscuchasEmpresa.h"
#endif

#include <QObject>
#include <QString>

namespace db {
class Database;
}

class TiendaEmpresa : public QObject {
    Q_OBJECT
public:
    bool cargando() const { return m_cargando; }
    const QString &error() const { return m_error; }

signals:
    void cambio();

protected:
    TiendaEmpresa(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

#ifndef Q_MOC_RUN
    // `aplicar(std::vector<escuchasEmpresa::Doc>, QString error)`, only while this run lasts.
    template <class Aplicar> db::ListenerRegistration escucharConsulta(const db::QueryReference &q, Aplicar aplicar)
    {
        return escuchasEmpresa::consulta(q, this, &TiendaEmpresa::m_generacion, std::move(aplicar));
    }
    // `aplicar(std::optional<db::Value>, QString error)`, only while this run lasts.
    template <class Aplicar>
    db::ListenerRegistration escucharDocumento(const db::DocumentReference &ref, Aplicar aplicar)
    {
        return escuchasEmpresa::documento(ref, this, &TiendaEmpresa::m_generacion, std::move(aplicar));
    }
#endif

    db::Database &m_db;
    quint64 m_generacion = 0;
    bool m_cargando = true;
    QString m_error;
    QString m_ultimaEmpresa;
};
