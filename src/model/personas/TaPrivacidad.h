#pragma once
// Who may start a direct chat with a person: the privacy document
// privacidad/{uid} (aceptaDesconocidos, nivelMenor) with its readers and
// writers, the lower-level rule between two members of a company, and the id
// and request fields of direct chats. GUI thread only. Reads fall back to the
// permissive value on any failure; writes are fire-and-forget.
#include "platform/cliente/References.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace TaPrivacidad {

// "permitir", "solicitud" or "bloquear".
bool esPoliticaValida(const QString &politica);

QCoro::Task<bool> aceptaDesconocidos(db::Database &db, QString uid);
QCoro::Task<QString> nivelMenor(db::Database &db, QString uid);
void poner(db::Database &db, bool acepta, const QString &uid);
// Refuses (writes nothing) a text that is not one of the three policies.
void ponerNivelMenor(db::Database &db, const QString &politica, const QString &uid);

// The policy that applies when `yo` writes to `otro` inside the company
// `empresa` (its document); "permitir" without a company or a level on either side.
QCoro::Task<QString> politicaNivelMenor(db::Database &db, QString yo, QString otro,
                                        std::optional<db::DocumentReference> empresa);

// Why a direct message to `nombre` did not go: his policy for those below him refuses even a
// contact request ("Esta persona" without a name).
QString avisoBloqueadoPorNivel(const QString &nombre);

} // namespace TaPrivacidad

namespace TaDirectoPlan {

// "dm_" + both uids in ascending order joined by "_": both people get the same id.
QString id(const QString &a, const QString &b);
// The contact-request fields merged into a direct chat created as a request;
// `sello` is the server time.
db::FieldInputs solicitud(const QString &yo, const QString &motivo);

} // namespace TaDirectoPlan
