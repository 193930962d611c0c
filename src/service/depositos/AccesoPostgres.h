#pragma once
// How the service reaches its PostgreSQL database, shared by the document store
// (DepositoPostgres) and the accounts (CuentasPostgres): the address is checked to carry no
// password, the password comes from a key file (its first line, owner-only) or from libpq's
// own places (PGPASSWORD, PGPASSFILE, ~/.pgpass), and no error text ever repeats it.
#include <string>

struct pg_conn;

namespace service::acceso_postgres {

// Checks `conexion` (a libpq connection string or URI) and reads `archivoClave` (may be empty)
// into `clave`. False, with a sentence for the person running the service in `error`, when the
// address is not valid, carries a password, or the key file cannot be used.
bool preparar(const std::string &conexion, const std::string &archivoClave, std::string &clave, std::string &error);

// The bounds every connection gets unless its address sets them itself: seconds to connect,
// milliseconds of unacknowledged data before TCP gives up, and the session's statement timeout.
inline constexpr char kEsperaConexion[] = "5";
inline constexpr char kEsperaTcp[] = "10000";
inline constexpr char kOpcionesSesion[] = "-c statement_timeout=30000";

// A new connection (check PQstatus) with `clave` when not empty, under the bounds above;
// notices are not printed.
pg_conn *conectar(const std::string &conexion, const std::string &clave);

// A server's message without its trailing line break.
std::string sinSaltoFinal(std::string s);

} // namespace service::acceso_postgres
