/*
 * Keeps one boolean per account in QSettings. The overloads without a settings argument open the
 * default store and forward to the others, which turn away an empty uid before any key is built.
 */
#include "app/acceso/PendienteAgregarCorreo.h"

#include <QSettings>

namespace PendienteAgregarCorreo {

QString clave(const QString &uid) { return QStringLiteral("taPendienteAgregarCorreo.") + uid; }

void poner(QSettings &ajustes, const QString &uid)
{
    if (!uid.isEmpty())
        ajustes.setValue(clave(uid), true);
}

bool pendiente(const QSettings &ajustes, const QString &uid)
{
    // A key that was never written gives an invalid QVariant, which reads as false.
    return !uid.isEmpty() && ajustes.value(clave(uid)).toBool();
}

void quitar(QSettings &ajustes, const QString &uid)
{
    if (!uid.isEmpty())
        ajustes.remove(clave(uid));
}

void poner(const QString &uid)
{
    QSettings ajustes;
    poner(ajustes, uid);
}

bool pendiente(const QString &uid) { return pendiente(QSettings(), uid); }

void quitar(const QString &uid)
{
    QSettings ajustes;
    quitar(ajustes, uid);
}

} // namespace PendienteAgregarCorreo
