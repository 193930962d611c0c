#pragma once
// A fresh PostgreSQL database for one test, on the throwaway cluster that
// TANDELO_PRUEBAS_POSTGRES names (scripts/postgres-prueba, started by .ci/run): created empty,
// dropped at the end. Without the variable, or with the cluster unreachable, there is none and
// the test skips, saying why. With it, a key file of the accounts (owner-only, in the temporary
// folder) that every instance on the database is given, as an operator copies one.
#include "service/cuentas/Tokens.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace pruebas {

enum class TipoDeposito { Sqlite, Postgres };

inline void PrintTo(TipoDeposito t, std::ostream *o)
{
    *o << (t == TipoDeposito::Sqlite ? "Sqlite" : "Postgres");
}

class BasePostgres {
public:
    ~BasePostgres()
    {
        if (!m_nombre.empty())
            ordenAdministrador("DROP DATABASE IF EXISTS " + m_nombre + " WITH (FORCE)");
        if (!m_archivoClaves.empty()) {
            std::error_code ec;
            std::filesystem::remove(m_archivoClaves, ec);
        }
    }
    BasePostgres(const BasePostgres &) = delete;
    BasePostgres &operator=(const BasePostgres &) = delete;

    // Whether the cluster answers (asked once per run); else `motivo` says why.
    static bool disponible(std::string &motivo)
    {
        static const std::string falta = [] {
            const char *raiz = std::getenv("TANDELO_PRUEBAS_POSTGRES");
            if (!raiz || !*raiz)
                return std::string("sin PostgreSQL: TANDELO_PRUEBAS_POSTGRES no está definida (la da .ci/run, "
                                   "con scripts/postgres-prueba)");
            const std::string e = ejecutar(raiz, "SELECT 1");
            return e.empty() ? e : "sin PostgreSQL: " + e;
        }();
        motivo = falta;
        return falta.empty();
    }

    // A new database, or nothing with `motivo` saying why.
    static std::unique_ptr<BasePostgres> crear(std::string &motivo)
    {
        const char *raiz = std::getenv("TANDELO_PRUEBAS_POSTGRES");
        if (!raiz || !*raiz) {
            motivo = "sin PostgreSQL: TANDELO_PRUEBAS_POSTGRES no está definida (la da .ci/run, con "
                     "scripts/postgres-prueba)";
            return nullptr;
        }
        std::unique_ptr<BasePostgres> b(new BasePostgres);
        b->m_raiz = raiz;
        std::string nombre;
        for (char c : service::Tokens::aleatorio(9))
            nombre += std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : '_';
        nombre = "prueba_" + nombre;
        if (std::string e = b->ordenAdministrador("CREATE DATABASE " + nombre); !e.empty()) {
            motivo = "sin PostgreSQL: " + e;
            return nullptr;
        }
        b->m_nombre = nombre;
        const auto ruta = std::filesystem::temp_directory_path() / ("claves-" + nombre);
        std::string error;
        if (!service::Tokens::deArchivo(ruta, true, nullptr, &error)) {
            motivo = error;
            return nullptr;
        }
        b->m_archivoClaves = ruta.string();
        return b;
    }

    // The connection string of the database ("postgresql://…/prueba_…").
    std::string conexion() const
    {
        const size_t barra = m_raiz.rfind('/');
        return m_raiz.substr(0, barra + 1) + m_nombre;
    }
    const std::string &nombre() const { return m_nombre; }
    // The accounts' key file every instance on this database shares (Cuentas::Opciones::archivoClaves).
    const std::string &archivoClaves() const { return m_archivoClaves; }

    // Runs `sql` on the test's database; "" or the server's complaint.
    std::string orden(const std::string &sql) const { return ejecutar(conexion(), sql); }
    // The first value of the first row of `sql`, as text ("" when none).
    std::string valor(const std::string &sql) const
    {
        PGconn *c = PQconnectdb(conexion().c_str());
        PGresult *r = PQexec(c, sql.c_str());
        std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        PQfinish(c);
        return v;
    }
    // The same on the cluster's own database (roles, other databases).
    std::string ordenAdministrador(const std::string &sql) const { return ejecutar(m_raiz, sql); }
    // The cluster's address with another user ("postgresql://usuario@…/base").
    std::string conexionComo(const std::string &usuario) const
    {
        std::string c = conexion();
        const size_t inicio = c.find("://") + 3;
        const size_t arroba = c.find('@', inicio);
        return c.substr(0, inicio) + usuario + c.substr(arroba);
    }

private:
    BasePostgres() = default;
    static std::string ejecutar(const std::string &conexion, const std::string &sql)
    {
        PGconn *c = PQconnectdb(conexion.c_str());
        if (PQstatus(c) != CONNECTION_OK) {
            std::string e = PQerrorMessage(c);
            PQfinish(c);
            return e.empty() ? "no conecta" : e;
        }
        PGresult *r = PQexec(c, sql.c_str());
        const ExecStatusType st = PQresultStatus(r);
        std::string e = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? "" : PQresultErrorMessage(r);
        PQclear(r);
        PQfinish(c);
        return e;
    }

    std::string m_raiz;
    std::string m_nombre;
    std::string m_archivoClaves;
};

} // namespace pruebas
