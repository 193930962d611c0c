// The accounts' tables in the PostgreSQL database several instances share (CuentasSql.h):
// accounts, sessions, refresh tokens, e-mail codes, device passes, and every counter that
// limits tries (wrong passwords, code tries, mails per hour, sign-ups, pass exchanges), so a
// limit holds whichever instance a request reaches. The keys that sign tokens and hash secrets
// are not there: whoever can read the database could then mint tokens. They come from a key
// file every instance is given a copy of (Opciones::archivoClaves), so a token minted by one
// instance is good on every other, and a secret hashed by one is found by every other.
//
// A write transaction first takes one advisory lock of the accounts, so accounts' transactions
// of all instances run one after another, as SQLite's BEGIN IMMEDIATE does with one file: a
// count read inside one stays true until its insert is stored.
#include "service/depositos/AccesoPostgres.h"
#include "service/cuentas/Cuentas.h"
#include "service/cuentas/CuentasSql.h"
#include "service/cuentas/TurnosContrasena.h"

#include "platform/base/Registro.h"

#include <libpq-fe.h>

#include <poll.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <optional>
#include <vector>

namespace service {

namespace {

using cuentas_sql::Conexion;
using cuentas_sql::Consulta;

// Schema steps of the accounts: entry i takes the database from i to i + 1. Append, never
// edit. The same tables as the SQLite file, in PostgreSQL's types; `fallos.rowid` stands for
// SQLite's implicit row id.
constexpr int kVersionEsquema = 2;
constexpr std::array<const char *, kVersionEsquema> kMigraciones = {
    R"sql(
    CREATE TABLE usuarios (
        uid TEXT PRIMARY KEY, correo TEXT UNIQUE, nombre TEXT NOT NULL DEFAULT '',
        telefono TEXT NOT NULL DEFAULT '', foto_url TEXT NOT NULL DEFAULT '',
        correo_verificado INTEGER NOT NULL DEFAULT 0, proveedores TEXT NOT NULL DEFAULT '[]',
        hash_contrasena TEXT, deshabilitada INTEGER NOT NULL DEFAULT 0,
        creado_ms BIGINT NOT NULL, generacion BIGINT NOT NULL DEFAULT 0);
    CREATE TABLE sesiones (hash TEXT PRIMARY KEY, uid TEXT NOT NULL, creado_ms BIGINT NOT NULL,
        entrada_ms BIGINT NOT NULL, revocada INTEGER NOT NULL DEFAULT 0, sid TEXT UNIQUE);
    CREATE INDEX sesiones_uid ON sesiones(uid);
    CREATE TABLE tokens_usados (jti TEXT PRIMARY KEY, expira_ms BIGINT NOT NULL);
    CREATE TABLE fallos (rowid BIGSERIAL PRIMARY KEY, correo TEXT NOT NULL, ms BIGINT NOT NULL);
    CREATE INDEX fallos_correo ON fallos(correo);
    CREATE TABLE codigos (correo TEXT NOT NULL, proposito TEXT NOT NULL, hash TEXT NOT NULL,
        expira_ms BIGINT NOT NULL, intentos INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (correo, proposito));
    CREATE TABLE envios (correo TEXT NOT NULL, ms BIGINT NOT NULL);
    CREATE INDEX envios_correo ON envios(correo);
    CREATE TABLE confirmaciones (correo TEXT PRIMARY KEY, expira_ms BIGINT NOT NULL, hash TEXT NOT NULL DEFAULT '');
    CREATE TABLE restablecimientos (correo TEXT PRIMARY KEY, hash TEXT NOT NULL, expira_ms BIGINT NOT NULL,
        intentos INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE pases (uid TEXT NOT NULL, device_id TEXT NOT NULL, hash TEXT NOT NULL,
        plataforma TEXT NOT NULL DEFAULT '', nombre TEXT NOT NULL DEFAULT '', renovado_ms BIGINT NOT NULL,
        PRIMARY KEY (uid, device_id));
    CREATE TABLE canjes (llamante TEXT NOT NULL, ms BIGINT NOT NULL);
    CREATE TABLE identidades_externas (proveedor TEXT NOT NULL, sujeto TEXT NOT NULL, uid TEXT NOT NULL,
        creado_ms BIGINT NOT NULL, PRIMARY KEY (proveedor, sujeto));
    CREATE INDEX identidades_externas_uid ON identidades_externas(uid);
    CREATE TABLE altas (direccion TEXT NOT NULL, ms BIGINT NOT NULL);
    CREATE INDEX altas_direccion ON altas(direccion);
    CREATE TABLE claves (nombre TEXT PRIMARY KEY, valor TEXT NOT NULL);
    )sql",
    // The keys leave the database for the key file; tokens signed with the old ones stop
    // verifying (people sign in again).
    R"sql(
    DROP TABLE IF EXISTS claves;
    )sql",
};

constexpr long long kCerrojoEsquema = 7346120816;
constexpr const char *kCerrojoEscritura = "SELECT pg_advisory_xact_lock(7346120817)";

// "?1" → "$1", outside quoted texts.
std::string aPostgres(const char *sql)
{
    std::string s;
    bool comillas = false;
    for (const char *p = sql; *p; ++p) {
        if (*p == '\'')
            comillas = !comillas;
        s += !comillas && *p == '?' && p[1] >= '0' && p[1] <= '9' ? '$' : *p;
    }
    return s;
}

// A server's refusal in SQLite's codes (CuentasSql.h).
int codigoDe(const PGresult *r, const PGconn *c)
{
    if (PQstatus(c) != CONNECTION_OK)
        return SQLITE_IOERR;
    const char *estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    if (!estado)
        return SQLITE_IOERR;
    const std::string e = estado;
    if (e == "23505")
        return SQLITE_CONSTRAINT_UNIQUE;
    if (e.starts_with("23"))
        return SQLITE_CONSTRAINT;
    if (e == "53100")
        return SQLITE_FULL;
    if (e.starts_with("53"))
        return SQLITE_NOMEM;
    if (e == "25006")
        return SQLITE_READONLY;
    if (e == "40001" || e == "40P01" || e == "55P03")
        return SQLITE_BUSY;
    if (e.starts_with("08") || e.starts_with("57P"))
        return SQLITE_IOERR;
    return SQLITE_ERROR;
}

struct Resultado {
    PGresult *r = nullptr;
    ~Resultado() { PQclear(r); }
};

class ConexionPostgres final : public Conexion {
public:
    ConexionPostgres(std::string conexion, std::string clave, std::string que)
        : m_conexion(std::move(conexion)), m_clave(std::move(clave)), m_que(std::move(que))
    {
        m_conn = acceso_postgres::conectar(m_conexion, m_clave);
    }
    ~ConexionPostgres() override { PQfinish(m_conn); }

