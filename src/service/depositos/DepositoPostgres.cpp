/*
 * Opens the PostgreSQL store, keeps its connection usable and answers reads. Document reads first
 * check the connection, then send the batch's queued writes so that it sees its own changes, then
 * run a prepared statement through ejecutar(). A connection lost outside a transaction is replaced
 * and the statement tried once more; inside one the failure stands. A failed read mostly looks
 * like an empty one, so callers tell them apart by error().
 */
#include "service/depositos/DepositoPostgres.h"

#include "service/depositos/AccesoPostgres.h"
#include "service/depositos/DepositoPostgresSql.h"
#include "service/cuentas/Tokens.h"
#include "platform/base/Registro.h"

#include <libpq-fe.h>

#include <algorithm>
#include <unordered_map>

namespace service {

using acceso_postgres::sinSaltoFinal;
using namespace deposito_postgres;

namespace {

// A text array literal for a statement's parameter: each text quoted, its quotes and backslashes
// escaped.
std::string listaDeTextos(const std::vector<std::string> &textos)
{
    std::string lista = "{";
    for (const std::string &t : textos) {
        // A size above 1 means an element already follows the brace. The texts a/b and c"d give
        // {"a/b","c\"d"}; no texts give {}. Quoting every element keeps commas, braces and the
        // word NULL as plain text.
        if (lista.size() > 1)
            lista += ',';
        lista += '"';
        for (char ch : t) {
            if (ch == '"' || ch == '\\')
                lista += '\\';
            lista += ch;
        }
        lista += '"';
    }
    lista += '}';
    return lista;
}

} // namespace

bool DepositoPostgres::esConexion(std::string_view almacen)
{
    // A key=value string such as "host=x dbname=y" has neither prefix, so it counts as a file
    // name.
    return almacen.starts_with("postgresql://") || almacen.starts_with("postgres://");
}

DepositoPostgres::~DepositoPostgres()
{
    alAviso({});
    if (m_conn)
        PQfinish(m_conn);
}

std::unique_ptr<DepositoPostgres> DepositoPostgres::abrir(const std::string &conexion, const std::string &archivoClave,
                                                          std::string &error, OpcionesPostgres opciones)
{
    std::string clave;
    if (!acceso_postgres::preparar(conexion, archivoClave, clave, error))
        return nullptr;
    // The constructor is private, which rules out make_unique. Each early return below destroys d,
    // which closes the connection and thereby drops a transaction left open.
    std::unique_ptr<DepositoPostgres> d(new DepositoPostgres);
    d->m_conexion = conexion;
    d->m_opciones = opciones;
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
    // Read while the poda row is locked, and the lock lasts until the COMMIT below, so the
    // position inserted into instancias still matches the horizon read here.
    Resultado r{d->ejecutar("estado", {})};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) != 1) {
        error = "No se pudo leer el estado de la base de datos: " + d->m_error + ".";
        return nullptr;
    }
    d->m_version = uint64_t(entero(r.r, 0, 0));
    d->m_ultimaMarca = {entero(r.r, 0, 1), int32_t(entero(r.r, 0, 2))};
    d->m_horizonte = uint64_t(entero(r.r, 0, 3));
    d->m_posicion = d->m_version;
    const std::string alta = "INSERT INTO instancias VALUES ('" + d->m_instancia + "', " + std::to_string(d->m_version) +
                             ", now())";   // the id is base64url: nothing to escape
    if (!d->orden(alta.c_str()) || !d->orden("COMMIT")) {
        error = "No se pudo leer el estado de la base de datos: " + d->m_error + ".";
        return nullptr;
    }
    return d;
}

bool DepositoPostgres::conectar(std::string &error)
{
    // Prepared statements end with their session, so abrir() and asegurarConexion() both run
    // migrar() right after this. When connecting fails, the failed handle stays in m_conn, which
    // lets the next asegurarConexion() see it as down and try again.
    if (m_conn)
        PQfinish(m_conn);
    m_conn = acceso_postgres::conectar(m_conexion, m_clave);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        error = "No se pudo conectar con la base de datos: " + sinSaltoFinal(PQerrorMessage(m_conn)) + ".";
        return false;
    }
    m_pidPropio = PQbackendPID(m_conn);
    return true;
}

