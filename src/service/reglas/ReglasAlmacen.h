#pragma once
// Who may touch each stored object, and whose space it takes. One table (ReglasAlmacen.cpp,
// mirrored in docs/reglas.md, "Object storage"): the first row whose pattern matches the object
// path decides; a path no row matches is refused. One right covers uploading, replacing,
// deleting and reading the metadata (which carries the download token); a download needs only
// that token. The server's own identity passes every row. Pure functions, any thread.
#include "service/Identidad.h"
#include "service/reglas/Reglas.h"

#include <optional>
#include <string>
#include <vector>

namespace service {

struct ReglaAlmacen {
    // "empresas/{e}/**": `{x}` one segment, `{x}.jpg` one segment ending in ".jpg" (x is the
    // part before it, never empty), `**` the rest: one segment or more, never nothing, so a
    // folder itself ("empresas/e1") is no object anybody may store.
    const char *patron;
    Condicion quien;        // Nadie, Propio ({uid}), Miembro ({e}), PropioYMiembro
    const char *motivo;     // why, in a line (shown in the docs)
};

// Whose quota an object counts against: the company `{e}` of its row, else the user `{uid}`.
struct DuenoAlmacen {
    enum class Tipo { usuario, empresa };
    Tipo tipo = Tipo::usuario;
    std::string id;
    friend bool operator==(const DuenoAlmacen &, const DuenoAlmacen &) = default;
};

class ReglasAlmacen {
public:
    // Whether a member document counts in the committed state (membership: empresas/{e}/usuarios/{uid}
    // exists and its `activo` is not false).
    using Existe = std::function<bool(const db::Path &documento)>;

    static const std::vector<ReglaAlmacen> &tabla();
    // The row that decides for a path (nullptr: none, refused).
    static const ReglaAlmacen *regla(const std::string &ruta);
    // Whether `quien` may upload, delete or read the metadata of `ruta`. `existe` answers
    // whether a member document counts (membership: empresas/{e}/usuarios/{uid}, not given "Dar de baja").
    static bool permite(const Identidad &quien, const std::string &ruta, const ReglasAlmacen::Existe &existe);
    // None for a path no row names.
    static std::optional<DuenoAlmacen> dueno(const std::string &ruta);
};

} // namespace service
