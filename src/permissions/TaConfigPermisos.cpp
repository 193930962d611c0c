/*
 * Converts a stored value into the three levels of hash maps, with one flat pass for the staff map
 * and two nested ones for positions and people; a value of the wrong type leaves an empty map or
 * is skipped, and is not reported.
 */
#include "permissions/TaConfigPermisos.h"

#include "model/LectorCampos.h"

TaConfigPermisos::Mapa TaConfigPermisos::mapaBool(const db::Value *v)
{
    Mapa m;
    if (!v || !v->isMap())
        return m;
    for (const auto &[clave, valor] : v->mapValue())
        if (valor.isBoolean())
            m.insert(LectorCampos::qtexto(clave), valor.boolValue());
    return m;
}

QHash<QString, TaConfigPermisos::Mapa> TaConfigPermisos::anidado(const db::Value *v)
{
    QHash<QString, Mapa> m;
    if (!v || !v->isMap())
        return m;
    // The key stays even when its value is no map: {"a": 5} gives "a" with an empty map.
    for (const auto &[clave, valor] : v->mapValue())
        m.insert(LectorCampos::qtexto(clave), mapaBool(&valor));
    return m;
}

TaConfigPermisos TaConfigPermisos::desde(const db::Value *datos)
{
    TaConfigPermisos c;
    if (!datos || !datos->isMap())
        return c;
    c.base = mapaBool(datos->get(std::string_view("base")));
    c.puestos = anidado(datos->get(std::string_view("puestos")));
    c.personas = anidado(datos->get(std::string_view("personas")));
    return c;
}
