#pragma once
// Small builders shared by the engine's tests.
#include "platform/db/Document.h"
#include "platform/db/Path.h"

#include <string>

namespace dbtest {

inline db::Path ruta(const std::string &texto) { return db::Path::parse(texto).value(); }

inline db::Document doc(const std::string &texto, db::Value campos) { return db::Document(ruta(texto), std::move(campos)); }

inline db::Timestamp ts(std::int64_t s, std::int32_t n = 0) { return db::Timestamp{s, n}; }

// The ids of a result, in order, joined by spaces (readable in failures).
template <class Docs>
std::string ids(const Docs &docs)
{
    std::string out;
    for (const auto &d : docs) {
        if (!out.empty())
            out += ' ';
        out += std::string(d.id());
    }
    return out;
}

} // namespace dbtest
