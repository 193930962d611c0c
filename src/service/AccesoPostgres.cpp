/*
 * Checks a PostgreSQL connection string, reads its password from a separate file, and opens the
 * connection with the two kept apart. preparar refuses a string that carries a password and fills
 * `clave`, which conectar then passes to libpq beside the string. An empty `clave` leaves libpq to
 * its own sources, such as PGPASSWORD or PGPASSFILE.
 */
#include "service/AccesoPostgres.h"

#include <libpq-fe.h>

#include <cstring>
#include <fstream>

#include <sys/stat.h>

namespace service::acceso_postgres {

std::string sinSaltoFinal(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

bool preparar(const std::string &conexion, const std::string &archivoClave, std::string &clave, std::string &error)
{
    char *msg = nullptr;
    PQconninfoOption *partes = PQconninfoParse(conexion.c_str(), &msg);
    if (!partes) {
        error = "La dirección de la base de datos no es válida" + (msg ? ": " + sinSaltoFinal(msg) : std::string()) + ".";
        PQfreemem(msg);
        return false;
    }
    bool conClave = false;
    // An empty value, as in "password=", does not count as a password.
    for (PQconninfoOption *o = partes; o->keyword; ++o)
        conClave = conClave || (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val);
    PQconninfoFree(partes);
    if (conClave) {
        error = "La dirección de la base de datos lleva una clave: quítala y dala en un archivo "
                "(--almacen-clave-archivo, PGPASSFILE) o en PGPASSWORD, nunca en la línea de órdenes.";
        return false;
    }
    clave.clear();
    if (archivoClave.empty())
        return true;
    // As libpq does with its password file: a key others may read is not used.
    struct stat st {};
    // Mode 0640 leaves 040 under the mask and is refused; 0600 leaves 0. If stat fails, the open
    // below reports it.
    if (::stat(archivoClave.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        error = "El archivo de la clave de la base de datos " + archivoClave +
                " pueden leerlo otros usuarios; no se usa. Déjalo solo para su dueño (chmod 600).";
        return false;
    }
    std::ifstream f(archivoClave);
    // Only the first line is the key. An empty file fails here, but a blank first line gives an
    // empty key and success.
    if (!f || !std::getline(f, clave)) {
        error = "No se pudo leer la clave de la base de datos en " + archivoClave + ".";
        return false;
    }
    if (!clave.empty() && clave.back() == '\r')
        clave.pop_back();
    return true;
}

pg_conn *conectar(const std::string &conexion, const std::string &clave)
{
    const char *claves[] = {"dbname", "password", "application_name", nullptr, nullptr};
    const char *valores[] = {conexion.c_str(), clave.c_str(), "tandelo-servicio", nullptr, nullptr};
    if (clave.empty()) {
        claves[1] = "application_name";
        valores[1] = "tandelo-servicio";
        claves[2] = nullptr;
        valores[2] = nullptr;
    }
    // The 1 makes libpq expand dbname as a whole connection string; entries after it override the
    // string's own values.
    PGconn *c = PQconnectdbParams(claves, valores, 1);
    // Notices ("already exists, skipping") are for a person at a console, not the service's log.
    PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
    // Returned even when the connection failed: the caller checks PQstatus and releases it with
    // PQfinish.
    return c;
}

} // namespace service::acceso_postgres
