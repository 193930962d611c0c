/*
 * Holds the rule for enabling a password form and maps each refusal to one Spanish sentence,
 * keeping no state.
 */
#include "gate/TaContrasenaNueva.h"

#include "platform/auth/Auth.h"
#include "theme/texto/TaGrafemas.h"

bool taContrasenaLista(const QString &nueva, const QString &repite, bool trabajando)
{
    // Counts graphemes, not UTF-16 units: an emoji built from several code points adds one, so
    // "abcde" plus such an emoji reaches 6 while "abcde" alone does not. The repetition must match
    // exactly, spaces and case included.
    return TaGrafemas(nueva).cantidad() >= 6 && repite == nueva && !trabajando;
}

QString taTextoContrasenasDistintas() { return QStringLiteral("Las dos contraseñas no coinciden."); }

QString taMensajeContrasena(const auth::AuthError &e)
{
    if (e.code == 17004) {
        // A reset code the service refused, told apart by its reason.
        if (e.motivo == "usado")
            return QStringLiteral("Ese código ya se usó. Pide otro con «Cambiar contraseña…».");
        if (e.motivo == "contrasena")
            return QStringLiteral("Ese código ya no vale: tu contraseña cambió después de enviarlo. Pide otro con «Cambiar contraseña…».");
        if (e.motivo == "caducado")
            return QStringLiteral("Ese código caducó: vale una hora. Pide otro con «Cambiar contraseña…».");
        if (e.motivo == "agotado")
            return QStringLiteral("Ese código se probó demasiadas veces y ya no vale. Pide otro con «Cambiar contraseña…».");
        // An absent or unknown reason ends here, so a reason the app does not know still gives a
        // usable sentence.
        return QStringLiteral("El código no es correcto. Revisa el correo y vuelve a escribirlo.");
    }
    if (e.code == 17014)
        return QStringLiteral("Por seguridad, vuelve a pedir el código y repite el cambio.");
    if (e.code == 17026)
        return QStringLiteral("Esa contraseña es muy corta o muy común.");
    return QStringLiteral("No se pudo guardar la contraseña. Intenta de nuevo.");
}
