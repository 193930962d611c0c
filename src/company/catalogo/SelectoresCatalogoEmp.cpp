/*
 * Resolves the colour and icon keys that catalogue pickers show, putting an explicit key before a
 * default, and works out the key left by a press on a swatch.
 */
#include "company/catalogo/SelectoresCatalogoEmp.h"

#include "company/resumen/ColoresEmpresa.h"

namespace SelectoresCatalogo {

QString colorEfectivo(const QString &clave, const QString &nombre)
{
    return clave.isEmpty() ? colorFallbackPorNombreEmp(nombre) : clave;
}

QString colorTrasPulsar(const QString &clave, const QString &pulsada)
{
    // Empty means automatic, which colorEfectivo resolves from the name: with "azul" stored,
    // pressing "azul" gives empty and pressing "rojo" gives "rojo".
    return pulsada == clave ? QString() : pulsada;
}

QString iconoEfectivo(const QString &clave, const QString &campo)
{
    if (!clave.isEmpty())
        return clave;
    if (campo == QLatin1String("sucursales"))
        return QStringLiteral("ubicacion");
    if (campo == QLatin1String("departamentos"))
        return QStringLiteral("personas");
    if (campo == QLatin1String("puestos"))
        return QStringLiteral("maletin");
    return QStringLiteral("capas");
}

QString ayuda(const QString &clave)
{
    return clave.isEmpty() ? clave : clave.left(1).toUpper() + clave.mid(1);
}

} // namespace SelectoresCatalogo
