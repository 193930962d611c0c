/*
 * Words the join requests for the screen: date lines, counts, captions and confirmation titles,
 * chosen from the arguments alone. The present moment comes in as `ahora`, and relative times,
 * counted nouns and the mail link are left to shared helpers.
 */
#include "company/ingresos/IngresosEmpTextos.h"

#include "company/directorio/DirectorioEstadoEmp.h"
#include "company/comun/TiempoRelativoEmp.h"
#include "model/chats/FuncionesComunes.h"

#include <QUrl>

namespace TextosIngresoEmp {

QString lineaFecha(const IngresoEmpresa &i, bool pendiente, const QDateTime &ahora)
{
    if (pendiente)
        return i.ts ? QStringLiteral("Pidió entrar ") + tiempoRelativoEmp(*i.ts, ahora) : QString();
    // A rejection that carries no time of its own falls back to that of the request. Both choices
    // are fields of `i`, so the reference holds for the whole call.
    const std::optional<QDateTime> &f = i.resueltaTs ? i.resueltaTs : i.ts;
    return f ? QStringLiteral("Rechazada ") + tiempoRelativoEmp(*f, ahora) : QString();
}

QString porAprobar(qsizetype n)
{
    // Zero is written as a number here, "0 por aprobar", while etiquetaEstado has a sentence for
    // it.
    return QStringLiteral("%1 por aprobar").arg(n);
}

QString etiquetaEstado(qsizetype n)
{
    return n == 0 ? QStringLiteral("Sin solicitudes pendientes")
                  : taConteo(n, QStringLiteral("solicitud por aprobar"), QStringLiteral("solicitudes por aprobar"));
}

QString ayudaEstado(qsizetype n)
{
    return etiquetaEstado(n);
}

// Only the code changes sides between the two texts: the public @ waits in both, and the personal
// link enters at once in both.
QString leyendaAprobacion(bool requiere)
{
    if (requiere)
        return QStringLiteral("Quien llega con el @ público o con el código de invitación queda pendiente hasta que alguien lo "
                              "apruebe aquí. Solo quien entra con el enlace personal de su correo de invitación entra al "
                              "momento.");
    return QStringLiteral("Quien llega con el código de invitación o con el enlace personal de su correo de invitación entra "
                          "al momento. Quien llega solo con el @ público queda pendiente hasta que alguien lo apruebe aquí.");
}

QString pieEnlace(bool requiere, bool conCodigo)
{
    // Without a code the link promises no direct entry even when approval is off: requiere = false
    // with conCodigo = false still gives the waiting text.
    if (requiere || !conCodigo)
        return QStringLiteral("Quien use este enlace pide entrar; tú apruebas su entrada en Solicitudes de ingreso.");
    return QStringLiteral("Quien use este enlace entra al momento: la empresa no pide aprobación para entrar.");
}

QString pieCodigo(bool requiere)
{
    if (requiere)
        return QStringLiteral("Quien use el código queda esperando aprobación en Solicitudes de ingreso: entrar a la empresa "
                              "con el código o con el @ siempre lo confirma alguien.");
    return QStringLiteral("Quien use el código entra al momento: la empresa no pide aprobación para entrar. Solo quien llega "
                          "con el @ público queda esperando en Solicitudes de ingreso.");
}

QString ayudaReabrir(bool soyAdmin)
{
    // The tooltip follows the permission: what the button does for whoever may use it, the reason
    // it is disabled for the rest.
    return soyAdmin ? QStringLiteral("Borra el rechazo para que pueda volver a pedir entrar")
                    : QStringLiteral("Solo un administrador puede reabrir un rechazo");
}

QString tituloRechazo(const QString &nombre)
{
    return QStringLiteral("¿Rechazar a ") + nombre + QStringLiteral("?");
}

QString tituloReabrir(const QString &nombre)
{
    return QStringLiteral("¿Volver a permitir a ") + nombre + QStringLiteral("?");
}

QString enlaceCorreo(const QString &email)
{
    return TextosDirectorio::enlaceCorreo(email);
}

} // namespace TextosIngresoEmp