    bool conectada() const { return PQstatus(m_conn) == CONNECTION_OK; }
    std::string error() const { return acceso_postgres::sinSaltoFinal(PQerrorMessage(m_conn)); }

    // Runs `sql` with text parameters; the result (rows or none) or nothing with `codigo` set.
    // Follows BEGIN, COMMIT and ROLLBACK, so it knows whether a transaction is open.
    PGresult *ejecutar(const std::string &sql, const std::vector<std::optional<std::string>> &parametros, int &codigo)
    {
        const bool abierta = m_enTransaccion;
        // A connection lost since the last statement (a server restart, a fail-over) is opened
        // again, unless a transaction was open on it: that one is gone, and fails to its end.
        if (!conectada() && !abierta)
            PQreset(m_conn);
        std::vector<const char *> valores;
        valores.reserve(parametros.size());
        for (const auto &p : parametros)
            valores.push_back(p ? p->c_str() : nullptr);
        // Without parameters, a script of several statements (migrations) may go as one.
        auto enviar = [&] {
            return valores.empty() ? PQexec(m_conn, sql.c_str())
                                   : PQexecParams(m_conn, sql.c_str(), int(valores.size()), nullptr, valores.data(),
                                                  nullptr, nullptr, 0);
        };
        auto bien = [](PGresult *r) {
            return PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        };
        PGresult *r = enviar();
        // The server had dropped the connection (found only now): opened again and the statement
        // sent once more. Outside a transaction every statement of the accounts and the storage
        // is a single read or an idempotent write, so a second run changes nothing.
        if (!bien(r) && !abierta && !conectada()) {
            PQclear(r);
            PQreset(m_conn);
            r = enviar();
        }
        const bool empieza = sql == "BEGIN", termina = sql == "COMMIT" || sql == "ROLLBACK";
        if (bien(r)) {
            codigo = SQLITE_OK;
            const char *n = PQcmdTuples(r);
            m_cambios = n && *n ? std::atoi(n) : 0;
            if (empieza)
                m_enTransaccion = true;
            if (termina)
                m_enTransaccion = false;
            return r;
        }
        codigo = codigoDe(r, m_conn);
        m_ultimoError = acceso_postgres::sinSaltoFinal(r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn));
        PQclear(r);
        // A transaction stays open (failing every statement, even on a lost connection) until it
        // is ended; a failed COMMIT or ROLLBACK ends it too.
        if (termina)
            m_enTransaccion = false;
        return nullptr;
    }

