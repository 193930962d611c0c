#pragma once
// A company's permission choices as the document `empresas/{e}/config/permisos`
// keeps them: "base" (key → bool, the whole staff), "puestos" (position id →
// key → bool) and "personas" (uid → key → bool). A key absent from a level lets
// the next level decide. Keys that name no permission are kept as read and
// never asked for.
#include "platform/db/Value.h"

#include <QHash>
#include <QString>

struct TaConfigPermisos {
    using Mapa = QHash<QString, bool>;

    Mapa base;
    QHash<QString, Mapa> puestos;
    QHash<QString, Mapa> personas;

    friend bool operator==(const TaConfigPermisos &, const TaConfigPermisos &) = default;

    // The configuration of a document's fields; nullptr (no document) gives
    // three empty maps. Only true/false values count: a number, a text or a
    // map under a permission key is dropped. A level that is not a map reads
    // as empty, as does a position or person whose value is not a map.
    static TaConfigPermisos desde(const db::Value *datos);

    // The boolean entries of a map value (empty for anything else).
    static Mapa mapaBool(const db::Value *v);
    // Every key of a map value to the boolean map of its value.
    static QHash<QString, Mapa> anidado(const db::Value *v);
};
