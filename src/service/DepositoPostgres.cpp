/*
 * Keeps the document store in a PostgreSQL database that several running instances share. A batch
 * takes a table lock in empezar(), queues its row writes, sends them in pipelines before the next
 * read or the commit, and confirmar() advances the shared counter and notifies the others. Each
 * commit's changes are also logged, so another instance reads them with pendientes() from its own
 * version onwards. A watcher thread with its own connection listens for notifications, renews this
 * instance's registration and prunes log entries already passed. Reads and batches share one
 * connection, which is reopened after a loss only when no transaction is open.
 */
#include "service/DepositoPostgres.h"

#include "service/AccesoPostgres.h"
#include "service/Tokens.h"
#include "platform/base/Registro.h"
#include "platform/db/Binary.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include <endian.h>
#include <sys/stat.h>
#include <poll.h>

namespace service {

using acceso_postgres::sinSaltoFinal;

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

// confirmar() notifies on this channel and vigilar() listens on it, so both have to use the same
// name. Instances running with different names would learn of each other's commits only by
// polling.
constexpr const char *kCanal = "tandelo_cambios";
// Taken by an instance that creates or migrates the schema, so that two starting together
// do not both try.
constexpr const char *kCerrojoEsquema = "SELECT pg_advisory_xact_lock(7346120815)";

// Owns one libpq result and clears it on every way out of a scope. PQclear accepts null, so a
// result that was never obtained can be held too.
struct Resultado {
    PGresult *r;
    ~Resultado() { PQclear(r); }
};

// Reads an integer from a binary result, where the column type decides the width: BIGINT has 8
// bytes, INTEGER 4. It does not work on text results, such as those of PQexec, whose callers parse
// the digits instead. A null or a column of another width gives 0.
int64_t entero(const PGresult *r, int fila, int col)
{
    const char *v = PQgetvalue(r, fila, col);
    switch (PQgetlength(r, fila, col)) {
    case 8: {
        uint64_t x;
        // Copied rather than cast, because libpq promises no alignment for the value that v points
        // to.
        std::memcpy(&x, v, 8);
        return int64_t(be64toh(x));
    }
    case 4: {
        uint32_t x;
        std::memcpy(&x, v, 4);
        // The signed cast comes before the widening so that negative values survive: the bytes FF
        // FF FF FE give -2, not 4294967294.
        return int32_t(be32toh(x));
    }
    case 2: {
        uint16_t x;
        std::memcpy(&x, v, 2);
        return int16_t(be16toh(x));
    }
    default:
        return 0;
    }
}

// Takes the length from the result instead of stopping at a null byte, since encoded fields may
// contain zeros.
std::string bytes(const PGresult *r, int fila, int col)
{
    return std::string(PQgetvalue(r, fila, col), size_t(PQgetlength(r, fila, col)));
}

// Columns of a document, in this order, for filaDe().
constexpr const char *kCampos = "ruta, datos, creado_s, creado_ns, actualizado_s, actualizado_ns, version FROM documentos ";

// The column numbers follow the order in kCampos; changing one without the other mixes up the
// fields.
FilaDocumento filaDe(const PGresult *r, int i)
{
    FilaDocumento f;
    f.ruta = bytes(r, i, 0);
    f.datos = bytes(r, i, 1);
    f.creado = {entero(r, i, 2), int32_t(entero(r, i, 3))};
    f.actualizado = {entero(r, i, 4), int32_t(entero(r, i, 5))};
    f.version = uint64_t(entero(r, i, 6));
    return f;
}

// True for the two SQLSTATE codes PostgreSQL uses for a serialization failure (40001) and a
// detected deadlock (40P01), in which the statement lost to a concurrent transaction. A null
// result, or one that carries no error code, is not a conflict.
bool esConflicto(const PGresult *r)
{
    const char *estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return estado && (std::strcmp(estado, "40001") == 0 || std::strcmp(estado, "40P01") == 0);
}

} // namespace

// Values for one statement: text or binary, in order.
struct Parametros {
    // The three vectors run in parallel, one entry per parameter, so each method that adds a value
    // has to grow all of them. The strings own the bytes that ejecutar() and enviarTanda() point
    // to.
    std::vector<std::string> valores;
    std::vector<int> formatos;
    std::vector<bool> nulos;
    Parametros &texto(std::string_view v)
    {
        valores.emplace_back(v);
        formatos.push_back(0);
        nulos.push_back(false);
        return *this;
    }
    // Numbers travel as decimal text and the server converts them to the column's type, so the
    // caller needs no byte order or width.
    Parametros &entero(int64_t v) { return texto(std::to_string(v)); }
    Parametros &binario(std::string_view v)
    {
        texto(v);
        formatos.back() = 1;
        return *this;
    }
    // Adds an empty text first so that the vectors stay the same length, then marks it; the
    // senders pass a null pointer for a marked entry, which libpq takes as SQL NULL.
    Parametros &nulo()
    {
        texto({});
        nulos.back() = true;
        return *this;
    }
};

bool DepositoPostgres::esConexion(std::string_view almacen)
{
    return almacen.starts_with("postgresql://") || almacen.starts_with("postgres://");
}

