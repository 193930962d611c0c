#pragma once
// The registers of the open company: commitments (empresas/{e}/acuerdos) and decisions
// (decisiones), each by "ts" descending, 200, live. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/TiendaEmpresa.h"
#include "platform/cliente/Async.h"

#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "platform/db/Error.h"
#include "work/TareasStore.h"
#endif

#include <QHash>

#include <functional>
#include <optional>

class MemoriaStore : public TiendaEmpresa {
    Q_OBJECT
public:
    explicit MemoriaStore(db::Database &db, QObject *parent = nullptr);
    const QList<RegistroMemoria> &compromisos() const { return m_compromisos; }
    const QList<RegistroMemoria> &decisiones() const { return m_decisiones; }
    // cargando(): no listener has answered since the last start. error(): the listeners' failure,
    // the commitments' at each delivery, a decisions' failure until the next commitments delivery
    // or start.
    // The notice after the service refused a commitment's change of responsible people or its
    // deletion; the module shows it and clears it.
    const std::optional<QString> &avisoNegado() const { return m_avisoNegado; }
    void fijarAvisoNegado(std::optional<QString> aviso);
    // Both lists by RegistroMemoria::id() ("compromiso_X", "decision_Y").
    const QHash<QString, RegistroMemoria> &indice() const { return m_indice; }
    std::optional<RegistroMemoria> por(const QString &id) const;
    qint64 revision() const { return m_revision; }
    // Whether the client is online now (a write made offline is queued, not refused).
    bool enLinea() const;
    // A delivery of one register: its list (also when equal: the index and revision are rebuilt),
    // cargando false, and the error rule above.
    void aplicar(RegistroMemoria::Tipo tipo, QList<RegistroMemoria> lista, const QString &error = {});

    static inline const QString kAvisoResponsables =
        QStringLiteral("Solo quien creó el compromiso o un administrador puede cambiar al responsable.");
    static inline const QString kAvisoBorrar =
        QStringLiteral("Solo quien lo creó, un responsable o un administrador puede eliminarlo.");

    // The writes. Each change and its activity entries are one batch: a change the service refuses
    // logs nothing, and a record that is gone takes no entry (the change is an update). The
    // result comes when the service answers; the listeners bring the change back.

    // A new record: title trimmed (none written for an empty one), responsible people and observers
    // as given, the first responsible one's id and name, creadorUid, origen ("Escritorio" when
    // empty), chatId and adjuntos when given, ts; a decision's justificacion and empty
    // participantes; a commitment's "Pendiente", venceTs and recordatorios. With its "creado" entry.
    struct Nuevo {
        RegistroMemoria::Tipo tipo = RegistroMemoria::Tipo::compromiso;
        QString titulo;
        QStringList responsables;
        QStringList observadores;
        std::optional<QDateTime> vence;
        QString justificacion;
        QString evidencia;
        QList<RecordatorioEmp> recordatorios;
        QString origen;
        QString chatId;
        QList<MedioTarea> adjuntos;
    };
    struct Creado {
        QString docId;
        db::Async<db::Status> hecho;
    };
    // Its refusal (no crearMemoria, too many records in a row) is the caller's to show: the editor
    // waits for it and keeps what was typed.
    std::optional<Creado> crear(const QString &empresaId, const Nuevo &n, const QString &miUid, const QString &miNombre,
                                const std::function<QString(const QString &)> &nombreDe);
    // The record as edited: title (trimmed; nothing at all for an empty one), observers, evidence;
    // the responsible people only when they changed as a set; a commitment's state, due date,
    // reminders (completadoTs when the state changes); a decision's justification. An "editado"
    // entry, and "completado" or "reabierto" when a commitment's state enters or leaves
    // "Cumplido". A refused change of a commitment's responsible people sets avisoNegado. It is
    // also what the record editor hands back (a new record's state aside).
    struct Edicion {
        QString titulo;
        QStringList responsables;
        QStringList observadores;
        QString estado = QStringLiteral("Pendiente");
        std::optional<QDateTime> vence;
        QString justificacion;
        QString evidencia;
        QList<RecordatorioEmp> recordatorios;
        friend bool operator==(const Edicion &, const Edicion &) = default;
    };
    db::Async<db::Status> editar(const QString &empresaId, const RegistroMemoria &r, const Edicion &e,
                                 const QString &miUid, const QString &miNombre,
                                 const std::function<QString(const QString &)> &nombreDe);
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
    // One uploaded file added to the record's "adjuntos"; no activity entry.
    db::Async<db::Status> agregarAdjunto(const RegistroMemoria &r, const MedioTarea &medio, const QString &empresaId);
    // Deletes the record; a refused deletion of a commitment sets avisoNegado.
    db::Async<db::Status> eliminar(const QString &empresaId, const RegistroMemoria &r);
    db::Async<db::Status> borrar(const QString &empresaId, const RegistroMemoria &r) { return eliminar(empresaId, r); }

    // The name stored as a record's responsable: with nobody, the user's own; the user's own when
    // he is the first; else the directory's public name ("Sin nombre" and "Cuenta" give none).
    static QString nombreResponsable(const QStringList &responsables, const QString &miUid, const QString &miNombre,
                                     const std::function<QString(const QString &)> &nombreDe);

private:
    // Stops any earlier run, then listens to both registers of the company; the lists of the
    // earlier company stay until the new listeners answer.
    void empezar(const QString &empresaId) override;
    db::Async<db::Status> conAviso(db::Async<db::Status> escritura, const QString &aviso);

    QList<RegistroMemoria> m_compromisos;
    QList<RegistroMemoria> m_decisiones;
    std::optional<QString> m_avisoNegado;
    QHash<QString, RegistroMemoria> m_indice;
    qint64 m_revision = 0;
};
