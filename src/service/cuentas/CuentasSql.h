#pragma once
// The accounts' tables behind one small interface, with a SQLite implementation (the file
// "cuentas.sqlite3" of the data folder) and a PostgreSQL one (the database the documents live
// in, shared by several instances; CuentasPostgres.cpp). Internal to Cuentas*.cpp.
//
// Statements are written once, in the SQL both engines read: parameters "?1", "?2"… (the
// PostgreSQL side turns them into "$1"…), upserts as INSERT … ON CONFLICT (…) DO UPDATE.
// Every failure carries a code in SQLite's extended codes (SQLITE_CONSTRAINT_UNIQUE,
// SQLITE_FULL, SQLITE_IOERR, SQLITE_BUSY…), whichever engine answered, so a caller can tell a
// uniqueness conflict from a full disk or a lost server.
#include <sqlite3.h>

#include <QString>
#include <QUtf8StringView>
#include <QtGlobal>

#include <memory>
#include <string>

namespace cuentas_sql {

// One statement with its parameters, stepped through its rows.
class Consulta {
public:
    virtual ~Consulta() = default;
    virtual void texto(int i, const std::string &v) = 0;
    virtual void entero(int i, qint64 v) = 0;
    virtual void nulo(int i) = 0;
    // Runs (on the first call) and moves to the next row: true while there is one; false at
    // the end or on a failure (codigo() != SQLITE_OK).
    virtual bool paso() = 0;
    virtual int codigo() const = 0;
    virtual std::string columnaTexto(int c) const = 0;
    virtual qint64 columnaEntero(int c) const = 0;
    virtual bool columnaNula(int c) const = 0;
};

// A connection to the accounts' tables. Its callers serialise their calls (Cuentas' lock).
class Conexion {
public:
    virtual ~Conexion() = default;
    virtual std::unique_ptr<Consulta> preparar(const char *sql) = 0;
    // Statements without parameters or rows; SQLITE_OK or the failure's code.
    virtual int exec(const char *sql) = 0;
    // A write transaction that no other writer of the same tables (another connection, another
    // instance) runs beside: what it reads stays true until it ends.
    virtual int empezar() = 0;
    virtual int confirmar() = 0;
    virtual void deshacer() = 0;
    // Rows the last statement changed.
    virtual int cambios() const = 0;
    // The sentence for a failure's code ("… no se guardó nada"), naming what failed.
    virtual std::string textoFallo(int codigo) const = 0;
    // The engine's own words for a code, for the service's log (never a secret).
    virtual std::string detalle(int codigo) const = 0;
};

// The SQLite implementation on an open handle (which it closes).
std::unique_ptr<Conexion> conexionSqlite(sqlite3 *db);

// The PostgreSQL implementation (CuentasPostgres.cpp), connected; none with `error` set (a
// sentence with no password in it). `que` names its data in failure sentences ("cuentas"). `conexion` and `archivoClave` as for the documents
// (AccesoPostgres.h). A lost connection is opened again by the next statement outside a
// transaction. The object storage uses it too, for its metadata and its job table.
std::unique_ptr<Conexion> conexionPostgres(const std::string &conexion, const std::string &archivoClave,
                                           const std::string &que, std::string &error);

// Brings a PostgreSQL schema up to `n` numbered steps (`pasos[i]` goes from i to i + 1; the
// number kept in the table `tabla`), under an advisory lock so that instances starting
// together do not both try. A database of a newer schema is refused untouched. `que` names
// the schema in the sentences ("cuentas"). False with `error` set.
bool migrarPostgres(Conexion &c, const char *tabla, long long cerrojo, const char *const *pasos, int n,
                    const char *que, std::string &error);

class Sentencia {
public:
    Sentencia(Conexion *db, const char *sql) : m_st(db->preparar(sql)) {}
    Sentencia(const Sentencia &) = delete;
    Sentencia &operator=(const Sentencia &) = delete;

    Sentencia &bind(int i, const std::string &v)
    {
        m_st->texto(i, v);
        return *this;
    }
    Sentencia &bind(int i, const char *v) { return bind(i, std::string(v)); }
    Sentencia &bind(int i, qint64 v)
    {
        m_st->entero(i, v);
        return *this;
    }
    Sentencia &bind(int i, int v) { return bind(i, static_cast<qint64>(v)); }
    Sentencia &bind(int i, bool v) { return bind(i, static_cast<qint64>(v ? 1 : 0)); }
    Sentencia &bindNulo(int i)
    {
        m_st->nulo(i);
        return *this;
    }
    // True while a row is available; false at the end or on a failure (see fallo()).
    bool paso() { return m_st->paso(); }
    // Runs a statement that returns no rows; true when it succeeded.
    bool ejecutar()
    {
        paso();
        return !fallo();
    }
    // The extended SQLite code of the last failure (preparing or stepping); SQLITE_OK when none.
    int codigo() const { return m_st->codigo(); }
    bool fallo() const { return codigo() != SQLITE_OK; }
    // The failure was a UNIQUE or PRIMARY KEY conflict (and nothing else).
    bool conflicto() const
    {
        return codigo() == SQLITE_CONSTRAINT_UNIQUE || codigo() == SQLITE_CONSTRAINT_PRIMARYKEY;
    }

    // Valid UTF-8 whatever was stored (stray bytes, as a name cut inside a character by an
    // older build, become U+FFFD), so tokens and replies built from it can always be encoded.
    std::string texto(int c) const
    {
        std::string s = m_st->columnaTexto(c);
        if (QUtf8StringView(s).isValidUtf8())
            return s;
        return QString::fromUtf8(s.data(), qsizetype(s.size())).toStdString();
    }
    qint64 entero(int c) const { return m_st->columnaEntero(c); }
    bool nulo(int c) const { return m_st->columnaNula(c); }

private:
    std::unique_ptr<Consulta> m_st;
};

// The code of a batch of statements: SQLITE_OK when all ran.
inline int exec(Conexion *db, const char *sql) { return db->exec(sql); }

// A write transaction (Conexion::empezar). Destroyed without a successful confirmar(), it
// rolls back, so a failed write leaves nothing half done (a COMMIT that fails on a full disk
// keeps the transaction open: it is rolled back too).
class Transaccion {
public:
    explicit Transaccion(Conexion *db) : m_db(db) { m_codigo = db->empezar(); }
    ~Transaccion()
    {
        if (m_codigo == SQLITE_OK && !m_confirmada)
            m_db->deshacer();
    }
    Transaccion(const Transaccion &) = delete;
    Transaccion &operator=(const Transaccion &) = delete;

    bool empezada() const { return m_codigo == SQLITE_OK; }
    int codigo() const { return m_codigo; }
    // SQLITE_OK when the transaction is stored.
    int confirmar()
    {
        const int r = m_db->confirmar();
        if (r == SQLITE_OK)
            m_confirmada = true;
        return r;
    }

private:
    Conexion *m_db;
    int m_codigo = SQLITE_OK;
    bool m_confirmada = false;
};

} // namespace cuentas_sql
