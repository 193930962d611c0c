/*
 * The shown name goes from public name to handle to a fixed text, so it is never empty.
 */
#include "model/Persona.h"

#include "model/TaIdentidad.h"

QString Persona::nombreVisible() const
{
    const QString n = TaIdentidad::nombrePublico(nombre);
    if (!n.isEmpty())
        return n;
    if (!handle.isEmpty())
        return QLatin1Char('@') + handle;
    return QStringLiteral("Sin nombre");
}