DepositoPostgres::~DepositoPostgres()
{
    // Stops and joins the watcher thread before anything is destroyed, because that thread uses
    // this object's members until it ends.
    alAviso({});
    if (m_conn)
        PQfinish(m_conn);
}

// Connects, brings the schema up to date, then registers the instance and reads its starting
// version in one transaction. On failure it returns null with a sentence in the error argument;
// destroying the half-open handle closes the connection, which makes the server roll back whatever
// was open.
std::unique_ptr<DepositoPostgres> DepositoPostgres::abrir(const std::string &conexion, const std::string &archivoClave,
                                                          std::string &error, OpcionesPostgres opciones)
{
    std::string clave;
    if (!acceso_postgres::preparar(conexion, archivoClave, clave, error))
        return nullptr;
    std::unique_ptr<DepositoPostgres> d(new DepositoPostgres);
    d->m_conexion = conexion;
    d->m_opciones = opciones;
    // The random identifier is new for each opening, so a restarted process registers as another
    // instance and its old row ages out in podarEn().
    d->m_instancia = Tokens::aleatorio(9);
    d->m_clave = std::move(clave);
    if (!d->conectar(error) || !d->migrar(error))
        return nullptr;

    // Where the store stands now: this instance follows the commits made after it opened. It
    // is on the list of instances before any pruning can miss it (pruning holds the same lock).
    if (!d->orden("BEGIN") || !d->orden("SELECT hasta FROM poda FOR UPDATE")) {
        error = "No se pudo leer el estado de la base de datos: " + d->m_error + ".";
        return nullptr;
    }
    // Runs as a prepared statement, which exists only because migrar() has prepared it on this
    // connection. Its fourth column is the pruning horizon, read while the row lock on poda keeps
    // it from moving.
    Resultado r{d->ejecutar("estado", {})};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) != 1) {
        error = "No se pudo leer el estado de la base de datos: " + d->m_error + ".";
        return nullptr;
    }
    d->m_version = uint64_t(entero(r.r, 0, 0));
    d->m_ultimaMarca = {entero(r.r, 0, 1), int32_t(entero(r.r, 0, 2))};
    d->m_horizonte = uint64_t(entero(r.r, 0, 3));
    // The position is what pruning must respect: log entries above it are still needed here. It
    // starts at the version just read, the same number the registration row gets below.
    d->m_posicion = d->m_version;
    const std::string alta = "INSERT INTO instancias VALUES ('" + d->m_instancia + "', " + std::to_string(d->m_version) +
                             ", now())";   // the id is base64url: nothing to escape
    if (!d->orden(alta.c_str()) || !d->orden("COMMIT")) {
        error = "No se pudo leer el estado de la base de datos: " + d->m_error + ".";
        return nullptr;
    }
    return d;
}

// Replaces the connection, closing any earlier one. Prepared statements belong to a connection, so
// migrar() has to run after this before ejecutar() can be used.
bool DepositoPostgres::conectar(std::string &error)
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = acceso_postgres::conectar(m_conexion, m_clave);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        error = "No se pudo conectar con la base de datos: " + sinSaltoFinal(PQerrorMessage(m_conn)) + ".";
        return false;
    }
    // The notifications of our own commits carry this process number, which lets vigilar() ignore
    // them. It changes with every reconnection, so it is renewed here.
    m_pidPropio = PQbackendPID(m_conn);
    return true;
}

