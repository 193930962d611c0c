#include "service/depositos/AccesoPostgres.h"

#include <libpq-fe.h>

#include <cstring>
#include <fstream>
#include <vector>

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
    if (::stat(archivoClave.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        error = "El archivo de la clave de la base de datos " + archivoClave +
                " pueden leerlo otros usuarios; no se usa. Déjalo solo para su dueño (chmod 600).";
        return false;
    }
    std::ifstream f(archivoClave);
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
    // A database that stops answering must fail the service's calls within seconds, not hang
    // them: a bound on connecting, TCP keepalives and an unacknowledged-data timeout (a host or
    // a network gone), and a statement timeout on the server (a query stuck behind a lock).
    // They come before the address, so settings the address gives itself win.
    std::vector<const char *> claves = {"connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval",
                                        "keepalives_count", "tcp_user_timeout", "options"};
    std::vector<const char *> valores = {kEsperaConexion, "1", "5", "2", "3", kEsperaTcp, kOpcionesSesion};
    claves.push_back("dbname");
    valores.push_back(conexion.c_str());
    if (!clave.empty()) {
        claves.push_back("password");
        valores.push_back(clave.c_str());
    }
    claves.push_back("application_name");
    valores.push_back("tandelo-servicio");
    claves.push_back(nullptr);
    valores.push_back(nullptr);
    PGconn *c = PQconnectdbParams(claves.data(), valores.data(), 1);
    // Notices ("already exists, skipping") are for a person at a console, not the service's log.
    PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
    return c;
}

} // namespace service::acceso_postgres
