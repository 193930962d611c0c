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

// The uids of a company record that take part in its activity, for the
// activity entries: responsibles (else the responsible, else the assignee),
// observers, creator, assigner and `extra`, without empties or repeats.
QStringList participantesActividadEmp(const QString &entidad, const db::Value &datos, const QStringList &extra);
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

} // namespace Registros