// Creates or upgrades the schema and then prepares the statements. It runs at opening and again
// after each reconnection, when normally no step is left to apply. Steps and schema number share
// one transaction, so a failed step leaves the database as it was.
bool DepositoPostgres::migrar(std::string &error)
{
    auto fallar = [&](const std::string &que) {
        // The message is built before the ROLLBACK, which would replace the connection's error
        // text with its own outcome.
        error = "No se pudo preparar la base de datos (" + que + "): " + sinSaltoFinal(PQerrorMessage(m_conn)) + ".";
        orden("ROLLBACK");
        return false;
    };
    if (!orden("BEGIN") || !orden(kCerrojoEsquema) ||
        !orden("CREATE TABLE IF NOT EXISTS tandelo_esquema(numero INTEGER NOT NULL)"))
        return fallar("esquema");
    int version = 0;
    {
        // PQexec returns text, hence atoi below. A new database has no row yet: it gets number 0,
        // and every migration step then applies.
        Resultado r{PQexec(m_conn, "SELECT numero FROM tandelo_esquema")};
        if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
            return fallar("esquema");
        if (PQntuples(r.r) > 0)
            version = std::atoi(PQgetvalue(r.r, 0, 0));
        else if (!orden("INSERT INTO tandelo_esquema VALUES (0)"))
            return fallar("esquema");
    }
    // Checked before any step runs, while the advisory lock is held, so the number cannot be
    // changed meanwhile by another instance that is migrating.
    if (version > kVersionEsquema) {
        orden("ROLLBACK");
        error = "La base de datos es de una versión más nueva de Tandelo (esquema " + std::to_string(version) +
                "; esta versión llega hasta el " + std::to_string(kVersionEsquema) +
                "). No se ha modificado: actualiza Tandelo para usarla.";
        return false;
    }
    // Entry v takes the schema from v to v + 1, so a database at 0 starts with entry 0 and one
    // already at kVersionEsquema skips the loop.
    for (int v = version; v < kVersionEsquema; ++v) {
        if (!orden(kMigraciones[size_t(v)]))
            return fallar("paso " + std::to_string(v + 1));
    }
    const std::string numero = "UPDATE tandelo_esquema SET numero = " + std::to_string(kVersionEsquema);
    if (!orden(numero.c_str()) || !orden("COMMIT"))
        return fallar("esquema");

    // The statements this handle runs, prepared once per connection.
    const std::string leer = std::string("SELECT ") + kCampos + "WHERE ruta = $1";
    const std::string coleccion = std::string("SELECT ") + kCampos + "WHERE padre = $1 ORDER BY ruta";
    const std::string grupo = std::string("SELECT ") + kCampos + "WHERE coleccion = $1 ORDER BY ruta";
    // Parameter numbers must match the order in which callers add values, and column order must
    // match the indexes used when reading. The upsert leaves padre and coleccion alone on conflict
    // because both derive from ruta, the conflicting key.
    const std::pair<const char *, std::string> sentencias[] = {
        {"leer", leer},
        {"coleccion", coleccion},
        {"contar", "SELECT COUNT(*) FROM documentos WHERE padre = $1"},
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
    for (const auto &[nombre, sql] : sentencias) {
        // No parameter types are given, so the server infers them from the columns and casts in
        // each statement.
        Resultado r{PQprepare(m_conn, nombre, sql.c_str(), 0, nullptr)};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK) {
            error = std::string("No se pudo preparar la base de datos (") + nombre +
                    "): " + sinSaltoFinal(PQerrorMessage(m_conn)) + ".";
            return false;
        }
    }
    return true;
}

// PQstatus reports what libpq last knew and does not contact the server, so a connection that died
// while idle still looks good here. That case shows up when a statement fails and is handled by
// reconectarTrasFallo().
bool DepositoPostgres::asegurarConexion()
{
    if (PQstatus(m_conn) == CONNECTION_OK)
        return true;
    // A new connection would not have the open transaction's snapshot, locks or earlier writes, so
    // carrying on would split the batch.
    if (m_enTransaccion)
        return false;
    // Lost (the server restarted, a fail-over): one new connection, with its statements.
    std::string error;
    if (!conectar(error) || !migrar(error)) {
        m_error = error;
        return false;
    }
    qCInfo(lcService) << "Conexión con la base de datos restablecida.";
    return true;
}

// Returns true only when a new, prepared connection is ready and the failed statement may be run
// again. A statement that failed for another reason, such as a constraint, leaves the connection
// good and is not repeated.
bool DepositoPostgres::reconectarTrasFallo()
{
    // Only outside a batch: a batch cut by the lost connection is gone and fails as such.
    if (m_enTransaccion || PQstatus(m_conn) != CONNECTION_BAD)
        return false;
    qCWarning(lcService) << "Se perdió la conexión con la base de datos; se abre otra.";
    return asegurarConexion();
}

// Runs a prepared statement and returns its result, which the caller must clear, on failure too.
// Results are requested in binary, as entero() and bytes() expect. A failure is recorded in
// m_error, after one repeat if the connection had been lost outside a transaction.
PGresult *DepositoPostgres::ejecutar(const char *nombre, const Parametros &p)
{
    std::vector<const char *> valores;
    std::vector<int> largos;
    for (size_t i = 0; i < p.valores.size(); ++i) {
        // The length matters for binary values; libpq ignores it for text and reads up to the
        // terminating null that std::string provides.
        valores.push_back(p.nulos[i] ? nullptr : p.valores[i].data());
        largos.push_back(int(p.valores[i].size()));
    }
    auto correr = [&] {
        return PQexecPrepared(m_conn, nombre, int(valores.size()), valores.data(), largos.data(), p.formatos.data(), 1);
    };
    PGresult *r = correr();
    auto bien = [](const PGresult *r) {
        const ExecStatusType st = PQresultStatus(r);
        return st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
    };
    if (!bien(r) && reconectarTrasFallo()) {
        PQclear(r);
        r = correr();
    }
    if (!bien(r))
        fallo(nombre, r);
    return r;
}

bool DepositoPostgres::orden(const char *sql)
{
    Resultado r{PQexec(m_conn, sql)};
    const ExecStatusType st = PQresultStatus(r.r);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
        return true;
    return fallo(sql, r.r);
}

// Records the failure and returns false so that callers can return it directly. The conflict mark
// is only ever set here, never cleared, so a later failure of another kind does not hide an
// earlier conflict. Without a result, the text comes from the connection.
bool DepositoPostgres::fallo(const char *que, PGresult *r)
{
    m_conflicto = m_conflicto || esConflicto(r);
    m_error = std::string(que) + ": " + sinSaltoFinal(r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn));
    return false;
}

