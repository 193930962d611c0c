#pragma once
// What listens to a company's documents: the database, the run it listens in (terminarRun ends
// it: its listeners are removed and a delivery of an earlier run is dropped) and the one signal.
// A listener kept by escucharConsulta / escucharDocumento lasts as long as the run; the
// destructor ends it. The stores of a company (TiendaEmpresa) and a record's activity log
// (ActividadEmpStore) stand on it. GUI thread only.
#include "platform/cliente/ListenerRegistration.h"

#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "company/comun/EscuchasEmpresa.h"
#endif

#include <QObject>

#include <vector>

namespace db {
class Database;
}

class OyenteEmpresa : public QObject {
    Q_OBJECT
public:
    ~OyenteEmpresa() override { terminarRun(); }

signals:
    void cambio();

protected:
    OyenteEmpresa(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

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
        m_escuchas.push_back(escuchasEmpresa::documento(ref, this, &OyenteEmpresa::m_generacion, std::move(aplicar)));
    }
    // A listener the store holds and removes by itself (one of several legs listened to again):
    // still delivered only while this run lasts.
    template <class Aplicar>
    db::ListenerRegistration escucharConsultaSuelta(const db::QueryReference &q, Aplicar aplicar)
    {
        return escuchasEmpresa::consulta(q, this, &OyenteEmpresa::m_generacion, std::move(aplicar));
    }
#endif

    db::Database &m_db;
    quint64 m_generacion = 0;

private:
    std::vector<db::ListenerRegistration> m_escuchas;
};