    std::unique_ptr<Consulta> preparar(const char *sql) override;
    int exec(const char *sql) override
    {
        int codigo = SQLITE_OK;
        PQclear(ejecutar(sql, {}, codigo));
        return codigo;
    }
    int empezar() override
    {
        int codigo = exec("BEGIN");
        if (codigo != SQLITE_OK)
            return codigo;
        codigo = exec(kCerrojoEscritura);
        if (codigo != SQLITE_OK)
            deshacer();
        return codigo;
    }
    int confirmar() override
    {
        int codigo = SQLITE_OK;
        Resultado r{ejecutar("COMMIT", {}, codigo)};
        // A transaction that had failed answers COMMIT with ROLLBACK: nothing was stored.
        if (codigo == SQLITE_OK && std::strcmp(PQcmdStatus(r.r), "COMMIT") != 0)
            codigo = SQLITE_ABORT;
        return codigo;
    }
    void deshacer() override { exec("ROLLBACK"); }
    int cambios() const override { return m_cambios; }
    std::string detalle(int) const override { return m_ultimoError.empty() ? error() : m_ultimoError; }
    std::string textoFallo(int codigo) const override
    {
        const std::string base = "la base de datos de " + m_que;
        switch (codigo & 0xff) {
        case SQLITE_FULL:
            return "La base de datos de " + m_que + " no tiene espacio: no se guardó nada. Vuelve a intentarlo más tarde.";
        case SQLITE_READONLY:
            return "La base de datos de " + m_que + " solo admite lecturas ahora (¿un servidor de reserva?): no se "
                   "guardó nada. Vuelve a intentarlo en un momento.";
        case SQLITE_IOERR:
            return "Se perdió la conexión con " + base + ": no se guardó nada. Vuelve a intentarlo en un momento.";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "La base de datos de " + m_que + " está ocupada: no se guardó nada. Vuelve a intentarlo en un momento.";
        }
        return "El servicio no pudo usar " + base + ": no se guardó nada.";
    }

private:
    std::string m_conexion;
    std::string m_clave; // never logged
    std::string m_que;   // what its data are, for the sentences ("cuentas", "archivos")
    PGconn *m_conn = nullptr;
    bool m_enTransaccion = false;
    int m_cambios = 0;
    std::string m_ultimoError;
};

class ConsultaPostgres final : public Consulta {
public:
    ConsultaPostgres(ConexionPostgres &c, const char *sql) : m_c(c), m_sql(aPostgres(sql)) {}
    ~ConsultaPostgres() override { PQclear(m_r); }

    void texto(int i, const std::string &v) override { poner(i, v); }
    void entero(int i, qint64 v) override { poner(i, std::to_string(v)); }
    void nulo(int i) override { poner(i, std::nullopt); }
    bool paso() override
    {
        if (!m_hecha) {
            m_hecha = true;
            m_r = m_c.ejecutar(m_sql, m_parametros, m_codigo);
        }
        if (!m_r)
            return false;
        return ++m_fila < PQntuples(m_r);
    }
    int codigo() const override { return m_codigo; }
    std::string columnaTexto(int c) const override
    {
        return std::string(PQgetvalue(m_r, m_fila, c), std::size_t(PQgetlength(m_r, m_fila, c)));
    }
    qint64 columnaEntero(int c) const override
    {
        const char *v = PQgetvalue(m_r, m_fila, c);
        if (v[0] == 't' || v[0] == 'f') // booleans
            return v[0] == 't';
        return std::strtoll(v, nullptr, 10);
    }
    bool columnaNula(int c) const override { return PQgetisnull(m_r, m_fila, c) == 1; }

private:
    void poner(int i, std::optional<std::string> v)
    {
        if (i < 1)
            return;
        if (m_parametros.size() < std::size_t(i))
            m_parametros.resize(std::size_t(i));
        m_parametros[std::size_t(i) - 1] = std::move(v);
    }