bool DepositoPostgres::asegurarConexion()
{
    // PQstatus reports the last known state without asking the server. A dead connection can pass
    // here and only show when a statement fails, which is the case reconectarTrasFallo() covers.
    if (PQstatus(m_conn) == CONNECTION_OK)
        return true;
    // On a new connection the rest of the transaction would run without its lock, snapshot or
    // earlier writes.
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

bool DepositoPostgres::reconectarTrasFallo()
{
    // Only outside a batch: a batch cut by the lost connection is gone and fails as such.
    if (m_enTransaccion || PQstatus(m_conn) != CONNECTION_BAD)
        return false;
    qCWarning(lcService) << "Se perdió la conexión con la base de datos; se abre otra.";
    return asegurarConexion();
}

// The caller owns the result, failed or not, and has to clear it; the callers here wrap it in
// Resultado.
PGresult *DepositoPostgres::ejecutar(const char *nombre, const Parametros &p)
{
    std::vector<const char *> valores;
    std::vector<int> largos;
    for (size_t i = 0; i < p.valores.size(); ++i) {
        // A null pointer sends SQL NULL. The others point into p, and the lengths let binary
        // values contain zero bytes.
        valores.push_back(p.nulos[i] ? nullptr : p.valores[i].data());
        largos.push_back(int(p.valores[i].size()));
    }
    auto correr = [&] {
        // The final 1 asks for binary results, which the eight-byte counts below depend on. m_conn
        // is read at each call, so a second run uses the new connection.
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
    // Takes several statements separated by semicolons and judges them by the last result, or by
    // the first that fails. It does not reconnect by itself.
    Resultado r{PQexec(m_conn, sql)};
    const ExecStatusType st = PQresultStatus(r.r);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
        return true;
    return fallo(sql, r.r);
}

bool DepositoPostgres::fallo(const char *que, PGresult *r)
{
    // The flag stays set through later failures until limpiarError(), so a follow-up error cannot
    // hide that the batch may be retried.
    m_conflicto = m_conflicto || esConflicto(r);
    m_error = std::string(que) + ": " + sinSaltoFinal(r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn));
    return false;
}

std::optional<FilaDocumento> DepositoPostgres::leer(std::string_view ruta)
{
    if (!asegurarConexion() || !enviarEscrituras())
        return std::nullopt;
    Resultado r{ejecutar("leer", Parametros().texto(ruta))};
    // Absent and failed both return nothing; only a failure sets m_error, which
    // Deposito::leerVarios relies on to stop.
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK || PQntuples(r.r) == 0)
        return std::nullopt;
    return filaDe(r.r, 0);
}

void DepositoPostgres::leerVarios(const std::vector<std::string> &rutas, const std::function<bool(FilaDocumento &&)> &fn)
{
    if (rutas.size() < 2)
        return Deposito::leerVarios(rutas, fn);
    if (!asegurarConexion() || !enviarEscrituras())
        return;
    Resultado r{ejecutar("leerVarios", Parametros().texto(listaDeTextos(rutas)))};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        return;
    for (int i = 0; i < PQntuples(r.r); ++i)
        if (!fn(filaDe(r.r, i)))
            return;
}

void DepositoPostgres::recorrer(const char *nombre, std::string_view clave,
                                const std::function<bool(FilaDocumento &&)> &fn)
{
    if (!asegurarConexion() || !enviarEscrituras())
        return;
    Resultado r{ejecutar(nombre, Parametros().texto(clave))};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        return;
    // libpq already holds the whole result here, so fn may use this store for other reads, and
    // stopping early only skips rows already received.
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
    // Copied because the value's address may not be aligned for a 64-bit read. Bytes 0 0 0 0 0 0 1
    // 2 become 258.
    std::uint64_t n = 0;
    std::memcpy(&n, PQgetvalue(r.r, 0, 0), sizeof n);
    return std::size_t(be64toh(n));
}

std::vector<std::size_t> DepositoPostgres::contarColecciones(const std::vector<std::string> &padres)
{
    if (padres.size() < 2)
        return Deposito::contarColecciones(padres);
    if (!asegurarConexion() || !enviarEscrituras())
        return std::vector<std::size_t>(padres.size(), 0);
    Resultado r{ejecutar("contarVarios", Parametros().texto(listaDeTextos(padres)))};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK)
        return Deposito::contarColecciones(padres);   // counted one by one instead
    std::unordered_map<std::string, std::size_t> cuantos;
    for (int i = 0; i < PQntuples(r.r); ++i) {
        if (PQgetlength(r.r, i, 1) != 8)
            return Deposito::contarColecciones(padres);
        std::uint64_t n = 0;
        std::memcpy(&n, PQgetvalue(r.r, i, 1), sizeof n);
        cuantos[std::string(PQgetvalue(r.r, i, 0), std::size_t(PQgetlength(r.r, i, 0)))] = std::size_t(be64toh(n));
    }
    std::vector<std::size_t> resultado;
    resultado.reserve(padres.size());
    // Looking up by name restores the caller's order, repeats included, and gives 0 to a
    // collection with no row: for a, b, a and the single row a = 3 the result is 3, 0, 3.
    for (const std::string &p : padres) {
        const auto it = cuantos.find(p);
        resultado.push_back(it == cuantos.end() ? 0 : it->second);
    }
    return resultado;
}

void DepositoPostgres::recorrerGrupo(std::string_view coleccion, const std::function<bool(FilaDocumento &&)> &fn)
{
    recorrer("grupo", coleccion, fn);
}

bool DepositoPostgres::empezarLectura()
{
    if (m_enTransaccion || !asegurarConexion())
        return false;
    // orden() does not retry, so a connection found dead only now is replaced here and BEGIN sent
    // again. PostgreSQL takes the snapshot at the first query after BEGIN, and later reads keep to
    // it.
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
    // A read-only transaction has nothing to commit, so rolling back is enough. Batches share
    // m_enTransaccion: calling this inside one would discard its writes.
    deshacer();
}

} // namespace service
