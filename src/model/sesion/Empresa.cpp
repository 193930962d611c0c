/*
 * Builds a Membresia field by field, so a missing field costs only its own value, and an empresas
 * that is not a list gives no companies.
 */
#include "model/sesion/Empresa.h"

#include "model/LectorCampos.h"

using namespace LectorCampos;

Membresia Membresia::mapear(const db::Value &datos)
{
    Membresia m;
    if (const db::Value *lista = campo(datos, "empresas"); lista && lista->isArray()) {
        for (const db::Value &e : lista->arrayValue()) {
            const std::optional<QString> id = textoNoVacio(e.get("id"));
            if (!id)
                continue;
            // Without a readable name, the id stands in for it.
            m.empresas.append(Empresa{*id, texto(e.get("nombre")).value_or(*id)});
        }
    }
    m.ultima = texto(campo(datos, "ultima")).value_or(QString()).trimmed();
    m.ultimaConexion = texto(campo(datos, "ultimaConexion")).value_or(QString()).trimmed();
    return m;
}
