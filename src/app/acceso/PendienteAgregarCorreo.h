#pragma once
// The reminder that a person still has to add an e-mail address to their account (an account
// reached without one, such as through a provider that did not vouch for its address): a flag
// per account in the app's settings, key "taPendienteAgregarCorreo.<uid>". Linking an address
// (CodigoCorreoAPI::vincular) clears it. An empty uid does nothing. GUI thread only.
#include <QString>

class QSettings;

namespace PendienteAgregarCorreo {

QString clave(const QString &uid);
void poner(const QString &uid);
bool pendiente(const QString &uid);
void quitar(const QString &uid);

// The same on given settings (tests).
void poner(QSettings &ajustes, const QString &uid);
bool pendiente(const QSettings &ajustes, const QString &uid);
void quitar(QSettings &ajustes, const QString &uid);

} // namespace PendienteAgregarCorreo
