// The accounts' tables in the SQLite file of the data folder (CuentasSql.h).
#include "service/cuentas/CuentasSql.h"

namespace cuentas_sql {

namespace {

// A prepared statement and its state. m_codigo keeps the result of the last prepare or step, and
// the column getters read the row that the latest paso() reached, so they have a value to give
// only after it returned true.
class ConsultaSqlite final : public Consulta {
public:
    ConsultaSqlite(sqlite3 *db, const char *sql) : m_db(db)
    {
        // When preparing fails SQLite leaves m_st null: paso() then returns false at once and
        // codigo() still tells the preparing error. Finalizing a null statement does nothing.
        m_codigo = sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr);
        if (m_codigo != SQLITE_OK)
            m_codigo = sqlite3_extended_errcode(db);
    }
    ~ConsultaSqlite() override { sqlite3_finalize(m_st); }

    void texto(int i, const std::string &v) override
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the caller's string may be gone
        // before the first step.
        sqlite3_bind_text(m_st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void entero(int i, qint64 v) override { sqlite3_bind_int64(m_st, i, v); }
    void nulo(int i) override { sqlite3_bind_null(m_st, i); }
    bool paso() override
    {
        if (!m_st)
            return false;
        const int r = sqlite3_step(m_st);
        // A row and the end both count as success, so codigo() is what tells the end from a
        // failure. The extended code is read at once, before another call on the connection
        // replaces it.
        m_codigo = r == SQLITE_ROW || r == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(m_db);
        return r == SQLITE_ROW;
    }
    int codigo() const override { return m_codigo; }
    std::string columnaTexto(int c) const override
    {
        // The text is asked for before its length, because that call may convert the value and so
        // change its byte count. NULL comes back as an empty string; columnaNula() tells the two
        // apart.
        auto p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, c));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(m_st, c))) : std::string();
    }
    qint64 columnaEntero(int c) const override { return sqlite3_column_int64(m_st, c); }
    bool columnaNula(int c) const override { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
    int m_codigo = SQLITE_OK;
};

class ConexionSqlite final : public Conexion {
public:
    explicit ConexionSqlite(sqlite3 *db) : m_db(db) {}
    // With close_v2, a statement still alive keeps the handle until it is finalized, so a Consulta
    // may be destroyed after its connection.
    ~ConexionSqlite() override { sqlite3_close_v2(m_db); }

    std::unique_ptr<Consulta> preparar(const char *sql) override { return std::make_unique<ConsultaSqlite>(m_db, sql); }
    int exec(const char *sql) override
    {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_OK
                                                                               : sqlite3_extended_errcode(m_db);
    }
    // IMMEDIATE takes the write lock here, so a competing writer shows up as SQLITE_BUSY at the
    // start and not halfway, when a read would have to become a write.
    int empezar() override { return exec("BEGIN IMMEDIATE"); }
    int confirmar() override { return exec("COMMIT"); }
    void deshacer() override { exec("ROLLBACK"); }
    int cambios() const override { return sqlite3_changes(m_db); }
    std::string detalle(int codigo) const override { return sqlite3_errstr(codigo); }
    std::string textoFallo(int codigo) const override
    {
        // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778
        // & 0xff is 10, SQLITE_IOERR.
        switch (codigo & 0xff) {
        case SQLITE_FULL:
            return "No queda espacio en el disco del servicio: no se guardó nada. Libera espacio y vuelve a intentarlo.";
        case SQLITE_READONLY:
            return "El archivo de cuentas del servicio es de solo lectura: no se guardó nada.";
        case SQLITE_IOERR:
            return "El disco del servicio falló al escribir en el archivo de cuentas (error de E/S): no se guardó "
                   "nada. Vuelve a intentarlo más tarde.";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "El archivo de cuentas está ocupado: no se guardó nada. Vuelve a intentarlo en un momento.";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "El archivo de cuentas del servicio está dañado: no se guardó nada.";
        }
        return "El servicio no pudo usar su archivo de cuentas: no se guardó nada.";
    }

private:
    sqlite3 *m_db;
};

} // namespace

std::unique_ptr<Conexion> conexionSqlite(sqlite3 *db) { return std::make_unique<ConexionSqlite>(db); }

} // namespace cuentas_sql
