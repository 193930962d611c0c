#pragma once
// Records made from chat messages: the kinds a message can become, the
// remind-me choices with their dates, a report reason, and the writer of a
// task made from a message (with its "creado" activity entry). GUI thread only.
#include "platform/base/Reloj.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Database;
class DocumentReference;
class Value;
}

enum class RegistroDeChat { tarea, compromiso, decision, recordatorio };
const QList<RegistroDeChat> &todosRegistrosDeChat();
QString textoDeRegistro(RegistroDeChat r);

enum class Recordar { unaHora, tresHoras, manana, proximaSemana };
const QList<Recordar> &todosRecordar();
// The label shown in the menu (also its id).
QString textoDeRecordar(Recordar r);
// The moment the choice stands for, read now.
QDateTime fechaDeRecordar(Recordar r, const Reloj &reloj = Reloj::sistema());

struct MotivoReporte {
    QString id;
    QString titulo;
    QString detalle;
    QString simbolo;
    friend bool operator==(const MotivoReporte &, const MotivoReporte &) = default;
};

// The uids of a company record that take part in its activity, by its kind, each once:
// "tarea" its responsibles (else the responsible, else the assignee), observers, creator,
// assigner; "solicitud" its requester, recipients, addressee, approver, observers and those it
// passed through; "acuerdo"/"decision" its responsibles (else the responsible), observers,
// creator and those taking part; then `extra` (alone for any other kind).
QStringList participantesActividadEmp(const QString &entidad, const db::Value &datos, const QStringList &extra);
// The company (or connection) a document path lies under: the piece after the first "empresas"
// or "conexiones" that has one; none otherwise.
QString contextoActividadDeRuta(const QString &ruta);
QStringList uidsSinRepetir(const QList<QStringList> &listas);

namespace Registros {

struct Tarea {
    QString empresaId;
    QString titulo;
    QString chatId;
    QString origen;
    QString creadorUid;
    std::optional<QString> responsableUid;
    std::optional<QString> responsableNombre;
    std::optional<QString> mensajeOrigenId;
    std::optional<QDateTime> vence;
    QStringList observadores;
    std::optional<QString> hiloPadreId;
};

// Writes empresas/{empresaId}/tareas/{new id} and its activity entry (not
// awaited). The new id, or none for an empty title or company or a failed write.
QCoro::Task<std::optional<QString>> crearTarea(db::Database &db, Tarea t, const Reloj &reloj = Reloj::sistema());

// A commitment (empresas/{e}/acuerdos) or a decision (empresas/{e}/decisiones) made from a
// message. `tipo` "decision" makes a decision; anything else a commitment.
struct Memoria {
    QString empresaId;
    QString tipo;
    QString titulo;
    QString chatId;
    QString origen;                          // the chat's title
    QString creadorUid;
    std::optional<QString> responsableUid;
    std::optional<QString> responsableNombre; // the directory's name of the responsible person
    std::optional<QString> mensajeOrigenId;
    std::optional<QDateTime> vence;           // commitments: due at 09:00 of that day
    std::optional<QString> hiloPadreId;
};

// Writes the record and awaits the server; only an accepted record gets its "creado" activity
// entry. The new id, or none for an empty title or company or a refused write.
QCoro::Task<std::optional<QString>> crearMemoria(db::Database &db, Memoria m);

// A personal reminder made from a message: empresas/{e}/usuarios/{uid}/recordatorios.
struct Recordatorio {
    QString empresaId;
    QString uid;
    QString texto;
    std::optional<QDateTime> fecha; // none: now
    QString chatId;
    std::optional<QString> mensajeOrigenId;
    std::optional<QString> hiloPadreId; // made from a thread reply: the thread's parent message
};

// Writes the reminder and awaits the server; only an accepted reminder gets its "creado"
// activity entry (`entidad` "recordatorio", under its own "actividad"). The new id, or none for
// an empty company or uid or a refused write.
QCoro::Task<std::optional<QString>> crearRecordatorio(db::Database &db, Recordatorio r,
                                                      const Reloj &reloj = Reloj::sistema());

// An entry of a reminder's activity (`entidad` "recordatorio", its owner the one participant, the
// company of its path); best effort, not awaited; nothing without a uid.
void registrarActividadRecordatorio(const db::DocumentReference &doc, const QString &tipo, const QString &miUid,
                                    const QString &titulo, const QString &nombre = {});

// The "creado" entry of a record's activity (`entidad` "tarea", "acuerdo", "decision",
// "recordatorio"), under
// the record's own "actividad"; best effort, not awaited.
void apuntarCreado(db::Database &db, const db::DocumentReference &doc, const QString &entidad,
                   const QString &empresaId, const QString &titulo, const db::Value &datos,
                   const QString &creadorUid);

} // namespace Registros
