// The PostgreSQL store's schema: its numbered steps, taken under a lock so that two instances
// starting together do not both take them, and the statements each connection prepares.
#include "service/depositos/DepositoPostgres.h"

#include "service/depositos/AccesoPostgres.h"
#include "service/depositos/DepositoPostgresSql.h"

#include <libpq-fe.h>

#include <array>

namespace service {

using acceso_postgres::sinSaltoFinal;
using namespace deposito_postgres;

namespace {

// Schema steps: entry i takes a database from schema i to i + 1. Append, never edit. Paths are
// compared byte by byte ("C"), as SQLite does, so that every query lists in the same order on
// both stores.
constexpr std::array<const char *, DepositoPostgres::kVersionEsquema> kMigraciones = {
    R"sql(
    CREATE TABLE documentos(
        ruta TEXT COLLATE "C" PRIMARY KEY,
        padre TEXT COLLATE "C" NOT NULL,
        coleccion TEXT COLLATE "C" NOT NULL,
        creado_s BIGINT NOT NULL,
        creado_ns INTEGER NOT NULL,
        actualizado_s BIGINT NOT NULL,
        actualizado_ns INTEGER NOT NULL,
        version BIGINT NOT NULL,
        datos BYTEA NOT NULL
    );
    CREATE INDEX documentos_por_padre ON documentos(padre, ruta);
    CREATE INDEX documentos_por_coleccion ON documentos(coleccion, ruta);
    CREATE TABLE estado(
        id INTEGER PRIMARY KEY CHECK (id = 1),
        version BIGINT NOT NULL,
        marca_s BIGINT NOT NULL,
        marca_ns INTEGER NOT NULL
    );
    INSERT INTO estado VALUES (1, 0, 0, 0);
    CREATE TABLE escrituras(
        usuario TEXT NOT NULL,
        id TEXT NOT NULL,
        version BIGINT NOT NULL,
        hora_s BIGINT NOT NULL,
        hora_ns INTEGER NOT NULL,
        respuesta BYTEA NOT NULL,
        PRIMARY KEY(usuario, id)
    );
    CREATE INDEX escrituras_por_version ON escrituras(usuario, version);
    CREATE INDEX escrituras_por_hora ON escrituras(hora_s);
    CREATE TABLE cambios(
        version BIGINT NOT NULL,
        orden INTEGER NOT NULL,
        ruta TEXT NOT NULL,
        datos BYTEA,
        creado_s BIGINT NOT NULL,
        creado_ns INTEGER NOT NULL,
        actualizado_s BIGINT NOT NULL,
        actualizado_ns INTEGER NOT NULL,
        PRIMARY KEY(version, orden)
    );
    CREATE TABLE instancias(id TEXT PRIMARY KEY, posicion BIGINT NOT NULL, visto TIMESTAMPTZ NOT NULL);
    CREATE TABLE poda(id INTEGER PRIMARY KEY CHECK (id = 1), hasta BIGINT NOT NULL);
    INSERT INTO poda VALUES (1, 0);
    )sql",
};

// Taken by an instance that creates or migrates the schema, so that two starting together
// do not both try.
constexpr const char *kCerrojoEsquema = "SELECT pg_advisory_xact_lock(7346120815)";

} // namespace