    ConexionPostgres &m_c;
    std::string m_sql;
    std::vector<std::optional<std::string>> m_parametros;
    PGresult *m_r = nullptr;
    bool m_hecha = false;
    int m_fila = -1;
    int m_codigo = SQLITE_OK;
};

std::unique_ptr<Consulta> ConexionPostgres::preparar(const char *sql)
{
    return std::make_unique<ConsultaPostgres>(*this, sql);
}

// The keys every instance signs and hashes with: from the key file given, or from the data
// folder's own, made on the first start (then every other instance needs a copy of it).
std::unique_ptr<Tokens> clavesDeInstancia(const std::filesystem::path &carpeta, const std::string &archivo,
                                          std::string &error)
{
    std::filesystem::path ruta = archivo;
    if (archivo.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(carpeta, ec);
        ruta = carpeta / "claves-cuentas";
    }
    bool creado = false;
    auto t = Tokens::deArchivo(ruta, archivo.empty(), &creado, &error);
    if (t && creado)
        qCWarning(lcService).noquote()
            << "se creó el archivo de claves de las cuentas" << QString::fromStdString(ruta.string())
            << "(solo para su dueño): las demás instancias de esta base de datos necesitan una copia "
               "(--claves), o no aceptarán las sesiones de esta";
    return t;
}

// Hears, on a connection of its own, the wake-ups other instances send when they end sessions
// (Cuentas::terminaron: NOTIFY tandelo_sesiones, the sender's id as payload) and calls `aviso`
// for each but its own. A notification may
// be lost or merged, so it is only a wake-up: whoever is woken asks the database. A lost
// connection is opened again (every second) and `aviso` called then too, since a wake-up may
// have been missed meanwhile. Stops and joins when destroyed.
class OyenteFines {
public:
    OyenteFines(std::string conexion, std::string clave, std::string propio, std::function<void()> aviso)
        : m_conexion(std::move(conexion)), m_clave(std::move(clave)), m_propio(std::move(propio)),
          m_aviso(std::move(aviso))
    {
        // Listening before the accounts open: an end announced from then on is heard.
        PGconn *c = escuchar();
        m_hilo = std::thread([this, c] { oir(c); });
    }
    ~OyenteFines()
    {
        m_parar = true;
        m_hilo.join();
    }
    OyenteFines(const OyenteFines &) = delete;
    OyenteFines &operator=(const OyenteFines &) = delete;

private:
    // A connection that listens, or none.
    PGconn *escuchar() const
    {
        PGconn *c = acceso_postgres::conectar(m_conexion, m_clave);
        Resultado r{PQstatus(c) == CONNECTION_OK ? PQexec(c, "LISTEN tandelo_sesiones") : nullptr};
        if (PQresultStatus(r.r) == PGRES_COMMAND_OK)
            return c;
        PQfinish(c);
        return nullptr;
    }

    void oir(PGconn *c)
    {
        bool perdida = !c;
        while (!m_parar) {
            if (!c) {
                c = escuchar();
                if (!c) {
                    perdida = true;
                    for (int i = 0; i < 10 && !m_parar; ++i) // tried again after a second
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    continue;
                }
                if (perdida)
                    m_aviso();
                perdida = false;
            }
            // Short steps, so that a stop is seen soon.
            pollfd p{PQsocket(c), POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            if (!PQconsumeInput(c)) {
                PQfinish(c);
                c = nullptr;
                perdida = true;
                continue;
            }
            bool aviso = false;
            while (PGnotify *n = PQnotifies(c)) {
                aviso = aviso || m_propio != n->extra; // this instance's own were told already
                PQfreemem(n);
            }
            if (aviso)
                m_aviso();
        }
        PQfinish(c);
    }

    std::string m_conexion;
    std::string m_clave; // never logged
    std::string m_propio; // the payload of this instance's own wake-ups
    std::function<void()> m_aviso;
    std::atomic<bool> m_parar{false};
    std::thread m_hilo;
};

} // namespace

} // namespace service

