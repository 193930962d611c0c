/*
 * Turns the JSON of the people and company search into typed records, and builds the request that
 * asks for it. A reply is read top down: the flags, the suggestion, then the list, where each
 * entry is decoded by itself and may be dropped. Two constant tables hold the wording: one maps
 * action keys to button words and spoken prefixes, the other maps search contexts to their keys by
 * enum position. Nothing here keeps state between calls, so the functions can be called in any
 * order.
 */
#include "gate/TaGente.h"

#include <QJsonArray>

namespace {

// The default stands in for a missing key or a value that is not a string. A string that is
// present but empty is kept: "tipo": "" stays "" and does not become "usuario".
QString textoO(const QJsonObject &m, const char *clave, const QString &defecto = {})
{
    const QJsonValue v = m.value(QLatin1String(clave));
    return v.isString() ? v.toString() : defecto;
}

// A text that is not empty; anything else is none.
std::optional<QString> textoNoVacio(const QJsonObject &m, const char *clave)
{
    const QString t = textoO(m, clave);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// Only a JSON true counts; 1 or "true" read as false, so a mistyped permission is never granted.
bool booleano(const QJsonObject &m, const char *clave)
{
    const QJsonValue v = m.value(QLatin1String(clave));
    return v.isBool() && v.toBool();
}

// The prefix ends in its own space because the name is appended to it directly.
struct Accion {
    const char *clave;
    const char *palabra;
    const char *prefijo;
};

const Accion kAcciones[] = {
    {"invitar", "Invitar", "Invitar a "},
    {"mensaje", "Mensaje", "Mensaje a "},
    {"verPerfil", "Ver perfil", "Ver el perfil de "},
    {"conectar", "Conectar", "Conectar con "},
    {"abrirConexion", "Abrir", "Abrir la conexión con "},
    {"pedirEntrar", "Pedir unirme", "Pedir unirme a "},
    {"cambiarAEmpresa", "Entrar", "Entrar a "},
    {"verFicha", "Ver", "Ver la ficha de "},
    {"reactivar", "Reactivar", "Reactivar a "},
};

// Linear search by exact, case-sensitive key. The pointer leads into the static table, so it stays
// valid and must not be freed; null means an unknown key.
const Accion *accion(const QString &clave)
{
    for (const Accion &a : kAcciones)
        if (clave == QLatin1String(a.clave))
            return &a;
    return nullptr;
}

// Indexed by the enum's numeric value, so the order must match TaGenteContexto: unirseEmpresa is 3
// and gives the fourth key. A new context needs its entry here and a higher bound in desdeClave.
const char *const kContextos[] = {"global", "invitarEquipo", "nuevaConexion", "unirseEmpresa"};

} // namespace

namespace TaGenteContextos {

QString clave(TaGenteContexto c) { return QString::fromLatin1(kContextos[int(c)]); }

std::optional<TaGenteContexto> desdeClave(const QString &texto)
{
    for (int i = 0; i < 4; ++i)
        if (texto == QLatin1String(kContextos[i]))
            return TaGenteContexto(i);
    return std::nullopt;
}

} // namespace TaGenteContextos

// With nombre "Ana", handle "ana" and detalle "Ventas" this gives "@ana · Ventas"; without nombre
// it gives just "Ventas".
QString TaGenteEncontrada::linea() const
{
    QStringList partes;
    if (!nombre.isEmpty() && !handle.isEmpty())
        partes << QLatin1Char('@') + handle;
    if (!detalle.isEmpty())
        partes << detalle;
    return partes.join(QStringLiteral(" · "));
}

std::optional<TaGenteEncontrada> TaGenteEncontrada::desde(const QJsonObject &m)
{
    TaGenteEncontrada r;
    r.refId = textoO(m, "refId");
    r.handle = textoO(m, "handle");
    if (r.refId.isEmpty() || r.handle.isEmpty())
        return std::nullopt;
    r.tipo = textoO(m, "tipo", QStringLiteral("usuario"));
    r.nombre = textoO(m, "nombre");
    r.foto = textoNoVacio(m, "foto");
    r.detalle = textoO(m, "detalle");
    r.estado = textoO(m, "estado");
    r.etiqueta = textoNoVacio(m, "etiqueta");
    const QJsonValue acciones = m.value(QLatin1String("acciones"));
    if (acciones.isArray()) {
        // Entries that are not strings are skipped one by one and the other actions keep their
        // order.
        for (const QJsonValue &a : acciones.toArray())
            if (a.isString())
                r.acciones << a.toString();
    }
    r.conexionId = textoNoVacio(m, "conexionId");
    return r;
}

TaGenteRespuesta TaGenteRespuesta::desde(const QJsonObject &m)
{
    TaGenteRespuesta r;
    r.limite = booleano(m, "limite");
    r.hayMas = booleano(m, "hayMas");
    // toObject() gives an empty object when "puedo" is missing or not a map, so both permissions
    // then end up false.
    const QJsonObject puedo = m.value(QLatin1String("puedo")).toObject();
    r.puedoInvitar = booleano(puedo, "invitar");
    r.puedoConectar = booleano(puedo, "conectar");
    const QJsonValue sug = m.value(QLatin1String("sugerencia"));
    if (sug.isObject()) {
        const QJsonObject s = sug.toObject();
        const QJsonValue tipo = s.value(QLatin1String("tipo"));
        const QJsonValue valor = s.value(QLatin1String("valor"));
        // The kind must be a non-empty string, while the value may be an empty one. Otherwise
        // there is no suggestion at all, never half of one.
        if (tipo.isString() && !tipo.toString().isEmpty() && valor.isString())
            r.sugerencia = TaGenteSugerencia{tipo.toString(), valor.toString()};
    }
    const QJsonValue lista = m.value(QLatin1String("resultados"));
    if (lista.isArray()) {
        const QJsonArray a = lista.toArray();
        // One entry that is not a map spoils the whole list.
        const bool todosMapas = std::all_of(a.begin(), a.end(), [](const QJsonValue &v) { return v.isObject(); });
        if (todosMapas) {
            // Unlike an entry that is not a map, a map without its required keys loses only its
            // own row.
            for (const QJsonValue &v : a)
                if (auto e = TaGenteEncontrada::desde(v.toObject()))
                    r.resultados << *e;
        }
    }
    return r;
}

namespace TaGenteAccion {

std::optional<QString> palabra(const QString &clave)
{
    if (const Accion *a = accion(clave))
        return QString::fromUtf8(a->palabra);
    return std::nullopt;
}

QString paraVoiceOver(const QString &clave, const QString &nombre)
{
    if (const Accion *a = accion(clave))
        return QString::fromUtf8(a->prefijo) + nombre;
    return clave;
}

} // namespace TaGenteAccion

// Presence decides for the optionals, not their value: a given limit of 0 or an empty `solo` is
// still sent, whereas an empty company id is left out.
QJsonObject taPeticionBuscarGente(const QString &texto, TaGenteContexto contexto, const QString &empresaId,
                                  const std::optional<QString> &solo, std::optional<int> limite)
{
    QJsonObject d;
    d.insert(QStringLiteral("q"), texto);
    d.insert(QStringLiteral("contexto"), TaGenteContextos::clave(contexto));
    if (!empresaId.isEmpty())
        d.insert(QStringLiteral("empresaId"), empresaId);
    if (solo)
        d.insert(QStringLiteral("solo"), *solo);
    if (limite)
        d.insert(QStringLiteral("limite"), *limite);
    return d;
}
