#pragma once
// The activity log of a company record ({record}/actividad/{id}): the entry every write of a
// commitment, decision or request adds, and the store that shows one record's log. The entry goes
// in the same batch as the change it tells of, so a refused change logs nothing and an entry never
// lands under a record that is gone. GUI thread only.
#include "company/comun/OyenteEmpresa.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

namespace db {
class Database;
class DocumentReference;
class WriteBatch;
}

struct EntradaActividadEmp {
    QString tipo;        // "creado", "completado", "reabierto", "editado"...
    QString miUid;
    QString miNombre;
    QString entidad;     // "acuerdo", "decision", "solicitud"...
    QString titulo;
    QString nota;
    QString evidencia;
    QStringList evidencias;
    QStringList participantes;
    QString empresaId;
};

// Adds the entry to `lote` under `registro` (nothing when the acting uid is empty): uid, nombre
// (the stored form of the user's name), tipo, ts (server time), entidad, docId, participantes (the
// given ones and the acting user, each once), and empresaId, titulo, nota (trimmed) when not
// empty, evidencia and evidencias when there is evidence (the single link first).
void anotarActividadEmp(db::WriteBatch &lote, const db::DocumentReference &registro, const EntradaActividadEmp &e);

// One entry as the log shows it.
struct ActividadEmp {
    QString id;
    QString nombre;   // public form
    QString tipo = QStringLiteral("editado");
    QString nota;
    QString evidencia;
    QStringList evidencias;
    std::optional<QDateTime> ts;
    QString uid;
    friend bool operator==(const ActividadEmp &, const ActividadEmp &) = default;
    // The symbol of its kind.
    QString icono() const;
};

// It listens in a run of its own (OyenteEmpresa: the destructor ends it), not a company's store:
// no loading state, failure or retry of its own.
class ActividadEmpStore : public OyenteEmpresa {
    Q_OBJECT
public:
    explicit ActividadEmpStore(db::Database &db, QObject *parent = nullptr);
    // The newest 50 entries of the record at `rutaRegistro` ("empresas/e/acuerdos/a1"), live.
    // Started again on the record it shows, it keeps its listener and its entries; on another
    // record it empties them first.
    void start(const QString &rutaRegistro);
    // Removes the listener and empties the entries.
    void stop();
    const QList<ActividadEmp> &registros() const { return m_registros; }

private:
    QString m_ruta;
    QList<ActividadEmp> m_registros;
};