// Queued writes are sent first so that a batch reads its own changes. Nothing is returned both
// when the document is absent and when the query fails; a failure also leaves its text in error().
std::optional<FilaDocumento> DepositoPostgres::leer(std::string_view ruta)
{
    if (!asegurarConexion() || !enviarEscrituras())
        return std::nullopt;
    Resultado r{ejecutar("leer", Parametros().texto(ruta))};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) == 0)
        return std::nullopt;
    return filaDe(r.r, 0);
}

void DepositoPostgres::recorrer(const char *nombre, std::string_view clave,
                                const std::function<bool(FilaDocumento &&)> &fn)
{
    if (!asegurarConexion() || !enviarEscrituras())
        return;
    // The whole result is in memory before the first call to fn, so stopping early saves decoding
    // but not the transfer, and fn may run other statements on this handle.
    Resultado r{ejecutar(nombre, Parametros().texto(clave))};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        return;
    const int n = PQntuples(r.r);
    for (int i = 0; i < n; ++i) {
        if (!fn(filaDe(r.r, i)))
            return;
    }
}

void DepositoPostgres::recorrerColeccion(std::string_view padre, const std::function<bool(FilaDocumento &&)> &fn)
{
    recorrer("coleccion", padre, fn);
}

std::size_t DepositoPostgres::contarColeccion(std::string_view padre)
{
    if (!asegurarConexion() || !enviarEscrituras())
        return 0;
    Resultado r{ejecutar("contar", Parametros().texto(padre))};
    // Results come in binary: COUNT(*) is a bigint, eight bytes in network order.
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) != 1 || PQgetlength(r.r, 0, 0) != 8)
        return Deposito::contarColeccion(padre);   // walked instead
    // The eight bytes arrive in network order, so a count of 3 is 00 00 00 00 00 00 00 03 and has
    // to be swapped on little-endian machines.
    std::uint64_t n = 0;
    std::memcpy(&n, PQgetvalue(r.r, 0, 0), sizeof n);
    return std::size_t(be64toh(n));
}

void DepositoPostgres::recorrerGrupo(std::string_view coleccion, const std::function<bool(FilaDocumento &&)> &fn)
{
    recorrer("grupo", coleccion, fn);
}

// Opens a batch and holds the lock on estado until it ends, so batches from all instances run one
// after another. Plain reads are still allowed by that lock mode. On failure no transaction is
// left open.
bool DepositoPostgres::empezar()
{
    // Any transaction still open is rolled back here and its queued writes are dropped, since the
    // new batch needs its own snapshot.
    if (m_enTransaccion)
        terminarLectura();
    if (!asegurarConexion())
        return false;
    // The lock before the first snapshot: the batch reads what every earlier commit left. One
    // round trip for the three statements: the lock is held from here to the commit.
    const char *inicio = "BEGIN ISOLATION LEVEL REPEATABLE READ; LOCK TABLE estado IN EXCLUSIVE MODE; "
                         "SELECT version, marca_s, marca_ns FROM estado";
    Resultado r{PQexec(m_conn, inicio)};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK && reconectarTrasFallo()) {
        PQclear(r.r);
        r.r = PQexec(m_conn, inicio);
    }
    // Taken from the connection rather than assumed: when LOCK fails after BEGIN succeeded, the
    // transaction is open but aborted, and deshacer() below has to end it.
    m_enTransaccion = PQtransactionStatus(m_conn) != PQTRANS_IDLE;
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) != 1) {
        fallo("empezar", r.r);
        deshacer();
        return false;
    }
    m_escribiendo = true;
    // This is the shared counter, which may be ahead of m_version when other instances have
    // committed. The values are text, as PQexec returns them, so they are parsed rather than
    // passed to entero().
    m_versionGlobal = std::strtoull(PQgetvalue(r.r, 0, 0), nullptr, 10);
    const db::Timestamp marca{std::strtoll(PQgetvalue(r.r, 0, 1), nullptr, 10),
                              int32_t(std::strtol(PQgetvalue(r.r, 0, 2), nullptr, 10))};
    // Moves only forward: a stored time older than the one already held here must not pull commit
    // times back.
    if (m_ultimaMarca < marca)
        m_ultimaMarca = marca;
    return true;
}

bool DepositoPostgres::escribir(const FilaDocumento &f)
{
    // For "empresas/e1/chats/c1" this gives the parent "empresas/e1/chats" and the collection id
    // "chats", the two columns behind collection and group queries.
    const auto [padre, coleccion] = padreYColeccion(f.ruta);
    return encolar("escribir", Parametros()
                                   .texto(f.ruta)
                                   .texto(padre)
                                   .texto(coleccion)
                                   .binario(f.datos)
                                   .entero(f.creado.seconds)
                                   .entero(f.creado.nanos)
                                   .entero(f.actualizado.seconds)
                                   .entero(f.actualizado.nanos)
                                   .entero(int64_t(f.version)));
}

bool DepositoPostgres::borrar(std::string_view ruta)
{
    return encolar("borrar", Parametros().texto(ruta));
}

// Only stores the statement, so true does not mean the row was written; an error appears at the
// next send, at the latest in confirmar(). The name is kept as a pointer and must outlive the
// queue, as the string literals passed here do.
bool DepositoPostgres::encolar(const char *nombre, Parametros p)
{
    m_porEnviar.emplace_back(nombre, std::move(p));
    return true;
}