// Everything up to COMMIT is one transaction, so a failed step leaves the tables and the recorded
// number as they were. The statements are prepared after it, because PostgreSQL checks them
// against the tables when they are prepared, and on an empty database those tables come from the
// steps.
bool DepositoPostgres::migrar(std::string &error)
{
    // The message is built before the ROLLBACK: PQerrorMessage() describes the latest command on
    // the connection, so rolling back first would lose the cause. Returning false here lets each
    // failing check be a single return.
    auto fallar = [&](const std::string &que) {
        error = "No se pudo preparar la base de datos (" + que + "): " + sinSaltoFinal(PQerrorMessage(m_conn)) + ".";
        orden("ROLLBACK");
        return false;
    };
    // The lock comes before the table is created and the number read. A second instance waits here
    // until the first one commits or rolls back, and then reads the number the first one left. The
    // lock belongs to the transaction, so no statement has to release it.
    if (!orden("BEGIN") || !orden(kCerrojoEsquema) ||
        !orden("CREATE TABLE IF NOT EXISTS tandelo_esquema(numero INTEGER NOT NULL)"))
        return fallar("esquema");
    int version = 0;
    {
        // PQexec() returns values as text, hence atoi() here and not entero(), which reads the
        // binary format. A table with no row means a database never migrated: it gets a row with
        // 0, which the UPDATE further down needs in order to have something to change.
        Resultado r{PQexec(m_conn, "SELECT numero FROM tandelo_esquema")};
        if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
            return fallar("esquema");
        if (PQntuples(r.r) > 0)
            version = std::atoi(PQgetvalue(r.r, 0, 0));
        else if (!orden("INSERT INTO tandelo_esquema VALUES (0)"))
            return fallar("esquema");
    }
    // A database ahead of this program is left alone. The ROLLBACK also drops the lock, and no
    // PostgreSQL error is involved, so fallar() would have no useful text to add.
    if (version > kVersionEsquema) {
        orden("ROLLBACK");
        error = "La base de datos es de una versión más nueva de Tandelo (esquema " + std::to_string(version) +
                "; esta versión llega hasta el " + std::to_string(kVersionEsquema) +
                "). No se ha modificado: actualiza Tandelo para usarla.";
        return false;
    }
    // The stored number is also the index of the first step to run: a database at 0 starts with
    // kMigraciones[0], and a failure there is reported as "paso 1". A database already at
    // kVersionEsquema skips the loop.
    for (int v = version; v < kVersionEsquema; ++v) {
        if (!orden(kMigraciones[size_t(v)]))
            return fallar("paso " + std::to_string(v + 1));
    }
    // Written once, in the same transaction as the steps, so the number can't get ahead of the
    // tables or fall behind them.
    const std::string numero = "UPDATE tandelo_esquema SET numero = " + std::to_string(kVersionEsquema);
    if (!orden(numero.c_str()) || !orden("COMMIT"))
        return fallar("esquema");

    // The statements this handle runs, prepared once per connection.
    const std::string leer = std::string("SELECT ") + kCampos + "WHERE ruta = $1";
    // The order is that of the column's "C" collation, byte by byte, and the index on (padre,
    // ruta) can supply it without a sort. The select list is kCampos because filaDe() reads
    // columns by position.
    const std::string coleccion = std::string("SELECT ") + kCampos + "WHERE padre = $1 ORDER BY ruta";
    const std::string grupo = std::string("SELECT ") + kCampos + "WHERE coleccion = $1 ORDER BY ruta";
    // Some results need care. "contarVarios" gives no row for a parent without documents, so a
    // missing parent means zero. "estado" joins two tables of one row each and so gives exactly
    // one row. "recortarUsuario" keeps the newest $2 versions: with $2 = 3 and versions 9, 8, 7,
    // 6, 5 the subquery gives 6, and 6 and 5 go. With three or fewer it gives null and nothing is
    // deleted.
    const std::pair<const char *, std::string> sentencias[] = {
        {"leer", leer},
        {"leerVarios", std::string("SELECT ") + kCampos + "WHERE ruta = ANY($1::text[])"},
        {"coleccion", coleccion},
        {"contar", "SELECT COUNT(*) FROM documentos WHERE padre = $1"},
        {"contarVarios", "SELECT padre, COUNT(*) FROM documentos WHERE padre = ANY($1::text[]) GROUP BY padre"},
        {"grupo", grupo},
        {"escribir", "INSERT INTO documentos(ruta, padre, coleccion, datos, creado_s, creado_ns, actualizado_s, "
                     "actualizado_ns, version) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT(ruta) DO UPDATE "
                     "SET datos = excluded.datos, creado_s = excluded.creado_s, creado_ns = excluded.creado_ns, "
                     "actualizado_s = excluded.actualizado_s, actualizado_ns = excluded.actualizado_ns, "
                     "version = excluded.version"},
        {"borrar", "DELETE FROM documentos WHERE ruta = $1"},
        {"estado", "SELECT estado.version, marca_s, marca_ns, poda.hasta FROM estado, poda"},
        {"buscarEscritura", "SELECT version, hora_s, hora_ns, respuesta FROM escrituras WHERE usuario = $1 AND id = $2"},
        {"anotarEscritura", "INSERT INTO escrituras(usuario, id, version, hora_s, hora_ns, respuesta) VALUES "
                            "($1, $2, $3, $4, $5, $6) ON CONFLICT(usuario, id) DO UPDATE SET version = excluded.version, "
                            "hora_s = excluded.hora_s, hora_ns = excluded.hora_ns, respuesta = excluded.respuesta"},
        {"recortarUsuario", "DELETE FROM escrituras WHERE usuario = $1 AND version <= (SELECT version FROM escrituras "
                            "WHERE usuario = $1 ORDER BY version DESC LIMIT 1 OFFSET $2)"},
        {"recortarViejas", "DELETE FROM escrituras WHERE hora_s < $1"},
        {"anotarCambio", "INSERT INTO cambios(version, orden, ruta, datos, creado_s, creado_ns, actualizado_s, "
                         "actualizado_ns) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"},
        {"cambios", "SELECT version, ruta, datos, creado_s, creado_ns, actualizado_s, actualizado_ns FROM cambios "
                    "WHERE version > $1 AND version <= $2 ORDER BY version, orden"},
    };
    // The names are the ones handed to ejecutar(), as pendientes() does with "estado" and
    // "cambios". No parameter types are given, so the server infers them from each statement.
    for (const auto &[nombre, sql] : sentencias) {
        Resultado r{PQprepare(m_conn, nombre, sql.c_str(), 0, nullptr)};
        // The transaction is already committed at this point, so there is nothing to roll back and
        // the migrated schema stays.
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK) {
            error = std::string("No se pudo preparar la base de datos (") + nombre +
                    "): " + sinSaltoFinal(PQerrorMessage(m_conn)) + ".";
            return false;
        }
    }
    return true;
}

} // namespace service
