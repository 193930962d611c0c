/*
 * Opens the SQLite-backed store and splits document paths into views over the caller's string,
 * which must outlive them.
 */
#include "service/depositos/Deposito.h"

#include "service/depositos/DepositoSqlite.h"

namespace service {

std::unique_ptr<Deposito> Deposito::abrir(const std::string &archivo, std::string &error)
{
    return DepositoSqlite::abrir(archivo, error);
}

std::pair<std::string_view, std::string_view> Deposito::padreYColeccion(std::string_view ruta)
{
    const size_t barra = ruta.rfind('/');
    if (barra == std::string_view::npos)
        return {{}, {}};
    const std::string_view padre = ruta.substr(0, barra);
    const size_t antes = padre.rfind('/');
    // With one slash, as in "a/b", the parent is itself the collection id: both parts are "a".
    return {padre, antes == std::string_view::npos ? padre : padre.substr(antes + 1)};
}

} // namespace service