bool DepositoPostgres::enviarEscrituras()
{
    if (m_porEnviar.empty())
        return true;
    // The queue is emptied before sending, so a failure drops what was not sent instead of
    // repeating it. The batch is then incomplete and has to be undone.
    std::vector<std::pair<const char *, Parametros>> todo = std::move(m_porEnviar);
    m_porEnviar.clear();
    // A batch's rows go out together, in pipelines of a few hundred statements: one round trip
    // each, and never so many unread answers that the server would stop reading us.
    constexpr size_t kPorTanda = 256;
    for (size_t desde = 0; desde < todo.size(); desde += kPorTanda) {
        // With 600 queued statements the groups are 0 to 255, 256 to 511 and 512 to 599.
        const size_t hasta = std::min(todo.size(), desde + kPorTanda);
        if (!enviarTanda(std::span(todo).subspan(desde, hasta - desde)))
            return false;
    }
    return true;
}

// Sends one group in pipeline mode and reads back every answer, even after a failure: libpq
// refuses to leave pipeline mode while results are pending, and ordinary statements could not run
// afterwards.
bool DepositoPostgres::enviarTanda(std::span<const std::pair<const char *, Parametros>> lote)
{
    if (!PQenterPipelineMode(m_conn)) {
        m_error = "escribir: " + sinSaltoFinal(PQerrorMessage(m_conn));
        return false;
    }
    size_t enviados = 0;
    for (const auto &[nombre, p] : lote) {
        std::vector<const char *> valores;
        std::vector<int> largos;
        for (size_t i = 0; i < p.valores.size(); ++i) {
            valores.push_back(p.nulos[i] ? nullptr : p.valores[i].data());
            largos.push_back(int(p.valores[i].size()));
        }
        // The parameters are copied into libpq's output buffer, so the vectors of this iteration
        // may go once the call returns.
        if (!PQsendQueryPrepared(m_conn, nombre, int(valores.size()), valores.data(), largos.data(), p.formatos.data(),
                                 1))
            break;
        ++enviados;
    }
    bool bien = enviados == lote.size();
    if (!bien)
        m_error = "escribir: " + sinSaltoFinal(PQerrorMessage(m_conn));
    // The sync point makes the server answer everything queued so far and ends the skipping of
    // statements after an error. It is sent even when a statement could not be queued, so that
    // those before it can be read back.
    const bool sincronizado = PQpipelineSync(m_conn) == 1;
    bien = bien && sincronizado;
    // Each statement's results end with a null; the first failure says what went wrong (those
    // after it are reported as aborted by it).
    for (size_t i = 0; i < enviados; ++i) {
        while (PGresult *r = PQgetResult(m_conn)) {
            const ExecStatusType st = PQresultStatus(r);
            // Only the first failure is recorded; the statements skipped after it would otherwise
            // replace the useful message.
            if (st != PGRES_COMMAND_OK && st != PGRES_PIPELINE_ABORTED && bien)
                bien = fallo("escribir", r);
            PQclear(r);
        }
    }
    if (sincronizado) {
        if (PGresult *r = PQgetResult(m_conn))   // PGRES_PIPELINE_SYNC
            PQclear(r);
    }
    // A lost connection can end the reading loops without an error result, so success also
    // requires the connection to be still good.
    if (bien && PQstatus(m_conn) != CONNECTION_OK) {
        bien = false;
        m_error = "escribir: " + sinSaltoFinal(PQerrorMessage(m_conn));
    }
    PQexitPipelineMode(m_conn);
    return bien;
}

std::optional<EscrituraAplicada> DepositoPostgres::buscarEscritura(std::string_view usuario, std::string_view id)
{
    if (!enviarEscrituras())
        return std::nullopt;
    Resultado r{ejecutar("buscarEscritura", Parametros().texto(usuario).texto(id))};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) == 0)
        return std::nullopt;
    EscrituraAplicada e;
    e.version = uint64_t(entero(r.r, 0, 0));
    e.hora = {entero(r.r, 0, 1), int32_t(entero(r.r, 0, 2))};
    e.respuesta = bytes(r.r, 0, 3);
    return e;
}

bool DepositoPostgres::anotarEscritura(std::string_view usuario, std::string_view id, const EscrituraAplicada &e)
{
    if (!enviarEscrituras())
        return false;
    {
        Resultado r{ejecutar("anotarEscritura", Parametros()
                                                    .texto(usuario)
                                                    .texto(id)
                                                    .entero(int64_t(e.version))
                                                    .entero(e.hora.seconds)
                                                    .entero(e.hora.nanos)
                                                    .binario(e.respuesta))};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
            return false;
    }
    {
        // Finds the version at offset 1000 from the newest and deletes it and the older ones: with
        // versions 1 to 1001 that is version 1, leaving 1000. With 1000 or fewer the subquery is
        // null, the comparison matches nothing and no row goes.
        Resultado r{ejecutar("recortarUsuario", Parametros().texto(usuario).entero(kEscriturasPorUsuario))};
        if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
            return false;
    }
    // Applies to the ids of all users and counts from the commit's own time, not the clock. Seven
    // days are 604800 seconds, so a commit at second 1000000 removes rows from before second
    // 395200.
    Resultado r{ejecutar("recortarViejas", Parametros().entero(e.hora.seconds - int64_t(kDiasEscrituras) * 86400))};
    return PQresultStatus(r.r) == PGRES_COMMAND_OK;
}