namespace cuentas_sql {

std::unique_ptr<Conexion> conexionPostgres(const std::string &conexion, const std::string &archivoClave,
                                           const std::string &que, std::string &error)
{
    std::string clave;
    if (!service::acceso_postgres::preparar(conexion, archivoClave, clave, error))
        return nullptr;
    auto c = std::make_unique<service::ConexionPostgres>(conexion, std::move(clave), que);
    if (!c->conectada()) {
        error = "No se pudo conectar con la base de datos: " + c->error() + ".";
        return nullptr;
    }
    return c;
}

bool migrarPostgres(Conexion &c, const char *tabla, long long cerrojo, const char *const *pasos, int n,
                    const char *que, std::string &error)
{
    auto fallar = [&](const std::string &paso, int codigo) {
        error = std::string("No se pudo preparar la base de ") + que + " (" + paso + "): " + c.detalle(codigo) + ".";
        c.exec("ROLLBACK");
        return false;
    };
    const std::string crear = std::string("CREATE TABLE IF NOT EXISTS ") + tabla + "(numero INTEGER NOT NULL)";
    const std::string bloquear = "SELECT pg_advisory_xact_lock(" + std::to_string(cerrojo) + ")";
    for (const std::string &sql : {std::string("BEGIN"), bloquear, crear})
        if (const int r = c.exec(sql.c_str()); r != SQLITE_OK)
            return fallar("esquema", r);
    int version = 0;
    {
        const std::string leer = std::string("SELECT numero FROM ") + tabla;
        Sentencia s(&c, leer.c_str());
        if (s.paso()) {
            version = int(s.entero(0));
        } else if (s.fallo()) {
            return fallar("esquema", s.codigo());
        } else {
            const std::string poner = std::string("INSERT INTO ") + tabla + " VALUES (0)";
            if (const int r = c.exec(poner.c_str()); r != SQLITE_OK)
                return fallar("esquema", r);
        }
    }
    if (version > n) {
        c.exec("ROLLBACK");
        error = std::string("La base de ") + que + " es de una versión más nueva del servicio (" + std::to_string(version)
              + " > " + std::to_string(n) + "); no se modifica.";
        return false;
    }
    for (int v = version; v < n; ++v)
        if (const int r = c.exec(pasos[v]); r != SQLITE_OK)
            return fallar("paso " + std::to_string(v + 1), r);
    const std::string numero = std::string("UPDATE ") + tabla + " SET numero = " + std::to_string(n);
    if (const int r = c.exec(numero.c_str()); r != SQLITE_OK)
        return fallar("esquema", r);
    if (const int r = c.confirmar(); r != SQLITE_OK)
        return fallar("esquema", r);
    return true;
}

} // namespace cuentas_sql

namespace service {

std::unique_ptr<Cuentas> Cuentas::abrirPostgres(const std::filesystem::path &carpeta, Reloj &reloj, Opciones opciones,
                                                std::string *error)
{
    std::string e;
    auto conexion = cuentas_sql::conexionPostgres(opciones.postgres, opciones.postgresClaveArchivo, "cuentas", e);
    if (!conexion || !cuentas_sql::migrarPostgres(*conexion, "cuentas_esquema", kCerrojoEsquema, kMigraciones.data(),
                                                  kVersionEsquema, "cuentas", e)) {
        if (error) *error = e;
        return nullptr;
    }
    auto tokens = clavesDeInstancia(carpeta, opciones.archivoClaves, e);
    if (!tokens) {
        if (error) *error = e;
        return nullptr;
    }
    std::unique_ptr<Cuentas> c(new Cuentas(reloj, std::move(opciones)));
    c->m_tokens = std::move(tokens);
    c->m_conexion = std::move(conexion);
    c->m_db = c->m_conexion.get();
    c->m_idInstancia = Tokens::idAleatorio(16);
    std::string clave;
    if (acceso_postgres::preparar(c->m_op.postgres, c->m_op.postgresClaveArchivo, clave, e))
        c->m_oyenteFines = std::make_shared<OyenteFines>(c->m_op.postgres, std::move(clave), c->m_idInstancia,
                                                          [cuentas = c.get()] { cuentas->finEnOtraInstancia(); });
    return c;
}

} // namespace service
