#pragma once
// Document and collection paths of the stores, built from ids. A path is only built when every
// id is a valid document id: an empty id never turns into "empresas//chats" or a path one level
// off, the builder refuses (none) and the store listens to nothing and writes nothing.
#include "platform/db/Path.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string>

// "a/b/c" from its segments; none when any segment is empty or not a valid id.
inline std::optional<std::string> rutaModelo(std::initializer_list<QString> segmentos)
{
    std::string r;
    for (const QString &s : segmentos) {
        const std::string id = s.toStdString();
        if (id.empty() || !db::Path::isValidId(id))
            return std::nullopt;
        if (!r.empty())
            r += '/';
        r += id;
    }
    if (r.empty())
        return std::nullopt;
    return r;
}