// Logs what the batch changed, for other instances to read in pendientes(). It belongs inside the
// batch, so that log and documents commit together, and it sends the queue at once so that a
// failure is known here.
bool DepositoPostgres::anotarCambios(uint64_t version, const std::vector<db::DocumentUpdate> &cambios)
{
    for (size_t i = 0; i < cambios.size(); ++i) {
        const db::DocumentUpdate &u = cambios[i];
        Parametros p;
        // The index becomes the row's order within the commit, which keeps the primary key unique
        // and lets readers apply the changes in the same sequence. A deletion is stored as null
        // data with zero times, because those columns do not accept null.
        p.entero(int64_t(version)).entero(int64_t(i)).texto(u.path.toString());
        if (u.document)
            p.binario(db::encodeBinary(u.document->fields()))
                .entero(u.document->createTime().seconds)
                .entero(u.document->createTime().nanos)
                .entero(u.document->updateTime().seconds)
                .entero(u.document->updateTime().nanos);
        else
            p.nulo().entero(0).entero(0).entero(0).entero(0);
        encolar("anotarCambio", std::move(p));
    }
    return enviarEscrituras();
}

// Sends what is queued, checks the number and commits. When sending or the check fails, the
// transaction stays open until deshacer() or the next empezar(); when the final statements fail,
// it is undone here.
bool DepositoPostgres::confirmar(uint64_t version)
{
    if (!m_enTransaccion) {
        m_error = "confirmar: no hay lote abierto";
        return false;
    }
    if (!enviarEscrituras())
        return false;
    // Versions have no gaps: with the shared counter at 41 only 42 is accepted. The lock taken in
    // empezar() guarantees that the counter has not moved since it was read.
    if (version != m_versionGlobal + 1) {
        // This handle had not read every commit before numbering the batch.
        m_error = "confirmar: la versión " + std::to_string(version) + " no sigue a la " +
                  std::to_string(m_versionGlobal);
        return false;
    }
    // The counter, the wake-up of the other instances and the commit in one round trip (only
    // numbers of our own go into the text).
    const std::string fin = "UPDATE estado SET version = " + std::to_string(version) +
                            ", marca_s = " + std::to_string(m_ultimaMarca.seconds) +
                            ", marca_ns = " + std::to_string(m_ultimaMarca.nanos) + "; NOTIFY " + kCanal + "; COMMIT";
    if (!orden(fin.c_str())) {
        // A failed statement or COMMIT leaves the transaction aborted or ended.
        deshacer();
        return false;
    }
    m_enTransaccion = false;
    m_escribiendo = false;
    // Our own version advances too, otherwise pendientes() would return this commit as someone
    // else's. The position follows, so that pruning does not wait for us to read it.
    m_version = version;
    m_versionGlobal = version;
    m_posicion = version;
    return true;
}

// Ends a batch or a read transaction alike and may be called when none is open. Queued writes are
// discarded first, so they cannot leak into the next batch.
void DepositoPostgres::deshacer()
{
    m_porEnviar.clear();
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) {
        Resultado r{PQexec(m_conn, "ROLLBACK")};
    }
    m_enTransaccion = false;
    m_escribiendo = false;
}

// Opens a read-only transaction in which all queries see one snapshot, fixed by the first query
// rather than by BEGIN. Returns false if a transaction is already open; transactions do not nest
// here.
bool DepositoPostgres::empezarLectura()
{
    if (m_enTransaccion || !asegurarConexion())
        return false;
    if (!orden("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY") &&
        (!reconectarTrasFallo() || !orden("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")))
        return false;
    m_enTransaccion = true;
    return true;
}

void DepositoPostgres::terminarLectura()
{
    if (!m_enTransaccion)
        return;
    deshacer();
}

