#include "company/IngresosEmpTextos.h"

#include "company/DirectorioVistaEmp.h"
#include "company/TiempoRelativoEmp.h"
#include "model/FuncionesComunes.h"

#include <QUrl>

namespace TextosIngresoEmp {

QString lineaFecha(const IngresoEmpresa &i, bool pendiente, const QDateTime &ahora)
{
    if (pendiente)
        return i.ts ? QStringLiteral("Pidió entrar ") + tiempoRelativoEmp(*i.ts, ahora) : QString();
    const std::optional<QDateTime> &f = i.resueltaTs ? i.resueltaTs : i.ts;
    return f ? QStringLiteral("Rechazada ") + tiempoRelativoEmp(*f, ahora) : QString();
}

QString porAprobar(qsizetype n)
{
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

QString ayudaReabrir(bool soyAdmin)
{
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