// Returns the commits made since m_version, in order, and moves m_version past them. An empty list
// can also mean a failed query or a pruned log; the latter sets m_desfasado. Inside a batch it
// uses that batch's snapshot.
std::vector<CommitAjeno> DepositoPostgres::pendientes()
{
    std::vector<CommitAjeno> commits;
    // Inside a batch the counter was read under the lock: nothing new, nothing to look at.
    if (m_escribiendo && m_versionGlobal <= m_version)
        return commits;
    if (!m_enTransaccion) {
        // Most looks find nothing new: one statement says so, without a snapshot of its own.
        if (!asegurarConexion())
            return commits;
        Resultado r{ejecutar("estado", {})};
        if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) != 1 || uint64_t(entero(r.r, 0, 0)) <= m_version)
            return commits;
    }
    // One snapshot for the counter, the horizon and the log.
    const bool propia = !m_enTransaccion;
    if (propia && !empezarLectura())
        return commits;
    // Ends the read transaction on every return below, but only if it was opened here; a caller's
    // batch or read must stay open.
    struct Fin {
        DepositoPostgres *d;
        bool propia;
        ~Fin()
        {
            if (propia)
                d->terminarLectura();
        }
    } fin{this, propia};

    uint64_t ultima = 0;
    {
        Resultado r{ejecutar("estado", {})};
        if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) != 1)
            return commits;
        ultima = uint64_t(entero(r.r, 0, 0));
        const db::Timestamp marca{entero(r.r, 0, 1), int32_t(entero(r.r, 0, 2))};
        if (m_ultimaMarca < marca)
            m_ultimaMarca = marca;
        m_horizonte = uint64_t(entero(r.r, 0, 3));
    }
    if (ultima <= m_version)
        return commits;
    // The log no longer holds everything after our version. At version 80 with a horizon of 95,
    // commits 81 to 95 are gone, and returning only 96 onwards would silently skip them. A horizon
    // equal to our version is fine, since reading starts just above it.
    if (m_horizonte > m_version) {
        m_desfasado = true;
        return commits;
    }
    Resultado r{ejecutar("cambios", Parametros().entero(int64_t(m_version)).entero(int64_t(ultima)))};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        return commits;
    const int n = PQntuples(r.r);
    for (int i = 0; i < n; ++i) {
        const uint64_t v = uint64_t(entero(r.r, i, 0));
        // Rows come sorted by version, so a new number starts a new commit: versions 7, 7 and 8
        // give two commits, with two changes and one.
        if (commits.empty() || commits.back().version != v)
            commits.push_back(CommitAjeno{v, {}});
        db::Result<db::Path> ruta = db::Path::parse(bytes(r.r, i, 1));
        if (!ruta.ok())
            continue;
        db::DocumentUpdate u{*ruta, std::nullopt};
        // Null data is how anotarCambios() records a deletion, so the update is left without a
        // document.
        if (!PQgetisnull(r.r, i, 2)) {
            db::Result<db::Value> campos = db::decodeBinaryValue(bytes(r.r, i, 2));
            u.document = db::Document(*ruta, campos.ok() ? std::move(*campos) : db::Value::emptyMap(),
                                      {entero(r.r, i, 3), int32_t(entero(r.r, i, 4))},
                                      {entero(r.r, i, 5), int32_t(entero(r.r, i, 6))});
        }
        commits.back().cambios.push_back(std::move(u));
    }
    // Moved only once the whole log range has been read; after an earlier return the same range is
    // requested again next time.
    m_version = ultima;
    m_posicion = ultima;
    return commits;
}

// Jumps to the current version when the log no longer reaches back far enough. The commits skipped
// are never returned by pendientes(), so anything derived from older versions has to be read again
// from the documents. If the query fails, m_desfasado stays set.
void DepositoPostgres::ponerAlDia()
{
    Resultado r{ejecutar("estado", {})};
    if (PQresultStatus(r.r) == PGRES_TUPLES_OK && PQntuples(r.r) == 1) {
        m_version = uint64_t(entero(r.r, 0, 0));
        m_posicion = m_version;
        m_desfasado = false;
    }
}

std::optional<uint64_t> DepositoPostgres::podar()
{
    // On a connection of its own: the store thread's may be inside a batch.
    PGconn *c = acceso_postgres::conectar(m_conexion, m_clave);
    struct Cierre {
        PGconn *c;
        ~Cierre() { PQfinish(c); }
    } cierre{c};
    if (PQstatus(c) != CONNECTION_OK)
        return std::nullopt;
    return podarEn(c);
}

// Renews this instance's registration, drops long-absent ones, raises the horizon and deletes the
// log up to it, all in one transaction on the given connection. It returns the horizon, or nothing
// on failure, in which case the next run starts over.
std::optional<uint64_t> DepositoPostgres::podarEn(pg_conn *c)
{
    // Read once from an atomic, because the store thread may advance it meanwhile. A slightly old
    // value only keeps more of the log.
    const std::string posicion = std::to_string(m_posicion.load());
    const std::string ausencia = std::to_string(m_opciones.ausencia.count());
    const std::string conservar = std::to_string(m_opciones.conservar);
    auto paso = [&](const char *sql, std::initializer_list<const char *> valores) {
        Resultado r{PQexecParams(c, sql, int(valores.size()), nullptr, valores.begin(), nullptr, nullptr, 0)};
        const ExecStatusType st = PQresultStatus(r.r);
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    };
    const char *yo = m_instancia.c_str();
    // The lock first: the statements after it see every instance registered before it.
    Resultado b{PQexec(c, "BEGIN")};
    // An instance unseen for the absence period no longer holds pruning back, and after twice that
    // its row goes. With positions 120 and 95, version 200 and 50 to keep, the horizon is the
    // lesser of 95 and 150: 95. At version 10 it would be -40, which is not above the stored
    // value, so nothing changes; the horizon never moves down.
    if (!paso("SELECT hasta FROM poda FOR UPDATE", {}) ||
        !paso("INSERT INTO instancias VALUES ($1, $2, now()) ON CONFLICT(id) DO UPDATE SET posicion = excluded.posicion, "
              "visto = now()",
              {yo, posicion.c_str()}) ||
        !paso("DELETE FROM instancias WHERE visto < now() - make_interval(secs => $2::bigint / 1000.0) * 2 AND id <> $1",
              {yo, ausencia.c_str()}) ||
        !paso("UPDATE poda SET hasta = m.p FROM (SELECT least(min(posicion), (SELECT version FROM estado) - $3::bigint) "
              "AS p FROM instancias WHERE visto >= now() - make_interval(secs => $2::bigint / 1000.0) OR id = $1) m "
              "WHERE m.p > poda.hasta",
              {yo, ausencia.c_str(), conservar.c_str()}) ||
        !paso("DELETE FROM cambios WHERE version <= (SELECT hasta FROM poda)", {})) {
        Resultado f{PQexec(c, "ROLLBACK")};
        return std::nullopt;
    }
    Resultado h{PQexec(c, "SELECT hasta FROM poda")};
    Resultado f{PQexec(c, "COMMIT")};
    if (PQresultStatus(h.r) != PGRES_TUPLES_OK || PQntuples(h.r) != 1 || PQresultStatus(f.r) != PGRES_COMMAND_OK)
        return std::nullopt;
    const uint64_t hasta = std::strtoull(PQgetvalue(h.r, 0, 0), nullptr, 10);
    // Published only after the COMMIT succeeded, so this instance never holds a horizon that was
    // rolled back.
    m_horizonte = hasta;
    return hasta;
}

// Replaces the callback and restarts the watcher; an empty function just stops it. The old thread
// is joined first, so its callback is no longer running on return. It must not be called from the
// callback itself, which runs on that thread and would wait for its own end.
void DepositoPostgres::alAviso(std::function<void()> aviso)
{
    {
        std::lock_guard l(m_avisoMutex);
        // Set under the mutex so that a watcher about to wait on the condition variable cannot
        // miss the stop.
        m_parar = true;
    }
    m_avisoCv.notify_all();
    if (m_vigilante.joinable())
        m_vigilante.join();
    if (!aviso)
        return;
    {
        std::lock_guard l(m_avisoMutex);
        m_aviso = std::move(aviso);
        m_parar = false;
    }
    m_vigilante = std::thread([this] { vigilar(); });
}

// Body of the watcher thread. Each round connects if needed, renews and prunes when due, waits for
// a notification or the polling period, and calls the callback. It has its own connection, since
// libpq allows a connection to be used by only one thread at a time.
void DepositoPostgres::vigilar()
{
    using Reloj = std::chrono::steady_clock;
    PGconn *c = nullptr;
    auto cerrar = [&] {
        if (c)
            PQfinish(c);
        c = nullptr;
    };
    // Due at once, so the first round with a connection renews the registration without waiting a
    // full period.
    Reloj::time_point proximoLatido = Reloj::now();
    for (;;) {
        {
            std::lock_guard l(m_avisoMutex);
            if (m_parar)
                break;
        }
        if (!c) {
            c = acceso_postgres::conectar(m_conexion, m_clave);
            const std::string escuchar = std::string("LISTEN ") + kCanal;
            // libpq treats a null result as a fatal error, so a failed connection and a failed
            // LISTEN end in the same branch. The next attempt comes after the polling wait, which
            // avoids connecting in a tight loop.
            Resultado r{PQstatus(c) == CONNECTION_OK ? PQexec(c, escuchar.c_str()) : nullptr};
            if (PQresultStatus(r.r) != PGRES_COMMAND_OK)
                cerrar();
        }
        if (c && Reloj::now() >= proximoLatido) {
            podarEn(c);
            proximoLatido = Reloj::now() + m_opciones.latido;
        }
        // Wait for a notification, a stop, or the polling period, in short steps so that a
        // stop is seen soon.
        bool aviso = false;
        const Reloj::time_point hasta = Reloj::now() + m_opciones.sondeo;
        while (!aviso && Reloj::now() < hasta) {
            {
                std::lock_guard l(m_avisoMutex);
                if (m_parar)
                    break;
            }
            if (!c) {
                // Without a connection there is no socket to poll, so the wait is on the condition
                // variable, which a stop wakes immediately.
                std::unique_lock l(m_avisoMutex);
                m_avisoCv.wait_for(l, std::chrono::milliseconds(100), [this] { return m_parar; });
                continue;
            }
            pollfd p{PQsocket(c), POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                // Failure here means the connection is lost. The wait ends at once, so that the
                // callback looks for commits announced meanwhile and the next round listens again.
                if (!PQconsumeInput(c)) {
                    cerrar();
                    aviso = true;
                    break;
                }
                // This instance's own commits need no look.
                while (PGnotify *n = PQnotifies(c)) {
                    aviso = aviso || n->be_pid != m_pidPropio.load();
                    PQfreemem(n);
                }
            }
        }
        std::function<void()> fn;
        {
            std::lock_guard l(m_avisoMutex);
            if (m_parar)
                break;
            // Copied so that the callback runs without the mutex, which alAviso() needs to request
            // a stop. The stop is checked again just before, because the wait may have ended for
            // that reason.
            fn = m_aviso;
        }
        // Woken or not: a notification may have been lost.
        if (fn)
            fn();
    }
    cerrar();
}

} // namespace service
